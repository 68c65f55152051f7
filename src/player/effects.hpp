// effects: the effect column, on a row's first tick and on its later ticks
// (and on every tick of a row a pattern delay repeats).
//
//   effectFirstTick(state, channel, cell);     // after the row's note (notes.hpp)
//   effectLaterTick(state, channel, tick);     // ticks 1 .. speed - 1, on channel.cell
//
// First ticks take the effect memories (a parameter of 0 reuses the last),
// set volumes, panning, speed, tempo and global volume, and note jumps,
// breaks, loops and delays for the sequencer; later ticks slide, vibrate,
// retrigger, cut and start delayed notes. The wave and slide steps below are
// shared with the volume column.
#pragma once

#include <cstdint>

#include "player/replay.hpp"

void effectFirstTick(ReplayState& s, ReplayChannel& c, const XmCell& cell);
void effectLaterTick(ReplayState& s, ReplayChannel& c, int32_t tick);

// One step of a tone portamento towards the target.
void doTonePorta(ReplayState& s, ReplayChannel& c);
// The period the channel sounds before vibrato and arpeggio: once a tone
// portamento row has come since the note started, glissando rounds every
// period to the semitone (slides, vibrato's centre and rows without an
// effect alike), until a note or retrigger starts again.
int32_t glissandoPeriod(const ReplayState& s, const ReplayChannel& c);
// The vibrato at its position; advance moves the position on (not on a row's first tick).
void doVibrato(const ReplayState& s, ReplayChannel& c, bool advance);
// The tremolo likewise.
void doTremolo(const ReplayState& s, ReplayChannel& c, bool advance);
// One step of a volume slide by the channel's Axy memory.
void doVolumeSlide(ReplayChannel& c);
// One step of a panning slide by the channel's Pxy memory.
void doPanningSlide(const ReplayState& s, ReplayChannel& c);
// Whether a tremor's mute silences the channel now: until an instrument
// number ends it, or where the profile says so on rows with a tremor only
// (its count and mute wait over the rows between).
bool tremorSilences(const ReplayState& s, const ReplayChannel& c);
