#include "scene/scroller.hpp"
ScrollLetter makeScrollLetter(const Glyph* glyph, unsigned char character, ColourWheel* wheel, const WaveTable* wave, int32_t phaseA, int32_t phaseB) { return {glyph, wheel, wave, phaseA, phaseB, pickColourIndex(*wheel), character}; }
bool buildScroller(Scroller&, const char*, ColourWheel*, float, float, float) { return false; }
int32_t letterAdvance(const ScrollLetter&) { return 0; }
