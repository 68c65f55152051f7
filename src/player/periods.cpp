#include "player/periods.hpp"

#include <cmath>

#include "player/output_format.hpp"

namespace {

constexpr int32_t kNoteCountWithTranspose = 120;

// The classic Amiga periods of one octave in eighths of a semitone, from one
// semitone below C to above B (ProTracker's finetune tables, side by side).
// FT2 interpolates between them by the low four bits of the finetune and
// shifts the result down by the octave.
constexpr int32_t kAmigaFinePeriods[104] = {
    907, 900, 894, 887, 881, 875, 868, 862,
    856, 850, 844, 838, 832, 826, 820, 814,
    808, 802, 796, 791, 785, 779, 774, 768,
    762, 757, 752, 746, 741, 736, 730, 725,
    720, 715, 709, 704, 699, 694, 689, 684,
    678, 675, 670, 665, 660, 655, 651, 646,
    640, 636, 632, 628, 623, 619, 614, 610,
    604, 601, 597, 592, 588, 584, 580, 575,
    570, 567, 563, 559, 555, 551, 547, 543,
    538, 535, 532, 528, 524, 520, 516, 513,
    508, 505, 502, 498, 494, 491, 487, 484,
    480, 477, 474, 470, 467, 463, 460, 457,
    453, 450, 447, 443, 440, 437, 434, 431,
};

int32_t amigaFinePeriod(int32_t index)
{
    if (index < 0) index = 0;
    if (index > 103) index = 103;
    return kAmigaFinePeriods[index];
}

// The note (0-based) nearest `period` at this finetune, by FT2's Amiga
// boundaries: between two semitones the boundary is the lower one's period
// half a semitone up (its finetune plus 64, read off the table, which ends
// at B: a B's boundary never goes past the table's last period); a period on
// it goes to the lower semitone.
int32_t nearestAmigaNote(int32_t period, int32_t finetune)
{
    int32_t note = 0;
    while (note + 1 < kNoteCountWithTranspose && period < notePeriod(false, note, finetune + 64)) ++note;
    return note;
}

// Frequencies come in whole 1/16 Hz, truncated, as the reference computes
// them: a linear period's from one octave's table of 768 steps (the octave
// above C-4's), shifted by its octave from there (a shift down drops bits);
// an Amiga period's from one division.
constexpr int32_t kSixteenthsPerHz = 16;

// Hz, in 1/16 Hz steps, of the linear period `above` units below C-4's (higher notes: positive).
double linearFrequency(int32_t above)
{
    constexpr int32_t kOctave = 12 * kLinearPeriodsPerSemitone;
    const int32_t octave = above >= 0 ? above / kOctave : -((kOctave - 1 - above) / kOctave);
    const int32_t rest = above - octave * kOctave;
    const double table = std::floor(2.0 * 8363.0 * kSixteenthsPerHz * std::pow(2.0, rest / static_cast<double>(kOctave)));
    if (octave >= 1) return std::ldexp(table, octave - 1) / kSixteenthsPerHz;
    const int32_t shift = 1 - octave;
    if (shift >= 32) return 0.0;
    return static_cast<double>(static_cast<int64_t>(table) >> shift) / kSixteenthsPerHz;
}

}  // namespace

int32_t notePeriod(bool linear, int32_t note, int32_t finetune)
{
    if (note < 0) note = 0;
    if (note >= kNoteCountWithTranspose) note = kNoteCountWithTranspose - 1;
    if (linear) return 7680 - note * 64 - finetune / 2;
    const int32_t fine = finetune;
    const int32_t octave = note / 12;
    const int32_t base = (note % 12) * 8 + 8;
    const int32_t step = fine >> 4;           // floor: -8..7
    const int32_t weight = fine - step * 16;  // 0..15
    const int32_t sum = amigaFinePeriod(base + step) * (16 - weight) + amigaFinePeriod(base + step + 1) * weight;
    return (sum << 1) >> octave;
}

