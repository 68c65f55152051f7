#include "scene/colour_wheel.hpp"

#include "platform/heap.hpp"

namespace {

// The single-precision hue step; the sum is rounded to float at every addition.
constexpr float kHueStep = 0.0001f;
constexpr float kHueEnd = 360.0f;
// The float nearest 1/60: turns degrees into sixths of the circle.
constexpr float kSixthsPerDegree = 0.016666668f;

}  // namespace

bool buildColourWheel(ColourWheel& wheel)
{
    wheel.randomState = 0;
    wheel.entryCount = 0;
    wheel.entries = static_cast<RgbColour*>(
        allocZeroed(sizeof(RgbColour) * static_cast<std::size_t>(kColourWheelEntries)));
    if (wheel.entries == nullptr) {
        return false;
    }

    // The sweep ends when the hue reaches 360; the count bound only matters
    // if the float arithmetic ever differed, and then keeps the writes inside.
    RgbColour* const entries = wheel.entries;
    float hue = 0.0f;
    int32_t k = 0;
    while (hue < kHueEnd && k < kColourWheelEntries) {
        entries[k] = hsvToRgb(hue, 1.0f, 1.0f);
        ++k;
        hue += kHueStep;
    }
    wheel.entryCount = k;
    return true;
}

int32_t stepRandom(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 32767u);
}

int32_t pickColourIndex(ColourWheel& wheel)
{
    const int32_t r = stepRandom(wheel.randomState);
    wheel.randomState += 1u;
    return r % (wheel.entryCount - 1);
}

RgbColour colourAt(const ColourWheel& wheel, int32_t index)
{
    const int32_t period = wheel.entryCount - 1;
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(period)) {
        return wheel.entries[index];  // the scroller keeps its cursors reduced: no division per cube
    }
    int32_t slot = index % period;
    if (slot < 0) {
        slot += period;  // C++ remainders keep the dividend's sign
    }
    return wheel.entries[slot];
}

RgbColour hsvToRgb(float hue, float saturation, float value)
{
    if (saturation == 0.0f) {
        return {value, value, value};
    }
    const float h6 = hue * kSixthsPerDegree;
    const int32_t i = floorToInt(h6);
    const float f = h6 - static_cast<float>(i);

    // Double precision here makes t come out exactly f when s = v = 1.
    const double s = saturation;
    const double v = value;
    const float p = static_cast<float>(v * (1.0 - s));
    const float q = static_cast<float>(v * (1.0 - static_cast<double>(f) * s));
    const float t = static_cast<float>(v * (1.0 - (1.0 - static_cast<double>(f)) * s));

    switch (i) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
    }
}

int32_t floorToInt(float value)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The x87 control word: one asm block, so the optimiser can neither move
    // the conversion out of the changed mode nor other arithmetic into it.
    // Bits 10-11 are the rounding control; 01 rounds toward negative infinity.
    // The compiler loads value into st(0); fistp converts and pops it. SSE
    // arithmetic elsewhere keeps its own mode (MXCSR), which stays untouched.
    // Chosen by benchmark: an MXCSR switch costs about 12 ns a call here
    // (ldmxcsr), roundss needs SSE4.1, this about 2.5 ns. The sequence starts
    // on a 64-byte boundary: on some processors (measured on AMD Zen 5) it runs
    // about 50 times slower in some placements across a cache-line boundary,
    // which made the wheel take half a second instead of 35 ms.
    int32_t result;
    uint16_t saved;
    uint16_t changed;
    __asm__ volatile(
        ".p2align 6\n\t"
        "fnstcw %[saved]\n\t"
        "movzwl %[saved], %%eax\n\t"
        "andl $0xF3FF, %%eax\n\t"
        "orl $0x0400, %%eax\n\t"
        "movw %%ax, %[changed]\n\t"
        "fldcw %[changed]\n\t"
        "fistpl %[result]\n\t"
        "fldcw %[saved]"
        : [result] "=m"(result), [saved] "=m"(saved), [changed] "=m"(changed)
        : "t"(value)
        : "st", "eax", "cc");
    return result;
#else
    // Exact without touching the rounding mode: truncate, then step down when
    // truncation went up (negative non-integers). Out of range and NaN give
    // INT32_MIN, as the x86 conversion does.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) {
        return INT32_MIN;
    }
    int32_t truncated = static_cast<int32_t>(value);
    if (static_cast<float>(truncated) > value) {
        truncated -= 1;
    }
    return truncated;
#endif
}
