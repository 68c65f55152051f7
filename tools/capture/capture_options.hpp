// capture_options: the command line of the capture tool, parsed into one record.
//
//   CaptureOptions options;
//   std::string error;
//   if (!parseCaptureOptions(argc, argv, options, error)) { /* print error, exit 2 */ }
//
// capture [--size WxH] [--widescreen] [--lossless] [--stills LIST]
//         [--seconds N | --loops N | --frames N] [--module FILE | --silent]
//         [--text FILE] OUTPUT
//
// Sizes are pixels (even, 16..8192 each way, so every encoder takes them). LIST
// is frame numbers from 1, comma-separated ("1,500,2000"). --seconds counts
// passes at 62.5 a second (rounded to the nearest pass, at least one); --loops
// counts whole passes of the text; without any of the three the length is one
// pass of the text. A module of null means the build tree's own song; a text of
// null the piece's own text (--text: the scroller built from a file's bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum CaptureLength : uint8_t {
    kLengthLoops = 0,   // stop where the text wraps around for the loops-th time
    kLengthFrames = 1,  // exactly `frames` passes (also what --seconds gives)
};

struct CaptureOptions {
    int32_t width = 1920;
    int32_t height = 1080;
    bool widescreen = false;
    bool lossless = false;           // FFV1 + FLAC in Matroska instead of H.264 + AAC in MP4
    std::vector<int64_t> stills;     // frame numbers, ascending, no repeats
    CaptureLength length = kLengthLoops;
    int64_t loops = 1;
    int64_t frames = 0;              // kLengthFrames only
    const char* module = nullptr;    // XM file; null: the build tree's song
    bool silent = false;             // silent audio of the same length, no module read
    const char* text = nullptr;      // file whose bytes replace the scroll text; null: the piece's
    const char* output = nullptr;    // never null after a successful parse
};

constexpr int64_t kMaxCaptureFrames = 62500000;  // about 11.5 days of passes

// False with a one-line reason in error on anything it does not understand.
bool parseCaptureOptions(int argc, const char* const* argv, CaptureOptions& options, std::string& error);
