// The capture tool end to end: it is run as a program and its files are decoded
// with ffmpeg. Small sizes and a few seconds keep every case short.
//
// Where the first cubes show: the first letter enters the band (and is drawn)
// on frame 68 at x = 49.75, but the camera 15 units away sees only about ±26.5
// units of the text with the widescreen frustum (±18 without), a little more
// where the wave pushes a row away. Its cubes first reach the picture on frame
// 95 (x = 29.5) in widescreen and on frame 103 (x = 23.5) without, at the right
// edge; these frames were found by recording and are pinned here.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "player/output_format.hpp"
#include "scene/pass_period.hpp"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 3;

std::string shellQuoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct CommandResult {
    int status;          // exit status, -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

CommandResult run(const std::string& command)
{
    CommandResult r{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, got);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The bytes a command writes to stdout (its stderr goes to the test's log).
std::vector<uint8_t> bytesOf(const std::string& command)
{
    std::vector<uint8_t> bytes;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return bytes;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(d);
    return names;
}

std::vector<uint8_t> decodedVideo(const std::string& file)
{
    return bytesOf("ffmpeg -v error -nostdin -i " + shellQuoted(file) + " -map 0:v -f rawvideo -pix_fmt rgb24 -");
}

std::vector<uint8_t> decodedAudio(const std::string& file)
{
    return bytesOf("ffmpeg -v error -nostdin -i " + shellQuoted(file) + " -map 0:a -f s16le -ac 2 -ar 44100 -");
}

std::string streamHashes(const std::string& file)
{
    return run("ffmpeg -v error -nostdin -i " + shellQuoted(file) + " -map 0:v -map 0:a -f framemd5 -").output;
}

int litPixels(const uint8_t* rgb, int& leftmost)
{
    int lit = 0;
    leftmost = kWidth;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = rgb + 3 * (static_cast<size_t>(y) * kWidth + x);
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
                ++lit;
                if (x < leftmost) leftmost = x;
            }
        }
    }
    return lit;
}

class CaptureRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tool and the decoding here both need ffmpeg: fail, never skip, without it.
        ASSERT_EQ(run("command -v ffmpeg").status, 0) << "ffmpeg is missing: scripts/deps.sh capture";
        std::string pattern = ::testing::TempDir() + "capture-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        if (!dir_.empty()) run("rm -rf " + shellQuoted(dir_));
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Runs capture at the test size; the arguments are words already quoted where needed.
    CommandResult capture(const std::string& arguments, const std::string& output) const
    {
        return run(std::string(QM_CAPTURE_EXE) + " --size " + std::to_string(kWidth) + "x" +
                   std::to_string(kHeight) + " " + arguments + " " + shellQuoted(output));
    }

    std::string dir_;
};

TEST_F(CaptureRun, SameArgumentsGiveTheSameFile)
{
    for (const char* format : {"--lossless", ""}) {
        SCOPED_TRACE(format[0] != '\0' ? "FFV1 + FLAC" : "H.264 + AAC");
        const std::string a = path("a.out");
        const std::string b = path("b.out");
        const std::string args = std::string(format) + " --widescreen --frames 140";
        const CommandResult first = capture(args, a);
        const CommandResult second = capture(args, b);
        ASSERT_EQ(first.status, 0) << first.output;
        ASSERT_EQ(second.status, 0) << second.output;
        const std::string hashes = streamHashes(a);
        EXPECT_NE(hashes.find("0,        139,"), std::string::npos) << "no frame 140 in\n" << hashes;
        EXPECT_EQ(hashes, streamHashes(b));
        EXPECT_TRUE(fileBytes(a) == fileBytes(b)) << "the files differ byte for byte";
        std::remove(a.c_str());
        std::remove(b.c_str());
    }
}

