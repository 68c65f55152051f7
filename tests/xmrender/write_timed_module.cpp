// Writes a module whose length follows from its header alone, for the xmrender
// tests: one pattern of ROWS rows at SPEED ticks a row and TEMPO, one looping
// note on row 0 and nothing after it, so the song ends after its last row.
//   write-timed-module OUT.xm ROWS SPEED TEMPO
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/xm_builder.hpp"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: write-timed-module OUT.xm ROWS SPEED TEMPO\n");
        return 2;
    }
    XmBuild build = simpleXmBuild(2);
    build.patterns[0].rows = std::atoi(argv[2]);
    build.defaultSpeed = static_cast<uint16_t>(std::atoi(argv[3]));
    build.defaultTempo = static_cast<uint16_t>(std::atoi(argv[4]));
    build.instruments.push_back(singleSampleInstrument(squareCycle(32, true)));
    xmCell(build, 0, 0, 0) = {49, 1, 0, 0, 0};  // C-4, instrument 1
    const std::vector<uint8_t> bytes = buildXm(build);
    FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "write-timed-module: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && wrote ? 0 : 1;
}
