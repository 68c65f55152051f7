#include "player/mixer.hpp"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// x86-64 builds also carry an AVX2 copy of the inner loop, taken when the
// processor has AVX2 (the same samples, eight frames a step in one register).
// Not in Windows builds: their compiler cannot align the stack for the wider
// registers it may spill.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32) && !defined(QM_MIX_NO_AVX2)
#define QM_MIX_AVX2 1
#include <immintrin.h>
#endif

namespace {

constexpr int32_t kGainShift = 8;  // extra fraction bits of the current gains
constexpr int32_t kFracBits = 14;  // interpolation weight precision (fits the SIMD path's int16 lanes)

// The sample between frames a and b at the position's fraction, in 2^-14 steps.
inline int32_t interpolate(int32_t a, int32_t b, uint64_t position)
{
    const int32_t f = static_cast<int32_t>(static_cast<uint32_t>(position) >> (32 - kFracBits));
    return (a * ((1 << kFracBits) - f) + b * f) >> kFracBits;
}

// FT2's square-root panning law: round(65536 * sqrt(n / 256)) for n = 0..256.
constexpr int32_t kPanGain[257] = {
    0, 4096, 5793, 7094, 8192, 9159, 10033, 10837, 11585, 12288, 12953, 13585,
    14189, 14768, 15326, 15864, 16384, 16888, 17378, 17854, 18318, 18770, 19212, 19644,
    20066, 20480, 20886, 21283, 21674, 22058, 22435, 22806, 23170, 23530, 23884, 24232,
    24576, 24915, 25249, 25580, 25905, 26227, 26545, 26859, 27170, 27477, 27780, 28081,
    28378, 28672, 28963, 29251, 29537, 29819, 30099, 30377, 30652, 30924, 31194, 31462,
    31727, 31991, 32252, 32511, 32768, 33023, 33276, 33527, 33776, 34024, 34270, 34514,
    34756, 34996, 35235, 35472, 35708, 35942, 36175, 36406, 36636, 36864, 37091, 37316,
    37540, 37763, 37985, 38205, 38424, 38642, 38858, 39073, 39287, 39500, 39712, 39923,
    40132, 40341, 40548, 40755, 40960, 41164, 41368, 41570, 41771, 41972, 42171, 42369,
    42567, 42763, 42959, 43154, 43348, 43541, 43733, 43925, 44115, 44305, 44494, 44682,
    44869, 45056, 45242, 45427, 45611, 45795, 45977, 46160, 46341, 46522, 46702, 46881,
    47059, 47237, 47415, 47591, 47767, 47942, 48117, 48291, 48465, 48637, 48809, 48981,
    49152, 49322, 49492, 49661, 49830, 49998, 50166, 50332, 50499, 50665, 50830, 50995,
    51159, 51323, 51486, 51649, 51811, 51972, 52134, 52294, 52454, 52614, 52773, 52932,
    53090, 53248, 53405, 53562, 53719, 53874, 54030, 54185, 54340, 54494, 54647, 54801,
    54954, 55106, 55258, 55410, 55561, 55712, 55862, 56012, 56162, 56311, 56459, 56608,
    56756, 56903, 57051, 57198, 57344, 57490, 57636, 57781, 57926, 58071, 58215, 58359,
    58503, 58646, 58789, 58931, 59073, 59215, 59357, 59498, 59639, 59779, 59919, 60059,
    60199, 60338, 60477, 60615, 60753, 60891, 61029, 61166, 61303, 61440, 61576, 61712,
    61848, 61984, 62119, 62254, 62388, 62523, 62657, 62790, 62924, 63057, 63190, 63323,
    63455, 63587, 63719, 63850, 63982, 64113, 64243, 64374, 64504, 64634, 64763, 64893,
    65022, 65151, 65279, 65408, 65536
};

// FT2's full-volume voice at hard pan reaches 0.375 of full scale.
constexpr double kVoiceScale = 0.375;

enum class Run { kForward, kBackward, kEdge, kEnded };

struct Region {
    Run run;
    const int16_t* source;  // forward: data; backward: mirrored base
    int64_t lastIndex;      // last unrolled frame index this run covers
    int32_t a;              // the two frames of an edge
    int32_t b;
};

// Back at the start (libopenmpt turns so): a step that turned at the end
// on its way stops on the start frame still running backwards, so the next
// step turns there; one that overshoots the start by more than half the
// loop's length (in whole frames) lands on it running forwards; a shorter
// overshoot is reflected. (The step is the one that got there: the position
// folds as soon as the step is taken.)
void foldPingPong(MixVoice& v)
{
    const int64_t ls = v.loopStart;
    const int64_t len = v.loopLength;
    const int64_t unrolled = ls + 2 * len;
    if (static_cast<int64_t>(v.position >> 32) < unrolled) return;
    const uint64_t start = static_cast<uint64_t>(ls) << 32;
    const uint64_t end = static_cast<uint64_t>(unrolled) << 32;
    const uint64_t over = v.position - end;
    v.wrapped = 1;  // it has turned at the start
    if (v.step > (static_cast<uint64_t>(len) << 32) + over) v.position = end - 1;
    else if (over > static_cast<uint64_t>(len / 2) << 32) v.position = start;
    else {
        v.position = start + over;
        if (over > start) v.lastTurn = kTurnBelowFirstFrame;
    }
}

// Folds the position back into the loop and says how the next frames are read.
Region findRegion(MixVoice& v)
{
    const int64_t ls = v.loopStart;
    const int64_t len = v.loopLength;
    const int64_t le = ls + len;
    int64_t i = static_cast<int64_t>(v.position >> 32);
    if (v.loopType == kXmForwardLoop) {
        if (i >= le) {
            // A step longer than the loop that carries the position from inside
            // the loop past its end by more than one loop length finds no frame
            // to play: the voice stops, as libopenmpt stops it, rather than
            // sounding the loop's few frames as a loud constant level.
            const uint64_t end = static_cast<uint64_t>(le) << 32;
            const uint64_t loop = static_cast<uint64_t>(len) << 32;
            const uint64_t previous = v.position >= v.step ? v.position - v.step : 0;
            if (previous < end && v.position - loop >= end) return {Run::kEnded, nullptr, 0, 0, 0};
            const uint64_t start = static_cast<uint64_t>(ls) << 32;
            v.position = start + (v.position - start) % (static_cast<uint64_t>(len) << 32);
            v.wrapped = 1;
            i = static_cast<int64_t>(v.position >> 32);
        }
        if (i <= le - 2) return {Run::kForward, v.data, le - 2, 0, 0};
        return {Run::kEdge, nullptr, i, v.data[le - 1], v.data[ls]};
    }
    if (v.loopType == kXmPingPongLoop) {
        if (v.mirroredStart) {
            if (i >= ls && i < ls + kLoopStartWindow) return {Run::kBackward, v.data + le - 1 + ls, ls + kLoopStartWindow - 1, 0, 0};
            v.mirroredStart = 0;
        }
        const int64_t unrolled = ls + 2 * len;
        foldPingPong(v);
        i = static_cast<int64_t>(v.position >> 32);
        // Unrolled frames: ls .. le-1 forward, then the end frame again at le,
        // then back down from le-1 at le+1 to ls+1 at the last unrolled frame,
        // whose neighbour is ls again at the wrap (libopenmpt turns there so).
        if (i <= le - 2) return {Run::kForward, v.data, le - 2, 0, 0};
        if (i == le - 1 || i == le) return {Run::kEdge, nullptr, i, v.data[le - 1], v.data[le - 1]};
        return {Run::kBackward, v.data + 2 * le, unrolled - 1, 0, 0};
    }
    if (i >= v.length) return {Run::kEnded, nullptr, 0, 0, 0};
    if (i <= v.length - 2) return {Run::kForward, v.data, v.length - 2, 0, 0};
    return {Run::kEdge, nullptr, i, v.data[i], v.data[i]};
}

// Frames until the position passes lastIndex (at least 1).
int64_t framesUntil(const MixVoice& v, int64_t lastIndex)
{
    const uint64_t end = static_cast<uint64_t>(lastIndex + 1) << 32;
    if (v.step == 0) return INT64_MAX;
    return static_cast<int64_t>((end - v.position + v.step - 1) / v.step);
}

#if defined(__SSE2__)
// The neighbour pair at one position, in the low 32 bits of a register
// (backward runs read the mirrored frames, so their pair comes as (b, a)).
template <int Direction>
inline __m128i loadPair(const int16_t* source, uint64_t position)
{
    const int64_t i = static_cast<int64_t>(position >> 32);
    const int16_t* p = Direction > 0 ? source + i : source - i - 1;
    int32_t bits;
    std::memcpy(&bits, p, sizeof(bits));
    return _mm_cvtsi32_si128(bits);
}
#endif

#if defined(__SSE2__)
// The neighbour pairs of four consecutive positions, one 32-bit lane each
// (backward runs read the mirrored frames, so their pairs come as (b, a)).
// Each pair goes from memory straight into a vector register, then three
// unpacks join them: fewer shuffles than building the vector from general
// registers.
template <int Direction>
inline __m128i loadPairs(const int16_t* source, uint64_t position, uint64_t step)
{
    __m128i pair[4];
    for (int j = 0; j < 4; ++j, position += step) pair[j] = loadPair<Direction>(source, position);
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair[0], pair[1]), _mm_unpacklo_epi32(pair[2], pair[3]));
}
#endif

