/*
 * Turns a description of a module into the bytes of an XM file, and offers helpers that make such
 * descriptions. buildXm appends the parts in file order: header, patterns, then for each
 * instrument its header, its sample headers and its sample data. It notes the offset of each part
 * as it goes, so that a test can patch the result with putU16 and putU32. Overrides change the
 * numbers written, not the data that follows, apart from the header sizes, which also pad or cut
 * the header itself.
 */
#include "support/xm_builder.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

void appendU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

// Low byte first, as are all numbers in the file, whatever the byte order of the host.
void appendU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void appendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Text fields are space-padded in FT2's files except names, which are zero-padded.
void appendText(std::vector<uint8_t>& out, const std::string& text, size_t width, uint8_t pad)
{
    // Longer text is cut at width, and no terminator is added when it fills the field.
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : pad);
}

void appendEnvelopePoints(std::vector<uint8_t>& out, const XmBuildEnvelope& env)
{
    // The file has room for exactly 12 points, 48 bytes. Missing points are written as zeros and
    // extra ones dropped, though the count byte may still state more.
    for (size_t i = 0; i < 12; ++i) {
        XmBuildEnvelopePoint p = i < env.points.size() ? env.points[i] : XmBuildEnvelopePoint{0, 0};
        appendU16(out, p.frame);
        appendU16(out, p.value);
    }
}

uint8_t envelopeCount(const XmBuildEnvelope& env)
{
    return static_cast<uint8_t>(env.pointCountOverride >= 0 ? env.pointCountOverride : env.points.size());
}

// Just the vector that is16Bit selects counts; data in the other one is ignored.
size_t sampleFrames(const XmBuildSample& s) { return s.is16Bit ? s.data16.size() : s.data8.size(); }

}  // namespace

// Overwrites in place and never grows the vector: at() throws std::out_of_range when the offset
// lies past the end.
void putU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes.at(offset) = static_cast<uint8_t>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

// A cell becomes a flag byte with the top bit set, then its nonzero fields. Note 49 with
// instrument 1 gives 0x83, 49, 1, and an empty cell gives 0x80 alone. A full cell has no flag
// byte, so its note must stay below 0x80 for a reader to tell the two forms apart; valid notes end
// at 97.
std::vector<uint8_t> packPattern(const std::vector<XmBuildCell>& cells)
{
    std::vector<uint8_t> out;
    for (const XmBuildCell& c : cells) {
        uint8_t flags = 0;
        if (c.note) flags |= 0x01;
        if (c.instrument) flags |= 0x02;
        if (c.volume) flags |= 0x04;
        if (c.effect) flags |= 0x08;
        if (c.parameter) flags |= 0x10;
        if (flags == 0x1F) {
            // All five fields: the unpacked form is shorter than flag byte plus five.
            out.insert(out.end(), {c.note, c.instrument, c.volume, c.effect, c.parameter});
            continue;
        }
        out.push_back(static_cast<uint8_t>(0x80 | flags));
        if (c.note) out.push_back(c.note);
        if (c.instrument) out.push_back(c.instrument);
        if (c.volume) out.push_back(c.volume);
        if (c.effect) out.push_back(c.effect);
        if (c.parameter) out.push_back(c.parameter);
    }
    return out;
}

