// Tests of block_font.
