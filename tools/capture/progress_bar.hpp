// progress_bar: how far a long render has come, on stderr.
//
//   ProgressBar bar;
//   startProgress(bar, totalFrames, isatty(2) != 0);
//   each frame: showProgress(bar, framesDone);
//   endProgress(bar, framesDone);
//
// On a terminal one line is redrawn in place at most ten times a second: a bar,
// frames done of the total, frames per second and the time left. Elsewhere (a
// log, a pipe) a plain line is written every 10 seconds. Time is wall-clock
// seconds; the rate is the mean since the start.
#pragma once

#include <cstdint>
#include <string>

struct ProgressBar {
    bool terminal;
    int64_t total;        // frames the render is expected to make; 0: unknown
    double startSeconds;  // monotonic clock at startProgress
    double lastShown;     // monotonic clock of the last line drawn
};

void startProgress(ProgressBar& bar, int64_t total, bool terminal);
void showProgress(ProgressBar& bar, int64_t done);
void endProgress(ProgressBar& bar, int64_t done);

// The text of one line, without line end: "[####......]  120/5000 frames  41.3 fps  1:58 left".
// barWidth 0 leaves the bar out.
std::string formatProgress(int64_t done, int64_t total, double elapsedSeconds, int barWidth);
