// fidelity_report: every fidelity figure of every module, one line each.
//
// usage: fidelity_report [--xmp] [--self] [--no-ours] [--seconds S] [--jobs N] [--match TEXT] [FILE.xm ...]
//   default     our player against libopenmpt over the corpus (the fidelity test's modules)
//   --xmp       also libxmp against libopenmpt (how far another good player lies)
//   --self      also libopenmpt's cubic filter against its linear one (the measures' own floor)
//   --no-ours   leave our player out
//   --seconds   compared span (default 60); --jobs threads (default: all cores)
//   --match     only modules whose name contains TEXT; FILE.xm: these files instead of the corpus
// Columns: SNR median (dB) and segments scored/silent in one, envelope correlation,
// lengths tested/reference (s, * = song ended), non-silent seconds tested/reference,
// RMS difference tested - reference (dB; checked only for FT2-written files, marked F),
// and the verdict against the test's bars with the bars missed.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fidelity/compare.hpp"
#include "fidelity/module_corpus.hpp"
#include "fidelity/openmpt_render.hpp"
#include "fidelity/player_render.hpp"
#include "fidelity/xmp_render.hpp"

namespace {

// The values index wanted, outcomes and kContenderNames, so kContenderCount has to stay last and
// the names have to keep this order. A new contender also needs its own branch in evaluate, whose
// final else takes whatever is neither kOurs nor kXmp.
enum Contender { kOurs, kXmp, kSelf, kContenderCount };
const char* const kContenderNames[kContenderCount] = {"ours", "libxmp", "openmpt-cubic"};

// A non-empty error means no comparison was made and figures still holds its defaults. An empty
// failures string therefore counts as a pass only after error has been found empty, which is the
// order main tests them in.
struct Outcome {
    bool ran = false;
    std::string error;
    FidelityFigures figures;
    bool ft2 = false;
    std::string failures;
};

struct ModuleResult {
    CorpusModule module;
    Outcome outcomes[kContenderCount];
};

// Joins the first words with commas: "a 1\nb 2" becomes "a,b", and an empty input stays empty.
std::string shortFailures(const std::string& failures)
{
    // First word of each line is enough on a table row.
    std::string out;
    std::size_t start = 0;
    while (start < failures.size()) {
        const std::size_t end = failures.find('\n', start);
        // On a last line without a newline, end is npos and the count is huge; substr cuts it off
        // at the end of the string.
        const std::string line = failures.substr(start, end - start);
        const std::size_t space = line.find(' ');
        out += (out.empty() ? "" : ",") + line.substr(0, space == std::string::npos ? line.size() : space);
        // npos + 1 would wrap to 0 and start over for ever, so the last line jumps to the size
        // instead.
        start = end == std::string::npos ? failures.size() : end + 1;
    }
    return out;
}

// Fills the outcomes of one module. Several workers run this at once, each on a different result,
// so it writes nothing outside result, and the render and compare functions it calls must tolerate
// concurrent calls.
void evaluate(ModuleResult& result, const bool wanted[kContenderCount], double seconds)
{
    std::vector<uint8_t> bytes;
    if (!readModuleFile(result.module.path, bytes)) {
        // Unwanted contenders get the error too, which does no harm because main skips their rows.
        for (int c = 0; c < kContenderCount; ++c) {
            result.outcomes[c].ran = wanted[c];
            result.outcomes[c].error = "cannot read the file";
        }
        return;
    }
    const int32_t frames = static_cast<int32_t>(std::lround(seconds * kFidelityRate));
    // Rendered once and shared by the contenders, so they are all measured against the same
    // samples and the same frame limit.
    const StereoRender reference = renderWithOpenmpt(bytes.data(), bytes.size(), frames, RenderEnd::kStopAtSongEnd);
    CompareOptions options;
    options.limitSeconds = seconds;
    for (int c = 0; c < kContenderCount; ++c) {
        if (!wanted[c]) {
            continue;
        }
        Outcome& outcome = result.outcomes[c];
        outcome.ran = true;
        // Without a reference there is nothing to compare with, so its error becomes the error of
        // each wanted contender.
        if (!reference.error.empty()) {
            outcome.error = reference.error;
            continue;
        }
        StereoRender tested;
        if (c == kOurs) {
            tested = renderWithPlayer(bytes.data(), bytes.size(), frames, RenderEnd::kStopAtSongEnd);
        } else if (c == kXmp) {
            tested = renderWithXmp(bytes.data(), bytes.size(), frames, RenderEnd::kStopAtSongEnd);
        } else {
            // The same renderer as the reference; only the extra last argument differs, so the
            // figures show how far that change alone moves the measures.
            tested = renderWithOpenmpt(bytes.data(), bytes.size(), frames, RenderEnd::kStopAtSongEnd, 4);
        }
        if (!tested.error.empty()) {
            outcome.error = tested.error;
            continue;
        }
        outcome.figures = compareRenders(tested, reference, options);
        outcome.ft2 = writtenByFastTracker2(bytes);
        outcome.failures = fidelityFailures(outcome.figures, FidelityBars{}, outcome.ft2);
    }
}

// Takes a copy because it sorts. An odd count gives the middle value, an even one the mean of the
// middle two: {10, 1, 3, 2} sorts to 1, 2, 3, 10 and gives 2.5. An empty list gives 0, which a
// summary prints when every module of its group ended in an error.
double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void usage()
{
    std::fprintf(stderr,
                 "usage: fidelity_report [--xmp] [--self] [--no-ours] [--seconds S] [--jobs N] [--match TEXT] "
                 "[FILE.xm ...]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    bool wanted[kContenderCount] = {true, false, false};
    double seconds = 60.0;
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    std::string match;
    std::vector<CorpusModule> modules;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--xmp") {
            wanted[kXmp] = true;
        } else if (arg == "--self") {
            wanted[kSelf] = true;
        } else if (arg == "--no-ours") {
            wanted[kOurs] = false;
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--jobs" && i + 1 < argc) {
            jobs = std::atoi(argv[++i]);
        } else if (arg == "--match" && i + 1 < argc) {
            match = argv[++i];
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            // An option that needs a value but comes last also ends here, since its i + 1 < argc
            // test fails before argv is read too far.
            usage();
            return 2;
        } else {
            CorpusModule module;
            module.path = arg;
            // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole
            // argument becomes the name.
            module.name = arg.substr(arg.find_last_of('/') + 1);
            modules.push_back(module);
        }
    }
    // atof and atoi return 0 for text that is no number, so "--seconds abc" is turned away here as
    // well.
    if (seconds <= 0.0 || jobs < 1) {
        usage();
        return 2;
    }
    if (modules.empty()) {
        modules = listCorpusModules();
        if (!conformanceFolderPresent()) {
            std::fprintf(stderr, "note: %s is missing; only the real modules are compared\n", conformanceFolder().c_str());
        }
    }
    std::vector<ModuleResult> results;
    for (const CorpusModule& module : modules) {
        // The filter applies to files named on the command line too, and it is case-sensitive.
        if (match.empty() || module.name.find(match) != std::string::npos) {
            results.push_back(ModuleResult{module, {}});
        }
    }
    if (results.empty()) {
        std::fprintf(stderr, "no module to compare\n");
        return 1;
    }

