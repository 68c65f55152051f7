#include "instruments.hpp"

#include <cstring>

#include "synth.hpp"

namespace {

XmOutEnvelope envelope(std::vector<XmOutEnvelopePoint> points, int sustainPoint = -1, int loopStart = -1,
                       int loopEnd = -1)
{
    XmOutEnvelope e;
    e.points = std::move(points);
    e.sustainPoint = sustainPoint;
    e.loopStart = loopStart;
    e.loopEnd = loopEnd;
    return e;
}

// Bit depths: drums and noise keep 8 bits (their own noise hides the grain);
// tones keep 16, where 8-bit quantisation would hiss under sustained notes.
enum Depth { k8Bit, k16Bit };

XmOutSample sample(const char* name, std::vector<int16_t> data, bool looped, int8_t relativeNote, int8_t finetune,
                   uint8_t volume, Depth depth, uint8_t panning = 128)
{
    XmOutSample s;
    s.sixteenBit = depth == k16Bit;
    s.name = name;
    s.loopType = looped ? kXmOutForward : kXmOutNoLoop;
    s.loopStart = 0;
    s.loopLength = looped ? static_cast<int>(data.size()) : 0;
    s.data = std::move(data);
    s.volume = volume;
    s.finetune = finetune;
    s.panning = panning;
    s.relativeNote = relativeNote;
    return s;
}

XmOutInstrument instrument(const char* name, XmOutSample only, XmOutEnvelope volume, uint16_t fadeout)
{
    XmOutInstrument i;
    i.name = name;
    i.samples.push_back(std::move(only));
    std::memset(i.sampleForNote, 0, sizeof i.sampleForNote);
    i.volumeEnvelope = std::move(volume);
    i.panningEnvelope = envelope({});
    i.vibratoType = 0;
    i.vibratoSweep = 0;
    i.vibratoDepth = 0;
    i.vibratoRate = 0;
    i.fadeout = fadeout;
    return i;
}

// A cycle of P frames plays 8363 / P Hz at C-4; the relative note brings it to
// 261.34 Hz and the finetune of +2/128 semitone the rest of the way to 261.63 Hz.
constexpr int8_t kCycleFinetune = 2;

}  // namespace

std::vector<XmOutInstrument> buildInstruments()
{
    std::vector<XmOutInstrument> set;

    // Drums: the samples carry their own decay; the envelopes only shorten the tails.
    set.push_back(instrument("kick", sample("kick", synthKick(), false, 12, 0, 64, k8Bit),
                             envelope({{0, 64}, {10, 60}, {18, 0}}), 0));
    set.push_back(instrument("snare", sample("snare", synthSnare(), false, 12, 0, 64, k8Bit),
                             envelope({{0, 64}, {6, 44}, {14, 0}}), 0));
    set.push_back(instrument("closed hat", sample("hat noise", synthHatLoop(2048), true, 24, 0, 64, k8Bit),
                             envelope({{0, 64}, {2, 28}, {6, 0}}), 0));
    set.push_back(instrument("open hat", sample("hat noise", synthHatLoop(2048), true, 24, 0, 64, k8Bit),
                             envelope({{0, 56}, {6, 36}, {16, 12}, {26, 0}}), 0));

    // Bass: a 128-frame saw, two octaves up by relative note.
    set.push_back(instrument("bass", sample("saw 128", bandLimitedCycle(128, kSawHarmonics), true, 24, kCycleFinetune, 64, k16Bit),
                             envelope({{0, 64}, {4, 52}, {14, 44}}, 2), 0xC00));

    // Pad: 64 and 65 cycles of a mellow saw in 4096 frames (27 cents apart) for a
    // slow chorus; its pitch sits between the two, hence the lower finetune.
    XmOutInstrument pad = instrument(
        "pad", sample("chorus pair", detunedPair(4096, 64, 65, kSoftSawHarmonics, 10), true, 12, kCycleFinetune - 17, 64, k16Bit),
        envelope({{0, 36}, {16, 64}, {60, 52}}, 2), 0x180);
    // A slow swing across the stereo field, looping every 3.2 s.
    pad.panningEnvelope = envelope({{0, 32}, {40, 46}, {120, 18}, {160, 32}}, -1, 0, 3);
    set.push_back(std::move(pad));

    // Lead and its echo: a quarter-width pulse with a gentle delayed vibrato.
    XmOutInstrument lead = instrument("lead", sample("pulse 32", bandLimitedCycle(32, kPulseHarmonics), true, 0, kCycleFinetune, 64, k16Bit, 104),
                                      envelope({{0, 64}, {5, 56}, {30, 48}}, 2), 0x500);
    lead.vibratoType = 0;
    lead.vibratoSweep = 24;
    lead.vibratoDepth = 2;
    lead.vibratoRate = 12;
    XmOutInstrument echo = lead;
    echo.name = "lead echo";
    echo.samples[0].panning = 168;
    set.push_back(std::move(lead));
    set.push_back(std::move(echo));

    set.push_back(instrument("pluck", sample("saw 32", bandLimitedCycle(32, kSawHarmonics), true, 0, kCycleFinetune, 34, k16Bit),
                             envelope({{0, 64}, {3, 44}, {10, 20}, {24, 0}}), 0x800));
    set.push_back(instrument("crash", sample("crash noise", synthHatLoop(2048), true, 24, 0, 64, k8Bit),
                             envelope({{0, 64}, {8, 40}, {40, 14}, {90, 0}}), 0));
    return set;
}
