// Tests of xm_loader: modules written by the builder come back as the same Song,
// and damaged files give null without touching memory outside what was read.
#include "player/xm_loader.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/xm_builder.hpp"

namespace {

// The deleter makes every Song that a test loads go back through freeSong. unique_ptr skips its
// deleter for a null pointer, so a rejected file ends without that call.
struct SongDeleter {
    void operator()(Song* s) const { freeSong(s); }
};
using SongPtr = std::unique_ptr<Song, SongDeleter>;

// Each load gets its own exactly-sized copy, so the sanitizers see any read past the end.
SongPtr load(const std::vector<uint8_t>& bytes, size_t length = SIZE_MAX)
{
    // The default length of SIZE_MAX is cut down to the size of the bytes, so leaving it out loads
    // the whole file. A smaller value such as 10 keeps the first ten bytes, which is how the cut
    // tests shorten a module.
    std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + std::min(length, bytes.size()));
    // The copy is destroyed when this function returns, while the tests go on reading the Song.
    // The Song must therefore own its cells and samples; a pointer kept into the input would be
    // dangling by then.
    return SongPtr(loadXmFromMemory(copy.data(), static_cast<int32_t>(copy.size())));
}

// Builds the module that the round-trip test reads back field by field and the song-properties
// test extends with trailing bytes. Changing a value here means changing the matching expectation
// in the round-trip test.
XmBuild richModule()
{
    XmBuild b = simpleXmBuild(6);
    b.name = "round trip";
    // Three orders over two patterns give different numbers for the order count and the pattern
    // count, so a loader that mixed them up would be noticed.
    b.orders = {0, 1, 0};
    b.restartPosition = 1;
    b.defaultSpeed = 3;
    b.defaultTempo = 140;
    b.linearFrequencies = false;
    b.patterns.resize(2);
    b.patterns[1].rows = 3;
    // The arguments after the module are pattern, row and channel, and the braces hold note,
    // instrument, volume, effect and parameter. The cells are chosen to differ in which fields are
    // set, because the packed form stores only the fields that are present.
    xmCell(b, 0, 0, 0) = {49, 1, 0x40, 0x0C, 0x20};  // all five: stored unpacked
    xmCell(b, 0, 5, 3) = {97, 0, 0, 0, 0};           // key-off alone
    xmCell(b, 0, 63, 5) = {0, 0, 0, 0x0F, 0x03};     // effect and parameter only
    xmCell(b, 1, 2, 1) = {12, 2, 0, 0, 0};

    XmBuildInstrument a = singleSampleInstrument(squareCycle(16, false));
    a.name = "lead";
    a.samples[0].volume = 48;
    a.samples[0].finetune = -16;
    a.samples[0].panning = 200;
    a.samples[0].relativeNote = -12;
    // The second sample is 16-bit and follows an 8-bit one, so the two differ in bytes per frame
    // within one instrument.
    a.samples.push_back(sawCycle(10, true));
    a.samples[1].loopType = 2;
    // Only note index 50 goes to the second sample. The test reads both 49 and 50, which would
    // expose a map shifted by one entry.
    a.sampleForNote.fill(0);
    a.sampleForNote[50] = 1;
    a.volumeEnvelope.points = {{0, 64}, {10, 32}, {40, 0}};
    a.volumeEnvelope.sustainPoint = 1;
    a.volumeEnvelope.loopStart = 0;
    a.volumeEnvelope.loopEnd = 2;
    // Bit 0 enables the envelope, bit 1 its sustain and bit 2 its loop, so 7 switches on all
    // three, while the 1 given to the panning envelope below enables it alone.
    a.volumeEnvelope.flags = 7;
    a.panningEnvelope.points = {{0, 32}, {5, 60}};
    a.panningEnvelope.flags = 1;
    a.vibratoType = 2;
    a.vibratoSweep = 10;
    a.vibratoDepth = 4;
    a.vibratoRate = 20;
    a.fadeout = 0x200;
    b.instruments.push_back(a);
    // An instrument without samples comes last, so its name also shows that the loader stepped
    // correctly over the sample data of the one before it.
    XmBuildInstrument empty;
    empty.name = "empty";
    b.instruments.push_back(empty);
    return b;
}