TEST_F(CaptureRun, FrameNOfTheVideoIsPassNOfThePiece)
{
    struct Case {
        const char* flags;
        int lastDark;  // the frame before the first cubes reach the picture
    };
    for (const Case& c : {Case{"--widescreen", 94}, Case{"", 102}}) {
        SCOPED_TRACE(c.flags);
        const int firstLit = c.lastDark + 1;
        const std::string video = path("sync.mkv");
        const CommandResult r = capture(std::string(c.flags) + " --lossless --silent --frames " + std::to_string(firstLit) +
                                  " --stills 1,67,68," + std::to_string(c.lastDark) + "," + std::to_string(firstLit),
                              video);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::vector<uint8_t> frames = decodedVideo(video);
        ASSERT_EQ(frames.size(), kFrameBytes * firstLit);

        int leftmost = 0;
        for (int frame : {1, 67, 68, c.lastDark}) {
            const std::vector<uint8_t> still = decodedVideo(path("sync-frame-" + std::string(6 - std::to_string(frame).size(), '0') +
                                                                 std::to_string(frame) + ".png"));
            ASSERT_EQ(still.size(), kFrameBytes) << "still " << frame;
            EXPECT_EQ(litPixels(still.data(), leftmost), 0) << "frame " << frame << " is not dark";
        }
        const std::vector<uint8_t> still = decodedVideo(path("sync-frame-" + std::string(6 - std::to_string(firstLit).size(), '0') +
                                                             std::to_string(firstLit) + ".png"));
        ASSERT_EQ(still.size(), kFrameBytes);
        EXPECT_GT(litPixels(still.data(), leftmost), 0) << "frame " << firstLit << " shows nothing";
        EXPECT_GT(leftmost, kWidth * 3 / 4) << "the first cubes enter from the right";
        // The video's last frame is the same pass as the still of that number.
        EXPECT_TRUE(std::equal(still.begin(), still.end(), frames.end() - static_cast<long>(kFrameBytes)));
        EXPECT_EQ(litPixels(frames.data() + kFrameBytes * (c.lastDark - 1), leftmost), 0);
        run("rm -f " + shellQuoted(dir_) + "/*");
    }
}

TEST_F(CaptureRun, PictureIsUpright)
{
    // "!" alone, near the middle of the view on frame 134 (x = 0.25): its bar is
    // above its dot, so the dark rows between them lie in the lower part of it.
    const std::string text = path("bang.txt");
    std::ofstream(text) << "!";
    const std::string video = path("bang.mkv");
    const CommandResult r = capture("--widescreen --lossless --silent --frames 134 --stills 134 --text " + shellQuoted(text), video);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<uint8_t> still = decodedVideo(path("bang-frame-000134.png"));
    ASSERT_EQ(still.size(), kFrameBytes);
    std::vector<bool> rowLit(kHeight, false);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = still.data() + 3 * static_cast<size_t>(y) * kWidth;
        rowLit[y] = std::any_of(row, row + 3 * kWidth, [](uint8_t v) { return v != 0; });
    }
    int top = 0;
    while (top < kHeight && !rowLit[top]) ++top;
    int bottom = kHeight - 1;
    while (bottom > top && !rowLit[bottom]) --bottom;
    ASSERT_LT(top, bottom) << "nothing drawn";
    int gapFirst = -1;
    int gapLast = -1;
    for (int y = top; y <= bottom; ++y) {
        if (!rowLit[y]) {
            if (gapFirst < 0) gapFirst = y;
            gapLast = y;
        }
    }
    ASSERT_GE(gapFirst, 0) << "no gap between the bar and the dot";
    EXPECT_GT(gapFirst + gapLast, top + bottom) << "the dot is above the bar: rows " << top << ".." << bottom
                                                << ", gap " << gapFirst << ".." << gapLast;
}

TEST_F(CaptureRun, AudioIsAsLongAsTheVideo)
{
    // 133 passes of 705.6 frames: 93,844.8, so 93,844 stereo frames at 44,100 Hz.
    constexpr size_t kSamples = 93844;
    const std::string flac = path("length.mkv");
    const std::string aac = path("length.mp4");
    ASSERT_EQ(capture("--lossless --frames 133", flac).status, 0);
    ASSERT_EQ(capture("--frames 133", aac).status, 0);
    EXPECT_EQ(decodedAudio(flac).size(), kSamples * 4);
    // AAC codes whole blocks of 1024: the length the file records and what the
    // decoder gives may run up to one block past the picture, never short of it.
    const size_t decoded = decodedAudio(aac).size() / 4;
    EXPECT_GE(decoded, kSamples);
    EXPECT_LT(decoded, kSamples + 1024);
    const CommandResult probe = run("ffprobe -v error -select_streams a:0 -show_entries stream=duration_ts -of csv=p=0 " + shellQuoted(aac));
    const long recorded = std::strtol(probe.output.c_str(), nullptr, 10);
    EXPECT_GE(recorded, static_cast<long>(kSamples)) << probe.output;
    EXPECT_LT(recorded, static_cast<long>(kSamples) + 1024) << probe.output;
    const CommandResult frames = run("ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 " + shellQuoted(aac));
    EXPECT_EQ(frames.output, "133\n");
}

