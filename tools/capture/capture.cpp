// capture: records the piece to a video file, pass by pass, without a display.
//
//   capture [--size WxH] [--widescreen] [--lossless] [--stills LIST]
//           [--seconds N | --loops N | --frames N] [--module FILE | --silent]
//           [--text FILE] OUTPUT
//
// The scene runs exactly as in the program, one pass per video frame at 62.5
// frames a second (the main loop's 16 ms, scene/pass_period), drawn off screen by
// OSMesa. Pass n takes the music from output frame framesAtPassEnd(n - 1) up to
// framesAtPassEnd(n) (705.6 frames a pass at 44,100 Hz, counted in integers), so
// picture and sound never drift. Frame 1
// is the first pass after the scene is built; the music starts with it.
//
// OUTPUT is H.264 + AAC in MP4, or with --lossless FFV1 (RGB) + FLAC in Matroska,
// whatever its name ends in. The same arguments give the same file. The length
// is one pass of the text unless --seconds, --loops (passes of the text: the
// video ends before the frame on which the text starts again) or --frames say
// otherwise. --stills 1,500 also writes those frames as PNG next to OUTPUT,
// named after it: OUTPUT without its extension, then "-frame-000500.png".
// --module picks the XM file (default: the song of the build tree this tool was
// built in, ../music/quillmere.xm from the tool's folder); --silent records silence.
// --text scrolls a file's bytes (up to a zero byte) instead of the piece's text.
//
// Needs ffmpeg (QM_FFMPEG, else PATH). The file appears only when complete: it is
// written under a temporary name in OUTPUT's folder and renamed at the end, and
// removed on any failure. Progress goes to stderr. Exit status 0 on success, 1 on
// a failure (said on stderr), 2 on bad arguments.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "capture_options.hpp"
#include "ffmpeg_process.hpp"
#include "offscreen_gl.hpp"
#include "pass_audio.hpp"
#include "progress_bar.hpp"
#include "player/output_format.hpp"
#include "scene/pass_period.hpp"
#include "scene/scene.hpp"
#include "scene/scroller_motion.hpp"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t encoderPid = 0;

// Ending ffmpeg too unblocks any write to it; the loop then cleans up.
void requestStop(int)
{
    stopRequested = 1;
    if (encoderPid > 0) kill(static_cast<pid_t>(encoderPid), SIGTERM);
}

// The sound of passes 1..passes into the encoder, on a thread of its own, so that
// neither stream waits for the other whichever ffmpeg reads first.
struct AudioFeed {
    PassAudio* audio;
    int fd;
    int64_t passes;
    bool ok;
};

void feedAudio(AudioFeed* feed)
{
    int16_t samples[kOutputChannels * kMaxPassSamples];
    for (int64_t pass = 1; pass <= feed->passes; ++pass) {
        const int32_t count = renderPass(*feed->audio, samples);
        if (!writeAll(feed->fd, samples, static_cast<size_t>(kOutputFrameBytes) * static_cast<size_t>(count))) {
            return;
        }
    }
    feed->ok = true;
}

const char kUsage[] =
    "usage: capture [--size WxH] [--widescreen] [--lossless] [--stills LIST]\n"
    "               [--seconds N | --loops N | --frames N] [--module FILE | --silent]\n"
    "               [--text FILE] OUTPUT\n";

struct OutputPaths {
    std::string final;      // what the user asked for
    std::string temporary;  // same folder, hidden, unique to this process
    std::string stillStem;  // final without its extension
};

OutputPaths outputPaths(const std::string& output)
{
    OutputPaths paths;
    paths.final = output;
    const size_t slash = output.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
    paths.temporary = dir + "." + base + ".partial-" + std::to_string(static_cast<long>(getpid()));
    const size_t dot = base.rfind('.');
    paths.stillStem = dir + (dot == std::string::npos || dot == 0 ? base : base.substr(0, dot));
    return paths;
}

std::string stillPath(const OutputPaths& paths, int64_t frame)
{
    char number[32];
    std::snprintf(number, sizeof number, "-frame-%06lld.png", static_cast<long long>(frame));
    return paths.stillStem + number;
}

// Claims the temporary name, which also shows that the folder takes new files.
bool claimFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
    return true;
}

std::string toolFolder()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    self[n] = '\0';
    std::string path(self);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > INT32_MAX) break;
    }
    const bool ok = std::ferror(file) == 0 && bytes.size() <= INT32_MAX;
    std::fclose(file);
    return ok;
}

std::string sizeText(const CaptureOptions& o)
{
    return std::to_string(o.width) + "x" + std::to_string(o.height);
}

std::vector<std::string> rawVideoInput(const CaptureOptions& o)
{
    // One video frame per pass: 1000 / 16 frames a second.
    const std::string passRate = std::to_string(1000) + "/" + std::to_string(kPassPeriodMs);
    return {"-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", sizeText(o), "-framerate", passRate,
            "-thread_queue_size", "64", "-i", "pipe:0"};
}