#if defined(__SSE2__)
// Four frames' samples s (32-bit lanes) at both gains into out: pmaddwd
// against 32-bit lanes holding the gain in their low half and 0 above it
// gives the exact product whose top half the scalar loop keeps (it needs no
// shuffles to widen). Ramping, the gains of the four frames come from
// rampLeft and rampRight, which then move on by four frames' steps.
template <bool Ramp, bool Store>
inline void mixFour(__m128i s, int32_t* out, __m128i gains, __m128i& rampLeft, __m128i& rampRight, __m128i rampLeftStep,
                    __m128i rampRightStep)
{
    const __m128i s01 = _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128i s23 = _mm_shuffle_epi32(s, _MM_SHUFFLE(3, 3, 2, 2));
    __m128i gains01 = gains;
    __m128i gains23 = gains;
    if (Ramp) {
        const __m128i low16 = _mm_set1_epi32(0xFFFF);
        const __m128i l = _mm_srai_epi32(rampLeft, kGainShift);
        const __m128i r = _mm_srai_epi32(rampRight, kGainShift);
        gains01 = _mm_and_si128(_mm_unpacklo_epi32(l, r), low16);
        gains23 = _mm_and_si128(_mm_unpackhi_epi32(l, r), low16);
        rampLeft = _mm_add_epi32(rampLeft, rampLeftStep);
        rampRight = _mm_add_epi32(rampRight, rampRightStep);
    }
    const __m128i out01 = _mm_srai_epi32(_mm_madd_epi16(s01, gains01), 16);
    const __m128i out23 = _mm_srai_epi32(_mm_madd_epi16(s23, gains23), 16);
    __m128i* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o, Store ? out01 : _mm_add_epi32(_mm_loadu_si128(o), out01));
    _mm_storeu_si128(o + 1, Store ? out23 : _mm_add_epi32(_mm_loadu_si128(o + 1), out23));
}
#endif

