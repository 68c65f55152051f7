// replay: a song played tick by tick as FastTracker 2 plays it.
//
//   ReplayState s = {};
//   startReplay(s, song, visitedRows, stopAtEnd);   // visitedRows: kVisitedRowBytes zero bytes
//   advanceTick(s);                                  // one tick: rows, effects, envelopes
//   int32_t frames = samplesPerTick(s.tempo);        // how long this tick sounds
//   ... s.channels[c].out tells the mixer what to do for channel c ...
//
// The replay keeps speed (ticks per row), tempo (BPM), the order position, the
// row, and per channel (replay_channel.hpp) the note, sample, period, volume,
// panning, envelopes and every effect memory. After each tick every channel's
// `out` holds its voice's step (32.32 frames per output frame), its gains
// (16.16, the pan law of the song's profile and a 0.375 full-scale voice),
// whether they were set (quickRamp: ramp there fast) or slid (ramp over the
// tick, as envelopes, fades, slides and tremolo do in libopenmpt), and whether
// the voice restarts or stops; the caller clears the restart/stop requests
// once it has acted on them. What depends on the tracker that wrote the song
// comes from `profile`, worked out once at the start.
//
// The work is split by what it holds: sequencer (rows, orders, jumps, loops,
// pattern delays, the song's end), notes (notes, instruments, key-offs),
// effects (the effect column on a row's first and later ticks), volume_column
// and channel_output (envelopes, fadeout, auto-vibrato and gains per tick).
//
// With stopAtEnd the song has ended when a row is about to play a second time
// (the order list wrapping to a row already heard, or a jump back); a pattern
// loop's repeats do not count, but two loops that would take turns for ever do.
// With stopAtEnd false it has ended once the order list has run out; playback
// carries on from the restart position regardless.
// Periods follow FT2: linear 7680 - 64 * note - finetune / 2 (finetune keeping
// its top five bits unless the profile says otherwise), Amiga the classic
// periods times four.
#pragma once

#include <cstdint>

#include "player/playback_profile.hpp"
#include "player/replay_channel.hpp"
#include "player/song.hpp"

constexpr int32_t kVisitedRowBytes = kXmMaxOrders * 256 / 8;
constexpr int32_t kLoopStateSlots = 1024;

struct ReplayState {
    const Song* song;
    PlaybackProfile profile;        // the rules of the tracker that wrote the song
    uint8_t* visitedRows;           // kVisitedRowBytes, one bit per order and row
    uint8_t stopAtEnd;
    uint8_t ended;
    int32_t speed;                  // ticks per row
    int32_t tempo;                  // BPM
    int32_t globalVolume;           // 0..64
    int32_t tick;                   // 0 .. speed - 1 within the row
    int32_t order;
    int32_t row;
    int32_t patternDelay;           // EEx of this row, taken at its end
    int32_t delayRepeats;           // repetitions of the row still to come
    int32_t delayTicks;             // ticks the row has played before this repetition
    uint8_t repeatingRow;           // tick 0 of a repeated row: no new notes
    uint8_t positionJump;           // Bxx or Dxx on this row
    uint8_t orderJump;              // Bxx on this row: a loop's jump back leaves its row alone
    uint8_t loopJump;               // E6x jumps back
    uint8_t loopAfterJump;          // ... after the row's jump or break: its row carries past them
    int32_t jumpOrder;              // the order before the one to go to
    int32_t breakRow;               // row to start at (FT2 keeps it past a loop)
    int32_t loopTargetRow;          // row this row's pattern loop jumps back to
    // Rows entered while pattern loops run: order, row and what the loops
    // still have to run, packed (sequencer.cpp); full, further ones go unmarked.
    uint64_t loopStates[kLoopStateSlots];
    int32_t loopStateCount;
    ReplayChannel channels[kXmMaxChannels];
};

void startReplay(ReplayState& state, const Song& song, uint8_t* visitedRows, bool stopAtEnd);
void advanceTick(ReplayState& state);

// For the replay's own units.

// The instrument a pattern names (1..128), null where the song has none.
inline const XmInstrument* instrumentFor(const ReplayState& s, int32_t number)
{
    if (number < 1 || number > s.song->instrumentCount) return nullptr;
    return &s.song->instruments[number - 1];
}

inline bool linearPeriods(const ReplayState& s) { return s.song->linearFrequencies != 0; }

// FT2 uses only the top five bits of a finetune (16 steps per semitone);
// the profile may keep all eight.
inline int32_t effectiveFinetune(const ReplayState& s, int32_t finetune)
{
    return s.profile.fullFinetune ? finetune : (finetune >> 3) * 8;
}
