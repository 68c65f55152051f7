/*
 * Measures how closely one stereo render follows a reference and reports which limits it misses.
 * compareRenders cuts both to a common span, scores each segment that is not silent in both by its
 * best correlation over small time shifts, and takes the median; it then compares loudness
 * envelopes, non-silent time and overall level. fidelityFailures turns those figures into lines of
 * text, and an empty string means that every checked bar was met. In the paired figures, index 0
 * is the tested render and index 1 the reference. One FFT plan and one set of work buffers serve
 * all segments of a comparison.
 */
#include "fidelity/compare.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "fidelity/fft.hpp"

namespace {

// The RMS that reads as 0 dBFS; a tenth of it, 3276.8, reads as -20.
constexpr double kFullScale = 32768.0;
constexpr double kFlatSpreadDb = 1.0;  // standard deviation under which an envelope is flat

// Rounds to the nearest frame. The product must fit in 32 bits, which also bounds the limit a
// caller can ask for.
int32_t framesOf(double seconds)
{
    return static_cast<int32_t>(std::lround(seconds * kFidelityRate));
}

// Sample of one channel, zero outside the render.
double sampleAt(const StereoRender& render, int64_t frame, int channel)
{
    if (frame < 0 || frame >= render.frameCount) {
        return 0.0;
    }
    return render.samples[2 * static_cast<std::size_t>(frame) + channel];
}

// Sum of squares of both channels over [first, first + count), zero outside the render.
double energyOf(const StereoRender& render, int64_t first, int64_t count)
{
    // The range is clipped to the render. One that lies wholly outside leaves begin at or past
    // end, so the loop does not run and the sum is 0.
    const int64_t begin = std::max<int64_t>(first, 0);
    const int64_t end = std::min<int64_t>(first + count, render.frameCount);
    double sum = 0.0;
    for (int64_t frame = begin; frame < end; ++frame) {
        const double left = render.samples[2 * frame];
        const double right = render.samples[2 * frame + 1];
        sum += left * left + right * right;
    }
    return sum;
}

// The energy holds both channels, hence the division by twice the frame count. Frames past a
// render's end still count in that number, so missing sound lowers the level. Zero energy returns
// the floor before the logarithm could give minus infinity.
double dbfsOfEnergy(double energy, int64_t frames)
{
    if (frames <= 0 || energy <= 0.0) {
        return kFidelityFloorDb;
    }
    const double rms = std::sqrt(energy / (2.0 * static_cast<double>(frames)));
    return std::max(20.0 * std::log10(rms / kFullScale), kFidelityFloorDb);
}

// Sorts its own copy. The list must not be empty, since the even branch would then index before
// its start; the caller checks this. For 1, 3, 10, 20 the result is 6.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Smallest exponent, but at least 1, whose power of two is not below the value: 1024 gives 10,
// 1025 gives 11.
int32_t log2Ceil(int64_t value)
{
    int32_t log2 = 1;
    while ((int64_t{1} << log2) < value) {
        ++log2;
    }
    return log2;
}

// Scratch space handed from segment to segment so the buffers keep their memory. bestCorrelation
// refills it on each call, and nothing in it carries over.
struct SegmentWork {
    std::vector<std::complex<double>> tested;
    std::vector<std::complex<double>> reference;
    std::vector<double> referencePower;  // prefix sums of |reference|^2, size + 1 entries
};

// Best correlation of tested[first, first + count) with the reference shifted by
// -maxLag..maxLag. Left and right ride as real and imaginary parts: the real part
// of conj(x) * y is then exactly the sum of both channels' products.
double bestCorrelation(const StereoRender& tested, const StereoRender& reference, int64_t first, int32_t count,
                       int32_t maxLag, const FftPlan& plan, SegmentWork& work)
{
    // The plan must hold at least count + 2 * maxLag points, or the reference would be written
    // past its buffer. It is sized for a full segment, so a shorter last one fits too.
    const int32_t n = plan.size;
    work.tested.assign(n, {0.0, 0.0});
    work.reference.assign(n, {0.0, 0.0});
    double testedEnergy = 0.0;
    for (int32_t t = 0; t < count; ++t) {
        const double left = sampleAt(tested, first + t, 0);
        const double right = sampleAt(tested, first + t, 1);
        work.tested[t] = {left, right};
        testedEnergy += left * left + right * right;
    }
    // The reference starts maxLag frames early, so offset maxLag means no shift. With count 1000
    // and maxLag 10 the window is 1020 frames and offsets run from 0 to 20.
    const int32_t window = count + 2 * maxLag;
    work.referencePower.assign(window + 1, 0.0);
    for (int32_t u = 0; u < window; ++u) {
        const double left = sampleAt(reference, first - maxLag + u, 0);
        const double right = sampleAt(reference, first - maxLag + u, 1);
        work.reference[u] = {left, right};
        work.referencePower[u + 1] = work.referencePower[u] + left * left + right * right;
    }
    // A silent segment correlates with nothing, and its zero energy would end up in the divisor
    // below.
    if (testedEnergy <= 0.0) {
        return 0.0;
    }
    runFft(plan, work.tested.data(), FftDirection::kForward);
    runFft(plan, work.reference.data(), FftDirection::kForward);
    for (int32_t k = 0; k < n; ++k) {
        // Multiplying by the conjugate gives correlation rather than convolution. The product
        // overwrites the tested spectrum, which is not needed again.
        work.tested[k] = std::conj(work.tested[k]) * work.reference[k];
    }
    runFft(plan, work.tested.data(), FftDirection::kInverse);
    // n >= window, so offsets 0..2 maxLag never wrap: this is the linear correlation.
    double best = 0.0;
    for (int32_t offset = 0; offset <= 2 * maxLag; ++offset) {
        const double cross = work.tested[offset].real();
        // Energy of just the reference frames covered at this offset, from two prefix sums instead
        // of a new loop per offset.
        const double referenceEnergy = work.referencePower[offset + count] - work.referencePower[offset];
        // Only positive matches count, so a render with its polarity flipped scores 0 here.
        if (cross <= 0.0 || referenceEnergy <= 0.0) {
            continue;
        }
        // Dividing by both energies cancels a constant gain, so a render that is merely quieter
        // still reaches 1.
        best = std::max(best, cross / std::sqrt(testedEnergy * referenceEnergy));
    }
    // Rounding can push a perfect match just above 1, which would make the caller's 1 - r * r
    // negative.
    return std::min(best, 1.0);
}

// Windows past a render's end read as the floor, so a render that stops early changes the shape of
// its envelope.
std::vector<double> envelopeDb(const StereoRender& render, int32_t windowFrames, int32_t windowCount)
{
    std::vector<double> envelope(windowCount);
    for (int32_t w = 0; w < windowCount; ++w) {
        const int64_t first = int64_t{w} * windowFrames;
        envelope[w] = dbfsOfEnergy(energyOf(render, first, windowFrames), windowFrames);
    }
    return envelope;
}

// Both lists must have the same length, as a's size drives the loops. Empty lists count as
// agreeing.
double pearson(const std::vector<double>& a, const std::vector<double>& b)
{
    const std::size_t n = a.size();
    if (n == 0) {
        return 1.0;
    }
    double meanA = 0.0;
    double meanB = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= n;
    meanB /= n;
    double covariance = 0.0;
    double varianceA = 0.0;
    double varianceB = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        covariance += (a[i] - meanA) * (b[i] - meanB);
        varianceA += (a[i] - meanA) * (a[i] - meanA);
        varianceB += (b[i] - meanB) * (b[i] - meanB);
    }
    // Envelopes that barely move (silence, a held tone) have no shape to correlate:
    // their correlation is that of the wobble, noise that two good resamplers do
    // not share. Both flat: no shape disagrees (levels are the RMS bar's business).
    // One flat: as computed.
    const double spreadA = std::sqrt(varianceA / n);
    const double spreadB = std::sqrt(varianceB / n);
    if (spreadA < kFlatSpreadDb && spreadB < kFlatSpreadDb) {
        return 1.0;
    }
    // Reached when at least one envelope moves; an exactly constant other one would mean dividing
    // by zero.
    if (varianceA <= 0.0 || varianceB <= 0.0) {
        return 0.0;
    }
    return covariance / std::sqrt(varianceA * varianceB);
}

}  // namespace

