// envelope: a volume or panning envelope advanced one tick at a time, as FT2 does.
//
//   EnvelopeState e;  startEnvelope(e);               // on an instrument trigger
//   int32_t v = advanceEnvelope(e, instrument.volumeEnvelope, keyOff);   // once per tick
//   int32_t volume = envelopeVolumeLevel(v);                             // 0..256
//
// The position counts ticks and is moved on before the value is read, so the
// tick a note starts on reads the first point. While the key is held the
// position stops at the sustain point; a loop sends it back to the loop start
// on reaching the loop end exactly, so a loop of one point does not hold (once
// the key is released, a loop whose end is the sustain point still loops, as
// FT2 plays it). At the last point the position stops
// for good, and the next advance (even over another instrument's envelope)
// reads that tick again. A frozen envelope stays where it is until it is
// started or set again. Values are 0..64 in 16.16 fixed point
// between points, linearly interpolated. The reference hears a volume
// envelope in quarter steps and a panning envelope in whole steps, each
// rounded to the nearest.
#pragma once

#include <cstdint>

#include "player/song.hpp"

struct EnvelopeState {
    int32_t tick;     // position in ticks; -1 before the first advance
    uint8_t stopped;  // at the last point: the next advance reads this tick again
    uint8_t frozen;   // stays at this tick (until started or set again)
    uint8_t parked;   // came to the sustain point with the key held
    uint8_t set;      // an Lxx set the position: landing on the loop end does not loop
};

void startEnvelope(EnvelopeState& state);
// Lxx: the next advance lands on this tick (a frozen envelope stays there).
void setEnvelopeTick(EnvelopeState& state, int32_t tick);
// Moves on one tick and returns the value there (0..64 in 16.16). An envelope
// without points returns 64 for volume use; callers test `enabled` first.
// releasedLoops: a released note loops even where the sustain point is the
// loop end (old OpenMPT's habit).
int32_t advanceEnvelope(EnvelopeState& state, const XmEnvelope& envelope, bool keyOff, bool releasedLoops = false);
// True while the position rests on the sustain point it reached with the key
// held (one reached with the key released is passed, even if a note presses
// the key again right there).
bool envelopeAtSustain(const EnvelopeState& state, const XmEnvelope& envelope);
// The value at a tick (16.16), without moving (used by the tests and by advanceEnvelope).
int32_t envelopeValueAt(const XmEnvelope& envelope, int32_t tick);
// A volume envelope's value in 256ths of full volume (0..256).
int32_t envelopeVolumeLevel(int32_t value);
// A panning envelope's value in whole steps (0..64, 32 the centre).
int32_t envelopePanningLevel(int32_t value);