#if defined(QM_MIX_AVX2)
// The pairs of eight consecutive positions, their lanes holding frames
// 0, 1, 4, 5 | 2, 3, 6, 7: the in-lane shuffles that double each sample for
// both sides then give frames 0..3 and 4..7 in output order.
template <int Direction>
__attribute__((target("avx2"))) inline __m256i loadPairs8(const int16_t* source, uint64_t position, uint64_t step)
{
    __m128i pair[8];
    for (int j = 0; j < 8; ++j, position += step) pair[j] = loadPair<Direction>(source, position);
    const __m128i low = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair[0], pair[1]), _mm_unpacklo_epi32(pair[4], pair[5]));
    const __m128i high = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair[2], pair[3]), _mm_unpacklo_epi32(pair[6], pair[7]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The same pairs when all eight lie within the 16 frames after the first
// one's (a step of at most two frames): two loads of those frames, one a
// frame further on, and each lane picks its pair from the one its offset in
// them says, lane offset / 2. d is each lane's frame index less the first's;
// backward the pairs run down from source - first - 1, offset 15 - d from the
// frames' start.
template <int Direction>
__attribute__((target("avx2"))) inline __m256i nearPairs8(const int16_t* source, int64_t first, __m256i d)
{
    const int16_t* frames = Direction > 0 ? source + first : source - first - 16;
    const __m256i offset = Direction > 0 ? d : _mm256_sub_epi32(_mm256_set1_epi32(15), d);
    const __m256i even = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frames));     // (x0, x1), (x2, x3), ...
    const __m256i odd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frames + 1));  // (x1, x2), (x3, x4), ...
    const __m256i lane = _mm256_srli_epi32(offset, 1);
    const __m256i fromEven = _mm256_permutevar8x32_epi32(even, lane);
    const __m256i fromOdd = _mm256_permutevar8x32_epi32(odd, lane);
    const __m256i oddMask = _mm256_slli_epi32(offset, 31);  // blendv reads each lane's top bit
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(fromEven), _mm256_castsi256_ps(fromOdd), _mm256_castsi256_ps(oddMask)));
}

// The same pairs when all eight lie within the 8 frames from the first
// one's (a step of at most 6/7 of a frame): one load of those frames into
// both halves, and a byte shuffle within each half picks each lane's pair,
// at offset d (backward 6 - d, from source - first - 7).
template <int Direction>
__attribute__((target("avx2"))) inline __m256i narrowPairs8(const int16_t* source, int64_t first, __m256i d)
{
    const int16_t* frames = Direction > 0 ? source + first : source - first - 7;
    const __m256i offset = Direction > 0 ? d : _mm256_sub_epi32(_mm256_set1_epi32(6), d);
    const __m256i eight = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(frames)));
    // Each lane's four bytes: 2 offset + 0, 1, 2, 3.
    const __m256i spread = _mm256_set_epi8(12, 12, 12, 12, 8, 8, 8, 8, 4, 4, 4, 4, 0, 0, 0, 0, 12, 12, 12, 12, 8, 8, 8,
                                           8, 4, 4, 4, 4, 0, 0, 0, 0);
    const __m256i bytes = _mm256_add_epi8(_mm256_shuffle_epi8(_mm256_add_epi32(offset, offset), spread),
                                          _mm256_set1_epi32(0x03020100));
    return _mm256_shuffle_epi8(eight, bytes);
}

// What the AVX2 loop carries from one step of eight frames to the next.
struct EightLanes {
    __m256i lows;    // each lane's position's low 32 bits, top bit flipped
    __m256i ramp03;  // ramping, the gains of frames 0..3 and 4..7
    __m256i ramp47;
};

// And what it adds to them at each step, with what stays.
struct EightSteps {
    __m256i lows;
    __m256i ramp;
    __m256i gains;  // the gains when not ramping
    __m256i spans;  // each lane's frames past the first without a carry: the top 32 bits of (its frame) * step
};

// Eight frames' pairs weighted and mixed at both gains into out, as the
// scalar loop of mixRun mixes them. Lanes as loadPairs8 orders them.
template <int Direction, bool Ramp, bool Store>
__attribute__((target("avx2"))) inline void mixEight(__m256i pairs, __m256i f, __m256i gains, __m256i& ramp03,
                                                     __m256i& ramp47, __m256i rampStep, int32_t* out)
{
    const __m256i g = _mm256_sub_epi32(_mm256_set1_epi32(1 << kFracBits), f);
    const __m256i weights = Direction > 0 ? _mm256_or_si256(_mm256_slli_epi32(f, 16), g)
                                          : _mm256_or_si256(_mm256_slli_epi32(g, 16), f);
    const __m256i s = _mm256_srai_epi32(_mm256_madd_epi16(pairs, weights), kFracBits);
    const __m256i s03 = _mm256_shuffle_epi32(s, _MM_SHUFFLE(1, 1, 0, 0));
    const __m256i s47 = _mm256_shuffle_epi32(s, _MM_SHUFFLE(3, 3, 2, 2));
    __m256i gains03 = gains;
    __m256i gains47 = gains;
    if (Ramp) {
        // A ramp runs between gains of 0..32767, so its top halves stay 0.
        gains03 = _mm256_srli_epi32(ramp03, kGainShift);
        gains47 = _mm256_srli_epi32(ramp47, kGainShift);
        ramp03 = _mm256_add_epi32(ramp03, rampStep);
        ramp47 = _mm256_add_epi32(ramp47, rampStep);
    }
    const __m256i out03 = _mm256_srai_epi32(_mm256_madd_epi16(s03, gains03), 16);
    const __m256i out47 = _mm256_srai_epi32(_mm256_madd_epi16(s47, gains47), 16);
    __m256i* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, Store ? out03 : _mm256_add_epi32(_mm256_loadu_si256(o), out03));
    _mm256_storeu_si256(o + 1, Store ? out47 : _mm256_add_epi32(_mm256_loadu_si256(o + 1), out47));
}

// One step of eight frames whose pairs lie near the first one's (Narrow:
// within 8 frames, else within 17).
template <int Direction, bool Ramp, bool Store, bool Narrow>
__attribute__((target("avx2"))) inline void nearEight(const int16_t* source, uint64_t& position, uint64_t step,
                                                      EightLanes& l, const EightSteps& add, int32_t* out)
{
    const int64_t first = static_cast<int64_t>(position >> 32);
    // A lane whose low bits lie below the first frame's wrapped past a
    // frame boundary the first one's did not reach: one frame further (the
    // compare gives -1).
    const __m256i firstLows = _mm256_permutevar8x32_epi32(l.lows, _mm256_setzero_si256());
    const __m256i d = _mm256_sub_epi32(add.spans, _mm256_cmpgt_epi32(firstLows, l.lows));
    const __m256i pairs = Narrow ? narrowPairs8<Direction>(source, first, d) : nearPairs8<Direction>(source, first, d);
    position += 8 * step;
    const __m256i flipped = _mm256_set1_epi32(0x80000000u >> (32 - kFracBits));  // the flipped top bit as a weight bit
    const __m256i f = _mm256_xor_si256(_mm256_srli_epi32(l.lows, 32 - kFracBits), flipped);
    l.lows = _mm256_add_epi32(l.lows, add.lows);
    mixEight<Direction, Ramp, Store>(pairs, f, add.gains, l.ramp03, l.ramp47, add.ramp, out);
}

