// sequencer: which row plays next, and when the song has ended.
//
//   beginSequence(state);                     // row 0 of order 0, marked heard
//   patternLoop(state, channel, count);       // E6x on the current row
//   finishRow(state);                         // after the row's last tick: delays, jumps, loops
//
// Rows are marked as they are entered: with no pattern loop running, in
// ReplayState::visitedRows (one bit per order and row); while loops run, in
// ReplayState::loopStates together with the repeats each loop has left. A row
// entered again in the same state ends the song when the state stops at the
// end: a loop's repeats play on, two loops that take turns for ever do not.
// An order naming a missing pattern plays 64 empty rows.
#pragma once

#include <cstdint>

#include "player/replay.hpp"

// The pattern an order plays; null for an order naming a missing pattern.
const XmPattern* patternAt(const ReplayState& s, int32_t order);
int32_t patternRows(const ReplayState& s, int32_t order);

// Counts the order list's rows and enters its first row.
void beginSequence(ReplayState& s);
// E6x on the current row of channel c (count 0 marks the loop's start).
void patternLoop(ReplayState& s, ReplayChannel& c, int32_t count);
// The row's last tick has played: a pattern delay repeats the row; otherwise
// the next row is entered (after a jump, a break or a loop where they lead).
void finishRow(ReplayState& s);
