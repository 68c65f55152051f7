// compose-song: writes the piece's music module.
//
//   compose-song OUT.xm
//
// Composes the song (score, instruments) in memory and writes it as an XM file.
// The bytes depend on nothing but this program's source: every build on every
// machine writes the same file. Exit code 0 on success, 1 on any failure (the
// file is then removed rather than left half written).
#include <cstdio>
#include <vector>

#include "score.hpp"
#include "xm_writer.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: compose-song OUT.xm\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!writeXmModule(composeSong(), bytes)) {
        std::fprintf(stderr, "compose-song: the composed module breaks a limit of the XM format\n");
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "compose-song: could not write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
