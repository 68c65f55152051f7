// xmrender: renders an XM module with the program's own player into a WAV file.
//
//   xmrender IN.xm OUT.wav [--seconds N] [--loop]
//
// Writes 44,100 Hz 16-bit stereo PCM. Without --loop the render stops at the
// end of the song (and --seconds caps it); --loop plays on from the restart
// position and needs --seconds. A song that never ends (a loop the end
// detection cannot see through) stops after an hour, with a warning. Exit
// status 0 on success, 1 on a bad module or an I/O failure, 2 on bad
// arguments; every failure says why on stderr.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "player/output_format.hpp"
#include "player/render.hpp"
#include "player/xm_loader.hpp"

namespace {

constexpr int64_t kLongestSongFrames = int64_t(3600) * kOutputRate;

int usage(const char* message)
{
    std::fprintf(stderr, "xmrender: %s\nusage: xmrender IN.xm OUT.wav [--seconds N] [--loop]\n", message);
    return 2;
}

void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The 44-byte header of a 44,100 Hz 16-bit stereo PCM file of dataBytes bytes.
bool writeWavHeader(FILE* f, uint32_t dataBytes)
{
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    putLe(header, 36 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(header, 16, 4);
    putLe(header, 1, 2);                // PCM
    putLe(header, kOutputChannels, 2);
    putLe(header, kOutputRate, 4);
    putLe(header, kOutputRate * kOutputFrameBytes, 4);  // bytes per second
    putLe(header, kOutputFrameBytes, 2);                // bytes per frame
    putLe(header, kOutputBits, 2);                      // bits per sample
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    putLe(header, dataBytes, 4);
    return std::fwrite(header.data(), 1, header.size(), f) == header.size();
}

bool readWhole(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* inPath = nullptr;
    const char* outPath = nullptr;
    double seconds = -1.0;
    bool loop = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loop") == 0) {
            loop = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            if (i + 1 >= argc) return usage("--seconds needs a number");
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end || !(seconds > 0.0) || seconds > 24.0 * 3600.0) return usage("--seconds needs a positive number of seconds");
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return usage("unknown option");
        } else if (!inPath) {
            inPath = argv[i];
        } else if (!outPath) {
            outPath = argv[i];
        } else {
            return usage("too many arguments");
        }
    }
    if (!inPath || !outPath) return usage("needs an input module and an output file");
    if (loop && seconds < 0.0) return usage("--loop needs --seconds");

    std::vector<uint8_t> module;
    if (!readWhole(inPath, module)) {
        std::fprintf(stderr, "xmrender: cannot read %s\n", inPath);
        return 1;
    }
    if (module.size() > INT32_MAX) {
        std::fprintf(stderr, "xmrender: %s is too large\n", inPath);
        return 1;
    }
    Song* song = loadXmFromMemory(module.data(), static_cast<int32_t>(module.size()));
    if (!song) {
        std::fprintf(stderr, "xmrender: %s is not a valid XM module\n", inPath);
        return 1;
    }
    Playback* playback = createPlayback(song, loop ? kLoopSong : kStopAtSongEnd);
    if (!playback) {
        std::fprintf(stderr, "xmrender: out of memory\n");
        freeSong(song);
        return 1;
    }

    const int64_t limit = seconds > 0.0 ? static_cast<int64_t>(seconds * kOutputRate + 0.5) : kLongestSongFrames;
    FILE* f = std::fopen(outPath, "wb");
    if (!f) {
        std::fprintf(stderr, "xmrender: cannot write %s\n", outPath);
        freePlayback(playback);
        freeSong(song);
        return 1;
    }
    // The sizes are filled in once the length is known.
    bool ok = writeWavHeader(f, 0);
    std::vector<int16_t> chunk(kOutputChannels * 4096);
    std::vector<uint8_t> bytes(kOutputFrameBytes * 4096);
    int64_t frames = 0;
    while (ok && frames < limit) {
        const int32_t want = static_cast<int32_t>(limit - frames < 4096 ? limit - frames : 4096);
        const int32_t got = renderFrames(*playback, chunk.data(), want);
        for (int32_t i = 0; i < kOutputChannels * got; ++i) {
            const uint16_t v = static_cast<uint16_t>(chunk[i]);
            bytes[2 * i] = static_cast<uint8_t>(v);
            bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        const size_t byteCount = static_cast<size_t>(kOutputFrameBytes) * static_cast<size_t>(got);
        ok = std::fwrite(bytes.data(), 1, byteCount, f) == byteCount;
        frames += got;
        if (got < want) break;
    }
    if (ok && seconds < 0.0 && frames >= kLongestSongFrames)
        std::fprintf(stderr, "xmrender: warning: the song did not end within an hour; stopped there\n");
    freePlayback(playback);
    freeSong(song);
    ok = ok && std::fseek(f, 0, SEEK_SET) == 0 && writeWavHeader(f, static_cast<uint32_t>(frames * kOutputFrameBytes));
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "xmrender: cannot write %s\n", outPath);
        return 1;
    }
    std::printf("xmrender: %lld frames (%.2f s) to %s\n", static_cast<long long>(frames),
                static_cast<double>(frames) / kOutputRate, outPath);
    return 0;
}
