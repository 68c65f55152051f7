// The capture tool's parts that need neither GL nor ffmpeg: its command line,
// the pass-to-sample arithmetic and the progress line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_options.hpp"
#include "pass_audio.hpp"
#include "progress_bar.hpp"

namespace {

// The vector is taken by value, so the program name put in front as argv[0] never reaches the
// caller's case tables. It is gone on return, but its words are string literals, so a pointer to
// one of them stays valid in the options.
bool parse(std::vector<const char*> args, CaptureOptions& options, std::string& error)
{
    args.insert(args.begin(), "capture");
    return parseCaptureOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// Each expected end is pass * 705.6 cut down, not rounded: pass 11926 gives 8,414,985.6 and must
// end at 8,414,985.
TEST(PassEndSample, CarriesTheTenthsExactly)
{
    struct Case {
        int64_t pass;
        int64_t end;
    };
    // 705.6 frames a pass: 705, 1411.2, 2116.8, 2822.4, 3528 ... whole again every 5 passes.
    const Case cases[] = {{0, 0},         {1, 705},        {2, 1411},         {3, 2116},
                          {4, 2822},      {5, 3528},       {125, 88200},      {11926, 8414985},
                          // 62.5 passes a second for a day: 3,810,240,000 frames, past 32 bits.
                          {5400000, 3810240000LL}};
    for (const Case& c : cases) EXPECT_EQ(passEndSample(c.pass), c.end) << "pass " << c.pass;
}

TEST(PassAudio, SilentPassesHaveTheLengthOfTheirSpan)
{
    PassAudio audio;
    openSilentPassAudio(audio);
    int16_t samples[kOutputChannels * kMaxPassSamples];
    int64_t total = 0;
    for (int pass = 1; pass <= 10; ++pass) {
        // A nonzero mark, so that a pass which leaves the buffer untouched is caught by the check
        // for 0 below.
        samples[0] = 1;
        const int32_t n = renderPass(audio, samples);
        // The spans differ by one sample as the tenths add up: 705, 706, 705, 706, 706, which
        // together make 3528.
        EXPECT_EQ(n, passEndSample(pass) - passEndSample(pass - 1));
        EXPECT_EQ(samples[0], 0);
        total += n;
    }
    // Ten passes of 705.6 come to exactly 7056, so no fraction may be lost on the way.
    EXPECT_EQ(total, 7056);
    closePassAudio(audio);
}

TEST(PassAudio, RejectsBytesThatAreNoModule)
{
    const uint8_t junk[64] = {'n', 'o', 't', ' ', 'x', 'm'};
    PassAudio audio;
    EXPECT_FALSE(openPassAudio(audio, junk, sizeof junk));
    // A refused open must leave playback null; accordingly the test ends without calling
    // closePassAudio.
    EXPECT_EQ(audio.playback, nullptr);
}

TEST(CaptureOptions, DefaultsAreOnePassOfTheTextAtFullHd)
{
    CaptureOptions o;
    std::string error;
    ASSERT_TRUE(parse({"out.mp4"}, o, error)) << error;
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_FALSE(o.widescreen);
    EXPECT_FALSE(o.lossless);
    // With no length option the recording is measured in loops, and one loop is the default.
    EXPECT_EQ(o.length, kLengthLoops);
    EXPECT_EQ(o.loops, 1);
    EXPECT_STREQ(o.output, "out.mp4");
}

TEST(CaptureOptions, ReadsEveryOption)
{
    CaptureOptions o;
    std::string error;
    // The stills are given out of order and with 1 twice; the parsed list must come back sorted
    // and without the duplicate.
    ASSERT_TRUE(parse({"--size", "1280x720", "--widescreen", "--lossless", "--stills", "2000,1,500,1",
                       "--seconds", "40", "--module", "song.xm", "--text", "t.txt", "out.mkv"},
                      o, error))
        << error;
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_TRUE(o.widescreen);
    EXPECT_TRUE(o.lossless);
    EXPECT_EQ(o.stills, (std::vector<int64_t>{1, 500, 2000}));
    EXPECT_EQ(o.length, kLengthFrames);
    // 40 seconds at 62.5 passes a second are 2500 passes, so the still at 2000 lies inside the
    // recording.
    EXPECT_EQ(o.frames, 2500);
    EXPECT_STREQ(o.module, "song.xm");
    EXPECT_STREQ(o.text, "t.txt");
}

TEST(CaptureOptions, LengthOptions)
{
    struct Case {
        std::vector<const char*> args;
        CaptureLength length;
        int64_t frames;
        int64_t loops;
    };
    // The option not given keeps its default: loops stays 1 beside a frame count, and frames stays
    // 0 beside a loop count. 0.001 s is 0.0625 of a pass, which plain rounding would turn into 0.
    const Case cases[] = {
        {{"--seconds", "1", "o"}, kLengthFrames, 63, 1},      // 62.5 rounds to the nearest pass
        {{"--seconds", "0.001", "o"}, kLengthFrames, 1, 1},   // never less than one pass
        {{"--seconds", "3.2", "o"}, kLengthFrames, 200, 1},
        {{"--frames", "68", "o"}, kLengthFrames, 68, 1},
        {{"--loops", "3", "o"}, kLengthLoops, 0, 3},
    };
    for (const Case& c : cases) {
        CaptureOptions o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << c.args[0] << " " << c.args[1] << ": " << error;
        EXPECT_EQ(o.length, c.length) << c.args[1];
        EXPECT_EQ(o.frames, c.frames) << c.args[1];
        EXPECT_EQ(o.loops, c.loops) << c.args[1];
    }
}

TEST(CaptureOptions, RejectsWhatItCannotRecord)
{
    // The still past the end comes before --frames on its command line, so it cannot be judged
    // while --stills is being read, only once the length is known.
    const std::vector<std::vector<const char*>> cases = {
        {},                                        // no output
        {"a.mp4", "b.mp4"},                        // two outputs
        {"--size", "321x180", "o"},                // odd width: no 4:2:0 video
        {"--size", "320x", "o"},
        {"--size", "8x8", "o"},                    // below 16
        {"--size", "99999x1080", "o"},
        {"--size", "-320x180", "o"},
        {"--stills", "0", "o"},                    // frames count from 1
        {"--stills", "1,,2", "o"},
        {"--stills", "5", "--frames", "4", "o"},   // a still past the end
        {"--seconds", "0", "o"},
        {"--seconds", "nan", "o"},
        {"--seconds", "1e30", "o"},
        {"--frames", "1", "--loops", "1", "o"},    // two lengths
        {"--loops", "0", "o"},
        {"--silent", "--module", "x.xm", "o"},
        {"--bogus", "o"},
        {"o", "--size"},                           // option without its value
    };
    for (const auto& args : cases) {
        // Fresh options for each case, so nothing a refused command line has set carries over into
        // the next.
        CaptureOptions o;
        std::string error;
        std::string shown;
        for (const char* a : args) shown += std::string(a) + " ";
        EXPECT_FALSE(parse(args, o, error)) << shown;
        EXPECT_FALSE(error.empty()) << shown;
    }
}

TEST(ProgressLine, ShowsFramesRateAndTimeLeft)
{
    // 100 frames in 2 s are 50 a second, so the 300 left need 6 s. The bar rounds down: 100 * 10 /
    // 400 is 2.5, shown as 2 marks.
    EXPECT_EQ(formatProgress(100, 400, 2.0, 10), "[##........] 100/400 frames  50.0 fps  0:06 left");
    EXPECT_EQ(formatProgress(400, 400, 8.0, 4), "[####] 400/400 frames  50.0 fps  0:00 left");
    // Plain lines for logs carry no bar; an hour and more shows hours.
    EXPECT_EQ(formatProgress(10, 40000, 1.0, 0), "10/40000 frames  10.0 fps  1:06:39 left");
    // Before any time has passed there is no rate to foresee the end from.
    EXPECT_EQ(formatProgress(0, 40, 0.0, 0), "0/40 frames  0.0 fps");
}

}  // namespace