// Mixes whole steps of eight frames as the scalar loop of mixRun does and
// returns how many frames that was; position and gains move on with them.
// Steps whose first frame index is below nearLimit may read the 17 frames
// from there (forward; backward the 17 below source - first).
template <int Direction, bool Ramp, bool Store>
__attribute__((target("avx2"))) int32_t mixEightsAvx2(const int16_t* source, int64_t nearLimit, int32_t* out,
                                                      int32_t count, uint64_t& positionInOut, uint64_t step,
                                                      int32_t& glInOut, int32_t& grInOut, int32_t dl, int32_t dr)
{
    uint64_t position = positionInOut;
    int32_t gl = glInOut;
    int32_t gr = grInOut;
    const int32_t left = gl >> kGainShift;
    const int32_t right = gr >> kGainShift;
    const __m256i gains = _mm256_and_si256(_mm256_set_epi32(right, left, right, left, right, left, right, left),
                                           _mm256_set1_epi32(0xFFFF));
    // Ramping, frame j of the eight (0..7) plays at gl + (j + 1) dl, gr + (j + 1) dr.
    __m256i ramp03 = _mm256_set_epi32(gr + 4 * dr, gl + 4 * dl, gr + 3 * dr, gl + 3 * dl, gr + 2 * dr, gl + 2 * dl,
                                      gr + dr, gl + dl);
    __m256i ramp47 = _mm256_add_epi32(ramp03, _mm256_set_epi32(4 * dr, 4 * dl, 4 * dr, 4 * dl, 4 * dr, 4 * dl, 4 * dr, 4 * dl));
    const __m256i rampStep = _mm256_set_epi32(8 * dr, 8 * dl, 8 * dr, 8 * dl, 8 * dr, 8 * dl, 8 * dr, 8 * dl);
    // Each lane's position, in the lanes' frame order: its low 32 bits with
    // the top bit flipped (so that a signed compare orders them as unsigned,
    // which shows where they wrapped) and its frame index's low 32 bits.
    // (Built from registers: eight stores read back as one load would stall.)
    uint32_t lowOf[8];
    int32_t spanOf[8];
    for (int j = 0; j < 8; ++j) {
        lowOf[j] = static_cast<uint32_t>(position + static_cast<uint64_t>(j) * step) ^ 0x80000000u;
        spanOf[j] = static_cast<int32_t>((static_cast<uint64_t>(j) * step) >> 32);
    }
    __m256i lows = _mm256_set_epi32(static_cast<int32_t>(lowOf[7]), static_cast<int32_t>(lowOf[6]),
                                    static_cast<int32_t>(lowOf[3]), static_cast<int32_t>(lowOf[2]),
                                    static_cast<int32_t>(lowOf[5]), static_cast<int32_t>(lowOf[4]),
                                    static_cast<int32_t>(lowOf[1]), static_cast<int32_t>(lowOf[0]));
    const __m256i spans = _mm256_set_epi32(spanOf[7], spanOf[6], spanOf[3], spanOf[2], spanOf[5], spanOf[4], spanOf[1],
                                           spanOf[0]);
    const __m256i lowStep = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(8 * step)));
    const __m256i flipped = _mm256_set1_epi32(0x80000000u >> (32 - kFracBits));  // the flipped top bit as a weight bit
    int32_t k = 0;
    // Steps of at most two frames: eight frames' pairs lie within the 17
    // frames from the first one's, read at once while the sample holds them.
    int32_t nearEnd = 0;
    if (step <= (UINT64_C(2) << 32) && nearLimit > 0) {
        const uint64_t limit = static_cast<uint64_t>(nearLimit) << 32;
        const uint64_t eight = 8 * step;
        if (position < limit) {
            const uint64_t steps = eight ? (limit - position + eight - 1) / eight : UINT64_MAX;
            nearEnd = steps < static_cast<uint64_t>(count / 8) ? static_cast<int32_t>(8 * steps) : count & ~7;
        }
    }
    EightLanes l = {lows, ramp03, ramp47};
    const EightSteps add = {lowStep, rampStep, gains, spans};
    if (step <= (UINT64_C(6) << 32) / 7) {
        for (; k < nearEnd; k += 8) nearEight<Direction, Ramp, Store, true>(source, position, step, l, add, out + 2 * k);
    } else {
        for (; k < nearEnd; k += 8) nearEight<Direction, Ramp, Store, false>(source, position, step, l, add, out + 2 * k);
    }
    lows = l.lows;
    ramp03 = l.ramp03;
    ramp47 = l.ramp47;
    for (; k + 8 <= count; k += 8) {
        const __m256i pairs = loadPairs8<Direction>(source, position, step);
        position += 8 * step;
        const __m256i f = _mm256_xor_si256(_mm256_srli_epi32(lows, 32 - kFracBits), flipped);
        lows = _mm256_add_epi32(lows, lowStep);
        mixEight<Direction, Ramp, Store>(pairs, f, gains, ramp03, ramp47, rampStep, out + 2 * k);
    }
    if (Ramp) {
        gl += (k / 8) * 8 * dl;
        gr += (k / 8) * 8 * dr;
    }
    positionInOut = position;
    glInOut = gl;
    grInOut = gr;
    return k;
}
#endif

