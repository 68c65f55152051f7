#include "scene/scroll_text.hpp"
const char scrollText[] = "";
const WaveTable waveTable = {};
