// Tests of colour_wheel: the exact table, the picker, the lookups, the HSV
// conversion and floorToInt. Built natively and cross-built for Wine from this
// same source, so the pinned table hash proves both builds give one table.
#include "scene/colour_wheel.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/heap.hpp"

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
#define QM_CAN_LIMIT_ADDRESS_SPACE 1
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

constexpr int32_t kPeriod = kColourWheelEntries - 1;  // lookups wrap here

// FNV-1a 64 over the table's bytes (three IEEE floats per entry, in order).
// Pinned from the reference sweep below; any change of a single bit of any
// entry, on any build, changes it.
constexpr uint64_t kTableHash = 0x35c345673c006453ull;

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

::testing::AssertionResult sameColour(const RgbColour& actual, const RgbColour& expected)
{
    if (bitsOf(actual.red) == bitsOf(expected.red) && bitsOf(actual.green) == bitsOf(expected.green) &&
        bitsOf(actual.blue) == bitsOf(expected.blue)) {
        return ::testing::AssertionSuccess();
    }
    char text[160];
    std::snprintf(text, sizeof text, "got (%.9g, %.9g, %.9g), want (%.9g, %.9g, %.9g)", actual.red,
                  actual.green, actual.blue, expected.red, expected.green, expected.blue);
    return ::testing::AssertionFailure() << text;
}

uint64_t fnv1a64(const void* data, std::size_t byteCount)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < byteCount; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// --- The reference: the sweep written out plainly, with the C library's own
// rounding-mode switch for the conversions. It runs in three passes so that
// the mode changes twice in all, not twice per entry (on Windows each
// fesetround costs microseconds): all sixths in round-to-nearest, then all
// conversions rounding down, then the colours in round-to-nearest again.
// The passes meet only through memory, which the opaque fesetround calls
// keep the compiler from moving across them.
std::vector<RgbColour> referenceTable()
{
    std::vector<float> sixths;
    sixths.reserve(kColourWheelEntries + 1);
    for (float hue = 0.0f; hue < 360.0f; hue += 0.0001f) {
        sixths.push_back(hue * 0.016666668f);
    }

    std::vector<long> sectors(sixths.size());
    const int saved = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    for (std::size_t k = 0; k < sixths.size(); ++k) {
        sectors[k] = std::lrintf(sixths[k]);
    }
    std::fesetround(saved);

    // Saturation and value are 1 throughout the sweep.
    std::vector<RgbColour> table;
    table.reserve(sixths.size());
    for (std::size_t k = 0; k < sixths.size(); ++k) {
        const long i = sectors[k];
        const float f = sixths[k] - static_cast<float>(i);
        const float p = static_cast<float>(1.0 * (1.0 - 1.0));
        const float q = static_cast<float>(1.0 * (1.0 - static_cast<double>(f) * 1.0));
        const float t = static_cast<float>(1.0 * (1.0 - (1.0 - static_cast<double>(f)) * 1.0));
        if (i == 0) table.push_back({1.0f, t, p});
        else if (i == 1) table.push_back({q, 1.0f, p});
        else if (i == 2) table.push_back({p, 1.0f, t});
        else if (i == 3) table.push_back({p, q, 1.0f});
        else if (i == 4) table.push_back({t, p, 1.0f});
        else table.push_back({1.0f, p, q});
    }
    return table;
}

// The hue of entry k: the k-th single-precision partial sum of the step.
float hueOfEntry(int32_t k)
{
    float hue = 0.0f;
    for (int32_t i = 0; i < k; ++i) {
        hue += 0.0001f;
    }
    return hue;
}

// The modular inverse of an odd multiplier, mod 2^32 (Newton's iteration).
uint32_t inverseMod2To32(uint32_t a)
{
    uint32_t x = a;  // right to 3 bits for odd a
    for (int i = 0; i < 5; ++i) {
        x *= 2u - a * x;
    }
    return x;
}

// The state whose next generator step lands on `next`.
uint32_t stateBefore(uint32_t next)
{
    return (next - 2531011u) * inverseMod2To32(214013u);
}

class BuiltWheel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wheel_ = allocRecord<ColourWheel>();
        ASSERT_NE(wheel_, nullptr);
        built_ = buildColourWheel(*wheel_);
    }
    static void TearDownTestSuite()
    {
        if (wheel_ != nullptr) {
            freeMemory(wheel_->entries);
            freeMemory(wheel_);
            wheel_ = nullptr;
        }
    }
    void SetUp() override
    {
        ASSERT_TRUE(built_) << "the wheel could not be built";
    }
    static const RgbColour& entry(int32_t k) { return wheel_->entries[k]; }

    static ColourWheel* wheel_;
    static bool built_;
};
ColourWheel* BuiltWheel::wheel_ = nullptr;
bool BuiltWheel::built_ = false;