TEST(XmLoader, RoundTripsHeaderPatternsInstrumentsAndSamples)
{
    SongPtr s = load(buildXm(richModule()));
    ASSERT_TRUE(s);
    EXPECT_STREQ(s->name, "round trip");
    EXPECT_STREQ(s->trackerName, "FastTracker v2.00");
    EXPECT_EQ(s->version, 0x0104);
    EXPECT_EQ(s->orderCount, 3);
    EXPECT_EQ(s->orders[1], 1);
    EXPECT_EQ(s->restartPosition, 1);
    EXPECT_EQ(s->channelCount, 6);
    EXPECT_EQ(s->patternCount, 2);
    EXPECT_EQ(s->instrumentCount, 2);
    EXPECT_EQ(s->linearFrequencies, 0);
    EXPECT_EQ(s->defaultSpeed, 3);
    EXPECT_EQ(s->defaultTempo, 140);

    ASSERT_EQ(s->patterns[0].rowCount, 64);
    ASSERT_EQ(s->patterns[1].rowCount, 3);
    const XmCell* p0 = s->patterns[0].cells;
    // The loaded cell and the builder's cell are different types, so they are compared field by
    // field.
    auto same = [](const XmCell& c, XmBuildCell e) {
        return c.note == e.note && c.instrument == e.instrument && c.volume == e.volume && c.effect == e.effect &&
               c.parameter == e.parameter;
    };
    EXPECT_TRUE(same(p0[0], {49, 1, 0x40, 0x0C, 0x20}));
    // Cells lie row after row with one entry per channel, so the index is row * channelCount +
    // channel. Row 5, channel 3 of six channels is 5 * 6 + 3 = 33.
    EXPECT_TRUE(same(p0[5 * 6 + 3], {97, 0, 0, 0, 0}));
    EXPECT_TRUE(same(p0[63 * 6 + 5], {0, 0, 0, 0x0F, 0x03}));
    // This cell was never set. It sits right after the cell with all five fields, so values
    // carried over from one cell to the next would show up here.
    EXPECT_TRUE(same(p0[1], {0, 0, 0, 0, 0}));
    EXPECT_TRUE(same(s->patterns[1].cells[2 * 6 + 1], {12, 2, 0, 0, 0}));

    const XmInstrument& a = s->instruments[0];
    EXPECT_STREQ(a.name, "lead");
    EXPECT_EQ(a.sampleCount, 2);
    EXPECT_EQ(a.sampleForNote[50], 1);
    EXPECT_EQ(a.sampleForNote[49], 0);
    // Three points were written, and the last one is at frame 40 with value 0. Frame and value are
    // checked at different points so that swapped arrays do not pass.
    EXPECT_EQ(a.volumeEnvelope.pointCount, 3);
    EXPECT_EQ(a.volumeEnvelope.frame[2], 40);
    EXPECT_EQ(a.volumeEnvelope.value[1], 32);
    EXPECT_EQ(a.volumeEnvelope.sustainPoint, 1);
    EXPECT_EQ(a.volumeEnvelope.loopEnd, 2);
    EXPECT_TRUE(a.volumeEnvelope.enabled && a.volumeEnvelope.sustain && a.volumeEnvelope.loop);
    EXPECT_EQ(a.panningEnvelope.pointCount, 2);
    EXPECT_EQ(a.panningEnvelope.value[1], 60);
    EXPECT_TRUE(a.panningEnvelope.enabled && !a.panningEnvelope.sustain && !a.panningEnvelope.loop);
    EXPECT_EQ(a.vibratoType, 2);
    EXPECT_EQ(a.vibratoSweep, 10);
    EXPECT_EQ(a.vibratoDepth, 4);
    EXPECT_EQ(a.vibratoRate, 20);
    EXPECT_EQ(a.fadeout, 0x200);

    const XmSample& sq = a.samples[0];
    EXPECT_EQ(sq.length, 16);
    EXPECT_EQ(sq.loopType, kXmForwardLoop);
    EXPECT_EQ(sq.loopStart, 0);
    EXPECT_EQ(sq.loopLength, 16);
    EXPECT_EQ(sq.volume, 48);
    EXPECT_EQ(sq.finetune, -16);
    EXPECT_EQ(sq.panning, 200);
    EXPECT_EQ(sq.relativeNote, -12);
    EXPECT_EQ(sq.is16Bit, 0);
    const XmSample& saw = a.samples[1];
    EXPECT_EQ(saw.length, 10);  // frames, from 20 bytes
    EXPECT_EQ(saw.loopType, kXmPingPongLoop);
    // The file keeps loop bounds in bytes, so a 16-bit loop has to be halved in the same way as
    // the length: 20 bytes become 10 frames.
    EXPECT_EQ(saw.loopLength, 10);
    EXPECT_EQ(saw.is16Bit, 1);

    EXPECT_STREQ(s->instruments[1].name, "empty");
    EXPECT_EQ(s->instruments[1].sampleCount, 0);
}

