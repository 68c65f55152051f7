// Note periods and frequencies against FT2's known values.
#include "player/periods.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PeriodCase {
    bool linear;
    int32_t note;      // 0-based, C-0 = 0
    int32_t finetune;  // as the replay passes it
    int32_t period;
};

// Linear: 7680 - 64 * note - finetune / 2. Amiga: ProTracker's periods times
// four, shifted per octave, finetune interpolated between eighth semitones.
const PeriodCase kPeriods[] = {
    {true, 48, 0, 4608},     // C-4
    {true, 60, 0, 3840},     // C-5
    {true, 0, 0, 7680},      // C-0
    {true, 48, -128, 4672},  // a full semitone down
    {true, 48, 120, 4548},
    {true, 57, 0, 4032},
    {false, 48, 0, 1712},    // C-4
    {false, 60, 0, 856},     // C-5
    {false, 36, 0, 3424},    // C-3
    {false, 57, 0, 1016},    // ProTracker's 254, times four
    {false, 48, 64, 1664},   // half a semitone up: the classic 832 of finetune +4, times two
    {false, 48, -128, 1814}, // one semitone down: 907 times two
    {false, 48, 8, 1706},    // between 856 and 850: their mean, times two
    {false, 59, 0, 906},     // B-4: 453 times two
};

TEST(Periods, NotePeriodsMatchFt2Tables)
{
    for (const PeriodCase& c : kPeriods) {
        EXPECT_EQ(notePeriod(c.linear, c.note, c.finetune), c.period)
            << (c.linear ? "linear" : "amiga") << " note " << c.note << " finetune " << c.finetune;
    }
}

struct FrequencyCase {
    bool linear;
    int32_t period;
    int32_t sixteenths;  // the reference's frequency, in 1/16 Hz
};

// Frequencies the reference plays (measured from where its output crosses a
// step in a sample): linear ones are 8363 * 2^((4608 - period) / 768) truncated
// to 1/16 Hz in the octave above C-4, halved with the bits dropped below it
// and doubled above it; Amiga ones 8363 * 1712 / period truncated.
const FrequencyCase kFrequencies[] = {
    {true, 4608, 8363 * 16},  // C-4
    {true, 3840, 16726 * 16}, // C-5
    {true, 3776, 283529},     // C#5: 283529.28 truncated
    {true, 4544, 141764},     // C#4: half of C#5's, the odd bit dropped (not 141764.64 truncated alike)
    {true, 7616, 8860},       // C#0: C#5's over 32
    {true, 2240, 1134116},    // C#7: C#5's times 4 (not 1134117.10 truncated)
    {true, 2673, 767248},     // 47953.09 Hz: twice the table's 383624.70 truncated
    {false, 1712, 8363 * 16},
    {false, 856, 16726 * 16},
    {false, 405, 565627},     // 565627.89 truncated
};

TEST(Periods, FrequenciesComeInSixteenthsOfAHzAsTheReferenceComputesThem)
{
    for (const FrequencyCase& c : kFrequencies) {
        EXPECT_DOUBLE_EQ(periodFrequency(c.linear, c.period), c.sixteenths / 16.0)
            << (c.linear ? "linear" : "amiga") << " period " << c.period;
    }
    EXPECT_EQ(periodFrequency(true, 0), 0.0);
    EXPECT_EQ(periodFrequency(false, 0), 0.0);
}

TEST(Periods, PeriodsFarPastTheTableWrapByOctaves)
{
    // The plain scale below octave 13 (period 9984), then no frequency until
    // the octave wrap at 14848, whoever wrote the module.
    EXPECT_NEAR(periodFrequency(true, 9983), periodFrequency(true, 9983 - 768) / 2, 1.0 / 32);  // an octave below
    EXPECT_GT(periodFrequency(true, 9983), 65.0);
    EXPECT_EQ(periodFrequency(true, 9984), 0.0);
    EXPECT_EQ(periodFrequency(true, 14847), 0.0);
    EXPECT_GT(periodFrequency(true, 14848), 0.0);
    // From octave 20 on, the octave plays as 22 octaves lower.
    EXPECT_DOUBLE_EQ(periodFrequency(true, 20 * 768), 8363.0 * 256);  // C-4 eight octaves up
    // The plain wrap: the scale goes on past octave 13, and from octave 30
    // (two above C-0's, 32 octaves down) it starts again.
    EXPECT_DOUBLE_EQ(periodFrequency(true, 9983, kPlainPeriodWrap), periodFrequency(true, 9983));
    EXPECT_NEAR(periodFrequency(true, 9984, kPlainPeriodWrap), periodFrequency(true, 9984 - 768) / 2, 1.0 / 32);
    EXPECT_GT(periodFrequency(true, 14848, kPlainPeriodWrap), 0.0);
    EXPECT_LT(periodFrequency(true, 14848, kPlainPeriodWrap), 1.0);
    EXPECT_DOUBLE_EQ(periodFrequency(true, 4608 + 32 * 768, kPlainPeriodWrap), 8363.0);
    EXPECT_DOUBLE_EQ(periodFrequency(true, 30 * 768, kPlainPeriodWrap), 8363.0 * 256);  // C-4 eight octaves up
}

TEST(Periods, StepIsFrequencyOverOutputRateIn32Dot32)
{
    const double expected = 8363.0 / 44100.0 * 4294967296.0;
    EXPECT_NEAR(static_cast<double>(periodStep(true, 4608)), expected, 1.0);
    EXPECT_EQ(periodStep(false, 0), 0u);
}

TEST(Periods, ArpeggioAddsSemitonesFromTheRoundedBaseAndStopsAtC8)
{
    // A period a little off C-4 (after a slide) still arpeggiates from C-4.
    EXPECT_EQ(periodPlusSemitones(true, 4608 + 10, 12, 0), 4608 - 768);
    EXPECT_EQ(periodPlusSemitones(true, 4608, 7, 0), 4608 - 7 * 64);
    // Exactly half a semitone sharp of C-4 still counts as C-4.
    EXPECT_EQ(periodPlusSemitones(true, 4608 - 32, 12, 0), 4608 - 768);
    // Note 96 (0-based, C-8) at finetune 0 is the ceiling, even above a
    // base note already past it or with a finetune.
    EXPECT_EQ(periodPlusSemitones(true, notePeriod(true, 94, 0), 15, 0), notePeriod(true, 96, 0));
    EXPECT_EQ(periodPlusSemitones(true, notePeriod(true, 110, 64), 3, 64), notePeriod(true, 96, 0));
}

TEST(Periods, GlissandoRoundsToTheNearestSemitoneOfTheFinetune)
{
    EXPECT_EQ(roundPeriodToSemitone(true, 4608 + 31, 0), 4608);
    // Half way between two semitones: the lower one.
    EXPECT_EQ(roundPeriodToSemitone(true, 4608 + 32, 0), 4608 + 64);
    EXPECT_EQ(roundPeriodToSemitone(true, 4608 - 32, 0), 4608);
    EXPECT_EQ(roundPeriodToSemitone(true, 4608 + 33, 0), 4672);
    EXPECT_EQ(roundPeriodToSemitone(true, 4608 - 20, 64), 4608 - 32);
    EXPECT_EQ(roundPeriodToSemitone(false, 1700, 0), 1712);
}

}  // namespace
