// Small hand-made modules, built here, that each pin one effect or FT2 quirk:
// our player's rendering of each against libopenmpt's rendering of the same
// module. One table of cases; each case is one short pattern of two channels.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fidelity/compare.hpp"
#include "fidelity/openmpt_render.hpp"
#include "fidelity/player_render.hpp"
#include "support/xm_builder.hpp"

namespace {

// One row of the table below. The name serves as failure message and, rewritten, as test name;
// write is called on a fresh baseModule, so a case cannot disturb the next one.
struct EffectCase {
    // Must stay unique after every character that is no letter or digit has become an underscore,
    // since googletest refuses two tests of one name.
    const char* name;
    std::function<void(XmBuild&)> write;  // fills pattern 0 (and instruments beyond the default two)
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EffectCase; without it a parameter would be printed as raw bytes.
void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.name; }

// Instrument 1: a 16-bit saw cycle; instrument 2: an 8-bit square cycle with a
// volume envelope (sustain at its second point) and a fadeout.
XmBuild baseModule()
{
    // Two channels let a case set a variant beside the main one, or a steady note to compare with.
    // Cases that need more raise b.channels themselves.
    XmBuild b = simpleXmBuild(2);
    // FT2 pads names with spaces; libopenmpt takes a zero-padded name as a sign
    // that another tracker wrote the file and then mixes it differently.
    b.name = "effect case         ";
    // The usual length; a case that needs a longer sound or an exact song end sets its own.
    b.patterns[0].rows = 16;
    // Instruments are numbered from 1 in the order they are pushed. With these two in place, the
    // first a case adds is number 3, the next 4; changing the count here would shift the numbers
    // in the whole table.
    b.instruments.push_back(singleSampleInstrument(sawCycle(64, true)));
    XmBuildInstrument env = singleSampleInstrument(squareCycle(48, false));
    // Points are {tick, level}, the level running from 0 to 64: up to full in 4 ticks, down to 40
    // by tick 12, to nothing by tick 30.
    env.volumeEnvelope.points = {{0, 0}, {4, 64}, {12, 40}, {30, 0}};
    // Bit 0 switches the envelope on, bit 1 its sustain, bit 2 its loop. So 3 is on with sustain,
    // 5 on with loop, and 7 has both.
    env.volumeEnvelope.flags = 3;
    // Counted from 0, so the held key waits at tick 12 on level 40 until a key-off lets the
    // envelope go on.
    env.volumeEnvelope.sustainPoint = 2;
    // A fadeout runs down from 32768 by this amount a tick: 32768 / 1500 is 21.8, so a released
    // note is gone on the 22nd tick. The other fadeouts in the table are worked out the same way.
    env.fadeout = 1500;
    b.instruments.push_back(env);
    return b;
}

// Always writes to pattern 0 and replaces the whole cell, so a second call for one place drops the
// first. Cases with further patterns use xmCell for those.
void cell(XmBuild& b, int row, int channel, XmBuildCell c) { xmCell(b, 0, row, channel) = c; }

// 16-bit noise, unlooped: a position a fraction of a frame off shows as a
// wholly different waveform.
XmBuildSample noiseSample(int frames)
{
    // Starts from a fixed seed, so the same length gives the same noise in every run and in both
    // renderers.
    XmBuildSample s;
    s.is16Bit = true;
    uint32_t seed = 1;
    for (int i = 0; i < frames; ++i) {
        // Unsigned arithmetic wraps at 2^32 as intended. The shift by 17 keeps the upper 15 bits,
        // 0 to 32767, which fit the cast: the first step gives 1015568748, and so the sample value
        // 7748.
        seed = seed * 1664525u + 1013904223u;
        s.data16.push_back(static_cast<int16_t>(seed >> 17));
    }
    return s;
}

// An instrument whose volume envelope stands at one level, so that a key-off
// releases it into its fadeout (0: none).
XmBuildInstrument envelopedInstrument(const XmBuildSample& sample, uint8_t level, uint16_t fadeout)
{
    XmBuildInstrument instrument = singleSampleInstrument(sample);
    instrument.volumeEnvelope.points = {{0, level}};
    // On, with neither sustain nor loop. A single point leaves the envelope nowhere to go, so the
    // level is the same before and after a key-off and only the fadeout changes what is heard.
    instrument.volumeEnvelope.flags = 1;
    instrument.fadeout = fadeout;
    return instrument;
}

// Notes count semitones from C-0 = 1, twelve to the octave: C3 is 1 + 3 * 12 = 37. 96 is the
// highest a cell can hold and 97 is the key-off. Keymaps count from 0, so note n is entry n - 1,
// which is why loops over sampleForNote use C5 - 1.
constexpr uint8_t C4 = 49, E4 = 53, G4 = 56, C5 = 61, C3 = 37, kKeyOff = 97;

// A cell reads {note, instrument, volume column, effect, parameter}. Effects above 0xF are the
// letters in base 36: 0x10 G, 0x11 H, 0x14 K, 0x15 L, 0x19 P, 0x1B R, 0x1D T, 0x21 X. A case
// passes when both renderers agree, so its name describes behaviour they share, not a value
// checked here.
const EffectCase kCases[] = {
    {"arpeggio", [](XmBuild& b) { cell(b, 0, 0, {C4, 1, 0, 0x0, 0x47}); for (int r = 1; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x0, 0x37}); }},
    {"arpeggio's second and third notes sound from the semitone-rounded base, also where they add nothing and from C-0", [](XmBuild& b) {
         // Row 1 lowers both notes by 13 extra fine steps, about a fifth of a semitone at 64 steps
         // each. With that remainder in place, a nibble of 0 in the rows after it shows whether
         // the pitch is rounded.
         cell(b, 0, 0, {13, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x21, 0x2D}); cell(b, 0, 1, {1, 1, 0, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0x21, 0x2D});
         for (int r = 2; r < 10; ++r) { cell(b, r, 0, {0, 0, 0, 0x0, 0x01}); cell(b, r, 1, {0, 0, 0, 0x0, 0x0A}); } }},
    {"arpeggio in an OpenMPT module from 1.18 to before 1.22.03.01 steps from the semitone at or above the pitch", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         b.patterns[0].rows = 8;
         // Row 1 slides up by 1 a tick and row 4 down by 2, so the arpeggios start once from a
         // little above the semitone and once from as much below: rounding up and rounding to the
         // nearest part ways there.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1, 0x01}); cell(b, 2, 0, {0, 0, 0, 0x0, 0x37});
         cell(b, 3, 0, {0, 0, 0, 0x0, 0x30}); cell(b, 4, 0, {0, 0, 0, 0x2, 0x02}); cell(b, 5, 0, {0, 0, 0, 0x0, 0x47});
         cell(b, 0, 1, {E4, 1, 0x20, 0, 0}); }},
    {"arpeggio in an OpenMPT module before 1.18 steps up from the note just below C-0 for any note further down", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // A relative note of -10 puts notes 3 and 10 at -7 and 0, both below C-0 at 1. The cycle
         // of only two frames keeps such low notes at an audible pitch.
         XmBuildSample low = squareCycle(2, false); low.relativeNote = -10;
         b.instruments.push_back(singleSampleInstrument(low));
         b.patterns[0].rows = 4;
         cell(b, 0, 0, {3, 3, 0, 0x0, 0xC4}); cell(b, 2, 0, {10, 3, 0, 0x0, 0x25}); }},
    {"volume column's fine slides and vibrato depth in an OpenMPT 1.17 module set the memory its slides by 0 recall", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.patterns[0].rows = 6;
         // 0xB2 is vibrato depth 2 and the 0x70 after it a slide up by 0, which recalls that 2; on
         // the next rows 0x84 slides finely down by 4 and 0x90 recalls the 4.
         cell(b, 0, 0, {C4, 1, 0x30, 0, 0}); cell(b, 1, 0, {0, 0, 0xB2, 0, 0}); cell(b, 2, 0, {0, 0, 0x70, 0, 0});
         cell(b, 3, 0, {0, 0, 0x84, 0, 0}); cell(b, 4, 0, {0, 0, 0x90, 0, 0}); }},
    {"portamento up and down", [](XmBuild& b) {
         // A parameter of 0 repeats the effect's last one: row 4 goes on with 0x08 upwards, row 12
         // with 0x10 downwards.
         cell(b, 0, 0, {C4, 1, 0, 0x1, 0x08}); cell(b, 4, 0, {0, 0, 0, 0x1, 0x00});
         cell(b, 8, 0, {0, 0, 0, 0x2, 0x10}); cell(b, 12, 0, {0, 0, 0, 0x2, 0x00}); }},
    {"portamento up and down in an OpenMPT module before 1.27.00.49 slide by one speed memory", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.26.00.00";
         b.patterns[0].rows = 8;
         // Each 0 follows a slide the other way. With one shared memory, row 1 goes up by the 8
         // that row 0 went down, and row 3 goes down by 0x20; with separate memories, both rows
         // would do something else.
         cell(b, 0, 0, {C4, 1, 0, 0x2, 0x08}); cell(b, 1, 0, {0, 0, 0, 0x1, 0x00});
         cell(b, 2, 0, {0, 0, 0, 0x1, 0x20}); cell(b, 3, 0, {0, 0, 0, 0x2, 0x00}); }},
    {"portamento down far past the table holds the voice from octave 13 and plays 22 octaves up from octave 20", [](XmBuild& b) {
         // 0xFF moves 255 * 4 = 1020 linear steps a tick, nearly 16 semitones, so a few ticks
         // cross many octaves. Row 2 repeats 0xF0.
         cell(b, 0, 0, {C4, 1, 0, 0x2, 0xFF}); cell(b, 1, 0, {0, 0, 0, 0x2, 0xF0}); cell(b, 2, 0, {0, 0, 0, 0x2, 0x00}); }},
    {"key-off note on an instrument without a volume envelope lets the auto-vibrato's sweep run on, a K00 does not", [](XmBuild& b) {
         XmBuildInstrument bent = singleSampleInstrument(sawCycle(16, true));
         // A sweep of 40 ticks has the vibrato still growing when the key is released, so its
         // depth later tells whether the sweep went on.
         bent.vibratoSweep = 40; bent.vibratoDepth = 12; bent.vibratoRate = 40;
         b.instruments.push_back(bent);
         // Without a volume envelope a key-off sets the volume to 0; the 0x50 on row 2 (volume 64)
         // makes the note heard again. Channel 1 differs in using K00 in place of the key-off
         // note.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0x50, 0, 0});
         cell(b, 0, 1, {G4, 3, 0, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0x14, 0x00}); cell(b, 2, 1, {0, 0, 0x50, 0, 0}); }},
    {"auto-vibrato holds while the channel's sample has run out", [](XmBuild& b) {
         b.patterns[0].rows = 2;
         // Note 87 plays at about 75100 Hz, so 2131 frames are over after some 28 ms, long before
         // row 1. The second note then shows where the vibrato stood after the pause.
         XmBuildInstrument bent = singleSampleInstrument(noiseSample(2131));
         bent.vibratoType = 2; bent.vibratoSweep = 6; bent.vibratoDepth = 15; bent.vibratoRate = 57;
         b.instruments.push_back(bent);
         cell(b, 0, 0, {87, 3, 0, 0, 0}); cell(b, 1, 0, {75, 0, 0, 0, 0}); }},
    {"vibrato takes a period slid to the top no higher", [](XmBuild& b) {
         // Speed 19 leaves 18 slide ticks. C-5 lies 3840 linear steps below the top and 0x9E moves
         // 158 * 4 = 632 a tick, so the slide arrives on its seventh tick and row 1 adds the
         // vibrato there.
         b.defaultSpeed = 19;
         cell(b, 0, 0, {C5, 1, 0, 0x1, 0x9E}); cell(b, 1, 0, {0, 0, 0, 0x4, 0x8F}); cell(b, 2, 0, {0, 0, 0, 0x4, 0x00}); }},
    {"auto-vibrato takes a period slid to the top no higher", [](XmBuild& b) {
         // Reaches the top as in the vibrato case before it, but the bend now comes from the
         // instrument and is present during the slide itself.
         b.defaultSpeed = 19;
         XmBuildInstrument bent = singleSampleInstrument(sawCycle(64, true));
         bent.vibratoType = 2; bent.vibratoSweep = 40; bent.vibratoDepth = 13; bent.vibratoRate = 17;
         b.instruments.push_back(bent);
         cell(b, 0, 0, {C5, 3, 0, 0x1, 0x9E}); }},
    {"tone portamento", [](XmBuild& b) {
         // 0x10 is 64 linear steps a tick, one semitone, so C-4 to C-5 takes 12 slide ticks. The
         // 0x00 rows keep that speed, and row 8 slides on to C-3 by 5xy, whose own parameter is a
         // volume slide.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 2, 0, {C5, 0, 0, 0x3, 0x10});
         for (int r = 3; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 8, 0, {C3, 0, 0, 0x5, 0x02}); }},
    {"vibrato", [](XmBuild& b) {
         // 0x48 is speed 4 and depth 8. The rows with 0x00 keep both, and 6xy on row 8 keeps them
         // too while it slides the volume down.
         cell(b, 0, 0, {C4, 1, 0, 0x4, 0x48}); for (int r = 1; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x4, 0x00});
         cell(b, 8, 0, {0, 0, 0, 0x6, 0x02}); }},
    {"retrigger starts the vibrato's and the tremolo's waves again, unless their waveform keeps its place", [](XmBuild& b) {
         cell(b, 0, 0, {C4, 1, 0, 0x4, 0x88}); cell(b, 2, 0, {0, 0, 0, 0xE, 0x93}); cell(b, 3, 0, {0, 0, 0, 0x4, 0x00});
         // 0x44 selects waveform 0 with the bit that keeps the wave's place, so the retrigger on
         // row 7 must leave the vibrato running where the one on row 2 set it back. Channel 1 asks
         // the same of the tremolo.
         cell(b, 5, 0, {0, 0, 0, 0xE, 0x44}); cell(b, 6, 0, {0, 0, 0, 0x4, 0x00}); cell(b, 7, 0, {0, 0, 0, 0x1B, 0x02}); cell(b, 8, 0, {0, 0, 0, 0x4, 0x00});
         cell(b, 0, 1, {G4, 1, 0, 0x7, 0x8C}); cell(b, 2, 1, {0, 0, 0, 0x1B, 0x02}); cell(b, 3, 1, {0, 0, 0, 0x7, 0x00}); }},
    {"tone portamento note beside another instrument's number onto a sample that ran out during the last tick starts nothing again", [](XmBuild& b) {
         // At C-4, played at 8363 Hz, 1920 frames last about 230 ms. The length is part of the
         // test: the sample has to end within the last tick before row 2.
         XmBuildInstrument split = singleSampleInstrument(noiseSample(1920));
         XmBuildSample low = sawCycle(4000, true); low.loopType = 0; low.loopLength = 0;
         split.samples.push_back(low);
         // Entries 0 to 47 are the notes below C-4, so the C-3 on row 2 belongs to the second
         // sample. Channel 0 has another instrument's number beside it, channel 1 the instrument's
         // own, for contrast.
         for (int k = 0; k < 48; ++k) split.sampleForNote[k] = 1;
         b.instruments.push_back(split);
         b.patterns[0].rows = 6;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 2, 0, {C3, 1, 0, 0x3, 0x1C});
         cell(b, 0, 1, {C4, 3, 0, 0, 0}); cell(b, 2, 1, {C3, 3, 0, 0x3, 0x1C}); }},
    {"number beside a note out of range acts as one alone: a frozen panning envelope goes back to its start and stays", [](XmBuild& b) {
         // C-4 becomes 49 - 45 = 4 and plays; note 17 becomes -28 and is out of range. The panning
         // envelope sustains on its last point, tick 28.
         XmBuildSample low = sawCycle(64, true); low.relativeNote = -45;
         XmBuildInstrument panned = singleSampleInstrument(low);
         panned.panningEnvelope.points = {{0, 32}, {28, 3}};
         panned.panningEnvelope.flags = 3;
         panned.panningEnvelope.sustainPoint = 1;
         b.instruments.push_back(panned);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 6, 0, {17, 3, 0, 0, 0}); }},
    {"number beside a tone portamento note its keymap gives another sample restarts the envelopes, a released key staying released", [](XmBuild& b) {
         XmBuildInstrument split = singleSampleInstrument(sawCycle(64, true));
         split.samples.push_back(squareCycle(64, false));
         // Notes 1 to 51 take the square, so C-3 and C-4 share a sample while note 65 goes to the
         // saw. Channel 0 therefore changes sample at the portamento and channel 1 does not.
         for (int k = 0; k < 51; ++k) split.sampleForNote[k] = 1;
         split.volumeEnvelope.points = {{0, 20}, {26, 64}};
         split.volumeEnvelope.flags = 3;
         split.volumeEnvelope.sustainPoint = 0;
         b.instruments.push_back(split);
         cell(b, 0, 0, {C3, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {65, 3, 0, 0x5, 0x00});
         cell(b, 0, 1, {C3, 3, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 1, {C4, 3, 0, 0x3, 0x00}); }},
    {"tremolo leaves a channel at volume 0 silent", [](XmBuild& b) {
         // Two ways to silence before the tremolo: Cxx sets 0 at once, and A0F takes 15 a tick, so
         // that a volume of 64 is used up on the fifth slide tick.
         cell(b, 0, 0, {C4, 1, 0, 0xC, 0x00}); cell(b, 1, 0, {0, 0, 0, 0x7, 0xEC}); cell(b, 2, 0, {0, 0, 0, 0x7, 0x00});
         cell(b, 0, 1, {G4, 1, 0, 0xA, 0x0F}); cell(b, 1, 1, {0, 0, 0, 0x7, 0xEC}); }},
    {"volume column's vibrato sounds on its row's first tick where it stands", [](XmBuild& b) {
         // At speed 2 the first tick is half the row, so a vibrato missing from it, or moved on
         // too early, changes half the sound. 0xAF gives speed 15, 0xBF depth 15.
         b.defaultSpeed = 2;
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0xAF, 0, 0});
         for (int r = 2; r < 16; r += 2) cell(b, r, 0, {0, 0, 0xBF, 0, 0}); }},
    {"volume column's vibrato speed in an OpenMPT module before 1.17.03.02 vibrates too", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         cell(b, 0, 0, {C4, 1, 0, 0, 0});
         // Odd rows only set the speed, even rows vibrate by depth 15. If the speed command did
         // not vibrate by itself, the pitch would stand still on the odd rows.
         for (int r = 1; r < 15; r += 2) { cell(b, r, 0, {0, 0, 0xA5, 0, 0}); cell(b, r + 1, 0, {0, 0, 0xBF, 0, 0}); } }},
    {"volume slides", [](XmBuild& b) {
         // Runs through the forms in turn: down by 4, the same recalled by 0, up by 3, the fine
         // slides EB8 and EA4, then the volume column's 0x6, 0x7, 0x8 and 0x9. The volume carries
         // over from row to row, so one wrong step shifts the rows after it.
         cell(b, 0, 0, {C4, 1, 0, 0xA, 0x04}); cell(b, 2, 0, {0, 0, 0, 0xA, 0x00}); cell(b, 4, 0, {0, 0, 0, 0xA, 0x30});
         cell(b, 6, 0, {0, 0, 0, 0xE, 0xB8}); cell(b, 7, 0, {0, 0, 0, 0xE, 0xA4}); cell(b, 8, 0, {0, 0, 0x63, 0, 0});
         cell(b, 10, 0, {0, 0, 0x74, 0, 0}); cell(b, 12, 0, {0, 0, 0x88, 0, 0}); cell(b, 13, 0, {0, 0, 0x92, 0, 0}); }},
    {"set volume and panning", [](XmBuild& b) {
         // Volume and panning from both columns: 0x30 is volume 32, C18 volume 24, 0xC2 a coarse
         // panning to the left, P40 and 0xE3 slides to the right.
         cell(b, 0, 0, {C4, 1, 0x30, 0x8, 0x20}); cell(b, 4, 0, {0, 0, 0, 0xC, 0x18}); cell(b, 8, 0, {0, 0, 0xC2, 0, 0});
         cell(b, 12, 0, {0, 0, 0, 0x19, 0x40}); cell(b, 14, 0, {0, 0, 0xE3, 0, 0}); }},
    {"sample offset", [](XmBuild& b) {
         // Offsets count in units of 256 frames: 0x08 starts at 2048, the 0x00 on row 4 repeats
         // that, 0x0C starts at 3072. The sample's 4000 frames hold them all, and without a loop
         // each start sounds different.
         XmBuildSample s = sawCycle(4000, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {C4, 3, 0, 0x9, 0x08}); cell(b, 4, 0, {C4, 3, 0, 0x9, 0x00}); cell(b, 8, 0, {C4, 3, 0, 0x9, 0x0C}); }},
    {"forward loop shorter than the step stops the voice", [](XmBuild& b) {
         // Note 96 reads about 2.86 frames for each frame of output, more than the loop's 2, so
         // the voice stops. C-5 needs only 0.38 and plays on row 8. Channel 1 sounds throughout
         // for comparison.
         XmBuildSample s = sawCycle(64, true); s.loopStart = 8; s.loopLength = 2;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {96, 3, 0, 0, 0}); cell(b, 0, 1, {C4, 1, 0x30, 0, 0}); cell(b, 8, 0, {C5, 3, 0, 0, 0}); }},
    {"FT2's name with another version number: another tracker's mix", [](XmBuild& b) {
         // Only the version digits depart from FT2's own name. The second note, quieter and panned
         // left, makes a change of pan law or mix level show.
         b.trackerName = "FastTracker v2.01";
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 0, 1, {E4, 1, 0x30, 0x8, 0x40}); cell(b, 6, 0, {0, 0, 0, 0x0, 0x47}); }},
    {"FT2 clone's name plays by FT2's rules, even with a zero-padded song name", [](XmBuild& b) {
         b.trackerName = "Fasttracker II clone";
         // Not filled up with spaces, which by itself would point to another tracker; the clone's
         // name has to win over it.
         b.name = "zero padded";
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 0, 1, {E4, 1, 0x30, 0x8, 0x40}); cell(b, 6, 0, {0, 0, 0, 0x0, 0x47}); }},
    {"old ModPlug's spelling of FT2's name: its mix level for the channel count", [](XmBuild& b) {
         b.trackerName = "FastTracker v 2.00";
         // Only two channels hold notes, but the mix level is chosen by the number the header
         // gives, so the 8 matters although the rest stay silent.
         b.channels = 8;
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 0, 1, {G4, 1, 0x20, 0x8, 0x40}); cell(b, 8, 1, {E4, 1, 0, 0, 0}); }},
    {"note cut and note delay", [](XmBuild& b) {
         // 0xC3 cuts on tick 3, and 0xD2 and 0xD4 start their notes on ticks 2 and 4. The last
         // cell cuts on tick 0, so its note must not be heard.
         cell(b, 0, 0, {C4, 1, 0, 0xE, 0xC3}); cell(b, 2, 0, {E4, 1, 0, 0xE, 0xD2}); cell(b, 4, 0, {G4, 1, 0, 0xE, 0xD4});
         cell(b, 6, 0, {C4, 1, 0, 0xE, 0xC0}); }},
    {"note the relative note takes out of range in an OpenMPT module before 1.20.00.62 plays at the range's end", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         // Note 6 becomes 6 - 9 = -3, under the lowest of FT2's 120 notes, and note 85 becomes
         // 127, over the highest. Row 8 then slides to a target that is in range.
         XmBuildSample low = sawCycle(64, true); low.relativeNote = -9;
         XmBuildSample high = sawCycle(64, true); high.relativeNote = 42;
         b.instruments.push_back(singleSampleInstrument(low));
         b.instruments.push_back(singleSampleInstrument(high));
         cell(b, 0, 0, {6, 3, 0, 0, 0}); cell(b, 4, 1, {85, 4, 0x20, 0, 0}); cell(b, 8, 0, {C4, 3, 0, 0x3, 0x20}); }},
    {"E5x beside a note out of range sets the finetune of the sounding note, at its own note's period", [](XmBuild& b) {
         // With -36, C-5 plays as 25 while note 1 becomes -35. The slide on row 1 moves the pitch
         // away from the note's own period, so a return to that period can be told from staying
         // put.
         XmBuildSample low = sawCycle(600, true); low.relativeNote = -36;
         b.instruments.push_back(singleSampleInstrument(low));
         cell(b, 0, 0, {C5, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1, 0x20}); cell(b, 2, 0, {1, 0, 0, 0xE, 0x52});
         cell(b, 4, 0, {1, 3, 0, 0xE, 0x5C}); cell(b, 0, 1, {E4, 3, 0x20, 0x4, 0x44}); cell(b, 3, 1, {1, 0, 0, 0xE, 0x5F}); }},
    {"E5x beside a volume-column tone portamento sounds the note at once with the new finetune, the target keeping the old", [](XmBuild& b) {
         // 0xF0 names a target but no speed, so the pitch heard from row 2 to row 4 comes from the
         // E5C note alone; 0xF2 then slides on to the target.
         cell(b, 0, 0, {C5, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1, 0x20}); cell(b, 2, 0, {C5 - 1, 0, 0xF0, 0xE, 0x5C});
         cell(b, 4, 0, {0, 0, 0xF2, 0, 0}); cell(b, 5, 0, {C5, 0, 0xF2, 0, 0});
         cell(b, 0, 1, {E4, 1, 0x20, 0, 0}); cell(b, 2, 1, {G4, 0, 0xF1, 0xE, 0x52}); }},
    {"sample offset beside a note out of range moves the sounding note", [](XmBuild& b) {
         // Notes 1 and 2 become -3 and -2, out of range. 0x02 moves to frame 512, inside the
         // sample; 0x0A asks for 2560, past its 640 frames.
         XmBuildSample s = sawCycle(640, true); s.relativeNote = -4; s.loopLength = 600;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {C3, 3, 0, 0, 0}); cell(b, 4, 0, {1, 3, 0, 0x9, 0x02}); cell(b, 10, 0, {2, 0, 0, 0x9, 0x0A});
         cell(b, 0, 1, {E4, 1, 0x20, 0, 0}); }},
    {"tone portamento note out of range on a silent channel is taken for a retrigger", [](XmBuild& b) {
         // Note 22 becomes -4, out of range, on a channel that has sounded nothing; E91 on row 1
         // then has to show what was kept of it.
         XmBuildSample low = sawCycle(64, true); low.relativeNote = -26;
         b.instruments.push_back(singleSampleInstrument(low));
         cell(b, 0, 0, {22, 3, 0, 0x3, 0x3C}); cell(b, 1, 0, {0, 0, 0, 0xE, 0x91});
         cell(b, 0, 1, {E4, 1, 0x20, 0, 0}); }},
    {"retrigger", [](XmBuild& b) {
         // One unlooped ramp of 3000 frames, so a restart shows as a jump back in the wave. 0x83
         // retriggers every 3 ticks with the volume unchanged, and R00 recalls it.
         XmBuildSample s = sawCycle(3000, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {C4, 3, 0, 0xE, 0x92}); cell(b, 4, 0, {C4, 3, 0, 0x1B, 0x83}); cell(b, 5, 0, {0, 0, 0, 0x1B, 0x00}); }},
    {"retrigger counts on through the row's pattern delay repeats", [](XmBuild& b) {
         // Noise: a retrigger a tick off shows as a wholly different waveform.
         b.instruments.push_back(singleSampleInstrument(noiseSample(20000)));
         // 0xE3 on the other channel plays the row four times over. The retrigger's interval of 5
         // has to be counted across those repeats and not from the start of each.
         b.patterns[0].rows = 2;
         cell(b, 0, 0, {C3, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0xE, 0x95}); cell(b, 1, 1, {0, 0, 0, 0xE, 0xE3}); }},
    {"multi-retrigger sets the volume column's volume and panning again at each retrigger", [](XmBuild& b) {
         // 0x72 halves the volume every second tick. On rows 0 to 2 the volume column puts its own
         // value back each time; row 3 has none, so there the halving adds up.
         cell(b, 0, 0, {C4, 1, 0x30, 0x1B, 0x72}); cell(b, 1, 0, {0, 0, 0xC3, 0x1B, 0xA2});
         cell(b, 2, 0, {0, 0, 0x50, 0x1B, 0x72}); cell(b, 3, 0, {0, 0, 0, 0x1B, 0x72}); }},
    {"multi-retrigger scales the volume in quarter steps, x=6 by five eighths", [](XmBuild& b) {
         // 0x1C is volume 12. Five eighths of it is 7.5, which quarter steps hold exactly; the
         // next retrigger gives 4.6875, which has to be rounded, so the rounding can be heard as
         // well.
         cell(b, 0, 0, {C4, 1, 0x1C, 0, 0}); for (int r = 1; r < 5; ++r) cell(b, r, 0, {0, 0, 0, 0x1B, 0x63}); }},
    {"multi-retrigger in an OpenMPT module before 1.18 counts every row's first tick", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // Intervals of 5, 3 and 3 follow one another without a pause, so a count that is one tick
         // off on a row's first tick moves the retriggers that come later.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1B, 0x85}); cell(b, 2, 0, {0, 0, 0, 0x1B, 0x73});
         cell(b, 3, 0, {C3, 1, 0, 0x1B, 0x83}); }},
    {"multi-retrigger in an OpenMPT module before 1.18 counts afresh from a note, not from a tone portamento's", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.instruments.push_back(singleSampleInstrument(noiseSample(20000)));
         // The same retrigger runs three times: after a note with a number, after a plain note
         // without one, and after a tone portamento note.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1B, 0x74}); cell(b, 2, 0, {E4, 0, 0, 0, 0});
         cell(b, 3, 0, {0, 0, 0, 0x1B, 0x74}); cell(b, 4, 0, {C4, 0, 0, 0x3, 0x08}); cell(b, 5, 0, {0, 0, 0, 0x1B, 0x74}); }},
    {"tremor in an OpenMPT 1.20 module runs on through notes with an instrument number", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         // T00 with nothing to recall runs beside notes on rows 0 to 3. T12 then sounds for 2
         // ticks and mutes for 3, and the following rows vary whether a number stands beside it.
         for (int r = 0; r < 4; ++r) cell(b, r, 0, {C4, 1, 0, 0x1D, 0x00});
         cell(b, 4, 0, {C4, 1, 0, 0x1D, 0x12}); cell(b, 5, 0, {C4, 0, 0, 0x1D, 0x00}); cell(b, 6, 0, {0, 1, 0, 0x1D, 0x00});
         cell(b, 7, 0, {C4, 1, 0, 0, 0}); }},
    {"tremor counts only while the channel's sample plays", [](XmBuild& b) {
         // At note 85 the 400 frames last only 6 ms, so the sample ends in the first tick and most
         // of row 0 passes without one. Note 25 stretches them to about 190 ms, long enough to
         // hear where the count stands.
         XmBuildSample s = sawCycle(400, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {85, 3, 0, 0x1D, 0x00}); cell(b, 1, 0, {25, 0, 0, 0x1D, 0x00}); cell(b, 2, 0, {0, 0, 0, 0x1D, 0x00}); }},
    {"tremor's mute in an OpenMPT module before 1.20.01.11 silences only rows with a tremor", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         cell(b, 0, 0, {C4, 1, 0, 0x1D, 0x01}); cell(b, 3, 0, {0, 0, 0, 0x1D, 0x00});
         // Row 2 of channel 1 holds only a volume. It must sound, even if the tremor was in its
         // muted part when the row before ended.
         cell(b, 0, 1, {G4, 1, 0, 0x1D, 0x01}); cell(b, 1, 1, {0, 0, 0, 0x1D, 0x00}); cell(b, 2, 1, {0, 0, 0x30, 0, 0}); }},
    {"delayed note without a number in an OpenMPT module from 1.18 to before 1.28.00.44 sets the volume and panning of the sample sounding before it", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         // Volume 16 and a panning to the right are set first, so it is audible when the delayed
         // note puts the sample's own values back. Channel 1 does it after a key-off.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0xC8, 0xC, 0x10}); cell(b, 2, 0, {E4, 0, 0, 0xE, 0xD2});
         cell(b, 0, 1, {G4, 1, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 3, 1, {C4, 0, 0, 0xE, 0xD3}); }},
    {"note delay without a note in an OpenMPT module before 1.17.02.46 plays the note again, as in FT2", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.45";
         // The delay stands alone in its cell, with no note to start. Channel 0 has the enveloped
         // instrument and channel 1 the plain one.
         cell(b, 0, 0, {C4, 2, 0, 0, 0}); cell(b, 3, 0, {0, 0, 0, 0xE, 0xD3}); cell(b, 0, 1, {E4, 1, 0x20, 0, 0});
         cell(b, 5, 1, {0, 0, 0, 0xE, 0xD2}); }},
    {"tremor in an OpenMPT 1.20 module counts its ticks on and looks again on each row's first tick", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         // 0x46 sounds for 5 ticks and mutes for 7, 0x11 goes 2 and 2, 0x21 goes 3 and 2. Changing
         // between them while a count runs tells a carried count from one that starts over.
         cell(b, 0, 0, {C4, 1, 0, 0x1D, 0x46}); cell(b, 1, 0, {0, 0, 0, 0x1D, 0x11}); cell(b, 2, 0, {0, 0, 0, 0x1D, 0x11});
         cell(b, 3, 0, {0, 0, 0, 0x1D, 0x46}); cell(b, 4, 0, {0, 0, 0, 0x1D, 0x00}); cell(b, 5, 0, {0, 0, 0, 0x1D, 0x21}); }},
    {"instrument number without a note in an OpenMPT module before 1.17.03.02 leaves the tremor running", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         cell(b, 0, 0, {C4, 1, 0, 0, 0});
         // Even rows name the instrument and odd rows do not, both beside T00, so a reset by the
         // number would show on every second row.
         for (int r = 1; r < 12; ++r) cell(b, r, 0, {0, static_cast<uint8_t>(r % 2 ? 0 : 1), 0, 0x1D, 0x00}); }},
    {"multi-retrigger on the first tick", [](XmBuild& b) {
         // The count on tick 0: not before a first speed, not next to a set
         // volume, deferred next to a note; only an instrument number resets
         // it; the envelope and a fade-out run on through the retriggers.
         cell(b, 0, 0, {C4, 2, 0, 0x1B, 0x03}); cell(b, 1, 0, {0, 0, 0, 0x1B, 0x03}); cell(b, 2, 0, {C4, 0, 0, 0x1B, 0x04});
         cell(b, 3, 0, {0, 0, 0x30, 0x1B, 0x03}); cell(b, 4, 0, {0, 0, 0xC4, 0x1B, 0x03}); cell(b, 5, 0, {0, 2, 0, 0x1B, 0x05});
         // The key-off lets the envelope and the fadeout of 1500 go, 22 ticks in all, while the
         // instrument is restarted every 2 ticks: the decline has to go on evenly through it.
         cell(b, 6, 0, {kKeyOff, 0, 0, 0x1B, 0x02}); for (int r = 7; r < 12; ++r) cell(b, r, 0, {0, 0, 0, 0x1B, 0x02}); }},
    {"volume column next to a note delay", [](XmBuild& b) {
         // Fine slides never run next to a delay; plain ones do, until an
         // instrument number's volume overrides them on the delayed tick.
         cell(b, 0, 0, {C4, 1, 0x30, 0, 0}); cell(b, 2, 0, {0, 0, 0x9F, 0xE, 0xD2}); cell(b, 4, 0, {0, 0, 0x8F, 0xE, 0xD3});
         // Rows 6 and 10 name an instrument, row 8 does not. The same kind of slide thus runs once
         // with the sample's volume coming in on tick 2 and once without.
         cell(b, 6, 0, {C4, 1, 0x8C, 0xE, 0xD2}); cell(b, 8, 0, {0, 0, 0x64, 0xE, 0xD2}); cell(b, 10, 0, {0, 1, 0x72, 0xE, 0xD2});
         cell(b, 12, 0, {0, 0, 0x9A, 0xE, 0xD1}); }},
    {"instrument number before the channel's first note", [](XmBuild& b) {
         // Each channel names its instrument two rows ahead, channel 1 the enveloped one. The note
         // that follows has no number of its own, so it sounds only if the lone number was kept.
         cell(b, 0, 0, {0, 1, 0, 0, 0}); cell(b, 2, 0, {C4, 0, 0, 0, 0}); cell(b, 4, 1, {0, 2, 0, 0, 0}); cell(b, 6, 1, {E4, 0, 0, 0, 0}); }},
    {"envelope, key-off and fadeout", [](XmBuild& b) {
         // After the key-off on row 6 the envelope leaves its sustain while the fadeout runs too.
         // 0x14 with 0x03 releases the last note on its tick 3.
         cell(b, 0, 0, {C4, 2, 0, 0, 0}); cell(b, 6, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 12, 0, {E4, 2, 0, 0x14, 0x03}); }},
    {"note after a key-off: sustain again, fadeout running on", [](XmBuild& b) {
         XmBuildInstrument held = singleSampleInstrument(squareCycle(48, false));
         // Level until the sustain at tick 12, then down to nothing by tick 40, so it can be heard
         // whether the new note is held.
         held.volumeEnvelope.points = {{0, 64}, {12, 64}, {40, 0}};
         held.volumeEnvelope.flags = 3;
         held.volumeEnvelope.sustainPoint = 1;
         // Needs 32768 / 700, so 47 ticks, to run out; it is still under way when the note on row
         // 2 comes.
         held.fadeout = 700;
         b.instruments.push_back(held);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {E4, 0, 0, 0, 0}); }},
    {"note bringing in the instrument named with a key-off", [](XmBuild& b) {
         // Instrument 2 is sounding when the key-off names number 1. The C-4 on row 5 has no
         // number and must come as instrument 1's saw.
         cell(b, 0, 0, {C4, 2, 0, 0, 0}); cell(b, 3, 0, {kKeyOff, 1, 0, 0, 0}); cell(b, 5, 0, {C4, 0, 0, 0, 0}); }},
    {"volume column's vibrato beside a note delay runs from the second tick by the row's depth, on the note's tick after the note", [](XmBuild& b) {
         b.patterns[0].rows = 4;
         // 0xAE only sets speed 14; 0xB9 vibrates by depth 9 from before the delayed note until
         // after it, once with a delay of 3 and once of 2.
         cell(b, 0, 0, {C4, 1, 0xAE, 0, 0}); cell(b, 1, 0, {E4, 1, 0xB9, 0xE, 0xD3}); cell(b, 2, 0, {C5, 1, 0xB9, 0xE, 0xD2}); }},
    {"volume column's vibrato beside a note delay in an OpenMPT module before 1.22.07.19 waits for the note", [](XmBuild& b) {
         // The cells are those of the case before; only the tracker name differs, so any
         // difference in sound between the two is due to the version.
         b.trackerName = "OpenMPT 1.20.00.39";
         b.patterns[0].rows = 4;
         cell(b, 0, 0, {C4, 1, 0xAE, 0, 0}); cell(b, 1, 0, {E4, 1, 0xB9, 0xE, 0xD3}); cell(b, 2, 0, {C5, 1, 0xB9, 0xE, 0xD2}); }},
    {"note cut and key-off count their ticks on through the row's pattern delay repeats", [](XmBuild& b) {
         // Speed 5 and one repeat make a row of 10 ticks. The cut on tick 7 and the key-off on
         // tick 7 therefore fall in the repeat, at its tick 2; counted per repeat, neither would
         // come.
         b.defaultSpeed = 5;
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 0, 1, {G4, 1, 0, 0, 0});
         cell(b, 1, 0, {0, 0, 0, 0xE, 0xE1}); cell(b, 1, 1, {0, 0, 0, 0xE, 0xC7});
         cell(b, 3, 0, {0, 0, 0, 0x14, 0x07}); cell(b, 3, 1, {0, 0, 0, 0xE, 0xE1}); }},
    {"speed, tempo and pattern delay", [](XmBuild& b) {
         // Fxx below 0x20 sets the speed and from there on the tempo: 0x04 is 4 ticks a row, 0xA0
         // is tempo 160 and 0x50 is 80. Between them 0xE2 plays its row three times. An error
         // anywhere shifts the rest in time.
         cell(b, 0, 0, {C4, 1, 0, 0xF, 0x04}); cell(b, 2, 0, {E4, 1, 0, 0xF, 0xA0}); cell(b, 4, 0, {G4, 1, 0, 0xE, 0xE2});
         cell(b, 6, 0, {C4, 1, 0, 0xF, 0x50}); }},
    {"global volume", [](XmBuild& b) {
         // Halves the global volume, slides it down by 4 a tick and then up by 2. Only channel 0
         // has the commands, and the note on channel 1 has to follow.
         cell(b, 0, 0, {C4, 1, 0, 0x10, 0x20}); cell(b, 0, 1, {E4, 1, 0, 0, 0}); cell(b, 4, 0, {0, 0, 0, 0x11, 0x04});
         cell(b, 8, 0, {0, 0, 0, 0x11, 0x20}); }},
    {"fine portamento", [](XmBuild& b) {
         // These move once a row: E14 by 16 linear steps, repeated by E10, and the extra fine X14
         // by 4, a quarter as much.
         cell(b, 0, 0, {C4, 1, 0, 0xE, 0x14}); for (int r = 1; r < 6; ++r) cell(b, r, 0, {0, 0, 0, 0xE, 0x10});
         cell(b, 6, 0, {0, 0, 0, 0xE, 0x28}); cell(b, 8, 0, {0, 0, 0, 0x21, 0x14}); cell(b, 9, 0, {0, 0, 0, 0x21, 0x24}); }},
    {"pattern break and jump", [](XmBuild& b) {
         // D04 leads from row 3 to row 4 of the second pattern, where a note stands. Starting on
         // any other row would miss it or delay it.
         b.orders = {0, 1};
         b.patterns.resize(2);
         b.patterns[1].rows = 16;
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 3, 0, {0, 0, 0, 0xD, 0x04});
         xmCell(b, 1, 4, 0) = {E4, 1, 0, 0, 0}; xmCell(b, 1, 8, 1) = {G4, 1, 0, 0, 0}; }},
    {"pattern loop", [](XmBuild& b) {
         // Rows 1 to 3 play three times: once on the way and twice for the count of 2. The note on
         // the other channel marks each pass.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0xE, 0x60}); cell(b, 2, 1, {E4, 1, 0x20, 0, 0});
         cell(b, 3, 0, {0, 0, 0, 0xE, 0x62}); }},
    {"ping-pong loop", [](XmBuild& b) {
         // Frames 0 to 99 play once, then the loop turns between 100 and the sample's last frame.
         XmBuildSample s = sawCycle(300, true); s.loopType = 2; s.loopStart = 100; s.loopLength = 200;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 8, 0, {G4, 3, 0, 0, 0}); }},
    {"ping-pong loop at a high pitch from an older OpenMPT", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         // The three notes step by about 1.5, 2.0 and 2.9 frames for each one of output, so the
         // turns overshoot the loop's ends by different amounts.
         XmBuildSample s = squareCycle(160, false); s.loopType = 2;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {85, 3, 0, 0, 0}); cell(b, 5, 0, {90, 3, 0, 0, 0}); cell(b, 10, 0, {96, 3, 0, 0, 0}); }},
    {"short ping-pong loop at a high pitch lands on its start after a long overshoot or a turn at both ends", [](XmBuild& b) {
         // A relative note of 12 doubles the step: note 96 moves about 5.7 frames at once, further
         // than the loop's 5. In the second sample, notes 80 and 90 step by 2.3 and 4.0 over a
         // loop of 2.
         XmBuildSample s; s.data8 = {0, 90, -60, 120, -100, 30}; s.loopType = 2; s.loopStart = 1; s.loopLength = 5;
         s.relativeNote = 12;
         b.instruments.push_back(singleSampleInstrument(s));
         XmBuildSample t; t.data8 = {-80, 100}; t.loopType = 2; t.loopStart = 0; t.loopLength = 2;
         t.relativeNote = 12;
         b.instruments.push_back(singleSampleInstrument(t));
         cell(b, 0, 0, {85, 3, 0, 0, 0}); cell(b, 4, 0, {92, 3, 0, 0, 0}); cell(b, 8, 0, {96, 3, 0, 0, 0});
         cell(b, 0, 1, {80, 4, 0, 0, 0}); cell(b, 6, 1, {90, 4, 0, 0, 0}); }},
    {"ping-pong sample started just after a forward loop wrapped reads its loop start mirrored from its end", [](XmBuild& b) {
         // C-0 moves only about a hundredth of a frame for each frame of output, so the two-row
         // pattern mostly plays the very first frames of the ping-pong sample, where the misread
         // loop start is heard.
         b.patterns[0].rows = 2;
         b.instruments.push_back(singleSampleInstrument(sawCycle(16, false)));
         XmBuildSample s = sawCycle(256, false); s.loopType = 2; s.loopStart = 0; s.loopLength = 192;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {24, 3, 0, 0, 0}); cell(b, 1, 0, {1, 4, 0, 0, 0}); }},
    {"sample offset past the loop end in an OpenMPT 1.17 module wraps into a forward loop and reflects off a ping-pong loop's end", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.patterns[0].rows = 8;
         // The loop ends at frame 250 of 300. The offsets 256, 512 and 768 all lie past it, the
         // first still inside the sample and the others beyond.
         XmBuildSample f = sawCycle(300, true); f.loopStart = 50; f.loopLength = 200;
         b.instruments.push_back(singleSampleInstrument(f));
         // The same data and loop points with the direction changed, so the two channels differ
         // only in how an overrun is brought back.
         XmBuildSample p = f; p.loopType = 2;
         b.instruments.push_back(singleSampleInstrument(p));
         cell(b, 0, 0, {C4, 3, 0, 0x9, 0x01}); cell(b, 0, 1, {C4, 4, 0, 0x9, 0x01});
         cell(b, 4, 0, {C4, 3, 0, 0x9, 0x02}); cell(b, 4, 1, {C4, 4, 0, 0x9, 0x03}); }},
    {"ping-pong loop from an older OpenMPT overshot by its length lands on its end frame", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.22.07.19";
         // With Amiga periods a slide by equal amounts raises the pitch faster and faster, so the
         // step on row 1 grows until it can overshoot a loop of 144 frames.
         b.linearFrequencies = false;
         b.patterns[0].rows = 2;
         XmBuildSample s = sawCycle(384, true); s.loopType = 2; s.loopStart = 240; s.loopLength = 144;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {82, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1, 0x20}); }},
    {"ping-pong loop folds back at its start by the step that got there, not by the next tick's", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.22.07.19";
         b.linearFrequencies = false;
         b.patterns[0].rows = 2;
         // Noise gives the 16 frames of the loop unlike values, so landing one frame off at the
         // turn is heard. The slide beside the note changes the step from tick to tick.
         XmBuildSample s = noiseSample(240); s.loopType = 2; s.loopStart = 100; s.loopLength = 16;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {91, 3, 0, 0x1, 0x10}); }},
    {"tone portamento note right after a ping-pong turn runs on from where the step landed", [](XmBuild& b) {
         b.linearFrequencies = false;
         // Speed, tempo and the loop of 16 frames together decide at which frame a tick ends. The
         // portamento on row 6 has to meet the voice just after a turn, so none of the three can
         // be changed alone.
         b.defaultSpeed = 3;
         b.defaultTempo = 115;
         b.patterns[0].rows = 11;
         XmBuildSample s = noiseSample(32); s.loopType = 2; s.loopStart = 0; s.loopLength = 16;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 1, 0, {65, 3, 0, 0, 0}); cell(b, 2, 0, {73, 0, 0, 0x3, 0x09}); cell(b, 3, 0, {0, 0, 0, 0x3, 0x09});
         cell(b, 4, 0, {0, 0, 0, 0x3, 0}); cell(b, 5, 0, {0, 0, 0, 0x3, 0}); cell(b, 6, 0, {66, 0, 0, 0x3, 0}); }},
    {"note during an unfinished tone portamento slides on towards the target from the new note", [](XmBuild& b) {
         // C-3 to E-4 is 1024 linear steps and 0x08 moves 32 a tick, so the slide would need 32
         // ticks and is cut short by row 2. Note 66 then lies above the target, and the slide has
         // to go down to it.
         cell(b, 0, 0, {C3, 1, 0, 0, 0}); cell(b, 1, 0, {E4, 0, 0, 0x3, 0x08}); cell(b, 2, 0, {66, 0, 0, 0, 0});
         for (int r = 3; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x01}); }},
    {"portamento down past octave 13 in another tracker's module", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.22.03.01";
         // 0x80 takes 512 linear steps a tick, 8 semitones, so the pitch soon leaves the range
         // where the usual scale holds. The plain C-4 on row 8 shows that the channel recovers.
         cell(b, 0, 0, {C4, 1, 0, 0x2, 0x80}); for (int r = 1; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x2, 0x80});
         cell(b, 8, 0, {C4, 1, 0, 0, 0}); }},
    {"portamento down past octave 13 in an OpenMPT module before 1.22.03.01 keeps the plain scale", [](XmBuild& b) {
         // As in the case before, with the version on the other side of the change and two more
         // rows of sliding.
         b.trackerName = "OpenMPT 1.20.00.39";
         cell(b, 0, 0, {C4, 1, 0, 0x2, 0x80}); for (int r = 1; r < 10; ++r) cell(b, r, 0, {0, 0, 0, 0x2, 0x80});
         cell(b, 10, 0, {C4, 1, 0, 0, 0}); }},
    {"global volume changes in an FT2 module ramp at the reference's quick ramps", [](XmBuild& b) {
         // Tempo 255 makes ticks of about 432 frames, so the length of a volume ramp is a large
         // part of each one. Even rows slide down by 15 and odd rows up again.
         b.defaultTempo = 255;
         cell(b, 0, 1, {C4, 1, 0, 0, 0});
         for (int r = 0; r < 12; ++r) cell(b, r, 0, {0, 0, 0, 0x11, static_cast<uint8_t>(r % 2 ? 0xF0 : 0x0F)}); }},
    {"volume slide under a global volume slide ramps over the tick once the global change has", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.22.07.19";
         b.patterns[0].rows = 12;
         // Even rows slide the global volume and the note's own volume down together; odd rows put
         // the global volume back to 64, so the pair happens six times.
         for (int r = 0; r < 12; r += 2) {
             cell(b, r, 0, {0, 0, 0, 0x11, 0x0F}); cell(b, r, 1, {34, 1, 0x39, 0xA, 0x0F});
             cell(b, r + 1, 0, {0, 0, 0, 0x10, 0x40});
         } }},
    {"key-off with a fadeout past 0xFFF", [](XmBuild& b) {
         XmBuildInstrument fast = singleSampleInstrument(sawCycle(64, true));
         // 8192 takes exactly 4 ticks to empty 32768. The key-off on row 1 has a number beside it
         // and the one on row 5 has none; the volume on row 6 checks that nothing is left to hear.
         fast.fadeout = 0x2000;
         b.instruments.push_back(fast);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 3, 0, 0, 0});
         cell(b, 4, 0, {C4, 3, 0, 0, 0}); cell(b, 5, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 6, 0, {0, 0, 0x50, 0, 0}); }},
    {"vibrato waveforms at a high pitch", [](XmBuild& b) {
         b.instruments.push_back(singleSampleInstrument(sawCycle(32, true)));
         b.patterns[0].rows = 32;
         // Waveforms 0 to 2, ten rows each, hence the 32 rows. Waveform 1 runs at speed 1 and
         // depth 15, so its slow ramp is followed closely; the others use speed 5 and depth 10.
         for (uint8_t wave = 0; wave < 3; ++wave) {
             const int row = 10 * wave;
             cell(b, row, 0, {65, 3, 0, 0xE, static_cast<uint8_t>(0x40 | wave)});
             for (int r = row + 1; r < row + 10; ++r) cell(b, r, 0, {0, 0, 0, 0x4, static_cast<uint8_t>(wave == 1 ? 0x1F : 0x5A)});
         } }},
    {"tremolo", [](XmBuild& b) {
         b.instruments.push_back(singleSampleInstrument(sawCycle(32, true)));
         // Volume 32 is half way, so the swing has room in both directions. From row 6 on, the
         // parameter goes from speed 4 and depth 8 to speed 2 and depth 12.
         cell(b, 0, 0, {65, 3, 0x30, 0, 0});
         for (int r = 1; r < 12; ++r) cell(b, r, 0, {0, 0, 0, 0x7, static_cast<uint8_t>(r < 6 ? 0x48 : 0x2C)}); }},
    {"instrument auto-vibrato", [](XmBuild& b) {
         b.patterns[0].rows = 32;
         // The types 0 to 3 become instruments 3 to 6 and start on rows 0, 8, 16 and 24. Only type
         // 0 has a sweep, with a small depth; the rest start at full depth.
         for (uint8_t type = 0; type < 4; ++type) {
             XmBuildInstrument v = singleSampleInstrument(sawCycle(32, true));
             v.vibratoType = type; v.vibratoSweep = type == 0 ? 24 : 0; v.vibratoDepth = type == 0 ? 2 : 9; v.vibratoRate = 12;
             b.instruments.push_back(v);
             cell(b, 8 * type, 0, {65, static_cast<uint8_t>(3 + type), 0, 0, 0});
         }
         // Lays the channel's own vibrato over the instrument's, so the two have to add up.
         cell(b, 4, 0, {0, 0, 0, 0x4, 0x54}); }},
    {"amiga periods", [](XmBuild& b) {
         // The slide, vibrato and tone portamento commands again, on the table where equal period
         // steps are not equal steps in pitch.
         b.linearFrequencies = false;
         cell(b, 0, 0, {C4, 1, 0, 0x1, 0x04}); cell(b, 4, 0, {G4, 1, 0, 0x4, 0x46}); cell(b, 8, 0, {C3, 1, 0, 0x3, 0x00}); }},
    {"pattern loop jumping back from a delayed row lands a row past its start", [](XmBuild& b) {
         b.orders = {0, 1};
         b.patterns.resize(2);
         b.patterns[1].rows = 4;
         // The loop's start stands on row 1 of channel 1; its end on row 2 shares the row with
         // channel 0's pattern delay.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0xE, 0x60}); cell(b, 1, 0, {E4, 1, 0, 0, 0});
         cell(b, 2, 0, {G4, 1, 0, 0xE, 0xE1}); cell(b, 2, 1, {0, 0, 0, 0xE, 0x62});
         // Each row of the second pattern has its own pitch, so the row it starts on can be told
         // from the sound.
         for (int r = 0; r < 4; ++r) xmCell(b, 1, r, 0) = {static_cast<uint8_t>(C4 + r), 1, 0, 0, 0}; }},
    {"note delay without a note plays the tone portamento's target", [](XmBuild& b) {
         // The slide needs 12 ticks to reach C-5. The delay on row 3 has no note beside it, so
         // what it plays shows whether the target or the old note was kept.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 2, 0, {C5, 0, 0, 0x3, 0x10}); cell(b, 3, 0, {0, 0, 0, 0xE, 0xD2}); }},
    {"tone portamento note on a silent channel: taken silently, sounded by a retrigger or a note delay", [](XmBuild& b) {
         // Channel 0 sounds its silent note by a retrigger, channel 1 by the delay beside a
         // volume-column portamento. Each then takes a second portamento note.
         cell(b, 1, 0, {C5, 1, 0, 0x3, 0x10}); cell(b, 3, 0, {C4, 0, 0, 0x3, 0x10}); cell(b, 4, 0, {0, 0, 0, 0x1B, 0x02});
         cell(b, 2, 1, {C5, 1, 0xF4, 0xE, 0xD2}); cell(b, 6, 1, {C4, 2, 0, 0x3, 0x08}); }},
    {"note delay without a note after a tone portamento note taken silently plays the sample at C-0 where its relative note is below 0, else nothing", [](XmBuild& b) {
         // -5 is the relative note the rule asks about, and the finetune of 40 shows whether the
         // C-0 is tuned by the sample. Channel 1 does the same with instrument 1, whose relative
         // note was not lowered.
         XmBuildSample low = sawCycle(64, true); low.relativeNote = -5; low.finetune = 40;
         b.instruments.push_back(singleSampleInstrument(low));
         cell(b, 0, 0, {C5, 3, 0, 0x5, 0xF0}); cell(b, 1, 0, {0, 0, 0, 0xE, 0xD3}); cell(b, 3, 0, {0, 0, 0, 0xE, 0xD2});
         cell(b, 0, 1, {C5, 1, 0, 0x3, 0x00}); cell(b, 1, 1, {0, 0, 0, 0xE, 0xD3}); }},
    {"panning envelope sustain holds after a key-off", [](XmBuild& b) {
         XmBuildInstrument pan = singleSampleInstrument(squareCycle(48, false));
         // Panning sustains at tick 6, hard right. The volume envelope sustains at tick 10 and
         // falls to 16 by tick 30 once released, so the key-off is audible while the panning must
         // stay.
         pan.panningEnvelope.points = {{0, 0}, {6, 64}, {12, 0}, {18, 40}};
         pan.panningEnvelope.flags = 3;
         pan.panningEnvelope.sustainPoint = 1;
         pan.volumeEnvelope.points = {{0, 64}, {10, 64}, {30, 16}};
         pan.volumeEnvelope.flags = 3;
         pan.volumeEnvelope.sustainPoint = 1;
         b.instruments.push_back(pan);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 2, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"envelope loop of a single point does not hold", [](XmBuild& b) {
         XmBuildInstrument loop = singleSampleInstrument(squareCycle(48, false));
         loop.volumeEnvelope.points = {{0, 64}, {6, 32}, {12, 64}, {18, 8}};
         loop.volumeEnvelope.flags = 5;
         // Start and end are both the point at tick 6, level 32. Held there, the note would stay
         // at 32; running on, it goes up to 64 and then down to 8.
         loop.volumeEnvelope.loopStart = 1;
         loop.volumeEnvelope.loopEnd = 1;
         b.instruments.push_back(loop);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); }},
    {"K00 as a key-off that keeps the instrument number", [](XmBuild& b) {
         XmBuildInstrument fading = singleSampleInstrument(sawCycle(64, true));
         fading.fadeout = 2000;
         b.instruments.push_back(fading);
         // The first cell has a number and K00 but no note, and the C-4 on row 2 has to take
         // instrument 3 from it. Row 8 tries the same beside a note with another number.
         cell(b, 0, 0, {0, 3, 0, 0x14, 0x00}); cell(b, 2, 0, {C4, 0, 0, 0, 0});
         cell(b, 6, 0, {C4, 3, 0, 0, 0}); cell(b, 8, 0, {E4, 1, 0, 0x14, 0x00}); }},
    {"K00 next to a volume-column command", [](XmBuild& b) {
         XmBuildInstrument fading = singleSampleInstrument(sawCycle(64, true));
         fading.fadeout = 2000;
         b.instruments.push_back(fading);
         // 0x62 slides the volume down on the row whose K00 releases the note; 0xC2 later only
         // sets the panning. Either could undo or delay the muting.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 2, 0, {E4, 0, 0x62, 0x14, 0x00});
         cell(b, 6, 0, {C4, 3, 0, 0, 0}); cell(b, 8, 0, {0, 0, 0xC2, 0x14, 0x00}); }},
    {"sample running out at a high pitch fades from its last output level", [](XmBuild& b) {
         XmBuildSample s = sawCycle(1024, false); s.loopType = 0; s.loopLength = 0;
         // The values run from -100 to 99 and fit 8 bits. Frame 1023 gives 37851 % 200 - 100 =
         // -49, so the sample ends well away from 0 and has a level to fade from.
         for (size_t i = 0; i < s.data8.size(); ++i) s.data8[i] = static_cast<int8_t>((i * 37) % 200 - 100);
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {90, 3, 0, 0, 0}); cell(b, 4, 0, {85, 3, 0, 0, 0}); }},
    {"note range checked with the relative note of the sample the channel holds", [](XmBuild& b) {
         // Note 3 is out of range with this sample, 3 - 10 = -7, and in range without it. Note 92
         // is out with the other, 92 + 30 = 122. Which sample is asked therefore decides whether
         // the note plays.
         XmBuildSample low = sawCycle(256, false); low.relativeNote = -10;
         XmBuildSample high = squareCycle(64, false); high.relativeNote = 30;
         b.instruments.push_back(singleSampleInstrument(low));
         b.instruments.push_back(singleSampleInstrument(high));
         cell(b, 0, 0, {0, 3, 0, 0, 0}); cell(b, 1, 0, {3, 0, 0, 0, 0});
         cell(b, 0, 1, {C4, 1, 0, 0, 0}); cell(b, 2, 1, {0, 4, 0, 0, 0}); cell(b, 3, 1, {92, 0, 0, 0, 0});
         cell(b, 6, 1, {3, 3, 0, 0, 0}); }},
    {"arpeggio at speeds above 16", [](XmBuild& b) {
         // The row has ticks above 16, where FT2's arpeggio table runs out. Only row 0 has a note
         // and a number; the rest carry on the effect.
         b.defaultSpeed = 18;
         b.patterns[0].rows = 4;
         for (int r = 0; r < 4; ++r) cell(b, r, 0, {static_cast<uint8_t>(r == 0 ? C4 : 0), static_cast<uint8_t>(r == 0), 0, 0x0, 0x47}); }},
    {"arpeggio from C-0 leaves the note alone", [](XmBuild& b) {
         // Note 1 is C-0 itself; note 2 on row 8, one semitone higher, shows that the exception
         // ends right there.
         for (int r = 0; r < 6; ++r) cell(b, r, 0, {static_cast<uint8_t>(r == 0 ? 1 : 0), static_cast<uint8_t>(r == 0), 0, 0x0, 0x47});
         cell(b, 8, 0, {2, 1, 0, 0x0, 0x47}); }},
    {"multi-retrigger without a speed retriggers every tick", [](XmBuild& b) {
         // At note 27 the 224 frames last about 95 ms without a loop, so restarts on every tick
         // keep the sample from ever getting far. 0x10 on row 2 also takes 1 off the volume each
         // time.
         XmBuildSample s = sawCycle(224, false); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {27, 3, 0, 0x1B, 0x00}); cell(b, 2, 0, {27, 0, 0, 0x1B, 0x10}); cell(b, 4, 0, {0, 0, 0, 0x1B, 0x00}); }},
    {"panning envelope resting on its sustain point through a key-off and Lxx", [](XmBuild& b) {
         XmBuildInstrument panned = singleSampleInstrument(sawCycle(64, true));
         panned.panningEnvelope.points = {{0, 0}, {4, 64}, {8, 16}, {16, 48}, {24, 0}};
         panned.panningEnvelope.flags = 3;
         // Index 2 is the point at tick 8. At speed 3 the key-off on row 3 comes at tick 9, just
         // after the envelope has come to rest there; Lxx on row 8 then sets the position to 3.
         panned.panningEnvelope.sustainPoint = 2;
         panned.volumeEnvelope.points = {{0, 64}, {6, 40}, {20, 64}};
         panned.volumeEnvelope.flags = 3;
         panned.volumeEnvelope.sustainPoint = 1;
         b.instruments.push_back(panned);
         b.defaultSpeed = 3;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 3, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 8, 0, {0, 0, 0, 0x15, 0x03}); }},
    {"envelope sustain point passed released, then the key pressed again", [](XmBuild& b) {
         // One tick a row makes rows and envelope ticks the same. Panning sustains at tick 4; the
         // key is released on row 3, one tick before, and pressed again on row 5, one after. Its
         // loop from tick 4 to 16 takes 12 rows, so 40 rows go round it several times.
         b.defaultSpeed = 1;
         b.patterns[0].rows = 40;
         XmBuildInstrument panned = singleSampleInstrument(sawCycle(64, true));
         panned.panningEnvelope.points = {{0, 0}, {4, 64}, {8, 16}, {16, 48}, {24, 0}};
         panned.panningEnvelope.flags = 7;
         panned.panningEnvelope.sustainPoint = 1;
         panned.panningEnvelope.loopStart = 1;
         panned.panningEnvelope.loopEnd = 3;
         panned.volumeEnvelope.points = {{0, 64}, {6, 40}, {20, 64}};
         panned.volumeEnvelope.flags = 1;
         b.instruments.push_back(panned);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 3, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 5, 0, {E4, 0, 0, 0, 0}); }},
    {"amiga periods of a B with a finetune up", [](XmBuild& b) {
         b.linearFrequencies = false;
         // A relative note of -1 turns the C notes below into Bs, the last semitone of an octave.
         // A finetune up leads from there into the next octave, where the table starts over.
         for (int8_t finetune : {48, 88, 120}) {
             XmBuildSample s = sawCycle(64, true); s.finetune = finetune; s.relativeNote = -1;
             b.instruments.push_back(singleSampleInstrument(s));
         }
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 5, 0, {C5, 4, 0, 0, 0}); cell(b, 10, 0, {C3, 5, 0, 0, 0}); }},
    {"arpeggio on amiga periods", [](XmBuild& b) {
         b.linearFrequencies = false;
         // 12 ticks hold four full turns of the arpeggio, so an order or rounding that drifts
         // within the row shows.
         b.defaultSpeed = 12;
         b.patterns[0].rows = 6;
         cell(b, 0, 0, {C4, 1, 0, 0x0, 0x47}); cell(b, 1, 0, {0, 0, 0, 0x0, 0x37});
         cell(b, 2, 0, {0, 0, 0, 0x0, 0x37}); cell(b, 3, 0, {G4, 1, 0, 0x0, 0x5C}); }},
    {"E8x sets the panning", [](XmBuild& b) {
         // The plain note on row 8 names its instrument and should bring the sample's own panning
         // back after the two E8x.
         cell(b, 0, 0, {C4, 1, 0, 0xE, 0x8B}); cell(b, 4, 0, {0, 0, 0, 0xE, 0x83}); cell(b, 8, 0, {C4, 1, 0, 0, 0}); }},
    {"tremolo into and out of silence ramps fast", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         // Volume 24 is less than the swing of depth 12, so the square wave from E72 throws the
         // note between silence and a high level, and the ramps there and back are what is
         // compared.
         XmBuildSample quiet = sawCycle(256, false); quiet.volume = 24;
         b.instruments.push_back(singleSampleInstrument(quiet));
         cell(b, 0, 0, {38, 3, 0, 0xE, 0x72}); cell(b, 1, 0, {38, 3, 0, 0x7, 0xDC});
         for (int r = 2; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x7, 0xDC}); }},
    {"note delay without a note restarts the envelopes", [](XmBuild& b) {
         XmBuildInstrument rising = singleSampleInstrument(sawCycle(64, true));
         // Starts at 18 and takes 30 ticks to reach 64, so a restart is heard as a drop in level.
         // The volumes on rows 1 and 4 differ from the sample's, so a change of volume can be told
         // from one of the envelope.
         rising.volumeEnvelope.points = {{0, 18}, {30, 64}};
         rising.volumeEnvelope.flags = 1;
         b.instruments.push_back(rising);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0x30, 0, 0}); cell(b, 4, 0, {0, 0, 0x20, 0xE, 0xD2});
         cell(b, 8, 0, {0, 0, 0, 0xE, 0xD3}); }},
    {"auto-vibrato sweep carried to an instrument named alone before the note", [](XmBuild& b) {
         b.defaultSpeed = 3;
         XmBuildInstrument square = singleSampleInstrument(sawCycle(64, true));
         square.vibratoType = 1; square.vibratoDepth = 4; square.vibratoRate = 10;
         XmBuildInstrument swept = singleSampleInstrument(sawCycle(64, true));
         // A sweep of 6 ticks against the other instrument's none. Instrument 4 is named alone on
         // an empty channel first, and later while instrument 3 is sounding.
         swept.vibratoSweep = 6; swept.vibratoDepth = 15; swept.vibratoRate = 40;
         b.instruments.push_back(square);
         b.instruments.push_back(swept);
         cell(b, 0, 0, {0, 4, 0, 0, 0}); cell(b, 1, 0, {C4, 0, 0, 0, 0});
         cell(b, 4, 0, {C4, 3, 0, 0, 0}); cell(b, 6, 0, {0, 4, 0, 0, 0}); cell(b, 7, 0, {E4, 0, 0, 0, 0}); }},
    {"pattern loops sharing a channel's count end where the song's state repeats", [](XmBuild& b) {
         b.defaultSpeed = 3;
         // Rows 3 and 7 share the channel's one loop count and no E60 sets a start, so each can
         // send the song back again. The render runs to the song's end, so both sides have to
         // agree where that is.
         b.patterns[0].rows = 8;
         cell(b, 3, 0, {0, 0, 0, 0xE, 0x61}); cell(b, 7, 0, {0, 0, 0, 0xE, 0x62});
         for (int r = 0; r < 8; ++r) cell(b, r, 1, {static_cast<uint8_t>(C4 + r), 1, 0, 0, 0}); }},
    {"global volume changes sound at once on every channel", [](XmBuild& b) {
         b.patterns[0].rows = 12;
         // The global volume commands stand mainly on channel 1, and the steady note on channel 0
         // shows whether they take effect there on the same tick.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 0, 1, {E4, 1, 0, 0x10, 0x30});
         for (int r = 1; r < 6; ++r) cell(b, r, 1, {0, 0, 0, 0x11, 0x04});
         cell(b, 8, 1, {0, 0, 0, 0x10, 0x40}); cell(b, 11, 0, {0, 0, 0, 0x10, 0x08}); }},
    {"FT2's name over an empty instrument header FT2 would not write: another tracker's mix", [](XmBuild& b) {
         // An instrument with no samples, which no cell below uses: its header alone has to change
         // how the file is taken.
         b.instruments.push_back(XmBuildInstrument{});
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 4, 1, {E4, 1, 0x30, 0x8, 0x40}); }},
    {"FT2's name over a zero-padded song name: old ModPlug's level for the channel count", [](XmBuild& b) {
         b.name = "zero padded";
         // Eight channels in the header for two notes, because the level under test depends on
         // that number.
         b.channels = 8;
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 0, 1, {G4, 1, 0x20, 0, 0}); cell(b, 8, 1, {E4, 1, 0, 0, 0}); }},
    {"MilkyTracker's module mixes with FT2's pan law", [](XmBuild& b) {
         // The second note, at volume 32 and panned left of the middle, is the one that tells one
         // pan law from another.
         b.trackerName = "MilkyTracker 1.00.00";
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 0, 1, {E4, 1, 0x30, 0x8, 0x50}); cell(b, 6, 0, {0, 0, 0, 0x0, 0x47}); }},
    {"tremolo ramp of an older OpenMPT runs the other way", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.22.07.19";
         // 16 ticks a row at tremolo speed 4 let the ramp wave run through a good part of its
         // course on each row.
         b.defaultSpeed = 16;
         b.patterns[0].rows = 6;
         cell(b, 0, 0, {C4, 1, 0x20, 0xE, 0x71}); for (int r = 1; r < 6; ++r) cell(b, r, 0, {0, 0, 0, 0x7, 0x48}); }},
    {"lone instrument number after a key-off in an older OpenMPT's module keeps the key released", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.26.00.00";
         // Uses instrument 2 with its envelope and fadeout: after the key-off both are running
         // down, so a key pressed again by the lone number would stop the decline.
         cell(b, 0, 1, {C4, 2, 0, 0, 0}); cell(b, 2, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 4, 1, {0, 2, 0, 0, 0}); }},
    {"panning envelope sustain released by a key-off in an older OpenMPT's module", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.27.00.49";
         XmBuildInstrument pan = singleSampleInstrument(squareCycle(48, false));
         pan.panningEnvelope.points = {{0, 0}, {6, 64}, {12, 0}, {18, 40}};
         pan.panningEnvelope.flags = 3;
         // Sustains at tick 6, where the panning is hard right. Once released it moves to the left
         // and back, while the volume envelope stays at 64 so that only the panning changes.
         pan.panningEnvelope.sustainPoint = 1;
         pan.volumeEnvelope.points = {{0, 64}, {40, 64}};
         pan.volumeEnvelope.flags = 3;
         pan.volumeEnvelope.sustainPoint = 1;
         b.instruments.push_back(pan);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 6, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"arpeggio in an OpenMPT module before 1.18 counts ticks up", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // Five ticks are not a multiple of the arpeggio's three, so counting up and counting down
         // give different orders on every row.
         b.defaultSpeed = 5;
         for (int r = 0; r < 8; ++r) cell(b, r, 0, {static_cast<uint8_t>(r == 0 ? C4 : 0), static_cast<uint8_t>(r == 0), 0, 0x0, 0x4C}); }},
    {"row after a tremolo sounds the plain volume again", [](XmBuild& b) {
         b.patterns[0].rows = 4;
         b.instruments.push_back(singleSampleInstrument(squareCycle(16, true)));
         // Rows 1 and 3 are empty and follow rows with a deep tremolo. Any of its last value left
         // in the volume would be heard on them.
         cell(b, 0, 0, {C4, 3, 0, 0x7, 0xDC}); cell(b, 2, 0, {0, 0, 0, 0x7, 0xD8}); }},
    {"first note after an instrument named on an empty channel takes its own sample's volume", [](XmBuild& b) {
         XmBuildInstrument two = singleSampleInstrument(sawCycle(64, true));
         XmBuildSample quiet = squareCycle(32, true); quiet.volume = 44; quiet.panning = 40;
         two.samples.push_back(quiet);
         // Notes 1 to 24 take the quiet sample. Note 29 on channel 0 and note 13 on channel 1
         // follow the same lone number, yet need the volume and panning of different samples.
         for (int n = 0; n < 24; ++n) two.sampleForNote[n] = 1;
         b.instruments.push_back(two);
         cell(b, 0, 0, {0, 3, 0, 0, 0}); cell(b, 1, 0, {29, 0, 0, 0, 0}); cell(b, 2, 1, {0, 3, 0, 0, 0}); cell(b, 4, 1, {13, 0, 0, 0, 0}); }},
    {"auto-vibrato sweep halted by a key-off", [](XmBuild& b) {
         // Level 48 without a fadeout, so the note sounds on after the key-off. The sweep of 60
         // ticks is then far from finished, and the vibrato's depth shows where it stopped.
         XmBuildInstrument v = envelopedInstrument(sawCycle(64, true), 48, 0);
         v.vibratoType = 1; v.vibratoSweep = 60; v.vibratoDepth = 12; v.vibratoRate = 12;
         b.instruments.push_back(v);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"note faded out for good stays silent through an instrument number", [](XmBuild& b) {
         // 1003 empties the fadeout in 33 ticks. The number on row 7 comes after that, and row 11
         // tries again with E90 beside it.
         XmBuildInstrument fading = envelopedInstrument(sawCycle(64, true), 40, 1003);
         b.instruments.push_back(fading);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 7, 0, {0, 3, 0, 0, 0});
         cell(b, 11, 0, {0, 3, 0, 0xE, 0x90}); }},
    {"second key-off while released, at speed 1", [](XmBuild& b) {
         b.defaultSpeed = 1;
         b.defaultTempo = 200;
         XmBuildInstrument held = singleSampleInstrument(sawCycle(64, true));
         // Falls from 64 to 20 in two ticks, so at one tick a row the place where the release
         // finds the envelope differs from row to row.
         held.volumeEnvelope.points = {{0, 64}, {2, 20}};
         held.volumeEnvelope.flags = 3;
         b.instruments.push_back(held);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 3, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 4, 0, {kKeyOff, 0, 0, 0, 0});
         cell(b, 8, 0, {C4, 3, 0, 0, 0}); cell(b, 10, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 11, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"instrument number alone on a panning envelope resting at its sustain", [](XmBuild& b) {
         b.defaultSpeed = 3;
         XmBuildInstrument panned = singleSampleInstrument(sawCycle(64, true));
         panned.panningEnvelope.points = {{0, 0}, {3, 64}, {6, 10}};
         panned.panningEnvelope.flags = 3;
         // Reached after 3 ticks, which is row 1 at speed 3. The number on row 3 finds the
         // envelope at rest there since two rows.
         panned.panningEnvelope.sustainPoint = 1;
         b.instruments.push_back(panned);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 3, 0, {0, 3, 0, 0, 0}); }},
    {"note after the sounding instrument named alone pauses its fadeout", [](XmBuild& b) {
         b.defaultSpeed = 2;
         b.patterns[0].rows = 24;
         // 1062 needs 31 ticks. At speed 2 the notes on rows 8 and 13 are 10 ticks apart, so the
         // new note comes with about a third of the fadeout used, and the last key-off goes on
         // from there.
         XmBuildInstrument fading = envelopedInstrument(sawCycle(64, true), 40, 1062);
         b.instruments.push_back(fading);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 2, 0, {0, 3, 0, 0, 0}); cell(b, 8, 0, {kKeyOff, 0, 0, 0, 0});
         cell(b, 13, 0, {E4, 0, 0, 0, 0}); cell(b, 17, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"tone portamento on a silent channel in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 plays the note", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // Both ways into a tone portamento on a channel without a voice: the effect column on
         // channel 0 and 0xF4 in the volume column on channel 1.
         cell(b, 1, 0, {C5, 1, 0, 0x3, 0x11}); cell(b, 3, 1, {C4, 1, 0xF4, 0, 0}); cell(b, 6, 0, {C4, 0, 0, 0x3, 0x08}); }},
    {"tone portamento onto another instrument in an OpenMPT module before 1.19 starts its sample", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.18.00.00";
         // Starts at volume 16 and slides to C-5 beside number 2, so it can be heard whether
         // sample, volume and envelope change with it.
         cell(b, 0, 0, {C4, 1, 0x20, 0, 0}); cell(b, 4, 0, {C5, 2, 0, 0x3, 0x10});
         for (int r = 5; r < 9; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x00}); }},
    {"Lxx onto the envelope loop's end runs past it", [](XmBuild& b) {
         b.defaultSpeed = 2;
         b.patterns[0].rows = 24;
         XmBuildInstrument looped = singleSampleInstrument(sawCycle(64, true));
         looped.volumeEnvelope.points = {{0, 49}, {3, 12}, {4, 4}, {7, 35}, {13, 27}, {20, 60}};
         looped.volumeEnvelope.flags = 5;
         // The loop covers the points at ticks 4 to 13, and Lxx sets exactly 13. Jumping back
         // there would repeat the loop; running on leads to the last point at tick 20, level 60.
         looped.volumeEnvelope.loopStart = 2;
         looped.volumeEnvelope.loopEnd = 4;
         b.instruments.push_back(looped);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 10, 0, {0, 0, 0, 0x15, 13}); }},
    {"envelope set past a loop ending on its last point rests there", [](XmBuild& b) {
         b.defaultSpeed = 2;
         b.patterns[0].rows = 24;
         XmBuildInstrument looped = singleSampleInstrument(sawCycle(64, true));
         looped.volumeEnvelope.points = {{0, 49}, {3, 12}, {4, 4}, {7, 35}, {13, 27}};
         looped.volumeEnvelope.flags = 5;
         looped.volumeEnvelope.loopStart = 2;
         // Here the loop's end, tick 13, is also the last point. Lxx with 17 puts the position
         // past both, where neither a next point nor the loop's end can be reached.
         looped.volumeEnvelope.loopEnd = 4;
         b.instruments.push_back(looped);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 10, 0, {0, 0, 0, 0x15, 17}); }},
    {"delayed notes beside volume-column tone portamentos, and a note delay without a note after a tone portamento", [](XmBuild& b) {
         // The delays of 4 and 2 beside 0xF2 are on channel 0. Its row 9 has a bare delay as well,
         // after portamentos in this channel's volume column and while channel 1 is sliding.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 2, 0, {G4, 0, 0xF2, 0xE, 0xD4}); cell(b, 6, 0, {C4, 0, 0xF2, 0xE, 0xD2});
         cell(b, 0, 1, {E4, 1, 0, 0, 0}); cell(b, 8, 1, {C5, 0, 0, 0x3, 0x08}); cell(b, 9, 1, {G4, 0, 0, 0x3, 0x00}); cell(b, 9, 0, {0, 0, 0, 0xE, 0xD3}); }},
    {"delayed note beside a volume-column tone portamento plays as a plain note, the portamento sliding on to the earlier target after it at the earlier speed", [](XmBuild& b) {
         XmBuildSample s = sawCycle(200, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         // 0x02 moves 8 linear steps a tick, so C-4 to C-5 would take 96 ticks. The slide is still
         // open when the delayed E-4 comes, and an earlier target remains to go on to.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {C5, 0, 0, 0x3, 0x02}); cell(b, 2, 0, {E4, 0, 0xF8, 0xE, 0xD2});
         cell(b, 3, 0, {0, 0, 0, 0x3, 0x00}); cell(b, 5, 0, {G4, 0, 0xF4, 0xE, 0xD7});
         // Channel 1 uses a sample of 200 frames, gone after about 19 ms at E-4, so the delayed
         // note there finds no voice sounding.
         cell(b, 0, 1, {E4, 3, 0, 0, 0}); cell(b, 4, 1, {C3, 0, 0xFC, 0xE, 0xD1}); }},
    {"delayed note beside a volume-column tone portamento in an OpenMPT module before 1.18 becomes the target from its tick", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // Before the delayed tick there is no new target, so the pitch has to stand still for the
         // first ticks of rows 2 and 4.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 2, 0, {G4, 0, 0xF1, 0xE, 0xD4}); cell(b, 4, 0, {C4, 0, 0xF2, 0xE, 0xD7}); }},
    {"retrigger of a note that found no sample plays nothing, nor do the notes without a number after it", [](XmBuild& b) {
         // The first note names no instrument on a fresh channel and so has no sample. A number
         // and a retrigger follow, Rxy on channel 0 and E9x on channel 1; a note with a number
         // ends the silence on channel 0.
         cell(b, 0, 0, {C4, 0, 0, 0, 0}); cell(b, 1, 0, {0, 1, 0, 0x1B, 0x00}); cell(b, 2, 0, {E4, 0, 0, 0, 0});
         cell(b, 4, 0, {G4, 1, 0, 0, 0});
         cell(b, 0, 1, {C4, 0, 0, 0, 0}); cell(b, 1, 1, {0, 1, 0, 0xE, 0x93}); cell(b, 2, 1, {E4, 0, 0, 0, 0});
         cell(b, 4, 1, {0, 0, 0, 0xE, 0x92}); }},
    {"note delay without a note after a note that found no sample plays it with the instrument named since", [](XmBuild& b) {
         // Channel 1 leaves out the number on row 1: with nothing named, the same delay has
         // nothing to play.
         cell(b, 0, 0, {C4, 0, 0, 0, 0}); cell(b, 1, 0, {0, 1, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0xE, 0xD2});
         cell(b, 0, 1, {C4, 0, 0, 0, 0}); cell(b, 2, 1, {0, 0, 0, 0xE, 0xD2}); }},
    {"number beside a note delay without a note sets the sounding sample's volume before the note plays again with the number's sample", [](XmBuild& b) {
         // Volume 20 and panning 40 differ clearly from the saw's, so it can be heard whose values
         // are in force before the delayed tick and after it.
         XmBuildSample quiet = sawCycle(200, true); quiet.volume = 20; quiet.panning = 40;
         b.instruments.push_back(singleSampleInstrument(quiet));
         cell(b, 0, 0, {C4, 1, 0x30, 0, 0}); cell(b, 2, 0, {0, 3, 0, 0xE, 0xD2});
         cell(b, 0, 1, {C4, 3, 0, 0, 0}); cell(b, 2, 1, {0, 1, 0, 0xE, 0xD3}); }},
    {"E9x of a note on a channel where no instrument was named leaves the notes after a number named alone playing", [](XmBuild& b) {
         // The retrigger on row 1 comes while the channel has no instrument at all. The two later
         // notes carry no number and depend on the one named on row 2.
         cell(b, 0, 0, {E4, 0, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0xE, 0x91}); cell(b, 2, 0, {0, 1, 0, 0, 0});
         cell(b, 3, 0, {E4, 0, 0, 0, 0}); cell(b, 5, 0, {C4, 0, 0, 0, 0}); }},
    {"E9x beside an instrument number alone retriggers with that instrument's sample (none from an empty one), Rxy with the sounding one", [](XmBuild& b) {
         XmBuildSample quiet = sawCycle(200, true); quiet.volume = 20;
         b.instruments.push_back(singleSampleInstrument(quiet));
         // Instrument 4 has no samples, so the E92 beside it on row 6 has nothing to start; the
         // G-4 after it shows what the channel is left with.
         b.instruments.push_back(XmBuildInstrument{});
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 3, 0, 0xE, 0x93}); cell(b, 3, 0, {0, 0, 0, 0x1B, 0x02});
         cell(b, 5, 0, {E4, 1, 0, 0, 0}); cell(b, 6, 0, {0, 4, 0, 0xE, 0x92}); cell(b, 7, 0, {G4, 0, 0, 0, 0});
         cell(b, 0, 1, {E4, 1, 0, 0, 0}); cell(b, 1, 1, {0, 3, 0, 0x1B, 0x03}); }},
    {"E9x counts the ticks since its last retrigger for the next Rxy, whose first tick then only retriggers where that count reached the speed", [](XmBuild& b) {
         XmBuildSample s = sawCycle(3000, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         // On channel 0, E93 is followed by R03 with an equal interval and E97 by R08. On channel
         // 1 the two kinds take turns, so a count lost or reset in passing from one to the other
         // moves a retrigger.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0xE, 0x93}); cell(b, 2, 0, {0, 0, 0, 0x1B, 0x03});
         cell(b, 3, 0, {0, 0, 0, 0xE, 0x97}); cell(b, 5, 0, {0, 0, 0, 0x1B, 0x08});
         cell(b, 0, 1, {E4, 3, 0, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0x1B, 0x04}); cell(b, 2, 1, {0, 0, 0, 0xE, 0x97});
         cell(b, 3, 1, {0, 0, 0, 0x1B, 0x00}); cell(b, 4, 1, {0, 0, 0, 0xE, 0x92}); cell(b, 5, 1, {G4, 0, 0, 0x1B, 0x03}); }},
    {"retrigger makes the sounding instrument the channel's again: notes without a number after it forget one named alone", [](XmBuild& b) {
         XmBuildSample quiet = sawCycle(200, true); quiet.volume = 20;
         b.instruments.push_back(singleSampleInstrument(quiet));
         // Channel 0 has the retrigger on the number's own row and channel 1 a row later. In both,
         // the E-4 that follows has no number, and the quiet sample would give away a wrong
         // instrument.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 3, 0, 0x1B, 0x03}); cell(b, 2, 0, {E4, 0, 0, 0, 0});
         cell(b, 0, 1, {C4, 1, 0, 0, 0}); cell(b, 1, 1, {0, 3, 0, 0, 0}); cell(b, 2, 1, {0, 0, 0, 0xE, 0x93});
         cell(b, 3, 1, {E4, 0, 0, 0, 0}); }},
    {"fadeout stands still once the sample has played to its end: a retrigger sounds at the level it had reached", [](XmBuild& b) {
         // 4000 frames last about 0.48 s at C-4, and a fadeout of 1000 needs 33 ticks. The sample
         // has to end first, so that some level is left for the retrigger to sound at.
         XmBuildSample s = sawCycle(4000, true); s.loopType = 0; s.loopLength = 0;
         XmBuildInstrument fading = envelopedInstrument(s, 36, 1000);
         b.instruments.push_back(fading);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 5, 0, {0, 0, 0, 0x1B, 0x00}); }},
    {"note delay without a delay beside a pattern delay plays its note once, a delayed one again in each repeat", [](XmBuild& b) {
         XmBuildSample s = sawCycle(3000, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         // 0xE2 plays row 1 three times and 0xE1 row 3 twice. The long ramp without a loop makes
         // each new start of the note stand out.
         cell(b, 1, 0, {C4, 3, 0, 0xE, 0xD0}); cell(b, 1, 1, {0, 0, 0, 0xE, 0xE2});
         cell(b, 3, 0, {E4, 3, 0, 0xE, 0xD2}); cell(b, 3, 1, {0, 0, 0, 0xE, 0xE1}); }},
    {"delayed note beside a pattern delay in an OpenMPT module before 1.27.00.49 plays once", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.26.00.00";
         XmBuildSample s = sawCycle(3000, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         // The delay of 2 would come round in each of the row's three passes; here only the first
         // may start the note.
         cell(b, 1, 0, {C4, 3, 0, 0xE, 0xD2}); cell(b, 1, 1, {0, 0, 0, 0xE, 0xE2}); }},
    {"Rxy with a speed counts its first tick on a channel where an R00 has run, as after one with a speed", [](XmBuild& b) {
         XmBuildSample s = sawCycle(3000, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         // R00 runs on both channels first, alone on channel 0 and beside a note on channel 1.
         // Then come intervals of 3 and 4, whose first retrigger depends on whether the row's
         // first tick is counted.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1B, 0x00}); cell(b, 3, 0, {0, 0, 0, 0x1B, 0x83});
         cell(b, 1, 1, {E4, 3, 0, 0x1B, 0x00}); cell(b, 2, 1, {0, 0, 0, 0x1B, 0xF4}); }},
    {"delayed note out of range starts its sample at the period the channel has, or at its last note's, where a plain one is ignored", [](XmBuild& b) {
         // The relative note of -10 puts notes 4, 5 and 6 below the range and leaves 12 inside at
         // 2. Rows 1 and 3 hold the same cell with and without the delay.
         XmBuildSample s = sawCycle(3000, true); s.loopType = 0; s.loopLength = 0; s.relativeNote = -10;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {6, 3, 0, 0xE, 0xD1}); cell(b, 3, 0, {6, 3, 0, 0, 0});
         cell(b, 4, 0, {4, 0, 0, 0xE, 0xD3});
         cell(b, 0, 1, {12, 0, 0, 0, 0}); cell(b, 1, 1, {5, 3, 0, 0xE, 0xD1}); }},
    {"delayed note out of range with another instrument's number plays its sample at the channel's last note with that sample's relative note, slides undone", [](XmBuild& b) {
         // Note 10 becomes -2 with this sample, while C-4 becomes 37. The slide on row 1 moves the
         // pitch first, so a start from the slid period would differ from one at the note's own.
         XmBuildSample low = sawCycle(640, true); low.loopType = 0; low.loopLength = 0; low.relativeNote = -12; low.finetune = 64;
         b.instruments.push_back(singleSampleInstrument(low));
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1, 0x20}); cell(b, 2, 0, {10, 3, 0, 0xE, 0xD2});
         cell(b, 0, 1, {10, 1, 0x30, 0, 0}); cell(b, 2, 1, {10, 3, 0, 0xE, 0xD1}); }},
    {"delayed note out of range starts its sample at the channel's last note with that sample's relative note, slides undone, at C-0 below the range", [](XmBuild& b) {
         XmBuildSample low = sawCycle(3000, true); low.loopType = 0; low.loopLength = 0; low.relativeNote = -12;
         b.instruments.push_back(singleSampleInstrument(low));
         cell(b, 0, 0, {C4, 1, 0, 0x2, 0x20}); cell(b, 2, 0, {6, 3, 0, 0xE, 0xD2});
         // Channel 1's last note is 10, and 10 - 12 is below the range as well, so the sample has
         // to fall back to C-0; channel 0's C-4 stays in range at 37.
         cell(b, 0, 1, {10, 1, 0, 0, 0}); cell(b, 2, 1, {0, 3, 0, 0xE, 0xD2}); }},
    {"tone portamento note on a channel that has no sample takes no note: a note delay without a note after it plays nothing", [](XmBuild& b) {
         // 0xF8 makes the first note a portamento on a channel without a sample. The number on row
         // 1 comes too late for it, and the E-4 on row 4 shows the channel still works.
         cell(b, 0, 0, {C4, 0, 0xF8, 0, 0}); cell(b, 1, 0, {0, 1, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0xE, 0xD3});
         cell(b, 4, 0, {E4, 1, 0, 0, 0}); }},
    {"E90 in an OpenMPT module before 1.18 retriggers on every tick after the first, as E91", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         XmBuildSample s = sawCycle(3000, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         // E90 has no interval of its own. The R05 right after it depends on the count it leaves,
         // and channel 1 tries it beside a new note.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0xE, 0x90}); cell(b, 2, 0, {0, 0, 0, 0x1B, 0x05});
         cell(b, 0, 1, {E4, 3, 0, 0, 0}); cell(b, 2, 1, {G4, 3, 0, 0xE, 0x90}); }},
    {"note muted by a key-off fades to nothing and comes back with an instrument number", [](XmBuild& b) {
         XmBuildInstrument fading = singleSampleInstrument(sawCycle(64, true));
         // 8000 empties the fadeout in 5 ticks. Without a volume envelope the key-off also mutes
         // the note, so the number on row 4 has both to undo.
         fading.fadeout = 8000;
         b.instruments.push_back(fading);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 4, 0, {0, 3, 0, 0, 0}); }},
    {"sample offset past a loop's end", [](XmBuild& b) {
         // The loop covers frames 100 to 149. Offsets 512 and 256 are past it but inside the
         // sample; 1024 is past the 640 frames altogether.
         XmBuildSample s = sawCycle(640, true); s.loopStart = 100; s.loopLength = 50;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {C4, 3, 0, 0x9, 0x02}); cell(b, 6, 0, {E4, 3, 0, 0x9, 0x01}); cell(b, 10, 0, {C4, 3, 0, 0x9, 0x04}); }},
    {"note delay without a note beside a volume-column portamento plays the note again", [](XmBuild& b) {
         // 8000 frames last about 1.9 s at C-3, so the sample does not run out before the delays
         // come, and each new start is heard as the ramp beginning again.
         XmBuildSample ramp = sawCycle(8000, true); ramp.loopType = 0; ramp.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(ramp));
         cell(b, 0, 0, {C3, 3, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0xF7, 0xE, 0xD3}); cell(b, 4, 0, {0, 0, 0xF2, 0xE, 0xD1}); }},
    {"multi-retrigger count running on past a note with an instrument on another row", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         XmBuildSample s = sawCycle(192, false); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         // 0xB6 retriggers every 6 ticks and adds 4 to the volume. Note rows and retrigger rows
         // alternate, so a count that the notes reset would come due at other times.
         for (int r = 0; r < 8; r += 2) { cell(b, r, 0, {29, 3, 0, 0, 0}); cell(b, r + 1, 0, {0, 0, 0, 0x1B, 0xB6}); } }},
    {"pattern break to a row the next pattern does not have", [](XmBuild& b) {
         b.orders = {0, 1, 0};
         b.patterns.resize(2);
         b.patterns[1].rows = 4;
         // D06 asks for row 6 of a pattern with 4 rows. The second pattern's D09 leads to row 9 of
         // the first, which exists and lies behind the break on row 3, so the song ends and does
         // not circle.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 3, 0, {0, 0, 0, 0xD, 0x06});
         for (int r = 0; r < 4; ++r) xmCell(b, 1, r, 1) = {static_cast<uint8_t>(E4 + r), 1, 0, 0, 0};
         xmCell(b, 1, 2, 0) = {0, 0, 0, 0xD, 0x09}; }},
    {"tone portamento with another instrument's number: later notes keep the sounding instrument", [](XmBuild& b) {
         // Volume 40 and a square wave tell this instrument from the saw, both during the
         // portamento and on the later notes without a number.
         XmBuildSample quiet = squareCycle(16, true); quiet.volume = 40;
         b.instruments.push_back(singleSampleInstrument(quiet));
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 2, 0, {G4, 3, 0, 0x3, 0x10}); cell(b, 4, 0, {E4, 0, 0, 0, 0});
         cell(b, 0, 1, {C4, 1, 0, 0, 0}); cell(b, 2, 1, {G4, 3, 0xF4, 0, 0}); cell(b, 5, 1, {C4, 0, 0, 0, 0}); }},
    {"E9x retrigger restarts the auto-vibrato", [](XmBuild& b) {
         XmBuildInstrument v = singleSampleInstrument(sawCycle(64, true));
         // A sweep of 13 ticks and a deep, fast square vibrato make each restart plain, since
         // depth and phase both begin again.
         v.vibratoType = 1; v.vibratoSweep = 13; v.vibratoDepth = 15; v.vibratoRate = 39;
         b.instruments.push_back(v);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); for (int r = 1; r < 12; ++r) cell(b, r, 0, {0, 0, 0, 0xE, 0x94}); }},
    {"pattern break to a row the next pattern lacks starts it at row 0", [](XmBuild& b) {
         b.orders = {0, 1, 0};
         b.patterns.resize(2);
         b.patterns[0].rows = 4;
         b.patterns[1].rows = 2;
         // The parameter of a break is read as decimal digits, so 0x56 asks for row 56 and 0x30
         // for row 30. Neither pattern is that long, so the rule is used in both directions.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0xD, 0x56});
         xmCell(b, 1, 0, 0) = {E4, 1, 0, 0, 0}; xmCell(b, 1, 1, 1) = {G4, 1, 0, 0xD, 0x30}; }},
    {"pattern break past row 63 starts a longer pattern at that row", [](XmBuild& b) {
         b.orders = {0, 1};
         b.patterns.resize(2);
         b.patterns[0].rows = 2;
         // 76 rows give the pattern a row 72, which 0x72 names in decimal digits. The G-4 there
         // must come at once, without the E-4 of row 0.
         b.patterns[1].rows = 76;
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0xD, 0x72});
         xmCell(b, 1, 0, 0) = {E4, 1, 0, 0, 0}; xmCell(b, 1, 72, 0) = {G4, 1, 0, 0, 0}; }},
    {"multi-retrigger on a channel without a speed yet, beside a volume set, counts from a tick late", [](XmBuild& b) {
         XmBuildSample s; s.is16Bit = true;
         // Noise: a retrigger a tick off shows as a wholly different waveform.
         uint32_t seed = 7;
         for (int i = 0; i < 20000; ++i) {
             seed = seed * 1664525u + 1013904223u;
             s.data16.push_back(static_cast<int16_t>(seed >> 17));
         }
         b.instruments.push_back(singleSampleInstrument(s));
         b.patterns[0].rows = 4;
         // 0x3F and 0x50 set volumes beside the first Rxy on each channel, with a note on channel
         // 1 only. Row 2 changes the interval from 2 to 3, which carries an early difference on.
         cell(b, 0, 0, {C3, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0x3F, 0x1B, 0x82}); cell(b, 2, 0, {0, 0, 0, 0x1B, 0x83});
         cell(b, 0, 1, {C3, 3, 0, 0, 0}); cell(b, 1, 1, {C3, 0, 0x50, 0x1B, 0x83}); }},
    {"retrigger plays the note again at its own period, undoing slides and reaching a tone portamento's target", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         // A slide comes before each of the first two retriggers, one down and one up, so the
         // return to C-4's own period can be heard twice. Afterwards the portamentos to G-4 and
         // C-5 are finished early in the same way.
         cell(b, 0, 0, {C4, 1, 0, 0x2, 0x0F}); cell(b, 1, 0, {0, 0, 0, 0x1B, 0x83}); cell(b, 2, 0, {0, 0, 0, 0x1, 0x0F});
         cell(b, 3, 0, {0, 0, 0, 0xE, 0x93}); cell(b, 4, 0, {G4, 0, 0, 0x3, 0x04}); cell(b, 5, 0, {0, 0, 0, 0x1B, 0x83});
         cell(b, 6, 0, {C5, 0, 0xF2, 0x1B, 0x84}); }},
    {"delayed note without a number restarts the envelopes but keeps the volume and a tremor's mute", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         // C20 halves the volume before the delayed note, so it can be heard that the envelope
         // starts over while the volume stays. On channel 1 the tremor may be muting when the
         // delayed note arrives; the G-4 has a number.
         cell(b, 0, 0, {C4, 2, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0xC, 0x20}); cell(b, 4, 0, {E4, 0, 0, 0xE, 0xD2});
         cell(b, 0, 1, {C4, 1, 0, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0x1D, 0x13}); cell(b, 2, 1, {C4, 0, 0, 0xE, 0xD3});
         cell(b, 4, 1, {G4, 1, 0, 0xE, 0xD2}); }},
    {"note delay in an OpenMPT module from 1.17.02.46 to before 1.18: without a note it plays nothing again, without a number it leaves the envelopes running", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         XmBuildSample s = sawCycle(3000, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         b.patterns[0].rows = 8;
         // The bare delay on row 3 has nothing to play in this version; the one on row 5 brings a
         // new note. Channel 1 repeats the bare delay with a long ramp, where a restart would be
         // plain.
         cell(b, 0, 0, {C4, 2, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0xC, 0x20}); cell(b, 3, 0, {0, 0, 0, 0xE, 0xD2});
         cell(b, 5, 0, {E4, 0, 0, 0xE, 0xD2});
         cell(b, 0, 1, {C4, 3, 0, 0, 0}); cell(b, 2, 1, {0, 0, 0, 0xE, 0xD3}); }},
    {"multi-retrigger count runs on across an instrument number on another row", [](XmBuild& b) {
         XmBuildSample s = sawCycle(192, false); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         b.patterns[0].rows = 2;
         // Two rows played four times in a row: the count has to run on through the note with its
         // number at each pattern start, and an error grows from pass to pass.
         b.orders = {0, 0, 0, 0};
         cell(b, 0, 0, {25, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1B, 0xB6}); }},
    {"number beside a key-off pauses the fadeout at the next note", [](XmBuild& b) {
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         // 2000 empties the fadeout in 17 ticks, so the note on row 3 comes with part of it left.
         // Channel 1 does the same with instrument 2 and its envelope.
         fade.fadeout = 2000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 3, 0, 0, 0}); cell(b, 3, 0, {C4, 0, 0, 0, 0});
         cell(b, 5, 0, {kKeyOff, 0, 0, 0, 0});
         cell(b, 0, 1, {C4, 2, 0, 0, 0}); cell(b, 2, 1, {kKeyOff, 2, 0, 0, 0}); cell(b, 3, 1, {E4, 0, 0, 0, 0}); }},
    {"number beside a tone portamento onto a note its fadeout stopped leaves the fadeout run out: a key-off silences the next note at once", [](XmBuild& b) {
         // 3256 takes 11 ticks, counted from the K02 on row 0, so the note has stopped when the
         // portamento on row 3 names another instrument.
         XmBuildInstrument fade = envelopedInstrument(squareCycle(64, false), 64, 3256);
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0x14, 0x02}); cell(b, 3, 0, {C4, 1, 0, 0x3, 0x15}); cell(b, 4, 0, {G4, 0, 0, 0, 0});
         cell(b, 5, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"portamento note with a number spends one named alone before it, also one taken silently: a note after the next key-off leaves the fadeout running", [](XmBuild& b) {
         // A fadeout of 2444 lasts 14 ticks. The note on row 4 follows the key-off by one row, so
         // it can be heard whether it paused the fadeout or let it run.
         XmBuildInstrument fade = envelopedInstrument(squareCycle(64, false), 48, 2444);
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C3, 3, 0, 0, 0}); cell(b, 1, 0, {0, 3, 0, 0, 0}); cell(b, 2, 0, {34, 3, 0, 0x3, 0xC6});
         cell(b, 3, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 4, 0, {29, 0, 0, 0, 0});
         // Channel 1: one taken silently on a channel that has sounded nothing.
         XmBuildSample once = sawCycle(200, true); once.loopType = 0; once.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(once));
         // K00 and a number stand on row 0, then a portamento note with a number that finds no
         // voice. The number 4 on row 4 belongs to the short sample and checks what a lone number
         // still does.
         cell(b, 0, 1, {0, 1, 0, 0x14, 0x00}); cell(b, 1, 1, {48, 1, 0, 0x3, 0x2F}); cell(b, 2, 1, {kKeyOff, 0, 0, 0, 0});
         cell(b, 3, 1, {48, 0, 0, 0, 0}); cell(b, 4, 1, {0, 4, 0, 0, 0}); }},
    {"portamento note after a number beside a key-off leaves the fadeout running through the next note", [](XmBuild& b) {
         // No volume envelope, so the key-off mutes the note while the fadeout runs unheard; the
         // plain note on row 3 shows how far it has come.
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         fade.fadeout = 2000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 3, 0, 0, 0}); cell(b, 2, 0, {E4, 0, 0, 0x3, 0x10});
         cell(b, 3, 0, {C4, 0, 0, 0, 0}); }},
    {"portamento note in an OpenMPT module before 1.29.00.34 stops the fadeout a number beside a key-off left running", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.26.00.00";
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         fade.fadeout = 2000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 3, 0, 0, 0}); cell(b, 2, 0, {E4, 0, 0, 0x3, 0x10});
         cell(b, 5, 0, {kKeyOff, 0, 0, 0, 0});
         // A copy of the instrument with a volume envelope at full level added: a key-off then no
         // longer mutes it, and the running or stopped fadeout is heard directly on channel 1.
         XmBuildInstrument level = fade;
         level.volumeEnvelope.points = {{0, 64}};
         level.volumeEnvelope.flags = 1;
         b.instruments.push_back(level);
         cell(b, 0, 1, {C4, 4, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 4, 0, 0, 0}); cell(b, 2, 1, {E4, 0, 0, 0x3, 0x10}); }},
    {"key-off setting going a fadeout a note paused after it had run out stops the note, a number alone does not bring it back", [](XmBuild& b) {
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         // 4000 needs 9 ticks. The note on row 3 has to find the fadeout already empty, and the
         // key-off on row 4 then sets it going with nothing left.
         fade.fadeout = 4000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 3, 0, 0, 0}); cell(b, 3, 0, {E4, 0, 0, 0, 0});
         cell(b, 4, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 5, 0, {0, 3, 0, 0, 0}); }},
    {"key-off muting a note whose fadeout empties on that tick stops it, a number alone does not bring it back", [](XmBuild& b) {
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         // 0x9000 is 36864, more than the 32768 a fadeout starts from, so it is empty after a
         // single tick, the very one on which the key-off mutes the note.
         fade.fadeout = 0x9000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 6;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {0, 3, 0, 0, 0}); }},
    {"number beside a tone portamento note spends one named alone before: the next note leaves the fadeout running", [](XmBuild& b) {
         XmBuildInstrument fade = envelopedInstrument(squareCycle(64, true), 32, 4000);
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         // The lone number on row 1 is followed by a portamento with its own. Channel 1 starts
         // with a key-off and number in place of a note, so it never had a plain note that named
         // an instrument.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {0, 3, 0, 0, 0}); cell(b, 2, 0, {E4, 3, 0, 0x3, 0x08});
         cell(b, 3, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 4, 0, {G4, 0, 0, 0, 0});
         cell(b, 0, 1, {kKeyOff, 3, 0, 0, 0}); cell(b, 1, 1, {E4, 3, 0, 0x3, 0x08}); cell(b, 2, 1, {kKeyOff, 0, 0, 0, 0});
         cell(b, 3, 1, {G4, 0, 0, 0, 0}); }},
    {"note played after a key-off on a channel where no instrument was named plays on silenced by the fadeout never set: a number alone brings it back", [](XmBuild& b) {
         XmBuildInstrument fade = envelopedInstrument(squareCycle(64, true), 32, 4000);
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         // Repeats channel 1 of the case before and adds a lone number on row 4, which has to
         // bring the silent note back.
         cell(b, 0, 1, {kKeyOff, 3, 0, 0, 0}); cell(b, 1, 1, {E4, 3, 0, 0x3, 0x08}); cell(b, 2, 1, {kKeyOff, 0, 0, 0, 0});
         cell(b, 3, 1, {G4, 0, 0, 0, 0}); cell(b, 4, 1, {0, 1, 0, 0, 0}); }},
    {"number beside a note out of range comes due with the next note, as one alone: the note after a key-off pauses the fadeout", [](XmBuild& b) {
         // G-4 becomes 56 + 47 = 103 and plays; note 94 becomes 141 and is out of range. Only the
         // number beside that second note can then count.
         XmBuildSample high = sawCycle(320, true); high.relativeNote = 47;
         XmBuildInstrument fade = envelopedInstrument(high, 18, 2332);
         b.instruments.push_back(fade);
         b.patterns[0].rows = 6;
         cell(b, 0, 1, {G4, 3, 0, 0, 0}); cell(b, 1, 1, {94, 3, 0, 0, 0}); cell(b, 2, 1, {kKeyOff, 0, 0, 0, 0});
         cell(b, 3, 1, {G4, 0, 0, 0, 0}); }},
    {"number beside a key-off on a channel no number named a note holds it through the tick where the enveloped instrument fades at rate 0", [](XmBuild& b) {
         // Level 26 without a fadeout: released, the note does not decline by itself, so the tick
         // on which it falls silent is easy to place.
         XmBuildInstrument held = envelopedInstrument(squareCycle(64, true), 26, 0);
         b.instruments.push_back(held);
         b.patterns[0].rows = 6;
         cell(b, 0, 0, {kKeyOff, 3, 0, 0, 0}); cell(b, 1, 0, {C4, 0, 0, 0, 0}); cell(b, 3, 0, {kKeyOff, 3, 0, 0, 0}); }},
    {"released envelope in an OpenMPT module before 1.20.00.77 loops even where its sustain point is the loop end", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         XmBuildInstrument looped = singleSampleInstrument(squareCycle(64, true));
         looped.volumeEnvelope.points = {{0, 15}, {27, 64}};
         looped.volumeEnvelope.flags = 7;
         looped.volumeEnvelope.sustainPoint = 1;
         // Sustain and loop end are the same point, tick 27. The key-off on row 1 comes before the
         // envelope gets there, so it reaches the point released.
         looped.volumeEnvelope.loopEnd = 1;
         b.instruments.push_back(looped);
         b.patterns[0].rows = 12;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"key-off on an instrument without a fadeout leaves no fadeout a note paused standing part-way: the note sounds at full volume", [](XmBuild& b) {
         // Replaces the two default instruments, so numbers 1 and 2 have envelopes of one level
         // here, the first with a fadeout of 21 ticks and the second with none.
         XmBuildInstrument fading = envelopedInstrument(sawCycle(80, true), 64, 1616);
         b.instruments[0] = fading;
         XmBuildInstrument held = envelopedInstrument(squareCycle(128, true), 27, 0);
         b.instruments[1] = held;
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C5, 1, 0, 0, 0}); cell(b, 1, 0, {0, 2, 0, 0, 0}); cell(b, 2, 0, {kKeyOff, 0, 0, 0, 0});
         cell(b, 3, 0, {E4, 0, 0, 0, 0}); cell(b, 5, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"key-off on an instrument without a fadeout, setting going a fadeout a note paused after it had run out, holds the note over its tick", [](XmBuild& b) {
         XmBuildInstrument fading = envelopedInstrument(sawCycle(80, true), 64, 1616);
         b.instruments[0] = fading;
         XmBuildInstrument held = envelopedInstrument(squareCycle(128, true), 27, 0);
         b.instruments[1] = held;
         b.patterns[0].rows = 10;
         cell(b, 0, 0, {C5, 1, 0, 0, 0}); cell(b, 1, 0, {0, 2, 0, 0, 0}); cell(b, 2, 0, {kKeyOff, 0, 0, 0, 0});
         cell(b, 6, 0, {E4, 0, 0, 0, 0}); cell(b, 7, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"key-off note in an OpenMPT module before 1.27.00.49 starts no fadeout that was never set either", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.22.07.19";
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {kKeyOff, 1, 0, 0, 0}); cell(b, 1, 0, {C4, 1, 0, 0x3, 0x2F}); cell(b, 2, 0, {kKeyOff, 0, 0, 0, 0});
         // The volume slides up on rows 4 to 6 would make a note audible again that the key-off
         // had only muted, so silence there has to have another cause.
         cell(b, 3, 0, {C4, 0, 0, 0, 0}); for (int r = 4; r < 7; ++r) cell(b, r, 0, {0, 0, 0x71, 0, 0}); }},
    {"tone portamento note on the tick after a fadeout stopped the note starts it again, its key pressed, silent until a number (not where a number is due)", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.26.00.00";
         XmBuildInstrument fade = singleSampleInstrument(noiseSample(40000));
         fade.samples[0].loopType = 1;
         // 40000 frames last almost 5 s at C-4 and the loop covers them all, so the voice can only
         // end by its fadeout, which takes 6 ticks at 6000.
         fade.samples[0].loopLength = 40000;
         fade.volumeEnvelope.points = {{0, 32}};
         fade.volumeEnvelope.flags = 1;
         fade.fadeout = 6000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 6;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {E4, 0, 0, 0x3, 0x08});
         cell(b, 3, 0, {0, 3, 0, 0, 0});
         // Same rows as channel 0, except that the key-off names the instrument too; that number
         // is still due when the portamento comes.
         cell(b, 0, 1, {C4, 3, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 3, 0, 0, 0}); cell(b, 2, 1, {E4, 0, 0, 0x3, 0x08});
         cell(b, 3, 1, {0, 3, 0, 0, 0}); }},
    {"number alone after a fadeout stopped the note sounds nothing: the fadeout stands still through a key-off until a retrigger", [](XmBuild& b) {
         // 14398 empties the fadeout in 3 ticks, and the sample lasts about 214 ms at C-4. The
         // note is over early in row 1 and the later rows each try to revive it.
         XmBuildInstrument fade = envelopedInstrument(noiseSample(1792), 64, 14398);
         b.instruments.push_back(fade);
         b.patterns[0].rows = 6;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {0, 3, 0, 0, 0});
         cell(b, 3, 0, {0, 0, 0, 0x14, 0x01}); cell(b, 4, 0, {0, 0, 0, 0xE, 0x92}); }},
    {"note whose fadeout ends in an OpenMPT module from 1.17.02.46 to before 1.18.02.01 stops even where it no longer sounded", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // 32768 / 1023 is just over 32, so the fadeout takes 33 ticks, at the end of which the
         // note is too faint to be heard. The number on row 8 comes after that.
         XmBuildInstrument fade = envelopedInstrument(squareCycle(64, true), 32, 1023);
         b.instruments.push_back(fade);
         b.patterns[0].rows = 10;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 8, 0, {0, 3, 0, 0, 0}); }},
    {"note whose fadeout comes to nothing unheard in an OpenMPT module from 1.17.02.46 to before 1.18.02.01 stops on the tick after: a number alone on that tick brings it back", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // At speed 3 the key-off comes on tick 3. A fadeout of 2963 takes 12 ticks, so it is
         // empty as row 5 begins on tick 15, where the lone number stands.
         b.defaultSpeed = 3;
         b.instruments[0] = singleSampleInstrument(noiseSample(512));
         XmBuildSample quiet = noiseSample(600);
         quiet.loopType = 1; quiet.loopStart = 200; quiet.loopLength = 2; quiet.volume = 17;
         XmBuildInstrument fade = envelopedInstrument(quiet, 19, 2963);
         b.instruments[1] = fade;
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {G4, 2, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 5, 0, {0, 1, 0, 0, 0}); }},
    {"after a note on an empty instrument only a note with a number sounds", [](XmBuild& b) {
         b.instruments.push_back(XmBuildInstrument{});
         b.patterns[0].rows = 8;
         // Instrument 3 has no samples, so its note ends the sound. The lone number and the E-4
         // must not bring it back; the G-4 with its number does.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {C4, 3, 0, 0, 0}); cell(b, 2, 0, {0, 1, 0, 0, 0});
         cell(b, 3, 0, {E4, 0, 0, 0, 0}); cell(b, 5, 0, {G4, 1, 0, 0, 0});
         cell(b, 0, 1, {C4, 3, 0, 0, 0}); cell(b, 2, 1, {kKeyOff, 2, 0, 0, 0}); cell(b, 3, 1, {E4, 0, 0, 0, 0}); }},
    {"notes without a number after a note that found no sample play the instrument named alone since, at the volume that note left", [](XmBuild& b) {
         b.instruments.push_back(XmBuildInstrument{});
         b.patterns[0].rows = 8;
         // A40 beside the note without a sample slides the volume up, and C-5 on channel 1 sets
         // 32, so the later notes show whose volume they take. Instrument 2 replaces 1 before the
         // G-4.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {C4, 3, 0, 0xA, 0x40}); cell(b, 2, 0, {0, 1, 0, 0, 0});
         cell(b, 3, 0, {E4, 0, 0, 0, 0}); cell(b, 5, 0, {0, 2, 0, 0, 0}); cell(b, 6, 0, {G4, 0, 0, 0, 0});
         cell(b, 0, 1, {E4, 3, 0, 0, 0}); cell(b, 1, 1, {C5, 1, 0x30, 0x3, 0x00}); cell(b, 2, 1, {G4, 0, 0x40, 0, 0});
         cell(b, 3, 1, {0, 1, 0, 0, 0}); cell(b, 4, 1, {E4, 0, 0, 0, 0}); }},
    {"E9x beside a number alone after a note that found no sample plays that note with the number's instrument, at the volume left", [](XmBuild& b) {
         b.instruments.push_back(XmBuildInstrument{});
         b.patterns[0].rows = 6;
         // On channel 0 the retrigger after 3 ticks is the first thing to sound. Channel 1 had a
         // note before the empty instrument, and E90 names the other instrument.
         cell(b, 0, 0, {C4, 3, 0, 0xA, 0x40}); cell(b, 1, 0, {0, 1, 0, 0xE, 0x93}); cell(b, 3, 0, {E4, 0, 0, 0, 0});
         cell(b, 0, 1, {C4, 1, 0, 0, 0}); cell(b, 1, 1, {G4, 3, 0, 0xA, 0x20}); cell(b, 2, 1, {0, 2, 0, 0xE, 0x90}); }},
    {"key-off with a number where no note named one silences the note until the next", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         // The volume on row 3 would lift a note that was only turned down, so it tells that from
         // a note that is held silent. Channel 1 begins with a numbered note, for contrast.
         cell(b, 0, 0, {kKeyOff, 1, 0, 0, 0}); cell(b, 1, 0, {C4, 0, 0, 0, 0}); cell(b, 2, 0, {kKeyOff, 1, 0, 0, 0});
         cell(b, 3, 0, {0, 0, 0x30, 0, 0}); cell(b, 4, 0, {E4, 0, 0, 0, 0}); cell(b, 6, 0, {kKeyOff, 1, 0, 0, 0});
         cell(b, 0, 1, {C4, 1, 0, 0, 0}); cell(b, 2, 1, {kKeyOff, 1, 0, 0, 0}); }},
    {"number beside a key-off in an OpenMPT module before 1.20.00.36 sets no volume or panning, one alone no panning", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.patterns[0].rows = 8;
         // Volume 16 and panning 0x30 are far from the sample's own, so the number on row 2 and
         // the lone one on row 4 show separately what each sets. Channel 1 is panned to the other
         // side.
         cell(b, 0, 0, {C4, 1, 0x20, 0x8, 0x30}); cell(b, 2, 0, {kKeyOff, 1, 0, 0, 0}); cell(b, 4, 0, {0, 1, 0, 0, 0});
         cell(b, 0, 1, {C4, 2, 0x20, 0x8, 0xD0}); cell(b, 2, 1, {kKeyOff, 2, 0, 0, 0}); }},
    {"note bringing in another instrument named beside a key-off fades on from where the fadeout stood", [](XmBuild& b) {
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         // 17 ticks to empty. The key-off names instrument 2 while 3 is fading, and the E-4 that
         // brings 2 in starts with part of the fadeout used up.
         fade.fadeout = 2000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 10;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 2, 0, {kKeyOff, 2, 0, 0, 0}); cell(b, 4, 0, {E4, 0, 0, 0, 0});
         cell(b, 6, 0, {kKeyOff, 0, 0, 0, 0}); }},
    {"note faded below a 1024th of full volume plays on silently and comes back with an instrument number", [](XmBuild& b) {
         // 3575 a tick leaves 593 of 32768 after 9 ticks. With the envelope at 48 of 64, volume 4
         // on channel 0 then gives about 1/1180 of full level, and volume 5 on channel 1 about
         // 1/940: one on each side of 1/1024.
         XmBuildInstrument fading = envelopedInstrument(sawCycle(96, true), 48, 3575);
         b.instruments.push_back(fading);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0x14, 0, 0}); cell(b, 2, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 5, 0, {0, 3, 0, 0, 0});
         cell(b, 0, 1, {E4, 3, 0x15, 0, 0}); cell(b, 2, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 5, 1, {0, 3, 0, 0, 0}); }},
    {"instrument without a volume envelope in an OpenMPT module before 1.27.00.49 fades after a key-off note only where its row sets a volume, names an instrument or holds a Kxx", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         fade.fadeout = 3000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 14;
         // A numbered note starts each trial afresh, and what stands beside its key-off differs:
         // nothing, C20, C00, a fine slide, a number, K00 and K02. A volume on a later row makes
         // an unfaded note heard again.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 3, 0, {0, 0, 0x30, 0, 0});
         cell(b, 4, 0, {C4, 3, 0, 0, 0}); cell(b, 5, 0, {kKeyOff, 0, 0, 0xC, 0x20});
         cell(b, 6, 0, {C4, 3, 0, 0, 0}); cell(b, 7, 0, {kKeyOff, 0, 0, 0xC, 0x00}); cell(b, 8, 0, {0, 0, 0x30, 0, 0});
         cell(b, 9, 0, {C4, 3, 0, 0, 0}); cell(b, 10, 0, {kKeyOff, 0, 0x92, 0, 0}); cell(b, 11, 0, {0, 0, 0x30, 0, 0});
         cell(b, 0, 1, {E4, 3, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 3, 0, 0, 0}); cell(b, 3, 1, {G4, 0, 0, 0, 0});
         cell(b, 4, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 5, 1, {0, 0, 0x30, 0, 0});
         cell(b, 6, 1, {E4, 3, 0, 0, 0}); cell(b, 7, 1, {0, 0, 0, 0x14, 0x00}); cell(b, 8, 1, {0, 0, 0x30, 0, 0});
         cell(b, 9, 1, {E4, 3, 0, 0, 0}); cell(b, 10, 1, {0, 0, 0, 0x14, 0x02}); cell(b, 12, 1, {0, 0, 0x30, 0, 0}); }},
    {"key-off note in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 fades an instrument without a volume envelope only beside a Kxx", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.50";
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         fade.fadeout = 3000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         // The key-off has a volume beside it on row 1, a number on row 5 and a K00 on channel 1.
         // Only the last of these is to start the fadeout.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0x30, 0, 0});
         cell(b, 4, 0, {C4, 3, 0, 0, 0}); cell(b, 5, 0, {kKeyOff, 3, 0, 0, 0}); cell(b, 6, 0, {0, 0, 0x30, 0, 0});
         cell(b, 0, 1, {E4, 3, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 0, 0, 0x14, 0x00}); cell(b, 2, 1, {0, 0, 0x30, 0, 0}); }},
    {"key-off beside a number in an OpenMPT module from 1.17.03.02 to before 1.20.00.36 leaves the note sounding", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.19.00.00";
         b.patterns[0].rows = 8;
         // Quiet and panned left before the key-off, so the note can be followed as it sounds on
         // until the E-4.
         cell(b, 0, 0, {C4, 1, 0x20, 0x8, 0x30}); cell(b, 2, 0, {kKeyOff, 1, 0, 0, 0}); cell(b, 4, 0, {E4, 0, 0, 0, 0}); }},
    {"key-off beside a number in an OpenMPT module before 1.17.02.46 leaves the note sounding and fading", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.01.00";
         // 3000 takes 11 ticks. Without a volume envelope the key-off would otherwise mute the
         // note at once, so the decline is what tells the old behaviour.
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         fade.fadeout = 3000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 6;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 3, 0, 0, 0}); }},
    {"note frequencies in whole sixteenths of a Hz, shifted by octaves from one table", [](XmBuild& b) {
         // D#7: 79562.71 Hz exactly, 79562.5 as the reference plays it; over
         // two seconds the difference drifts by most of a frame.
         XmBuildSample s = noiseSample(4000); s.loopType = 1; s.loopLength = 4000;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {88, 3, 0, 0, 0}); }},
    {"Kxx in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 keys off on the row's first tick and fades", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // Changes instrument 1 in place: fadeout and auto-vibrato together show both effects of
         // the release.
         b.instruments[0].fadeout = 2000;
         b.instruments[0].vibratoType = 1; b.instruments[0].vibratoSweep = 10;
         b.instruments[0].vibratoDepth = 12; b.instruments[0].vibratoRate = 1;
         // The parameters 9 and 3 would put the key-off on later ticks; in this version the
         // release has to come on the row's first tick for either.
         cell(b, 0, 0, {C5, 1, 0, 0x14, 0x09}); cell(b, 4, 0, {C4, 1, 0, 0, 0}); cell(b, 6, 0, {0, 0, 0, 0x14, 0x03});
         cell(b, 0, 1, {E4, 2, 0, 0, 0}); cell(b, 2, 1, {0, 0, 0, 0x14, 0x00}); }},
    {"panning slides in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 move 4 a step", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // 0xD3 slides left from the volume column, P20 right and P00 repeats it, 0xE5 right
         // again. Channel 1 slides left beside its own note, at volume 32.
         cell(b, 0, 0, {C4, 1, 0xD3, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x19, 0x20}); cell(b, 2, 0, {0, 0, 0, 0x19, 0x00});
         cell(b, 4, 0, {0, 0, 0xE5, 0, 0}); cell(b, 0, 1, {G4, 1, 0x30, 0x19, 0x04}); }},
    {"volume column's slides by 0 in an OpenMPT module before 1.18.01.00 recall its last parameter, else the effect column's memory", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.18.00.00";
         // 0xD0 comes first with nothing to recall, then after a P30, so that it has the effect
         // column's memory. After 0xD2 the 0xE0 has the column's own 2. Channel 1 goes through the
         // same with volume slides.
         cell(b, 0, 0, {C4, 1, 0xD0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x19, 0x30}); cell(b, 2, 0, {0, 0, 0xD0, 0, 0});
         cell(b, 3, 0, {0, 0, 0xD2, 0, 0}); cell(b, 4, 0, {0, 0, 0xE0, 0, 0}); cell(b, 5, 0, {0, 0, 0, 0x19, 0x00});
         cell(b, 0, 1, {G4, 1, 0x30, 0x8, 0xC0}); cell(b, 1, 1, {0, 0, 0, 0xA, 0x02}); cell(b, 2, 1, {0, 0, 0x70, 0, 0});
         cell(b, 3, 1, {0, 0, 0x63, 0, 0}); cell(b, 4, 1, {0, 0, 0x70, 0, 0}); cell(b, 5, 1, {0, 0, 0, 0xA, 0x00}); }},
    {"volume column's volume slide sets the effect column's volume slide memory", [](XmBuild& b) {
         // 0x63 slides down by 3, and A00 on the next row goes on with that 3. 0x72 then stores a
         // slide up beside a 600 that reads the same memory.
         cell(b, 0, 0, {C4, 1, 0x40, 0, 0}); cell(b, 1, 0, {0, 0, 0x63, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0xA, 0x00});
         cell(b, 3, 0, {0, 0, 0x72, 0x6, 0x00}); cell(b, 4, 0, {0, 0, 0, 0xA, 0x00});
         cell(b, 0, 1, {G4, 1, 0x30, 0, 0}); cell(b, 1, 1, {0, 0, 0x64, 0xA, 0x00}); }},
    {"Gxx above 64 in an OpenMPT module from 1.17.03.02 to before 1.24.02.02 is ignored", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         // 0x41 is 65, one above the limit, and 0xF0 far above. Ignored, they leave 32 and 16 in
         // force; clamped to 64, each would make a jump.
         cell(b, 0, 0, {C4, 1, 0, 0x10, 0x20}); cell(b, 2, 0, {0, 0, 0, 0x10, 0x41}); cell(b, 4, 0, {0, 0, 0, 0x10, 0x10});
         cell(b, 6, 0, {0, 0, 0, 0x10, 0xF0}); cell(b, 0, 1, {E4, 1, 0x30, 0, 0}); }},
    {"pattern loop in an OpenMPT module from 1.17.02.46 to before 1.18.02.01 leaves the next pattern to start at row 0", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.18.00.00";
         b.patterns[0].rows = 4;
         b.patterns.push_back(XmBuildPattern{});
         b.patterns[1].rows = 4;
         b.orders = {0, 1};
         // E60 on row 1 sets the place FT2 would take over as the next pattern's starting row. The
         // rising notes on channel 1 show whether row 0 is played.
         cell(b, 1, 0, {0, 0, 0, 0xE, 0x60}); cell(b, 2, 0, {0, 0, 0, 0xE, 0x61});
         for (int r = 0; r < 4; ++r) {
             cell(b, r, 1, {static_cast<uint8_t>(C4 + r), 1, 0, 0, 0});
             xmCell(b, 1, r, 1) = {static_cast<uint8_t>(C5 + r), 1, 0, 0, 0};
         } }},
    {"pattern loop in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 waits while another channel's runs", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.patterns[0].rows = 8;
         // Row 3 ends channel 0's loop and starts channel 1's, whose end on row 5 comes after the
         // first has finished. The notes on the looped rows differ, so the order of the passes can
         // be heard.
         cell(b, 0, 0, {C4, 1, 0, 0xE, 0x60}); cell(b, 3, 0, {E4, 1, 0, 0xE, 0x62}); cell(b, 4, 0, {G4, 1, 0, 0, 0});
         cell(b, 3, 1, {C5, 1, 0, 0xE, 0x60}); cell(b, 5, 1, {C3, 1, 0, 0xE, 0x62}); }},
    {"pattern loop's jump back in an OpenMPT module before 1.20.00.69 wins over a break on its row", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         b.patterns[0].rows = 6;
         b.patterns.push_back(XmBuildPattern{});
         b.patterns[1].rows = 6;
         b.orders = {0, 1};
         cell(b, 1, 0, {0, 0, 0, 0xE, 0x60}); cell(b, 3, 0, {0, 0, 0, 0xE, 0x62});
         for (int r = 0; r < 6; ++r) {
             // Row 3 holds the break to row 2 beside the other channel's loop end. While the loop
             // has passes left the jump back has to win, and only afterwards does the break count.
             cell(b, r, 1, {static_cast<uint8_t>(C4 + r), 1, 0, r == 3 ? uint8_t{0xD} : uint8_t{0}, r == 3 ? uint8_t{0x02} : uint8_t{0}});
             xmCell(b, 1, r, 0) = {static_cast<uint8_t>(C5 + r), 1, 0, 0, 0};
         } }},
    {"retrigger starts the note again with its keymap's sample, that sample's finetune and the note's period", [](XmBuild& b) {
         // Notes from G-4 up play a short one-shot saw, those below a looped square.
         XmBuildSample shot = sawCycle(32, true); shot.loopType = 0; shot.loopLength = 0;
         for (int i = 0; i < 4; ++i) shot.data16.insert(shot.data16.end(), shot.data16.begin(), shot.data16.begin() + 32);
         XmBuildSample loop = squareCycle(32, true);
         loop.finetune = 40;
         XmBuildInstrument split = singleSampleInstrument(shot);
         split.samples.push_back(loop);
         // Entries below G4 - 1 are the notes up to F#-4, so C-4 plays the looped square, and G-4
         // and C-5 the one-shot. A retrigger after a portamento across that line has to change the
         // sample.
         for (int n = 0; n < G4 - 1; ++n) split.sampleForNote[n] = 1;
         b.instruments.push_back(split);
         // E5F, the slides and the portamento each take the pitch away from the note's own period
         // and tuning, so the retrigger after them has something to put right.
         cell(b, 0, 0, {C4, 3, 0, 0xE, 0x5F}); cell(b, 1, 0, {0, 0, 0, 0x1, 0x08}); cell(b, 3, 0, {0, 0, 0, 0xE, 0x93});
         cell(b, 5, 0, {0, 0, 0, 0x2, 0x04}); cell(b, 7, 0, {0, 0, 0, 0xE, 0x92});
         cell(b, 0, 1, {C4, 3, 0, 0, 0}); cell(b, 2, 1, {C5, 0, 0, 0x3, 0x04}); cell(b, 4, 1, {0, 0, 0, 0x1B, 0xB2});
         cell(b, 6, 1, {C4, 3, 0, 0, 0}); cell(b, 7, 1, {G4, 0, 0xF1, 0, 0}); cell(b, 9, 1, {0, 0, 0, 0xE, 0x92}); }},
    {"tone portamento after another instrument named alone: later notes keep the sounding instrument", [](XmBuild& b) {
         XmBuildSample quiet = squareCycle(16, true); quiet.volume = 40;
         b.instruments.push_back(singleSampleInstrument(quiet));
         // The quiet square is named alone on row 1 and must not turn up on the last note. Channel
         // 1 does the same with the volume column's portamento.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 3, 0, 0, 0}); cell(b, 2, 0, {G4, 0, 0, 0x3, 0x10});
         cell(b, 4, 0, {E4, 0, 0, 0, 0});
         cell(b, 0, 1, {C4, 1, 0x20, 0, 0}); cell(b, 1, 1, {0, 3, 0, 0, 0}); cell(b, 2, 1, {G4, 0, 0xF4, 0, 0});
         cell(b, 5, 1, {C4, 0, 0, 0, 0}); }},
    {"arpeggio takes a period off its semitone to the semitone on every tick but the base note's, also for a nibble of 0", [](XmBuild& b) {
         // E25 leaves the pitch 20 linear steps off C-4, under a third of a semitone. 0x40 and
         // 0x04 each have one nibble of 0, whose ticks show the rounding by itself.
         cell(b, 0, 0, {C4, 1, 0, 0xE, 0x25}); cell(b, 1, 0, {0, 0, 0, 0x0, 0x40}); cell(b, 2, 0, {0, 0, 0, 0x0, 0x04});
         cell(b, 3, 0, {0, 0, 0, 0x1, 0x03}); cell(b, 4, 0, {0, 0, 0, 0x0, 0x37});
         cell(b, 0, 1, {E4, 1, 0x30, 0x2, 0x02}); cell(b, 1, 1, {0, 0, 0, 0x0, 0x0C}); }},
    {"arpeggio from C-0 or below steps from an octave under C-0", [](XmBuild& b) {
         // A short cycle, so that C-0's pitch is still heard.
         b.instruments.push_back(singleSampleInstrument(sawCycle(4, true)));
         // 0xFD adds 15 and 13 semitones to the lowest note there is; the slide down on row 2 then
         // takes the base below C-0. Channel 1 starts one note higher and goes down finely.
         cell(b, 0, 0, {1, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x0, 0xFD}); cell(b, 2, 0, {0, 0, 0, 0x2, 0x08});
         cell(b, 3, 0, {0, 0, 0, 0x0, 0x4E}); cell(b, 4, 0, {0, 0, 0, 0x0, 0xC2});
         cell(b, 0, 1, {2, 3, 0x30, 0xE, 0x28}); cell(b, 1, 1, {0, 0, 0, 0x0, 0xF4}); }},
    {"arpeggio in an OpenMPT module before 1.18 steps from the channel's note, wherever slides took the period", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.instruments.push_back(singleSampleInstrument(sawCycle(4, true)));
         // Slides stand between note and arpeggio, once far down in pitch and once round C-4.
         // Steps counted from the slid pitch would differ from steps counted from the note.
         cell(b, 0, 0, {2, 3, 0, 0x2, 0x08}); cell(b, 1, 0, {0, 0, 0, 0x0, 0x4F}); cell(b, 2, 0, {0, 0, 0, 0x0, 0x40});
         cell(b, 3, 0, {C4, 3, 0, 0xE, 0x28}); cell(b, 4, 0, {0, 0, 0, 0x0, 0x44}); cell(b, 5, 0, {0, 0, 0, 0x1, 0x10});
         cell(b, 6, 0, {0, 0, 0, 0x0, 0x37}); }},
    {"amiga semitone boundary of arpeggio and glissando: the lower note's period half a semitone up", [](XmBuild& b) {
         b.linearFrequencies = false;
         // A finetune has 128 units to the semitone, so 120 lies 15/16 of one up and -64 half of
         // one down. Both start close to where rounding changes sides, and the fine slides move
         // them across.
         XmBuildSample up = sawCycle(32, true); up.finetune = 120;
         XmBuildSample flat = sawCycle(32, true); flat.finetune = -64;
         b.instruments.push_back(singleSampleInstrument(up));
         b.instruments.push_back(singleSampleInstrument(flat));
         cell(b, 0, 0, {C5, 3, 0, 0xE, 0x2C}); cell(b, 1, 0, {0, 0, 0, 0x0, 0x40}); cell(b, 2, 0, {0, 0, 0, 0xE, 0x29});
         cell(b, 3, 0, {0, 0, 0, 0x0, 0x04}); cell(b, 4, 0, {C5, 3, 0, 0xE, 0x31}); cell(b, 5, 0, {49, 0, 0, 0x3, 0x02});
         cell(b, 6, 0, {0, 0, 0, 0x3, 0x00}); cell(b, 8, 0, {0, 0, 0, 0x0, 0x30});
         cell(b, 0, 1, {C5, 4, 0x30, 0xE, 0x26}); cell(b, 1, 1, {0, 0, 0, 0x0, 0x40}); cell(b, 2, 1, {0, 0, 0, 0x21, 0x21});
         cell(b, 3, 1, {0, 0, 0, 0x0, 0x40}); }},
    {"glissando rounds every period to the semitone once a tone portamento has come since the note", [](XmBuild& b) {
         // Channel 0: glissando, a portamento part of the way, then slides and a
         // vibrato round their centre; a new note ends it. Channel 1: a
         // portamento first, glissando after; a retrigger ends it.
         cell(b, 0, 0, {C4, 1, 0, 0xE, 0x31}); cell(b, 1, 0, {E4, 0, 0, 0x3, 0x02}); cell(b, 2, 0, {0, 0, 0, 0x1, 0x03});
         // The rows after the portamento only slide, vibrate or arpeggiate, so rounding heard
         // there comes from the glissando still being in force.
         cell(b, 3, 0, {0, 0, 0, 0x4, 0x2F}); cell(b, 4, 0, {0, 0, 0, 0xE, 0x13}); cell(b, 5, 0, {0, 0, 0, 0x0, 0x37});
         cell(b, 6, 0, {G4, 0, 0, 0, 0}); cell(b, 7, 0, {0, 0, 0, 0x1, 0x03});
         cell(b, 0, 1, {E4, 1, 0x30, 0, 0}); cell(b, 1, 1, {C4, 0, 0, 0x3, 0x03}); cell(b, 2, 1, {0, 0, 0, 0xE, 0x31});
         cell(b, 3, 1, {0, 0, 0, 0x2, 0x02}); cell(b, 4, 1, {0, 0, 0, 0xE, 0x93}); cell(b, 5, 1, {0, 0, 0, 0x2, 0x02}); }},
    {"tone portamento on a silent channel in an OpenMPT module from 1.17.03.02 stays silent, as in FT2", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.03.02";
         cell(b, 1, 0, {C5, 1, 0, 0x3, 0x11}); cell(b, 3, 1, {C4, 1, 0xF4, 0, 0}); cell(b, 6, 0, {C4, 0, 0, 0x3, 0x08}); }},
    {"tone portamento note played on a silent channel in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 keeps the channel's finetune", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // Half a semitone flat. The retuning can be heard on the note the portamento plays, on
         // the slide to E-4 and on the plain note at the end.
         XmBuildSample flat = sawCycle(64, true); flat.finetune = -64;
         b.instruments.push_back(singleSampleInstrument(flat));
         cell(b, 0, 0, {C4, 3, 0, 0x3, 0x00}); cell(b, 4, 0, {E4, 0, 0, 0x3, 0x04}); cell(b, 14, 0, {C4, 0, 0, 0, 0}); }},
    {"tone portamento note in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 starts a sample that has run out again at the period reached", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // 2000 frames last about 120 ms at C-5, so each note is over well before the next
         // portamento four rows later; the last one is a 5xy.
         b.instruments.push_back(singleSampleInstrument(noiseSample(2000)));
         cell(b, 0, 0, {C5, 3, 0, 0, 0}); cell(b, 4, 0, {G4, 0, 0, 0x3, 0x08}); cell(b, 8, 0, {C4, 0, 0xF2, 0, 0});
         cell(b, 12, 0, {E4, 0, 0, 0x5, 0x00}); }},
    {"tone portamento note in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 starts a sample that has run out again in the keymap's sample for the note", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.patterns[0].rows = 8;
         XmBuildSample low; low.is16Bit = true;
         XmBuildSample high; high.is16Bit = true;
         for (int i = 0; i < 2000; ++i) {
             // A square of 16 frames a cycle against a saw of 40, both without a loop: which
             // sample was started can be heard from shape and pitch. Notes from C-5 up belong to
             // the saw.
             low.data16.push_back(static_cast<int16_t>((i / 8) % 2 ? 20000 : -20000));
             high.data16.push_back(static_cast<int16_t>(-20000 + (i % 40) * 1000));
         }
         XmBuildInstrument split = singleSampleInstrument(low);
         split.samples.push_back(high);
         for (int k = C5 - 1; k < 96; ++k) split.sampleForNote[k] = 1;
         b.instruments.push_back(split);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 3, 0, {73, 0, 0, 0x3, 0x01});
         // Channel 1 repeats the portamento with a number beside it and with volumes set, so both
         // forms of the note are covered.
         cell(b, 0, 1, {C4, 3, 0x20, 0, 0}); cell(b, 3, 1, {73, 3, 0x20, 0x3, 0x01}); }},
    {"number of the sounding instrument beside a tone portamento in an OpenMPT module before 1.20.00.36 sets no panning where the keymap gives the note another sample", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.18.00.00";
         b.patterns[0].rows = 6;
         // 255 is hard right, while 8xx on row 1 puts the note far left. If the number set a
         // panning, the sound would cross over.
         XmBuildSample right = squareCycle(32, true); right.panning = 255;
         XmBuildInstrument split = singleSampleInstrument(sawCycle(32, true));
         split.samples.push_back(right);
         for (int k = C5 - 1; k < 96; ++k) split.sampleForNote[k] = 1;
         b.instruments.push_back(split);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x8, 0x0F}); cell(b, 2, 0, {C5, 3, 0, 0x3, 0x05}); }},
    {"tone portamento with the sounding instrument's number in an OpenMPT module before 1.19 keeps its sample, at the volume of the one the keymap gives the note", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.18.00.00";
         XmBuildInstrument keyed = singleSampleInstrument(sawCycle(64, true));
         // Volume 30 and panning 40 belong to the sample for C-5 and up, which is not to sound:
         // only its volume is to appear on the saw.
         XmBuildSample quiet = squareCycle(32, true); quiet.volume = 30; quiet.panning = 40;
         keyed.samples.push_back(quiet);
         for (int k = C5 - 1; k < 96; ++k) keyed.sampleForNote[k] = 1;
         b.instruments.push_back(keyed);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 2, 0, {C5, 3, 0, 0x3, 0x08}); cell(b, 6, 0, {E4, 3, 0, 0x3, 0x08}); }},
    {"tone portamento note taken silently after an instrument named alone gives the notes after it its own sample's volume and panning", [](XmBuild& b) {
         XmBuildInstrument keyed = singleSampleInstrument(sawCycle(64, true));
         // Volume 20, hard left, for notes from C-5 up. The portamento note on row 1 belongs to
         // this sample and the C-4 on row 3 to the saw, so each sample's values can be recognised.
         XmBuildSample quiet = sawCycle(64, true); quiet.volume = 20; quiet.panning = 0;
         keyed.samples.push_back(quiet);
         for (int k = C5 - 1; k < 96; ++k) keyed.sampleForNote[k] = 1;
         b.instruments.push_back(keyed);
         cell(b, 0, 0, {0, 3, 0, 0, 0}); cell(b, 1, 0, {C5, 0, 0, 0x3, 0x00}); cell(b, 3, 0, {C4, 0, 0, 0, 0}); }},
    {"number beside a tone portamento note taken silently names no instrument: a key-off then silences the notes after it", [](XmBuild& b) {
         // Channel 0: a one-point volume envelope without fadeout; the key-off
         // silences from the tick after it. Channel 1: after an instrument
         // without samples, notes without a number stay silent.
         XmBuildInstrument flat = envelopedInstrument(sawCycle(64, true), 34, 0);
         b.instruments.push_back(flat);
         b.instruments.push_back(XmBuildInstrument{});
         // The number stands beside a portamento note that stays silent. The G-4 with its own
         // number on row 8 ends the silence, which shows that the channel itself is not stuck.
         cell(b, 0, 0, {C5, 3, 0, 0x3, 0x00}); cell(b, 1, 0, {C4, 0, 0, 0, 0}); cell(b, 3, 0, {kKeyOff, 0, 0, 0, 0});
         cell(b, 5, 0, {E4, 0, 0, 0, 0}); cell(b, 8, 0, {G4, 3, 0, 0, 0});
         cell(b, 0, 1, {E4, 4, 0, 0, 0}); cell(b, 1, 1, {C5, 1, 0x30, 0x3, 0x00}); cell(b, 3, 1, {G4, 0, 0, 0, 0}); }},
    {"tone portamento note without a number onto a sample that ran out during the last tick plays the keymap's sample for it from its start", [](XmBuild& b) {
         // The sample runs out early in the third tick after E-6 starts; the
         // portamento comes on the fourth, its note keyed to a square. With a
         // number beside it, a note keyed to the same sample stays silent
         // (channel 1).
         b.defaultSpeed = 2;
         XmBuildSample saws = sawCycle(64, true);
         saws.loopType = 0; saws.loopLength = 0;
         // A copy, because insert must not be given a range inside the vector it enlarges. Whole
         // cycles are added, so the length ends at 44 * 64 = 2816 frames, the first multiple to
         // reach 2800.
         const std::vector<int16_t> cycle = saws.data16;
         while (saws.data16.size() < 2800) saws.data16.insert(saws.data16.end(), cycle.begin(), cycle.end());
         XmBuildSample squares = squareCycle(64, true);
         squares.loopType = 0; squares.loopLength = 0;
         const std::vector<int16_t> square = squares.data16;
         while (squares.data16.size() < 2800) squares.data16.insert(squares.data16.end(), square.begin(), square.end());
         XmBuildInstrument keyed = singleSampleInstrument(saws);
         keyed.samples.push_back(squares);
         // One keymap entry only: C-4 goes to the square, and E-6 and C-5 stay with the saw.
         keyed.sampleForNote[C4 - 1] = 1;
         b.instruments.push_back(keyed);
         cell(b, 0, 0, {77, 3, 0, 0, 0}); cell(b, 2, 0, {C4, 0, 0, 0x3, 0x04});
         cell(b, 0, 1, {77, 3, 0, 0, 0}); cell(b, 2, 1, {C5, 3, 0, 0x3, 0x04}); }},
    {"tone portamento in an OpenMPT module before 1.19 after another instrument was named alone takes that one's sample, which starts only where a voice still sounds", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.18.00.00";
         b.instruments.push_back(singleSampleInstrument(noiseSample(300)));
         // Channel 0 still sounds its looped saw when the portamento comes. Channel 1's noise of
         // 300 frames is over after some 36 ms, so there the named sample finds no voice.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 2, 0, {0, 2, 0, 0, 0}); cell(b, 4, 0, {E4, 0, 0, 0x3, 0x08});
         cell(b, 0, 1, {C4, 3, 0x30, 0, 0}); cell(b, 4, 1, {E4, 1, 0, 0x3, 0x08}); cell(b, 8, 1, {C4, 0, 0, 0x3, 0x08}); }},
    {"pitch slides on a channel that has sounded no note leave it without a period: a tone portamento note after them is still taken silently", [](XmBuild& b) {
         // Channel 0 has slid by 2xx and channel 1 by E1x before any note. Had that given them a
         // period, the portamento note would sound; the retriggers afterwards play what was taken.
         cell(b, 0, 0, {0, 1, 0, 0x2, 0x03}); cell(b, 1, 0, {C5, 0, 0, 0x3, 0x35}); cell(b, 2, 0, {0, 0, 0, 0xE, 0x93});
         cell(b, 0, 1, {0, 1, 0, 0xE, 0x14}); cell(b, 1, 1, {C4, 0, 0, 0x3, 0x10}); cell(b, 3, 1, {0, 0, 0, 0xE, 0x92}); }},
    {"tone portamento note played on a silent channel in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 keeps the vibrato's position", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.patterns[0].rows = 8;
         // 478 runs on the silent channel first and so moves the vibrato on. The rows after the
         // note keep it going, where a reset position would put the wave out of step.
         cell(b, 0, 0, {0, 0, 0, 0x4, 0x78}); cell(b, 1, 0, {C4, 1, 0, 0x3, 0x31});
         for (int r = 2; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x4, 0x00}); }},
    {"key-off where only tone portamento notes named an instrument stops the note: a number beside a portamento does not bring it back", [](XmBuild& b) {
         // The instrument is named beside portamento notes only, on rows 0 and 4. Each is followed
         // by a plain note and a release, first by K03 and then by a key-off note.
         cell(b, 0, 0, {C5, 1, 0, 0x3, 0x2F}); cell(b, 1, 0, {C4, 0, 0, 0, 0}); cell(b, 3, 0, {0, 0, 0, 0x14, 0x03});
         cell(b, 4, 0, {E4, 1, 0, 0x3, 0x2F}); cell(b, 8, 0, {C4, 0, 0, 0, 0}); cell(b, 10, 0, {kKeyOff, 0, 0, 0, 0});
         cell(b, 11, 0, {G4, 1, 0, 0x3, 0x10}); }},
    {"key-off before a note where only tone portamento notes named an instrument: the note plays on silently, a number beside a portamento brings it back", [](XmBuild& b) {
         b.instruments.push_back(singleSampleInstrument(noiseSample(4000)));
         // Number 3 comes with the silent portamento, then the key-off, and only then the first
         // plain note, which must run unheard. Noise shows how far it has got when the last number
         // makes it audible.
         cell(b, 0, 0, {13, 3, 0, 0x3, 0x1B}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {12, 0, 0, 0, 0});
         cell(b, 3, 0, {13, 3, 0, 0x3, 0x1B}); }},
    {"key-off at volume 0 where only tone portamento notes named an instrument leaves the note playing silently: a number beside a portamento brings it back", [](XmBuild& b) {
         for (int ch = 0; ch < 2; ++ch) {
             // 0x10 sets volume 0 before the key-off. The loop index also serves as the number
             // beside the key-off: none on channel 0, 1 on channel 1.
             cell(b, 0, ch, {G4, 1, 0, 0x3, 0x3E}); cell(b, 1, ch, {C3, 0, 0, 0, 0}); cell(b, 2, ch, {0, 0, 0x10, 0, 0});
             cell(b, 3, ch, {kKeyOff, static_cast<uint8_t>(ch), 0, 0, 0}); cell(b, 5, ch, {G4, 1, 0, 0x3, 0x3E});
         } }},
    {"tone portamento onto a note its fadeout stopped during the last tick starts nothing beside a number naming another instrument", [](XmBuild& b) {
         b.defaultSpeed = 12;
         b.patterns[0].rows = 4;
         XmBuildInstrument split;
         split.samples = {noiseSample(4000), sawCycle(64, true)};
         for (int n = 0; n < 96; ++n) split.sampleForNote[n] = n < G4 - 1 ? 1 : 0;
         split.volumeEnvelope.points = {{0, 64}};
         split.volumeEnvelope.flags = 1;
         // 2918 needs 12 ticks, exactly the length of row 1 at speed 12, so the note stops on the
         // last tick before the portamento on row 2.
         split.fadeout = 2918;
         b.instruments.push_back(split);
         b.instruments.push_back(singleSampleInstrument(noiseSample(4000)));
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {C5, 4, 0, 0x3, 0x17}); }},
    {"number beside a tone portamento note the sounding sample's relative note puts out of range names its instrument for later notes", [](XmBuild& b) {
         // With -8, note 29 plays as 21 and note 3 falls to -5, out of range. The note on row 2
         // has no number, so its sound tells which instrument was kept.
         XmBuildSample low = noiseSample(4000); low.relativeNote = -8;
         b.instruments.push_back(singleSampleInstrument(low));
         cell(b, 0, 0, {29, 3, 0, 0, 0}); cell(b, 1, 0, {3, 1, 0, 0x5, 0x30}); cell(b, 2, 0, {32, 0, 0, 0, 0}); }},
    {"tone portamento in an OpenMPT module from 1.20.00.69 to before 1.30.00.40 heads for its target from either side", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.26.00.00";
         // 0x40 moves 256 linear steps a tick, so the four semitones to E-4 are done after one.
         // The C-3 then lies below the target although it was reached from below, and the slow
         // 0x02 shows the way it goes.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {E4, 0, 0, 0x3, 0x40}); cell(b, 3, 0, {C3, 0, 0, 0, 0});
         for (int r = 4; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x02}); }},
    {"tone portamento in an OpenMPT module before 1.19 where the number names an instrument without a sample plays the note as one that finds none", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.instruments.push_back(singleSampleInstrument(noiseSample(300)));
         // Number 4 has no samples. It stands beside the portamento on channel 0 and alone before
         // it on channel 1, and the last cells of channel 0 show what a lone number brings back.
         b.instruments.push_back(XmBuildInstrument{});
         cell(b, 0, 0, {48, 1, 0, 0, 0}); cell(b, 2, 0, {22, 4, 0, 0x3, 0x87}); cell(b, 4, 0, {0, 1, 0, 0, 0});
         cell(b, 5, 0, {C4, 0, 0, 0, 0});
         cell(b, 0, 1, {G4, 3, 0, 0, 0}); cell(b, 1, 1, {0, 4, 0, 0, 0}); cell(b, 2, 1, {C4, 0, 0, 0x5, 0x60}); }},
    {"glissando in an OpenMPT module before 1.22.07.19 sounds the semitone at or above the pitch reached", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         b.instruments.push_back(singleSampleInstrument(sawCycle(4, true)));
         // Channel 0 slides up from a low note, heard through the cycle of four frames, and
         // channel 1 down from C-4, so rounding up can be told from rounding to the nearest in
         // both directions.
         cell(b, 0, 0, {6, 3, 0, 0xE, 0x31}); cell(b, 1, 0, {25, 0, 0, 0x3, 0x13});
         for (int r = 2; r < 6; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 0, 1, {C4, 1, 0x30, 0xE, 0x31}); cell(b, 1, 1, {C3, 0, 0, 0x3, 0x0B});
         for (int r = 2; r < 8; ++r) cell(b, r, 1, {0, 0, 0, 0x3, 0x00}); }},
    {"tone portamento onto another instrument in an OpenMPT module before 1.19 plays its sample on from the frame the old one had reached", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.18.00.00";
         // Channel 1: past the end of the shorter sample it starts from its start.
         b.instruments.push_back(singleSampleInstrument(noiseSample(4000)));
         b.instruments.push_back(singleSampleInstrument(noiseSample(600)));
         // Noise has no two places alike, so the frame at which the new sample is entered can be
         // heard exactly. Channel 0 has 4000 frames to go on in, channel 1 only 600.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 3, 0, {C4, 3, 0, 0x3, 0x04}); cell(b, 5, 0, {E4, 0, 0, 0x3, 0x04});
         cell(b, 0, 1, {C4, 1, 0x30, 0, 0}); cell(b, 3, 1, {E4, 4, 0, 0x3, 0x04}); }},
    {"tone portamento onto another instrument's sample shorter than the frame reached starts it again, keeping the fraction of a frame", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.defaultSpeed = 2;
         b.patterns[0].rows = 6;
         b.instruments.push_back(singleSampleInstrument(squareCycle(2048, false)));
         // Two frames of opposite sign, looped: whatever fraction of a frame is kept decides where
         // the wave changes sign, so losing it shifts the whole sound.
         XmBuildSample s; s.is16Bit = true; s.data16 = {30000, -30000}; s.loopType = 1; s.loopLength = 2;
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {27, 3, 0, 0, 0}); cell(b, 1, 0, {0, 4, 0, 0, 0}); cell(b, 2, 0, {G4, 0, 0, 0x3, 0x11});
         cell(b, 0, 1, {C4, 1, 0, 0, 0}); }},
    {"tone portamento in both columns slides once a tick by the column's speed counted twice, 3xx's ignored, and keeps it", [](XmBuild& b) {
         // 0xF1 stands for speed 0x10; counted twice that is 0x20, or 128 linear steps a tick, so
         // the 72 semitones from note 13 to 85 take 36 ticks. The later rows leave one column or
         // the other at 0 to show what was kept.
         cell(b, 0, 0, {13, 1, 0, 0, 0}); cell(b, 2, 0, {85, 0, 0xF1, 0x3, 0x02}); cell(b, 3, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 4, 0, {0, 0, 0xF0, 0x3, 0x00}); cell(b, 5, 0, {0, 0, 0xF2, 0x3, 0x00}); cell(b, 6, 0, {0, 0, 0, 0x3, 0x00}); }},
    {"tone portamento in both columns in an OpenMPT module before 1.20.01.10 slides once by the two speeds added, and keeps the sum", [](XmBuild& b) {
         // The cells of the case before under an older name. Here 0x10 and 0x02 add to 0x12, 72
         // linear steps a tick, so the same way takes 64 ticks.
         b.trackerName = "OpenMPT 1.20.00.39";
         cell(b, 0, 0, {13, 1, 0, 0, 0}); cell(b, 2, 0, {85, 0, 0xF1, 0x3, 0x02}); cell(b, 3, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 4, 0, {0, 0, 0xF0, 0x3, 0x00}); cell(b, 5, 0, {0, 0, 0xF2, 0x3, 0x00}); cell(b, 6, 0, {0, 0, 0, 0x3, 0x00}); }},
    {"tone portamento onto another instrument in an OpenMPT module before 1.19 past the end of its sample's loop goes on from the loop start at the fraction of a frame reached", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.instruments.push_back(singleSampleInstrument(sawCycle(640, true)));
         b.instruments.push_back(singleSampleInstrument(sawCycle(48, true)));
         b.patterns[0].rows = 12;
         cell(b, 0, 0, {G4 - 12 + 1, 3, 0, 0, 0});
         // The two instruments take turns on every row, so the 48-frame loop is entered again and
         // again from wherever the 640-frame one had got to. 3xx has no speed and leaves the pitch
         // as it is.
         for (int r = 1; r < 12; ++r) cell(b, r, 0, {C5 - 3, static_cast<uint8_t>(r % 2 ? 4 : 3), 0, 0x3, 0x00});
         cell(b, 0, 1, {E4, 1, 0, 0, 0}); }},
    {"tone portamento heads for its target from either side, until a rising pitch has reached it: then a period past it jumps there", [](XmBuild& b) {
         // Channel 0: a slide and a new note take the period past the target
         // before it is reached. Channel 1: the target reached from below in
         // pitch, a lower note jumps back to it.
         cell(b, 0, 0, {C5, 1, 0, 0, 0}); cell(b, 1, 0, {G4, 0, 0, 0x3, 0x02}); cell(b, 2, 0, {0, 0, 0, 0x2, 0x40});
         // The slide back starts from the far side of G-4; after the C-3 on row 5 the way is
         // upwards again, with the target still not reached.
         cell(b, 3, 0, {0, 0, 0, 0x3, 0x02}); cell(b, 5, 0, {C3, 0, 0, 0, 0});
         for (int r = 6; r < 12; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 0, 1, {C4, 1, 0x30, 0, 0}); cell(b, 1, 1, {G4, 0, 0, 0x3, 0x20}); cell(b, 3, 1, {C3, 0, 0, 0, 0});
         for (int r = 4; r < 12; ++r) cell(b, r, 1, {0, 0, 0, 0x3, 0x02}); }},
    {"tone portamento onto the period the channel has heads for it from either side after a slide or a note", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         // The portamento names the note already sounding, so there is no way to go and no
         // direction to take from it. Channel 0 is then moved off by a slide and channel 1 by a
         // lower note.
         cell(b, 0, 0, {C5, 1, 0, 0, 0}); cell(b, 1, 0, {C5, 0, 0, 0x3, 0x20}); cell(b, 2, 0, {0, 0, 0, 0x2, 0x40});
         for (int r = 3; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 0, 1, {E4, 1, 0x30, 0, 0}); cell(b, 1, 1, {E4, 0, 0, 0x3, 0x10}); cell(b, 2, 1, {C3, 0, 0, 0, 0});
         for (int r = 3; r < 8; ++r) cell(b, r, 1, {0, 0, 0, 0x3, 0x00}); }},
    {"tone portamento note onto a sample that ran to its end before the last tick sets no target: the slide heads for the one before", [](XmBuild& b) {
         XmBuildSample s; s.is16Bit = true;
         // 3000 frames last about 0.36 s at C-4, so channel 0's sample is over before row 4.
         // Channel 1 starts its note there, and can show the slide with a sample that still plays.
         for (int i = 0; i < 3000; ++i) s.data16.push_back(static_cast<int16_t>((i / 16) % 2 ? 20000 : -20000));
         b.instruments.push_back(singleSampleInstrument(s));
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {73, 0, 0, 0x3, 0x01}); cell(b, 4, 0, {25, 0, 0, 0x3, 0x10});
         cell(b, 5, 0, {C4, 0, 0, 0, 0}); cell(b, 6, 0, {0, 0, 0, 0x3, 0x20}); cell(b, 7, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 4, 1, {25, 3, 0, 0, 0}); cell(b, 5, 1, {0, 0, 0, 0x3, 0x10}); cell(b, 6, 1, {C4, 0, 0, 0, 0});
         cell(b, 7, 1, {0, 0, 0, 0x3, 0x20}); }},
    {"note in an OpenMPT module from 1.17.02.46 to before 1.20.00.69 sets the tone portamento's target to its own period", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         // Slides of 4 a tick and a fine slide take the pitch off the note, and no target is ever
         // written. If the note had set none, the portamento would have nowhere to return to.
         cell(b, 0, 0, {E4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1, 0x04}); cell(b, 2, 0, {0, 0, 0, 0x3, 0x04});
         for (int r = 3; r < 8; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 0, 1, {C5, 1, 0x30, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0xE, 0x2F}); cell(b, 2, 1, {0, 0, 0xF2, 0, 0});
         for (int r = 3; r < 8; ++r) cell(b, r, 1, {0, 0, 0xF0, 0, 0}); }},
    {"pitch slides at speed 1 in an OpenMPT module from 1.17 to before 1.20.01.04 step on the row's only tick", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.20.00.39";
         // At speed 1 the only tick is also the row's first, on which such slides normally rest.
         // Rows are short, hence 48 of them to give the small steps time to add up.
         b.defaultSpeed = 1;
         b.patterns[0].rows = 48;
         cell(b, 0, 0, {C5, 1, 0, 0, 0}); cell(b, 1, 0, {G4, 0, 0, 0x3, 0x07});
         for (int r = 2; r < 12; ++r) cell(b, r, 0, {0, 0, 0, 0x3, 0x00});
         for (int r = 12; r < 24; ++r) cell(b, r, 0, {0, 0, 0, 0x1, 0x04});
         cell(b, 24, 0, {E4, 0, 0xF4, 0, 0});
         cell(b, 0, 1, {C4, 1, 0x30, 0, 0});
         for (int r = 1; r < 24; ++r) cell(b, r, 1, {0, 0, 0, 0x2, 0x03}); }},
    {"number beside a tone portamento takes a panning envelope frozen on its sustain back to its start, where it stays frozen", [](XmBuild& b) {
         XmBuildInstrument panned = singleSampleInstrument(sawCycle(64, true));
         panned.panningEnvelope.points = {{0, 32}, {5, 57}};
         panned.panningEnvelope.flags = 3;
         // Reached at tick 5, panned right at 57, where the start is the middle at 32. Going back
         // there is heard as a jump, and staying frozen as no movement after it.
         panned.panningEnvelope.sustainPoint = 1;
         b.instruments.push_back(panned);
         cell(b, 0, 0, {E4, 3, 0, 0, 0}); cell(b, 3, 0, {C5, 3, 0, 0x3, 0x10}); cell(b, 6, 0, {0, 0, 0, 0x3, 0x00});
         cell(b, 0, 1, {C4, 3, 0x20, 0, 0}); cell(b, 2, 1, {G4, 3, 0, 0x5, 0x0E}); }},
    {"volume column's vibrato beside a tone portamento sounds on top of the slide", [](XmBuild& b) {
         b.defaultSpeed = 12;
         // At 0x2C the slide moves 176 linear steps a tick and covers the seven semitones in
         // three, so the vibrato sounds over the slide at first and then over the steady target.
         // Channel 1 creeps at its kept speed, or none.
         cell(b, 0, 0, {C4, 1, 0xA6, 0, 0}); cell(b, 1, 0, {G4, 0, 0, 0x3, 0x2C});
         for (int r = 2; r < 16; ++r) cell(b, r, 0, {0, 0, 0xBF, 0x3, 0x00});
         cell(b, 0, 1, {C5, 1, 0xA4, 0, 0}); cell(b, 1, 1, {E4, 0, 0xBC, 0x5, 0x01});
         for (int r = 2; r < 16; ++r) cell(b, r, 1, {0, 0, 0xB0, 0x5, 0x00}); }},
    {"volume column's vibrato beside a pitch slide sounds on top of the slide", [](XmBuild& b) {
         cell(b, 0, 0, {C4, 1, 0, 0x4, 0x48}); cell(b, 0, 1, {G4, 1, 0xA6, 0, 0});
         // 0xB0 goes on with the depth the 4xy on row 0 set, and 0xBC brings its own, 12. The
         // slides run down on channel 0 and up on channel 1.
         for (int r = 1; r < 16; ++r) { cell(b, r, 0, {0, 0, 0xB0, 0x2, 0x02}); cell(b, r, 1, {0, 0, 0xBC, 0x1, 0x01}); } }},
    {"tremolo's wave moves only while the channel's sample plays", [](XmBuild& b) {
         XmBuildSample s = sawCycle(400, true); s.loopType = 0; s.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(s));
         b.patterns[0].rows = 6;
         // Channel 0 has a tremolo running before its first note, and channel 1's sample of 400
         // frames is gone after about 48 ms. 0x74 keeps the wave's place at a new note, so that a
         // place moved unheard would show.
         cell(b, 0, 0, {0, 0, 0, 0xE, 0x74}); cell(b, 1, 0, {0, 0, 0, 0x7, 0x8B}); cell(b, 2, 0, {C4, 1, 0, 0x7, 0}); cell(b, 3, 0, {0, 0, 0, 0x7, 0});
         cell(b, 0, 1, {C4, 3, 0, 0xE, 0x74}); cell(b, 1, 1, {0, 0, 0, 0x7, 0x8B}); cell(b, 2, 1, {0, 0, 0, 0x7, 0});
         cell(b, 3, 1, {C4, 3, 0, 0x7, 0}); cell(b, 4, 1, {0, 0, 0, 0x7, 0}); }},
    {"global volume slide that leaves the volume where it stood ramps nothing fast", [](XmBuild& b) {
         XmBuildInstrument falling = singleSampleInstrument(sawCycle(64, true));
         // Drops from 52 to 18 within a single tick, so the ramp over that tick is steep. H00 and
         // an upward slide from a full global volume change nothing and must not shorten it.
         falling.volumeEnvelope.points = {{0, 52}, {1, 18}};
         falling.volumeEnvelope.flags = 1;
         b.instruments.push_back(falling);
         b.patterns[0].rows = 4;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 0, 1, {0, 0, 0, 0x11, 0x00});
         cell(b, 2, 0, {E4, 3, 0, 0, 0}); cell(b, 2, 1, {0, 0, 0, 0x11, 0x20}); }},
    {"position jump on a pattern loop's row lands on row 0 of its order whichever channel loops", [](XmBuild& b) {
         b.orders = {0, 0};
         b.patterns[0].rows = 4;
         cell(b, 0, 0, {C4, 1, 0x18, 0, 0}); cell(b, 1, 0, {0, 0, 0x20, 0, 0}); cell(b, 2, 0, {0, 0, 0x28, 0, 0});
         // B01 leads to the second order while the other channel's loop has one pass left. The
         // volumes rise from row to row, so the row the song lands on can be told by its level.
         cell(b, 3, 0, {0, 0, 0x30, 0xB, 0x01}); cell(b, 1, 1, {0, 0, 0, 0xE, 0x60}); cell(b, 3, 1, {0, 0, 0, 0xE, 0x61}); }},
    {"note on an instrument without a sample for it is checked against the held sample's relative note", [](XmBuild& b) {
         XmBuildSample low = sawCycle(64, true); low.relativeNote = -12;
         b.instruments.push_back(singleSampleInstrument(low));
         b.instruments.push_back(XmBuildInstrument{});
         b.patterns[0].rows = 6;
         // With -12, note 13 plays as 1, the lowest there is; notes 1 and 12 become -11 and 0, the
         // second only just outside. Instrument 4 has no sample to be asked instead.
         cell(b, 0, 0, {13, 3, 0, 0, 0}); cell(b, 2, 0, {1, 4, 0, 0, 0});
         cell(b, 0, 1, {13, 3, 0, 0, 0}); cell(b, 2, 1, {12, 4, 0, 0, 0}); }},
    {"tremor neither counts nor mutes without a sounding voice", [](XmBuild& b) {
         XmBuildSample shortSound = squareCycle(420, true);
         shortSound.loopType = 0;
         shortSound.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(shortSound));
         b.patterns[0].rows = 4;
         cell(b, 0, 0, {C4, 3, 0, 0x1D, 0x00}); cell(b, 1, 0, {E4, 0, 0, 0, 0});
         // The number on row 0 comes without a note, so the tremor has no voice on channel 1; on
         // channel 0 the 420 frames end after 50 ms. The E-4 shows whether a count or a mute was
         // carried over.
         cell(b, 0, 1, {0, 1, 0, 0x1D, 0x05}); cell(b, 1, 1, {E4, 0, 0, 0, 0}); }},
    {"fadeout stands still while no voice sounds", [](XmBuild& b) {
         XmBuildSample shortSound = squareCycle(1600, true);
         shortSound.loopType = 0;
         shortSound.loopLength = 0;
         // The sample lasts about 190 ms at C-4 and the fadeout needs 33 ticks. The note on row 4,
         // without a number, sounds at whatever level was left when the voice ended.
         XmBuildInstrument held = envelopedInstrument(shortSound, 64, 1000);
         b.instruments.push_back(held);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 4, 0, {C4, 0, 0, 0, 0}); }},
    {"key-off where no voice sounds starts no fadeout of an instrument with a volume envelope", [](XmBuild& b) {
         XmBuildSample shortSound = squareCycle(1600, true);
         shortSound.loopType = 0;
         shortSound.loopLength = 0;
         XmBuildInstrument held = singleSampleInstrument(shortSound);
         // Flat at full level for 200 ticks, so any decline in the second note can only come from
         // a fadeout. At C-5 the sample ends after about 96 ms, before the key-off.
         held.volumeEnvelope.points = {{0, 64}, {200, 64}};
         held.volumeEnvelope.flags = 1;
         held.fadeout = 2000;
         b.instruments.push_back(held);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C5, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {C3, 0, 0, 0, 0}); }},
    {"lone instrument number after a key-off in an older OpenMPT's module starts the fadeout again at the volume envelope's end", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.26.00.00";
         XmBuildInstrument fade = singleSampleInstrument(squareCycle(64, true));
         // Level throughout but with an end at tick 5, so the moment the envelope ends is marked
         // only by what the fadeout of 3000 does from there.
         fade.volumeEnvelope.points = {{0, 64}, {5, 64}};
         fade.volumeEnvelope.flags = 1;
         fade.fadeout = 3000;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {0, 3, 0, 0, 0}); }},
    {"number alone after a Kxx in an older OpenMPT's module, where only a number beside a tone portamento taken silently named the instrument, leaves the note silent", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.22.07.19";
         b.patterns[0].rows = 6;
         b.instruments.push_back(singleSampleInstrument(sawCycle(300, true)));
         XmBuildSample once = sawCycle(200, true); once.loopType = 0; once.loopLength = 0;
         b.instruments.push_back(singleSampleInstrument(once));
         cell(b, 0, 0, {48, 3, 0, 0x3, 0x2F}); cell(b, 1, 0, {48, 0, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0x14, 0x05});
         // Number 4 is a short one-shot, unlike the sounding saw of number 3. It is named alone
         // after the K05, so a voice started or revived by it would stand out.
         cell(b, 3, 0, {0, 4, 0, 0, 0}); }},
    {"number alone after a key-off, where only numbers beside key-offs named the instrument, leaves the note silent until the next", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         // The number stands beside the key-off before any note. After the second key-off it is
         // named alone on row 3, and the E-4 on row 5 has to end the silence. Channel 1 does this
         // with the enveloped instrument.
         cell(b, 0, 0, {kKeyOff, 1, 0, 0, 0}); cell(b, 1, 0, {C4, 0, 0, 0, 0}); cell(b, 2, 0, {kKeyOff, 0, 0, 0, 0});
         cell(b, 3, 0, {0, 1, 0, 0, 0}); cell(b, 5, 0, {E4, 0, 0, 0, 0});
         cell(b, 0, 1, {kKeyOff, 2, 0, 0, 0}); cell(b, 1, 1, {G4, 0, 0, 0, 0}); cell(b, 2, 1, {kKeyOff, 0, 0, 0, 0});
         cell(b, 3, 1, {0, 2, 0, 0, 0}); }},
    {"number beside a K00 sets neither volume nor panning, and the key-off leaves the volume", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         // Volume 32 and a panning to the left, on channel 1 to the right, are kept through the
         // numbered K00. Row 4 has a note without a number, which plays at whatever volume and
         // panning are left.
         cell(b, 0, 0, {C4, 1, 0x30, 0x8, 0x20}); cell(b, 2, 0, {0, 1, 0, 0x14, 0x00}); cell(b, 4, 0, {E4, 0, 0, 0, 0});
         cell(b, 0, 1, {C4, 2, 0x30, 0x8, 0xE0}); cell(b, 2, 1, {G4, 2, 0, 0x14, 0x00}); cell(b, 4, 1, {E4, 0, 0, 0, 0}); }},
    {"number beside a key-off starts the tremor afresh", [](XmBuild& b) {
         b.patterns[0].rows = 6;
         // T00 is under way on row 1 and goes on beside the key-off. On channel 1 it has a real
         // pattern, 2 ticks on and 3 off, so a fresh start falls out of step with one carried on.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1D, 0x00}); cell(b, 2, 0, {kKeyOff, 1, 0, 0x1D, 0x00});
         cell(b, 0, 1, {E4, 1, 0x20, 0, 0}); cell(b, 1, 1, {0, 0, 0, 0x1D, 0x12}); cell(b, 2, 1, {kKeyOff, 1, 0, 0x1D, 0x00}); }},
    {"note in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 starts the tremor afresh", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.patterns[0].rows = 6;
         // The notes on rows 2 and 4 have no number, and row 3 has none of either, so a restart on
         // the notes can be told from a count that runs through.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x1D, 0x00}); cell(b, 2, 0, {E4, 0, 0, 0x1D, 0x00});
         cell(b, 3, 0, {0, 0, 0, 0x1D, 0x00}); cell(b, 4, 0, {G4, 0, 0, 0x1D, 0x00}); }},
    {"note the fadeout stopped in an OpenMPT module from 1.17.02.46 to before 1.18.02.01 starts no voice on a note, tone portamento or retrigger without a number", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(384, true));
         fade.volumeEnvelope.points = {{0, 64}, {200, 64}};
         fade.volumeEnvelope.flags = 1;
         // 3923 empties the fadeout in 9 ticks, before row 3 tries to start a voice. The volume
         // envelope stays at 64 throughout, so it has no part in the silence.
         fade.fadeout = 3923;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {71, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 3, 0, {45, 0, 0x40, 0, 0});
         cell(b, 4, 0, {0, 3, 0, 0, 0}); cell(b, 5, 0, {0, 0, 0, 0xE, 0x92}); cell(b, 7, 0, {C5, 0, 0, 0x3, 0x20});
         // Tries the portamento and the retrigger first and the lone number after them, where
         // channel 0 begins with a plain note.
         cell(b, 0, 1, {E4, 3, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 3, 1, {G4, 0, 0, 0x3, 0x20});
         cell(b, 4, 1, {0, 0, 0, 0xE, 0x92}); cell(b, 5, 1, {0, 3, 0, 0, 0}); cell(b, 7, 1, {C4, 0, 0, 0, 0}); }},
    {"key-off note in an OpenMPT module from 1.17.02.46 to before 1.17.03.02 lets a fadeout a Kxx began run on", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.defaultSpeed = 4;
         XmBuildInstrument fade = singleSampleInstrument(sawCycle(64, true));
         fade.fadeout = 2201;
         b.instruments.push_back(fade);
         b.patterns[0].rows = 8;
         // At speed 4, K03 stands for the last tick of row 1. The fadeout of 2201 takes 15 ticks
         // and so is still running at the key-off on row 4, whose volume slide up makes it heard.
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x14, 0x03}); cell(b, 4, 0, {kKeyOff, 0, 0x71, 0, 0}); }},
    {"voice quieter than a 4096th of full scale on a side is silent there", [](XmBuild& b) {
         XmBuildInstrument faint = envelopedInstrument(squareCycle(64, true), 3, 0);
         b.instruments.push_back(faint);
         b.patterns[0].rows = 8;
         // 0x11 is volume 1, and the envelope stands at 3: 1/64 of 3/64 is 3/4096 of full level,
         // before panning and mix level take their share.
         cell(b, 0, 0, {C4, 3, 0x11, 0, 0}); }},
    {"delayed key-off plays an instrument with a volume envelope again: its sample's volume and panning, the key held", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 2, 0x20, 0, 0}); cell(b, 2, 0, {kKeyOff, 0, 0, 0xE, 0xD3});
         // Panned left and scaled down by Rxy first, so the sample's own volume and panning are
         // heard to come back. The key is already released here, while on channel 0 it is still
         // held.
         cell(b, 0, 1, {G4, 2, 0, 0x8, 0x20}); cell(b, 1, 1, {0, 0, 0, 0x1B, 0x62}); cell(b, 2, 1, {kKeyOff, 0, 0, 0, 0});
         cell(b, 3, 1, {kKeyOff, 0, 0, 0xE, 0xD2}); }},
    {"delayed key-off in an OpenMPT module from 1.17.02.46 to before 1.18 releases the key as a key-off does", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.patterns[0].rows = 8;
         // The first two cells are those of the case before. In this version the same key-off on
         // tick 3 must let the envelope go and not start it again.
         cell(b, 0, 0, {C4, 2, 0x20, 0, 0}); cell(b, 2, 0, {kKeyOff, 0, 0, 0xE, 0xD3});
         cell(b, 0, 1, {G4, 2, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 3, 1, {kKeyOff, 0, 0, 0xE, 0xD2}); }},
    {"retrigger presses a released key again: E9x's volume envelope holds at its sustain, the auto-vibrato sweeps on, the fadeout runs on", [](XmBuild& b) {
         b.channels = 3;
         XmBuildInstrument held = singleSampleInstrument(squareCycle(48, false));
         held.volumeEnvelope.points = {{0, 64}, {10, 48}, {40, 0}};
         held.volumeEnvelope.flags = 3;
         // The sustain lies at tick 10, level 48, and the envelope falls to 0 after it, so a key
         // pressed again holds at 48 while one left released dies away. The fadeout of 400 takes
         // 82 ticks and lies over both.
         held.volumeEnvelope.sustainPoint = 1;
         held.fadeout = 400;
         held.vibratoType = 1; held.vibratoSweep = 60; held.vibratoDepth = 8; held.vibratoRate = 9;
         b.instruments.push_back(held);
         XmBuildInstrument swept = singleSampleInstrument(sawCycle(64, true));
         swept.volumeEnvelope.points = {{0, 64}, {10, 64}};
         swept.volumeEnvelope.flags = 1;
         swept.vibratoType = 1; swept.vibratoSweep = 60; swept.vibratoDepth = 15; swept.vibratoRate = 9;
         // Stays at 64 and has no fadeout, so channel 1 shows the auto-vibrato's sweep alone.
         b.instruments.push_back(swept);
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0xE, 0x92});
         cell(b, 0, 1, {G4, 4, 0x20, 0, 0}); cell(b, 1, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 1, {0, 0, 0, 0x1B, 0x03});
         // An envelope a key-off released passes its sustain point, even one
         // it still stands on when the retrigger comes.
         XmBuildInstrument falling = singleSampleInstrument(sawCycle(64, true));
         // Sustains on its first point, so the envelope has not moved at all when the key-off and
         // the R01 come together on row 3.
         falling.volumeEnvelope.points = {{0, 64}, {36, 0}};
         falling.volumeEnvelope.flags = 3;
         falling.volumeEnvelope.sustainPoint = 0;
         b.instruments.push_back(falling);
         cell(b, 0, 2, {E4, 5, 0x30, 0, 0}); cell(b, 3, 2, {kKeyOff, 0, 0, 0x1B, 0x01}); }},
    {"retrigger after a number beside a key-off is the note the number comes due with: the next note leaves the fadeout running", [](XmBuild& b) {
         XmBuildInstrument held = singleSampleInstrument(squareCycle(48, false));
         held.volumeEnvelope.points = {{0, 64}, {10, 48}, {40, 0}};
         held.volumeEnvelope.flags = 3;
         held.volumeEnvelope.sustainPoint = 1;
         // 600 takes 55 ticks, so the fadeout is still going at the E-4 on row 3. Channel 0 spends
         // the number by E93 and channel 1 by R03.
         held.fadeout = 600;
         b.instruments.push_back(held);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 3, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0xE, 0x93});
         cell(b, 3, 0, {E4, 0, 0, 0, 0});
         cell(b, 0, 1, {G4, 3, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 3, 0, 0, 0}); cell(b, 2, 1, {0, 0, 0, 0x1B, 0x03});
         cell(b, 3, 1, {C5, 0, 0, 0, 0}); }},
    {"number beside a key-off sets its volume ramping over the tick, beside a delayed one fast", [](XmBuild& b) {
         b.defaultSpeed = 2;
         XmBuildSample quiet = sawCycle(64, true); quiet.volume = 16;
         b.instruments.push_back(singleSampleInstrument(quiet));
         b.instruments.push_back(singleSampleInstrument(quiet));
         cell(b, 0, 0, {C4, 3, 0x50, 0, 0}); cell(b, 0, 1, {G4, 4, 0x50, 0, 0});
         // Repeats the drop from 64 to the sample's 16 on each odd row and back on the even ones,
         // so the length of the ramp is heard many times. At speed 2 the delay of 1 is the row's
         // last tick.
         for (int r = 1; r < 15; r += 2) {
             cell(b, r, 0, {kKeyOff, 3, 0, 0, 0}); cell(b, r, 1, {kKeyOff, 4, 0, 0xE, 0xD1});
             cell(b, r + 1, 0, {0, 0, 0x50, 0, 0}); cell(b, r + 1, 1, {0, 0, 0x50, 0, 0});
         } }},
    {"retrigger on the row of a number beside a key-off starts the fadeout again from full, E9x stops it", [](XmBuild& b) {
         XmBuildInstrument fading = singleSampleInstrument(sawCycle(64, true));
         // 244 takes 135 ticks, so a fadeout begun on row 1 has only gone part of the way by row
         // 4: full level, the level reached, and a standstill can be told apart.
         fading.fadeout = 244;
         b.instruments.push_back(fading);
         b.patterns[0].rows = 8;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 4, 0, {kKeyOff, 3, 0, 0x1B, 0x02});
         cell(b, 0, 1, {G4, 3, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 4, 1, {kKeyOff, 3, 0, 0xE, 0x92}); }},
    {"note bringing in another instrument's envelope where its sustain point lies moves on: only an envelope's own sustain holds it", [](XmBuild& b) {
         b.defaultSpeed = 1;
         b.patterns[0].rows = 12;
         XmBuildInstrument plain = singleSampleInstrument(squareCycle(48, false));
         // Falls slowly over 260 ticks, so its position on row 3 is still close to the start,
         // where the other instrument has its sustain point at tick 0.
         plain.volumeEnvelope.points = {{0, 64}, {260, 31}};
         plain.volumeEnvelope.flags = 1;
         b.instruments.push_back(plain);
         XmBuildInstrument held = singleSampleInstrument(sawCycle(64, true));
         held.volumeEnvelope.points = {{0, 10}, {34, 64}};
         held.volumeEnvelope.flags = 3;
         held.volumeEnvelope.sustainPoint = 0;
         b.instruments.push_back(held);
         cell(b, 1, 0, {C4, 3, 0, 0, 0}); cell(b, 2, 0, {0, 4, 0, 0, 0}); cell(b, 3, 0, {G4, 0, 0, 0, 0}); }},
    {"note its fadeout ran out in an OpenMPT module from 1.17.02.46 to before 1.18.02.01 stays silent through retriggers and notes without a number", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.18.00.00";
         b.channels = 3;
         XmBuildInstrument fading = singleSampleInstrument(squareCycle(48, false));
         fading.volumeEnvelope.points = {{0, 64}, {10, 64}};
         fading.volumeEnvelope.flags = 1;
         // 1257 takes 27 ticks. After that channel 0 tries a retrigger and channel 1 a plain note,
         // each followed by a lone number to see whether that brings the sound back.
         fading.fadeout = 1257;
         b.instruments.push_back(fading);
         b.patterns[0].rows = 12;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 5, 0, {0, 0, 0, 0xE, 0x91});
         cell(b, 7, 0, {0, 3, 0, 0, 0});
         cell(b, 0, 1, {G4, 3, 0, 0, 0}); cell(b, 1, 1, {kKeyOff, 0, 0, 0, 0}); cell(b, 7, 1, {C3, 0, 0, 0, 0});
         cell(b, 8, 1, {0, 3, 0, 0, 0});
         // A number beside the key-off lets the next note pause the fadeout and sound.
         cell(b, 0, 2, {E4, 3, 0, 0, 0}); cell(b, 1, 2, {kKeyOff, 3, 0, 0, 0}); cell(b, 7, 2, {C4, 0, 0, 0, 0}); }},
    {"arpeggio in an OpenMPT module before 1.18 counts its ticks on through the row's pattern delay repeats", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         b.defaultSpeed = 5;
         b.patterns[0].rows = 4;
         // 0xE4 plays the row five times, 25 ticks in all. 5 is no multiple of 3, so counting from
         // each repeat's start would begin the arpeggio anew where the running count is in the
         // middle.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {0, 0, 0, 0x0, 0x47}); cell(b, 1, 1, {0, 0, 0, 0xE, 0xE4}); }},
    {"volume envelope sounds in quarter steps rounded to the nearest", [](XmBuild& b) {
         XmBuildInstrument rising = singleSampleInstrument(squareCycle(64, true));
         // Rises by 6/38, about 0.16, a tick. In quarter steps the first ticks give 0.25, 0.25 and
         // 0.5, where cutting off would give 0, 0.25 and 0.25.
         rising.volumeEnvelope.points = {{0, 0}, {38, 6}};
         rising.volumeEnvelope.flags = 1;
         b.instruments.push_back(rising);
         b.patterns[0].rows = 2;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); }},
    {"old note fading out under a new one sounds its own period without vibrato, its auto-vibrato a tick on", [](XmBuild& b) {
         b.linearFrequencies = false;
         b.defaultSpeed = 2;
         // Two ticks a row at tempo 255 are some 865 frames, and each row brings a new note on
         // both channels. The short fade of the old note is thus a real part of the sound.
         b.defaultTempo = 255;
         b.patterns[0].rows = 32;
         XmBuildInstrument bent = singleSampleInstrument(noiseSample(8000));
         bent.vibratoType = 1; bent.vibratoDepth = 15; bent.vibratoRate = 128;
         b.instruments.push_back(bent);
         b.instruments.push_back(singleSampleInstrument(noiseSample(8000)));
         cell(b, 0, 0, {85, 3, 0, 0xE, 0x44}); cell(b, 0, 1, {83, 4, 0, 0xE, 0x44});
         for (int r = 1; r < 32; ++r) {
             cell(b, r, 0, {static_cast<uint8_t>(r % 2 ? 85 : 90), 3, 0, 0x4, 0xFF});
             // Channel 1 does the same without auto-vibrato: instrument 4 is plain noise, so what
             // it shows comes from the channel's own vibrato.
             cell(b, r, 1, {static_cast<uint8_t>(r % 2 ? 83 : 88), 4, 0, 0x4, 0xFF});
         } }},
    {"pattern loop after a break on a row of one tick leaves its row to the pattern after the one broken to", [](XmBuild& b) {
         b.defaultSpeed = 1;
         // Tempo 32 makes the row's one tick about 78 ms long, so the few rows that are played
         // each last long enough to be told apart.
         b.defaultTempo = 32;
         b.orders = {0, 1, 2};
         b.patterns.resize(3);
         for (XmBuildPattern& p : b.patterns) p.rows = 8;
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 4, 1, {0, 0, 0, 0xE, 0x60});
         // Break and loop end share row 5. The loop start on row 4 is the row left over, and the
         // rising notes in patterns 1 and 2 show which of them begins there.
         cell(b, 5, 0, {0, 0, 0, 0xD, 0x00}); cell(b, 5, 1, {0, 0, 0, 0xE, 0x61});
         for (int r = 0; r < 8; ++r) {
             xmCell(b, 1, r, 0) = {static_cast<uint8_t>(C4 + r), 1, 0, 0, 0};
             xmCell(b, 2, r, 0) = {static_cast<uint8_t>(C5 + r), 1, 0, 0, 0};
         } }},
    {"pattern loop back to a row its pattern lacks goes on to the next pattern's row 0 and leaves its row to the one after", [](XmBuild& b) {
         b.orders = {0, 1, 2, 3};
         b.patterns.resize(4);
         b.patterns[0].rows = 5;
         b.patterns[1].rows = 2;
         b.patterns[2].rows = 5;
         b.patterns[3].rows = 5;
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 3, 1, {0, 0, 0, 0xE, 0x60});
         // E60 stands on row 3 of the first pattern and the loop end in the second, which has only
         // 2 rows. Patterns 2 and 3 have a pitch of their own for each row, to show where each
         // begins.
         xmCell(b, 1, 0, 0) = {E4, 1, 0, 0, 0}; xmCell(b, 1, 1, 1) = {0, 0, 0, 0xE, 0x61};
         for (int r = 0; r < 5; ++r) {
             xmCell(b, 2, r, 0) = {static_cast<uint8_t>(C3 + r), 1, 0, 0, 0};
             xmCell(b, 3, r, 0) = {static_cast<uint8_t>(C5 + r), 1, 0, 0, 0};
         } }},
    {"E5x beside a tone portamento note puts it at its period with that finetune at once, heading on for the old finetune's target", [](XmBuild& b) {
         b.patterns[0].rows = 8;
         // E50 and E5F tune the two notes to the ends of the scale, as far from the old tuning as
         // it goes. 0xF1 and 0xF4 then slide on at different speeds.
         cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 1, 0, {C5, 0, 0xF1, 0xE, 0x50}); cell(b, 4, 0, {C4, 0, 0xF4, 0xE, 0x5F}); }},
    {"global volume slide on a volume envelope's slope ramps fast on top of the envelope's ramp over the tick", [](XmBuild& b) {
         XmBuildInstrument zigzag = singleSampleInstrument(squareCycle(64, true));
         // Points on ticks 0 to 11, 64 on the even and 8 on the odd ones, so the volume is on a
         // steep slope on every tick while the global volume slides down by 1. Twelve is the most
         // an XM envelope holds.
         for (uint16_t t = 0; t < 12; ++t) zigzag.volumeEnvelope.points.push_back({t, static_cast<uint16_t>(t % 2 ? 8 : 64)});
         zigzag.volumeEnvelope.flags = 1;
         b.instruments.push_back(zigzag);
         b.patterns[0].rows = 4;
         cell(b, 0, 0, {C4, 3, 0, 0, 0});
         for (int r = 0; r < 2; ++r) cell(b, r, 1, {0, 0, 0, 0x11, 0x01}); }},
    {"auto-vibrato sweep runs on through a key-off note alone that mutes an instrument without a volume envelope", [](XmBuild& b) {
         XmBuildInstrument v = singleSampleInstrument(noiseSample(8000));
         v.vibratoSweep = 23; v.vibratoDepth = 13; v.vibratoRate = 12;
         b.instruments.push_back(v);
         b.patterns[0].rows = 6;
         // 0xA0 on 6xy slides the volume up by 10 a tick, so the muted noise comes back and lets
         // the auto-vibrato's depth be heard.
         cell(b, 0, 0, {58, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0x6, 0xA0}); }},
    {"volume column's vibrato beside 4xy in an OpenMPT module before 1.27 moves the vibrato on once a tick with it", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.26.00.00";
         b.instruments.push_back(singleSampleInstrument(noiseSample(8000)));
         b.patterns[0].rows = 6;
         // 0xB3 stands beside 482 and then beside 400. Moved on twice a tick, the wave would run
         // at double speed, which shows at once in noise.
         cell(b, 0, 0, {74, 3, 0, 0x4, 0x10}); cell(b, 1, 0, {0, 0, 0xB3, 0x4, 0x82}); cell(b, 2, 0, {0, 0, 0xB3, 0x4, 0x00}); }},
    {"tone portamento onto another instrument in an OpenMPT 1.17 module goes on forwards from where a ping-pong loop read its sample", [](XmBuild& b) {
         b.trackerName = "OpenMPT 1.17.02.54";
         // Tempo 169 makes ticks of about 652 frames, which sets where in the 48-frame loop the
         // portamento finds the voice, sometimes on its way back.
         b.defaultTempo = 169;
         b.patterns[0].rows = 12;
         XmBuildSample looped = noiseSample(48); looped.loopType = 2; looped.loopLength = 48;
         b.instruments.push_back(singleSampleInstrument(looped));
         b.instruments.push_back(singleSampleInstrument(noiseSample(288)));
         for (int r = 0; r < 12; r += 2) { cell(b, r, 0, {71, 3, 0, 0, 0}); cell(b, r + 1, 0, {58, 4, 0, 0x3, 0x40}); } }},
    {"key-off note alone that mutes an instrument without a volume envelope leaves its panning envelope on the sustain", [](XmBuild& b) {
         XmBuildInstrument swing = singleSampleInstrument(squareCycle(64, true));
         swing.panningEnvelope.points = {{0, 32}, {18, 63}, {53, 0}};
         swing.panningEnvelope.flags = 3;
         // Comes to rest at tick 18, panned right, and would swing to hard left if the key-off
         // released it. C40 on row 2 makes the muted note audible.
         swing.panningEnvelope.sustainPoint = 1;
         b.instruments.push_back(swing);
         b.patterns[0].rows = 12;
         cell(b, 0, 0, {C4, 3, 0, 0, 0}); cell(b, 1, 0, {kKeyOff, 0, 0, 0, 0}); cell(b, 2, 0, {0, 0, 0, 0xC, 0x40}); }},
};

