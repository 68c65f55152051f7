/*
 * Makes up a whole XM song from a seed, with values mostly in the usual range and sometimes at the
 * extremes. generateXm settles the header, instruments, song length and orders first, since the
 * patterns depend on them. It then fills each pattern channel by channel with notes and effects,
 * writes song-wide effects over some cells, and last places combinations of row effects from a
 * second random stream. All choices come from Rng, whose state moves with each draw, so one draw
 * added or removed shifts the later choices of that stream.
 */
#include "support/xm_generator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// splitmix64: the same numbers everywhere, unlike the standard distributions.
struct Rng {
    uint64_t state;

    // The state just steps by a constant, and the mixing below makes the output look random.
    // Unsigned overflow is part of the method.
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo..hi inclusive
    int32_t range(int32_t lo, int32_t hi)
    {
        // hi must not lie below lo: hi = lo - 1 would make the divisor zero.
        return lo + static_cast<int32_t>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    // Uses the top 53 bits, which a double holds exactly, so the result runs from 0 to just below
    // 1. chance(0) therefore never succeeds and chance(1) always does.
    double unit() { return static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53); }
    bool chance(double p) { return unit() < p; }
    // Most of the time a value from the usual range, sometimes one from the whole range.
    int32_t usually(int32_t lo, int32_t hi, int32_t fullLo, int32_t fullHi)
    {
        // One draw in ten takes the full range, which can still land on a usual value.
        return chance(0.1) ? range(fullLo, fullHi) : range(lo, hi);
    }
};

// nibbles(0xE, 3) is 0xE3.
uint8_t nibbles(int32_t high, int32_t low) { return static_cast<uint8_t>((high << 4) | low); }

// ---- samples ----

enum class Wave { kSquare, kSaw, kSine, kTriangle, kPulse, kNoise };

