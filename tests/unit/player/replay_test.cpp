// The replay tick by tick: timing, order list, jumps, notes, key-off.
#include "player/replay.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "player/periods.hpp"
#include "player/xm_loader.hpp"
#include "support/xm_builder.hpp"

namespace {

using SongPtr = std::unique_ptr<Song, void (*)(Song*)>;

SongPtr load(const XmBuild& b)
{
    const std::vector<uint8_t> bytes = buildXm(b);
    return SongPtr(loadXmFromMemory(bytes.data(), static_cast<int32_t>(bytes.size())), freeSong);
}

// Keeps a module and what its replay needs together. The state is started on the song and on the
// visited buffer, so both must live as long as it does. If the module does not load, the state
// stays zeroed and the constructor records a failure.
struct Replay {
    SongPtr song;
    std::vector<uint8_t> visited = std::vector<uint8_t>(kVisitedRowBytes, 0);
    ReplayState state = {};
    explicit Replay(const XmBuild& b, bool stopAtEnd = true) : song(load(b))
    {
        EXPECT_NE(song, nullptr);
        if (song) startReplay(state, *song, visited.data(), stopAtEnd);
    }
    // Steps the replay without rendering. At the default speed, 6 ticks make one row.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) advanceTick(state);
    }
};

XmBuild toneModule(uint16_t channels = 2)
{
    XmBuild b = simpleXmBuild(channels);
    b.name = "tone module         ";  // padded as FT2 pads it: FT2's rules apply
    b.instruments.push_back(singleSampleInstrument(squareCycle(32, false)));
    return b;
}

TEST(Replay, SamplesPerTickIsTwoAndAHalfRateOverTempoTruncated)
{
    const int32_t cases[][2] = {{125, 882}, {32, 3445}, {255, 432}, {150, 735}, {33, 3340}, {97, 1136}};
    // For 44100 Hz the value is 110250 / tempo with the fraction dropped: tempo 97 gives 1136.6
    // and so 1136, tempo 33 gives 3340.9 and so 3340.
    for (const auto& c : cases) EXPECT_EQ(samplesPerTick(c[0]), c[1]) << "tempo " << c[0];
}

TEST(Replay, SpeedAndTempoEffectsTakeHoldOnTheirRow)
{
    XmBuild b = toneModule();
    // The same effect serves both settings: a parameter below 32 is the speed, and one from 32 on
    // is the tempo.
    xmCell(b, 0, 1, 0) = {0, 0, 0, 0xF, 3};
    xmCell(b, 0, 1, 1) = {0, 0, 0, 0xF, 150};
    Replay r(b);
    r.ticks(6);  // row 0 at the default speed 6
    // The row moves on at the end of the sixth tick, so state.row already names the row that the
    // next tick will play. Its effects have not run yet.
    EXPECT_EQ(r.state.row, 1);
    r.ticks(1);
    EXPECT_EQ(r.state.speed, 3);
    EXPECT_EQ(r.state.tempo, 150);
    // Speed 3 counts for the row that sets it: the one tick above and these two complete row 1.
    r.ticks(2);
    EXPECT_EQ(r.state.row, 2);
}

struct JumpCase {
    const char* name;
    XmBuildCell first;   // channel 0 of row 0
    XmBuildCell second;  // channel 1 of row 0
    int32_t order;
    int32_t row;
};

// The channels of a row are handled in order, so the later effect decides. A break after a jump
// keeps the jump's order and sets the row, while a jump after a break puts the row back to 0. The
// break parameter is read as two decimal digits, so 0x12 means row 12, and 0x70 means row 70,
// which is past the end and becomes 0.
TEST(Replay, PositionJumpAndPatternBreakCombineAsFt2Does)
{
    const JumpCase cases[] = {
        {"break", {0, 0, 0, 0xD, 0x12}, {}, 1, 12},
        {"jump", {0, 0, 0, 0xB, 2}, {}, 2, 0},
        {"jump then break", {0, 0, 0, 0xB, 2}, {0, 0, 0, 0xD, 0x05}, 2, 5},
        {"break then jump", {0, 0, 0, 0xD, 0x05}, {0, 0, 0, 0xB, 2}, 2, 0},
        {"break past the pattern end", {0, 0, 0, 0xD, 0x70}, {}, 1, 0},
    };
    for (const JumpCase& c : cases) {
        XmBuild b = toneModule();
        b.orders = {0, 1, 2};
        b.patterns.resize(3);
        xmCell(b, 0, 0, 0) = c.first;
        xmCell(b, 0, 0, 1) = c.second;
        Replay r(b);
        r.ticks(6);
        EXPECT_EQ(r.state.order, c.order) << c.name;
        EXPECT_EQ(r.state.row, c.row) << c.name;
    }
}