// XM stores each sample value as the difference from the one before, kept to the width of the
// sample. Going from 127 to -128 is a step of -255, which is stored as 1 in eight bits, so the
// decoder's running sum must wrap in the same way to get the value back.
TEST(XmLoader, DecodesDeltaCodedSamplesAcrossWraparound)
{
    XmBuild b = simpleXmBuild(2);
    XmBuildSample s8;
    s8.data8 = {0, 127, -128, 1, -1, 100, -100, -128, 127, 0};
    XmBuildSample s16;
    s16.is16Bit = true;
    s16.data16 = {0, 32767, -32768, 1, -1, 20000, -20000, -32768, 32767, 0};
    // Longer than one read chunk, so decoding carries its running value across chunks.
    XmBuildSample long16;
    long16.is16Bit = true;
    // 7919 shares no factor with 65536, so the 5000 values are all different and a dropped,
    // repeated or shifted chunk cannot match by chance. The cast wraps large values: for i = 5,
    // 39595 becomes -25941.
    for (int i = 0; i < 5000; ++i) long16.data16.push_back(static_cast<int16_t>((i * 7919) & 0xFFFF));
    XmBuildInstrument ins;
    // All three samples share one instrument, so a wrong byte length for one of them would also
    // shift the data of those that follow.
    ins.samples = {s8, s16, long16};
    b.instruments.push_back(ins);

    SongPtr s = load(buildXm(b));
    ASSERT_TRUE(s);
    const XmInstrument& i = s->instruments[0];
    ASSERT_EQ(i.samples[0].length, 10);
    // Eight-bit samples are widened to the 16-bit range by multiplying by 256: 127 is expected as
    // 32512 and -128 as -32768.
    for (size_t k = 0; k < s8.data8.size(); ++k) EXPECT_EQ(i.samples[0].data[k], s8.data8[k] * 256) << k;
    ASSERT_EQ(i.samples[1].length, 10);
    for (size_t k = 0; k < s16.data16.size(); ++k) EXPECT_EQ(i.samples[1].data[k], s16.data16[k]) << k;
    ASSERT_EQ(i.samples[2].length, 5000);
    // ASSERT stops at the first wrong frame; one early mistake in delta decoding can spoil all the
    // later frames and would otherwise print thousands of failures.
    for (size_t k = 0; k < long16.data16.size(); ++k) ASSERT_EQ(i.samples[2].data[k], long16.data16[k]) << k;
}

// One row pairs the loop as written with the loop the loader should report. Starts and lengths are
// in frames on both sides, also for 16-bit data, although the file holds bytes.
struct LoopCase {
    const char* what;
    bool is16Bit;
    uint8_t type;
    uint32_t start, length;  // frames as written
    int64_t lengthBytes;     // -1: the data's own length (20 frames)
    uint8_t expectType;
    int32_t expectStart, expectLength, expectFrames;
};

TEST(XmLoader, LoopsAreKeptInsideTheSample)
{
    // Each sample has 20 frames. A loop from 15 with length 30 would end at 45, so it is cut to 20
    // - 15 = 5 frames. A loop that starts past the end or has no length loses its type, and its
    // start and length become 0. The last case declares 39 bytes of 16-bit data: 39 / 2 leaves 19
    // whole frames.
    const LoopCase cases[] = {
        {"forward", false, 1, 4, 8, -1, kXmForwardLoop, 4, 8, 20},
        {"ping-pong", false, 2, 0, 20, -1, kXmPingPongLoop, 0, 20, 20},
        {"type 3 plays ping-pong", false, 3, 2, 6, -1, kXmPingPongLoop, 2, 6, 20},
        {"16-bit bytes become frames", true, 1, 5, 10, -1, kXmForwardLoop, 5, 10, 20},
        {"loop past the end is cut", false, 1, 15, 30, -1, kXmForwardLoop, 15, 5, 20},
        {"loop starting past the end is none", false, 1, 25, 4, -1, kXmNoLoop, 0, 0, 20},
        {"zero-length loop is none", false, 2, 3, 0, -1, kXmNoLoop, 0, 0, 20},
        {"no loop type ignores bounds", false, 0, 3, 5, -1, kXmNoLoop, 0, 0, 20},
        {"odd 16-bit byte count drops the half frame", true, 0, 0, 0, 39, kXmNoLoop, 0, 0, 19},
    };
    for (const LoopCase& c : cases) {
        XmBuild b = simpleXmBuild(2);
        XmBuildSample smp;
        smp.is16Bit = c.is16Bit;
        // Both arrays are filled because is16Bit alone decides which one is used; the loop cases
        // then need no separate setup for each width.
        smp.data8.assign(20, 5);
        smp.data16.assign(20, 500);
        smp.loopType = c.type;
        smp.loopStart = c.start;
        smp.loopLength = c.length;
        // A value of -1 leaves the length to the builder. With 39, the header declares one byte
        // less than the 40 that are written, which is why that case has no second instrument
        // behind it.
        smp.lengthBytesOverride = c.lengthBytes;
        b.instruments.push_back(singleSampleInstrument(smp));
        // A follower shows the data length was honoured (the builder writes whole frames only).
        if (c.lengthBytes < 0) b.instruments.push_back(singleSampleInstrument(smp));
        SongPtr s = load(buildXm(b));
        ASSERT_TRUE(s) << c.what;
        const XmSample& x = s->instruments[0].samples[0];
        EXPECT_EQ(x.loopType, c.expectType) << c.what;
        EXPECT_EQ(x.loopStart, c.expectStart) << c.what;
        EXPECT_EQ(x.loopLength, c.expectLength) << c.what;
        EXPECT_EQ(x.length, c.expectFrames) << c.what;
        // This is the rule that lets a reader follow the loop without checking bounds: its end
        // never lies beyond the last frame.
        EXPECT_LE(x.loopStart + x.loopLength, x.length) << c.what;
    }
}

