// The mixer: FT2's pan law and gain, volume ramps, loops, saturation.
#include "player/mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A sample of constant value: the mixed output then shows the gains directly.
struct ConstantSample {
    std::vector<int16_t> data;
    XmSample sample = {};
    ConstantSample(int32_t frames, int16_t value) : data(frames, value)
    {
        sample.length = frames;
        sample.data = data.data();
    }
};

std::vector<int32_t> mix(MixVoice& v, int32_t frames)
{
    std::vector<int32_t> acc(2 * frames, 0);
    mixVoices(&v, 1, acc.data(), frames);
    return acc;
}

TEST(Mixer, SquareRootPanLawGains)
{
    // 0.375 x LUT[n], rounded down to whole 4096ths (16 in 16.16).
    struct Case {
        int32_t pan;
        int32_t left;
        int32_t right;
    };
    const Case cases[] = {
        {0, 24576, 0},
        {128, 17376, 17376},  // 0.375 x 46341 = 17377.9
        {255, 1536, 24528},   // never fully right: LUT[1] = 4096
        {64, 21280, 12288},   // 0.375 x 56756 = 21283.5
    };
    for (const Case& c : cases) {
        int32_t l = 0, r = 0;
        voiceGain(1.0, c.pan, kSquareRootPanLaw, l, r);
        EXPECT_EQ(l, c.left) << "pan " << c.pan;
        EXPECT_EQ(r, c.right) << "pan " << c.pan;
    }
    int32_t l = 0, r = 0;
    voiceGain(0.5, 0, kSquareRootPanLaw, l, r);
    EXPECT_EQ(l, 12288);
    voiceGain(1.0, 64, kLinearPanLaw, l, r);
    EXPECT_EQ(l, 18432);
    EXPECT_EQ(r, 6144);
    // Below one 4096th on a side that side is silent; one step is kept whole.
    voiceGain(1.9 / 1536, 0, kSquareRootPanLaw, l, r);
    EXPECT_EQ(l, 16);
    voiceGain(0.99 / 1536, 0, kSquareRootPanLaw, l, r);
    EXPECT_EQ(l, 0);
}

TEST(Mixer, FullVolumeHardLeftIsThreeEighthsOfFullScale)
{
    ConstantSample s(4000, 32767);
    MixVoice v = {};
    startVoice(v, s.sample, 0);
    setVoiceStep(v, uint64_t(1) << 32);
    int32_t l = 0, r = 0;
    voiceGain(1.0, 0, kSquareRootPanLaw, l, r);
    setVoiceGains(v, l, r);
    const std::vector<int32_t> out = mix(v, 1000);
    EXPECT_NEAR(out[2 * 900], 0.375 * 32767, 2);
    EXPECT_EQ(out[2 * 900 + 1], 0);
}

TEST(Mixer, NoteStartAndCutRampOverFiveMilliseconds)
{
    ConstantSample s(20000, 32767);
    MixVoice v = {};
    startVoice(v, s.sample, 0);
    setVoiceStep(v, uint64_t(1) << 32);
    setVoiceGains(v, 24576, 24576);
    std::vector<int32_t> out = mix(v, 400);
    const int32_t full = out[2 * 399];
    EXPECT_NEAR(full, 12287, 2);
    // Reaches full level after kRampFrames, never faster than the ramp allows,
    // starting from silence (the first frame is one step up).
    const int32_t maxStep = full / kRampFrames + 2;
    EXPECT_GT(out[0], 0);
    EXPECT_LE(out[0], maxStep);
    for (int i = 1; i < 400; ++i) EXPECT_LE(std::abs(out[2 * i] - out[2 * i - 2]), maxStep) << i;
    EXPECT_NEAR(out[2 * (kRampFrames - 1)], full, maxStep);
    // A cut (gain 0) ramps down just as gently, then the voice goes idle once released.
    releaseVoice(v);
    out = mix(v, 400);
    EXPECT_LE(std::abs(out[0] - full), maxStep);
    for (int i = 1; i < 400; ++i) EXPECT_LE(std::abs(out[2 * i] - out[2 * i - 2]), maxStep) << i;
    EXPECT_EQ(out[2 * 399], 0);
    EXPECT_FALSE(voiceActive(v));
}

