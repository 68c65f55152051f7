#include "scene/scroller_draw.hpp"
void drawScroller(Scroller&) {}
void drawLetters(Scroller&) {}
void drawLetter(ScrollLetter&, float, float) {}
void drawBlock(ScrollLetter&, int32_t) {}
float blockDepth(const WaveTable&, int32_t, int32_t) { return 0; }
int32_t advanceColourCursor(int32_t cursor, int32_t, int32_t) { return cursor; }