// Store writes the run's frames over out instead of adding them in.
template <int Direction, bool Ramp, bool Store = false>
void mixRun(MixVoice& v, const int16_t* source, int32_t* out, int32_t count)
{
    uint64_t position = v.position;
    const uint64_t step = v.step;
    int32_t gl = v.gainLeft;
    int32_t gr = v.gainRight;
    const int32_t dl = v.rampStepLeft;
    const int32_t dr = v.rampStepRight;
    int32_t k = 0;
#if defined(QM_MIX_AVX2)
    if (count >= 8 && __builtin_cpu_supports("avx2")) {
        // Forward runs read the sample up to its end, backward ones down to its
        // start (their mirrored base lies as far past it as it reads back).
        const int64_t nearLimit = Direction > 0 ? static_cast<int64_t>(v.length) - 16 : (source - v.data) - 15;
        k = mixEightsAvx2<Direction, Ramp, Store>(source, nearLimit, out, count, position, step, gl, gr, dl, dr);
    } else
#endif
#if defined(__SSE2__)
    {
        // Eight frames at a time: each frame's two neighbours in one 32-bit
        // load, weighted by pmaddwd (the weights of all eight built in one
        // register of 16-bit lanes), then each half's samples at both gains.
        const __m128i low16 = _mm_set1_epi32(0xFFFF);
        const int32_t left = gl >> kGainShift;
        const int32_t right = gr >> kGainShift;
        const __m128i gains = _mm_and_si128(_mm_set_epi32(right, left, right, left), low16);
        // Ramping, the four frames' gains step on by dl and dr each, as in the loop below.
        // (A ramp steps before each frame it plays: its first frame already moves.)
        __m128i rampLeft = _mm_set_epi32(gl + 4 * dl, gl + 3 * dl, gl + 2 * dl, gl + dl);
        __m128i rampRight = _mm_set_epi32(gr + 4 * dr, gr + 3 * dr, gr + 2 * dr, gr + dr);
        const __m128i rampLeftStep = _mm_set1_epi32(4 * dl);
        const __m128i rampRightStep = _mm_set1_epi32(4 * dr);
        // The fractions of eight consecutive positions advance together in two
        // registers (their low 32 bits wrap exactly as the 64-bit positions do).
        const uint32_t stepLow = static_cast<uint32_t>(step);
        const uint32_t low0 = static_cast<uint32_t>(position);
        __m128i lows0 = _mm_set_epi32(static_cast<int32_t>(low0 + 3 * stepLow), static_cast<int32_t>(low0 + 2 * stepLow),
                                      static_cast<int32_t>(low0 + stepLow), static_cast<int32_t>(low0));
        __m128i lows1 = _mm_add_epi32(lows0, _mm_set1_epi32(static_cast<int32_t>(4 * stepLow)));
        const __m128i lowStep = _mm_set1_epi32(static_cast<int32_t>(8 * stepLow));
        const __m128i unit = _mm_set1_epi16(1 << kFracBits);
        for (; k + 8 <= count; k += 8) {
            const __m128i pairs0 = loadPairs<Direction>(source, position, step);
            const __m128i pairs1 = loadPairs<Direction>(source, position + 4 * step, step);
            position += 8 * step;
            // The weights fit 15 bits, so packing them is exact.
            const __m128i f = _mm_packs_epi32(_mm_srli_epi32(lows0, 32 - kFracBits), _mm_srli_epi32(lows1, 32 - kFracBits));
            const __m128i g = _mm_sub_epi16(unit, f);
            lows0 = _mm_add_epi32(lows0, lowStep);
            lows1 = _mm_add_epi32(lows1, lowStep);
            // Lanes: forward (a, b) take (1 - f, f); backward the pair comes as (b, a).
            const __m128i weights0 = Direction > 0 ? _mm_unpacklo_epi16(g, f) : _mm_unpacklo_epi16(f, g);
            const __m128i weights1 = Direction > 0 ? _mm_unpackhi_epi16(g, f) : _mm_unpackhi_epi16(f, g);
            // Samples fit 16 bits signed, so their 32-bit lanes read as (s, sign) pairs.
            const __m128i s0 = _mm_srai_epi32(_mm_madd_epi16(pairs0, weights0), kFracBits);
            const __m128i s1 = _mm_srai_epi32(_mm_madd_epi16(pairs1, weights1), kFracBits);
            mixFour<Ramp, Store>(s0, out + 2 * k, gains, rampLeft, rampRight, rampLeftStep, rampRightStep);
            mixFour<Ramp, Store>(s1, out + 2 * k + 8, gains, rampLeft, rampRight, rampLeftStep, rampRightStep);
            if (Ramp) {
                gl += 8 * dl;
                gr += 8 * dr;
            }
        }
    }
#endif
    for (; k < count; ++k) {
        if (Ramp) {
            gl += dl;
            gr += dr;
        }
        const int64_t i = static_cast<int64_t>(position >> 32) * Direction;
        const int32_t s = interpolate(source[i], source[i + Direction], position);
        out[2 * k] = (Store ? 0 : out[2 * k]) + ((s * (gl >> kGainShift)) >> 16);
        out[2 * k + 1] = (Store ? 0 : out[2 * k + 1]) + ((s * (gr >> kGainShift)) >> 16);
        position += step;
    }
    v.position = position;
    v.gainLeft = gl;
    v.gainRight = gr;
}

void finishRampIfDone(MixVoice& v)
{
    if (v.rampFrames > 0) return;
    v.gainLeft = v.targetLeft << kGainShift;
    v.gainRight = v.targetRight << kGainShift;
    v.rampStepLeft = 0;
    v.rampStepRight = 0;
    if (v.releasing) v.data = nullptr;
    if (v.nextFrames > 0) {
        const int32_t frames = v.nextFrames;
        v.nextFrames = 0;
        setVoiceGains(v, v.nextLeft, v.nextRight, frames);
    }
}

// A sample that runs out mid-wave would click: its last output level stays
// on as an offset that decays by 1/256 a frame (about 6 ms), as libopenmpt
// removes such clicks.
// (The levels live in locals: out could alias the voice, so the compiler
// would otherwise go through memory for them every frame.)
void mixTail(MixVoice& v, int32_t* out, int32_t frames)
{
    int32_t left = v.tailLeft;
    int32_t right = v.tailRight;
    for (int32_t k = 0; k < frames && (left | right); ++k) {
        out[2 * k] += left >> 8;
        out[2 * k + 1] += right >> 8;
        left -= left >> 8;
        right -= right >> 8;
        if (left > -256 && left < 256) left = 0;
        if (right > -256 && right < 256) right = 0;
    }
    v.tailLeft = left;
    v.tailRight = right;
}

