// shrink: cuts a module down to a small one that still shows a difference.
//
//   ShrinkOutcome s = shrinkXm(build, [&](const XmBuild& b) { return stillDiffers(b); }, 400);
//   std::puts(listXm(s.build).c_str());
//
// Delta debugging over the module's structure, never its bytes: orders,
// channels, rows, instruments, samples, then every note, instrument number,
// volume-column command and effect of every cell, then the header's frequency
// table, speed, tempo and restart position (to linear, 6, 125 and 0), envelope
// points, the envelopes' sustain and loops, fadeout, auto-vibrato and the
// samples' settings. Each kind is tried in halves, then quarters, down to single items;
// a removal stays when the predicate still holds. The passes repeat until one
// of them removes nothing more, or maxTrials predicate calls are spent.
// Patterns no order plays any more are dropped, and instrument and sample
// numbers are renumbered to stay valid. The predicate must hold for start.
#pragma once

#include <cstdint>
#include <functional>

#include "support/xm_builder.hpp"

using StillDiffers = std::function<bool(const XmBuild&)>;

struct ShrinkOutcome {
    XmBuild build;
    int32_t trials = 0;   // predicate calls
    int32_t removals = 0; // candidates kept
};

ShrinkOutcome shrinkXm(const XmBuild& start, const StillDiffers& stillDiffers, int32_t maxTrials);
