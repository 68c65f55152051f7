// block_font: the built-in 10-row bitmap font of the scroll text.
//
//   BlockFont font = {};
//   if (!buildFont(font)) { /* out of memory */ }
//   const Glyph* g = glyphFor(font, 'A');   // width 7, height 10, 70 cells
//   bool lit = g->cells[c * g->height + r] != 0;   // column c, row r (0 = top)
//
// The ...With forms take their memory from the given allocator instead of
// allocZeroed (tests make a chosen request fail). freeBlockFont is for tests and
// tools that build many fonts; the program itself never frees its font.
//
// Codes 0..122 are built (40 of them with width 0: they draw nothing); codes
// 123..255 stay all zero (no cells, width 0, height 0). The table and its cell
// buffers are never moved or freed: letters keep pointers into them.
#pragma once

#include <cstdint>

#include "platform/heap.hpp"

constexpr int32_t kGlyphRows = 10;
constexpr int32_t kFontCodes = 256;

struct Glyph {
    uint8_t* cells;  // width * height bytes, column by column; non-zero = lit. Null for width 0 codes 123..255
    int32_t count;   // cells appended so far (index of the next cell to write)
    int32_t width;   // columns; also the letter's advance before the scroller's extra spacing
    int32_t height;  // rows: 10 for every built glyph
};

struct BlockFont {
    Glyph* glyphs;  // kFontCodes records indexed by character code; null before building
};

// Makes an empty glyph: count 0, the given size, a zero-filled cell buffer of
// width * height bytes (none for an empty size). False when the buffer cannot be had.
bool makeGlyph(Glyph& glyph, int32_t width, int32_t height);
bool makeGlyphWith(Glyph& glyph, int32_t width, int32_t height, ZeroedAllocator allocate);

// Stores value at cell index count and advances count; ignored once the buffer is full.
void appendCell(Glyph& glyph, uint8_t value);

// Allocates the table and builds codes 0..122. False on an allocation failure;
// the slots built before it stay valid and the rest stay all zero (width 0).
bool buildFont(BlockFont& font);
bool buildFontWith(BlockFont& font, ZeroedAllocator allocate);

// Returns every cell buffer, the table and the record itself (taken from
// allocZeroed) with freeMemory; null is ignored.
void freeBlockFont(BlockFont* font);

// The table's own record for the code (not a copy): same code, same pointer.
const Glyph* glyphFor(const BlockFont& font, unsigned char code);