// Every setting is fixed (threads included), and no time, name or version of the
// run goes into the file: the same arguments give the same bytes.
std::vector<std::string> videoArguments(const CaptureOptions& o, const std::string& target)
{
    std::vector<std::string> a = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    const std::vector<std::string> video = rawVideoInput(o);
    a.insert(a.end(), video.begin(), video.end());
    a.insert(a.end(), {"-f", "s16le", "-ar", std::to_string(kOutputRate), "-ac", std::to_string(kOutputChannels),
                       "-thread_queue_size", "1024", "-i", "pipe:3",
                       "-map", "0:v:0", "-map", "1:a:0", "-map_metadata", "-1", "-map_chapters", "-1",
                       "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact"});
    if (o.lossless) {
        a.insert(a.end(), {"-c:v", "ffv1", "-level", "3", "-g", "1", "-slices", "4", "-slicecrc", "1",
                           "-threads", "4", "-pix_fmt", "bgr0", "-c:a", "flac", "-f", "matroska", target});
    } else {
        a.insert(a.end(), {"-vf", "scale=flags=accurate_rnd+bitexact:out_color_matrix=bt709:out_range=tv,format=yuv420p",
                           "-c:v", "libx264", "-preset", "medium", "-crf", "18", "-threads", "8",
                           "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                           "-color_range", "tv", "-c:a", "aac", "-b:a", "192k",
                           "-movflags", "+faststart", "-f", "mp4", target});
    }
    return a;
}

bool writeStill(const std::string& ffmpeg, const CaptureOptions& o, const uint8_t* pixels, const std::string& path)
{
    const std::string temporary = path + ".partial-" + std::to_string(static_cast<long>(getpid()));
    if (!claimFile(temporary)) {
        std::fprintf(stderr, "capture: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::vector<std::string> a = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    const std::vector<std::string> video = rawVideoInput(o);
    a.insert(a.end(), video.begin(), video.end());
    a.insert(a.end(), {"-frames:v", "1", "-map_metadata", "-1", "-fflags", "+bitexact", "-flags", "+bitexact",
                       "-c:v", "png", "-f", "image2", "-update", "1", temporary});
    FfmpegProcess still;
    bool ok = startFfmpeg(still, ffmpeg, a, false);
    if (ok) {
        const bool wrote = writeAll(still.videoFd, pixels, static_cast<size_t>(o.width) * o.height * 3);
        ok = finishFfmpeg(still) && wrote;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "capture: could not write the still %s\n", path.c_str());
    }
    return ok;
}

void ignoreProgress(void*, int32_t) {}

}  // namespace