// Has no state of its own; it only ties the table's type to the parameterised test and its
// instantiation below.
class EffectCases : public ::testing::TestWithParam<EffectCase> {};

// The bars the module misses against libopenmpt (empty: it plays alike).
std::string differences(const std::vector<uint8_t>& bytes)
{
    // An upper limit of 10 seconds, so a module whose song never ends cannot keep a renderer busy;
    // normally both stop at the song's end.
    const int32_t maxFrames = 10 * 44100;
    const StereoRender reference = renderWithOpenmpt(bytes.data(), bytes.size(), maxFrames, RenderEnd::kStopAtSongEnd);
    // A renderer that fails gives a text and so a failed test, not an empty and seemingly equal
    // comparison. The prefix says which side it was, the reference being asked first.
    if (!reference.error.empty()) return "libopenmpt: " + reference.error;
    const StereoRender ours = renderWithPlayer(bytes.data(), bytes.size(), maxFrames, RenderEnd::kStopAtSongEnd);
    if (!ours.error.empty()) return "ours: " + ours.error;
    CompareOptions options;
    // These modules last a few seconds at most, so short segments are needed for a fault on a
    // single row to weigh enough.
    options.segmentSeconds = 0.25;
    const FidelityFigures f = compareRenders(ours, reference, options);
    // Checks the absolute level as well, because several cases are about the mix level and would
    // pass on shape alone.
    return fidelityFailures(f, FidelityBars{}, /*checkRmsLevel=*/true);
}

