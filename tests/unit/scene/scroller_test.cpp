// Tests of scroller.
