// scene_fixture: shared pieces for the scene's tests.
//
// The program never frees what the scene builds; tests build many scrollers and
// return them with freeScrollerContents (LeakSanitizer runs in the sanitized tree).
#pragma once

#include <cstdint>

#include "platform/heap.hpp"
#include "scene/colour_wheel.hpp"
#include "scene/scroller.hpp"

// One built colour wheel per test process; its picker state is reset on each call.
inline ColourWheel& sharedTestWheel()
{
    static ColourWheel* wheel = [] {
        ColourWheel* w = allocRecord<ColourWheel>();
        if (w == nullptr || !buildColourWheel(*w)) return static_cast<ColourWheel*>(nullptr);
        return w;
    }();
    if (wheel == nullptr) __builtin_trap();
    wheel->randomState = 0;
    return *wheel;
}

