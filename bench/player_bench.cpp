// player_bench: how fast our player renders against libxmp and libopenmpt.
//
// usage: ./bench.sh player [Google Benchmark options]     (or build/.../bench/player_bench)
// Each module of the corpus (the fidelity test's modules) is rendered for 60
// seconds in memory, looping, by each of the three players with linear
// interpolation, one after the other on one thread. The time is process CPU
// time of the render loop alone (loading excluded), measured by the renderers
// themselves. Prints Google Benchmark's table, then seconds of audio per CPU
// second for each player and module and the ratios ours/libxmp and
// ours/libopenmpt, with their medians over the modules. Target: ours at least
// four times as fast as libxmp, over all modules and over the real ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fidelity/module_corpus.hpp"
#include "fidelity/openmpt_render.hpp"
#include "fidelity/player_render.hpp"
#include "fidelity/xmp_render.hpp"

namespace {

constexpr int32_t kSeconds = 60;

enum Contender { kOurs, kXmp, kOpenmpt, kContenderCount };
const char* const kContenderNames[kContenderCount] = {"ours", "libxmp", "libopenmpt"};

struct BenchModule {
    CorpusModule module;
    std::vector<uint8_t> bytes;
    // Best (lowest) CPU seconds per 60 s render over the repetitions; 0 = not run or failed.
    double cpuSeconds[kContenderCount] = {0, 0, 0};
    double audioSeconds[kContenderCount] = {0, 0, 0};
};

std::vector<BenchModule>& benchModules()
{
    static std::vector<BenchModule> modules;
    return modules;
}

StereoRender renderWith(Contender contender, const std::vector<uint8_t>& bytes)
{
    const int32_t frames = kSeconds * kFidelityRate;
    switch (contender) {
    case kOurs:
        return renderWithPlayer(bytes.data(), bytes.size(), frames, RenderEnd::kLoopSong);
    case kXmp:
        return renderWithXmp(bytes.data(), bytes.size(), frames, RenderEnd::kLoopSong);
    default:
        return renderWithOpenmpt(bytes.data(), bytes.size(), frames, RenderEnd::kLoopSong, 2);
    }
}

void renderModule(benchmark::State& state, std::size_t index, Contender contender)
{
    BenchModule& module = benchModules()[index];
    double audioSeconds = 0;
    for (auto _ : state) {
        const StereoRender render = renderWith(contender, module.bytes);
        if (!render.error.empty()) {
            state.SkipWithError(render.error.c_str());
            break;
        }
        state.SetIterationTime(render.renderCpuSeconds);
        audioSeconds = static_cast<double>(render.frameCount) / kFidelityRate;
        double& best = module.cpuSeconds[contender];
        if (best == 0 || render.renderCpuSeconds < best) {
            best = render.renderCpuSeconds;
        }
        module.audioSeconds[contender] = audioSeconds;
    }
    state.counters["audio_s"] = audioSeconds;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double speedOf(const BenchModule& module, int contender)
{
    return module.cpuSeconds[contender] > 0 ? module.audioSeconds[contender] / module.cpuSeconds[contender] : 0;
}

struct SpeedSummary {
    std::vector<double> speeds[kContenderCount];
    std::vector<double> overXmp;
    std::vector<double> overOpenmpt;
};

void printMedians(const char* label, const SpeedSummary& s)
{
    if (s.speeds[kOurs].empty() && s.speeds[kXmp].empty() && s.speeds[kOpenmpt].empty()) {
        return;
    }
    std::printf("%-32s %10.1f %10.1f %10.1f %12.2f %12.2f\n", label, median(s.speeds[kOurs]), median(s.speeds[kXmp]),
                median(s.speeds[kOpenmpt]), median(s.overXmp), median(s.overOpenmpt));
}

void printSummary()
{
    std::printf("\nseconds of audio per CPU second (best of the repetitions), 60 s each, one thread\n");
    std::printf("%-32s %10s %10s %10s %12s %12s\n", "module", "ours", "libxmp", "libopenmpt", "ours/libxmp",
                "ours/openmpt");
    SpeedSummary groups[3];  // real, conformance, all
    for (const BenchModule& module : benchModules()) {
        double speed[kContenderCount];
        for (int c = 0; c < kContenderCount; ++c) {
            speed[c] = speedOf(module, c);
        }
        if (speed[kOurs] == 0 && speed[kXmp] == 0 && speed[kOpenmpt] == 0) {
            continue;  // filtered out
        }
        const double overXmp = speed[kOurs] > 0 && speed[kXmp] > 0 ? speed[kOurs] / speed[kXmp] : 0;
        const double overOpenmpt = speed[kOurs] > 0 && speed[kOpenmpt] > 0 ? speed[kOurs] / speed[kOpenmpt] : 0;
        for (SpeedSummary* group : {&groups[module.module.kind == CorpusKind::kReal ? 0 : 1], &groups[2]}) {
            for (int c = 0; c < kContenderCount; ++c) {
                if (speed[c] > 0) {
                    group->speeds[c].push_back(speed[c]);
                }
            }
            if (overXmp > 0) {
                group->overXmp.push_back(overXmp);
            }
            if (overOpenmpt > 0) {
                group->overOpenmpt.push_back(overOpenmpt);
            }
        }
        std::printf("%-32s %10.1f %10.1f %10.1f %12.2f %12.2f\n", module.module.name.c_str(), speed[kOurs],
                    speed[kXmp], speed[kOpenmpt], overXmp, overOpenmpt);
    }
    printMedians("median, real modules", groups[0]);
    printMedians("median, conformance modules", groups[1]);
    printMedians("median, all modules", groups[2]);
    const bool met = median(groups[2].overXmp) >= 4.0 && median(groups[0].overXmp) >= 4.0;
    std::printf("target ours >= 4x libxmp (median ratio, all modules and real modules): %s\n", met ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv)
{
    for (const CorpusModule& module : listCorpusModules()) {
        BenchModule entry;
        entry.module = module;
        if (!readModuleFile(module.path, entry.bytes)) {
            std::fprintf(stderr, "player_bench: cannot read %s\n", module.path.c_str());
            return 1;
        }
        benchModules().push_back(std::move(entry));
    }
    if (benchModules().empty()) {
        std::fprintf(stderr, "player_bench: no module found (scripts/deps.sh player, then configure again)\n");
        return 1;
    }
    for (std::size_t i = 0; i < benchModules().size(); ++i) {
        for (int c = 0; c < kContenderCount; ++c) {
            const std::string name = std::string("render60s/") + kContenderNames[c] + "/" + benchModules()[i].module.name;
            benchmark::RegisterBenchmark(name.c_str(), renderModule, i, static_cast<Contender>(c))
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