// A ramp with one after it: the first target is reached after its frames,
// then the second ramp runs on from there (across passes too); a new ramp set
// meanwhile drops the one waiting.
TEST(Mixer, SecondRampStartsWhereTheFirstEnds)
{
    ConstantSample s(20000, 32767);
    MixVoice v = {};
    startVoice(v, s.sample, 0);
    setVoiceStep(v, uint64_t(1) << 32);
    setVoiceGainsThen(v, 8192, 8192, 40, 24576, 24576, 200);
    std::vector<int32_t> out = mix(v, 30);
    const std::vector<int32_t> rest = mix(v, 370);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_NEAR(out[2 * 39], 4095, 2);
    EXPECT_NEAR(out[2 * 139], 4095 + 8192 / 2, 40);  // half way up the second ramp
    EXPECT_NEAR(out[2 * 239], 12287, 2);
    EXPECT_NEAR(out[2 * 399], 12287, 2);
    for (int i = 1; i < 40; ++i) EXPECT_GE(out[2 * i], out[2 * i - 2]) << i;
    setVoiceGainsThen(v, 0, 0, 10, 24576, 24576, 100);
    setVoiceGains(v, 8192, 8192, 10);
    out = mix(v, 200);
    EXPECT_NEAR(out[2 * 199], 4095, 2);
}

TEST(Mixer, LinearInterpolationBetweenFrames)
{
    std::vector<int16_t> data = {0, 16384, 0, 0};
    XmSample smp = {};
    smp.length = 4;
    smp.data = data.data();
    MixVoice v = {};
    startVoice(v, smp, 0);
    setVoiceStep(v, uint64_t(1) << 30);  // quarter frames
    v.gainLeft = v.targetLeft = 16384 << 8;  // a quarter, no ramp
    const std::vector<int32_t> out = mix(v, 8);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 1024);
    EXPECT_EQ(out[4], 2048);
    EXPECT_EQ(out[6], 3072);
    EXPECT_EQ(out[8], 4096);
    EXPECT_EQ(out[10], 3072);
}

TEST(Mixer, LoopsRunForExactlyTheirLength)
{
    struct Case {
        uint8_t type;
        int32_t period;  // output frames of one pass through the loop at step 1
    };
    // A ping-pong loop plays there and back in exactly twice its length, so
    // it never drifts against a forward loop of the unrolled data.
    const Case cases[] = {{kXmForwardLoop, 7}, {kXmPingPongLoop, 14}};
    for (const Case& c : cases) {
        std::vector<int16_t> data(12);
        for (int i = 0; i < 12; ++i) data[i] = static_cast<int16_t>(i * 1000);
        XmSample smp = {};
        smp.length = 12;
        smp.loopStart = 5;
        smp.loopLength = 7;
        smp.loopType = c.type;
        smp.data = data.data();
        MixVoice v = {};
        startVoice(v, smp, 0);
        setVoiceStep(v, uint64_t(1) << 32);
        std::vector<int32_t> sink(2);
        std::vector<int32_t> frameSeen;
        for (int i = 0; i < 2000; ++i) {
            frameSeen.push_back(voiceSampleFrame(v));
            mixVoices(&v, 1, sink.data(), 1);
        }
        for (int i = 5 + c.period; i < 2000; ++i)
            ASSERT_EQ(frameSeen[i], frameSeen[i - c.period]) << "type " << int(c.type) << " frame " << i;
        if (c.type == kXmPingPongLoop) {
            // There and back: ..., 10, 11, 11, 11, 10, ..., 6, 5, 6, ... (the
            // end frame held for two steps, the start frame for none).
            EXPECT_EQ(frameSeen[11], 11);
            EXPECT_EQ(frameSeen[12], 11);
            EXPECT_EQ(frameSeen[13], 11);
            EXPECT_EQ(frameSeen[14], 10);
            EXPECT_EQ(frameSeen[18], 6);
            EXPECT_EQ(frameSeen[19], 5);
            EXPECT_EQ(frameSeen[20], 6);
        } else {
            EXPECT_EQ(frameSeen[11], 11);
            EXPECT_EQ(frameSeen[12], 5);
        }
        // With a fractional step the fraction carries across every wrap: the
        // position stays exactly the start plus the distance travelled, folded
        // by the period (in the unrolled frames of a ping-pong loop).
        MixVoice w = {};
        startVoice(w, smp, 5);
        const uint64_t step = (uint64_t(1) << 32) / 3 + 77;
        setVoiceStep(w, step);
        std::vector<int32_t> big(2 * 1000);
        for (int i = 0; i < 100; ++i) mixVoices(&w, 1, big.data(), 1000);
        const uint64_t travelled = step * 100000;
        const uint64_t expected = (uint64_t(5) << 32) + travelled % (uint64_t(c.period) << 32);
        const uint64_t start = uint64_t(5) << 32;
        EXPECT_EQ(start + (w.position - start) % (uint64_t(c.period) << 32), expected) << "type " << int(c.type);
    }
}

