// Envelopes advanced tick by tick: interpolation, sustain, loops, Lxx.
#include "player/envelope.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Steps small envelopes one tick per advanceEnvelope call and compares what comes back with values
// worked out by hand. The EnvelopeState goes through startEnvelope first and then holds the
// position between calls; the envelope is passed in anew each time, so a test can swap it in
// mid-run. Results are in 16.16 fixed point, and run drops the fraction where whole steps are
// enough. makeEnvelope zeroes the other fields, so sustain and loop stay off until a test sets
// them.
XmEnvelope makeEnvelope(std::vector<std::pair<int, int>> points)
{
    XmEnvelope e = {};
    e.pointCount = static_cast<int32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        e.frame[i] = static_cast<uint16_t>(points[i].first);
        e.value[i] = static_cast<uint8_t>(points[i].second);
    }
    e.enabled = 1;
    return e;
}

// The values in 16.16 fixed point.
std::vector<int32_t> runFixed(const XmEnvelope& e, int ticks, int releaseAt = -1)
{
    EnvelopeState s;
    startEnvelope(s);
    std::vector<int32_t> values;
    // Release is a level, not a pulse: the flag stays true from tick releaseAt on. A negative
    // releaseAt never releases.
    for (int t = 0; t < ticks; ++t) values.push_back(advanceEnvelope(s, e, releaseAt >= 0 && t >= releaseAt));
    return values;
}

// The values rounded down to whole steps.
std::vector<int32_t> run(const XmEnvelope& e, int ticks, int releaseAt = -1)
{
    std::vector<int32_t> values = runFixed(e, ticks, releaseAt);
    for (int32_t& v : values) v >>= 16;
    return values;
}

TEST(Envelope, FirstTickReadsTheFirstPointThenInterpolatesLinearly)
{
    const XmEnvelope e = makeEnvelope({{0, 64}, {4, 0}, {8, 32}});
    // 64 to 0 over 4 ticks is 16 a tick, 0 to 32 is 8 a tick; past frame 8 the last value holds.
    EXPECT_EQ(run(e, 11), (std::vector<int32_t>{64, 48, 32, 16, 0, 8, 16, 24, 32, 32, 32}));
}

TEST(Envelope, InterpolatesIn16Dot16StepsHeardInQuartersForVolumeAndWholeStepsForPanning)
{
    const XmEnvelope e = makeEnvelope({{0, 0}, {3, 64}});
    // 64 / 3 per tick in 16.16, rounded down: 21.33, 42.67.
    const std::vector<int32_t> values = runFixed(e, 4);
    // The step is 4194304 / 3 = 1398101; three of them make 4194303, so tick 3 has to read the
    // point itself to give exactly 64.
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1398101, 2796202, 64 * 65536}));
    std::vector<int32_t> volume, panning;
    for (const int32_t v : values) {
        volume.push_back(envelopeVolumeLevel(v));
        panning.push_back(envelopePanningLevel(v));
    }
    // Quarters round to nearest: 42.67 x 4 = 170.67 gives 171.
    EXPECT_EQ(volume, (std::vector<int32_t>{0, 85, 171, 256}));
    EXPECT_EQ(panning, (std::vector<int32_t>{0, 21, 43, 64}));
}

TEST(Envelope, SustainHoldsUntilReleaseThenMovesOn)
{
    XmEnvelope e = makeEnvelope({{0, 64}, {2, 32}, {4, 0}});
    e.sustain = 1;
    e.sustainPoint = 1;
    // Ticks 2 to 4 hold at 32; tick 5, the first with the flag set, already moves on to 16.
    EXPECT_EQ(run(e, 7, 5), (std::vector<int32_t>{64, 48, 32, 32, 32, 16, 0}));
}

TEST(Envelope, LoopReturnsFromLoopEndToLoopStart)
{
    XmEnvelope e = makeEnvelope({{0, 0}, {2, 64}, {4, 0}});
    e.loop = 1;
    // Loop bounds are point indices, not frames: points 1 and 2 lie at frames 2 and 4.
    e.loopStart = 1;
    e.loopEnd = 2;
    // Ticks 2, 3 then back: the loop spans frames 2..4 (2 ticks long).
    EXPECT_EQ(run(e, 9), (std::vector<int32_t>{0, 32, 64, 32, 64, 32, 64, 32, 64}));
}

TEST(Envelope, ReleasedSustainAtTheLoopEndStopsLooping)
{
    XmEnvelope e = makeEnvelope({{0, 0}, {2, 64}, {4, 0}, {6, 0}});
    e.loop = 1;
    e.loopStart = 1;
    e.loopEnd = 2;
    e.sustain = 1;
    e.sustainPoint = 2;
    const std::vector<int32_t> v = run(e, 12, 6);
    // Held: loops between 64 and 0; released: runs on to the end and stays at 0.
    EXPECT_EQ(v[2], 64);
    EXPECT_EQ(v[4], 64);
    EXPECT_EQ(v.back(), 0);
    // Inside the loop the values alternate between 64 and 32, so zeros here prove it was left.
    EXPECT_EQ(v[10], 0);
    EXPECT_EQ(v[11], 0);
}

TEST(Envelope, PositionStopsAtTheLastPointAndCarriesIntoAnotherEnvelope)
{
    const XmEnvelope shortOne = makeEnvelope({{0, 64}, {2, 64}});
    const XmEnvelope longOne = makeEnvelope({{0, 64}, {8, 0}});
    EnvelopeState s;
    startEnvelope(s);
    // The flat value hides the position; only the falling envelope below, 8 a tick, reveals it.
    for (int t = 0; t < 6; ++t) EXPECT_EQ(advanceEnvelope(s, shortOne, false), 64 * 65536);
    // Another instrument's envelope goes on from tick 2, where the first stopped.
    EXPECT_EQ(advanceEnvelope(s, longOne, false), 48 * 65536);
    EXPECT_EQ(advanceEnvelope(s, longOne, false), 40 * 65536);
}

TEST(Envelope, SetPositionLandsOnTheGivenTick)
{
    const XmEnvelope e = makeEnvelope({{0, 0}, {8, 64}});
    EnvelopeState s;
    startEnvelope(s);
    advanceEnvelope(s, e, false);
    setEnvelopeTick(s, 4);
    // The next advance reads tick 4 itself, 64 x 4 / 8 = 32; stepping first would give 40.
    EXPECT_EQ(advanceEnvelope(s, e, false), 32 * 65536);
}

}  // namespace
