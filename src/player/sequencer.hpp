// sequencer: which row plays next, and when the song has ended.
//
//   beginSequence(state);                     // row 0 of order 0, marked heard
//   patternLoop(state, channel, count);       // E6x on the current row
//   finishRow(state);                         // after the row's last tick: delays, jumps, loops
//
// Rows are marked in ReplayState::visitedRows as they are entered (one bit per
// order and row); a row about to play a second time ends the song when the
// state stops at the end. A pattern loop's repeats are unmarked again so they
// do not count; rows passed while a loop still has repeats to run are not
// marked at all. An order naming a missing pattern plays 64 empty rows.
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