TEST(Replay, PatternLoopRepeatsTheRowsAndTheSongStillEnds)
{
    XmBuild b = toneModule();
    b.patterns[0].rows = 4;
    xmCell(b, 0, 1, 0) = {0, 0, 0, 0xE, 0x60};
    xmCell(b, 0, 2, 0) = {0, 0, 0, 0xE, 0x62};
    Replay r(b);
    std::vector<int32_t> rows;
    // The limit keeps a replay that fails to end from hanging the test. Each row is noted before
    // its 6 ticks are played.
    for (int i = 0; i < 20 && !r.state.ended; ++i) {
        rows.push_back(r.state.row);
        r.ticks(6);
    }
    // E60 marks row 1 as the loop start and E62 goes back to it twice, so rows 1 and 2 play three
    // times in all. Coming back to rows already visited must not count as the song end here.
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2, 1, 2, 1, 2, 3}));
    EXPECT_TRUE(r.state.ended);
}

TEST(Replay, TwoLoopsToOneStartRowThatTakeTurnsForEverEndTheSong)
{
    // E61 on row 2 and again on row 3, both back to row 1: FT2 would play
    // 1 2 3 1 2 3 ... for ever; the song ends when that cycle begins.
    XmBuild b = toneModule();
    b.patterns[0].rows = 5;
    xmCell(b, 0, 1, 0) = {0, 0, 0, 0xE, 0x60};
    xmCell(b, 0, 2, 0) = {0, 0, 0, 0xE, 0x61};
    xmCell(b, 0, 3, 0) = {0, 0, 0, 0xE, 0x61};
    Replay r(b);
    std::vector<int32_t> rows;
    for (int i = 0; i < 40 && !r.state.ended; ++i) {
        rows.push_back(r.state.row);
        r.ticks(6);
    }
    // The loop on row 2 is used up when row 3 sends the song back. Row 1 does not appear again,
    // since the replay has ended by then.
    EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2, 1, 2, 3}));
    EXPECT_TRUE(r.state.ended);
}

TEST(Replay, AnOuterLoopMayRunAnInnerLoopAgain)
{
    // Channel 0 loops rows 0..1 once; channel 1 loops rows 1..3 twice and
    // takes channel 0's loop round again each time.
    XmBuild b = toneModule();
    b.patterns[0].rows = 5;
    xmCell(b, 0, 0, 0) = {0, 0, 0, 0xE, 0x60};
    xmCell(b, 0, 1, 0) = {0, 0, 0, 0xE, 0x61};
    xmCell(b, 0, 1, 1) = {0, 0, 0, 0xE, 0x60};
    xmCell(b, 0, 3, 1) = {0, 0, 0, 0xE, 0x62};
    Replay r(b);
    int rowsPlayed = 0;
    for (int i = 0; i < 100 && !r.state.ended; ++i) {
        ++rowsPlayed;
        r.ticks(6);
    }
    EXPECT_TRUE(r.state.ended);
    // 0 1 0 1 2 3, then twice: 1 (ch 0 loops again) 0 1 2 3, then 4.
    EXPECT_EQ(rowsPlayed, 6 + 2 * 5 + 1);
}

TEST(Replay, JumpBackEndsTheSongButLoopModePlaysOn)
{
    XmBuild b = toneModule();
    b.patterns[0].rows = 4;
    xmCell(b, 0, 3, 0) = {0, 0, 0, 0xB, 0};
    Replay once(b, true);
    // The 24 ticks play the four rows exactly, so the end has to be known as soon as the jump on
    // row 3 is taken.
    once.ticks(4 * 6);
    EXPECT_TRUE(once.state.ended);
    Replay loop(b, false);
    loop.ticks(4 * 6);
    EXPECT_FALSE(loop.state.ended);
    EXPECT_EQ(loop.state.row, 0);
}