// phase runs from 0 to below 1 within a cycle. noise is the caller's state and moves on just for
// kNoise, so that wave does not repeat from cycle to cycle as the others do.
double waveAt(Wave wave, double phase, uint32_t& noise)
{
    switch (wave) {
    case Wave::kSquare: return phase < 0.5 ? 1.0 : -1.0;
    case Wave::kSaw: return 2.0 * phase - 1.0;
    case Wave::kSine: return std::sin(2.0 * 3.14159265358979323846 * phase);
    case Wave::kTriangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Wave::kPulse: return phase < 0.2 ? 1.0 : -0.4;
    case Wave::kNoise:
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits, scaled to -1 up to just below 1.
        return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return 0.0;
}

XmBuildSample makeSample(Rng& rng, int32_t index)
{
    XmBuildSample s;
    s.name = "sample " + std::to_string(index);
    s.is16Bit = rng.chance(0.5);
    // Relies on the six enumerators being numbered 0 to 5; a new wave needs a wider range here.
    const Wave wave = static_cast<Wave>(rng.range(0, 5));
    const int32_t loopKind = rng.range(0, 9);  // 0..4 forward, 5..7 ping-pong, 8..9 none
    s.loopType = loopKind <= 4 ? 1 : loopKind <= 7 ? 2 : 0;
    static constexpr int32_t kCycles[] = {16, 32, 48, 64, 100, 128, 256};
    const int32_t cycle = kCycles[rng.range(0, 6)];
    int32_t frames;
    if (s.loopType == 0) {
        frames = rng.usually(800, 12000, 2, 30000);
    } else {
        // A looped sample is a whole number of cycles, such as 3 * 48 = 144 frames, so a periodic
        // wave joins up where the loop goes back.
        frames = cycle * rng.range(1, 8);
    }
    const double amplitude = 0.3 + 0.7 * rng.unit();
    // Unlooped sounds die away, as drums and plucks do.
    const double decay = s.loopType == 0 ? 3.0 / std::max(frames, 1) * rng.unit() : 0.0;
    // Drawn for all waves, so that the choice of wave does not shift the draws that follow.
    uint32_t noise = static_cast<uint32_t>(rng.next());
    for (int32_t i = 0; i < frames; ++i) {
        // When a decay is set, its exponent stays above -3 up to the last frame, so the sound
        // fades to no less than about 5% of its starting level.
        const double v = amplitude * std::exp(-decay * i) * waveAt(wave, static_cast<double>(i % cycle) / cycle, noise);
        if (s.is16Bit)
            s.data16.push_back(static_cast<int16_t>(std::lround(std::clamp(v * 32767.0, -32768.0, 32767.0))));
        else
            s.data8.push_back(static_cast<int8_t>(std::lround(std::clamp(v * 127.0, -128.0, 127.0))));
    }
    if (s.loopType != 0) {
        // Either the whole sample loops, or a stretch of whole cycles inside it. With 160 frames
        // of cycle 32 there are 5 cycles; first = 2 starts the loop at frame 64 and leaves room
        // for 1 to 3 cycles, so it cannot pass the end.
        if (rng.chance(0.6) || frames <= cycle) {
            s.loopStart = 0;
            s.loopLength = static_cast<uint32_t>(frames);
        } else {
            const int32_t cycles = frames / cycle;
            const int32_t first = rng.range(0, cycles - 1);
            s.loopStart = static_cast<uint32_t>(first * cycle);
            s.loopLength = static_cast<uint32_t>(rng.range(1, cycles - first) * cycle);
        }
        // Shortens the loop and leaves its start where it was chosen above.
        if (rng.chance(0.05)) {
            // Tiny loops, one or two frames.
            s.loopLength = static_cast<uint32_t>(std::min<int32_t>(rng.range(1, 2), frames - static_cast<int32_t>(s.loopStart)));
        }
    }
    s.volume = static_cast<uint8_t>(rng.usually(40, 64, 0, 64));
    s.finetune = static_cast<int8_t>(rng.chance(0.5) ? 0 : rng.range(-128, 127));
    s.panning = static_cast<uint8_t>(rng.chance(0.5) ? 128 : rng.range(0, 255));
    s.relativeNote = static_cast<int8_t>(rng.chance(0.5) ? 0 : rng.usually(-12, 12, -48, 48));
    return s;
}

// ---- instruments ----

XmBuildEnvelope makeEnvelope(Rng& rng, int32_t centre)
{
    // centre is the value that a fifth of the points take: the callers pass 64 for volume and 32
    // for panning.
    XmBuildEnvelope e;
    // A few envelopes get a single point, which leaves nothing to interpolate.
    const int32_t count = rng.chance(0.08) ? 1 : rng.range(2, 12);
    int32_t frame = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t value = rng.chance(0.2) ? centre : rng.range(0, 64);
        e.points.push_back({static_cast<uint16_t>(frame), static_cast<uint16_t>(value)});
        // Grows by at least 1, so the points are in strictly rising order from frame 0. Twelve
        // points reach frame 3300 at most, well within 16 bits.
        frame += rng.usually(1, 40, 1, 300);
    }
    e.flags = 1;
    // The sustain point is drawn without regard to the loop, so it may fall before, inside or
    // after it.
    if (rng.chance(0.5)) {
        e.flags |= 2;
        e.sustainPoint = static_cast<uint8_t>(rng.range(0, count - 1));
    }
    if (rng.chance(0.4)) {
        e.flags |= 4;
        e.loopStart = static_cast<uint8_t>(rng.range(0, count - 1));
        // The end is never before the start. Now and then both are the same point, a loop of no
        // length.
        e.loopEnd = static_cast<uint8_t>(rng.chance(0.15) ? e.loopStart : rng.range(e.loopStart, count - 1));
    }
    return e;
}

// sampleIndex runs on from one instrument to the next, so sample names are numbered through the
// whole song.
XmBuildInstrument makeInstrument(Rng& rng, int32_t index, int32_t& sampleIndex)
{
    XmBuildInstrument ins;
    ins.name = "instrument " + std::to_string(index);
    const int32_t samples = rng.chance(0.5) ? 1 : rng.range(2, 4);
    for (int32_t i = 0; i < samples; ++i) ins.samples.push_back(makeSample(rng, sampleIndex++));
    // Keymap: the 96 notes cut into ranges, each range one sample.
    int32_t note = 0;
    // The last range is cut at note 96: spans of 40, 30 and 48 cover 0..39, 40..69 and 70..95.
    // Neighbouring ranges may draw the same sample, and a sample may end up with no notes at all.
    while (note < 96) {
        const int32_t span = rng.range(6, 48);
        const uint8_t sample = static_cast<uint8_t>(rng.range(0, samples - 1));
        for (int32_t n = note; n < std::min(note + span, 96); ++n) ins.sampleForNote[n] = sample;
        note += span;
    }
    if (rng.chance(0.6)) ins.volumeEnvelope = makeEnvelope(rng, 64);
    if (rng.chance(0.35)) ins.panningEnvelope = makeEnvelope(rng, 32);
    // Without this the fadeout stays 0.
    if (rng.chance(0.6)) ins.fadeout = static_cast<uint16_t>(rng.usually(64, 4095, 1, 0xFFFF));
    if (rng.chance(0.3)) {
        ins.vibratoType = static_cast<uint8_t>(rng.range(0, 3));
        ins.vibratoSweep = static_cast<uint8_t>(rng.usually(0, 64, 0, 255));
        ins.vibratoDepth = static_cast<uint8_t>(rng.range(1, 15));
        ins.vibratoRate = static_cast<uint8_t>(rng.range(1, 63));
    }
    return ins;
}