// Whether mixing the voice adds anything: it plays, or its last level decays.
inline bool voiceAudible(const MixVoice& v) { return v.data || (v.tailLeft | v.tailRight); }

void endVoice(MixVoice& v)
{
    // The level of the last frame played: the sample where the last step
    // read it (between two frames, or at the last one), at the current gains.
    const uint64_t previous = v.position - v.step;
    int64_t i = static_cast<int64_t>(previous >> 32);
    if (i > v.length - 1) i = v.length - 1;
    if (i < 0) i = 0;
    int32_t next = i + 1 < v.length ? v.data[i + 1] : v.data[i];
    if (v.loopType == kXmForwardLoop && i == v.loopStart + v.loopLength - 1) next = v.data[v.loopStart];
    const int32_t last = interpolate(v.data[i], next, previous);
    v.tailLeft += ((last * (v.gainLeft >> kGainShift)) >> 16) * 256;
    v.tailRight += ((last * (v.gainRight >> kGainShift)) >> 16) * 256;
    v.data = nullptr;
    v.ranOut = 1;
}

// After each run, whose last step alone can reach a ping-pong loop's end or
// pass its start: with lateTurn (the older OpenMPT turn, see lateTurn) a step
// from before the end to a whole frame or more past it turns one frame late,
// and one that overshoots the end by the loop's length or more lands on the
// end frame running backwards; then the position folds back at the start
// by the step that got it there.
void afterRun(MixVoice& v)
{
    if (v.loopType != kXmPingPongLoop) return;
    const uint64_t end = static_cast<uint64_t>(v.loopStart + v.loopLength) << 32;
    const uint64_t from = v.position - v.step;
    const uint64_t unrolledEnd = end + (static_cast<uint64_t>(v.loopLength) << 32);
    if (from < end && v.position >= end && v.position < unrolledEnd) v.lastTurn = kTurnPastEnd;
    if (v.lateTurn && from < end) {
        const uint64_t unrolled = end + (static_cast<uint64_t>(v.loopLength) << 32);
        if (v.position >= unrolled) v.position = end + (UINT64_C(1) << 32);
        else if (v.position >= end + (UINT64_C(1) << 32)) v.position -= UINT64_C(1) << 32;
    }
    foldPingPong(v);
}

// A mirrored loop start ends where a pass starts within the window of the
// loop's end (the reference then reads the loop's end as it is).
void endMirrorNearLoopEnd(MixVoice& v)
{
    const int64_t i = static_cast<int64_t>(v.position >> 32);
    if (v.mirroredStart && i >= static_cast<int64_t>(v.loopStart) + v.loopLength - kLoopStartWindow) v.mirroredStart = 0;
}

void mixVoice(MixVoice& v, int32_t* out, int32_t frames)
{
    endMirrorNearLoopEnd(v);
    while (frames > 0 && v.data) {
        v.lastTurn = 0;
        const Region r = findRegion(v);
        if (r.run == Run::kEnded) {
            endVoice(v);
            break;
        }
        const bool ramp = v.rampFrames > 0;
        int64_t count = r.run == Run::kEdge ? 1 : framesUntil(v, r.lastIndex);
        if (count > frames) count = frames;
        if (ramp && count > v.rampFrames) count = v.rampFrames;
        const int32_t n = static_cast<int32_t>(count);
        const bool silent = !ramp && v.gainLeft == 0 && v.gainRight == 0;
        if (silent) {
            v.position += v.step * static_cast<uint64_t>(n);
        } else if (r.run == Run::kEdge) {
            if (ramp) {
                v.gainLeft += v.rampStepLeft;
                v.gainRight += v.rampStepRight;
            }
            const int32_t s = interpolate(r.a, r.b, v.position);
            out[0] += (s * (v.gainLeft >> kGainShift)) >> 16;
            out[1] += (s * (v.gainRight >> kGainShift)) >> 16;
            v.position += v.step;
        } else if (r.run == Run::kForward) {
            if (ramp) mixRun<1, true>(v, r.source, out, n);
            else mixRun<1, false>(v, r.source, out, n);
        } else {
            if (ramp) mixRun<-1, true>(v, r.source, out, n);
            else mixRun<-1, false>(v, r.source, out, n);
        }
        afterRun(v);
        if (ramp) {
            v.rampFrames -= n;
            finishRampIfDone(v);
        }
        out += 2 * n;
        frames -= n;
    }
    if (v.tailLeft | v.tailRight) mixTail(v, out, frames);
}

// Mixes the voice over the whole of out (writing, not adding) when one
// sounding forward run with no ramp ending inside it covers all the frames;
// false, with nothing written and the voice as it was, otherwise. The state it
// leaves is the one mixVoice would leave.
bool mixWholeOver(MixVoice& v, int32_t* out, int32_t frames)
{
    if (!v.data) return false;
    endMirrorNearLoopEnd(v);
    const Region r = findRegion(v);  // folding the position again later is harmless
    if (r.run != Run::kForward || framesUntil(v, r.lastIndex) < frames) return false;
    const bool ramp = v.rampFrames > 0;
    if (ramp ? v.rampFrames < frames : v.gainLeft == 0 && v.gainRight == 0) return false;
    v.lastTurn = 0;
    if (ramp) mixRun<1, true, true>(v, r.source, out, frames);
    else mixRun<1, false, true>(v, r.source, out, frames);
    afterRun(v);
    if (ramp) {
        v.rampFrames -= frames;
        finishRampIfDone(v);
    }
    return true;
}

}  // namespace

// True while a voice's forward loop has wrapped and its position is still
// within the window past the loop start (or its own mirrored start runs on):
// libopenmpt's next note on the channel reads a ping-pong loop's start
// mirrored then. A voice that has stopped counts where it stopped.
bool justWrapped(const MixVoice& v)
{
    if (v.loopLength <= 0) return false;
    int64_t i = static_cast<int64_t>(v.position >> 32);
    const int64_t ls = v.loopStart;
    const int64_t le = ls + v.loopLength;
    if (v.loopType == kXmPingPongLoop) return v.mirroredStart && i >= ls && i < ls + kLoopStartWindow;
    if (v.loopType != kXmForwardLoop) return false;
    bool wrapped = v.wrapped;
    if (i >= le) {  // the last step of a pass reached the end; the next would fold it
        i = ls + (i - ls) % v.loopLength;
        wrapped = true;
    }
    return wrapped && i - ls < kLoopStartWindow;
}

