#include "scene/colour_wheel.hpp"
bool buildColourWheel(ColourWheel& wheel) { wheel = {}; return false; }
int32_t pickColourIndex(ColourWheel&) { return 0; }
RgbColour colourAt(const ColourWheel&, int32_t) { return {}; }
RgbColour hsvToRgb(float, float, float) { return {}; }
int32_t floorToInt(float) { return 0; }
int32_t stepRandom(uint32_t&) { return 0; }