// ---- header ----

const char* pickTrackerName(Rng& rng)
{
    static const char* const kOpenmpt[] = {"OpenMPT 1.17.02.54", "OpenMPT 1.20.00.39", "OpenMPT 1.22.07.19",
                                           "OpenMPT 1.26.00.00", "OpenMPT 1.28.01.00", "OpenMPT 1.30.00.54",
                                           "OpenMPT 1.31.02.00"};
    static const char* const kOthers[] = {"MilkyTracker 1.00.00", "MadTracker 2.0", "Skale Tracker", ""};
    // Half the songs name FastTracker, three in ten an OpenMPT version, and the rest one of the
    // others. The ranges below must match the lengths of the tables.
    const int32_t kind = rng.range(0, 9);
    if (kind < 5) return "FastTracker v2.00";
    if (kind < 8) return kOpenmpt[rng.range(0, 6)];
    return kOthers[rng.range(0, 3)];
}

// ---- patterns ----

constexpr int32_t kScale[] = {0, 2, 4, 5, 7, 9, 11};

// What makes one channel differ from another. The styles last for the whole song, and fillPattern
// changes the instrument as it goes.
struct ChannelStyle {
    double noteChance;
    double effectChance;
    double volumeChance;
    int32_t octave;        // 0..7
    uint8_t instrument;    // 1..count
};

uint8_t pickNote(Rng& rng, const ChannelStyle& style)
{
    // One note in ten ignores the channel's octave and the scale.
    if (rng.chance(0.1)) return static_cast<uint8_t>(rng.range(1, 96));
    const int32_t octave = std::clamp(style.octave + rng.range(-1, 1), 0, 7);
    // Notes count from 1: octave 4, step 0 is 49, and octave 7 with step 11 gives 96, the highest
    // valid note.
    return static_cast<uint8_t>(1 + 12 * octave + kScale[rng.range(0, 6)]);
}

uint8_t pickVolumeColumn(Rng& rng)
{
    const int32_t kind = rng.range(0, 10);
    // Drawn before the switch, also for the kinds that do not use it. It is never 0; where 0 is
    // wanted, the case asks for it with a chance of its own.
    const int32_t x = rng.range(1, 15);
    switch (kind) {
    case 0: return static_cast<uint8_t>(0x10 + rng.range(0, 0x40));  // set volume 0..64
    case 1: return static_cast<uint8_t>(0x60 + (rng.chance(0.1) ? 0 : x));
    case 2: return static_cast<uint8_t>(0x70 + (rng.chance(0.1) ? 0 : x));
    case 3: return static_cast<uint8_t>(0x80 + x);
    case 4: return static_cast<uint8_t>(0x90 + x);
    case 5: return static_cast<uint8_t>(0xA0 + x);   // vibrato speed
    case 6: return static_cast<uint8_t>(0xB0 + x);   // vibrato (depth)
    case 7: return static_cast<uint8_t>(0xC0 + rng.range(0, 15));
    case 8: return static_cast<uint8_t>(0xD0 + x);
    case 9: return static_cast<uint8_t>(0xE0 + x);
    default: return static_cast<uint8_t>(0xF0 + (rng.chance(0.1) ? 0 : x));  // tone portamento
    }
}

// A waveform for E4x/E7x: sine, ramp, square, each with or without retrigger (never 3 or 7).
int32_t pickWaveControl(Rng& rng)
{
    static constexpr int32_t kWaves[] = {0, 1, 2, 4, 5, 6};
    return kWaves[rng.range(0, 5)];
}