TEST_F(BuiltWheel, HasExactlyTheEntryCountOfTheSinglePrecisionSweep)
{
    EXPECT_EQ(wheel_->entryCount, 3623422);
    EXPECT_EQ(wheel_->randomState, 0u);
    EXPECT_NE(wheel_->entries, nullptr);
}

TEST_F(BuiltWheel, ListedEntriesAreExact)
{
    struct Case {
        int32_t index;
        RgbColour colour;
    };
    const Case cases[] = {
        {0, {1.0f, 0.0f, 0.0f}},
        {1, {1.0f, 0.0000016666667f, 0.0f}},
        {100000, {1.0f, 0.16677184f, 0.0f}},
        {1000000, {0.34454477f, 1.0f, 0.0f}},
        {2000000, {0.0f, 0.60111237f, 1.0f}},
        {3000000, {1.0f, 0.0f, 0.95126534f}},
        {3623420, {1.0f, 0.0f, 0.0000019073486f}},
        {3623421, {1.0f, 0.0f, 1.0f}},  // h6 is exactly 6: the catch-all case
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameColour(entry(c.index), c.colour)) << "entry " << c.index;
    }
}

TEST_F(BuiltWheel, HuesAreThePartialSumsNotMultiplesOfTheStep)
{
    struct Case {
        int32_t index;
        float hue;
    };
    const Case cases[] = {
        {100000, 10.00631f}, {1000000, 99.327309f}, {2000000, 203.93324f},
        {3000000, 302.92407f}, {3623420, 359.999878f}, {3623421, 359.999969f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bitsOf(hueOfEntry(c.index)), bitsOf(c.hue)) << "entry " << c.index;
        EXPECT_TRUE(sameColour(entry(c.index), hsvToRgb(c.hue, 1.0f, 1.0f))) << "entry " << c.index;
    }
    // The addition after the last entry is the first to reach 360.
    EXPECT_EQ(bitsOf(hueOfEntry(kColourWheelEntries)), bitsOf(360.000061f));
}

// At each sector's first entry h6 has just reached the next integer: the entry
// before still belongs to the previous sector. The channel held at value (1)
// and the channel at p (0) show which of the six cases was taken.
TEST_F(BuiltWheel, SectorsStartWhereTheSixthReachesTheNextInteger)
{
    enum Channel { kRed, kGreen, kBlue };
    struct Case {
        int32_t index;
        float hue;
        Channel full;   // v
        Channel empty;  // p
    };
    const Case cases[] = {
        {603484, 60.0000076f, kGreen, kBlue},  // 1: (q, v, p)
        {1208432, 120.000038f, kGreen, kRed},  // 2: (p, v, t)
        {1775930, 179.999985f, kBlue, kRed},   // 3: (p, q, v)
        {2337668, 240.000076f, kBlue, kGreen}, // 4: (t, p, v)
        {2968062, 300.000061f, kRed, kGreen},  // 5: (v, p, q)
    };
    auto channel = [](const RgbColour& c, Channel which) {
        return which == kRed ? c.red : which == kGreen ? c.green : c.blue;
    };
    int32_t sector = 1;
    for (const Case& c : cases) {
        const float hue = hueOfEntry(c.index);
        EXPECT_EQ(bitsOf(hue), bitsOf(c.hue)) << "entry " << c.index;
        EXPECT_EQ(floorToInt(hue * 0.016666668f), sector) << "entry " << c.index;
        EXPECT_EQ(floorToInt(hueOfEntry(c.index - 1) * 0.016666668f), sector - 1) << "entry " << c.index;
        EXPECT_EQ(channel(entry(c.index), c.full), 1.0f) << "entry " << c.index;
        EXPECT_EQ(channel(entry(c.index), c.empty), 0.0f) << "entry " << c.index;
        ++sector;
    }
}

TEST_F(BuiltWheel, MatchesThePlainReferenceEntryByEntryAndThePinnedHash)
{
    const std::vector<RgbColour> reference = referenceTable();
    ASSERT_EQ(static_cast<int32_t>(reference.size()), wheel_->entryCount);
    for (int32_t k = 0; k < wheel_->entryCount; ++k) {
        ASSERT_TRUE(sameColour(entry(k), reference[k])) << "first difference at entry " << k;
    }
    const std::size_t bytes = sizeof(RgbColour) * static_cast<std::size_t>(wheel_->entryCount);
    EXPECT_EQ(bytes, 43481064u);
    EXPECT_EQ(fnv1a64(reference.data(), bytes), kTableHash) << "the reference itself moved";
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, fnv1a64(wheel_->entries, bytes));
    EXPECT_EQ(fnv1a64(wheel_->entries, bytes), kTableHash) << "table hash " << text;
}

