// Tests of scroller_draw.