TEST_P(EffectCases, MatchesLibopenmpt)
{
    const EffectCase& c = GetParam();
    // Built anew for each case: write may replace the default instruments, the tracker name or the
    // order list.
    XmBuild b = baseModule();
    c.write(b);
    const std::string failures = differences(buildXm(b));
    EXPECT_TRUE(failures.empty()) << c.name << ":\n" << failures;
}

// What the builder cannot write: bytes old ModPlug Tracker leaves 0 (a sample
// header's reserved byte, FT2's settings past an instrument's fadeout). Under
// FT2's name with a zero-padded song name, one set makes the file another
// tracker's mix, not old ModPlug's.
TEST(EffectCaseBytes, ByteOldModplugLeavesZeroSetUnderFt2sNameAndAZeroPaddedSongNameGivesAnotherTrackersMix)
{
    XmBuild b = baseModule();
    b.name = "zero padded";
    cell(b, 0, 0, {C4, 1, 0, 0, 0}); cell(b, 0, 1, {E4, 1, 0x30, 0x8, 0x40}); cell(b, 6, 0, {0, 0, 0, 0x0, 0x47});
    // buildXm fills this in with the byte positions of the headers, so the patches below need not
    // work out the file's layout.
    XmLayout where;
    const std::vector<uint8_t> built = buildXm(b, &where);
    // Byte 17 of a sample header is the reserved one after the relative note. In the instrument
    // header the fadeout takes bytes 239 and 240, so 243 lies in the settings behind it.
    for (const size_t offset : {where.sampleHeaders[1] + 17, where.instrumentHeaders[0] + 243}) {
        // A fresh copy for each offset, so only one byte is changed at a time and either is shown
        // to be enough.
        std::vector<uint8_t> bytes = built;
        bytes[offset] = 6;
        const std::string failures = differences(bytes);
        EXPECT_TRUE(failures.empty()) << "byte " << offset << ":\n" << failures;
    }
}

// Makes one test of each entry in kCases, under a name derived from the case's own, so a single
// case can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Ft2, EffectCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                             // googletest accepts only letters, digits and underscores here, so
                             // "K00 next to a volume-column command" becomes
                             // K00_next_to_a_volume_column_command. The cast to unsigned char is
                             // needed because isalnum is undefined for negative values.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                             return name;
                         });

}  // namespace
