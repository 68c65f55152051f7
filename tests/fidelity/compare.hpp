// compare: how closely one stereo render follows a reference render.
//
//   FidelityFigures f = compareRenders(ours, reference, CompareOptions{});
//   std::string why = fidelityFailures(f, FidelityBars{}, /*checkRmsLevel=*/true);   // empty: passes
//
// The measures, over the first limitSeconds (or to the longer render's end):
// - segment SNR: both renders cut into segments (1 s by default; a trailing part
//   of at least a quarter segment counts too); in each, the lag within
//   +-maxLagFrames and the gain that best match the two stereo signals are found
//   by FFT cross-correlation, and the segment scores -10 log10(1 - r^2), r being
//   the correlation at that lag (capped at kFidelityMaxSnrDb). A segment silent
//   (below silenceDbfs) in only one render scores 0 dB; one silent in both is left
//   out. The figure is the median over the scored segments (kFidelityMaxSnrDb
//   when both renders are silent throughout).
// - envelope correlation: Pearson correlation of the two RMS envelopes in 20 ms
//   windows, in dB with a floor of -90 dB. Envelopes that barely move (standard
//   deviation under 1 dB in both) count as 1: their correlation would only
//   measure the wobble, and their levels are the RMS figure's business.
// - lengths in seconds and whether each song ended inside the limit.
// - non-silent seconds: 20 ms windows above silenceDbfs, in seconds.
// - RMS level of each render over the compared span, dBFS (-90 floor).
// Levels are dBFS of the stereo pair: RMS over both channels against 32768.
// Short hand-made modules work too: pass a shorter segmentSeconds.
#pragma once

#include <cstdint>
#include <string>

#include "fidelity/stereo_render.hpp"

constexpr double kFidelityMaxSnrDb = 120.0;
constexpr double kFidelityFloorDb = -90.0;

struct CompareOptions {
    double limitSeconds = 60.0;
    double segmentSeconds = 1.0;
    int32_t maxLagFrames = 2048;
    double silenceDbfs = -60.0;
    double envelopeWindowSeconds = 0.02;
};

struct FidelityFigures {
    double snrMedianDb = 0;          // median segment SNR
    int32_t segmentsScored = 0;      // segments that took part in the median
    int32_t segmentsSilentInOne = 0; // of those, segments silent in exactly one render
    double envelopeCorrelation = 0;  // -1..1
    double lengthSeconds[2] = {0, 0};     // [0] the render under test, [1] the reference
    bool songEnded[2] = {false, false};
    double nonSilentSeconds[2] = {0, 0};
    double rmsDbfs[2] = {0, 0};
};

struct FidelityBars {
    double minSnrDb = 20.0;
    double minEnvelopeCorrelation = 0.99;
    double maxLengthDifferenceSeconds = 0.1;   // only when a song ends inside the limit
    double maxNonSilentDifferenceSeconds = 0.5;
    double maxRmsDifferenceDb = 1.0;           // only where checkRmsLevel is asked for
};

FidelityFigures compareRenders(const StereoRender& tested, const StereoRender& reference, const CompareOptions& options);

// One line per missed bar, each with both figures; empty when every bar is met.
std::string fidelityFailures(const FidelityFigures& figures, const FidelityBars& bars, bool checkRmsLevel);
