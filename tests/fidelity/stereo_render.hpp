// stereo_render: the common result of every renderer the fidelity tests compare.
//
//   StereoRender r = renderWithOpenmpt(bytes, 60 * kFidelityRate, RenderEnd::kStopAtSongEnd);
//   if (!r.error.empty()) { ... }           // the module could not be played
//   r.samples[2 * frame + 0]                // left, signed 16-bit
//   r.samples[2 * frame + 1]                // right
//
// Every renderer writes 44,100 Hz interleaved stereo int16 and measures the process
// CPU time of its render loop alone (loading excluded), for the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kFidelityRate = 44100;  // frames per second

enum class RenderEnd {
    kStopAtSongEnd,  // stop where the order list ends (or at the frame limit)
    kLoopSong,       // keep playing from the restart position up to the frame limit
};

struct StereoRender {
    std::vector<int16_t> samples;  // 2 * frameCount values, left then right
    int32_t frameCount = 0;
    bool songEnded = false;        // the song ended before the frame limit
    double renderCpuSeconds = 0;   // process CPU seconds spent in the render loop
    std::string error;             // empty when the module played
};

// Process CPU time in seconds (CLOCK_PROCESS_CPUTIME_ID).
double processCpuSeconds();
