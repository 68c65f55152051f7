// The fidelity measures on signals whose answer is known, and on libopenmpt
// against itself with another resampler (two renders that must agree).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <cstdint>
#include <vector>

#include "fidelity/compare.hpp"
#include "fidelity/fft.hpp"
#include "fidelity/module_corpus.hpp"
#include "fidelity/openmpt_render.hpp"
#include "support/xm_builder.hpp"

namespace {

// Deterministic noise in -1..1.
struct Noise {
    uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

// A music-like stand-in: two tones and some noise, different on each side.
double base(int64_t frame, int channel)
{
    const double t = static_cast<double>(frame) / kFidelityRate;
    const double tone = std::sin(2 * M_PI * (220.0 + 110.0 * channel) * t) + 0.5 * std::sin(2 * M_PI * 1375.0 * t);
    // A hash of the position, so that the noise is white and the same at every call.
    uint32_t h = static_cast<uint32_t>(frame * 2 + channel + 1000000);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    const double noise = static_cast<double>(h >> 8) / static_cast<double>(1u << 23) - 1.0;
    return 3000.0 * tone + 6000.0 * noise;
}

StereoRender makeRender(int32_t frames, double gain, int32_t delay, double noiseRms, uint32_t seed = 1)
{
    StereoRender render;
    render.frameCount = frames;
    render.samples.resize(2 * static_cast<std::size_t>(frames));
    Noise noise{seed};
    for (int32_t f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            // Uniform noise in -1..1 has an RMS of 1/sqrt(3).
            const double value = gain * base(f - delay, c) + noiseRms * std::sqrt(3.0) * noise.next();
            render.samples[2 * f + c] = static_cast<int16_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, value))));
        }
    }
    return render;
}

double rmsOfBase()
{
    double sum = 0;
    const int32_t n = 4 * kFidelityRate;
    for (int32_t f = 0; f < n; ++f) {
        sum += base(f, 0) * base(f, 0) + base(f, 1) * base(f, 1);
    }
    return std::sqrt(sum / (2.0 * n));
}

TEST(Fft, MatchesTheDirectTransformAndInvertsExactly)
{
    const FftPlan plan = makeFftPlan(6);
    std::vector<std::complex<double>> x(plan.size);
    Noise noise{7};
    for (auto& v : x) {
        v = {noise.next(), noise.next()};
    }
    std::vector<std::complex<double>> transformed = x;
    runFft(plan, transformed.data(), FftDirection::kForward);
    for (int32_t k = 0; k < plan.size; ++k) {
        std::complex<double> direct = 0;
        for (int32_t n = 0; n < plan.size; ++n) {
            direct += x[n] * std::polar(1.0, -2 * M_PI * k * n / plan.size);
        }
        EXPECT_NEAR(std::abs(transformed[k] - direct), 0.0, 1e-9) << "bin " << k;
    }
    runFft(plan, transformed.data(), FftDirection::kInverse);
    for (int32_t n = 0; n < plan.size; ++n) {
        EXPECT_NEAR(std::abs(transformed[n] - x[n]), 0.0, 1e-12) << "sample " << n;
    }
}

struct SnrCase {
    const char* what;
    double gain;
    int32_t delay;        // frames the tested render lags behind the reference
    double snrDb;         // of the added noise against the scaled signal; < 0: none
    double expectLow;
    double expectHigh;
};

void PrintTo(const SnrCase& c, std::ostream* out)
{
    *out << c.what;
}

class SegmentSnr : public ::testing::TestWithParam<SnrCase> {};

TEST_P(SegmentSnr, FindsLagAndGainAndMeasuresTheNoise)
{
    const SnrCase& c = GetParam();
    const double signalRms = rmsOfBase() * c.gain;
    const double noiseRms = c.snrDb < 0 ? 0.0 : signalRms / std::pow(10.0, c.snrDb / 20.0);
    const StereoRender reference = makeRender(6 * kFidelityRate, 1.0, 0, 0.0);
    const StereoRender tested = makeRender(6 * kFidelityRate, c.gain, c.delay, noiseRms);
    const FidelityFigures f = compareRenders(tested, reference, CompareOptions{});
    EXPECT_GE(f.snrMedianDb, c.expectLow) << c.what;
    EXPECT_LE(f.snrMedianDb, c.expectHigh) << c.what;
    EXPECT_EQ(f.segmentsScored, 6);
}

