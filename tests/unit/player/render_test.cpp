// The offline render: chunking never changes the samples; song end and looping.
#include "player/render.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "player/mixer.hpp"
#include "player/xm_loader.hpp"
#include "support/xm_builder.hpp"

namespace {

using SongPtr = std::unique_ptr<Song, void (*)(Song*)>;
using PlaybackPtr = std::unique_ptr<Playback, void (*)(Playback*)>;

// The byte vector dies on return, so the Song must not keep pointers into it.
SongPtr load(const XmBuild& b)
{
    const std::vector<uint8_t> bytes = buildXm(b);
    return SongPtr(loadXmFromMemory(bytes.data(), static_cast<int32_t>(bytes.size())), freeSong);
}

// Two channels busy with slides, vibrato, an envelope, a ping-pong loop,
// retriggers and a tempo change, so every tick boundary matters.
XmBuild busyModule()
{
    XmBuild b = simpleXmBuild(2);
    b.patterns[0].rows = 16;
    XmBuildInstrument a = singleSampleInstrument(sawCycle(64, true));
    a.volumeEnvelope.points = {{0, 0}, {3, 64}, {20, 20}};
    a.volumeEnvelope.flags = 1;
    b.instruments.push_back(a);
    XmBuildSample s = sineCycle(50, false);
    s.loopType = 2;
    s.panning = 40;
    b.instruments.push_back(singleSampleInstrument(s));
    // The cell fields are note, instrument, volume column, effect and effect parameter. The note
    // numbers start at 1 for C-0, which makes 49 a C-4.
    xmCell(b, 0, 0, 0) = {49, 1, 0, 0x4, 0x46};
    xmCell(b, 0, 0, 1) = {37, 2, 0x30, 0x1, 0x08};
    xmCell(b, 0, 2, 1) = {0, 0, 0, 0xA, 0x0F};
    xmCell(b, 0, 4, 0) = {56, 1, 0, 0x3, 0x20};
    // E92 strikes the note again every 2 ticks, so the voice restarts inside a row.
    xmCell(b, 0, 5, 1) = {44, 2, 0, 0xE, 0x92};
    // Effect F with a value of 32 or more sets the tempo. The tick length changes from 882 to 1136
    // frames here, which StopsExactlyAtTheSongEnd counts on.
    xmCell(b, 0, 6, 0) = {0, 0, 0, 0xF, 97};
    xmCell(b, 0, 8, 0) = {kXmKeyOff, 0, 0, 0, 0};
    xmCell(b, 0, 9, 1) = {0, 0, 0, 0x8, 0xF0};
    xmCell(b, 0, 11, 0) = {61, 1, 0, 0xE, 0xC3};
    return b;
}

// Renders up to the given number of stereo frames, two int16 values each. Seed 0 asks for
// everything left in one call; another seed splits the same work into small pieces. The result is
// shorter than asked when the song ends first.
std::vector<int16_t> renderAll(const Song& song, PlaybackEnd end, int32_t frames, int32_t chunkSeed)
{
    PlaybackPtr p(createPlayback(&song, end), freePlayback);
    EXPECT_NE(p, nullptr);
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    int32_t done = 0;
    unsigned state = static_cast<unsigned>(chunkSeed);
    while (done < frames) {
        int32_t want = frames - done;
        if (chunkSeed) {
            state = state * 1103515245u + 12345u;
            // Pieces are 1 to 37 frames long, far below a tick of 882, so many of them end inside
            // a tick. The minimum keeps the last one within the buffer.
            want = std::min<int32_t>(want, 1 + static_cast<int32_t>((state >> 16) % 37));
        }
        const int32_t got = renderFrames(*p, out.data() + 2 * done, want);
        done += got;
        // A short count means that the song has ended. Asking again would give 0 frames and the
        // loop would not finish.
        if (got < want) break;
    }
    out.resize(2 * static_cast<size_t>(done));
    return out;
}

TEST(Render, ChunkSizeNeverChangesTheSamples)
{
    const SongPtr song = load(busyModule());
    ASSERT_NE(song, nullptr);
    // At 44100 Hz this is 132300 frames, more than the 99912 of one pass through the module, so
    // the jump back to the start is compared too.
    const int32_t frames = 3 * kOutputRate;
    const std::vector<int16_t> whole = renderAll(*song, kLoopSong, frames, 0);
    ASSERT_EQ(whole.size(), 2u * frames);
    for (int32_t seed : {1, 7, 1234}) {
        const std::vector<int16_t> pieces = renderAll(*song, kLoopSong, frames, seed);
        ASSERT_EQ(pieces.size(), whole.size());
        EXPECT_TRUE(pieces == whole) << "tiny chunks, seed " << seed;
    }
    // Not silence: the comparison means something.
    int32_t peak = 0;
    for (int16_t v : whole) peak = std::max(peak, std::abs(static_cast<int32_t>(v)));
    EXPECT_GT(peak, 1000);
}

TEST(Render, StopsExactlyAtTheSongEnd)
{
    XmBuild b = busyModule();
    const SongPtr song = load(b);
    ASSERT_NE(song, nullptr);
    // 16 rows of speed 6 at tempo 125 (882 frames a tick), with the tempo 97
    // (1136 frames) from row 6 tick 0 on.
    const int32_t expected = 6 * 6 * 882 + 10 * 6 * 1136;
    PlaybackPtr p(createPlayback(song.get(), kStopAtSongEnd), freePlayback);
    std::vector<int16_t> buffer(2 * 200000);
    // The buffer has room for about twice the song, so the count of 99912 (31752 + 68160) comes
    // from the song end and not from the request. The call after it gives 0.
    EXPECT_EQ(renderFrames(*p, buffer.data(), 200000), expected);
    EXPECT_TRUE(playbackEnded(*p));
    EXPECT_EQ(renderFrames(*p, buffer.data(), 100), 0);
}

TEST(Render, LoopModeContinuesFromTheRestartPosition)
{
    XmBuild b = busyModule();
    // The pattern is played twice, and the restart at order 1 then repeats the second entry.
    b.orders = {0, 0};
    b.restartPosition = 1;
    const SongPtr song = load(b);
    ASSERT_NE(song, nullptr);
    PlaybackPtr p(createPlayback(song.get(), kLoopSong), freePlayback);
    std::vector<int16_t> buffer(2 * 4096);
    int64_t total = 0;
    for (int i = 0; i < 100; ++i) total += renderFrames(*p, buffer.data(), 4096);
    // The 409600 frames asked for reach well past both orders, so a full count shows that
    // rendering went on after the end.
    EXPECT_EQ(total, 100 * 4096);
    // In loop mode the end is still reported once it has been reached, though frames keep coming.
    EXPECT_TRUE(playbackEnded(*p));
}

TEST(Render, SetVolumesRampIn5MsSlidesRampOverTheWholeTick)
{
    // A constant sample, hard left: the output is the gain itself.
    XmBuild b = simpleXmBuild(1);
    b.name = "ramps               ";  // padded as FT2 pads it: FT2's ramps apply
    b.patterns[0].rows = 3;
    XmBuildSample dc;
    dc.is16Bit = true;
    dc.data16.assign(1000, 20000);
    dc.loopType = 1;
    // The loop covers the whole sample, so the constant level lasts for the whole song.
    dc.loopLength = 1000;
    dc.panning = 0;
    b.instruments.push_back(singleSampleInstrument(dc));
    xmCell(b, 0, 0, 0) = {49, 1, 0, 0, 0};
    xmCell(b, 0, 1, 0) = {0, 0, 0, 0xC, 16};    // set: 64 -> 16 at row 1, tick 0
    xmCell(b, 0, 2, 0) = {0, 0, 0, 0xA, 0x20};  // slide: 16 -> 18 on row 2, tick 1
    const SongPtr song = load(b);
    ASSERT_NE(song, nullptr);
    const std::vector<int16_t> out = renderAll(*song, kStopAtSongEnd, 3 * 6 * 882, 0);
    ASSERT_EQ(out.size(), 2u * 3 * 6 * 882);
    const auto left = [&](int32_t frame) { return static_cast<int32_t>(out[2 * frame]); };
    // The last frame of row 0, which is 6 ticks of 882 frames, when the start of the note has long
    // settled.
    const int32_t full = left(6 * 882 - 1);
    // The last frame of row 1, tick 0: volume 16 of 64 leaves a quarter of 7500, which is 1875.
    const int32_t quarter = left(7 * 882 - 1);
    EXPECT_NEAR(full, 7500, 2);  // 20000 * 0.375
    EXPECT_NEAR(quarter, 1875, 2);
    EXPECT_NEAR(left(6 * 882 + kRampFrames), quarter, 2);  // there within 5 ms
    // Row 2 begins at tick 12, so its tick 1 is frames 13 * 882 to 14 * 882 - 1. By the end of it
    // the level is 1875 * 18 / 16 = 2109.
    const int32_t slid = left(14 * 882 - 1);
    EXPECT_NEAR(slid, 1875 * 18 / 16, 2);
    // The slide's tick (row 2, tick 1) moves the level evenly across all its frames.
    EXPECT_NEAR(left(13 * 882 + 441), (quarter + slid) / 2, 3);
    // Halfway through the tick an even ramp stands near 1992. A 5 ms ramp would already be at
    // 2109, and this bound of 2059 tells them apart.
    EXPECT_LT(left(13 * 882 + 441), slid - 50);
}

TEST(Render, RefusesNullSong)
{
    EXPECT_EQ(createPlayback(nullptr, kLoopSong), nullptr);
}

}  // namespace
