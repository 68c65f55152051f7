#include "synth.hpp"

#include <cstdlib>

namespace {

constexpr int kSineBits = 14;                 // table entries per full cycle: 2^14
constexpr int kSineQuarter = 1 << (kSineBits - 2);
constexpr int64_t kHalfPiQ30 = 1686629713;    // pi / 2 * 2^30

// sin(x) for x in [0, pi/2] (Q30) by its series to x^13/13!: integer only, so
// the table is the same on every compiler and machine.
int32_t seriesSineQ15(int64_t x)
{
    const int64_t x2 = x * x / (int64_t(1) << 30);
    int64_t term = x;
    int64_t sum = x;
    for (int n = 1; n <= 6; ++n) {
        term = -(term * x2 / (int64_t(1) << 30)) / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    int64_t q15 = (sum + (int64_t(1) << 14)) / (int64_t(1) << 15);
    return q15 > 32767 ? 32767 : static_cast<int32_t>(q15);
}

const std::vector<int32_t>& sineTable()
{
    static std::vector<int32_t> table;
    if (table.empty()) {
        table.resize(1 << kSineBits);
        for (int i = 0; i <= kSineQuarter; ++i) {
            const int32_t value = seriesSineQ15(kHalfPiQ30 * i / kSineQuarter);
            table[i] = value;
            table[2 * kSineQuarter - i] = value;
            table[(2 * kSineQuarter + i) % (1 << kSineBits)] = -value;
            table[(4 * kSineQuarter - i) % (1 << kSineBits)] = -value;
        }
    }
    return table;
}

// Scales values so that the largest magnitude becomes peak (rounded to nearest,
// halves away from zero).
std::vector<int16_t> normalise(const std::vector<int64_t>& values, int64_t peak)
{
    int64_t largest = 1;
    for (int64_t v : values) {
        largest = std::llabs(v) > largest ? std::llabs(v) : largest;
    }
    std::vector<int16_t> out(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const int64_t scaled = values[i] * peak * 2;
        const int64_t rounded = scaled >= 0 ? (scaled + largest) / (2 * largest) : -((-scaled + largest) / (2 * largest));
        out[i] = static_cast<int16_t>(rounded > 32767 ? 32767 : rounded < -32767 ? -32767 : rounded);
    }
    return out;
}

uint32_t cyclePhase(int64_t cycles, int64_t frame, int64_t frames)
{
    // Exact: (cycles * frame / frames) turns, taken modulo one turn.
    const int64_t whole = (cycles * frame) % frames;
    return static_cast<uint32_t>((static_cast<uint64_t>(whole) << 32) / static_cast<uint64_t>(frames));
}

// A decay factor applied once per frame, Q16: value = value * factor >> 16.
int64_t decay(int64_t value, int64_t factorQ16) { return value * factorQ16 / 65536; }

// Fades the last frames linearly to zero so a sample that stops does not click.
void fadeTail(std::vector<int64_t>& values, int64_t frames)
{
    const int64_t count = static_cast<int64_t>(values.size());
    for (int64_t i = 0; i < frames && i < count; ++i) {
        values[count - 1 - i] = values[count - 1 - i] * i / frames;
    }
}

}  // namespace

int32_t sineQ15(uint32_t phase) { return sineTable()[phase >> (32 - kSineBits)]; }

int32_t nextNoiseQ15(NoiseSource& noise)
{
    uint32_t x = noise.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    noise.state = x;
    return static_cast<int32_t>(x >> 16) - 32768;
}

int32_t kSawHarmonics(int32_t k) { return 1000 / k; }
int32_t kSoftSawHarmonics(int32_t k) { return k <= 3 ? 1000 / k : 3000 / (k * k); }
int32_t kPulseHarmonics(int32_t k)
{
    // Quarter-width pulse: sin(pi k / 4) / k, from the table.
    return static_cast<int32_t>(int64_t(1000) * sineQ15(static_cast<uint32_t>(k) << 29) / 32767 / k);
}
int32_t kOrganHarmonics(int32_t k)
{
    switch (k) {
    case 1: return 1000;
    case 2: return 500;
    case 3: return 300;
    case 4: return 200;
    case 6: return 100;
    default: return 0;
    }
}

std::vector<int16_t> bandLimitedCycle(int32_t period, HarmonicWeight weight, int32_t level)
{
    std::vector<int64_t> values(period);
    for (int32_t n = 0; n < period; ++n) {
        int64_t sum = 0;
        for (int32_t k = 1; 2 * k < period; ++k) {
            sum += int64_t(weight(k)) * sineQ15(cyclePhase(k, n, period));
        }
        values[n] = sum;
    }
    return normalise(values, int64_t(32767) * level / 100);
}

std::vector<int16_t> detunedPair(int32_t frames, int32_t cyclesA, int32_t cyclesB, HarmonicWeight weight,
                                int32_t harmonicCount)
{
    std::vector<int64_t> values(frames);
    for (int32_t n = 0; n < frames; ++n) {
        int64_t sum = 0;
        for (int32_t k = 1; k <= harmonicCount; ++k) {
            sum += int64_t(weight(k)) * sineQ15(cyclePhase(int64_t(k) * cyclesA, n, frames));
            sum += int64_t(weight(k)) * sineQ15(cyclePhase(int64_t(k) * cyclesB, n, frames));
        }
        values[n] = sum;
    }
    return normalise(values, 32767);
}

std::vector<int16_t> synthKick()
{
    const int32_t frames = kDrumRate * 3 / 10;
    std::vector<int64_t> values(frames);
    NoiseSource noise{0x6B1C4D25u};
    int64_t extraQ16 = int64_t(115) << 16;  // sweep above the 45 Hz floor, Hz in Q16
    int64_t amplitude = 32767;              // Q15
    uint32_t phase = 0;
    for (int32_t n = 0; n < frames; ++n) {
        const int64_t frequencyQ16 = (int64_t(45) << 16) + extraQ16;
        int64_t v = int64_t(sineQ15(phase)) * amplitude / 32767;
        if (n < 40) {
            v += int64_t(nextNoiseQ15(noise)) * (40 - n) / 160;  // the beater's click
        }
        values[n] = v;
        phase += static_cast<uint32_t>((static_cast<uint64_t>(frequencyQ16) << 16) / kDrumRate);
        extraQ16 = decay(extraQ16, 65420);   // sweep time constant about 34 ms
        if (n > kDrumRate / 50) {
            amplitude = decay(amplitude, 65522);  // body time constant about 0.28 s
        }
    }
    fadeTail(values, 600);
    return normalise(values, 32767);
}

std::vector<int16_t> synthSnare()
{
    const int32_t frames = kDrumRate / 4;
    std::vector<int64_t> values(frames);
    NoiseSource noise{0x2F6E2B1Du};
    int64_t tone = 22000;
    int64_t hiss = 32767;
    int64_t toneQ16 = int64_t(190) << 16;
    uint32_t phase = 0;
    int64_t previous = 0;
    for (int32_t n = 0; n < frames; ++n) {
        const int64_t white = nextNoiseQ15(noise);
        const int64_t soft = (white + previous) / 2;  // takes the harshest top off the noise
        previous = white;
        values[n] = int64_t(sineQ15(phase)) * tone / 32767 + soft * hiss / 32767;
        phase += static_cast<uint32_t>((static_cast<uint64_t>(toneQ16) << 16) / kDrumRate);
        toneQ16 = decay(toneQ16, 65530);
        tone = decay(tone, 65440);  // about 35 ms
        hiss = decay(hiss, 65490);  // about 70 ms
    }
    fadeTail(values, 400);
    return normalise(values, 32767);
}

std::vector<int16_t> synthHatLoop(int32_t frames)
{
    std::vector<int64_t> white(frames);
    NoiseSource noise{0x51ED270Bu};
    for (int32_t n = 0; n < frames; ++n) {
        white[n] = nextNoiseQ15(noise);
    }
    // First difference, taken around the loop so the join is like any other frame.
    std::vector<int64_t> values(frames);
    for (int32_t n = 0; n < frames; ++n) {
        values[n] = white[n] - white[(n + frames - 1) % frames];
    }
    return normalise(values, 32767);
}
