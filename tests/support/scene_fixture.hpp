// scene_fixture: shared pieces for the scene's tests.
//
// The program never frees what the scene builds; tests build many scrollers,
// so they return them here (LeakSanitizer runs in the sanitized tree).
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

inline void freeBlockFont(BlockFont* font)
{
    if (font == nullptr) return;
    if (font->glyphs != nullptr) {
        for (int32_t code = 0; code < kFontCodes; ++code) freeMemory(font->glyphs[code].cells);
        freeMemory(font->glyphs);
    }
    freeMemory(font);
}

// Frees the scroller's font and letters (not the record itself, nor the shared wheel).
inline void freeScrollerContents(Scroller& scroller)
{
    freeBlockFont(scroller.font);
    freeMemory(scroller.letters);
    scroller = Scroller{};
}
