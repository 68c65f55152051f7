// The generator, the differential harness and the shrinker, tested on faults
// planted where the answer is known: libopenmpt against itself with another
// resampler must agree, and libopenmpt against itself on a module that lost
// its key-offs must differ and shrink to the key-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "fidelity/differential.hpp"
#include "fidelity/openmpt_render.hpp"
#include "fidelity/shrink.hpp"
#include "fidelity/xm_listing.hpp"
#include "player/song.hpp"
#include "player/xm_loader.hpp"
#include "support/xm_generator.hpp"

namespace {

StereoRender renderCubic(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end)
{
    return renderWithOpenmpt(bytes, byteCount, maxFrames, end, 4);
}

// The cubic render 2 dB louder: only the level bar can see it.
StereoRender renderCubicLouder(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end)
{
    StereoRender render = renderCubic(bytes, byteCount, maxFrames, end);
    for (int16_t& v : render.samples) v = static_cast<int16_t>(std::clamp(v * 1.2589, -32768.0, 32767.0));
    return render;
}

TEST(Generator, GivesTheSameModuleForTheSameSeed)
{
    EXPECT_EQ(buildXm(generateXm(77).build), buildXm(generateXm(77).build));
    EXPECT_NE(buildXm(generateXm(77).build), buildXm(generateXm(78).build));
}

// Over a few hundred seeds every effect, volume-column command and instrument
// setting turns up, and every module loads in both players.
TEST(Generator, CoversTheFormatAndWritesValidModules)
{
    std::set<std::string> seen;
    std::set<int> channelCounts;
    std::set<std::string> trackers;
    int32_t shortestPattern = 256, longestPattern = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        const GeneratedXm g = generateXm(seed);
        const std::vector<uint8_t> bytes = buildXm(g.build);
        Song* song = loadXmFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_NE(song, nullptr) << "our loader refused seed " << seed;
        freeSong(song);
        EXPECT_EQ(renderWithOpenmpt(bytes.data(), bytes.size(), 441, RenderEnd::kStopAtSongEnd).error, "")
            << "seed " << seed;
        for (const std::string& f : xmFeatures(g.build)) seen.insert(f);
        channelCounts.insert(g.build.channels);
        trackers.insert(g.build.trackerName.substr(0, 7));
        if (g.build.linearFrequencies) seen.insert("linear frequencies");
        for (const XmBuildPattern& p : g.build.patterns) {
            shortestPattern = std::min(shortestPattern, p.rows);
            longestPattern = std::max(longestPattern, p.rows);
            for (const XmBuildCell& c : p.cells) {
                // Left out on purpose: the reference's random waveforms and speed 0.
                if (c.effect == kFxExtended && ((c.parameter >> 4) == 4 || (c.parameter >> 4) == 7)) {
                    EXPECT_NE(c.parameter & 3, 3) << "seed " << seed;
                }
                if (c.effect == kFxSpeedTempo) {
                    EXPECT_NE(c.parameter, 0) << "seed " << seed;
                }
            }
        }
        for (const XmBuildInstrument& ins : g.build.instruments)
            for (const XmBuildSample& s : ins.samples) seen.insert(s.is16Bit ? "16-bit sample" : "8-bit sample");
    }
    for (const char* wanted :
         {"0xy arpeggio", "1xx portamento up", "2xx portamento down", "3xx tone portamento", "4xy vibrato",
          "5xy tone portamento + volume slide", "6xy vibrato + volume slide", "7xy tremolo", "8xx set panning",
          "9xx sample offset", "Axy volume slide", "Bxx position jump", "Cxx set volume", "Dxx pattern break",
          "E1x fine portamento up", "E2x fine portamento down", "E3x glissando control", "E4x vibrato waveform",
          "E5x set finetune", "E6x pattern loop", "E7x tremolo waveform", "E8x", "E9x retrigger",
          "EAx fine volume slide up", "EBx fine volume slide down", "ECx note cut", "EDx note delay",
          "EEx pattern delay", "Fxx set speed", "Fxx set tempo", "Gxx set global volume", "Hxy global volume slide",
          "Kxx key-off", "Lxx envelope position", "Pxy panning slide", "Rxy multi-retrigger", "Txy tremor",
          "X1x extra fine portamento up", "X2x extra fine portamento down", "vol set volume",
          "vol -x volume slide down", "vol +x volume slide up", "vol Dx fine volume slide down",
          "vol Ux fine volume slide up", "vol Sx vibrato speed", "vol Vx vibrato", "vol Px set panning",
          "vol Lx panning slide left", "vol Rx panning slide right", "vol Mx tone portamento", "key-off note",
          "instrument number without a note", "volume envelope sustain", "volume envelope loop",
          "panning envelope sustain", "panning envelope loop", "fadeout", "auto-vibrato", "ping-pong loop",
          "finetune", "relative note", "Amiga frequencies", "linear frequencies", "8-bit sample", "16-bit sample"})
        EXPECT_TRUE(seen.count(wanted)) << "no generated module uses " << wanted;
    EXPECT_EQ(*channelCounts.begin(), 2);
    EXPECT_EQ(*channelCounts.rbegin(), 16);
    EXPECT_EQ(shortestPattern, 16);
    EXPECT_GE(longestPattern, 200);
    for (const char* tracker : {"FastTra", "OpenMPT", "MilkyTr"}) EXPECT_TRUE(trackers.count(tracker)) << tracker;
}

