// notes: what a row's note, instrument number and key-off do to a channel.
//
//   processNote(state, channel, cell, false);   // tick 0 of a row (no note delay)
//   processNote(state, channel, cell, true);    // the tick an EDx delay ends
//   keyOff(channel, true);                      // a key-off note or Kxx
//
// A note starts the sample the instrument's keymap gives it (restartVoice asks
// the mixer to start it), or sets the target of a tone portamento on the row.
// An instrument number resets volume and panning to the sample's and restarts
// the envelopes, fadeout and auto-vibrato. Then the volume column's first-tick
// command runs.
#pragma once

#include <cstdint>

#include "player/replay.hpp"

void processNote(ReplayState& s, ReplayChannel& c, const XmCell& cell, bool delayed);
// mute: an instrument without a volume envelope falls silent at once.
void keyOff(const ReplayState& s, ReplayChannel& c, bool mute);
// Restarts the sounding sample at frame 0 (E9x restarts the envelopes too and
// takes an instrument named on its row; Rxy lets them run on); a note taken
// without sounding starts at its period.
// After the first tick of a row with a key-off note (no note delay) has run
// its effects: whether the released note fades.
void settleKeyOffRow(const ReplayState& s, ReplayChannel& c, const XmCell& cell);
void retrigger(ReplayState& s, ReplayChannel& c, bool e9x);
