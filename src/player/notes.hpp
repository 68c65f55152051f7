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
// A tone portamento next to a note delay takes its target (and the volume
// column's speed) on the row's first tick already, sliding from the next.
void takeDelayedPortaTarget(ReplayState& s, ReplayChannel& c, const XmCell& cell);
// mute: an instrument without a volume envelope falls silent at once.
void keyOff(const ReplayState& s, ReplayChannel& c, bool mute);
// After the first tick of a row with a key-off note (no note delay) has run
// its effects: whether the released note fades.
void settleKeyOffRow(const ReplayState& s, ReplayChannel& c, const XmCell& cell);
// Restarts the sounding sample at frame 0 (E9x restarts the envelopes too; Rxy
// lets them run on); a note taken without sounding starts at its period.
void retrigger(ReplayState& s, ReplayChannel& c, bool restartEnvelopes);