FidelityFigures compareRenders(const StereoRender& tested, const StereoRender& reference, const CompareOptions& options)
{
    FidelityFigures figures;
    const int32_t limitFrames = framesOf(options.limitSeconds);
    const StereoRender* renders[2] = {&tested, &reference};
    for (int i = 0; i < 2; ++i) {
        const int32_t frames = std::min(renders[i]->frameCount, limitFrames);
        figures.lengthSeconds[i] = static_cast<double>(frames) / kFidelityRate;
        // An ending counts only when it falls within the limit. A song that ends at 100 s under a
        // 60 s limit is taken as 60 s long and not ended.
        figures.songEnded[i] = renders[i]->songEnded && renders[i]->frameCount <= limitFrames;
    }
    // The longer render sets the span, so the missing tail of the shorter one is compared as
    // silence instead of being ignored.
    const int32_t span = std::min(std::max(tested.frameCount, reference.frameCount), limitFrames);

    // Segment SNR.
    const int32_t segmentFrames = std::max(framesOf(options.segmentSeconds), 1);
    const int32_t maxLag = std::max(options.maxLagFrames, 0);
    // Room for a full segment plus the lag on both sides: 44,100 frames with a lag of 100 need
    // 44,300, so the transform has 65,536 points.
    const FftPlan plan = makeFftPlan(log2Ceil(int64_t{segmentFrames} + 2 * int64_t{maxLag}));
    SegmentWork work;
    std::vector<double> scores;
    for (int64_t first = 0; first < span; first += segmentFrames) {
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(segmentFrames, span - first));
        // A last piece shorter than a quarter of a segment is dropped, as too little sound for a
        // fair score. With segments of 1000 frames, 250 are scored and 249 are not.
        if (count * 4 < segmentFrames) {
            break;
        }
        const bool testedLoud = dbfsOfEnergy(energyOf(tested, first, count), count) > options.silenceDbfs;
        const bool referenceLoud = dbfsOfEnergy(energyOf(reference, first, count), count) > options.silenceDbfs;
        // Silence in both says nothing about likeness, and scoring it would pull the median.
        if (!testedLoud && !referenceLoud) {
            continue;
        }
        if (testedLoud != referenceLoud) {
            // Sound against silence scores 0 dB, the same as no correlation at all, and still
            // counts among the scored segments.
            scores.push_back(0.0);
            ++figures.segmentsSilentInOne;
            continue;
        }
        const double r = bestCorrelation(tested, reference, first, count, maxLag, plan, work);
        // The share of the tested energy that the best-scaled reference does not explain. For r =
        // 0.99 it is 0.0199, about 17 dB; the floor caps a perfect match at kFidelityMaxSnrDb
        // instead of infinity.
        const double residual = 1.0 - r * r;
        const double floorResidual = std::pow(10.0, -kFidelityMaxSnrDb / 10.0);
        scores.push_back(-10.0 * std::log10(std::max(residual, floorResidual)));
    }
    figures.segmentsScored = static_cast<int32_t>(scores.size());
    // With nothing scored, median must not be called, and two silent renders count as a full
    // match.
    figures.snrMedianDb = scores.empty() ? kFidelityMaxSnrDb : median(scores);

    // Envelopes, non-silent time and levels.
    const int32_t windowFrames = std::max(framesOf(options.envelopeWindowSeconds), 1);
    // Whole windows only: a span of 2500 frames with windows of 1000 gives 2, and the last 500
    // enter neither the envelope nor the non-silent time.
    const int32_t windowCount = span / windowFrames;
    const std::vector<double> testedEnvelope = envelopeDb(tested, windowFrames, windowCount);
    const std::vector<double> referenceEnvelope = envelopeDb(reference, windowFrames, windowCount);
    figures.envelopeCorrelation = pearson(testedEnvelope, referenceEnvelope);
    const std::vector<double>* envelopes[2] = {&testedEnvelope, &referenceEnvelope};
    for (int i = 0; i < 2; ++i) {
        const auto loud = std::count_if(envelopes[i]->begin(), envelopes[i]->end(),
                                        [&](double db) { return db > options.silenceDbfs; });
        figures.nonSilentSeconds[i] = static_cast<double>(loud) * windowFrames / kFidelityRate;
        // Both levels are taken over the same span, tail included, so a render that ends early
        // reads lower.
        figures.rmsDbfs[i] = dbfsOfEnergy(energyOf(*renders[i], 0, span), span);
    }
    return figures;
}

