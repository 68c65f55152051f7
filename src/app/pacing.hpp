// pacing: how long each pass of the main loop sleeps.
//
//   uint32_t sleepMs = pacingSleep(firstPassMs);  // both in milliseconds
//
// The loop aims at one pass every 16 ms and measures only its first pass: every
// pass sleeps 16 - firstPassMs, or not at all when the first pass took 16 ms or
// more (unsigned comparison, so a clock that wrapped gives a huge value and no sleep).
#pragma once

#include <cstdint>

constexpr uint32_t kPassPeriodMs = 16;

constexpr uint32_t pacingSleep(uint32_t firstPassMs)
{
    return firstPassMs < kPassPeriodMs ? kPassPeriodMs - firstPassMs : 0;
}