TEST(XmLoader, EmptyPatternsKeepTheirRowsAndMissingOnesGet64)
{
    XmBuild b = simpleXmBuild(3);
    b.patterns.resize(2);
    b.patterns[0].rows = 32;  // no events: written with packed size 0
    b.patterns[1].rows = 8;
    xmCell(b, 1, 0, 0) = {1, 0, 0, 0, 0};
    b.orders = {0, 1, 5, 1};  // pattern 5 is not in the file
    SongPtr s = load(buildXm(b));
    ASSERT_TRUE(s);
    // The pattern count follows the highest order, not the header alone: order 5 needs patterns 0
    // to 5, so there are six although the file holds two. ASSERT is needed because the loops below
    // index up to pattern 5.
    ASSERT_EQ(s->patternCount, 6);
    EXPECT_EQ(s->patterns[0].rowCount, 32);
    EXPECT_EQ(s->patterns[1].rowCount, 8);
    for (int i = 0; i < 32 * 3; ++i) ASSERT_EQ(s->patterns[0].cells[i].note, 0);
    // Patterns 2 to 4 are named by no order either, but they lie below the highest one and must
    // still have 64 blank rows with real cell storage.
    for (int p : {2, 3, 4, 5}) {
        ASSERT_EQ(s->patterns[p].rowCount, 64) << p;
        ASSERT_NE(s->patterns[p].cells, nullptr) << p;
        for (int i = 0; i < 64 * 3; ++i) ASSERT_EQ(s->patterns[p].cells[i].note, 0) << p;
    }
    // Whatever the file says, each order must index an existing pattern.
    for (int i = 0; i < s->orderCount; ++i) EXPECT_LT(s->orders[i], s->patternCount);
}