TEST(Mixer, LateTurnDelaysAPingPongTurnOnlyAfterAStepAWholeFramePastTheEnd)
{
    std::vector<int16_t> data(12, 0);
    XmSample smp = {};
    smp.length = 12;
    smp.loopStart = 5;
    smp.loopLength = 7;
    smp.loopType = kXmPingPongLoop;
    smp.data = data.data();
    // Three frames a step; the loop ends after frame 11.
    auto frames = [&](int32_t offset, bool late) {
        MixVoice v = {};
        startVoice(v, smp, offset);
        v.lateTurn = late ? 1 : 0;
        setVoiceStep(v, uint64_t(3) << 32);
        std::vector<int32_t> sink(2);
        std::vector<int32_t> seen;
        for (int i = 0; i < 8; ++i) {
            seen.push_back(voiceSampleFrame(v));
            mixVoices(&v, 1, sink.data(), 1);
        }
        return seen;
    };
    // From frame 1 the step lands a whole frame past the end (13): turned late,
    // the way back runs a frame behind.
    EXPECT_EQ(frames(1, false), (std::vector<int32_t>{1, 4, 7, 10, 11, 8, 5, 8}));
    EXPECT_EQ(frames(1, true), (std::vector<int32_t>{1, 4, 7, 10, 11, 9, 6, 7}));
    // From frame 0 it lands on the end itself (12): the same turn either way.
    EXPECT_EQ(frames(0, true), frames(0, false));
}

TEST(Mixer, UnloopedSampleEndsAndItsLastLevelDecaysWithoutAClick)
{
    ConstantSample s(100, 4000);
    MixVoice v = {};
    startVoice(v, s.sample, 0);
    setVoiceStep(v, uint64_t(1) << 32);
    v.gainLeft = v.targetLeft = 16384 << 8;
    const std::vector<int32_t> out = mix(v, 3000);
    EXPECT_EQ(out[2 * 99], 1000);
    EXPECT_FALSE(voiceActive(v));
    // After the end the level falls by 1/256 a frame, never in a step.
    EXPECT_NEAR(out[2 * 150], 1000 * std::pow(255.0 / 256.0, 50), 3);
    for (int i = 100; i < 3000; ++i) EXPECT_LE(std::abs(out[2 * i] - out[2 * i - 2]), 5) << i;
    EXPECT_EQ(out[2 * 2999], 0);
    EXPECT_EQ(out[2 * 150 + 1], 0);
}

TEST(Mixer, ForwardLoopShorterThanTheStepStopsOnceAStepOvershootsItByALoopLength)
{
    ConstantSample s(64, 4000);
    s.sample.loopStart = 10;
    s.sample.loopLength = 2;
    s.sample.loopType = kXmForwardLoop;
    auto framesPlayed = [&](uint64_t step) {
        MixVoice v = {};
        startVoice(v, s.sample, 0);
        setVoiceStep(v, step);
        v.gainLeft = v.targetLeft = 16384 << 8;
        std::vector<int32_t> sink(2);
        int32_t played = 0;
        while (voiceActive(v) && played < 1000) {
            mixVoices(&v, 1, sink.data(), 1);
            if (voiceActive(v)) ++played;
        }
        return played;
    };
    // 2.84 frames a step: 0, 2.84, 5.68, 8.52, 11.36 (in the loop), then 14.2,
    // still past the loop's end after one wrap (12.2): the voice stops there.
    EXPECT_EQ(framesPlayed(uint64_t(2.84 * 4294967296.0)), 5);
    // A step within the loop's length wraps for good.
    EXPECT_EQ(framesPlayed(uint64_t(1.9 * 4294967296.0)), 1000);
    EXPECT_EQ(framesPlayed(uint64_t(2) << 32), 1000);
}

