// scroller_motion: where the text starts, how far it moves per pass, and when
// it starts again.
//
//   float next = stepPosition(scroller, scroller.position);  // one pass later
//   if (wrapsAt(scroller, scroller.position)) { /* this pass starts the text again */ }
//   int64_t n = framesUntilWrap(scroller, 1, limit);          // passes before the first wrap
//
// Letter i of the text stands at kStartX + position + the advances of the letters
// before it (block units). Each pass draws the text where it stands and then
// moves it speed * kStepPerFrame to the left. A pass that finds the last letter
// left of kWrapLimit first sets the position back to kWrapPosition. Letters are
// drawn only while their first column lies in kBandLeft..kBandRight.
#pragma once

#include <cstdint>

#include "scene/scroller.hpp"

constexpr float kStartX = 100.0f;        // the first letter starts right of the band
constexpr double kWrapLimit = -50.0;     // the last letter left of this: start again
constexpr float kWrapPosition = 100.0f;  // ... with the whole text this much further right
constexpr float kStepPerFrame = 0.75f;   // block units per pass at speed 1
constexpr float kBandLeft = -50.0f;
constexpr float kBandRight = 50.0f;

// True when the pass that finds the scroller at position starts the text again.
// Never true for an empty text.
bool wrapsAt(const Scroller& scroller, float position);

// The position after one pass's move (no wrap applied).
float stepPosition(const Scroller& scroller, float position);

// The passes drawn, from the scroller's current position, before the pass that
// starts the text again for the wraps-th time (wraps >= 1); 0 for an empty text
// or when that takes more than maxFrames passes.
int64_t framesUntilWrap(const Scroller& scroller, int64_t wraps, int64_t maxFrames);