TEST(XmLoader, SongPropertiesAreFoundAfterTheSampleData)
{
    const std::vector<uint8_t> module = buildXm(richModule());
    struct Case {
        const char* what;
        size_t padding;  // bytes between the sample data and the id
        const char* id;
        uint8_t expected;
    };
    // With 4094 bytes of padding the id covers offsets 4094 to 4097 after the sample data, two
    // bytes on each side of 4096. A search that treats each block on its own would miss it. The
    // last two cases show that all four letters must be present and match.
    const Case cases[] = {
        {"nothing after the samples", 0, "", 0},
        {"right after the samples", 0, "STPM", 1},
        {"across a read block's edge", 4094, "STPM", 1},
        {"another chunk only", 100, "XTPM", 0},
        {"a cut id", 10, "STP", 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = module;
        // 0x55 is the letter U, which does not occur in the id, so the padding cannot form or
        // complete a match.
        bytes.insert(bytes.end(), c.padding, 0x55);
        // strlen leaves out the terminating zero, so in the cut case the file really ends after
        // the third letter.
        bytes.insert(bytes.end(), c.id, c.id + std::strlen(c.id));
        SongPtr s = load(bytes);
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(s->songProperties, c.expected) << c.what;
    }
}

TEST(XmLoader, LayoutMarksSayHowTheFileWasPadded)
{
    XmBuild b = simpleXmBuild(2);
    // With its two trailing spaces the name is 20 characters long and fills the whole field,
    // leaving no room for a zero that would set the mark.
    b.name = "padded with spaces  ";
    b.instruments.push_back(singleSampleInstrument(squareCycle(16, false)));
    b.instruments.push_back(XmBuildInstrument{});
    b.instruments.back().headerSizeOverride = 33;  // an empty instrument as FT2 writes it
    XmLayout where;
    const std::vector<uint8_t> ft2 = buildXm(b, &where);
    {
        // This is the baseline: all four marks are clear for the unpatched bytes, so a mark seen
        // in the cases below comes from the one byte that was changed.
        SongPtr s = load(ft2);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->nameZeroPadded, 0);
        EXPECT_EQ(s->trackerNameZeroPadded, 0);
        EXPECT_EQ(s->unusedBytesSet, 0);
        EXPECT_EQ(s->foreignInstruments, 0);
    }
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // The 20-byte tracker name starts at byte 38, so 38 + 19 is its last byte. The name itself has
    // 17 characters, so this byte is only padding and the loaded name stays the same. The other
    // offsets count from the start of the first sample header or the first instrument header.
    const Case cases[] = {
        {"tracker name ends in a zero", 38 + 19, 0},
        {"a sample's reserved byte set", where.sampleHeaders[0] + 17, 6},
        {"an instrument's byte 241 set", where.instrumentHeaders[0] + 241, 1},
        {"an instrument's byte 247 set", where.instrumentHeaders[0] + 247, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = ft2;
        bytes[c.offset] = c.value;
        SongPtr s = load(bytes);
        ASSERT_TRUE(s) << c.what;
        EXPECT_STREQ(s->trackerName, "FastTracker v2.00") << c.what;
        // Each patch may set only its own mark: the tracker name byte must not count as an unused
        // byte, and the unused bytes must not affect the name mark.
        EXPECT_EQ(s->trackerNameZeroPadded, c.offset == 38 + 19 ? 1 : 0) << c.what;
        EXPECT_EQ(s->unusedBytesSet, c.offset == 38 + 19 ? 0 : 1) << c.what;
    }
    // Bytes past the fadeout that old ModPlug may set too change nothing.
    for (const size_t offset : {245, 246, 248, 262}) {
        std::vector<uint8_t> bytes = ft2;
        bytes[where.instrumentHeaders[0] + offset] = 0x7F;
        SongPtr s = load(bytes);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->unusedBytesSet, 0) << offset;
    }
}

// Only the pattern list is cleared, so the order list still refers to pattern 0. The loader has to
// supply a blank pattern for it, or playback would start at a pattern that does not exist.
TEST(XmLoader, ModuleWithoutPatternsGetsOneForItsOrder)
{
    XmBuild b = simpleXmBuild(2);
    b.patterns.clear();
    SongPtr s = load(buildXm(b));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->patternCount, 1);
    EXPECT_EQ(s->patterns[0].rowCount, 64);
}

TEST(XmLoader, CellFieldsOutsideTheirRangeReadAsEmpty)
{
    XmBuild b = simpleXmBuild(1);
    b.patterns[0].rows = 4;
    // Each field of this row is outside its range: a note above 97, an instrument above 128, a
    // volume below 0x10 and an effect above 35. The parameter 0x44 would be valid by itself, but
    // it is dropped together with its effect.
    xmCell(b, 0, 0, 0) = {98, 129, 0x0F, 36, 0x44};
    // These values lie just inside the limits that the previous row crosses, apart from the note,
    // where 96 is the last one before key-off at 97. All of them must survive unchanged.
    xmCell(b, 0, 1, 0) = {96, 128, 0x10, 35, 0x01};
    xmCell(b, 0, 2, 0) = {255, 0, 0xFF, 0, 0};
    SongPtr s = load(buildXm(b));
    ASSERT_TRUE(s);
    // With a single channel, the index into the cells is simply the row number.
    const XmCell* c = s->patterns[0].cells;
    EXPECT_EQ(c[0].note, 0);
    EXPECT_EQ(c[0].instrument, 0);
    EXPECT_EQ(c[0].volume, 0);
    EXPECT_EQ(c[0].effect, 0);
    EXPECT_EQ(c[0].parameter, 0);
    EXPECT_EQ(c[1].note, 96);
    EXPECT_EQ(c[1].instrument, 128);
    EXPECT_EQ(c[1].volume, 0x10);
    EXPECT_EQ(c[1].effect, 35);
    EXPECT_EQ(c[1].parameter, 1);
    EXPECT_EQ(c[2].note, 0);
    EXPECT_EQ(c[2].volume, 0xFF);
}

TEST(XmLoader, HeaderValuesAreBroughtIntoRange)
{
    XmBuild b = simpleXmBuild(2);
    b.orders = {0, 0};
    // With two orders the valid positions are 0 and 1, so 2 is the first one out of range. It
    // falls back to 0 and is not clamped to the last order.
    b.restartPosition = 2;
    b.defaultSpeed = 0;
    b.defaultTempo = 20;
    SongPtr s = load(buildXm(b));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->restartPosition, 0);
    EXPECT_EQ(s->defaultSpeed, 1);
    EXPECT_EQ(s->defaultTempo, 32);
    EXPECT_EQ(s->linearFrequencies, 1);

    // The first load went below the lower limits; this one goes above the upper ones. Together
    // they fix the ranges as 1 to 31 for speed and 32 to 255 for tempo.
    b.defaultSpeed = 40;
    b.defaultTempo = 300;
    s = load(buildXm(b));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->defaultSpeed, 31);
    EXPECT_EQ(s->defaultTempo, 255);
}