    // Hands each index to exactly one worker, so slow modules don't hold up the rest. With 3
    // modules and 2 workers, 0, 1 and 2 are given out, then 3 and 4 end the two loops.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < std::min<int>(jobs, static_cast<int>(results.size())); ++t) {
        // Captures by reference: results must not grow while workers run, and the joins below keep
        // these locals alive long enough.
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < results.size(); i = next++) {
                evaluate(results[i], wanted, seconds);
            }
        });
    }
    // All rows are printed after the joins, so their order follows the module list and not which
    // worker finished first.
    for (std::thread& worker : workers) {
        worker.join();
    }

    std::printf("%-32s %-13s %7s %7s %7s %8s %8s %6s %6s %6s  %s\n", "module", "tested", "SNR", "seg/0",
                "envR", "len", "lenRef", "loud", "loudRf", "dRMS", "verdict");
    // Counts errors and missed bars of every wanted contender, so --xmp or --self can make the
    // exit status 1 even when our player passes.
    int failedAny = 0;
    for (int c = 0; c < kContenderCount; ++c) {
        if (!wanted[c]) {
            continue;
        }
        std::vector<double> snrs[2];  // real, conformance
        int passes[2] = {0, 0};
        int above20[2] = {0, 0};
        int counts[2] = {0, 0};
        for (const ModuleResult& result : results) {
            const Outcome& o = result.outcomes[c];
            const int group = result.module.kind == CorpusKind::kReal ? 0 : 1;
            // Counted before the error check: with 4 modules, one in error and three passing, the
            // summary says 3/4, while the median covers only the three.
            ++counts[group];
            if (!o.error.empty()) {
                std::printf("%-32s %-13s ERROR %s\n", result.module.name.c_str(), kContenderNames[c], o.error.c_str());
                ++failedAny;
                continue;
            }
            const FidelityFigures& f = o.figures;
            const bool pass = o.failures.empty();
            passes[group] += pass ? 1 : 0;
            above20[group] += f.snrMedianDb >= 20.0 ? 1 : 0;
            snrs[group].push_back(f.snrMedianDb);
            failedAny += pass ? 0 : 1;
            char segments[24];
            std::snprintf(segments, sizeof segments, "%d/%d", f.segmentsScored, f.segmentsSilentInOne);
            // In the paired figures index 0 is the tested render and 1 the reference. A tested
            // level of -12 dB against -14 dB prints as 2.00, so positive means louder than the
            // reference.
            std::printf("%-32s %-13s %7.2f %7s %7.4f %7.2f%s %7.2f%s %6.1f %6.1f %5.2f%s  %s%s%s\n",
                        result.module.name.c_str(), kContenderNames[c], f.snrMedianDb, segments,
                        f.envelopeCorrelation, f.lengthSeconds[0], f.songEnded[0] ? "*" : " ", f.lengthSeconds[1],
                        f.songEnded[1] ? "*" : " ", f.nonSilentSeconds[0], f.nonSilentSeconds[1],
                        f.rmsDbfs[0] - f.rmsDbfs[1], o.ft2 ? "F" : " ", pass ? "pass" : "FAIL",
                        pass ? "" : " ", shortFailures(o.failures).c_str());
        }
        const char* groupNames[2] = {"real", "conformance"};
        for (int g = 0; g < 2; ++g) {
            if (counts[g] == 0) {
                continue;
            }
            std::printf("summary %-13s %-11s: %d/%d pass every bar, %d/%d reach 20 dB, median SNR %.2f dB\n",
                        kContenderNames[c], groupNames[g], passes[g], counts[g], above20[g], counts[g],
                        median(snrs[g]));
        }
    }
    return failedAny == 0 ? 0 : 1;
}
