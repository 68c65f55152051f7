// The composed module as a file: the same bytes on every run, small, valid for
// our loader, libopenmpt and libxmp alike, and built the way the piece needs
// (channels, restart past the intro, instruments and effects).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "player/xm_loader.hpp"
#include "song/song_audio.hpp"

namespace {

// FNV-1a, 64 bits: the module's fingerprint.
uint64_t fingerprint(const std::vector<uint8_t>& bytes)
{
    // The byte is mixed in before the multiply, so swapping two bytes changes the hash. The
    // unsigned product wraps modulo 2^64 the same way everywhere, and empty input gives back the
    // starting constant.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes) {
        hash = (hash ^ b) * 0x100000001B3ull;
    }
    return hash;
}

// Changes with every change to the score, the instruments or the writer: update
// it together with them. A change nobody made (another compiler, another
// machine, a floating-point difference) is what this catches.
constexpr uint64_t kPinnedFingerprint = 0xb6691e6c9132327full;

// Owns the song for one test. song stays null when the module does not load, so a test asserts on
// it before dereferencing. Keep it a local: a copy would hold the same pointer and free it again.
struct LoadedSong {
    std::vector<uint8_t> bytes;
    Song* song = nullptr;
    LoadedSong() : bytes(readFileBytes(songPath()))
    {
        song = loadXmFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    ~LoadedSong() { freeSong(song); }
};

// Walks the cells in playing order, not in storage order: a pattern named by three orders is
// visited three times, and one that no order names is never seen. Cells lie row by row, so with 8
// channels cell 19 is row 2, channel 3.
void forEachCell(const Song& song, const std::function<void(const XmCell&, int channel)>& visit)
{
    for (int o = 0; o < song.orderCount; ++o) {
        const XmPattern& p = song.patterns[song.orders[o]];
        for (int i = 0; i < p.rowCount * song.channelCount; ++i) {
            visit(p.cells[i], i % song.channelCount);
        }
    }
}

}  // namespace

TEST(SongModule, ComposerWritesTheSameBytesOnEveryRun)
{
    const std::string first = workDirectory() + "/composed-1.xm";
    const std::string second = workDirectory() + "/composed-2.xm";
    for (const std::string& out : {first, second}) {
        // An old output is removed first, so a run that exits with 0 but writes nothing cannot
        // pass on the file of an earlier run.
        std::remove(out.c_str());
        ASSERT_EQ(std::system(("'" + composerPath() + "' '" + out + "'").c_str()), 0) << "compose-song " << out;
    }
    const std::vector<uint8_t> a = readFileBytes(first);
    // Unreadable files come back as empty vectors, and two of those would compare equal below.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, readFileBytes(second));
    EXPECT_EQ(a, readFileBytes(songPath())) << "the build's module differs from a fresh run";
}

TEST(SongModule, BytesMatchThePinnedFingerprint)
{
    const std::vector<uint8_t> bytes = readFileBytes(songPath());
    ASSERT_FALSE(bytes.empty()) << songPath();
    char actual[32];
    // Printed in the form of the constant above, so the value can be copied from the failure
    // message. The zero padding keeps the width at 21 characters, which fits the buffer with its
    // terminator.
    std::snprintf(actual, sizeof actual, "0x%016llxull", static_cast<unsigned long long>(fingerprint(bytes)));
    EXPECT_EQ(fingerprint(bytes), kPinnedFingerprint) << "module fingerprint is " << actual;
}

TEST(SongModule, FitsIn64KiB)
{
    const std::vector<uint8_t> bytes = readFileBytes(songPath());
    ASSERT_FALSE(bytes.empty()) << songPath();
    EXPECT_LE(bytes.size(), 65536u);
}

TEST(SongModule, OurLoaderTakesItAsWritten)
{
    LoadedSong loaded;
    ASSERT_NE(loaded.song, nullptr);
    EXPECT_EQ(loaded.song->version, 0x0104);
    EXPECT_EQ(loaded.song->linearFrequencies, 1);
    EXPECT_GE(loaded.song->channelCount, 6);
}

TEST(SongModule, AtLeastSixChannelsCarryNotes)
{
    LoadedSong loaded;
    ASSERT_NE(loaded.song, nullptr);
    std::vector<int> notes(loaded.song->channelCount, 0);
    // Key-off lies outside 1 to 96 and does not count as a note. The comparison adds 0 or 1 to the
    // channel's count.
    forEachCell(*loaded.song, [&](const XmCell& c, int channel) { notes[channel] += c.note >= 1 && c.note <= 96; });
    int used = 0;
    for (int n : notes) {
        used += n > 0;
    }
    EXPECT_GE(used, 6);
}