// With noise N against signal S the best fit leaves 1 - r^2 = N / (S + N).
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentSnr,
    ::testing::Values(SnrCase{"identical", 1.0, 0, -1, 60.0, kFidelityMaxSnrDb},
                      SnrCase{"late and quieter, 30 dB noise", 0.5, 1500, 30.0, 29.5, 30.5},
                      SnrCase{"early and louder, 10 dB noise", 1.8, -2000, 10.0, 10.0, 10.9},
                      SnrCase{"lag at the search edge", 1.0, 2048, 40.0, 39.5, 40.5},
                      SnrCase{"lag past the search range", 1.0, 2600, -1, 0.0, 3.0}),
    [](const ::testing::TestParamInfo<SnrCase>& info) { return "case" + std::to_string(info.index); });

TEST(SegmentSnr, ASegmentSilentInOnlyOneRenderScoresZero)
{
    const StereoRender reference = makeRender(4 * kFidelityRate, 1.0, 0, 0.0);
    StereoRender tested = reference;
    // Silent from 1 s on: three of four segments are silent in one render only.
    std::fill(tested.samples.begin() + 2 * kFidelityRate, tested.samples.end(), 0);
    const FidelityFigures f = compareRenders(tested, reference, CompareOptions{});
    EXPECT_EQ(f.segmentsScored, 4);
    EXPECT_EQ(f.segmentsSilentInOne, 3);
    EXPECT_EQ(f.snrMedianDb, 0.0);
    EXPECT_NEAR(f.nonSilentSeconds[0], 1.0, 0.021);
    EXPECT_NEAR(f.nonSilentSeconds[1], 4.0, 0.021);
    EXPECT_NE(fidelityFailures(f, FidelityBars{}, false).find("non-silent"), std::string::npos);
}

TEST(SegmentSnr, TwoSilentRendersAgree)
{
    StereoRender silence;
    silence.frameCount = 3 * kFidelityRate;
    silence.samples.assign(2 * silence.frameCount, 0);
    silence.songEnded = true;
    const FidelityFigures f = compareRenders(silence, silence, CompareOptions{});
    EXPECT_EQ(f.segmentsScored, 0);
    EXPECT_EQ(f.snrMedianDb, kFidelityMaxSnrDb);
    EXPECT_EQ(f.envelopeCorrelation, 1.0);
    EXPECT_EQ(fidelityFailures(f, FidelityBars{}, true), "");
}

// A signal whose loudness falls and rises over a few seconds.
StereoRender shapedRender(bool reversed, double gain)
{
    StereoRender render = makeRender(4 * kFidelityRate, 1.0, 0, 0.0);
    for (int32_t f = 0; f < render.frameCount; ++f) {
        const double position = static_cast<double>(reversed ? render.frameCount - 1 - f : f) / render.frameCount;
        const double shape = gain * std::pow(10.0, -40.0 * position / 20.0);
        render.samples[2 * f] = static_cast<int16_t>(render.samples[2 * f] * shape);
        render.samples[2 * f + 1] = static_cast<int16_t>(render.samples[2 * f + 1] * shape);
    }
    return render;
}

TEST(Envelope, FollowsTheShapeNotTheLevel)
{
    const StereoRender reference = shapedRender(false, 1.0);
    const FidelityFigures quieter = compareRenders(shapedRender(false, 0.5), reference, CompareOptions{});
    EXPECT_GT(quieter.envelopeCorrelation, 0.999);
    EXPECT_NEAR(quieter.rmsDbfs[0] - quieter.rmsDbfs[1], -6.02, 0.1);
    // The level bar applies only where it is asked for.
    EXPECT_EQ(fidelityFailures(quieter, FidelityBars{}, false), "");
    EXPECT_NE(fidelityFailures(quieter, FidelityBars{}, true).find("RMS level"), std::string::npos);

    const FidelityFigures reversed = compareRenders(shapedRender(true, 1.0), reference, CompareOptions{});
    EXPECT_LT(reversed.envelopeCorrelation, 0.0);
    EXPECT_NE(fidelityFailures(reversed, FidelityBars{}, false).find("envelope"), std::string::npos);
}

