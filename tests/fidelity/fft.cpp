/*
 * Computes a discrete Fourier transform from tables worked out once per size. Building a plan does
 * the trigonometry; a run then permutes the data into bit-reversed order and merges blocks of 2,
 * 4, 8 and so on until one block spans the array. The merging relies on that permutation having
 * come first.
 */
#include "fidelity/fft.hpp"

#include <cmath>
#include <utility>

FftPlan makeFftPlan(int32_t log2Size)
{
    FftPlan plan;
    plan.log2Size = log2Size;
    plan.size = int32_t{1} << log2Size;
    const int32_t half = plan.size / 2;
    plan.twiddles.resize(half);
    const double step = -2.0 * M_PI / plan.size;
    for (int32_t k = 0; k < half; ++k) {
        // Each factor from its own angle: a running product would drift over 2^16 steps.
        plan.twiddles[k] = std::polar(1.0, step * k);
    }
    plan.bitReversed.resize(plan.size);
    for (int32_t i = 0; i < plan.size; ++i) {
        int32_t reversed = 0;
        for (int32_t bit = 0; bit < log2Size; ++bit) {
            // Bit 0 lands in the top place: with log2Size 3, index 1 (001) gives 4 (100).
            reversed |= ((i >> bit) & 1) << (log2Size - 1 - bit);
        }
        plan.bitReversed[i] = reversed;
    }
    return plan;
}

void runFft(const FftPlan& plan, std::complex<double>* data, FftDirection direction)
{
    const int32_t n = plan.size;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = plan.bitReversed[i];
        // Reversal is its own inverse, so swapping at both i and j would undo the exchange.
        if (j > i) {
            std::swap(data[i], data[j]);
        }
    }
    const bool inverse = direction == FftDirection::kInverse;
    for (int32_t length = 2; length <= n; length <<= 1) {
        const int32_t halfLength = length / 2;
        // The table is laid out for the full size, so shorter blocks skip through it: n = 8 and
        // length 4 use entries 0 and 2.
        const int32_t stride = n / length;
        for (int32_t start = 0; start < n; start += length) {
            std::complex<double>* lower = data + start;
            std::complex<double>* upper = lower + halfLength;
            for (int32_t k = 0; k < halfLength; ++k) {
                std::complex<double> w = plan.twiddles[k * stride];
                if (inverse) {
                    w = std::conj(w);
                }
                // Written out: std::complex multiplication checks for NaN/inf
                // cases and is several times slower without -ffast-math.
                const double ur = upper[k].real() * w.real() - upper[k].imag() * w.imag();
                const double ui = upper[k].real() * w.imag() + upper[k].imag() * w.real();
                const std::complex<double> product(ur, ui);
                // upper goes first, as both results need the old lower[k].
                upper[k] = lower[k] - product;
                lower[k] += product;
            }
        }
    }
    if (inverse) {
        const double scale = 1.0 / n;
        for (int32_t i = 0; i < n; ++i) {
            data[i] *= scale;
        }
    }
}
