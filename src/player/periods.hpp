// periods: FastTracker 2's note periods and their playback frequencies.
//
//   int32_t p = notePeriod(true, 48, 0);            // C-4, linear table: 4608
//   double hz = periodFrequency(true, p);           // 8363.0
//   uint64_t step = periodStep(true, p);            // 32.32 fixed-point frames per output frame
//
// A note here is 0-based (0 = C-0 .. 118 = A#9): the pattern note minus one plus
// the sample's relative note. Finetune is a signed byte (1/128 semitone); FT2
// itself uses only its top five bits, which the replay masks before calling.
// Linear periods are 64 units per semitone (C-4 = 4608); Amiga periods are the
// classic ones times four (C-4 = 1712). A period of 0 means silence.
#pragma once

#include <cstdint>

constexpr int32_t kLinearPeriodsPerSemitone = 64;

int32_t notePeriod(bool linear, int32_t note, int32_t finetune);
// Hz for a period, truncated to 1/16 Hz as the reference plays it: linear
// periods from the octave above C-4's, exact there to the 1/16 Hz, then halved
// (dropping bits) or doubled per octave; Amiga periods 8363 * 1712 / period.
// 0 for a period of 0. A linear period slid down far past the table (the
// 16-bit period, 0..65535) plays with the octave taken from period + 512 and
// the result two octaves up once that octave reaches 20, and with no
// frequency at all (the voice holds) from period 9984 (octave 13) up to that
// wrap, as libopenmpt plays modules of FT2 and most trackers; below 9984 it is
// the plain scale. Modules older OpenMPT versions wrote keep the plain scale,
// the octave shift wrapping every 32 octaves from 2 octaves above C-0 down.
enum PeriodWrap : uint8_t { kShiftedPeriodWrap, kPlainPeriodWrap };
double periodFrequency(bool linear, int32_t period, PeriodWrap wrap = kShiftedPeriodWrap);
// The mixer's position step at the output rate (44,100 Hz), 32.32 fixed point.
uint64_t periodStep(bool linear, int32_t period, PeriodWrap wrap = kShiftedPeriodWrap);
// The period `semitones` above `period` (arpeggio): linear periods move by 64
// units per semitone from `period` rounded to its semitone, up to note 96
// (C-8) at finetune 0 at most; Amiga periods are the table's period of the
// note nearest `period` moved up, with the same limit. From C-0 (or below)
// FT2 steps from an octave under C-0: C-0 for up to 12 semitones, then on up.
int32_t periodPlusSemitones(bool linear, int32_t period, int32_t semitones, int32_t finetune);
// The period of the semitone nearest `period` for this finetune (glissando,
// arpeggio); a period exactly half way goes to the lower semitone.
int32_t roundPeriodToSemitone(bool linear, int32_t period, int32_t finetune);
// The period of the semitone at or above the pitch of `period` (the nearest
// note whose period is not longer) for this finetune.
int32_t semitoneAtOrAbove(bool linear, int32_t period, int32_t finetune);