// An offset at or past a loop's end (only some modules' profiles let one
// through): a forward loop wraps it back by a loop length, and stops when it
// lies a loop length or more past the end; a ping-pong loop reflects it at
// the end to run backwards, from the end frame when it would reflect past
// the loop's start.
namespace {
void placePastLoopEnd(MixVoice& v)
{
    if (v.loopType == kXmNoLoop) return;
    const int64_t i = static_cast<int64_t>(v.position >> 32);
    const int64_t ls = v.loopStart;
    const int64_t len = v.loopLength;
    const int64_t le = ls + len;
    if (i < le) return;
    const uint64_t fraction = v.position & UINT64_C(0xFFFFFFFF);
    if (v.loopType == kXmForwardLoop) {
        if (i - le >= len) v.data = nullptr;
        else v.position -= static_cast<uint64_t>(len) << 32;
        return;
    }
    const int64_t unrolled = i + 1 < ls + 2 * len ? i + 1 : le + 1;
    v.position = (static_cast<uint64_t>(unrolled) << 32) | fraction;
}

// The voice reads this sample from now on: its data and its loop (a loop of
// no length is none).
void takeSample(MixVoice& voice, const XmSample& sample)
{
    voice.data = sample.data;
    voice.length = sample.length;
    voice.loopType = sample.loopLength > 0 ? sample.loopType : static_cast<uint8_t>(kXmNoLoop);
    voice.loopStart = sample.loopStart;
    voice.loopLength = sample.loopLength;
}

// Where the voice's sample stops being read straight on: its loop's end, or
// the sample's end without a loop.
int32_t playEnd(const MixVoice& voice)
{
    return voice.loopType != kXmNoLoop ? voice.loopStart + voice.loopLength : voice.length;
}

}  // namespace

void startVoice(MixVoice& voice, const XmSample& sample, int32_t offset)
{
    const int32_t tailLeft = voice.tailLeft;
    const int32_t tailRight = voice.tailRight;
    const bool afterWrap = justWrapped(voice);
    voice = MixVoice{};
    voice.tailLeft = tailLeft;
    voice.tailRight = tailRight;
    if (!sample.data || sample.length <= 0) return;
    takeSample(voice, sample);
    voice.position = static_cast<uint64_t>(offset < 0 ? 0 : offset) << 32;
    placePastLoopEnd(voice);
    voice.mirroredStart = afterWrap && voice.loopType == kXmPingPongLoop;
}

void setVoiceStep(MixVoice& voice, uint64_t step) { voice.step = step; }

void takePortaNote(MixVoice& voice)
{
    const uint8_t turn = voice.lastTurn;
    voice.lastTurn = 0;
    if (!voice.data || voice.loopType != kXmPingPongLoop || !turn) return;
    const uint64_t frame = UINT64_C(1) << 32;
    const uint64_t start = static_cast<uint64_t>(voice.loopStart) << 32;
    const uint64_t end = static_cast<uint64_t>(voice.loopStart + voice.loopLength) << 32;
    const uint64_t unrolled = end + (static_cast<uint64_t>(voice.loopLength) << 32);
    if (turn == kTurnPastEnd && voice.position >= end) {
        // The unturned position: past the end frame's two steps, a frame less.
        const uint64_t past = voice.position >= end + frame ? voice.position - frame : voice.position;
        voice.position = start + (past - end);
    } else if (turn == kTurnBelowFirstFrame && voice.position >= start) {
        // Reflected to start + x, it runs on from a frame before that, where
        // below the start it reads the loop mirrored (running back to turn again).
        const uint64_t x = voice.position - start;
        voice.position = x >= frame ? voice.position - frame : unrolled - (frame - x);
    }
}

void swapVoiceSample(MixVoice& voice, const XmSample& sample)
{
    if (!voice.data || voice.releasing || !sample.data || sample.length <= 0) return;
    uint64_t fraction = voice.position & 0xFFFFFFFFu;
    int64_t frame = voiceSampleFrame(voice);
    if (voice.loopType == kXmPingPongLoop) {
        // The reference goes on from the point it reads, forwards: running
        // back it has reached 2 end - p; just turned at the start (its last
        // step passed it) it has not settled the turn and stands as far
        // below the start, or, where that lies below the sample's first
        // frame, as far past the loop's end.
        const uint64_t start = static_cast<uint64_t>(voice.loopStart) << 32;
        const uint64_t end = static_cast<uint64_t>(voice.loopStart + voice.loopLength) << 32;
        const uint64_t unrolled = end + (static_cast<uint64_t>(voice.loopLength) << 32);
        const uint64_t p = voice.position;
        uint64_t at = p;
        uint64_t over = UINT64_MAX;  // how far the last step went past the start's turn
        if (p >= unrolled) over = p - unrolled;
        else if (p >= end) at = 2 * end - p;
        else if (voice.wrapped && p >= start && p - start < voice.step) over = p - start;
        if (over != UINT64_MAX) at = over <= start ? start - over : end + over;
        if (at != p) {
            frame = static_cast<int64_t>(at >> 32);
            fraction = at & 0xFFFFFFFFu;
        }
    }
    takeSample(voice, sample);
    // Past the new sample's loop end the voice goes on from the loop start;
    // past an unlooped end it starts again. Either way it keeps the fraction
    // of a frame it had reached.
    const int64_t end = playEnd(voice);
    if (frame >= end) frame = voice.loopType != kXmNoLoop ? voice.loopStart : 0;
    voice.position = (static_cast<uint64_t>(frame) << 32) | fraction;
}

void resumeVoice(MixVoice& voice, const XmSample& sample, int32_t offset)
{
    if (voice.data || voice.releasing || !sample.data || sample.length <= 0) return;
    takeSample(voice, sample);
    voice.position = static_cast<uint64_t>(offset < 0 ? 0 : offset) << 32;
}

