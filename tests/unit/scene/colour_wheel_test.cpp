// Tests of colour_wheel.