// One channel effect with its parameter; continues says whether it makes sense
// to run it on over the next rows.
struct PickedEffect {
    uint8_t effect;
    uint8_t parameter;
    bool continues;
    // The effect needs a note to slide towards, which fillPattern supplies when the cell has none.
    bool tonePorta;
};

PickedEffect pickChannelEffect(Rng& rng, int32_t speed)
{
    // A slide parameter: mostly one half is set, up or down with equal chance; 15% of the time
    // both are, a conflict that the player has to settle.
    const auto slideNibble = [&]() {
        return rng.chance(0.15) ? nibbles(rng.range(1, 15), rng.range(1, 15))
               : rng.chance(0.5) ? nibbles(rng.range(1, 15), 0)
                                 : nibbles(0, rng.range(1, 15));
    };
    // Each number has the same chance, so effects with two case labels come up twice as often. The
    // default case is reached by 33 alone.
    const int32_t kind = rng.range(0, 33);
    switch (kind) {
    // The low half is at least 1, because effect 0 with parameter 0 is an empty effect column.
    case 0: case 1: return {kFxArpeggio, nibbles(rng.range(0, 12), rng.range(1, 12)), true, false};
    case 2: return {kFxPortaUp, static_cast<uint8_t>(rng.usually(1, 0x20, 1, 0xFF)), true, false};
    case 3: return {kFxPortaDown, static_cast<uint8_t>(rng.usually(1, 0x20, 1, 0xFF)), true, false};
    case 4: case 5: return {kFxTonePorta, static_cast<uint8_t>(rng.usually(4, 0x40, 1, 0xFF)), true, true};
    case 6: case 7: return {kFxVibrato, nibbles(rng.range(1, 15), rng.range(1, 15)), true, false};
    case 8: return {kFxTonePortaVolSlide, slideNibble(), true, true};
    case 9: return {kFxVibratoVolSlide, slideNibble(), true, false};
    case 10: return {kFxTremolo, nibbles(rng.range(1, 15), rng.range(1, 15)), true, false};
    case 11: return {kFxPanning, static_cast<uint8_t>(rng.range(0, 255)), false, false};
    case 12: return {kFxSampleOffset, static_cast<uint8_t>(rng.usually(1, 0x20, 0, 0xFF)), false, false};
    case 13: case 14: return {kFxVolumeSlide, slideNibble(), true, false};
    case 15: return {kFxSetVolume, static_cast<uint8_t>(rng.usually(0, 0x40, 0, 0xFF)), false, false};
    case 16: return {kFxExtended, nibbles(1, rng.range(1, 15)), false, false};  // fine porta up
    case 17: return {kFxExtended, nibbles(2, rng.range(1, 15)), false, false};  // fine porta down
    case 18: return {kFxExtended, nibbles(3, rng.range(0, 1)), false, false};   // glissando
    case 19: return {kFxExtended, nibbles(4, pickWaveControl(rng)), false, false};
    case 20: return {kFxExtended, nibbles(5, rng.range(0, 15)), false, false};  // finetune
    case 21: return {kFxExtended, nibbles(7, pickWaveControl(rng)), false, false};
    case 22: return {kFxExtended, nibbles(8, rng.range(0, 15)), false, false};
    case 23: return {kFxExtended, nibbles(9, rng.usually(1, 4, 0, 15)), false, false};  // retrigger
    case 24: return {kFxExtended, nibbles(0xA, rng.range(1, 15)), false, false};
    case 25: return {kFxExtended, nibbles(0xB, rng.range(1, 15)), false, false};
    case 26: return {kFxExtended, nibbles(0xC, rng.usually(0, speed, 0, 15)), false, false};  // note cut
    case 27: return {kFxExtended, nibbles(0xD, rng.usually(1, speed, 0, 15)), false, false};  // note delay
    case 28: return {kFxKeyOff, static_cast<uint8_t>(rng.usually(0, speed, 0, 0xFF)), false, false};
    case 29: return {kFxEnvelopePosition, static_cast<uint8_t>(rng.usually(0, 40, 0, 0xFF)), false, false};
    case 30: return {kFxPanningSlide, slideNibble(), true, false};
    case 31: return {kFxMultiRetrigger, nibbles(rng.range(0, 15), rng.usually(1, 6, 0, 15)), true, false};
    case 32: return {kFxTremor, nibbles(rng.range(0, 7), rng.range(0, 7)), true, false};
    default:
        return {kFxExtraFinePorta, nibbles(rng.range(1, 2), rng.range(1, 15)), false, false};
    }
}