TEST(Mixer, SeekMovesAPlayingVoiceAndPastTheLoopEndEndsItWithADecayingLevel)
{
    ConstantSample s(64, 4000);
    s.sample.loopStart = 0;
    s.sample.loopLength = 32;
    s.sample.loopType = kXmForwardLoop;
    MixVoice v = {};
    startVoice(v, s.sample, 0);
    setVoiceStep(v, uint64_t(1) << 32);
    v.gainLeft = v.targetLeft = 16384 << 8;
    mix(v, 5);
    seekVoice(v, 20);
    EXPECT_EQ(voiceSampleFrame(v), 20);
    EXPECT_TRUE(voiceActive(v));
    seekVoice(v, 32);  // the loop's end: nothing there to play
    EXPECT_FALSE(voiceActive(v));
    const std::vector<int32_t> out = mix(v, 2);
    EXPECT_NEAR(out[0], 1000, 5);  // the level it had, decaying
    EXPECT_LT(out[2], out[0]);
}

TEST(Mixer, SaturatesTo16Bits)
{
    const int32_t acc[6] = {40000, -40000, 32767, -32768, 12, -12};
    int16_t pcm[6];
    saturateToPcm(acc, pcm, 3);
    EXPECT_EQ(pcm[0], 32767);
    EXPECT_EQ(pcm[1], -32768);
    EXPECT_EQ(pcm[2], 32767);
    EXPECT_EQ(pcm[3], -32768);
    EXPECT_EQ(pcm[4], 12);
    EXPECT_EQ(pcm[5], -12);
}

}  // namespace

// Writing the mix over a dirty accumulator must give what adding it into a
// cleared one gives, and leave the voices in the same state, whichever voice
// covers the pass (random voices: loops, steps, ramps, silence, ends).
TEST(Mixer, MixingOverTheAccumulatorMatchesAddingIntoACleared)
{
    std::srand(7);
    std::vector<std::vector<int16_t>> data(8);
    std::vector<XmSample> samples(8);
    for (size_t i = 0; i < samples.size(); ++i) {
        data[i].resize(16 + std::rand() % 3000);
        for (int16_t& s : data[i]) s = static_cast<int16_t>(std::rand() % 65536 - 32768);
        XmSample& x = samples[i];
        x.data = data[i].data();
        x.length = static_cast<int32_t>(data[i].size());
        x.loopType = static_cast<uint8_t>(i % 3);
        x.loopStart = x.length / 3;
        x.loopLength = i % 4 == 3 ? 1 : x.length / 2;
    }
    for (int trial = 0; trial < 200; ++trial) {
        MixVoice voices[6] = {};
        for (MixVoice& v : voices) {
            if (std::rand() % 5 == 0) continue;  // an idle voice
            startVoice(v, samples[std::rand() % samples.size()], std::rand() % 200);
            setVoiceStep(v, (static_cast<uint64_t>(std::rand()) << 20) % (UINT64_C(3) << 32));
            setVoiceGains(v, std::rand() % 3 ? std::rand() % 32768 : 0, std::rand() % 32768, 1 + std::rand() % 900);
        }
        MixVoice over[6];
        std::copy(voices, voices + 6, over);
        for (int pass = 0; pass < 6; ++pass) {
            const int32_t frames = 1 + std::rand() % 512;
            std::vector<int32_t> added(2 * frames, 0);
            std::vector<int32_t> written(2 * frames, 0x5A5A5A5A);
            mixVoices(voices, 6, added.data(), frames);
            mixVoicesOver(over, 6, written.data(), frames);
            ASSERT_EQ(added, written) << "trial " << trial << " pass " << pass;
            for (int i = 0; i < 6; ++i) {
                ASSERT_EQ(voices[i].position, over[i].position);
                ASSERT_EQ(voices[i].gainLeft, over[i].gainLeft);
                ASSERT_EQ(voices[i].rampFrames, over[i].rampFrames);
                ASSERT_EQ(voices[i].data, over[i].data);
            }
            if (pass == 2) releaseVoice(voices[0], 240), releaseVoice(over[0], 240);
        }
    }
}
