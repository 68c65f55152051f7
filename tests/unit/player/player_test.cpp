// Tests of the player's three operations over recording stream callbacks.
#include "player/player.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/heap.hpp"
#include "player/player_song.hpp"
#include "support/xm_builder.hpp"

namespace {

// One in-memory stream whose every use is recorded.
struct FakeStream {
    // The file contents. The test sets them through give(), which sizes readByRead to match.
    std::vector<uint8_t> bytes;
    std::vector<bool> readByRead;  // which bytes the read callback handed out
    int32_t position = 0;
    // Counted even when the open is refused, so a test can tell a refused open from one that was
    // not tried.
    int opens = 0;
    int closes = 0;
    int callsAfterClose = 0;  // calls on the handle while it was not open
    bool isOpen = false;
    const char* nameSeen = nullptr;
    bool refuseOpen = false;
};

// The callbacks carry no user argument, so fakeOpen finds the current test's stream through this
// global. The other callbacks get it from the handle.
FakeStream* fake = nullptr;

// Turns a handle back into its stream. A call on a closed stream is counted rather than stopped,
// so the test runs on and checks callsAfterClose at the end.
FakeStream& use(PlayerStreamHandle h)
{
    FakeStream& f = *reinterpret_cast<FakeStream*>(h);
    if (!f.isOpen) ++f.callsAfterClose;
    return f;
}

PlayerStreamHandle fakeOpen(const char* name)
{
    ++fake->opens;
    fake->nameSeen = name;
    // Handle 0 reports the failure. The return comes before isOpen is set, so a later call with
    // this stream would count as a call after close.
    if (fake->refuseOpen) return 0;
    fake->position = 0;
    fake->isOpen = true;
    return reinterpret_cast<PlayerStreamHandle>(fake);
}

void fakeClose(PlayerStreamHandle h)
{
    FakeStream& f = use(h);
    ++f.closes;
    f.isOpen = false;
}

// Hands out at most what is left and returns that number: with 10 bytes and position 8, a request
// for 5 gives 2. A negative count gives 0. Since fakeOpen rewinds and fakeSeek clamps, the
// position stays within the bytes of an open stream and left does not go negative.
int32_t fakeRead(void* buffer, int32_t count, PlayerStreamHandle h)
{
    FakeStream& f = use(h);
    const int32_t left = static_cast<int32_t>(f.bytes.size()) - f.position;
    const int32_t n = count < 0 ? 0 : (count < left ? count : left);
    for (int32_t i = 0; i < n; ++i) {
        static_cast<uint8_t*>(buffer)[i] = f.bytes[f.position + i];
        f.readByRead[f.position + i] = true;
    }
    f.position += n;
    return n;
}

// Mode 0 counts from the start, 1 from the current position, and other values from the end. The
// sum is made in 64 bits so that a large offset cannot overflow, then clamped to 0..size: with 100
// bytes, mode 2 and offset -10 give position 90, and mode 0 with offset 500 gives 100.
void fakeSeek(PlayerStreamHandle h, int32_t offset, int8_t mode)
{
    FakeStream& f = use(h);
    const int64_t size = static_cast<int64_t>(f.bytes.size());
    int64_t p = mode == 0 ? offset : (mode == 1 ? f.position + int64_t(offset) : size + offset);
    f.position = static_cast<int32_t>(p < 0 ? 0 : (p > size ? size : p));
}

int32_t fakeTell(PlayerStreamHandle h) { return use(h).position; }

void freePlayerSong(PlayerSong* s)
{
    if (s == nullptr) return;
    // The inner song goes first, because its pointer is stored in the block that the next line
    // frees.
    freeSong(s->song);
    freeMemory(s);
}

// Builds two instruments with three samples between them: 100 frames in the first, then 50 and 70
// in the second. The tests below rely on these lengths and on their order.
XmBuild moduleWithSamples()
{
    XmBuild b = simpleXmBuild(4);
    xmCell(b, 0, 0, 0) = {49, 1, 0, 0, 0};
    b.instruments.push_back(singleSampleInstrument(sineCycle(100, true)));
    XmBuildInstrument two = singleSampleInstrument(squareCycle(50, false));
    // The second sample must be added before the instrument is pushed, since push_back stores a
    // copy that later changes to two would not reach.
    two.samples.push_back(sawCycle(70, false));
    b.instruments.push_back(two);
    return b;
}

class PlayerOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = &stream;
        setFileCallbacks(fakeOpen, fakeClose, fakeRead, fakeSeek, fakeTell);
    }
    void TearDown() override
    {
        // The stream is a member of the fixture and dies with it, so the callbacks and the global
        // are cleared before another test could reach it through them.
        setFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
        fake = nullptr;
    }
    void give(const std::vector<uint8_t>& bytes)
    {
        stream.bytes = bytes;
        // fakeRead marks bytes by the same index it reads them with, so the two vectors must have
        // equal length.
        stream.readByRead.assign(bytes.size(), false);
    }
    FakeStream stream;
};