TEST(Replay, NotePeriodsUseRelativeNoteAndFinetune)
{
    struct Case {
        bool linear;
        int8_t relative;
        int8_t finetune;
        int32_t period;
    };
    // Linear periods are 7680 - 64 * note - finetune / 2, with the note counted from 0. C-4 is
    // note 48 and gives 7680 - 3072 = 4608; twelve notes higher gives 3840. With Amiga periods an
    // octave halves the value, from 1712 to 856.
    const Case cases[] = {
        {true, 0, 0, 4608},    // C-4
        {true, 12, 0, 3840},   // a sample an octave up
        {true, -1, 0, 4672},
        {true, 0, 127, 4548},  // finetune keeps its top five bits: 120 / 2
        {true, 0, -1, 4612},   // -1 is -8 to FT2: half of it
        {false, 0, 0, 1712},
        {false, 12, 0, 856},
        {false, 0, 64, 1664},
    };
    for (const Case& c : cases) {
        XmBuild b = toneModule();
        b.linearFrequencies = c.linear;
        b.instruments[0].samples[0].relativeNote = c.relative;
        b.instruments[0].samples[0].finetune = c.finetune;
        xmCell(b, 0, 0, 0) = {49, 1, 0, 0, 0};
        Replay r(b);
        r.ticks(1);
        EXPECT_EQ(r.state.channels[0].period, c.period)
            << (c.linear ? "linear" : "amiga") << " relative " << int(c.relative) << " finetune " << int(c.finetune);
        // The step handed to the mixer must come from the same period, in the song's own frequency
        // mode.
        EXPECT_EQ(r.state.channels[0].out.step, periodStep(c.linear, c.period));
    }
}

TEST(Replay, NoteOutsideTheRangeWithTheRelativeNoteIsIgnored)
{
    XmBuild b = toneModule();
    b.instruments[0].samples[0].relativeNote = 30;
    // The highest note, B-9, is 119 when counted from 0, and this one comes to 124.
    xmCell(b, 0, 0, 0) = {95, 1, 0, 0, 0};  // 94 + 30 is past B-9
    Replay r(b);
    r.ticks(1);
    EXPECT_EQ(r.state.channels[0].out.restart, 0);
    EXPECT_EQ(r.state.channels[0].instrumentNumber, 1);  // the number is still remembered
}

TEST(Replay, KeyOffWithoutVolumeEnvelopeMutesAtOnce)
{
    XmBuild b = toneModule();
    xmCell(b, 0, 0, 0) = {49, 1, 0, 0, 0};
    xmCell(b, 0, 1, 0) = {kXmKeyOff, 0, 0, 0, 0};
    Replay r(b);
    r.ticks(1);
    EXPECT_GT(r.state.channels[0].out.gainLeft, 0);
    // The seventh tick is the first of row 1, where the key-off takes effect.
    r.ticks(6);
    EXPECT_EQ(r.state.channels[0].out.gainLeft, 0);
    EXPECT_EQ(r.state.channels[0].out.gainRight, 0);
}

TEST(Replay, KeyOffWithVolumeEnvelopeReleasesSustainAndFadesOut)
{
    XmBuild b = toneModule();
    XmBuildInstrument& ins = b.instruments[0];
    // Both points hold 64, so the envelope itself does not lower the level. A drop after the
    // key-off can come from the fadeout alone.
    ins.volumeEnvelope.points = {{0, 64}, {10, 64}};
    ins.volumeEnvelope.flags = 3;  // on, sustain
    ins.volumeEnvelope.sustainPoint = 0;
    ins.fadeout = 4096;  // 32768 / 4096: silent after 8 ticks
    xmCell(b, 0, 0, 0) = {49, 1, 0, 0, 0};
    xmCell(b, 0, 1, 0) = {kXmKeyOff, 0, 0, 0, 0};
    Replay r(b);
    // Seven ticks take in row 0 and the key-off tick. The fadeout has already begun in that tick,
    // so held is the level after its first step.
    r.ticks(7);
    const int32_t held = r.state.channels[0].out.gainLeft;
    EXPECT_GT(held, 0);
    EXPECT_LT(r.state.channels[0].fadeoutVolume, 32768);
    r.ticks(3);
    EXPECT_LT(r.state.channels[0].out.gainLeft, held);
    // By now ten ticks have passed from the key-off on, more than the 8 that the fadeout needs.
    r.ticks(6);
    EXPECT_EQ(r.state.channels[0].out.gainLeft, 0);
}

TEST(Replay, SampleOffsetPastTheEndStopsTheVoice)
{
    XmBuild b = toneModule();
    xmCell(b, 0, 0, 0) = {49, 1, 0, 0, 0};
    xmCell(b, 0, 1, 0) = {49, 1, 0, 0x9, 0x10};  // 4096 frames into a 32-frame sample
    Replay r(b);
    r.ticks(1);
    EXPECT_EQ(r.state.channels[0].out.restart, 1);
    r.state.channels[0].out.restart = 0;
    r.ticks(6);
    // The offset parameter counts in units of 256 frames, so 0x10 is 4096. With nothing left to
    // play there, the voice is stopped and the channel no longer counts as playing.
    EXPECT_EQ(r.state.channels[0].out.stop, 1);
    EXPECT_EQ(r.state.channels[0].playing, 0);
}

}  // namespace