std::vector<uint8_t> buildXm(const XmBuild& b, XmLayout* layoutOut)
{
    XmLayout layout;
    std::vector<uint8_t> out;
    appendText(out, "Extended Module: ", 17, ' ');
    appendText(out, b.name, 20, 0);
    appendU8(out, 0x1A);
    appendText(out, b.trackerName, 20, ' ');
    appendU16(out, b.version);
    // 276 is the size field (4), eight 16-bit fields (16) and the order table (256).
    const uint32_t headerSize = b.headerSizeOverride >= 0 ? static_cast<uint32_t>(b.headerSizeOverride) : 276;
    appendU32(out, headerSize);
    appendU16(out, static_cast<uint16_t>(b.orders.size()));
    appendU16(out, b.restartPosition);
    appendU16(out, b.channels);
    appendU16(out, static_cast<uint16_t>(b.patterns.size()));
    appendU16(out, static_cast<uint16_t>(b.instruments.size()));
    appendU16(out, b.linearFrequencies ? 1 : 0);
    appendU16(out, b.defaultSpeed);
    appendU16(out, b.defaultTempo);
    // The table is always 256 bytes. Orders past that are dropped, while the count above still
    // states the full number.
    for (size_t i = 0; i < 256; ++i) appendU8(out, i < b.orders.size() ? b.orders[i] : 0);
    // The header runs for headerSize bytes from the size field: pad or cut to that.
    out.resize(60 + static_cast<size_t>(headerSize), 0);

    layout.patternsStart = out.size();
    for (const XmBuildPattern& p : b.patterns) {
        std::vector<XmBuildCell> cells = p.cells;
        // Also true for a pattern whose cell vector was never sized.
        const bool allEmpty = std::all_of(cells.begin(), cells.end(), [](const XmBuildCell& c) {
            return !c.note && !c.instrument && !c.volume && !c.effect && !c.parameter;
        });
        // FT2 stores a pattern without any event as packed size 0.
        std::vector<uint8_t> packed = allEmpty ? std::vector<uint8_t>{} : packPattern(cells);
        layout.patternHeaders.push_back(out.size());
        // Pattern header length: 4 for this field, 1 packing type, 2 rows, 2 packed size.
        appendU32(out, 9);
        appendU8(out, 0);
        // The row count is written as given and not checked against the number of cells.
        appendU16(out, static_cast<uint16_t>(p.rows));
        appendU16(out, static_cast<uint16_t>(packed.size()));
        layout.patternData.push_back(out.size());
        out.insert(out.end(), packed.begin(), packed.end());
    }

    for (const XmBuildInstrument& ins : b.instruments) {
        const size_t start = out.size();
        layout.instrumentHeaders.push_back(start);
        const uint32_t count =
            ins.sampleCountOverride >= 0 ? static_cast<uint32_t>(ins.sampleCountOverride) : ins.samples.size();
        // 29 bytes are the size, name, type and sample count. 263 adds the 212 bytes written below
        // and 22 reserved ones.
        const uint32_t size = ins.headerSizeOverride >= 0 ? static_cast<uint32_t>(ins.headerSizeOverride)
                              : ins.samples.empty()     ? 29
                                                        : 263;
        appendU32(out, size);
        appendText(out, ins.name, 22, 0);
        appendU8(out, ins.type);
        appendU16(out, static_cast<uint16_t>(count));
        const uint32_t sampleHeaderSize =
            ins.sampleHeaderSizeOverride >= 0 ? static_cast<uint32_t>(ins.sampleHeaderSizeOverride) : 40;
        // Also written for an instrument without samples when an override asks for a longer
        // header.
        if (count > 0 || size > 29) {
            appendU32(out, sampleHeaderSize);
            out.insert(out.end(), ins.sampleForNote.begin(), ins.sampleForNote.end());
            appendEnvelopePoints(out, ins.volumeEnvelope);
            appendEnvelopePoints(out, ins.panningEnvelope);
            appendU8(out, envelopeCount(ins.volumeEnvelope));
            appendU8(out, envelopeCount(ins.panningEnvelope));
            appendU8(out, ins.volumeEnvelope.sustainPoint);
            appendU8(out, ins.volumeEnvelope.loopStart);
            appendU8(out, ins.volumeEnvelope.loopEnd);
            appendU8(out, ins.panningEnvelope.sustainPoint);
            appendU8(out, ins.panningEnvelope.loopStart);
            appendU8(out, ins.panningEnvelope.loopEnd);
            appendU8(out, ins.volumeEnvelope.flags);
            appendU8(out, ins.panningEnvelope.flags);
            appendU8(out, ins.vibratoType);
            appendU8(out, ins.vibratoSweep);
            appendU8(out, ins.vibratoDepth);
            appendU8(out, ins.vibratoRate);
            appendU16(out, ins.fadeout);
        }
        // Counted from the instrument's start, so the sample headers begin exactly where the size
        // field says.
        out.resize(start + size, 0);  // reserved bytes, or a cut when the size lies low

        // The file wants all sample headers of an instrument before the first sample's data, hence
        // two passes over the samples.
        for (const XmBuildSample& s : ins.samples) {
            const size_t h = out.size();
            layout.sampleHeaders.push_back(h);
            const uint32_t bytesPerFrame = s.is16Bit ? 2 : 1;
            const uint32_t lengthBytes = s.lengthBytesOverride >= 0 ? static_cast<uint32_t>(s.lengthBytesOverride)
                                                                    : sampleFrames(s) * bytesPerFrame;
            appendU32(out, lengthBytes);
            // A 16-bit loop start at frame 16 is written as byte 32.
            appendU32(out, s.loopStart * bytesPerFrame);
            appendU32(out, s.loopLength * bytesPerFrame);
            appendU8(out, s.volume);
            appendU8(out, static_cast<uint8_t>(s.finetune));
            // Bits 0 and 1 hold the loop type, bit 4 marks 16-bit data.
            appendU8(out, static_cast<uint8_t>((s.loopType & 3) | (s.is16Bit ? 0x10 : 0)));
            appendU8(out, s.panning);
            appendU8(out, static_cast<uint8_t>(s.relativeNote));
            appendU8(out, 0);
            appendText(out, s.name, 22, 0);
            // The fields above take 40 bytes; another header size pads or cuts them.
            out.resize(h + sampleHeaderSize, 0);
        }
        for (const XmBuildSample& s : ins.samples) {
            layout.sampleData.push_back(out.size());
            if (s.is16Bit) {
                // Each value is stored as its difference from the one before, starting from 0 for
                // each sample. The unsigned subtraction wraps, and a reader's addition wraps back:
                // in 8 bits, 127 then -127 is stored as 127, 2.
                int16_t old = 0;
                for (int16_t v : s.data16) {
                    appendU16(out, static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(old)));
                    old = v;
                }
            } else {
                int8_t old = 0;
                for (int8_t v : s.data8) {
                    appendU8(out, static_cast<uint8_t>(static_cast<uint8_t>(v) - static_cast<uint8_t>(old)));
                    old = v;
                }
            }
        }
    }
    layout.end = out.size();
    if (layoutOut) *layoutOut = layout;
    return out;
}