int main(int argc, char** argv)
{
    CaptureOptions options;
    std::string error;
    if (!parseCaptureOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "capture: %s\n%s", error.c_str(), kUsage);
        return 2;
    }

    std::string ffmpeg;
    if (!findFfmpeg(ffmpeg)) {
        std::fprintf(stderr, "capture: ffmpeg not found (%s); install it with scripts/deps.sh capture\n",
                     std::getenv("QM_FFMPEG") != nullptr ? "QM_FFMPEG names no program" : "not in PATH");
        return 1;
    }

    PassAudio audio;
    std::vector<uint8_t> module;
    if (options.silent) {
        openSilentPassAudio(audio);
    } else {
        const std::string path = options.module != nullptr ? std::string(options.module)
                                                           : toolFolder() + "/../music/quillmere.xm";
        if (!readWholeFile(path, module)) {
            std::fprintf(stderr, "capture: cannot read the module %s (give --module FILE, or --silent)\n", path.c_str());
            return 1;
        }
        if (!openPassAudio(audio, module.data(), static_cast<int32_t>(module.size()))) {
            std::fprintf(stderr, "capture: %s is not an XM module the player takes\n", path.c_str());
            return 1;
        }
    }

    std::vector<uint8_t> text;
    if (options.text != nullptr) {
        if (!readWholeFile(options.text, text)) {
            std::fprintf(stderr, "capture: cannot read the text %s\n", options.text);
            return 1;
        }
        text.push_back(0);  // the scroller takes a zero-terminated text: a zero byte in the file ends it
    }

    OffscreenGl gl;
    if (!openOffscreenGl(gl, options.width, options.height)) {
        std::fprintf(stderr, "capture: no OSMesa context of %dx%d\n", options.width, options.height);
        return 1;
    }
    DisplaySettings settings = {options.width, options.height, 0, options.widescreen ? 1 : 0};
    const ProgressReporter reporter = {nullptr, ignoreProgress};
    const bool built = options.text != nullptr
                           ? sceneInitWithText(reporter, settings, reinterpret_cast<const char*>(text.data()))
                           : sceneInit(reporter, settings);
    if (!built) {
        std::fprintf(stderr, "capture: the scene could not be built (out of memory)\n");
        return 1;
    }
    const Scroller* scroller = sceneScroller();
    const int64_t total = options.length == kLengthFrames ? options.frames
                                                          : framesUntilWrap(*scroller, options.loops, kMaxCaptureFrames);
    if (options.length == kLengthLoops && scroller->letterCount == 0) {
        std::fprintf(stderr, "capture: the text is empty, so it never wraps around; give --frames or --seconds\n");
        return 1;
    }
    if (total == 0) {
        std::fprintf(stderr, "capture: %lld loops are more than %lld frames\n", static_cast<long long>(options.loops),
                     static_cast<long long>(kMaxCaptureFrames));
        return 1;
    }

    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGHUP, requestStop);

    const OutputPaths paths = outputPaths(options.output);
    if (!claimFile(paths.temporary)) {
        std::fprintf(stderr, "capture: cannot write %s: %s\n", paths.final.c_str(), std::strerror(errno));
        return 1;
    }

    FfmpegProcess encoder;
    if (!startFfmpeg(encoder, ffmpeg, videoArguments(options, paths.temporary), true)) {
        std::remove(paths.temporary.c_str());
        std::fprintf(stderr, "capture: cannot start %s: %s\n", ffmpeg.c_str(), std::strerror(errno));
        return 1;
    }
    encoderPid = encoder.pid;
    AudioFeed feed = {&audio, encoder.audioFd, total, false};
    std::thread audioThread(feedAudio, &feed);

    const size_t frameBytes = static_cast<size_t>(options.width) * options.height * 3;
    std::vector<uint8_t> pixels(frameBytes);
    ProgressBar bar;
    startProgress(bar, total, isatty(STDERR_FILENO) != 0);

    bool ok = true;
    size_t nextStill = 0;
    int64_t frames = 0;
    int64_t wraps = 0;
    for (int64_t frame = 1; ok; ++frame) {
        if (options.length == kLengthFrames && frame > options.frames) break;
        if (stopRequested) break;
        const float before = scroller->position;
        sceneFrame();
        // The wrap-around is the only step at which the position grows.
        if (options.length == kLengthLoops && scroller->position > before && ++wraps == options.loops) break;
        readTopDownRgb(gl, pixels.data());
        if (!writeAll(encoder.videoFd, pixels.data(), frameBytes)) {
            if (!stopRequested) {
                std::fprintf(stderr, "\ncapture: ffmpeg stopped taking frames at frame %lld\n",
                             static_cast<long long>(frame));
            }
            ok = false;
            break;
        }
        while (nextStill < options.stills.size() && options.stills[nextStill] == frame) {
            ok = writeStill(ffmpeg, options, pixels.data(), stillPath(paths, frame)) && ok;
            ++nextStill;
        }
        frames = frame;
        showProgress(bar, frames);
    }
    endProgress(bar, frames);
    if (stopRequested) {
        std::fprintf(stderr, "capture: interrupted\n");
        ok = false;
    }
    if (ok && frames != total) {
        // The sound was cut for `total` passes: a picture of another length would not match it.
        std::fprintf(stderr, "capture: the text wrapped at frame %lld, not at %lld as foreseen\n",
                     static_cast<long long>(frames + 1), static_cast<long long>(total + 1));
        ok = false;
    }

    if (ok) {
        closeVideo(encoder);
        audioThread.join();
        ok = finishFfmpeg(encoder) && feed.ok;
        if (!ok) std::fprintf(stderr, "capture: ffmpeg failed; nothing written to %s\n", paths.final.c_str());
    } else {
        stopFfmpeg(encoder);
        audioThread.join();
        abortFfmpeg(encoder);
    }
    encoderPid = 0;
    if (ok && nextStill < options.stills.size()) {
        std::fprintf(stderr, "capture: the recording ends at frame %lld, before the still at frame %lld\n",
                     static_cast<long long>(frames), static_cast<long long>(options.stills[nextStill]));
        ok = false;
    }
    if (ok && std::rename(paths.temporary.c_str(), paths.final.c_str()) != 0) {
        std::fprintf(stderr, "capture: cannot write %s: %s\n", paths.final.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        std::remove(paths.temporary.c_str());
        closePassAudio(audio);
        closeOffscreenGl(gl);
        return 1;
    }
    closePassAudio(audio);
    closeOffscreenGl(gl);
    std::printf("capture: wrote %s (%lld frames, %.3f s, %s%s)\n", paths.final.c_str(), static_cast<long long>(frames),
                static_cast<double>(passEndSample(frames)) / kOutputRate, sizeText(options).c_str(),
                options.widescreen ? " widescreen" : "");
    return 0;
}
