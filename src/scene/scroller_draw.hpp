// scroller_draw: one animation step of the scroller and its GL drawing.
//
// Each call of drawScroller draws every letter whose column 0 lies in the band
// kBandLeft <= x <= kBandRight and moves the text one step left (scroller_motion); each lit cell
// is a unit cube (dim faces, bright edges) in the letter's next wheel colour,
// pushed in depth by the wave table. Letters outside the band only advance
// their phases. Once the last letter has left the band the text starts again.
#pragma once

#include <cstdint>

#include "scene/scroller.hpp"
#include "scene/scroller_motion.hpp"

void drawScroller(Scroller& scroller);
void drawLetters(Scroller& scroller);
void drawLetter(ScrollLetter& letter, float x, float rowOffset);
void drawBlock(ScrollLetter& letter, int32_t cell);

// The depth of a cube for the two phases, block units (about +-7.31).
float blockDepth(const WaveTable& wave, int32_t phaseA, int32_t phaseB);

// Advances a colour cursor by one cube of the given cell, reduced modulo
// entryCount - 1 so it never overflows; equal modulo entryCount - 1 to the
// unreduced sum cursor + cell + 1250.
int32_t advanceColourCursor(int32_t cursor, int32_t cell, int32_t entryCount);