TEST_F(PlayerOps, LoadOpensOnceWithTheNameReadsEverythingAndCloses)
{
    XmLayout where;
    give(buildXm(moduleWithSamples(), &where));
    static const char name[] = "song";
    PlayerSong* song = loadSong(name, nullptr);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(stream.opens, 1);
    // For two const char pointers EXPECT_EQ compares addresses, not text, so a copy of the name
    // would fail here.
    EXPECT_EQ(stream.nameSeen, name);  // the very pointer, unchanged
    EXPECT_EQ(stream.closes, 1);
    EXPECT_EQ(stream.callsAfterClose, 0);
    // Every byte of pattern and sample data came through read.
    for (size_t i = where.patternData[0]; i < where.instrumentHeaders[0]; ++i) EXPECT_TRUE(stream.readByRead[i]) << i;
    for (size_t i = where.sampleData[0]; i < where.end; ++i) {
        // The second instrument's header lies between the sample data of the first and of the
        // second instrument. Its bytes are exempt, as the check is about sample data.
        const bool inInstrumentHeader = i >= where.instrumentHeaders[1] && i < where.sampleData[1];
        if (!inInstrumentHeader) {
            ASSERT_TRUE(stream.readByRead[i]) << i;
        }
    }
    EXPECT_EQ(song->song->instruments[1].samples[1].length, 70);
    freePlayerSong(song);
}

TEST_F(PlayerOps, DamagedModuleStillClosesTheStream)
{
    std::vector<uint8_t> bytes = buildXm(moduleWithSamples());
    putU16(bytes, 68, 0);  // no channels
    give(bytes);
    EXPECT_EQ(loadSong("x", nullptr), nullptr);
    EXPECT_EQ(stream.opens, 1);
    EXPECT_EQ(stream.closes, 1);

    // An empty file fails as well. The counters carry on from the damaged module above, hence 2
    // opens and 2 closes.
    give({});
    EXPECT_EQ(loadSong("x", nullptr), nullptr);
    EXPECT_EQ(stream.opens, 2);
    EXPECT_EQ(stream.closes, 2);
    EXPECT_EQ(stream.callsAfterClose, 0);
}

TEST_F(PlayerOps, StreamThatCannotOpenGivesNoSongAndNoClose)
{
    give(buildXm(moduleWithSamples()));
    stream.refuseOpen = true;
    EXPECT_EQ(loadSong("x", nullptr), nullptr);
    EXPECT_EQ(stream.opens, 1);
    // There is no handle to close after a refused open.
    EXPECT_EQ(stream.closes, 0);
}

TEST_F(PlayerOps, AnyMissingCallbackClearsAllFive)
{
    give(buildXm(moduleWithSamples()));
    // SetUp installed a full set, and each round then passes one null. The open count is not reset
    // between rounds, so it stays 0 just when none of the five calls left an open callback in use.
    for (int missing = 0; missing < 5; ++missing) {
        setFileCallbacks(missing == 0 ? nullptr : fakeOpen, missing == 1 ? nullptr : fakeClose,
                         missing == 2 ? nullptr : fakeRead, missing == 3 ? nullptr : fakeSeek,
                         missing == 4 ? nullptr : fakeTell);
        EXPECT_EQ(loadSong("x", nullptr), nullptr) << missing;
        EXPECT_EQ(stream.opens, 0) << "the earlier open callback was kept, missing " << missing;
    }
    setFileCallbacks(fakeOpen, fakeClose, fakeRead, fakeSeek, fakeTell);
    PlayerSong* song = loadSong("x", nullptr);
    ASSERT_NE(song, nullptr);
    setFileCallbacks(fakeOpen, fakeClose, fakeRead, nullptr, fakeTell);
    EXPECT_FALSE(playSong(song));
    freePlayerSong(song);
}

TEST_F(PlayerOps, PlaySongRefusesNullAndHasNoDeviceNatively)
{
    EXPECT_FALSE(playSong(nullptr));
    give(buildXm(moduleWithSamples()));
    PlayerSong* song = loadSong("x", nullptr);
    ASSERT_NE(song, nullptr);
    EXPECT_FALSE(playSong(song));
    freePlayerSong(song);
}

struct SampleSeen {
    int32_t length, instrument, sample;
};
// The sample callback has no user argument either, so the test points this at its own vector for
// the length of the load.
std::vector<SampleSeen>* samplesSeen = nullptr;

void recordSample(void* buffer, int32_t length, int32_t instrument, int32_t sample)
{
    ASSERT_NE(buffer, nullptr);
    samplesSeen->push_back({length, instrument, sample});
}

TEST_F(PlayerOps, SampleLoadCallbackSeesEveryLoadedSample)
{
    give(buildXm(moduleWithSamples()));
    std::vector<SampleSeen> seen;
    samplesSeen = &seen;
    PlayerSong* song = loadSong("x", recordSample);
    samplesSeen = nullptr;
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].length, 100);
    EXPECT_EQ(seen[2].length, 70);
    // Instrument and sample numbers count from 0, so the second sample of the second instrument
    // arrives last as (1, 1).
    EXPECT_EQ(seen[2].instrument, 1);
    EXPECT_EQ(seen[2].sample, 1);
    freePlayerSong(song);
}

}  // namespace
