// colour_wheel: the precomputed rainbow every cube takes its colour from.
//
//   ColourWheel* wheel = allocRecord<ColourWheel>();
//   if (!buildColourWheel(*wheel)) { /* the table could not be had */ }
//   int32_t start = pickColourIndex(*wheel);   // 0..32767, one draw
//   RgbColour c = colourAt(*wheel, start);
//
// The table sweeps the hue from 0 to 360 degrees in single-precision steps of
// 0.0001 (rounded to the float grid at every addition), giving exactly
// kColourWheelEntries entries; entry 0 is pure red. Lookups reduce the index
// modulo entryCount - 1, so the last entry (hue 359.99997, magenta) is never
// returned. All arithmetic runs in round-to-nearest except the one conversion
// inside floorToInt.
#pragma once

#include <cstdint>

constexpr int32_t kColourWheelEntries = 3623422;

struct RgbColour {
    float red;    // 0..1
    float green;  // 0..1
    float blue;   // 0..1
};

struct ColourWheel {
    int32_t entryCount;    // kColourWheelEntries once built
    uint32_t randomState;  // the picker's state, arithmetic modulo 2^32
    RgbColour* entries;    // entryCount colours, owned (43,481,064 bytes); null before building
};

// Builds the wheel in place (the record is zero-filled before). Returns false,
// leaving entries null and entryCount 0, when the table cannot be allocated.
// The sweep never writes more than kColourWheelEntries entries; entryCount is
// the number written, which is kColourWheelEntries with IEEE single precision.
bool buildColourWheel(ColourWheel& wheel);

// Next random start index, 0..32767; advances randomState by one generator
// step and then by 1 more. The wheel must be built (entryCount above 1).
int32_t pickColourIndex(ColourWheel& wheel);

// A copy of entry (index mod (entryCount - 1)) of a built wheel. A negative
// index is reduced to the same residue class, 0..entryCount-2 (never read out
// of bounds): -1 reads entry entryCount - 2.
RgbColour colourAt(const ColourWheel& wheel, int32_t index);

// HSV to RGB; hue in degrees, saturation and value 0..1.
RgbColour hsvToRgb(float hue, float saturation, float value);

// The largest integer not above value, by one conversion rounding toward
// negative infinity; the caller's rounding mode is left as it was. Values
// outside the 32-bit range and NaN give INT32_MIN (the x86 conversion's answer).
int32_t floorToInt(float value);

// One step of the wheel's generator: state = state * 214013 + 2531011 (mod 2^32),
// result (state >> 16) & 32767.
int32_t stepRandom(uint32_t& state);
