// fft: an in-place radix-2 complex FFT for the fidelity measures.
//
//   FftPlan plan = makeFftPlan(16);                 // 65,536 points
//   std::vector<std::complex<double>> x(plan.size);
//   runFft(plan, x.data(), FftDirection::kForward);
//   runFft(plan, x.data(), FftDirection::kInverse); // x is back, already divided by size
//
// Double precision throughout. A plan holds the twiddle factors and the
// bit-reversal table of one size; it is read-only after makeFftPlan, so one plan
// may serve several threads at once. Sizes are powers of two from 2 to 2^24.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

struct FftPlan {
    int32_t log2Size = 0;
    int32_t size = 0;                                // 1 << log2Size
    std::vector<std::complex<double>> twiddles;      // exp(-2 pi i k / size), k < size / 2
    std::vector<int32_t> bitReversed;                // index permutation, size entries
};

enum class FftDirection { kForward, kInverse };

FftPlan makeFftPlan(int32_t log2Size);

// Transforms size values at data in place. The inverse includes the 1/size scale.
void runFft(const FftPlan& plan, std::complex<double>* data, FftDirection direction);
