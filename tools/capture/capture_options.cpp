/*
 * Turns the command line into a CaptureOptions record in one pass from left to right, then checks
 * the rules that span several options. The number parsers build on each other: parseCount reports
 * where a number stops, parseWhole insists that the text ends there, and parseSize and parseStills
 * look for their separator at that spot. The record is reset first, and an error returns at once,
 * so after a failure it may be partly filled.
 */
#include "capture_options.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "scene/pass_period.hpp"

namespace {

constexpr int32_t kMinSide = 16;
constexpr int32_t kMaxSide = 8192;

// Writes value and end only on success. A leading sign is refused even where the number would fit,
// so "+5" fails.
bool parseCount(const char* text, int64_t low, int64_t high, int64_t& value, const char*& end)
{
    // strtoll sets errno on overflow but never clears it, so an older error would make a good
    // number fail.
    errno = 0;
    char* stop = nullptr;
    const long long v = std::strtoll(text, &stop, 10);
    if (stop == text || errno != 0 || v < low || v > high || *text == '-' || *text == '+') return false;
    value = v;
    end = stop;
    return true;
}

bool parseWhole(const char* text, int64_t low, int64_t high, int64_t& value)
{
    const char* end = nullptr;
    return parseCount(text, low, high, value, end) && *end == '\0';
}

bool parseSize(const char* text, int32_t& width, int32_t& height)
{
    int64_t w = 0;
    int64_t h = 0;
    const char* end = nullptr;
    // For "1920x1080" the first number stops at the 'x', and the height is read from the character
    // after it.
    if (!parseCount(text, kMinSide, kMaxSide, w, end) || (*end != 'x' && *end != 'X')) return false;
    if (!parseWhole(end + 1, kMinSide, kMaxSide, h)) return false;
    // 4:2:0 video needs even sides; the lossless file takes them too.
    if (w % 2 != 0 || h % 2 != 0) return false;
    // Both sides are stored only once both have passed, so a bad size leaves the caller's values
    // alone.
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

bool parseStills(const char* text, std::vector<int64_t>& stills)
{
    stills.clear();
    const char* p = text;
    while (true) {
        int64_t frame = 0;
        // p moves past the digits only on success. An empty list or a trailing comma, as in
        // "1,5,", fails here because no digits follow.
        if (!parseCount(p, 1, kMaxCaptureFrames, frame, p)) return false;
        stills.push_back(frame);
        if (*p == '\0') break;
        if (*p != ',') return false;
        ++p;
    }
    // "500,1,500" becomes 1, 500. The order makes back() the largest frame, which the final check
    // in parseCaptureOptions relies on.
    std::sort(stills.begin(), stills.end());
    stills.erase(std::unique(stills.begin(), stills.end()), stills.end());
    return true;
}

}  // namespace

bool parseCaptureOptions(int argc, const char* const* argv, CaptureOptions& options, std::string& error)
{
    options = CaptureOptions();
    int lengthOptions = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--widescreen") == 0) {
            options.widescreen = true;
        } else if (std::strcmp(arg, "--lossless") == 0) {
            options.lossless = true;
        } else if (std::strcmp(arg, "--silent") == 0) {
            options.silent = true;
        } else if (std::strcmp(arg, "--size") == 0 && hasValue) {
            if (!parseSize(argv[++i], options.width, options.height)) {
                error = std::string("bad --size '") + argv[i] + "' (WxH, even, 16..8192)";
                return false;
            }
        } else if (std::strcmp(arg, "--stills") == 0 && hasValue) {
            if (!parseStills(argv[++i], options.stills)) {
                error = std::string("bad --stills '") + argv[i] + "' (frame numbers from 1, comma-separated)";
                return false;
            }
        } else if (std::strcmp(arg, "--text") == 0 && hasValue) {
            // Text, module and output keep pointers into argv, not copies, so argv must outlive
            // the record.
            options.text = argv[++i];
        } else if (std::strcmp(arg, "--module") == 0 && hasValue) {
            options.module = argv[++i];
        } else if (std::strcmp(arg, "--loops") == 0 && hasValue) {
            // Counts uses, not kinds: "--loops 2 --loops 3" is refused as well as a mix of two
            // length options.
            ++lengthOptions;
            options.length = kLengthLoops;
            if (!parseWhole(argv[++i], 1, 100000, options.loops)) {
                error = std::string("bad --loops '") + argv[i] + "' (a whole number from 1)";
                return false;
            }
        } else if (std::strcmp(arg, "--frames") == 0 && hasValue) {
            ++lengthOptions;
            options.length = kLengthFrames;
            if (!parseWhole(argv[++i], 1, kMaxCaptureFrames, options.frames)) {
                error = std::string("bad --frames '") + argv[i] + "' (a whole number from 1)";
                return false;
            }
        } else if (std::strcmp(arg, "--seconds") == 0 && hasValue) {
            ++lengthOptions;
            options.length = kLengthFrames;
            char* end = nullptr;
            const double seconds = std::strtod(argv[++i], &end);
            const double passes = seconds * kPassesPerSecond;
            // The comparisons are negated so that NaN, which compares false with everything, is
            // refused too. The upper bound also keeps llround within range.
            if (end == argv[i] || *end != '\0' || !(seconds > 0.0) || !(passes <= kMaxCaptureFrames)) {
                error = std::string("bad --seconds '") + argv[i] + "' (a positive number)";
                return false;
            }
            // At 62.5 passes a second, 0.001 seconds gives 0.0625, which rounds to 0 and is raised
            // to 1.
            options.frames = std::max<int64_t>(1, std::llround(passes));
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // A known option lands here too when it is the last argument and lacks its value. A
            // lone "-" does not: it counts as an output name.
            error = std::string("unknown option or missing value: ") + arg;
            return false;
        } else if (options.output == nullptr) {
            options.output = arg;
        } else {
            error = std::string("more than one output file: ") + arg;
            return false;
        }
    }
    if (lengthOptions > 1) {
        error = "give at most one of --seconds, --loops and --frames";
        return false;
    }
    if (options.silent && options.module != nullptr) {
        error = "--silent and --module exclude each other";
        return false;
    }
    if (options.output == nullptr) {
        error = "needs an output file";
        return false;
    }
    // Runs after the loop, so the order of the options does not matter. With a length in loops,
    // frames is not set, so there is no last frame to compare with.
    if (options.length == kLengthFrames && !options.stills.empty() && options.stills.back() > options.frames) {
        error = "a still lies past the last frame";
        return false;
    }
    return true;
}
