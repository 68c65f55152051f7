// scene_bench: the scene's two costs that matter, in one run.
//
//   ./bench.sh scene          (or build/native/bench/scene_bench [benchmark flags])
//
// BM_BuildColourWheel       allocate the record, buildColourWheel, free: the
//                           longest step of the start-up. The 43 MB table is
//                           fresh memory each time, so page faults are included.
// BM_FreshZeroedMemoryFloor the floor of that work: allocZeroed the same
//                           43,481,064 bytes, write every byte, free.
// BM_FloorToInt             4096 calls of floorToInt (items/s: calls per second).
// BM_ScrollerBusiestFrame   one drawScroller at the frame of one full pass of
//                           the text that draws the most cubes, GL going to the
//                           empty sink: the scroller's own work per frame.
// BM_GlCallsAlone           its peer: the same GL calls for as many cubes with
//                           nothing computed, the part of the frame that is the
//                           calls themselves.
//
// After the run one line gives wheel / floor (target: at most 1.5) and the
// frame time (target: under 50 microseconds), each from its best run; pass
// --benchmark_repetitions=5 on a busy machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gl.hpp"
#include "platform/heap.hpp"
#include "scene/colour_wheel.hpp"
#include "scene/scroll_text.hpp"
#include "scene/scroller.hpp"
#include "scene/scroller_draw.hpp"

namespace {

constexpr std::size_t kTableBytes = sizeof(RgbColour) * static_cast<std::size_t>(kColourWheelEntries);

// Seconds per iteration, the best run of each benchmark in this process (the
// machine may be shared; the best run is the least disturbed), for the summary.
double wheelSeconds = 0.0;
double floorSeconds = 0.0;
double frameSeconds = 0.0;
double callsSeconds = 0.0;
int32_t busiestFrameCubes = 0;
bool failed = false;  // any benchmark that could not run makes the program fail

void keepBest(double& best, double seconds)
{
    if (best == 0.0 || seconds < best) {
        best = seconds;
    }
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BuildColourWheel(benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ColourWheel* wheel = allocRecord<ColourWheel>();
        if (wheel == nullptr || !buildColourWheel(*wheel)) {
            freeMemory(wheel);
            failed = true;
            state.SkipWithError("the colour wheel could not be allocated");
            break;
        }
        benchmark::DoNotOptimize(wheel->entries);
        benchmark::ClobberMemory();
        freeMemory(wheel->entries);
        freeMemory(wheel);
    }
    if (state.error_occurred()) {
        return;
    }
    keepBest(wheelSeconds, secondsSince(start) / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTableBytes));
}

void BM_FreshZeroedMemoryFloor(benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        void* block = allocZeroed(kTableBytes);
        if (block == nullptr) {
            failed = true;
            state.SkipWithError("43 MB could not be allocated");
            break;
        }
        std::memset(block, 0x5a, kTableBytes);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
        freeMemory(block);
    }
    if (state.error_occurred()) {
        return;
    }
    keepBest(floorSeconds, secondsSince(start) / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTableBytes));
}