TEST(Envelope, FlatEnvelopesHaveNoShapeToDisagreeOn)
{
    // Steady noise: its 20 ms levels wobble by a fraction of a dB, differently in each render.
    const StereoRender steady = makeRender(4 * kFidelityRate, 1.0, 0, 0.0);
    const StereoRender otherWobble = makeRender(4 * kFidelityRate, 0.0, 0, 3000.0, 99);
    const FidelityFigures flat = compareRenders(otherWobble, steady, CompareOptions{});
    EXPECT_EQ(flat.envelopeCorrelation, 1.0);
    // A flat render against one with a shape is still measured, and fails.
    const FidelityFigures shaped = compareRenders(steady, shapedRender(false, 1.0), CompareOptions{});
    EXPECT_LT(shaped.envelopeCorrelation, 0.5);
}

TEST(Length, EndsMustAgreeWhenASongEndsInsideTheLimit)
{
    StereoRender reference = makeRender(3 * kFidelityRate, 1.0, 0, 0.0);
    reference.songEnded = true;
    StereoRender early = reference;
    early.frameCount = 2 * kFidelityRate;
    early.samples.resize(2 * early.frameCount);
    const FidelityFigures ended = compareRenders(early, reference, CompareOptions{});
    EXPECT_DOUBLE_EQ(ended.lengthSeconds[0], 2.0);
    EXPECT_TRUE(ended.songEnded[0]);
    EXPECT_NE(fidelityFailures(ended, FidelityBars{}, false).find("length"), std::string::npos);

    // Both cut at the limit: nothing ended inside it, the lengths agree.
    CompareOptions shortLimit;
    shortLimit.limitSeconds = 2.0;
    const FidelityFigures limited = compareRenders(early, reference, shortLimit);
    EXPECT_FALSE(limited.songEnded[1]);
    EXPECT_EQ(fidelityFailures(limited, FidelityBars{}, true), "");
}

// The RMS bar applies to files FT2 wrote: it hangs on reading the tracker name right.
TEST(Corpus, TellsFilesFastTracker2WroteFromOthers)
{
    struct Case {
        const char* trackerName;
        bool ft2;
    };
    for (const Case& c : {Case{"FastTracker v2.00", true}, Case{"FastTracker v 2.00", true},
                          Case{"OpenMPT 1.20.00.39", false}, Case{"MilkyTracker 1.00.00", false}, Case{"", false}}) {
        XmBuild build = simpleXmBuild(2);
        build.trackerName = c.trackerName;
        const std::vector<uint8_t> bytes = buildXm(build);
        EXPECT_EQ(xmTrackerName(bytes), c.trackerName);
        EXPECT_EQ(writtenByFastTracker2(bytes), c.ft2) << c.trackerName;
    }
    std::vector<uint8_t> notXm(100, 'x');
    EXPECT_EQ(xmTrackerName(notXm), "");
    EXPECT_FALSE(writtenByFastTracker2(notXm));
}

// libopenmpt against itself with its cubic filter: the two must pass every bar.
// This is the calibration that says the bars can be met by a faithful player.
TEST(Calibration, LibopenmptAgreesWithItselfAcrossResamplers)
{
    const std::vector<CorpusModule> modules = listRealModules();
    ASSERT_FALSE(modules.empty()) << "no real module found: install heroes-sound-tracks and flobopuyo "
                                     "(scripts/deps.sh player) and configure again";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readModuleFile(modules.front().path, bytes)) << modules.front().path;
    const int32_t frames = 20 * kFidelityRate;
    const StereoRender linear = renderWithOpenmpt(bytes.data(), bytes.size(), frames, RenderEnd::kStopAtSongEnd, 2);
    const StereoRender cubic = renderWithOpenmpt(bytes.data(), bytes.size(), frames, RenderEnd::kStopAtSongEnd, 4);
    ASSERT_EQ(linear.error, "");
    ASSERT_EQ(cubic.error, "");
    const FidelityFigures f = compareRenders(cubic, linear, CompareOptions{});
    EXPECT_GE(f.snrMedianDb, 20.0);
    EXPECT_EQ(fidelityFailures(f, FidelityBars{}, true), "") << modules.front().name;
}

}  // namespace
