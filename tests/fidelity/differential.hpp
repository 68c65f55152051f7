// differential: a module played by the renderer under test (our player unless
// told otherwise) and by libopenmpt (linear interpolation), held to the
// fidelity bars; for generated modules, the seed's whole run with the shrinking.
//
//   DifferentialVerdict v = compareWithReference(bytes, setup);   // one module
//   if (v.differs) std::puts(v.failures.c_str());
//
//   SeedOutcome o = exploreSeed(1234, /*shrink=*/true, kDefaultShrinkTrials);
//   if (o.verdict.differs) std::puts(listXm(o.shrunk).c_str());
//
// The bars are the fidelity test's (segment SNR >= 20 dB, envelope correlation
// >= 0.99, the same length when a song ends, non-silent time within 0.5 s, and
// the RMS level within 1 dB for modules FastTracker 2 wrote), measured in
// segments of a quarter second, as for the hand-made effect cases: generated
// songs are short, and shrunk ones shorter still.
// A module either renderer refuses counts as differing, with error set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fidelity/compare.hpp"
#include "fidelity/player_render.hpp"
#include "fidelity/stereo_render.hpp"
#include "support/xm_builder.hpp"
#include "support/xm_generator.hpp"

using ModuleRenderer = StereoRender (*)(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end);

struct DifferentialSetup {
    int32_t maxFrames = 40 * kFidelityRate;
    RenderEnd end = RenderEnd::kStopAtSongEnd;
    double segmentSeconds = 0.25;
    ModuleRenderer tested = renderWithPlayer;
};

// The bars, one bit each, for telling one kind of difference from another.
enum MissedBar : uint32_t {
    kMissedSnr = 1,
    kMissedEnvelope = 2,
    kMissedLength = 4,
    kMissedNonSilent = 8,
    kMissedLevel = 16,
};

struct DifferentialVerdict {
    bool differs = false;
    uint32_t missedBars = 0;  // MissedBar bits
    std::string failures;   // one line per missed bar (fidelityFailures), or the error
    std::string error;      // a renderer refused the module
    FidelityFigures figures;
    bool levelChecked = false;  // the RMS bar applied (a module FT2 wrote)
};

DifferentialVerdict compareWithReference(const std::vector<uint8_t>& bytes, const DifferentialSetup& setup);

// The bars applied to two renders already made (for tests that plant a fault
// in one of them).
DifferentialVerdict judgeRenders(const StereoRender& tested, const StereoRender& reference, bool checkLevel,
                                 double segmentSeconds);

// How a generated module is played: its frame limit and whether it loops.
DifferentialSetup setupFor(const GeneratedXm& generated, ModuleRenderer tested = renderWithPlayer);

constexpr int32_t kDefaultShrinkTrials = 400;

struct SeedOutcome {
    uint64_t seed = 0;
    GeneratedXm generated;
    DifferentialVerdict verdict;        // of the generated module
    XmBuild shrunk;                     // the smallest module found that still differs (when shrunk)
    DifferentialVerdict shrunkVerdict;
    int32_t shrinkTrials = 0;           // modules rendered while shrinking
    double cpuSeconds = 0;              // this thread's CPU time for the whole seed
};

// Generates the seed's module, compares, and when it differs and shrink is
// asked for, shrinks it with at most maxTrials further comparisons. A smaller
// module counts as still differing when it misses one of the bars the
// generated module missed: the difference keeps its kind, so that a timing
// fault does not turn into, say, a level fault of a module too short to measure.
SeedOutcome exploreSeed(uint64_t seed, bool shrink, int32_t maxTrials, ModuleRenderer tested = renderWithPlayer);

// The figures of a verdict on one line.
std::string figuresLine(const DifferentialVerdict& verdict);