TEST_F(CaptureRun, AudioIsTheSongAsXmrenderRendersIt)
{
    // 125 passes are exactly 2 seconds: 88,200 frames.
    const std::string video = path("song.mkv");
    const std::string wav = path("song.wav");
    ASSERT_EQ(capture("--lossless --frames 125 --module " + shellQuoted(QM_SONG_FILE), video).status, 0);
    const CommandResult render = run(std::string(QM_XMRENDER_EXE) + " " + shellQuoted(QM_SONG_FILE) + " " + shellQuoted(wav) +
                           " --loop --seconds 2");
    ASSERT_EQ(render.status, 0) << render.output;
    const std::vector<uint8_t> reference = fileBytes(wav);
    ASSERT_EQ(reference.size(), 44u + 88200u * 4u);
    const std::vector<uint8_t> captured = decodedAudio(video);
    ASSERT_EQ(captured.size(), 88200u * 4u);
    EXPECT_TRUE(std::equal(captured.begin(), captured.end(), reference.begin() + 44));
    EXPECT_NE(std::count(captured.begin(), captured.end(), 0), static_cast<long>(captured.size())) << "silent";
}

TEST_F(CaptureRun, LoopsEndBeforeTheTextStartsAgain)
{
    // "I" alone: the scroller wraps at frames 202 and 536 (position back to 100).
    const std::string text = path("letter.txt");
    std::ofstream(text) << "I";
    const CommandResult trace = run(std::string(QM_FRAME_DUMP_EXE) + " --summary --text " + shellQuoted(text) + " --frames 201-202,535-536");
    EXPECT_EQ(trace.output,
              "frame 201 position -150.75 cubes 14\nframe 202 position 99.25 cubes 0\n"
              "frame 535 position -150.5 cubes 14\nframe 536 position 99.25 cubes 0\n");
    for (const auto& c : {std::make_pair("1", 201), std::make_pair("2", 535)}) {
        const std::string video = path(std::string("loops") + c.first + ".mkv");
        const CommandResult r = capture(std::string("--lossless --silent --loops ") + c.first + " --text " + shellQuoted(text), video);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(decodedVideo(video).size(), kFrameBytes * c.second) << c.first << " loops";
        EXPECT_EQ(decodedAudio(video).size(),
                  static_cast<size_t>(framesAtPassEnd(c.second, kOutputRate)) * kOutputFrameBytes);
    }
}

TEST_F(CaptureRun, FailuresSayWhyAndLeaveNothingBehind)
{
    // A stand-in encoder that takes a little and then fails, as a full disk would make ffmpeg fail.
    const std::string tools = dir_ + "-bin";
    ASSERT_EQ(mkdir(tools.c_str(), 0755), 0);
    const std::string failing = tools + "/ffmpeg-that-fails";
    std::ofstream(failing) << "#!/bin/sh\nhead -c 100000 >/dev/null\necho 'No space left on device' >&2\nexit 1\n";
    chmod(failing.c_str(), 0755);
    const std::string empty = tools + "/empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);

    struct Case {
        const char* what;
        std::string environment;
        std::string output;
        const char* message;
    };
    const Case cases[] = {
        {"ffmpeg not in PATH", "env -u QM_FFMPEG PATH=" + shellQuoted(empty) + " ", path("out.mp4"), "ffmpeg not found"},
        {"QM_FFMPEG names nothing", "QM_FFMPEG=" + shellQuoted(tools + "/none") + " ", path("out.mp4"), "ffmpeg not found"},
        {"folder missing", "", path("no-such-folder/out.mp4"), "cannot write"},
        {"encoder fails", "QM_FFMPEG=" + shellQuoted(failing) + " ", path("out.mp4"), "ffmpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult r = run(c.environment + QM_CAPTURE_EXE + " --size 320x180 --silent --frames 60 " + shellQuoted(c.output));
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        const std::vector<std::string> left = filesIn(dir_);
        std::string names;
        for (const std::string& n : left) names += n + " ";
        for (const std::string& n : left) EXPECT_EQ(n.find("partial"), std::string::npos) << names;
        EXPECT_EQ(std::count(left.begin(), left.end(), std::string("out.mp4")), 0) << names;
        run("rm -f " + shellQuoted(dir_) + "/*");
    }
    run("rm -rf " + shellQuoted(tools));
}

}  // namespace
