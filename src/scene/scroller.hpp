// scroller: the scroll text as letters, each bound to its glyph, the shared
// colour wheel and the shared wave table.
//
//   Scroller* s = allocRecord<Scroller>();
//   if (!buildScroller(*s, scrollText, wheel, 1.0f, 1.0f, 1.0f)) { /* out of memory */ }
//
// Letter i starts with phaseA = 16 i mod 511, phaseB = 54 i mod 511 and the
// (i + 1)-th pick of the wheel as its colour cursor.
#pragma once

#include <cstdint>

#include "scene/block_font.hpp"
#include "scene/colour_wheel.hpp"
#include "scene/scroll_text.hpp"

struct ScrollLetter {
    const Glyph* glyph;       // the character's record in the scroller's font; never null
    ColourWheel* wheel;       // shared, not owned
    const WaveTable* wave;    // shared, not owned
    int32_t phaseA;           // letter wave phase, 0..510
    int32_t phaseB;           // row wave phase, 0..510
    int32_t colourCursor;     // wheel index of the next cube's colour, kept in 0..entryCount-2
    unsigned char character;  // the character code
};

struct Scroller {
    int32_t letterCount;   // letters in the text
    float speed;           // the text moves left by speed * 0.75 block units per frame
    float scale;           // the camera stands 15 / scale units from the text
    float rowOffset;       // added to every block's y, block units
    float position;        // horizontal offset of the whole text, block units
    BlockFont* font;       // owned
    ScrollLetter* letters; // letterCount letters in text order, owned; null for an empty text
    int32_t advanceBeforeLast; // sum of the advances of all letters but the last, block units
};

// Letter construction: stores the arguments and draws one pick for colourCursor.
ScrollLetter makeScrollLetter(const Glyph* glyph, unsigned char character, ColourWheel* wheel,
                              const WaveTable* wave, int32_t phaseA, int32_t phaseB);

// Builds the scroller in place (zero-filled before) from a zero-terminated text
// and a built wheel. False when memory for the font or the letters cannot be had.
bool buildScroller(Scroller& scroller, const char* text, ColourWheel* wheel,
                   float rowOffset, float scale, float speed);

// Distance from a letter's first column to the next letter's: the glyph's
// width, + 8 for a space, + 1 for a small 'a'.
int32_t letterAdvance(const ScrollLetter& letter);

// Frees the scroller's font and letters and zeroes the record (not the record's
// own memory, nor the shared wheel). The program never frees its scroller; tests
// and tools that build many do.
void freeScrollerContents(Scroller& scroller);