TEST(SongModule, RestartSkipsTheIntroAndJoinsLikeTheSongDoes)
{
    LoadedSong loaded;
    ASSERT_NE(loaded.song, nullptr);
    const Song& s = *loaded.song;
    // Stops here on 0, because the inner loop below would then compare nothing and pass.
    ASSERT_GT(s.restartPosition, 0) << "the loop would replay the intro";
    for (int o = s.restartPosition; o < s.orderCount; ++o) {
        for (int intro = 0; intro < s.restartPosition; ++intro) {
            EXPECT_NE(s.orders[o], s.orders[intro]) << "order " << o << " replays intro order " << intro;
        }
    }
    // The jump from the last order to the restart must also happen inside the
    // song: the same two patterns meet there, so the loop sounds like any join.
    bool joinInside = false;
    // Starts one past the restart, so that o - 1 is still inside the looped part. With orders 0 1
    // 2 3 1 2 3 and restart 1, the jump goes from pattern 3 to pattern 1; o = 4 finds the same
    // pair, since orders[3] is 3 and orders[4] is 1.
    for (int o = s.restartPosition + 1; o < s.orderCount; ++o) {
        joinInside |= s.orders[o] == s.orders[s.restartPosition] && s.orders[o - 1] == s.orders[s.orderCount - 1];
    }
    EXPECT_TRUE(joinInside);
}

TEST(SongModule, InstrumentsHaveEnvelopesAndLoopWhereTheySustain)
{
    LoadedSong loaded;
    ASSERT_NE(loaded.song, nullptr);
    const Song& s = *loaded.song;
    // Both are totals over the whole set: one finetuned sample and one panning envelope are
    // enough, while the volume envelope is required of each instrument.
    int finetuned = 0;
    int panningEnvelopes = 0;
    for (int i = 0; i < s.instrumentCount; ++i) {
        const XmInstrument& ins = s.instruments[i];
        ASSERT_GT(ins.sampleCount, 0) << ins.name;
        EXPECT_TRUE(ins.volumeEnvelope.enabled && ins.volumeEnvelope.pointCount >= 2) << ins.name;
        panningEnvelopes += ins.panningEnvelope.enabled;
        for (int k = 0; k < ins.sampleCount; ++k) {
            finetuned += ins.samples[k].finetune != 0;
            // A sustain point holds the envelope until key-off, which may come later than the last
            // frame of a sample without a loop; the note would then fall silent while held.
            if (ins.volumeEnvelope.sustain) {
                EXPECT_NE(ins.samples[k].loopType, kXmNoLoop) << ins.name << ": sustains but its sample ends";
            }
        }
    }
    EXPECT_GT(finetuned, 0);
    EXPECT_GT(panningEnvelopes, 0);
}

TEST(SongModule, ScoreUsesTheExpressiveEffects)
{
    LoadedSong loaded;
    ASSERT_NE(loaded.song, nullptr);
    struct Use {
        const char* name;
        bool (*seen)(const XmCell&);
    };
    // Several effects can be reached from the effect column or from the volume column, where the
    // high nibble selects the command, so a match in either counts. Effect 0 needs a nonzero
    // parameter because an empty cell also reads as effect 0. The lambdas capture nothing, which
    // lets them convert to plain function pointers.
    const Use uses[] = {
        {"arpeggio", [](const XmCell& c) { return c.effect == 0x0 && c.parameter != 0; }},
        {"vibrato", [](const XmCell& c) { return c.effect == 0x4 || c.effect == 0x6 || (c.volume & 0xF0) == 0xB0; }},
        {"tone portamento", [](const XmCell& c) { return c.effect == 0x3 || c.effect == 0x5 || (c.volume & 0xF0) == 0xF0; }},
        {"volume slide", [](const XmCell& c) { return c.effect == 0xA || (c.volume >= 0x60 && c.volume < 0xA0); }},
        {"note cut", [](const XmCell& c) { return c.effect == 0xE && (c.parameter & 0xF0) == 0xC0; }},
        {"key-off", [](const XmCell& c) { return c.note == kXmKeyOff || c.effect == 20; }},
        {"panning", [](const XmCell& c) { return c.effect == 0x8 || c.effect == 25 || (c.volume >= 0xC0 && c.volume < 0xF0); }},
    };
    for (const Use& use : uses) {
        bool seen = false;
        forEachCell(*loaded.song, [&](const XmCell& c, int) { seen |= use.seen(c); });
        EXPECT_TRUE(seen) << use.name;
    }
}

TEST(SongModule, ReferencePlayersAgreeOnItsLength)
{
    LoadedSong loaded;
    ASSERT_NE(loaded.song, nullptr);
    const Song& s = *loaded.song;
    // No speed or tempo changes: every row lasts speed ticks of 2.5 / tempo seconds.
    double expected = 0;
    // One pass through the orders, without the loop. A 64-row pattern at speed 6 and tempo 125
    // adds 64 * 6 * 2.5 / 125 = 7.68 s. The 2.5 makes the division a floating-point one.
    for (int o = 0; o < s.orderCount; ++o) {
        expected += s.patterns[s.orders[o]].rowCount * s.defaultSpeed * 2.5 / s.defaultTempo;
    }
    // The assertion leaves just the lambda, so the walk goes on and each offending cell is
    // reported. Pattern breaks and jumps are not looked for here; they would show as a difference
    // from the players' lengths below.
    forEachCell(s, [](const XmCell& c, int) { ASSERT_NE(c.effect, 0xF) << "a speed change makes the length above wrong"; });
    EXPECT_GE(expected, 90.0);
    EXPECT_LE(expected, 180.0);
    // 0.02 s is one tick at tempo 125. A module that a player cannot load gives a negative length,
    // which fails here too.
    EXPECT_NEAR(openmptDurationSeconds(loaded.bytes), expected, 0.02) << "libopenmpt";
    EXPECT_NEAR(xmpDurationSeconds(loaded.bytes), expected, 0.02) << "libxmp";
}
