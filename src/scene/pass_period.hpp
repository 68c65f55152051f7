// pass_period: the length of one pass of the main loop, the piece's time base.
//
//   uint32_t nextDue = due + kPassPeriodMs;     // the main loop's schedule
//   int64_t end = framesAtPassEnd(n, 44100);   // sound frames up to the end of pass n
//
// The animation moves one step per pass and never reads a clock, so anything
// that plays or records the piece at its own pace (the main loop, a recording
// made off screen) takes the pass length from here. 16 ms is 62.5 passes a
// second; at 44,100 Hz a pass is 705.6 sound frames, so framesAtPassEnd counts in
// integers and the sound never drifts from the picture.
#pragma once

#include <cstdint>

constexpr uint32_t kPassPeriodMs = 16;                        // milliseconds per pass
constexpr double kPassesPerSecond = 1000.0 / kPassPeriodMs;   // 62.5

// Sound frames at rate (frames per second) from the start to the end of pass n
// (n >= 0): floor(n * rate * kPassPeriodMs / 1000).
constexpr int64_t framesAtPassEnd(int64_t pass, int32_t rate)
{
    return pass * rate * kPassPeriodMs / 1000;
}

// The most sound frames one pass covers at rate: the per-pass share rounded up.
constexpr int32_t maxFramesPerPass(int32_t rate)
{
    return static_cast<int32_t>((static_cast<int64_t>(rate) * kPassPeriodMs + 999) / 1000);
}
