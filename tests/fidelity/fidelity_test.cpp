// Our player against libopenmpt on every module of the corpus: the real modules
// of two Debian packages and the FastTracker 2 conformance modules. One test case
// per module, so CTest runs them in parallel; tests/fidelity/fidelity_report
// prints the same figures for all modules at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "fidelity/compare.hpp"
#include "fidelity/module_corpus.hpp"
#include "fidelity/openmpt_render.hpp"
#include "fidelity/player_render.hpp"

// How GoogleTest names a case's parameter in its listings.
void PrintTo(const CorpusModule& module, std::ostream* out)
{
    *out << module.path;
}

namespace {

constexpr double kLimitSeconds = 60.0;

std::string figuresLine(const FidelityFigures& f)
{
    char line[300];
    std::snprintf(line, sizeof line,
                  "SNR %.2f dB over %d segments, envelope r %.4f, length %.2f%s / %.2f%s s, "
                  "non-silent %.2f / %.2f s, RMS %.2f / %.2f dBFS (ours / libopenmpt)",
                  f.snrMedianDb, f.segmentsScored, f.envelopeCorrelation, f.lengthSeconds[0],
                  f.songEnded[0] ? " (end)" : "", f.lengthSeconds[1], f.songEnded[1] ? " (end)" : "",
                  f.nonSilentSeconds[0], f.nonSilentSeconds[1], f.rmsDbfs[0], f.rmsDbfs[1]);
    return line;
}

// name -> reason, from known_differences.txt (next to this source).
std::map<std::string, std::string> knownDifferences()
{
    std::map<std::string, std::string> known;
    std::ifstream in(QM_FIDELITY_KNOWN_DIFFERENCES);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t bar = line.find(" | ");
        if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
        known[line.substr(0, bar)] = line.substr(bar + 3);
    }
    return known;
}

class Fidelity : public ::testing::TestWithParam<CorpusModule> {};

TEST_P(Fidelity, FollowsLibopenmpt)
{
    const CorpusModule& module = GetParam();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readModuleFile(module.path, bytes)) << "cannot read " << module.path;
    const int32_t frames = static_cast<int32_t>(kLimitSeconds * kFidelityRate);
    const StereoRender reference = renderWithOpenmpt(bytes.data(), bytes.size(), frames, RenderEnd::kStopAtSongEnd);
    ASSERT_EQ(reference.error, "") << module.path;
    const StereoRender ours = renderWithPlayer(bytes.data(), bytes.size(), frames, RenderEnd::kStopAtSongEnd);
    ASSERT_EQ(ours.error, "") << module.path;

    CompareOptions options;
    options.limitSeconds = kLimitSeconds;
    const FidelityFigures figures = compareRenders(ours, reference, options);
    // The level bar only for files FT2 wrote: other trackers' files carry their own
    // mixing levels, which libopenmpt honours and FT2 (and we) do not.
    const bool checkLevel = writtenByFastTracker2(bytes);
    const std::string failures = fidelityFailures(figures, FidelityBars{}, checkLevel);
    const auto known = knownDifferences();
    const auto listed = known.find(module.name);
    if (listed != known.end()) {
        ASSERT_NE(failures, "") << module.name << " now meets every bar: take it off known_differences.txt\n"
                                << figuresLine(figures);
        GTEST_SKIP() << "known difference (" << failures << "): " << listed->second << "\n" << figuresLine(figures);
    }
    EXPECT_EQ(failures, "") << module.path << " (tracker \"" << xmTrackerName(bytes) << "\")\n"
                            << figuresLine(figures);
}

INSTANTIATE_TEST_SUITE_P(Corpus, Fidelity, ::testing::ValuesIn(listCorpusModules()),
                         [](const ::testing::TestParamInfo<CorpusModule>& info) { return info.param.name; });
// An empty corpus is reported by the tests below, not by GoogleTest's own check.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Fidelity);

TEST(FidelityCorpus, RealModulesArePresent)
{
    const std::vector<CorpusModule> modules = listRealModules();
    ASSERT_FALSE(modules.empty()) << "no .xm file of heroes-sound-tracks or flobopuyo was found when this tree was "
                                     "configured: run scripts/deps.sh player, then configure again";
    std::vector<uint8_t> bytes;
    for (const CorpusModule& module : modules) {
        EXPECT_TRUE(readModuleFile(module.path, bytes)) << "cannot read " << module.path;
    }
}

TEST(FidelityCorpus, KnownDifferencesNameCorpusModules)
{
    if (!conformanceFolderPresent()) {
        GTEST_SKIP() << "the FastTracker 2 conformance folder " << conformanceFolder() << " is missing";
    }
    std::map<std::string, bool> names;
    for (const CorpusModule& module : listCorpusModules()) names[module.name] = true;
    for (const auto& entry : knownDifferences()) {
        EXPECT_TRUE(names.count(entry.first)) << entry.first << " in known_differences.txt names no module";
        EXPECT_EQ(entry.first.rfind("ft2_", 0), 0u) << entry.first << ": only conformance modules may be listed";
    }
}

TEST(FidelityCorpus, ConformanceModulesArePresent)
{
    if (!conformanceFolderPresent()) {
        GTEST_SKIP() << "the FastTracker 2 conformance folder " << conformanceFolder()
                     << " is missing: the conformance modules are not compared";
    }
    EXPECT_FALSE(listConformanceModules().empty()) << "no .xm file in " << conformanceFolder();
}

}  // namespace