TEST_F(BuiltWheel, LookupsWrapAtTheLastButOneEntry)
{
    EXPECT_TRUE(sameColour(colourAt(*wheel_, 3623420), entry(3623420)));
    EXPECT_TRUE(sameColour(colourAt(*wheel_, 3623421), entry(0)));  // never the last entry
    EXPECT_TRUE(sameColour(colourAt(*wheel_, 3623422), entry(1)));
    EXPECT_TRUE(sameColour(colourAt(*wheel_, 38), entry(38)));
}

TEST_F(BuiltWheel, NegativeAndExtremeIndexesStayInTheTable)
{
    const int32_t cases[] = {-1, -2, -3623420, -3623421, -3623422, -100000000, INT32_MIN, INT32_MIN + 1,
                             INT32_MAX};
    for (int32_t index : cases) {
        int64_t slot = static_cast<int64_t>(index) % kPeriod;
        if (slot < 0) {
            slot += kPeriod;  // the same residue class, within 0..kPeriod-1
        }
        EXPECT_TRUE(sameColour(colourAt(*wheel_, index), entry(static_cast<int32_t>(slot))))
            << "index " << index << " should read entry " << slot;
    }
}

TEST_F(BuiltWheel, FirstPicksOfAFreshWheel)
{
    const int32_t expected[] = {38, 7722, 31990, 31052, 28766, 9255};
    for (int32_t want : expected) {
        EXPECT_EQ(pickColourIndex(*wheel_), want);
    }
}

TEST(ColourWheelPicker, StepRandomIsTheClassicLinearCongruentialGenerator)
{
    // Without the picker's extra increment the sequence from 0 is the
    // well-known one of this generator.
    uint32_t state = 0;
    const int32_t expected[] = {38, 7719, 21238, 2437, 8855, 11797};
    for (int32_t want : expected) {
        EXPECT_EQ(stepRandom(state), want);
    }
    state = 0;
    stepRandom(state);
    EXPECT_EQ(state, 2531011u);
}

TEST(ColourWheelPicker, ResultIsBitsSixteenToThirtyOfTheNewState)
{
    struct Case {
        uint32_t next;
        int32_t result;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 32767},  // bit 31 never reaches the result
        {0x80000000u, 0},
        {0x7FFF0000u, 32767},
        {0x0000FFFFu, 0},      // the low half never does either
        {0x00010000u, 1},
    };
    for (const Case& c : cases) {
        uint32_t state = stateBefore(c.next);
        EXPECT_EQ(stepRandom(state), c.result) << std::hex << "next state 0x" << c.next;
        EXPECT_EQ(state, c.next);
    }
}