// floorToInt alone, over sixths of the circle as the sweep forms them; the
// wheel's build calls it once per entry.
void BM_FloorToInt(benchmark::State& state)
{
    static float sixths[4096];
    float hue = 0.0f;
    for (float& sixth : sixths) {
        sixth = hue * 0.016666668f;
        hue += 0.0879f;
    }
    int64_t sum = 0;
    for (auto _ : state) {
        for (float sixth : sixths) {
            sum += floorToInt(sixth);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}

int32_t litCells(const Glyph& glyph)
{
    int32_t lit = 0;
    for (int32_t cell = 0; cell < glyph.width * glyph.height; ++cell) {
        lit += glyph.cells[cell] != 0 ? 1 : 0;
    }
    return lit;
}

// Cubes the next drawScroller draws if it draws with this position (the
// letter positions as drawLetters forms them, the band ends included).
int32_t cubesAt(const Scroller& scroller, float position)
{
    int32_t cubes = 0;
    int32_t x = static_cast<int32_t>(kStartX);
    for (int32_t i = 0; i < scroller.letterCount; ++i) {
        const ScrollLetter& letter = scroller.letters[i];
        const float letterX = static_cast<float>(x) + position;
        if (letterX >= kBandLeft && letterX <= kBandRight) {
            cubes += litCells(*letter.glyph);
        }
        x += letterAdvance(letter);
    }
    return cubes;
}

// A built scroller and the saved state of its busiest frame.
struct BusiestFrame {
    ColourWheel* wheel;
    Scroller* scroller;
    Scroller savedScroller;
    std::vector<ScrollLetter> savedLetters;
    int32_t frame;  // frames drawn before it
    int32_t cubes;
    int32_t framesInPass;
};

bool prepareBusiestFrame(BusiestFrame& busiest)
{
    busiest.wheel = allocRecord<ColourWheel>();
    busiest.scroller = allocRecord<Scroller>();
    if (busiest.wheel == nullptr || busiest.scroller == nullptr || !buildColourWheel(*busiest.wheel) ||
        !buildScroller(*busiest.scroller, scrollText, busiest.wheel, 1.0f, 1.0f, 1.0f)) {
        return false;
    }
    Scroller& scroller = *busiest.scroller;

    // One full pass: from the start until the frame that wraps around. The
    // state before the busiest frame is the first with the most cubes.
    busiest.frame = -1;
    busiest.cubes = -1;
    int32_t frame = 0;
    for (;;) {
        const float before = scroller.position;
        const int32_t cubes = cubesAt(scroller, before);
        // A wrap draws from kWrapPosition instead of `before`: that frame starts the next pass.
        const bool wraps = wrapsAt(scroller, before);
        drawScroller(scroller);
        if (wraps) {
            break;
        }
        if (cubes > busiest.cubes) {
            busiest.cubes = cubes;
            busiest.frame = frame;
        }
        ++frame;
        if (frame > 1000000) {
            return false;  // never wrapped: the scroller is broken
        }
    }
    busiest.framesInPass = frame;

    // Replay from a fresh build up to the busiest frame and keep that state.
    std::memset(&scroller, 0, sizeof scroller);
    busiest.wheel->randomState = 0;
    if (!buildScroller(scroller, scrollText, busiest.wheel, 1.0f, 1.0f, 1.0f)) {
        return false;
    }
    for (int32_t i = 0; i < busiest.frame; ++i) {
        drawScroller(scroller);
    }
    if (cubesAt(scroller, scroller.position) != busiest.cubes) {
        return false;  // the replay did not reach the same frame
    }
    busiest.savedScroller = scroller;
    busiest.savedLetters.assign(scroller.letters, scroller.letters + scroller.letterCount);
    return true;
}

void restoreBusiestFrame(BusiestFrame& busiest)
{
    ScrollLetter* letters = busiest.scroller->letters;
    *busiest.scroller = busiest.savedScroller;
    busiest.scroller->letters = letters;
    std::memcpy(letters, busiest.savedLetters.data(), sizeof(ScrollLetter) * busiest.savedLetters.size());
}

void BM_ScrollerBusiestFrame(benchmark::State& state)
{
    // Built once per process: the wheel alone takes tens of milliseconds.
    // Like the program, the benchmark never frees what the scene builds.
    static BusiestFrame busiest{};
    static bool prepared = prepareBusiestFrame(busiest);
    if (!prepared) {
        failed = true;
        state.SkipWithError("the scroller could not be built or never wrapped around");
        return;
    }
    double timed = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        restoreBusiestFrame(busiest);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        drawScroller(*busiest.scroller);
        timed += secondsSince(start);
        benchmark::ClobberMemory();
    }
    const double perFrame = timed / static_cast<double>(state.iterations());
    keepBest(frameSeconds, perFrame);
    busiestFrameCubes = busiest.cubes;
    state.counters["frame"] = busiest.frame + 1;  // 1-based, as frames are counted on screen
    state.counters["cubes"] = busiest.cubes;
    state.counters["frames_in_pass"] = busiest.framesInPass;
    state.counters["ns_per_cube"] = busiest.cubes > 0 ? perFrame * 1e9 / busiest.cubes : 0.0;
}

// The peer of the busiest frame: the same GL calls for as many cubes, with
// nothing computed between them (the cube's corners come from a small table),
// so that the frame's time splits into the calls and the scroller's own work.
void BM_GlCallsAlone(benchmark::State& state)
{
    static const float corners[8][3] = {
        {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
        {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f},
    };
    const int32_t cubes = busiestFrameCubes > 0 ? busiestFrameCubes : 427;
    double timed = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t cube = 0; cube < cubes; ++cube) {
            const float x = static_cast<float>(cube & 7);
            glPushMatrix();
            glTranslatef(x, 1.0f, 0.25f);
            glBegin(GL_QUADS);
            glColor3f(0.25f, x, 0.0f);
            for (int32_t v = 0; v < 24; ++v) glVertex3f(corners[v & 7][0], corners[v & 7][1], corners[v & 7][2]);
            glEnd();
            glBegin(GL_LINES);
            glColor3f(1.0f, x, 0.0f);
            for (int32_t v = 0; v < 24; ++v) glVertex3f(corners[v & 7][0], corners[v & 7][1], corners[v & 7][2]);
            glEnd();
            glPopMatrix();
        }
        timed += secondsSince(start);
        benchmark::ClobberMemory();
    }
    keepBest(callsSeconds, timed / static_cast<double>(state.iterations()));
    state.counters["cubes"] = cubes;
}

}  // namespace

BENCHMARK(BM_BuildColourWheel)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FreshZeroedMemoryFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FloorToInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollerBusiestFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GlCallsAlone)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (wheelSeconds > 0.0 && floorSeconds > 0.0) {
        const double ratio = wheelSeconds / floorSeconds;
        std::printf("colour wheel %.2f ms, memory floor %.2f ms, ratio %.2f (target <= 1.5): %s\n",
                    wheelSeconds * 1e3, floorSeconds * 1e3, ratio, ratio <= 1.5 ? "met" : "MISSED");
    }
    if (frameSeconds > 0.0) {
        std::printf("scroller busiest frame %.1f us for %d cubes (target < 50 us): %s\n", frameSeconds * 1e6,
                    busiestFrameCubes, frameSeconds < 50e-6 ? "met" : "MISSED");
    }
    if (frameSeconds > 0.0 && callsSeconds > 0.0) {
        std::printf("of which the GL calls alone take %.1f us (%.0f%%); the scroller's own work %.1f us\n",
                    callsSeconds * 1e6, 100.0 * callsSeconds / frameSeconds, (frameSeconds - callsSeconds) * 1e6);
    }
    return failed ? 1 : 0;
}
