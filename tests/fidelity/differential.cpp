/*
 * Plays one module through two renderers, measures how far apart the results are, and turns that
 * into a verdict. Both module comparisons and seed runs end in judgeRenders, which fills in the
 * failure text and a matching set of bits. A seed run generates a module, compares it, and on a
 * measurable difference hands the shrinker a predicate that repeats the comparison on each
 * candidate, using the bits to hold on to the original kind of difference.
 */
#include "fidelity/differential.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "fidelity/module_corpus.hpp"
#include "fidelity/openmpt_render.hpp"
#include "fidelity/shrink.hpp"

namespace {

// Reads a clock that advances only while the calling thread runs, so a span is meaningful only
// between two calls on the same thread.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

}  // namespace

DifferentialVerdict judgeRenders(const StereoRender& tested, const StereoRender& reference, bool checkLevel,
                                 double segmentSeconds)
{
    DifferentialVerdict verdict;
    verdict.levelChecked = checkLevel;
    // On a refusal the figures keep their defaults and missedBars stays 0, so callers must look at
    // error before either. When both renderers refuse, the reference's message is the one kept.
    if (!reference.error.empty() || !tested.error.empty()) {
        verdict.differs = true;
        verdict.error = !reference.error.empty() ? reference.error : tested.error;
        verdict.failures = verdict.error + "\n";
        return verdict;
    }
    CompareOptions options;
    // The default limit of 60 s would cut longer renders: with 70 s as the longer one, the limit
    // becomes 71 s.
    options.segmentSeconds = segmentSeconds;
    // Every frame counts: the renders are cut at the caller's frame limit already.
    options.limitSeconds = 1.0 + static_cast<double>(std::max(tested.frameCount, reference.frameCount)) / kFidelityRate;
    verdict.figures = compareRenders(tested, reference, options);
    verdict.failures = fidelityFailures(verdict.figures, FidelityBars{}, checkLevel);
    verdict.differs = !verdict.failures.empty();
    // The same tests as fidelityFailures, bar by bar.
    const FidelityFigures& f = verdict.figures;
    // These defaults must stay equal to the FidelityBars{} passed to fidelityFailures above, since
    // differs comes from the text and the shrinker relies on the bits.
    const FidelityBars bars;
    if (f.snrMedianDb < bars.minSnrDb) verdict.missedBars |= kMissedSnr;
    if (f.envelopeCorrelation < bars.minEnvelopeCorrelation) verdict.missedBars |= kMissedEnvelope;
    if ((f.songEnded[0] || f.songEnded[1]) &&
        std::fabs(f.lengthSeconds[0] - f.lengthSeconds[1]) > bars.maxLengthDifferenceSeconds)
        verdict.missedBars |= kMissedLength;
    if (std::fabs(f.nonSilentSeconds[0] - f.nonSilentSeconds[1]) > bars.maxNonSilentDifferenceSeconds)
        verdict.missedBars |= kMissedNonSilent;
    if (checkLevel && std::fabs(f.rmsDbfs[0] - f.rmsDbfs[1]) > bars.maxRmsDifferenceDb) verdict.missedBars |= kMissedLevel;
    return verdict;
}

DifferentialVerdict compareWithReference(const std::vector<uint8_t>& bytes, const DifferentialSetup& setup)
{
    const StereoRender reference = renderWithOpenmpt(bytes.data(), bytes.size(), setup.maxFrames, setup.end);
    const StereoRender tested = setup.tested(bytes.data(), bytes.size(), setup.maxFrames, setup.end);
    return judgeRenders(tested, reference, writtenByFastTracker2(bytes), setup.segmentSeconds);
}

DifferentialSetup setupFor(const GeneratedXm& generated, ModuleRenderer tested)
{
    DifferentialSetup setup;
    // The cast drops any fraction of a frame.
    setup.maxFrames = static_cast<int32_t>(generated.renderSeconds * kFidelityRate);
    setup.end = generated.looped ? RenderEnd::kLoopSong : RenderEnd::kStopAtSongEnd;
    setup.tested = tested;
    return setup;
}

SeedOutcome exploreSeed(uint64_t seed, bool shrink, int32_t maxTrials, ModuleRenderer tested)
{
    const double start = threadCpuSeconds();
    SeedOutcome outcome;
    outcome.seed = seed;
    outcome.generated = generateXm(seed);
    const DifferentialSetup setup = setupFor(outcome.generated, tested);
    outcome.verdict = compareWithReference(buildXm(outcome.generated.build), setup);
    // A refused module is not shrunk: its missedBars is 0, so the predicate below could accept no
    // candidate.
    if (outcome.verdict.differs && outcome.verdict.error.empty() && shrink) {
        const ShrinkOutcome shrunk = shrinkXm(
            outcome.generated.build,
            [&](const XmBuild& candidate) {
                const DifferentialVerdict v = compareWithReference(buildXm(candidate), setup);
                // If the original missed SNR and length (1 | 4 = 5), a candidate missing only
                // length gives 4 & 5 = 4 and is kept, while one missing only level gives 16 & 5 =
                // 0 and is rejected.
                return v.error.empty() && (v.missedBars & outcome.verdict.missedBars) != 0;
            },
            maxTrials);
        outcome.shrunk = shrunk.build;
        outcome.shrinkTrials = shrunk.trials;
        // This last comparison is not counted in shrinkTrials.
        outcome.shrunkVerdict = compareWithReference(buildXm(outcome.shrunk), setup);
    }
    outcome.cpuSeconds = threadCpuSeconds() - start;
    return outcome;
}

std::string figuresLine(const DifferentialVerdict& verdict)
{
    if (!verdict.error.empty()) return verdict.error;
    const FidelityFigures& f = verdict.figures;
    // snprintf cuts longer text to 319 characters plus the terminator.
    char line[320];
    std::snprintf(line, sizeof line,
                  "SNR %.2f dB (%d segments, %d silent in one), envelope r %.4f, length %.2f%s / %.2f%s s, "
                  "non-silent %.2f / %.2f s, RMS %.2f / %.2f dBFS%s (ours / libopenmpt)",
                  f.snrMedianDb, f.segmentsScored, f.segmentsSilentInOne, f.envelopeCorrelation, f.lengthSeconds[0],
                  f.songEnded[0] ? " (end)" : "", f.lengthSeconds[1], f.songEnded[1] ? " (end)" : "",
                  f.nonSilentSeconds[0], f.nonSilentSeconds[1], f.rmsDbfs[0], f.rmsDbfs[1],
                  verdict.levelChecked ? "" : " (level not checked)");
    return line;
}