struct SongShape {
    int32_t channels;
    int32_t instruments;
    int32_t speed;
};

// Replaces all cells of the pattern, so anything placed in it earlier is lost. It walks down one
// channel at a time, which lets an effect run on over the rows below.
void fillPattern(Rng& rng, XmBuildPattern& pattern, const SongShape& shape, std::vector<ChannelStyle>& styles)
{
    pattern.cells.assign(static_cast<size_t>(pattern.rows) * shape.channels, XmBuildCell{0, 0, 0, 0, 0});
    for (int32_t c = 0; c < shape.channels; ++c) {
        ChannelStyle& style = styles[c];
        // Starts at 0 for each channel of each pattern, so a run never crosses into another
        // pattern.
        int32_t runRows = 0;
        PickedEffect run{};
        for (int32_t r = 0; r < pattern.rows; ++r) {
            XmBuildCell& cell = pattern.cells[static_cast<size_t>(r) * shape.channels + c];
            // One roll decides between exclusive cases. With noteChance 0.30, below 0.30 is a
            // note, up to 0.34 a key-off, up to 0.36 an instrument alone, and above that the row
            // gets none of them here.
            const double roll = rng.unit();
            if (roll < style.noteChance) {
                cell.note = pickNote(rng, style);
                // The new instrument stays with the channel for later rows and patterns.
                if (rng.chance(0.1)) style.instrument = static_cast<uint8_t>(rng.range(1, shape.instruments));
                // Some notes come without an instrument number, which tests that the player goes
                // on with the last one.
                if (rng.chance(0.85)) cell.instrument = style.instrument;
            } else if (roll < style.noteChance + 0.04) {
                cell.note = kXmKeyOffNote;
                if (rng.chance(0.15)) cell.instrument = style.instrument;
            } else if (roll < style.noteChance + 0.06) {
                // An instrument number alone: volume and envelopes start again.
                cell.instrument = static_cast<uint8_t>(rng.range(1, shape.instruments));
            }
            if (rng.chance(style.volumeChance)) cell.volume = pickVolumeColumn(rng);

            if (runRows > 0) {
                --runRows;
                cell.effect = run.effect;
                // Most rows of a run carry parameter 0, by which many FT2 effects go on with their
                // last value. Arpeggio has no such memory and would vanish, so it keeps its
                // parameter.
                cell.parameter = rng.chance(0.6) && run.effect != kFxArpeggio ? 0 : run.parameter;
                // Half of the new notes inside a portamento run are dropped, so that the slide can
                // go on towards its earlier target.
                if (run.tonePorta && cell.note != 0 && cell.note != kXmKeyOffNote && rng.chance(0.5)) cell.note = 0;
            } else if (rng.chance(style.effectChance)) {
                run = pickChannelEffect(rng, shape.speed);
                cell.effect = run.effect;
                cell.parameter = run.parameter;
                // Six in ten of the effects that can go on do so for 1 to 6 more rows.
                runRows = run.continues && rng.chance(0.6) ? rng.range(1, 6) : 0;
                if (run.tonePorta) {
                    // The row's note is the portamento's target; now and then with
                    // another instrument than the one sounding.
                    if (cell.note == 0 || cell.note == kXmKeyOffNote) cell.note = pickNote(rng, style);
                    if (rng.chance(0.3)) cell.instrument = static_cast<uint8_t>(rng.range(1, shape.instruments));
                }
            }
            // 0xF0 and up in the volume column is tone portamento as well, so it too mostly gets a
            // note to slide to.
            if ((cell.volume & 0xF0) == 0xF0 && cell.note == 0 && rng.chance(0.6)) cell.note = pickNote(rng, style);
        }
    }
}

XmBuildCell& cellAt(XmBuildPattern& pattern, int32_t channels, int32_t row, int32_t channel)
{
    return pattern.cells[static_cast<size_t>(row) * channels + channel];
}

