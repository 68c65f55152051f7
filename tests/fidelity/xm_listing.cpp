/*
 * Turns a built module into readable text and into a sorted list of the features it uses. Both
 * jobs lean on the same two decoders, one for effects and one for the volume column, which give an
 * empty string when a cell has nothing to name, so callers test for emptiness rather than for
 * codes. The listing walks header, instruments and then the patterns in the order they are first
 * played. The feature scan walks the played patterns and then the instruments, collecting names in
 * a set. Nothing here changes the module or keeps state between calls.
 */
#include "fidelity/xm_listing.hpp"

#include <cstdarg>
#include <cstdio>
#include <set>

namespace {

const char* const kNoteNames[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};

// Gives the single character shown for an effect number: 0 to 9 stay digits and 10 upward become
// letters, so 10 is A, 20 is K and 33 is X.
char effectLetter(uint8_t effect)
{
    return effect < 10 ? static_cast<char>('0' + effect) : static_cast<char>('A' + effect - 10);
}

// Declared apart from its definition to carry the attribute, which lets the compiler check every
// argument against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...)
{
    // One call yields at most 511 characters and vsnprintf cuts off the rest, so long output such
    // as the order list is built from many small calls.
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

const char* loopName(uint8_t loopType)
{
    // Only the two low bits select the loop kind; higher bits are ignored here.
    switch (loopType & 3) {
    case 1: return "forward loop";
    case 2: return "ping-pong loop";
    default: return "no loop";
    }
}

// Bit 0 of the flags means on, bit 1 sustain and bit 2 loop. Sustain and loop are printed even
// when bit 0 is clear, so a switched-off envelope still shows its settings.
std::string envelopeText(const XmBuildEnvelope& e)
{
    std::string text = format("%s, %zu points", (e.flags & 1) ? "on" : "off", e.points.size());
    for (const XmBuildEnvelopePoint& p : e.points) text += format(" (%u,%u)", p.frame, p.value);
    if (e.flags & 2) text += format(", sustain at point %u", e.sustainPoint);
    if (e.flags & 4) text += format(", loop points %u..%u", e.loopStart, e.loopEnd);
    return text;
}

// The sample width decides which of the two data vectors holds the frames; the other is not looked
// at.
size_t frames(const XmBuildSample& s) { return s.is16Bit ? s.data16.size() : s.data8.size(); }

}  // namespace

std::string noteName(uint8_t note)
{
    if (note == 0) return "---";
    if (note == 97) return "==";
    if (note > 97) return format("?%02X", note);
    // Notes count from 1, hence the subtraction: 49 gives 48 % 12 = 0 and 48 / 12 = 4, so C-4,
    // while 96 gives B-7. The returns above keep 0 out, which would index before the table.
    return format("%s%d", kNoteNames[(note - 1) % 12], (note - 1) / 12);
}

std::string effectName(uint8_t effect, uint8_t parameter)
{
    static const char* const kExtended[16] = {
        "E0x",              "E1x fine portamento up", "E2x fine portamento down", "E3x glissando control",
        "E4x vibrato waveform", "E5x set finetune",   "E6x pattern loop",         "E7x tremolo waveform",
        "E8x",              "E9x retrigger",          "EAx fine volume slide up", "EBx fine volume slide down",
        "ECx note cut",     "EDx note delay",         "EEx pattern delay",        "EFx"};
    // Must come before the switch, because effect 0 with a parameter is an arpeggio and an empty
    // cell would otherwise be named as one.
    if (effect == 0 && parameter == 0) return "";
    switch (effect) {
    case 0x0: return "0xy arpeggio";
    case 0x1: return "1xx portamento up";
    case 0x2: return "2xx portamento down";
    case 0x3: return "3xx tone portamento";
    case 0x4: return "4xy vibrato";
    case 0x5: return "5xy tone portamento + volume slide";
    case 0x6: return "6xy vibrato + volume slide";
    case 0x7: return "7xy tremolo";
    case 0x8: return "8xx set panning";
    case 0x9: return "9xx sample offset";
    case 0xA: return "Axy volume slide";
    case 0xB: return "Bxx position jump";
    case 0xC: return "Cxx set volume";
    case 0xD: return "Dxx pattern break";
    // The high half of the parameter picks the extended command: 0xD3 gives entry 13, the note
    // delay, and the low half is its value.
    case 0xE: return kExtended[parameter >> 4];
    // Parameters 0x00 to 0x1F set the speed and 0x20 upward the tempo, so the same effect number
    // yields two feature names.
    case 0xF: return parameter < 0x20 ? "Fxx set speed" : "Fxx set tempo";
    case 16: return "Gxx set global volume";
    case 17: return "Hxy global volume slide";
    case 20: return "Kxx key-off";
    case 21: return "Lxx envelope position";
    case 25: return "Pxy panning slide";
    case 27: return "Rxy multi-retrigger";
    case 29: return "Txy tremor";
    case 33:
        return (parameter >> 4) == 1 ? "X1x extra fine portamento up"
               : (parameter >> 4) == 2 ? "X2x extra fine portamento down"
                                       : "Xxx (none)";
    default: return format("%cxx (none)", effectLetter(effect));
    }
}

std::string volumeColumnName(uint8_t volume)
{
    // Every name returned below starts with the four characters "vol ", which listXm cuts off; a
    // new name has to keep that prefix.
    if (volume < 0x10) return "";
    if (volume <= 0x50) return "vol set volume";
    // Values 0x51 to 0x5F also get here, match no case and end up as "vol (none)".
    switch (volume >> 4) {
    case 0x6: return "vol -x volume slide down";
    case 0x7: return "vol +x volume slide up";
    case 0x8: return "vol Dx fine volume slide down";
    case 0x9: return "vol Ux fine volume slide up";
    case 0xA: return "vol Sx vibrato speed";
    case 0xB: return "vol Vx vibrato";
    case 0xC: return "vol Px set panning";
    case 0xD: return "vol Lx panning slide left";
    case 0xE: return "vol Rx panning slide right";
    case 0xF: return "vol Mx tone portamento";
    default: return "vol (none)";
    }
}

std::string listXm(const XmBuild& b)
{
    std::string text = format("tracker \"%s\", %s frequencies, speed %u, tempo %u, %u channels, orders",
                              b.trackerName.c_str(), b.linearFrequencies ? "linear" : "Amiga", b.defaultSpeed,
                              b.defaultTempo, b.channels);
    for (uint8_t order : b.orders) text += format(" %u", order);
    text += format(", restart at %u\n", b.restartPosition);
    // Shown from 1 and in hex, so the heading matches the instrument column of the cells below.
    for (size_t i = 0; i < b.instruments.size(); ++i) {
        const XmBuildInstrument& ins = b.instruments[i];
        text += format("instrument %02zX: %zu samples", i + 1, ins.samples.size());
        if (ins.samples.size() > 1) {
            text += ", keymap";
            // Joins neighbouring notes that use the same sample into one range. The index counts
            // from 0 and noteName from 1, hence the + 1. With sample 0 for the first 48 notes and
            // 1 for the rest, this prints C-0..B-3:0 and C-4..B-7:1.
            for (int n = 0; n < 96;) {
                int end = n;
                while (end + 1 < 96 && ins.sampleForNote[end + 1] == ins.sampleForNote[n]) ++end;
                text += format(" %s..%s:%u", noteName(static_cast<uint8_t>(n + 1)).c_str(),
                               noteName(static_cast<uint8_t>(end + 1)).c_str(), ins.sampleForNote[n]);
                n = end + 1;
            }
        }
        text += "\n";
        // An envelope that is off but still has points is listed too, so leftover data stays
        // visible.
        if (ins.volumeEnvelope.flags || !ins.volumeEnvelope.points.empty())
            text += "  volume envelope " + envelopeText(ins.volumeEnvelope) + "\n";
        if (ins.panningEnvelope.flags || !ins.panningEnvelope.points.empty())
            text += "  panning envelope " + envelopeText(ins.panningEnvelope) + "\n";
        if (ins.fadeout) text += format("  fadeout %u\n", ins.fadeout);
        // Any nonzero field brings up the line, whereas xmFeatures counts auto-vibrato only when
        // the depth is nonzero.
        if (ins.vibratoDepth || ins.vibratoRate || ins.vibratoSweep || ins.vibratoType)
            text += format("  auto-vibrato type %u, sweep %u, depth %u, rate %u\n", ins.vibratoType, ins.vibratoSweep,
                           ins.vibratoDepth, ins.vibratoRate);
        for (size_t s = 0; s < ins.samples.size(); ++s) {
            const XmBuildSample& smp = ins.samples[s];
            text += format("  sample %zu: %d-bit, %zu frames, %s", s, smp.is16Bit ? 16 : 8, frames(smp),
                           loopName(smp.loopType));
            if (smp.loopType) text += format(" from %u for %u", smp.loopStart, smp.loopLength);
            text += format(", volume %u, finetune %d, relative note %d, panning %u\n", smp.volume, smp.finetune,
                           smp.relativeNote, smp.panning);
        }
    }
    for (size_t o = 0; o < b.orders.size(); ++o) {
        const uint8_t index = b.orders[o];
        // An order may name a pattern the module does not have; it appears in the header's order
        // list but has no rows to print.
        if (index >= b.patterns.size()) continue;
        // Each pattern once, at the first order that plays it.
        bool earlier = false;
        for (size_t e = 0; e < o; ++e) earlier = earlier || b.orders[e] == index;
        if (earlier) continue;
        const XmBuildPattern& p = b.patterns[index];
        text += format("order %zu: pattern %u, %d rows\n", o, index, p.rows);
        for (int32_t r = 0; r < p.rows; ++r) {
            for (int32_t c = 0; c < b.channels; ++c) {
                // Cells lie row by row: with 4 channels, row 2 channel 3 is cell 11. The check
                // after this copes with a pattern that holds fewer cells than its rows and
                // channels call for.
                const size_t at = static_cast<size_t>(r) * b.channels + static_cast<size_t>(c);
                if (at >= p.cells.size()) continue;
                const XmBuildCell& cell = p.cells[at];
                if (!cell.note && !cell.instrument && !cell.volume && !cell.effect && !cell.parameter) continue;
                // The c_str() pointers refer to temporary strings that live until the end of this
                // full statement, so the calls must stay inside it.
                std::string line = format("  row %3d ch %2d:  %-3s %s %s %s", r, c, noteName(cell.note).c_str(),
                                          cell.instrument ? format("%02X", cell.instrument).c_str() : "--",
                                          cell.volume ? format("v=%02X", cell.volume).c_str() : "....",
                                          (cell.effect || cell.parameter)
                                              ? format("%c%02X", effectLetter(cell.effect), cell.parameter).c_str()
                                              : "...");
                std::string why;
                const std::string volume = volumeColumnName(cell.volume);
                const std::string effect = effectName(cell.effect, cell.parameter);
                // Drops the "vol " prefix, since the note after the semicolon is already about
                // this cell.
                if (!volume.empty()) why += volume.substr(4);
                if (!effect.empty()) why += (why.empty() ? "" : ", ") + effect;
                text += line + (why.empty() ? "" : "  ; " + why) + "\n";
            }
        }
    }
    return text;
}

// Patterns count only if an order plays them, while instruments count whether or not a note uses
// them. A pattern played twice is scanned twice, which the set makes harmless.
std::vector<std::string> xmFeatures(const XmBuild& b)
{
    std::set<std::string> features;
    if (!b.linearFrequencies) features.insert("Amiga frequencies");
    for (uint8_t order : b.orders) {
        if (order >= b.patterns.size()) continue;
        for (const XmBuildCell& c : b.patterns[order].cells) {
            if (c.note == 97) features.insert("key-off note");
            if (c.instrument && !c.note) features.insert("instrument number without a note");
            const std::string volume = volumeColumnName(c.volume);
            if (!volume.empty()) features.insert(volume);
            const std::string effect = effectName(c.effect, c.parameter);
            if (!effect.empty()) features.insert(effect);
        }
    }
    for (const XmBuildInstrument& ins : b.instruments) {
        if (ins.volumeEnvelope.flags & 1) features.insert("volume envelope");
        // Sustain and loop count only together with the on bit: flags 3 gives envelope and
        // sustain, 5 envelope and loop, 7 all three, and 2 alone gives nothing.
        if ((ins.volumeEnvelope.flags & 3) == 3) features.insert("volume envelope sustain");
        if ((ins.volumeEnvelope.flags & 5) == 5) features.insert("volume envelope loop");
        if (ins.panningEnvelope.flags & 1) features.insert("panning envelope");
        if ((ins.panningEnvelope.flags & 3) == 3) features.insert("panning envelope sustain");
        if ((ins.panningEnvelope.flags & 5) == 5) features.insert("panning envelope loop");
        if (ins.fadeout) features.insert("fadeout");
        if (ins.vibratoDepth) features.insert("auto-vibrato");
        for (const XmBuildSample& s : ins.samples) {
            if ((s.loopType & 3) == 2) features.insert("ping-pong loop");
            if (s.finetune) features.insert("finetune");
            if (s.relativeNote) features.insert("relative note");
        }
    }
    // The set hands the names out in sorted order, so equal modules give equal lists.
    return {features.begin(), features.end()};
}
