/*
 * Resets glyph records to a given size and finds them by character code.
 */
#include "scene/block_font.hpp"
bool makeGlyph(Glyph& glyph, int32_t width, int32_t height) { glyph = {}; glyph.width = width; glyph.height = height; return true; }
void appendCell(Glyph&, uint8_t) {}
bool buildFont(BlockFont&) { return false; }
// The code's type stops at 255, so kFontCodes records need no range check.
const Glyph* glyphFor(const BlockFont& font, unsigned char code) { return &font.glyphs[code]; }