// Song-wide effects, each on some channel's effect column: speed and tempo,
// global volume, pattern loops and delays, breaks and jumps.
void addSongEffects(Rng& rng, XmBuild& b, int32_t patternIndex, int32_t headerSpeed, int32_t headerTempo)
{
    XmBuildPattern& p = b.patterns[patternIndex];
    const int32_t channels = b.channels;
    // Picks a random channel and overwrites its effect column alone, keeping note, instrument and
    // volume. A later call may land on the same cell and replace an earlier effect.
    const auto put = [&](int32_t row, uint8_t effect, uint8_t parameter) {
        XmBuildCell& cell = cellAt(p, channels, row, rng.range(0, channels - 1));
        cell.effect = effect;
        cell.parameter = parameter;
    };
    for (int32_t n = rng.range(0, 2); n > 0; --n) {
        // One effect serves both: parameters 1..31 set the speed and 32..255 the tempo. The clamps
        // keep each on its own side and avoid speed 0.
        if (rng.chance(0.5)) {
            put(rng.range(0, p.rows - 1), kFxSpeedTempo,
                static_cast<uint8_t>(std::clamp(headerSpeed + rng.usually(-2, 2, -31, 31), 1, 31)));
        } else {
            put(rng.range(0, p.rows - 1), kFxSpeedTempo,
                static_cast<uint8_t>(std::clamp(headerTempo + rng.usually(-30, 30, -255, 255), 32, 255)));
        }
    }
    if (rng.chance(0.3)) put(rng.range(0, p.rows - 1), kFxGlobalVolume, static_cast<uint8_t>(rng.usually(16, 64, 0, 0xFF)));
    if (rng.chance(0.3)) {
        const int32_t row = rng.range(0, p.rows - 1);
        const int32_t channel = rng.range(0, channels - 1);
        const uint8_t parameter = rng.chance(0.5) ? nibbles(rng.range(1, 15), 0) : nibbles(0, rng.range(1, 15));
        // At most six rows, and never past the end of the pattern.
        for (int32_t r = row; r < std::min(p.rows, row + rng.range(1, 6)); ++r) {
            XmBuildCell& cell = cellAt(p, channels, r, channel);
            cell.effect = kFxGlobalVolumeSlide;
            // The first row always carries the real parameter, so the zeros below it have a value
            // to go on with.
            cell.parameter = r == row || rng.chance(0.5) ? parameter : 0;
        }
    }
    if (rng.chance(0.25)) {
        const int32_t channel = rng.range(0, channels - 1);
        // Stopping at rows - 2 leaves at least one row for the loop's end, so end is always after
        // start.
        const int32_t start = rng.range(0, p.rows - 2);
        const int32_t end = std::min(p.rows - 1, start + rng.range(1, 16));
        // Both halves go in the same channel, since FT2 keeps loop points per channel: E60 marks
        // the start, and E6x further down goes back x times.
        cellAt(p, channels, start, channel).effect = kFxExtended;
        cellAt(p, channels, start, channel).parameter = 0x60;
        cellAt(p, channels, end, channel).effect = kFxExtended;
        cellAt(p, channels, end, channel).parameter = nibbles(6, rng.usually(1, 3, 1, 15));
    }
    for (int32_t n = rng.chance(0.2) ? rng.range(1, 2) : 0; n > 0; --n)
        put(rng.range(0, p.rows - 1), kFxExtended, nibbles(0xE, rng.usually(1, 4, 1, 15)));
    if (rng.chance(0.2)) {
        // Breaks and jumps sit in the second half, so that they leave at least half of the pattern
        // to be played.
        const int32_t row = rng.range(p.rows / 2, p.rows - 1);
        const int32_t target = rng.usually(0, 15, 0, 99);
        // The format reads the row as two decimal digits, so row 15 is written as 0x15. The usual
        // targets 0..15 exist in any pattern, as none has fewer than 16 rows.
        put(row, kFxPatternBreak, nibbles(target / 10, target % 10));
    }
    if (rng.chance(0.08) && b.orders.size() > 1) {
        const int32_t row = rng.range(p.rows / 2, p.rows - 1);
        // The target may lie before the current order, in which case the song goes round.
        put(row, kFxPositionJump, static_cast<uint8_t>(rng.range(0, static_cast<int32_t>(b.orders.size()) - 1)));
    }
}

