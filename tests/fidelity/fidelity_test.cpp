// Our player against libopenmpt on every module of the corpus: the real modules
// of two Debian packages and the FastTracker 2 conformance modules. One test case
// per module, so CTest runs them in parallel; tests/fidelity/fidelity_report
// prints the same figures for all modules at once.
#include <gtest/gtest.h>

#include <cstdio>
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

TEST(FidelityCorpus, ConformanceModulesArePresent)
{
    if (!conformanceFolderPresent()) {
        GTEST_SKIP() << "the FastTracker 2 conformance folder " << conformanceFolder()
                     << " is missing: the conformance modules are not compared";
    }
    EXPECT_FALSE(listConformanceModules().empty()) << "no .xm file in " << conformanceFolder();
}

}  // namespace
