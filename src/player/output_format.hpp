// output_format: the one PCM format the player produces, everywhere it goes.
//
//   int16_t pcm[kOutputChannels * frames];            // interleaved left, right
//   int32_t bytes = frames * kOutputFrameBytes;       // what a device or a WAV file takes
//
// Signed 16-bit little-endian samples, two channels interleaved (left first),
// 44,100 frames per second. The mixer, the offline render, the wave-out thread
// and the tick length (2.5 seconds of frames per beat, divided by the tempo)
// all take the rate from here, as do the tools that record or compare output.
#pragma once

#include <cstdint>

constexpr int32_t kOutputRate = 44100;     // frames per second
constexpr int32_t kOutputChannels = 2;     // left, right
constexpr int32_t kOutputBits = 16;        // bits per sample, signed
constexpr int32_t kOutputFrameBytes = kOutputChannels * kOutputBits / 8;  // 4

// Frames in the given milliseconds, truncated.
constexpr int32_t outputFramesIn(int32_t milliseconds) { return kOutputRate * milliseconds / 1000; }