// Row effects that act on each other, on one row of two channels: a pattern
// delay next to a loop end, a break, a note delay, a retrigger or a tone
// portamento; a note delay next to volume-column commands. Random placement
// alone would bring these together too seldom.
void addRowCombination(Rng& rng, XmBuild& b, int32_t patternIndex, uint8_t instrument)
{
    XmBuildPattern& p = b.patterns[patternIndex];
    const int32_t channels = b.channels;
    // Never row 0, so that a loop start fits above it.
    const int32_t row = rng.range(1, p.rows - 1);
    const int32_t a = rng.range(0, channels - 1);
    // Adding 1 to channels - 1 and wrapping never lands on a again: with 4 channels, a = 3 and a
    // step of 2 give 1. This needs at least two channels, and it keeps first and second distinct
    // cells.
    const int32_t other = (a + rng.range(1, channels - 1)) % channels;
    XmBuildCell& first = cellAt(p, channels, row, a);
    XmBuildCell& second = cellAt(p, channels, row, other);
    const uint8_t note = static_cast<uint8_t>(rng.range(25, 72));
    // The pattern delay goes in first; the cases below put its partner in second on the same row.
    first.effect = kFxExtended;
    first.parameter = nibbles(0xE, rng.usually(1, 3, 1, 15));
    switch (rng.range(0, 6)) {
    case 0: {
        const int32_t start = rng.range(0, row - 1);
        // The loop's start goes in the channel of its end and replaces the whole cell, note
        // included.
        cellAt(p, channels, start, other) = {0, 0, 0, kFxExtended, 0x60};
        second.effect = kFxExtended;
        second.parameter = nibbles(6, rng.range(1, 2));
        break;
    }
    case 1:
        second.effect = kFxPatternBreak;
        // Rows up to 9 read the same in decimal and hex, so the digits need no splitting.
        second.parameter = static_cast<uint8_t>(rng.range(0, 9));
        break;
    case 2:
        second = {note, instrument, rng.chance(0.5) ? pickVolumeColumn(rng) : uint8_t{0}, kFxExtended,
                  nibbles(0xD, rng.range(1, 4))};
        break;
    case 3:
        second = {note, instrument, 0, kFxMultiRetrigger, nibbles(rng.range(0, 15), rng.range(1, 4))};
        break;
    case 4:
        second = {note, instrument, 0, kFxExtended, nibbles(9, rng.range(1, 3))};
        break;
    case 5:
        second = {note, rng.chance(0.5) ? instrument : uint8_t{0}, 0, kFxTonePorta,
                  static_cast<uint8_t>(rng.range(4, 0x40))};
        break;
    default:
        // A note delay with tone portamento or a slide in the volume column, no pattern delay.
        first.effect = 0;
        // Takes back the pattern delay set before the switch. Whatever note and volume the cell
        // had stay.
        first.parameter = 0;
        second = {note, rng.chance(0.5) ? instrument : uint8_t{0},
                  static_cast<uint8_t>(rng.chance(0.5) ? 0xF0 + rng.range(1, 15) : pickVolumeColumn(rng)), kFxExtended,
                  nibbles(0xD, rng.range(1, 4))};
        break;
    }
}

}  // namespace