TEST(XmLoader, EnvelopesAreRepairedIntoTheirInvariants)
{
    XmBuild b = simpleXmBuild(2);
    XmBuildInstrument ins = singleSampleInstrument(squareCycle(8, false));
    // Twelve points are the most an XM envelope can hold. Their frames run 0, 4, 8 up to 44, and
    // the value 80 is above the maximum of 64, so each one has to be clamped.
    for (uint16_t i = 0; i < 12; ++i) ins.volumeEnvelope.points.push_back({static_cast<uint16_t>(i * 4), 80});
    ins.volumeEnvelope.points[5].frame = 2;  // steps back
    ins.volumeEnvelope.pointCountOverride = 40;
    // With twelve points the indexes end at 11, so a sustain point of 12 names no point and
    // sustain is switched off. The loop end of 11 is the last valid index, so the loop stays.
    ins.volumeEnvelope.sustainPoint = 12;
    ins.volumeEnvelope.loopStart = 3;
    ins.volumeEnvelope.loopEnd = 11;
    ins.volumeEnvelope.flags = 7;
    ins.panningEnvelope.points = {{0, 10}, {4, 20}};
    ins.panningEnvelope.loopStart = 1;
    ins.panningEnvelope.loopEnd = 0;  // before its start
    ins.panningEnvelope.flags = 5;
    // The copy keeps the broken panning envelope and replaces only the volume envelope, which then
    // claims to be enabled without having any points.
    XmBuildInstrument noPoints = ins;
    noPoints.volumeEnvelope = XmBuildEnvelope{};
    noPoints.volumeEnvelope.flags = 1;
    b.instruments = {ins, noPoints};
    SongPtr s = load(buildXm(b));
    ASSERT_TRUE(s);
    const XmEnvelope& v = s->instruments[0].volumeEnvelope;
    EXPECT_EQ(v.pointCount, 12);
    for (int i = 1; i < v.pointCount; ++i) EXPECT_GE(v.frame[i], v.frame[i - 1]) << i;
    // Point 5 was moved back from frame 20 to frame 2. It is raised to the frame of point 4, which
    // is 4 * 4 = 16, so frames never decrease and no segment has a negative length.
    EXPECT_EQ(v.frame[5], 16);
    for (int i = 0; i < v.pointCount; ++i) EXPECT_EQ(v.value[i], 64) << i;
    EXPECT_TRUE(v.enabled);
    EXPECT_FALSE(v.sustain);
    EXPECT_TRUE(v.loop);
    const XmEnvelope& p = s->instruments[0].panningEnvelope;
    EXPECT_TRUE(p.enabled);
    EXPECT_FALSE(p.loop);
    EXPECT_FALSE(s->instruments[1].volumeEnvelope.enabled);
}

// A module whose last instrument holds a long sample, for cutting the file short.
XmBuild moduleEndingInSample()
{
    // The module has three samples in file order: index 0 is the sine of the first instrument, and
    // 1 and 2 are the saw and the square of the last one. The tests use these indexes to find
    // sample headers and data in the layout.
    XmBuild b = simpleXmBuild(2);
    b.patterns.resize(2);
    xmCell(b, 1, 3, 1) = {60, 1, 0x30, 0x0A, 0x0F};
    b.orders = {1, 0};
    b.instruments.push_back(singleSampleInstrument(sineCycle(64, true)));
    XmBuildSample last = sawCycle(300, false);
    last.loopType = 1;
    last.loopStart = 100;
    // The loop ends exactly at frame 100 + 200 = 300, the end of the sample. If a cut file
    // shortened the sample, the loop would have to shrink too, so an unchanged loop length shows
    // that the declared length was kept.
    last.loopLength = 200;
    XmBuildInstrument two = singleSampleInstrument(last);
    two.samples.push_back(squareCycle(40, false));
    b.instruments.push_back(two);
    return b;
}

TEST(XmLoader, EveryCutBeforeTheLastSamplesIsRejected)
{
    XmLayout where;
    const std::vector<uint8_t> bytes = buildXm(moduleEndingInSample(), &where);
    // Index 1 is the first sample of the last instrument. All headers and all earlier sample data
    // lie before this offset, so any shorter file lacks something that cannot be replaced with
    // silence.
    const size_t lastData = where.sampleData[1];
    for (size_t n = 0; n < lastData; ++n) EXPECT_FALSE(load(bytes, n)) << "cut at " << n;
}

