// The composer's XM writer: what it writes reads back field for field through
// our loader, and a module outside the format's limits is refused, not written.
#include <gtest/gtest.h>

#include <functional>

#include "player/xm_loader.hpp"
#include "score.hpp"
#include "xm_writer.hpp"

namespace {

// Takes a module through the writer and then the loader. song is null if either refuses, so one
// null check in the test covers both steps.
struct Loaded {
    std::vector<uint8_t> bytes;
    Song* song = nullptr;
    explicit Loaded(const XmOutModule& module)
    {
        if (writeXmModule(module, bytes)) {
            song = loadXmFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
    }
    ~Loaded() { freeSong(song); }
};

// Absence is coded differently on the two sides: the written envelope has no points or a negative
// index, the read one has cleared flags. Indices are therefore compared only where the written one
// is in use. An assertion that fails in here ends this helper, not the calling test.
void expectEnvelope(const XmOutEnvelope& written, const XmEnvelope& read, const std::string& what)
{
    // Must hold before the loop, which indexes the read arrays by the written count.
    ASSERT_EQ(read.pointCount, static_cast<int32_t>(written.points.size())) << what;
    EXPECT_EQ(read.enabled != 0, !written.points.empty()) << what;
    for (size_t p = 0; p < written.points.size(); ++p) {
        EXPECT_EQ(read.frame[p], written.points[p].tick) << what << " point " << p;
        EXPECT_EQ(read.value[p], written.points[p].value) << what << " point " << p;
    }
    EXPECT_EQ(read.sustain != 0, written.sustainPoint >= 0) << what;
    if (written.sustainPoint >= 0) {
        EXPECT_EQ(read.sustainPoint, written.sustainPoint) << what;
    }
    EXPECT_EQ(read.loop != 0, written.loopStart >= 0) << what;
    if (written.loopStart >= 0) {
        EXPECT_EQ(read.loopStart, written.loopStart) << what;
        EXPECT_EQ(read.loopEnd, written.loopEnd) << what;
    }
}

}  // namespace

TEST(XmWriter, TheSongReadsBackFieldForField)
{
    const XmOutModule module = composeSong();
    Loaded loaded(module);
    ASSERT_NE(loaded.song, nullptr);
    const Song& s = *loaded.song;
    EXPECT_EQ(s.channelCount, module.channelCount);
    EXPECT_EQ(s.restartPosition, module.restartPosition);
    EXPECT_EQ(s.defaultSpeed, module.speed);
    EXPECT_EQ(s.defaultTempo, module.tempo);
    // The size checks are assertions because the loops after them index the loaded song with the
    // written module's counts.
    ASSERT_EQ(s.orderCount, static_cast<int32_t>(module.orders.size()));
    for (size_t o = 0; o < module.orders.size(); ++o) {
        EXPECT_EQ(s.orders[o], module.orders[o]);
    }
    ASSERT_EQ(s.patternCount, static_cast<int32_t>(module.patterns.size()));
    for (size_t p = 0; p < module.patterns.size(); ++p) {
        ASSERT_EQ(s.patterns[p].rowCount, module.patterns[p].rowCount);
        for (size_t i = 0; i < module.patterns[p].cells.size(); ++i) {
            const XmOutCell& w = module.patterns[p].cells[i];
            const XmCell& r = s.patterns[p].cells[i];
            // The five fields share one assertion that ends the test: if the packed cells went out
            // of step, the cells after the first bad one would mostly fail as well.
            ASSERT_TRUE(w.note == r.note && w.instrument == r.instrument && w.volume == r.volume &&
                        w.effect == r.effect && w.parameter == r.parameter)
                << "pattern " << p << " cell " << i;
        }
    }
    ASSERT_EQ(s.instrumentCount, static_cast<int32_t>(module.instruments.size()));
    for (size_t i = 0; i < module.instruments.size(); ++i) {
        const XmOutInstrument& w = module.instruments[i];
        const XmInstrument& r = s.instruments[i];
        // An XM instrument name has 22 bytes in the file, so a longer one would come back cut and
        // fail here.
        EXPECT_EQ(std::string(r.name), w.name);
        expectEnvelope(w.volumeEnvelope, r.volumeEnvelope, w.name + " volume envelope");
        expectEnvelope(w.panningEnvelope, r.panningEnvelope, w.name + " panning envelope");
        EXPECT_EQ(r.fadeout, w.fadeout) << w.name;
        EXPECT_EQ(r.vibratoDepth, w.vibratoDepth) << w.name;
        EXPECT_EQ(r.vibratoRate, w.vibratoRate) << w.name;
        EXPECT_EQ(r.vibratoSweep, w.vibratoSweep) << w.name;
        ASSERT_EQ(r.sampleCount, static_cast<int32_t>(w.samples.size())) << w.name;
        for (size_t k = 0; k < w.samples.size(); ++k) {
            const XmOutSample& ws = w.samples[k];
            const XmSample& rs = r.samples[k];
            // Lengths and loop points are compared in frames on both sides, although XM files
            // store them in bytes: 1000 frames of 16-bit data are 2000 bytes in the file.
            EXPECT_EQ(rs.length, static_cast<int32_t>(ws.data.size())) << ws.name;
            EXPECT_EQ(rs.loopStart, ws.loopStart) << ws.name;
            EXPECT_EQ(rs.loopLength, ws.loopLength) << ws.name;
            EXPECT_EQ(rs.loopType, ws.loopType) << ws.name;
            EXPECT_EQ(rs.is16Bit != 0, ws.sixteenBit) << ws.name;
            EXPECT_EQ(rs.finetune, ws.finetune) << ws.name;
            EXPECT_EQ(rs.relativeNote, ws.relativeNote) << ws.name;
            EXPECT_EQ(rs.volume, ws.volume) << ws.name;
            EXPECT_EQ(rs.panning, ws.panning) << ws.name;
            // 8-bit data comes back scaled by 256: within one 8-bit step of what was
            // asked (half a step from rounding, up to a whole one where 32767 meets 127).
            const int tolerance = ws.sixteenBit ? 0 : 255;
            // Bounded by both lengths, since the length check above does not stop the test and a
            // short read must not be overrun. For 8-bit data 32767 is stored as 127 and returns as
            // 127 * 256 = 32512, which is 255 off and just within the tolerance.
            for (size_t f = 0; f < ws.data.size() && f < static_cast<size_t>(rs.length); ++f) {
                ASSERT_LE(std::abs(rs.data[f] - ws.data[f]), tolerance) << ws.name << " frame " << f;
            }
        }
    }
}

TEST(XmWriter, RefusesModulesOutsideTheFormat)
{
    struct Case {
        const char* what;
        std::function<void(XmOutModule&)> breakIt;
    };
    // Many edits sit right at a limit: the order index equals the pattern count, the restart
    // equals the order count, tempo 31 is one below the minimum and envelope value 65 one above
    // the maximum. Several lean on the composed song: instrument 4 must have at least three
    // envelope points but no more than five, with point 1 later than tick 1, and its first sample
    // must loop up to its last frame. Check these when the score's instruments change, or an edit
    // may leave the module valid.
    const Case cases[] = {
        {"odd channel count", [](XmOutModule& m) { m.channelCount = 9; }},
        {"33 channels", [](XmOutModule& m) { m.channelCount = 34; }},
        {"no orders", [](XmOutModule& m) { m.orders.clear(); }},
        {"order naming a missing pattern", [](XmOutModule& m) { m.orders.back() = static_cast<uint8_t>(m.patterns.size()); }},
        {"restart past the orders", [](XmOutModule& m) { m.restartPosition = static_cast<int>(m.orders.size()); }},
        {"speed 0", [](XmOutModule& m) { m.speed = 0; }},
        {"tempo 31", [](XmOutModule& m) { m.tempo = 31; }},
        {"cells not rows x channels", [](XmOutModule& m) { m.patterns[0].cells.pop_back(); }},
        {"instrument number past the set", [](XmOutModule& m) { m.patterns[0].cells[0].instrument = 200; }},
        {"volume column 0x05", [](XmOutModule& m) { m.patterns[0].cells[0].volume = 0x05; }},
        {"loop past the sample end", [](XmOutModule& m) { m.instruments[4].samples[0].loopLength += 1; }},
        {"envelope point ticks stepping back",
         [](XmOutModule& m) { m.instruments[4].volumeEnvelope.points[2].tick = 1; }},
        {"sustain point past the points", [](XmOutModule& m) { m.instruments[4].volumeEnvelope.sustainPoint = 5; }},
        {"envelope value 65", [](XmOutModule& m) { m.instruments[4].volumeEnvelope.points[0].value = 65; }},
        {"17 samples", [](XmOutModule& m) { m.instruments[0].samples.resize(17, m.instruments[0].samples[0]); }},
    };
    for (const Case& c : cases) {
        // Composed anew for each case, so that edits do not pile up and a refusal belongs to the
        // case named in the message.
        XmOutModule module = composeSong();
        c.breakIt(module);
        // Filled beforehand so that a writer that clears or appends to the output before it
        // refuses is caught; an empty vector would hide the clearing.
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(writeXmModule(module, out)) << c.what;
        // The parentheses keep the commas of the braced list from being read as separate macro
        // arguments.
        EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3})) << c.what << ": output touched";
    }
}