void seekVoice(MixVoice& voice, int32_t offset)
{
    if (!voice.data || offset < 0) return;
    const int32_t end = playEnd(voice);
    if (offset >= end) {
        endVoice(voice);
        return;
    }
    voice.position = static_cast<uint64_t>(offset) << 32;
}

void setVoiceGains(MixVoice& voice, int32_t left, int32_t right, int32_t rampFrames)
{
    if (rampFrames < 1) rampFrames = 1;
    if (voice.releasing) return;
    voice.nextFrames = 0;
    left = left < 0 ? 0 : (left > 32767 ? 32767 : left);
    right = right < 0 ? 0 : (right > 32767 ? 32767 : right);
    if (left == voice.targetLeft && right == voice.targetRight) return;
    voice.targetLeft = left;
    voice.targetRight = right;
    voice.rampFrames = rampFrames;
    voice.rampStepLeft = ((left << kGainShift) - voice.gainLeft) / rampFrames;
    voice.rampStepRight = ((right << kGainShift) - voice.gainRight) / rampFrames;
}

void setVoiceGainsThen(MixVoice& voice, int32_t left, int32_t right, int32_t rampFrames, int32_t nextLeft,
                       int32_t nextRight, int32_t nextFrames)
{
    setVoiceGains(voice, left, right, rampFrames);
    if (voice.releasing || nextFrames < 1) return;
    if (voice.rampFrames <= 0) {
        // Already there: the second ramp starts at once.
        setVoiceGains(voice, nextLeft, nextRight, nextFrames);
        return;
    }
    voice.nextLeft = nextLeft;
    voice.nextRight = nextRight;
    voice.nextFrames = nextFrames;
}

bool gainsFall(const MixVoice& voice, int32_t left, int32_t right)
{
    return (left << kGainShift) < voice.gainLeft || (right << kGainShift) < voice.gainRight;
}

void releaseVoice(MixVoice& voice, int32_t rampFrames)
{
    if (!voice.data) return;
    setVoiceGains(voice, 0, 0, rampFrames);
    voice.releasing = 1;
    if (voice.gainLeft == 0 && voice.gainRight == 0) voice.data = nullptr;
}

void stopVoice(MixVoice& voice) { voice.data = nullptr; }

bool voiceActive(const MixVoice& voice) { return voice.data != nullptr; }

int32_t voiceSampleFrame(const MixVoice& voice)
{
    int64_t i = static_cast<int64_t>(voice.position >> 32);
    const int64_t ls = voice.loopStart;
    const int64_t len = voice.loopLength;
    const int64_t le = ls + len;
    if (voice.loopType == kXmForwardLoop && i >= le) return static_cast<int32_t>(ls + (i - ls) % len);
    if (voice.loopType == kXmPingPongLoop && i >= le) {
        i = ls + (i - ls) % (2 * len);
        if (i >= le) i = i == le ? le - 1 : 2 * le - i;
    }
    return static_cast<int32_t>(i);
}

namespace {

// The reference sets a voice's gain on each side in whole 4096ths of full
// scale, rounded down: a voice quieter than one step is silent there.
int32_t quantizedGain(double gain)
{
    constexpr int32_t kStep = 65536 / 4096;
    return static_cast<int32_t>(gain / kStep + 1e-9) * kStep;
}

}  // namespace

void voiceGain(double volume, int32_t panning, PanLaw law, int32_t& left, int32_t& right)
{
    if (panning < 0) panning = 0;
    if (panning > 255) panning = 255;
    if (volume < 0.0) volume = 0.0;
    const double scale = volume * kVoiceScale;
    double l = scale * kPanGain[256 - panning];
    double r = scale * kPanGain[panning];
    if (law == kLinearPanLaw) {
        l = scale * 256.0 * (256 - panning);
        r = scale * 256.0 * panning;
    }
    left = quantizedGain(l);
    right = quantizedGain(r);
}

void mixVoices(MixVoice* voices, int32_t count, int32_t* accumulator, int32_t frames)
{
    for (int32_t i = 0; i < count; ++i) {
        if (voiceAudible(voices[i])) mixVoice(voices[i], accumulator, frames);
    }
}

void mixVoicesOver(MixVoice* voices, int32_t count, int32_t* accumulator, int32_t frames)
{
    // The first voice that covers the whole pass writes it, which saves
    // clearing the accumulator and reading it back once; the rest add in
    // (integer sums do not depend on the order).
    int32_t first = 0;
    while (first < count && !mixWholeOver(voices[first], accumulator, frames)) ++first;
    if (first == count) {
        std::memset(accumulator, 0, sizeof(int32_t) * 2 * static_cast<size_t>(frames));
        mixVoices(voices, count, accumulator, frames);
        return;
    }
    mixVoices(voices, first, accumulator, frames);
    for (int32_t i = first + 1; i < count; ++i) {
        if (voiceAudible(voices[i])) mixVoice(voices[i], accumulator, frames);
    }
}

#if defined(QM_MIX_AVX2)
namespace {

// Sixteen values a step, as saturateToPcm's SSE2 loop packs them (packssdw
// works within each half, so the quarters go back in order after it).
__attribute__((target("avx2"))) int32_t saturateAvx2(const int32_t* accumulator, int16_t* pcm, int32_t values)
{
    int32_t i = 0;
    for (; i + 16 <= values; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(accumulator + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(accumulator + i + 8));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pcm + i), packed);
    }
    return i;
}

}  // namespace
#endif

void saturateToPcm(const int32_t* accumulator, int16_t* pcm, int32_t frames)
{
    int32_t i = 0;
#if defined(QM_MIX_AVX2)
    if (__builtin_cpu_supports("avx2")) i = saturateAvx2(accumulator, pcm, 2 * frames);
#endif
#if defined(__SSE2__)
    // packssdw saturates exactly as the loop below clamps.
    for (; i + 8 <= 2 * frames; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(accumulator + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(accumulator + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + i), _mm_packs_epi32(a, b));
    }
#endif
    for (; i < 2 * frames; ++i) {
        const int32_t v = accumulator[i];
        pcm[i] = static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
    }
}
