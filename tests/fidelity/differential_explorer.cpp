// differential_explorer: many generated modules, our player against libopenmpt.
//
//   differential_explorer [--seeds N] [--first S] [--jobs J] [--shrink-trials T] [--no-shrink]
//                         [--show K] [--seed S] [--write DIR] [--list FILE] [--calibrate]
//
// Plays seeds S..S+N-1 (default 1..2000) on J threads (default: the cores, at
// most 6), shrinks each module that differs, and prints the agreement rate,
// the effects and settings most often left in the shrunk modules, one line per
// differing seed (its tracker, frequency table, the bars it misses, what the
// shrunk module still holds), and the differing seeds. --show K also lists the
// shrunk modules of the first K differing seeds cell by cell; --seed S does
// that for one seed alone; --write DIR saves seedS.xm and seedS-shrunk.xm of
// every differing seed there. --list FILE writes the differing seeds in the
// form of tests/fidelity/generated_differences.txt (run it with --seeds 400 to
// renew that list). --calibrate plays libopenmpt's cubic filter in
// place of our player: every module should then agree.
// Run through ./bench.sh differential; not part of the test command.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fidelity/differential.hpp"
#include "fidelity/openmpt_render.hpp"
#include "fidelity/xm_listing.hpp"

namespace {

// Gives the calibration run the same signature as renderWithPlayer, so main can pick either
// through one ModuleRenderer. The fixed 4 selects the cubic filter; the reference side plays
// linear, so whatever still differs comes from the harness and not from a player.
StereoRender renderCubic(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end)
{
    return renderWithOpenmpt(bytes, byteCount, maxFrames, end, 4);
}

struct Options {
    uint64_t first = 1;
    int64_t seeds = 2000;
    // 0 or less means "not chosen"; parse replaces it, so main never starts a run with no workers.
    int32_t jobs = 0;
    int32_t shrinkTrials = kDefaultShrinkTrials;
    bool shrink = true;
    int32_t show = 0;
    // Set together with seeds = 1. It also changes the output and the exit code, which --seeds 1
    // does not.
    bool oneSeed = false;
    std::string writeDir;
    std::string listFile;
    bool calibrate = false;
};

void usage()
{
    std::fprintf(stderr,
                 "usage: differential_explorer [--seeds N] [--first S] [--jobs J] [--shrink-trials T] [--no-shrink]\n"
                 "                             [--show K] [--seed S] [--write DIR] [--list FILE] [--calibrate]\n");
}

// Reads the flags from left to right, a later one overwriting an earlier. An unknown flag, and a
// known one whose value is missing, both fall through to the final else and are refused. Text that
// is no number reads as 0, so "--seeds x" is caught by the check at the end.
bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Guards each ++i below, so argv is not read past its last argument.
        const bool hasValue = i + 1 < argc;
        if (a == "--seeds" && hasValue) o.seeds = std::atoll(argv[++i]);
        else if (a == "--first" && hasValue) o.first = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--jobs" && hasValue) o.jobs = std::atoi(argv[++i]);
        else if (a == "--shrink-trials" && hasValue) o.shrinkTrials = std::atoi(argv[++i]);
        else if (a == "--no-shrink") o.shrink = false;
        else if (a == "--show" && hasValue) o.show = std::atoi(argv[++i]);
        else if (a == "--seed" && hasValue) {
            o.first = std::strtoull(argv[++i], nullptr, 10);
            o.seeds = 1;
            o.oneSeed = true;
        } else if (a == "--write" && hasValue) o.writeDir = argv[++i];
        else if (a == "--list" && hasValue) o.listFile = argv[++i];
        else if (a == "--calibrate") o.calibrate = true;
        else return false;
    }
    // hardware_concurrency may answer 0 when the core count is unknown: max lifts that to 1, min
    // caps it at 6. So 0 cores give 1 thread, 4 give 4 and 16 give 6.
    if (o.jobs <= 0) o.jobs = static_cast<int32_t>(std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
    // At least one seed is needed: main reads outcomes[0] for --seed and divides by the seed count
    // for the agreement rate.
    return o.seeds > 0;
}