XmBuild simpleXmBuild(uint16_t channels)
{
    XmBuild b;
    b.channels = channels;
    // The pattern has 64 rows but no cells yet; xmCell sizes them on first use. The default order
    // list already plays pattern 0.
    b.patterns.resize(1);
    return b;
}

XmBuildCell& xmCell(XmBuild& b, size_t pattern, int32_t row, int32_t channel)
{
    // Asking for a pattern past the end adds the missing ones, which may move the others and leave
    // earlier cell references dangling.
    if (pattern >= b.patterns.size()) b.patterns.resize(pattern + 1);
    XmBuildPattern& p = b.patterns[pattern];
    if (row < 0 || row >= p.rows || channel < 0 || channel >= b.channels)
        throw std::out_of_range("xmCell: row or channel outside the pattern");
    // Does nothing once the size is right. Set rows and channels before the first call, because
    // cells lie row by row: with 4 channels, row 2 channel 1 is index 9, and a later change of the
    // channel count would move it.
    p.cells.resize(static_cast<size_t>(p.rows) * b.channels);
    return p.cells[static_cast<size_t>(row) * b.channels + channel];
}

XmBuildInstrument singleSampleInstrument(const XmBuildSample& sample)
{
    XmBuildInstrument ins;
    ins.name = "instrument";
    // sampleForNote starts as all zeros, so all 96 notes already point at this sample.
    ins.samples.push_back(sample);
    return ins;
}

namespace {

XmBuildSample cycle(int32_t frames, bool is16Bit, double (*shape)(double))
{
    XmBuildSample s;
    s.is16Bit = is16Bit;
    s.loopType = 1;
    s.loopStart = 0;
    s.loopLength = static_cast<uint32_t>(frames);
    for (int32_t i = 0; i < frames; ++i) {
        // The phase stops short of 1, so the loop does not play its first value twice. A 4-frame
        // saw gives -1, -0.5, 0, 0.5, stored in 8 bits as -127, -64, 0, 64.
        const double v = shape(static_cast<double>(i) / frames);  // -1..1
        if (is16Bit)
            s.data16.push_back(static_cast<int16_t>(std::lround(std::clamp(v * 32767.0, -32768.0, 32767.0))));
        else
            s.data8.push_back(static_cast<int8_t>(std::lround(std::clamp(v * 127.0, -128.0, 127.0))));
    }
    return s;
}

double squareShape(double phase) { return phase < 0.5 ? 1.0 : -1.0; }
double sawShape(double phase) { return 2.0 * phase - 1.0; }
double sineShape(double phase) { return std::sin(2.0 * 3.14159265358979323846 * phase); }

}  // namespace

XmBuildSample squareCycle(int32_t frames, bool is16Bit) { return cycle(frames, is16Bit, squareShape); }
XmBuildSample sawCycle(int32_t frames, bool is16Bit) { return cycle(frames, is16Bit, sawShape); }
XmBuildSample sineCycle(int32_t frames, bool is16Bit) { return cycle(frames, is16Bit, sineShape); }
