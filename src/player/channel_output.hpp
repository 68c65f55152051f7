// channel_output: what a channel sounds like at the end of a tick.
//
//   updateOutput(state, channel);   // once per tick, after the row and the effects
//
// Moves the channel's volume and panning envelopes, fadeout and auto-vibrato
// on one tick and fills channel.out with the voice's step and its gains: the
// channel's volume (with tremolo and tremor) times the envelope, the fadeout
// and the global volume, panned by the profile's pan law.
#pragma once

#include "player/replay.hpp"

void updateOutput(ReplayState& s, ReplayChannel& c);
