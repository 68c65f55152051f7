// The composed module as heard: loudness, clipping, silence and the loop join,
// rendered by our player (xmrender) and by libopenmpt as the reference.
#include <gtest/gtest.h>

#include <cmath>

#include "player/xm_loader.hpp"
#include "song/song_audio.hpp"

namespace {

enum Renderer { kOurPlayer, kOpenmpt };

std::string rendererName(Renderer r) { return r == kOurPlayer ? "xmrender" : "openmpt"; }

// Where the song's orders start and where its last order meets the restart
// pattern inside the song, in seconds.
struct SongTimes {
    double length = 0;
    double innerJoin = 0;  // start of the order that the loop's jump mirrors
};

bool songTimes(const std::vector<uint8_t>& xm, SongTimes& times)
{
    Song* song = loadXmFromMemory(xm.data(), static_cast<int32_t>(xm.size()));
    if (!song) {
        return false;
    }
    const double rowSeconds = song->defaultSpeed * 2.5 / song->defaultTempo;
    double at = 0;
    for (int o = 0; o < song->orderCount; ++o) {
        if (o > song->restartPosition && times.innerJoin == 0 && song->orders[o] == song->orders[song->restartPosition] &&
            song->orders[o - 1] == song->orders[song->orderCount - 1]) {
            times.innerJoin = at;
        }
        at += song->patterns[song->orders[o]].rowCount * rowSeconds;
    }
    times.length = at;
    freeSong(song);
    return times.innerJoin > 0;
}

class SongMix : public ::testing::TestWithParam<Renderer> {
protected:
    void SetUp() override
    {
        xm = readFileBytes(songPath());
        ASSERT_FALSE(xm.empty()) << songPath();
        ASSERT_TRUE(songTimes(xm, times)) << "the module does not load, or its loop join is not found";
    }

    // The song from its start, past its end and 6 s into the loop.
    void renderLooped(Pcm& pcm, const char* name)
    {
        const int seconds = static_cast<int>(std::ceil(times.length)) + 6;
        if (GetParam() == kOurPlayer) {
            ASSERT_TRUE(renderWithXmrender(songPath(), seconds, true, std::string("mix-") + name, pcm))
                << "xmrender failed on " << songPath();
        } else {
            ASSERT_TRUE(renderWithOpenmpt(xm, seconds, true, pcm));
        }
        ASSERT_EQ(pcm.frames(), static_cast<int64_t>(seconds) * kSongRate) << "the render stopped early";
    }

    int64_t frameAt(double seconds) const { return static_cast<int64_t>(std::llround(seconds * kSongRate)); }

    std::vector<uint8_t> xm;
    SongTimes times;
};

class SongLoudness : public SongMix {};

}  // namespace

TEST_P(SongLoudness, IntegratedLoudnessIsBetweenMinus18AndMinus12Lufs)
{
    Pcm pcm;
    renderLooped(pcm, "loudness");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(ffmpegPath().empty()) << "ffmpeg is missing: scripts/deps.sh player installs it";
    double lufs = 0;
    ASSERT_TRUE(integratedLoudness(pcm, frameAt(times.length), "loudness-" + rendererName(GetParam()), lufs));
    EXPECT_GE(lufs, -18.0);
    EXPECT_LE(lufs, -12.0);
}

TEST_P(SongMix, NothingClips)
{
    if (GetParam() == kOpenmpt) {
        // libopenmpt's float output is unclipped: the headroom a mixer needs.
        EXPECT_LT(openmptFloatPeak(xm, times.length + 6), 1.0);
        return;
    }
    Pcm pcm;
    renderLooped(pcm, "clip");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(samplesAtLimit(pcm, 0, pcm.frames()), 0) << "samples the mixer saturated";
}

TEST_P(SongMix, NoSilenceLongerThanASecondAfterTheFirst)
{
    Pcm pcm;
    renderLooped(pcm, "silence");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LE(longestSilenceSeconds(pcm, kSongRate, pcm.frames()), 1.0);
}

TEST_P(SongMix, LoopJoinsWithoutAStepOrALevelJump)
{
    Pcm pcm;
    renderLooped(pcm, "join");
    ASSERT_FALSE(HasFatalFailure());
    const int64_t end = frameAt(times.length);
    const int64_t inner = frameAt(times.innerJoin);
    const int64_t ms = kSongRate / 1000;

    // No sample step at the jump larger than the largest inside the song.
    EXPECT_LE(largestStep(pcm, end - 10 * ms, end + 100 * ms), largestStep(pcm, 1, end));

    // The level around the jump follows the level around the same join inside
    // the song, window by window (250 ms: shorter windows see the pad's chorus
    // beating, whose phase differs between the two places), 1 s before to 2 s after.
    for (int64_t offset = -1000 * ms; offset < 2000 * ms; offset += 250 * ms) {
        const double atLoop = rmsDb(pcm, end + offset, end + offset + 250 * ms);
        const double atJoin = rmsDb(pcm, inner + offset, inner + offset + 250 * ms);
        EXPECT_NEAR(atLoop, atJoin, 1.0) << "window at " << offset / ms << " ms from the jump";
    }
}

TEST(SongOurPlayer, PlaysAsLongAsTheReferencePlayersSay)
{
    const std::vector<uint8_t> xm = readFileBytes(songPath());
    SongTimes times;
    ASSERT_TRUE(songTimes(xm, times));
    Pcm pcm;
    ASSERT_TRUE(renderWithXmrender(songPath(), 400, false, "length", pcm));
    EXPECT_NEAR(static_cast<double>(pcm.frames()) / kSongRate, times.length, 0.05);
    EXPECT_NEAR(static_cast<double>(pcm.frames()) / kSongRate, openmptDurationSeconds(xm), 0.05);
}

std::vector<Renderer> renderers()
{
    return {kOurPlayer, kOpenmpt};
}

// The loudness target is our player's: libopenmpt mixes XM modules a few dB quieter.
INSTANTIATE_TEST_SUITE_P(Renderer, SongLoudness, ::testing::Values(kOurPlayer),
                         [](const ::testing::TestParamInfo<Renderer>& info) { return rendererName(info.param); });
INSTANTIATE_TEST_SUITE_P(Renderers, SongMix, ::testing::ValuesIn(renderers()),
                         [](const ::testing::TestParamInfo<Renderer>& info) { return rendererName(info.param); });
