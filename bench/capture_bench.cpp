// capture_bench: how fast the capture tool records, in video frames per second.
//
//   ./bench.sh capture        (or build/native/bench/capture_bench [benchmark flags])
//
// Each case runs the real tool (tools/capture) as a program, OSMesa drawing and
// ffmpeg encoding included, on the first 300 frames of the piece at 62.5 a
// second, widescreen, and reports fps = frames / wall-clock seconds. The first
// cubes reach the picture on frame 95 and the view is full from about frame 200,
// so the figure is a little kinder than one from the middle of the text;
// the 1920x1080 case of 1,500 frames gives the steady rate.
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/capture-bench-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// state.range: width, height, frames, lossless (0/1).
void BM_Capture(benchmark::State& state)
{
    const std::string folder = scratchFolder();
    if (folder.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const long frames = static_cast<long>(state.range(2));
    const bool lossless = state.range(3) != 0;
    const std::string output = folder + (lossless ? "/bench.mkv" : "/bench.mp4");
    const std::string command = std::string(QM_CAPTURE_EXE) + " --size " + std::to_string(state.range(0)) + "x" +
                                std::to_string(state.range(1)) + " --widescreen --frames " + std::to_string(frames) +
                                (lossless ? " --lossless " : " ") + output + " </dev/null >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const auto stop = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("capture failed (is ffmpeg installed?)");
            break;
        }
        const double seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
        state.counters["fps"] = static_cast<double>(frames) / seconds;
        std::remove(output.c_str());
    }
    rmdir(folder.c_str());
}

BENCHMARK(BM_Capture)
    ->ArgNames({"w", "h", "frames", "lossless"})
    ->Args({1280, 720, 300, 0})
    ->Args({1920, 1080, 300, 0})
    ->Args({1280, 720, 300, 1})
    ->Args({1920, 1080, 300, 1})
    ->Args({1920, 1080, 1500, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