double periodFrequency(bool linear, int32_t period, PeriodWrap wrap)
{
    if (period <= 0) return 0.0;
    if (!linear) return static_cast<double>(INT64_C(8363) * 1712 * kSixteenthsPerHz / period) / kSixteenthsPerHz;
    constexpr int32_t kOctave = 12 * kLinearPeriodsPerSemitone;
    int32_t p = period;
    if (wrap == kPlainPeriodWrap) {
        constexpr int32_t kTop = 2 * kOctave;  // periods two octaves above C-0's (0) play as 32 octaves lower
        return linearFrequency(4608 - ((p + kTop) % (32 * kOctave) - kTop));
    }
    const int32_t rest = p % kOctave;
    const int32_t octave = p / kOctave + (rest >= 256 ? 1 : 0);
    if (octave >= 20) {
        p = (octave - 22 - 32 * ((octave - 20) / 32)) * kOctave + rest;
    } else if (p >= 13 * kOctave) {
        // Octaves 13 up to that wrap have no frequency at all: the voice holds.
        return 0.0;
    }
    return linearFrequency(4608 - p);
}

uint64_t periodStep(bool linear, int32_t period, PeriodWrap wrap)
{
    const double hz = periodFrequency(linear, period, wrap);
    const double step = hz / kOutputRate * 4294967296.0;
    if (step >= 1.8e19) return UINT64_C(0xFFFFFFFFFFFFFFFF) >> 1;
    return static_cast<uint64_t>(step);
}

int32_t periodPlusSemitones(bool linear, int32_t period, int32_t semitones, int32_t finetune)
{
    if (period <= 0) return period;
    if (linear) {
        // The base is first rounded to the nearest semitone of this finetune.
        const int32_t base = roundPeriodToSemitone(true, period, finetune);
        if (base >= notePeriod(true, 0, finetune)) return notePeriod(true, semitones > 12 ? semitones - 12 : 0, finetune);
        const int32_t p = base - semitones * kLinearPeriodsPerSemitone;
        // The arpeggio never goes above note 96 (0-based: C-8, one past the
        // last pattern note) at finetune 0, whatever the base note's own range.
        const int32_t limit = notePeriod(true, 96, 0);
        return p < limit ? limit : p;
    }
    // Amiga: the table period of the nearest semitone's note, moved up.
    const int32_t nearest = nearestAmigaNote(period, finetune);
    if (nearest == 0) return notePeriod(false, semitones > 12 ? semitones - 12 : 0, finetune);
    const int32_t note = nearest + semitones;
    return note > 96 ? notePeriod(false, 96, 0) : notePeriod(false, note, finetune);
}

int32_t semitoneAtOrAbove(bool linear, int32_t period, int32_t finetune)
{
    if (period <= 0) return period;
    int32_t note = 0;
    if (linear) {
        const int32_t below = 7680 - finetune / 2 - period;
        note = below <= 0 ? 0 : (below + kLinearPeriodsPerSemitone - 1) / kLinearPeriodsPerSemitone;
    } else {
        while (note + 1 < kNoteCountWithTranspose && notePeriod(false, note, finetune) > period) ++note;
    }
    if (note > kNoteCountWithTranspose - 1) note = kNoteCountWithTranspose - 1;
    return notePeriod(linear, note, finetune);
}

int32_t roundPeriodToSemitone(bool linear, int32_t period, int32_t finetune)
{
    if (period <= 0) return period;
    if (linear) {
        const int32_t offset = 7680 - finetune / 2;
        // Exactly half way between two semitones goes to the lower one.
        int32_t note = (offset - period + kLinearPeriodsPerSemitone / 2 - 1) / kLinearPeriodsPerSemitone;
        if (offset - period + kLinearPeriodsPerSemitone / 2 - 1 < 0) note = 0;
        if (note > kNoteCountWithTranspose - 1) note = kNoteCountWithTranspose - 1;
        return offset - note * kLinearPeriodsPerSemitone;
    }
    return notePeriod(false, nearestAmigaNote(period, finetune), finetune);
}

