// volume_column: the volume column's commands, on a row's first tick and on
// its later ticks.
//
//   volumeColumnFirstTick(state, channel, cell.volume);     // tick 0, or the tick a delayed note starts
//   volumeColumnLaterTick(state, channel, cell.volume);
//
// 0x10..0x50 set the volume (0..64), 6x/7x slide it on later ticks, 8x/9x
// slide it finely once, Ax/Bx set the vibrato speed and depth (Bx vibrates on
// later ticks), Cx sets the panning, Dx/Ex slide it, Fx is a tone portamento
// (speed x * 16).
#pragma once

#include <cstdint>

#include "player/replay.hpp"

void volumeColumnFirstTick(const ReplayState& s, ReplayChannel& c, uint8_t volume);
void volumeColumnLaterTick(ReplayState& s, ReplayChannel& c, uint8_t volume);