TEST(XmLoader, CutInsideTheLastSamplesPadsWithSilence)
{
    XmLayout where;
    const XmBuild b = moduleEndingInSample();
    const std::vector<uint8_t> bytes = buildXm(b, &where);
    // The range starts with none of the last sample data present and ends with the complete file,
    // so both extremes are covered.
    for (size_t n = where.sampleData[1]; n <= bytes.size(); ++n) {

        SongPtr s = load(bytes, n);
        ASSERT_TRUE(s) << "cut at " << n;
        const XmInstrument& ins = s->instruments[1];
        ASSERT_EQ(ins.samples[0].length, 300);
        ASSERT_EQ(ins.samples[1].length, 40);
        EXPECT_EQ(ins.samples[0].loopLength, 200);
        // Both samples are 8-bit, so one byte is one frame and this is also the number of frames
        // that survive the cut. With 310 present, the first sample is whole and the second keeps
        // 10 of its 40 frames.
        const size_t present = n - where.sampleData[1];
        for (size_t k = 0; k < 340; ++k) {
            const XmSample& x = k < 300 ? ins.samples[0] : ins.samples[1];
            const size_t frame = k < 300 ? k : k - 300;
            // Missing frames must be 0 and not a repeat of the last value. Treating absent bytes
            // as zero differences would hold that last value to the end of the sample.
            const int8_t want = k < present ? (k < 300 ? b.instruments[1].samples[0].data8[frame]
                                                       : b.instruments[1].samples[1].data8[frame])
                                            : 0;
            ASSERT_EQ(x.data[frame], want * 256) << "cut at " << n << ", frame " << k;
        }
    }
}

TEST(XmLoader, LastSampleLongerThanTheWholeFileIsPadded)
{
    XmLayout where;
    std::vector<uint8_t> bytes = buildXm(moduleEndingInSample(), &where);
    // The sample length is the first field of the sample header. Index 2 is the 40-byte square, so
    // frames 0 to 39 come from the file and everything from frame 40 is padding.
    putU32(bytes, where.sampleHeaders[2], 100000);  // FT2-era files are often cut inside a long last sample
    SongPtr s = load(bytes);
    ASSERT_TRUE(s);
    const XmSample& x = s->instruments[1].samples[1];
    ASSERT_EQ(x.length, 100000);
    EXPECT_EQ(x.data[0], moduleEndingInSample().instruments[1].samples[1].data8[0] * 256);
    for (int32_t k = 40; k < x.length; ++k) ASSERT_EQ(x.data[k], 0) << k;
}

TEST(XmLoader, PatternOfZeroRowsReadsAs64)
{
    XmBuild b = simpleXmBuild(2);
    b.patterns.resize(2);
    xmCell(b, 1, 0, 1) = {30, 0, 0, 0, 0};
    XmLayout where;
    std::vector<uint8_t> bytes = buildXm(b, &where);
    // The row count is a 16-bit value five bytes into the pattern header. Pattern 0 has no packed
    // data and pattern 1 has some, so zero rows are tried with both kinds.
    putU16(bytes, where.patternHeaders[0] + 5, 0);
    putU16(bytes, where.patternHeaders[1] + 5, 0);
    SongPtr s = load(bytes);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->patterns[0].rowCount, 64);
    ASSERT_EQ(s->patterns[1].rowCount, 64);
    EXPECT_EQ(s->patterns[1].cells[1].note, 30);
}

// A case damages the module through its edit, its patch or both. An edit suits values that the
// builder writes out as given; a patch reaches fields in the finished bytes, with the layout
// supplying the offsets.
struct DamageCase {
    const char* what;
    std::function<void(XmBuild&)> edit;                                     // before building
    std::function<void(std::vector<uint8_t>&, const XmLayout&)> patch;      // after building
};