GeneratedXm generateXm(uint64_t seed)
{
    // Multiplying by an odd constant maps distinct seeds to distinct starting states.
    Rng rng{seed * 0x2545F4914F6CDD1Dull + 0x1234567ull};
    GeneratedXm g;
    XmBuild& b = g.build;
    b.trackerName = pickTrackerName(rng);
    // FT2 pads the song name with spaces (the reference reads zero padding as
    // the mark of another tracker).
    char name[32];
    // Five characters and fifteen for the number fill the 20 of the name field. A longer seed
    // loses its last digits in the line below.
    std::snprintf(name, sizeof name, "seed %-15llu", static_cast<unsigned long long>(seed));
    b.name = std::string(name).substr(0, 20);
    b.linearFrequencies = rng.chance(0.75);
    const int32_t channelKind = rng.range(0, 19);
    // Eight songs in twenty start with 2 to 4 channels, seven with 5 to 8 and five with 9 to 16.
    // Rounding up to an even count below cannot pass 16.
    b.channels = static_cast<uint16_t>(channelKind < 8 ? rng.range(2, 4) : channelKind < 15 ? rng.range(5, 8) : rng.range(9, 16));
    // FT2 itself only writes even channel counts.
    if (b.trackerName.rfind("FastTracker", 0) == 0 && b.channels % 2 == 1) ++b.channels;
    b.defaultSpeed = static_cast<uint16_t>(rng.chance(0.8) ? rng.range(2, 8) : rng.range(1, 31));
    b.defaultTempo = static_cast<uint16_t>(rng.chance(0.7) ? rng.range(90, 180) : rng.range(32, 255));

    const int32_t instrumentCount = rng.range(1, 8);
    int32_t sampleIndex = 1;
    for (int32_t i = 1; i <= instrumentCount; ++i) b.instruments.push_back(makeInstrument(rng, i, sampleIndex));
    // Now and then an instrument slot without samples, as songs leave unused
    // slots between the ones they play (notes may name it: they are silent).
    if (instrumentCount > 1 && rng.chance(0.08)) {
        XmBuildInstrument& slot = b.instruments[rng.range(0, instrumentCount - 1)];
        // With no samples, buildXm writes the short 29-byte header, so the envelopes still held
        // here do not reach the file.
        slot.samples.clear();
        slot.sampleForNote.fill(0);
    }

    // Song length: 10 to 20 s at the header's pace, within 16..768 rows in all.
    const double rowSeconds = b.defaultSpeed * 2.5 / b.defaultTempo;
    const double target = 10.0 + 10.0 * rng.unit();
    // A tick lasts 2.5 / tempo seconds and a row takes speed ticks. Speed 6 at tempo 125 gives
    // 0.12 s a row, so a 15 s target is about 125 rows.
    const int32_t totalRows = std::clamp(static_cast<int32_t>(target / rowSeconds), 16, 768);
    const int32_t patternCount = rng.range(1, 4);
    // Never fewer orders than patterns. The first orders below play each pattern once, and the
    // others repeat random ones.
    const int32_t orderCount = std::min(8, rng.range(patternCount, patternCount + 4));
    const int32_t rowsPerOrder = std::clamp(totalRows / orderCount, 16, 256);
    b.patterns.resize(patternCount);
    for (XmBuildPattern& p : b.patterns) {
        // Lengths vary from 0.6 to 1.4 times the average, so the song can miss the target length;
        // the estimate at the end uses the real rows.
        int32_t rows = static_cast<int32_t>(rowsPerOrder * (0.6 + 0.8 * rng.unit()));
        // Rounds to the nearest multiple of 16: 25 becomes 32 and 23 becomes 16.
        if (rng.chance(0.5)) rows = (rows + 8) / 16 * 16;
        // The pattern passes rely on at least 16 rows when they pick start and end rows.
        p.rows = std::clamp(rows, 16, 256);
    }
    b.orders.clear();
    for (int32_t i = 0; i < orderCount; ++i)
        b.orders.push_back(static_cast<uint8_t>(i < patternCount ? i : rng.range(0, patternCount - 1)));
    b.restartPosition = static_cast<uint16_t>(rng.range(0, orderCount - 1));

    const SongShape shape{b.channels, instrumentCount, b.defaultSpeed};
    // Sized by the final channel count, so this must come after the rounding above.
    std::vector<ChannelStyle> styles(b.channels);
    for (ChannelStyle& s : styles) {
        s.noteChance = 0.05 + 0.4 * rng.unit();
        s.effectChance = 0.05 + 0.35 * rng.unit();
        s.volumeChance = rng.chance(0.3) ? 0.0 : 0.25 * rng.unit();
        s.octave = rng.range(0, 7);
        s.instrument = static_cast<uint8_t>(rng.range(1, instrumentCount));
    }
    for (int32_t p = 0; p < patternCount; ++p) {
        // Has to run before addSongEffects, whose cells it would wipe. The styles are shared, so a
        // channel enters the next pattern with the instrument it last used.
        fillPattern(rng, b.patterns[p], shape, styles);
        addSongEffects(rng, b, p, b.defaultSpeed, b.defaultTempo);
    }

    // A stream of its own: the combinations change no other choice of the seed.
    Rng combinations{seed * 0x9E3779B97F4A7C15ull + 0xC0FFEEull};
    if (b.channels >= 2)
        for (int32_t p = 0; p < patternCount; ++p)
            if (combinations.chance(0.3))
                addRowCombination(combinations, b, p, static_cast<uint8_t>(combinations.range(1, instrumentCount)));

    double seconds = 0;
    // Counts each order once at the header's pace. Speed changes, loops, delays, breaks and jumps
    // are left out, so the real length can differ.
    for (uint8_t order : b.orders) seconds += b.patterns[order].rows * rowSeconds;
    g.estimatedSeconds = seconds;
    g.looped = rng.chance(0.2);
    // A looped song gets 5 seconds more than its estimate, up to 30: 12 becomes 17. The others get
    // a fixed 40.
    g.renderSeconds = g.looped ? std::min(seconds + 5.0, 30.0) : 40.0;
    return g;
}
