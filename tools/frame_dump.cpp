// frame-dump: prints the GL calls the scene makes, one call a line, so any frame
// of the piece can be traced and compared as text.
//
//   frame-dump --init                      the calls of sceneInit
//   frame-dump --frames 1,68,201           "frame N" and then that frame's calls
//   frame-dump --frames 60-70              a range (lists and ranges combine: 1,5-9)
//   frame-dump --summary --frames 1-300    "frame N position P cubes C" per frame
//   frame-dump --text FILE ...             the scroller built from FILE's bytes
//   frame-dump --widescreen ...            the projection of a widescreen run
//
// Frame 1 is the first sceneFrame after sceneInit. P is the scroller's position
// after that frame (%.9g), C the number of cubes it drew. The scene is built as
// sceneInit builds it; GL goes to the recorder.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl.hpp"
#include "scene/scene.hpp"
#include "support/gl_recorder.hpp"

namespace {

constexpr long kMaxFrame = 100000000;          // about 18 days of passes
constexpr long kMaxTextBytes = 16 * 1024 * 1024;

struct FrameRange {
    long first;
    long last;
};

bool parseNumber(const char*& p, long& value)
{
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p || v < 1 || v > kMaxFrame) {
        return false;
    }
    value = v;
    p = end;
    return true;
}

// "1,68,201", "60-70" or combinations; false on anything else.
bool parseFrames(const char* text, std::vector<FrameRange>& ranges)
{
    const char* p = text;
    while (true) {
        FrameRange range{};
        if (!parseNumber(p, range.first)) return false;
        range.last = range.first;
        if (*p == '-') {
            ++p;
            if (!parseNumber(p, range.last) || range.last < range.first) return false;
        }
        ranges.push_back(range);
        if (*p == '\0') return true;
        if (*p != ',') return false;
        ++p;
    }
}

bool wanted(const std::vector<FrameRange>& ranges, long frame)
{
    for (const FrameRange& r : ranges) {
        if (frame >= r.first && frame <= r.last) return true;
    }
    return false;
}

bool readText(const char* path, std::string& text)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "frame-dump: cannot open %s\n", path);
        return false;
    }
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        if (static_cast<long>(text.size()) > kMaxTextBytes) {
            std::fprintf(stderr, "frame-dump: %s is larger than %ld bytes\n", path, kMaxTextBytes);
            std::fclose(file);
            return false;
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "frame-dump: cannot read %s\n", path);
        return false;
    }
    // The scroller takes a zero-terminated text: a zero byte in the file ends it.
    text.resize(std::strlen(text.c_str()));
    return true;
}

void printCalls()
{
    for (const GlCall& call : glRecorderCalls()) {
        std::puts(formatGlCall(call).c_str());
    }
}

int usage()
{
    std::fprintf(stderr,
                 "usage: frame-dump [--init] [--frames LIST] [--summary] [--text FILE] [--widescreen]\n"
                 "  LIST: frame numbers from 1, comma-separated, each a number or a range A-B\n");
    return 2;
}

void ignoreProgress(void*, int32_t) {}

}  // namespace

int main(int argc, char** argv)
{
    bool printInit = false;
    bool summary = false;
    DisplaySettings settings = {};
    const char* textPath = nullptr;
    std::vector<FrameRange> ranges;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--init") == 0) {
            printInit = true;
        } else if (std::strcmp(arg, "--summary") == 0) {
            summary = true;
        } else if (std::strcmp(arg, "--widescreen") == 0) {
            settings.widescreen = 1;
        } else if (std::strcmp(arg, "--frames") == 0 && i + 1 < argc) {
            if (!parseFrames(argv[++i], ranges)) {
                std::fprintf(stderr, "frame-dump: bad frame list '%s'\n", argv[i]);
                return usage();
            }
        } else if (std::strcmp(arg, "--text") == 0 && i + 1 < argc) {
            textPath = argv[++i];
        } else {
            return usage();
        }
    }
    if (!printInit && ranges.empty()) {
        return usage();
    }

    std::string text;
    if (textPath != nullptr && !readText(textPath, text)) {
        return 1;
    }

    const ProgressReporter reporter = {nullptr, ignoreProgress};
    glRecorderReset();
    const bool built = textPath != nullptr ? sceneInitWithText(reporter, settings, text.c_str())
                                           : sceneInit(reporter, settings);
    if (!built) {
        std::fprintf(stderr, "frame-dump: the scene could not be built (out of memory)\n");
        return 1;
    }
    if (printInit) {
        printCalls();
    }

    long lastFrame = 0;
    for (const FrameRange& r : ranges) {
        if (r.last > lastFrame) lastFrame = r.last;
    }
    for (long frame = 1; frame <= lastFrame; ++frame) {
        const bool print = wanted(ranges, frame);
        glRecorderReset();
        glRecorderSetEnabled(print);
        sceneFrame();
        if (!print) {
            continue;
        }
        if (summary) {
            std::printf("frame %ld position %.9g cubes %zu\n", frame,
                        static_cast<double>(sceneScroller()->position), countGlCalls("glBegin", GL_QUADS));
        } else {
            std::printf("frame %ld\n", frame);
            printCalls();
        }
    }
    return 0;
}
