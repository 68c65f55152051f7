// pacing: when the next pass of the main loop is due, and how long to sleep for it.
//
//   uint32_t due = clock();                  // the first pass is due when the loop starts
//   each pass: ... draw, present ...
//       const PacingStep step = pacePass(due, clock());
//       sleep(step.sleepMs); due = step.nextDue;
//
// All times are milliseconds on the multimedia clock, a 32-bit count that wraps:
// every difference is taken modulo 2^32, so the rule holds across the wrap.
//
// Each pass is due one period (kPassPeriodMs, 16 ms) after the previous one
// was due. A pass done before its successor is due sleeps until then. One done
// on time, or late by at most a period, does not sleep and keeps the schedule
// (the next pass makes up the delay by sleeping less). One later than that
// restarts the schedule from `now`: the lost passes are dropped, never drawn in
// a burst. So the loop runs at 62.5 passes a second wherever a pass takes less
// than 16 ms, and as fast as it can elsewhere; the sleep never exceeds one
// period (a clock that reads earlier than `due` also restarts the schedule).
#pragma once

#include <cstdint>

#include "scene/pass_period.hpp"  // kPassPeriodMs, 16

struct PacingStep {
    uint32_t sleepMs;  // ms to sleep now; 0 to go on at once
    uint32_t nextDue;  // ms on the clock, when the next pass is due
};

// due: when the pass just presented was due; now: the clock after its present.
constexpr PacingStep pacePass(uint32_t due, uint32_t now)
{
    const uint32_t successorDue = due + kPassPeriodMs;
    const uint32_t early = successorDue - now;   // modulo 2^32
    if (early >= 1 && early <= kPassPeriodMs) {
        return {early, successorDue};
    }
    const uint32_t late = now - successorDue;    // modulo 2^32
    if (late <= kPassPeriodMs) {
        return {0, successorDue};
    }
    return {0, now};
}
