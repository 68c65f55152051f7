// A pinned set of generated modules (seeds 1..400), our player against
// libopenmpt with the fidelity bars: every one must agree. The seeds run in
// groups of 25, one test case per group, so that CTest runs them in parallel
// (about a minute of CPU in all). A module that differs is shrunk and listed
// cell by cell in the failure message; differential_explorer --seed N shows
// the same.
// Seeds listed in generated_differences.txt still differ from the reference:
// each is played too and must still differ, so that its group FAILS once the
// seed agrees and the seed is taken off the list. To renew the list:
//   differential_explorer --seeds 400 --list tests/fidelity/generated_differences.txt
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fidelity/differential.hpp"
#include "fidelity/xm_listing.hpp"

namespace {

constexpr uint64_t kFirstSeed = 1;
constexpr int32_t kGroups = 16;
constexpr int32_t kSeedsPerGroup = 25;
constexpr int32_t kShrinkTrialsOnFailure = 200;

// seed -> what differs, from generated_differences.txt ("seed | why" a line).
std::map<uint64_t, std::string> listedDifferences()
{
    std::map<uint64_t, std::string> listed;
    std::ifstream in(QM_GENERATED_DIFFERENCES);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t bar = line.find(" | ");
        if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
        listed[std::stoull(line.substr(0, bar))] = line.substr(bar + 3);
    }
    return listed;
}

class GeneratedModules : public ::testing::TestWithParam<int32_t> {};

TEST_P(GeneratedModules, AgreeWithLibopenmpt)
{
    const auto listed = listedDifferences();
    const uint64_t first = kFirstSeed + static_cast<uint64_t>(GetParam()) * kSeedsPerGroup;
    std::ostringstream stillListed;
    for (uint64_t seed = first; seed < first + kSeedsPerGroup; ++seed) {
        const bool isListed = listed.count(seed) > 0;
        // Listed seeds need no shrinking: the list says what differs.
        const SeedOutcome o = exploreSeed(seed, !isListed, kShrinkTrialsOnFailure);
        if (isListed) {
            EXPECT_TRUE(o.verdict.differs) << "seed " << seed
                                           << " now agrees: take it off generated_differences.txt ("
                                           << figuresLine(o.verdict) << ")";
            if (o.verdict.differs) stillListed << " " << seed;
            continue;
        }
        EXPECT_FALSE(o.verdict.differs) << "seed " << seed << " (tracker \"" << o.generated.build.trackerName << "\", "
                                        << (o.generated.build.linearFrequencies ? "linear" : "Amiga") << ")\n"
                                        << o.verdict.failures << figuresLine(o.verdict) << "\nshrunk in "
                                        << o.shrinkTrials << " trials: " << figuresLine(o.shrunkVerdict) << "\n"
                                        << listXm(o.shrunk);
    }
    if (!stillListed.str().empty()) std::printf("listed seeds that still differ:%s\n", stillListed.str().c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedModules, ::testing::Range(0, kGroups),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             const uint64_t first = kFirstSeed + static_cast<uint64_t>(info.param) * kSeedsPerGroup;
                             return "seeds" + std::to_string(first) + "to" + std::to_string(first + kSeedsPerGroup - 1);
                         });

TEST(GeneratedModules, ListedDifferencesArePinnedSeeds)
{
    for (const auto& entry : listedDifferences()) {
        EXPECT_GE(entry.first, kFirstSeed);
        EXPECT_LT(entry.first, kFirstSeed + static_cast<uint64_t>(kGroups) * kSeedsPerGroup) << entry.first;
    }
}

}  // namespace