// Each missed bar adds one line, so a single run shows them all. The comparisons are strict: a
// figure exactly on its bar passes.
std::string fidelityFailures(const FidelityFigures& figures, const FidelityBars& bars, bool checkRmsLevel)
{
    std::string failures;
    char line[200];
    if (figures.snrMedianDb < bars.minSnrDb) {
        std::snprintf(line, sizeof line, "segment SNR median %.2f dB < %.2f dB (%d of %d segments silent in one only)\n",
                      figures.snrMedianDb, bars.minSnrDb, figures.segmentsSilentInOne, figures.segmentsScored);
        failures += line;
    }
    if (figures.envelopeCorrelation < bars.minEnvelopeCorrelation) {
        std::snprintf(line, sizeof line, "envelope correlation %.4f < %.4f\n", figures.envelopeCorrelation,
                      bars.minEnvelopeCorrelation);
        failures += line;
    }
    // Lengths are compared only if a song ended within the limit; otherwise they tell how much was
    // rendered, not how long the song is.
    const bool eitherEnded = figures.songEnded[0] || figures.songEnded[1];
    if (eitherEnded &&
        std::fabs(figures.lengthSeconds[0] - figures.lengthSeconds[1]) > bars.maxLengthDifferenceSeconds) {
        std::snprintf(line, sizeof line, "length %.3f s%s vs reference %.3f s%s (allowed difference %.3f s)\n",
                      figures.lengthSeconds[0], figures.songEnded[0] ? " (ended)" : "", figures.lengthSeconds[1],
                      figures.songEnded[1] ? " (ended)" : "", bars.maxLengthDifferenceSeconds);
        failures += line;
    }
    if (std::fabs(figures.nonSilentSeconds[0] - figures.nonSilentSeconds[1]) > bars.maxNonSilentDifferenceSeconds) {
        std::snprintf(line, sizeof line, "non-silent %.2f s vs reference %.2f s (allowed difference %.2f s)\n",
                      figures.nonSilentSeconds[0], figures.nonSilentSeconds[1], bars.maxNonSilentDifferenceSeconds);
        failures += line;
    }
    // The level is measured either way; checkRmsLevel only decides whether a difference counts as
    // a failure.
    if (checkRmsLevel && std::fabs(figures.rmsDbfs[0] - figures.rmsDbfs[1]) > bars.maxRmsDifferenceDb) {
        std::snprintf(line, sizeof line, "RMS level %.2f dBFS vs reference %.2f dBFS (allowed difference %.2f dB)\n",
                      figures.rmsDbfs[0], figures.rmsDbfs[1], bars.maxRmsDifferenceDb);
        failures += line;
    }
    return failures;
}
