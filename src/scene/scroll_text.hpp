// scroll_text: the two pieces of constant data the scroller is built from.
#pragma once

#include <cstdint>

// The one line of prose that scrolls: 1,284 single-byte characters, codes 32..122,
// zero-terminated. It ends with 16 spaces (128 units of empty advance).
extern const char scrollText[];
constexpr int32_t kScrollTextLength = 1284;

// 511 entries: entry i = round(128 * sin(2 * pi * (i + 1) / 512)). Every reader
// indexes it modulo 511, so the wobble repeats every 511 entries.
constexpr int32_t kWaveEntries = 511;
struct WaveTable {
    int32_t entries[kWaveEntries];
};
extern const WaveTable waveTable;