// The calibration: two faithful renderers (libopenmpt's linear and cubic
// filters) meet every bar on generated modules; the same cubic render 2 dB
// louder misses the level bar on a module FT2 wrote and only there.
TEST(Differential, AgreesWithItselfAndFindsAPlantedLevelFault)
{
    int32_t ft2 = 0, others = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const GeneratedXm g = generateXm(seed);
        const std::vector<uint8_t> bytes = buildXm(g.build);
        const DifferentialVerdict calibration = compareWithReference(bytes, setupFor(g, renderCubic));
        EXPECT_FALSE(calibration.differs) << "seed " << seed << ": " << calibration.failures;
        const DifferentialVerdict louder = compareWithReference(bytes, setupFor(g, renderCubicLouder));
        const bool writtenByFt2 = g.build.trackerName == "FastTracker v2.00";
        (writtenByFt2 ? ft2 : others) += 1;
        EXPECT_EQ(louder.differs, writtenByFt2) << "seed " << seed << ": " << louder.failures;
        if (writtenByFt2) {
            EXPECT_NE(louder.failures.find("RMS level"), std::string::npos) << louder.failures;
        }
    }
    EXPECT_GT(ft2, 0);
    EXPECT_GT(others, 0);
}

XmBuild withoutKeyOffs(XmBuild b)
{
    for (XmBuildPattern& p : b.patterns)
        for (XmBuildCell& c : p.cells)
            if (c.note == kXmKeyOffNote) c.note = 0;
    return b;
}

// libopenmpt playing a copy of the module without its key-offs, against
// libopenmpt playing the module: the harness sees the difference, and the
// shrinker cuts the module down to a note and the key-off that ends it.
TEST(Shrink, CutsAPlantedFaultDownToTheCellThatCausesIt)
{
    const auto differs = [](const XmBuild& b, const DifferentialSetup& setup) {
        const std::vector<uint8_t> original = buildXm(b);
        const std::vector<uint8_t> planted = buildXm(withoutKeyOffs(b));
        const StereoRender reference = renderWithOpenmpt(original.data(), original.size(), setup.maxFrames, setup.end);
        const StereoRender faulty = renderWithOpenmpt(planted.data(), planted.size(), setup.maxFrames, setup.end);
        return judgeRenders(faulty, reference, true, setup.segmentSeconds).differs;
    };
    uint64_t seed = 1;
    GeneratedXm g = generateXm(seed);
    while (seed < 40 && !differs(g.build, setupFor(g))) g = generateXm(++seed);
    ASSERT_LT(seed, 40u) << "no generated module showed the planted fault";
    const DifferentialSetup setup = setupFor(g);
    const ShrinkOutcome shrunk = shrinkXm(g.build, [&](const XmBuild& b) { return differs(b, setup); }, 600);
    ASSERT_TRUE(differs(shrunk.build, setup));
    const std::string listing = listXm(shrunk.build);
    int32_t cells = 0, keyOffs = 0;
    for (const XmBuildPattern& p : shrunk.build.patterns)
        for (const XmBuildCell& c : p.cells) {
            cells += (c.note || c.instrument || c.volume || c.effect || c.parameter) ? 1 : 0;
            keyOffs += c.note == kXmKeyOffNote ? 1 : 0;
        }
    EXPECT_EQ(keyOffs, 1) << listing;
    EXPECT_LE(cells, 2) << listing;
    EXPECT_EQ(shrunk.build.instruments.size(), 1u) << listing;
    EXPECT_LE(shrunk.build.orders.size(), 2u) << listing;
    EXPECT_LE(shrunk.build.channels, 2) << listing;
    EXPECT_NE(listing.find("=="), std::string::npos) << listing;
    std::printf("seed %llu shrunk in %d trials:\n%s", static_cast<unsigned long long>(seed), shrunk.trials, listing.c_str());
}

}  // namespace