TEST(ColourWheelPicker, PicksStayWithinTheBoundAndReachIt)
{
    ColourWheel wheel{kColourWheelEntries, 0u, nullptr};  // picks never read the table
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (int i = 0; i < (1 << 20); ++i) {
        const int32_t pick = pickColourIndex(wheel);
        lowest = pick < lowest ? pick : lowest;
        highest = pick > highest ? pick : highest;
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
    // From the state that steps onto 0xFFFFxxxx the pick is the largest one.
    wheel.randomState = stateBefore(0xFFFF1234u);
    EXPECT_EQ(pickColourIndex(wheel), 32767);
    EXPECT_EQ(wheel.randomState, 0xFFFF1235u);
}

TEST(ColourWheelHsv, ZeroSaturationIsGreyAtTheValue)
{
    const float hues[] = {0.0f, 59.9f, 200.0f, 359.99f, 720.0f, -30.0f};
    const float values[] = {0.0f, 0.25f, 0.7f, 1.0f};
    for (float hue : hues) {
        for (float value : values) {
            EXPECT_TRUE(sameColour(hsvToRgb(hue, 0.0f, value), {value, value, value}))
                << "hue " << hue << " value " << value;
        }
    }
}

TEST(ColourWheelHsv, HuesOutsideTheCircleFallIntoTheCatchAllCase)
{
    // h6 = -0.5: i = -1, f = 0.5 -> (v, p, q) = (1, 0, 0.5).
    EXPECT_TRUE(sameColour(hsvToRgb(-30.0f, 1.0f, 1.0f), {1.0f, 0.0f, 0.5f}));
    // h6 = 6.50000048: i = 6 -> (v, p, q), q = 1 - 0.500000477.
    EXPECT_TRUE(sameColour(hsvToRgb(390.0f, 1.0f, 1.0f), {1.0f, 0.0f, 0.499999523f}));
    // Value and saturation scale p and q: h6 = 1.50000012, case 1 (q, v, p),
    // q = 0.5 * (1 - 0.500000119 * 0.5).
    EXPECT_TRUE(sameColour(hsvToRgb(90.0f, 0.5f, 0.5f), {0.37499997f, 0.5f, 0.25f}));
}

struct FloorCase {
    float value;
    int32_t floor;
};

const FloorCase kFloorCases[] = {
    {5.9999f, 5},
    {-0.5f, -1},
    {0.0f, 0},
    {-0.0f, 0},
    {1.0f, 1},
    {6.0f, 6},
    {-1.0f, -1},
    {-6.0f, -6},
    {0.99999994f, 0},    // largest float below 1
    {-0.99999994f, -1},
    {2.5f, 2},           // round-to-nearest-even would give 2 too; 3.5 tells them apart
    {3.5f, 3},
    {-2.5f, -3},
    {-1.5f, -2},
    {1.0e-30f, 0},
    {-1.0e-30f, -1},
    {16777216.0f, 16777216},
    {2147483520.0f, 2147483520},  // largest float below 2^31
    {-2147483648.0f, INT32_MIN},
    {2147483648.0f, INT32_MIN},   // out of range and NaN: the conversion's "indefinite" value
    {-3.0e9f, INT32_MIN},
    {NAN, INT32_MIN},
};

TEST(ColourWheelFloor, RoundsTowardNegativeInfinity)
{
    for (const FloorCase& c : kFloorCases) {
        volatile float input = c.value;  // no folding at compile time
        EXPECT_EQ(floorToInt(input), c.floor) << "floorToInt(" << c.value << ")";
    }
}

TEST(ColourWheelFloor, LeavesTheCallersRoundingModeAsItWas)
{
    const int modes[] = {FE_UPWARD, FE_TOWARDZERO, FE_DOWNWARD, FE_TONEAREST};
    for (int mode : modes) {
        ASSERT_EQ(std::fesetround(mode), 0);
        int32_t results[sizeof kFloorCases / sizeof kFloorCases[0]];
        int i = 0;
        for (const FloorCase& c : kFloorCases) {
            volatile float input = c.value;
            results[i++] = floorToInt(input);
        }
        const int after = std::fegetround();
        // The arithmetic after the call still runs in the caller's mode: one
        // plus a quarter of the spacing above 1 shows up, down or nearest.
        volatile float one = 1.0f;
        volatile float tiny = 0x1p-25f;
        volatile float sum = one + tiny;  // volatile: computed before the reset below
        volatile float minusOne = -1.0f;
        volatile float negativeSum = minusOne - tiny;
        std::fesetround(FE_TONEAREST);

        EXPECT_EQ(after, mode) << "mode " << mode;
        EXPECT_EQ(sum > 1.0f, mode == FE_UPWARD) << "mode " << mode;
        EXPECT_EQ(negativeSum < -1.0f, mode == FE_DOWNWARD) << "mode " << mode;
        i = 0;
        for (const FloorCase& c : kFloorCases) {
            EXPECT_EQ(results[i++], c.floor) << "floorToInt(" << c.value << ") under mode " << mode;
        }
    }
}

#if QM_CAN_LIMIT_ADDRESS_SPACE
// The table is 43 MB; with the address space capped just above what the
// process already maps, the allocation fails and the wheel says so.
TEST(ColourWheelBuild, ReportsATableThatCannotBeAllocated)
{
    ColourWheel* wheel = allocRecord<ColourWheel>();
    ASSERT_NE(wheel, nullptr);
    wheel->randomState = 7u;  // shows the build still resets the record

    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    ASSERT_NE(statm, nullptr);
    ASSERT_EQ(std::fscanf(statm, "%ld", &pages), 1);
    std::fclose(statm);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit capped = saved;
    capped.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (8u << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    const bool built = buildColourWheel(*wheel);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);

    EXPECT_FALSE(built);
    EXPECT_EQ(wheel->entries, nullptr);
    EXPECT_EQ(wheel->entryCount, 0);
    EXPECT_EQ(wheel->randomState, 0u);
    freeMemory(wheel->entries);
    freeMemory(wheel);
}
#endif

}  // namespace