TEST(XmLoader, DamagedFilesGiveNull)
{
    using Bytes = std::vector<uint8_t>;
    // Fixed offsets refer to the file header: 60 is the header size, 64 the order count, 70 the
    // pattern count and 72 the instrument count. In a pattern header the rows are at 5 and the
    // packed size at 7. In an instrument header the sample count is at 27 and the sample header
    // size at 29. Many cases sit one step outside a limit, such as 257 orders or 17 samples.
    const DamageCase cases[] = {
        {"signature", nullptr, [](Bytes& f, const XmLayout&) { f[9] = 'm'; }},
        {"version 0x0103", [](XmBuild& b) { b.version = 0x0103; }, nullptr},
        {"no orders", nullptr, [](Bytes& f, const XmLayout&) { putU16(f, 64, 0); }},
        {"257 orders", nullptr, [](Bytes& f, const XmLayout&) { putU16(f, 64, 257); }},
        {"channel count 0", [](XmBuild& b) { b.channels = 0; }, nullptr},
        {"channel count 33", [](XmBuild& b) { b.channels = 33; }, nullptr},
        {"channel count 64", [](XmBuild& b) { b.channels = 64; }, nullptr},
        {"257 patterns", nullptr, [](Bytes& f, const XmLayout&) { putU16(f, 70, 257); }},
        {"pattern count past the data", nullptr, [](Bytes& f, const XmLayout&) { putU16(f, 70, 40); }},
        {"instrument count 129", nullptr, [](Bytes& f, const XmLayout&) { putU16(f, 72, 129); }},
        {"instrument count 200", nullptr, [](Bytes& f, const XmLayout&) { putU16(f, 72, 200); }},
        {"header size 19", nullptr, [](Bytes& f, const XmLayout&) { putU32(f, 60, 19); }},
        {"header size past the end", nullptr, [](Bytes& f, const XmLayout&) { putU32(f, 60, 0xFFFFFF00u); }},
        {"pattern header size 8", nullptr, [](Bytes& f, const XmLayout& l) { putU32(f, l.patternHeaders[1], 8); }},
        {"pattern header size huge", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.patternHeaders[1], 0x7FFFFFFFu); }},
        {"pattern of 257 rows", nullptr,
         [](Bytes& f, const XmLayout& l) { putU16(f, l.patternHeaders[1] + 5, 257); }},
        {"packed size past the end", nullptr,
         [](Bytes& f, const XmLayout& l) { putU16(f, l.patternHeaders[1] + 7, 0xFFFF); }},
        {"packed data cutting a cell", nullptr,
         [](Bytes& f, const XmLayout& l) {
             // The first cell is unpacked (five bytes); three bytes of it cannot be a cell.
             f.erase(f.begin() + static_cast<long>(l.patternHeaders[1]), f.begin() + static_cast<long>(l.instrumentHeaders[0]));
             // The nine header bytes give a header size of 9, packing type 0, 4 rows and a packed
             // size of 3. The first data byte, 60, has its top bit clear, so it is the note of an
             // unpacked cell and four more bytes would have to follow.
             const uint8_t pattern[] = {9, 0, 0, 0, 0, 4, 0, 3, 0, 60, 1, 0x30};
             f.insert(f.begin() + static_cast<long>(l.patternHeaders[1]), pattern, pattern + sizeof pattern);
         }},
        {"instrument header size 28", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.instrumentHeaders[1], 28); }},
        {"instrument header size huge", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.instrumentHeaders[0], 0xFFFFFFF0u); }},
        {"instrument header size reaching into the next", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.instrumentHeaders[0], static_cast<uint32_t>(f.size())); }},
        {"17 samples", nullptr, [](Bytes& f, const XmLayout& l) { putU16(f, l.instrumentHeaders[1] + 27, 17); }},
        {"sample header size 39", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.instrumentHeaders[0] + 29, 39); }},
        {"sample header size huge", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.instrumentHeaders[0] + 29, 0x40000000u); }},
        {"sample length of the first instrument past the end", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.sampleHeaders[0], static_cast<uint32_t>(f.size())); }},
        {"last sample length beyond any file", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.sampleHeaders[1], 0xFFFFFFFEu); }},
        {"last sample length just beyond what may be padded", nullptr,
         [](Bytes& f, const XmLayout& l) { putU32(f, l.sampleHeaders[2], (1u << 24) + 1); }},
    };
    for (const DamageCase& c : cases) {
        // Each case starts from a newly built module, so damage never adds up from one case to the
        // next.
        XmBuild b = moduleEndingInSample();
        // An empty std::function throws when called, so the steps given as nullptr have to be
        // skipped.
        if (c.edit) c.edit(b);
        XmLayout where;
        std::vector<uint8_t> bytes = buildXm(b, &where);
        if (c.patch) c.patch(bytes, where);
        EXPECT_FALSE(load(bytes)) << c.what;
    }
    // The unedited module loads, so each case above fails for its own damage.
    EXPECT_TRUE(load(buildXm(moduleEndingInSample())));
}

TEST(XmLoader, NullAndEmptyBlocksGiveNull)
{
    EXPECT_FALSE(loadXmFromMemory(nullptr, 0));
    // The byte matches the first letter of the signature, so the file has to be refused for its
    // length and not for a wrong letter.
    const uint8_t one = 'E';
    EXPECT_FALSE(loadXmFromMemory(&one, 1));
}

}  // namespace