// Without a newline find gives npos, and substr then returns the whole text; an empty text stays
// empty.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Walks the order list and not the stored patterns, so a pattern played twice counts twice and one
// never played counts nothing. Orders that point past the last pattern are skipped.
int32_t cellCount(const XmBuild& b)
{
    int32_t cells = 0;
    for (uint8_t order : b.orders)
        if (order < b.patterns.size())
            for (const XmBuildCell& c : b.patterns[order].cells)
                cells += (c.note || c.instrument || c.volume || c.effect || c.parameter) ? 1 : 0;
    return cells;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A failed open leaves the stream in error, so the one check after the write covers both. The
    // failure is only reported; the remaining files are still attempted.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// One line a seed: "seed | tracker, table: the first bar missed; shrunk: features".
void writeList(const std::string& path, const std::vector<const SeedOutcome*>& differing, bool shrunk)
{
    std::ofstream out(path);
    out << "# Pinned generated seeds (generated_test) that still differ from libopenmpt, one a line:\n"
           "# the seed, then what differs (the first bar the module misses; what its shrunk module holds).\n"
           "# Written by differential_explorer --seeds 400 --list FILE.\n";
    for (const SeedOutcome* o : differing) {
        // Keeps the list short and stable: of the first failing bar only the text before " ("
        // stays, which drops the details in brackets after it.
        std::string bar = firstLine(o->verdict.failures);
        const std::size_t segments = bar.find(" (");
        if (segments != std::string::npos) bar.resize(segments);
        out << o->seed << " | \"" << o->generated.build.trackerName << "\", "
            << (o->generated.build.linearFrequencies ? "linear" : "Amiga") << ": " << bar;
        if (shrunk && o->verdict.error.empty()) {
            const std::vector<std::string> features = xmFeatures(o->shrunk);
            out << "; shrunk: ";
            if (features.empty()) out << "one plain note";
            for (size_t i = 0; i < features.size(); ++i) out << (i ? ", " : "") << features[i];
        }
        out << "\n";
    }
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

}  // namespace

// Exit codes: 2 for bad arguments, 1 or 0 for a single seed that differs or agrees, and 0 for a
// run over many seeds however many differ.
int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    const ModuleRenderer tested = o.calibrate ? renderCubic : renderWithPlayer;
    // Sized before the threads start, so a worker writes only to the slot of its own seed, without
    // a lock and without the vector moving.
    std::vector<SeedOutcome> outcomes(static_cast<size_t>(o.seeds));
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> done{0};
    std::fprintf(stderr, "differential: seeds %llu..%llu, %d threads, %s\n", static_cast<unsigned long long>(o.first),
                 static_cast<unsigned long long>(o.first + o.seeds - 1), o.jobs,
                 o.calibrate ? "libopenmpt cubic against linear" : "our player against libopenmpt (linear)");
    std::vector<std::thread> workers;
    for (int32_t j = 0; j < o.jobs; ++j) {
        workers.emplace_back([&] {
            // The shared counter hands out each index once, and a slow seed holds up only its own
            // thread. Every worker takes one index too many before it stops: 3 seeds on 2 threads
            // leave next at 5.
            for (int64_t i = next++; i < o.seeds; i = next++) {
                outcomes[static_cast<size_t>(i)] = exploreSeed(o.first + static_cast<uint64_t>(i), o.shrink, o.shrinkTrials, tested);
                const int64_t finished = ++done;
                if (finished % 100 == 0) std::fprintf(stderr, "  %lld of %lld\n", static_cast<long long>(finished), static_cast<long long>(o.seeds));
            }
        });
    }
    // The joins make the workers' results visible here; nothing may read outcomes before them.
    for (std::thread& w : workers) w.join();

    int64_t agree = 0;
    int64_t errors = 0;
    double cpu = 0;
    std::map<std::string, int32_t> featureCounts;
    // Points into outcomes, which is not resized after this, and keeps the seeds in ascending
    // order whichever thread finished first.
    std::vector<const SeedOutcome*> differing;
    for (const SeedOutcome& out : outcomes) {
        cpu += out.cpuSeconds;
        if (!out.verdict.differs) {
            ++agree;
            continue;
        }
        differing.push_back(&out);
        // Seeds with an error are counted among the differing ones too, but have no shrunk module
        // to take features from.
        if (!out.verdict.error.empty()) ++errors;
        if (o.shrink && out.verdict.error.empty())
            for (const std::string& f : xmFeatures(out.shrunk)) ++featureCounts[f];
    }

    if (o.oneSeed) {
        const SeedOutcome& out = outcomes[0];
        std::printf("seed %llu: %s, estimated %.1f s, rendered up to %.0f s%s\n", static_cast<unsigned long long>(out.seed),
                    out.verdict.differs ? "DIFFERS" : "agrees", out.generated.estimatedSeconds,
                    out.generated.renderSeconds, out.generated.looped ? " looped" : "");
        std::printf("  %s\n%s", figuresLine(out.verdict).c_str(), out.verdict.failures.c_str());
        if (out.verdict.differs && o.shrink && out.verdict.error.empty()) {
            std::printf("shrunk in %d trials to %d cells: %s\n%s%s", out.shrinkTrials, cellCount(out.shrunk),
                        figuresLine(out.shrunkVerdict).c_str(), out.shrunkVerdict.failures.c_str(),
                        listXm(out.shrunk).c_str());
        }
    }
    // Comes before the return for --seed, so --write works with a single seed as well; --list is
    // handled after that return and has no effect there.
    if (!o.writeDir.empty()) {
        for (const SeedOutcome* out : differing) {
            const std::string base = o.writeDir + "/seed" + std::to_string(out->seed);
            writeFile(base + ".xm", buildXm(out->generated.build));
            if (o.shrink && out->verdict.error.empty()) writeFile(base + "-shrunk.xm", buildXm(out->shrunk));
        }
    }
    if (o.oneSeed) return outcomes[0].verdict.differs ? 1 : 0;
    if (!o.listFile.empty()) writeList(o.listFile, differing, o.shrink);

    std::printf("differing seeds, one a line: seed | tracker, frequencies | bars missed | shrunk module (cells, trials): features\n");
    for (size_t k = 0; k < differing.size(); ++k) {
        const SeedOutcome& out = *differing[k];
        const XmBuild& b = out.generated.build;
        std::string line = "seed " + std::to_string(out.seed) + " | \"" + b.trackerName + "\", " +
                           (b.linearFrequencies ? "linear" : "Amiga") + (out.generated.looped ? ", looped" : "") +
                           " | " + firstLine(out.verdict.failures);
        if (o.shrink && out.verdict.error.empty()) {
            line += " | " + std::to_string(cellCount(out.shrunk)) + " cells, " + std::to_string(out.shrinkTrials) +
                    " trials:";
            for (const std::string& f : xmFeatures(out.shrunk)) line += " [" + f + "]";
        }
        std::printf("%s\n", line.c_str());
        if (static_cast<int32_t>(k) < o.show && o.shrink && out.verdict.error.empty())
            std::printf("  %s\n%s", figuresLine(out.shrunkVerdict).c_str(), listXm(out.shrunk).c_str());
    }

    std::vector<std::pair<int32_t, std::string>> ranked;
    for (const auto& entry : featureCounts) ranked.push_back({entry.second, entry.first});
    // Most frequent first, names in alphabetical order where counts tie, so equal runs print equal
    // tables.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    if (o.shrink && !ranked.empty()) {
        std::printf("\nin the shrunk differing modules (seeds holding each):\n");
        for (const auto& entry : ranked) std::printf("  %5d  %s\n", entry.first, entry.second.c_str());
    }
    std::printf("\ndiffering seeds:");
    for (const SeedOutcome* out : differing) std::printf(" %llu", static_cast<unsigned long long>(out->seed));
    std::printf("\n\nagreement: %lld of %lld seeds (%.2f %%), %lld not played by one renderer; %.1f CPU seconds\n",
                static_cast<long long>(agree), static_cast<long long>(o.seeds), 100.0 * agree / o.seeds,
                static_cast<long long>(errors), cpu);
    return 0;
}
