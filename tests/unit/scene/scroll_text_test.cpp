// Tests of scroll_text.
