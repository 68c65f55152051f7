// synth: the sample data of the song's instruments, made with integer arithmetic
// only, so every build on every machine makes the same bytes.
//
//   std::vector<int16_t> wave = bandLimitedCycle(64, kSawHarmonics);   // one cycle
//   std::vector<int16_t> kick = synthKick();
//
// Phases are 32-bit turn fractions (2^32 = one full cycle); amplitudes of the
// intermediate signals are Q15 (32767 = full scale); every result is 16-bit
// signed data normalised to a peak of 32767 unless said otherwise (the
// instrument decides whether the file keeps 16 or 8 bits of it).
// Drum sounds are made at kDrumRate frames per second (the instrument plays them
// at C-4 with relative note +12, which is that rate), hats at kHatRate.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kDrumRate = 16726;  // 2 * 8363: C-4 with relative note +12
constexpr int32_t kHatRate = 33452;   // 4 * 8363: C-4 with relative note +24

// sin(2 pi phase / 2^32) in Q15, from a table built by integer series arithmetic.
int32_t sineQ15(uint32_t phase);

// The fixed-seed generator of the song's noise (xorshift32; state never 0).
struct NoiseSource {
    uint32_t state;
};
int32_t nextNoiseQ15(NoiseSource& noise);  // uniform in -32768..32767

// Relative strength of harmonic k (1-based) of a cycle, in 1/1000.
typedef int32_t (*HarmonicWeight)(int32_t k);
int32_t kSawHarmonics(int32_t k);        // 1/k
int32_t kSoftSawHarmonics(int32_t k);    // 1/k^2 beyond the third: mellow
int32_t kPulseHarmonics(int32_t k);      // quarter-width pulse
int32_t kOrganHarmonics(int32_t k);      // 1, 2, 3, 4 and 6 only

// One cycle of period frames summing harmonics 1..period/2-1 (those below the
// cycle's Nyquist limit) at the given weights, normalised to peak 32767 * level / 100.
std::vector<int16_t> bandLimitedCycle(int32_t period, HarmonicWeight weight, int32_t level = 100);

// frames frames holding exactly cyclesA cycles of one wave and cyclesB of the
// same wave slightly detuned, mixed equally: a chorus that loops seamlessly
// over its whole length.
std::vector<int16_t> detunedPair(int32_t frames, int32_t cyclesA, int32_t cyclesB, HarmonicWeight weight,
                                int32_t harmonicCount);

std::vector<int16_t> synthKick();        // pitch-swept sine with a click, about 0.3 s at kDrumRate
std::vector<int16_t> synthSnare();       // tone body and noise, about 0.25 s at kDrumRate
std::vector<int16_t> synthHatLoop(int32_t frames);  // high-passed noise that loops, at kHatRate
