/*
 * Turns a module in memory into a byte stream in one pass. The limits are checked before the first
 * byte is produced, because the put helpers narrow values with plain casts and report no errors.
 * Then come the fixed header and order table, each packed pattern, and each instrument with its
 * sample headers and delta-coded data. The helpers all append to the same growing vector, so the
 * order of the calls is the layout of the file. The result is built in a local buffer and reaches
 * the caller's vector only once complete.
 */
#include "xm_writer.hpp"

#include <cstring>

namespace {

void putByte(std::vector<uint8_t>& out, unsigned value) { out.push_back(static_cast<uint8_t>(value)); }

// Low byte first whatever the host's byte order: 0x0104 becomes 04 01. Bits above the sixteenth
// are dropped silently, so callers must pass a value that fits.
void putWord(std::vector<uint8_t>& out, unsigned value)
{
    putByte(out, value & 0xFF);
    putByte(out, (value >> 8) & 0xFF);
}

void putDword(std::vector<uint8_t>& out, uint32_t value)
{
    putWord(out, value & 0xFFFF);
    putWord(out, value >> 16);
}

// Fixed-width text field, padded with zeros (FT2 pads names with spaces or
// zeros; players read both).
void putText(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    // Text longer than width is cut, and text that fills the field leaves no terminating zero.
    for (size_t i = 0; i < width; ++i) {
        putByte(out, i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}

// Nearest 8-bit value, halves away from zero, kept inside -128..127.
int8_t to8Bit(int16_t frame)
{
    // Adding half a step before the truncating division rounds to nearest: 127 gives 0, 128 gives
    // 1 and -128 gives -1. 32767 rounds up to 128, which the clamp brings back to 127. The
    // arithmetic is done in int, so negating -32768 does not overflow.
    const int v = frame >= 0 ? (frame + 128) / 256 : -((-frame + 128) / 256);
    return static_cast<int8_t>(v > 127 ? 127 : v < -128 ? -128 : v);
}

bool envelopeValid(const XmOutEnvelope& envelope)
{
    const int count = static_cast<int>(envelope.points.size());
    // With no points the envelope is off, so its sustain and loop indices are accepted unchecked;
    // envelopeFlags gives 0 for it.
    if (count == 0) {
        return true;
    }
    // A single point is legal in the file, but some players ignore such an envelope.
    if (count < 2 || count > 12) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (envelope.points[i].value > 64) {
            return false;
        }
        // The first tick must be 0 and each later one larger than its predecessor: 0, 10, 10 fails
        // at the third point.
        if (i == 0 ? envelope.points[i].tick != 0 : envelope.points[i].tick <= envelope.points[i - 1].tick) {
            return false;
        }
    }
    if (envelope.sustainPoint >= count) {
        return false;
    }
    // loopEnd is looked at only when there is a loop. A loop that starts and ends on the same
    // point passes.
    if (envelope.loopStart >= 0 && (envelope.loopEnd < envelope.loopStart || envelope.loopEnd >= count)) {
        return false;
    }
    return true;
}

// Guards the casts in the put functions, which rely on these ranges; a limit loosened here has to
// be checked against the field width there.
bool moduleValid(const XmOutModule& module)
{
    if (module.channelCount < 2 || module.channelCount > kXmOutChannelsMax || module.channelCount % 2 != 0) {
        return false;
    }
    if (module.orders.empty() || module.orders.size() > 256 || module.patterns.size() > 256 ||
        module.instruments.size() > 128) {
        return false;
    }
    if (module.restartPosition < 0 || module.restartPosition >= static_cast<int>(module.orders.size())) {
        return false;
    }
    if (module.speed < 1 || module.speed > 31 || module.tempo < 32 || module.tempo > 255) {
        return false;
    }
    // Since orders cannot be empty, this also rejects a module without patterns.
    for (uint8_t order : module.orders) {
        if (order >= module.patterns.size()) {
            return false;
        }
    }
    for (const XmOutPattern& pattern : module.patterns) {
        // The row range is tested first, so the product is at most 256 * 32 = 8192 cells. At 5
        // bytes a cell the packed data stays within 40960 bytes and fits its 16-bit size field.
        if (pattern.rowCount < 1 || pattern.rowCount > 256 ||
            pattern.cells.size() != static_cast<size_t>(pattern.rowCount * module.channelCount)) {
            return false;
        }
        for (const XmOutCell& cell : pattern.cells) {
            // Instrument numbers in cells count from 1, so a number equal to the instrument count
            // is still valid. Volume bytes 0x01..0x0F and 0x51..0x5F are refused.
            if (cell.note > kXmOutKeyOff || cell.instrument > module.instruments.size() || cell.effect > 35 ||
                (cell.volume != 0 && cell.volume < 0x10) || (cell.volume > 0x50 && cell.volume < 0x60)) {
                return false;
            }
        }
    }
    for (const XmOutInstrument& instrument : module.instruments) {
        if (instrument.samples.size() > 16 || !envelopeValid(instrument.volumeEnvelope) ||
            !envelopeValid(instrument.panningEnvelope) || instrument.fadeout > 0xFFF ||
            instrument.vibratoType > 3 || instrument.vibratoDepth > 15 || instrument.vibratoRate > 63) {
            return false;
        }
        for (uint8_t index : instrument.sampleForNote) {
            // The note map of an instrument without samples is not checked, because putInstrument
            // stops before writing it.
            if (!instrument.samples.empty() && index >= instrument.samples.size()) {
                return false;
            }
        }
        for (const XmOutSample& sample : instrument.samples) {
            const long long length = static_cast<long long>(sample.data.size());
            if (sample.volume > 64 || sample.loopType > kXmOutPingPong) {
                return false;
            }
            // An unlooped sample must have loop length 0, while its loopStart is ignored. For a
            // looped one the sum is taken in long long so that two large ints cannot overflow;
            // with 64 frames, start 0 and length 64 pass, start 1 and length 64 fail.
            if (sample.loopType == kXmOutNoLoop ? sample.loopLength != 0
                                                : (sample.loopLength < 1 || sample.loopStart < 0 ||
                                                   sample.loopStart + static_cast<long long>(sample.loopLength) > length)) {
                return false;
            }
        }
    }
    return true;
}

void putPattern(std::vector<uint8_t>& out, const XmOutPattern& pattern)
{
    // Packed separately because the header, which goes first, holds the packed size.
    std::vector<uint8_t> packed;
    for (const XmOutCell& cell : pattern.cells) {
        const bool fields[5] = {cell.note != 0, cell.instrument != 0, cell.volume != 0, cell.effect != 0,
                                cell.parameter != 0};
        const uint8_t values[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
        unsigned mask = 0;
        for (int i = 0; i < 5; ++i) {
            // Bit i stands for field i, in the order note, instrument, volume, effect, parameter.
            mask |= fields[i] ? 1u << i : 0u;
        }
        // A full cell needs no mask byte: its first byte is the note, at most 97, so the top bit
        // is clear and a reader can tell it from a mask.
        if (mask == 0x1F) {
            for (uint8_t value : values) {
                putByte(packed, value);
            }
            continue;
        }
        // The top bit marks a mask. Note 49 with instrument 1 and nothing else becomes 83 31 01 in
        // hex; an empty cell is the single byte 80.
        putByte(packed, 0x80 | mask);
        for (int i = 0; i < 5; ++i) {
            if (fields[i]) {
                putByte(packed, values[i]);
            }
        }
    }
    putDword(out, 9);  // pattern header length
    putByte(out, 0);   // packing type
    putWord(out, static_cast<unsigned>(pattern.rowCount));
    putWord(out, static_cast<unsigned>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
}

void putEnvelopePoints(std::vector<uint8_t>& out, const XmOutEnvelope& envelope)
{
    // All 12 slots are written, 48 bytes per envelope, since the instrument header has a fixed
    // size.
    for (size_t i = 0; i < 12; ++i) {
        const bool used = i < envelope.points.size();
        putWord(out, used ? envelope.points[i].tick : 0);
        putWord(out, used ? envelope.points[i].value : 0);
    }
}

unsigned envelopeFlags(const XmOutEnvelope& envelope)
{
    if (envelope.points.empty()) {
        return 0;
    }
    // Bit 0 is on, bit 1 sustain, bit 2 loop: a sustain point without a loop gives 3.
    return 1u | (envelope.sustainPoint >= 0 ? 2u : 0u) | (envelope.loopStart >= 0 ? 4u : 0u);
}

void putInstrument(std::vector<uint8_t>& out, const XmOutInstrument& instrument)
{
    const bool hasSamples = !instrument.samples.empty();
    // 29 is the size, name, type and sample count: 4 + 22 + 1 + 2. An instrument without samples
    // ends there.
    const uint32_t headerSize = hasSamples ? 263 : 29;
    const size_t start = out.size();
    putDword(out, headerSize);
    putText(out, instrument.name, 22);
    putByte(out, 0);  // instrument type
    putWord(out, static_cast<unsigned>(instrument.samples.size()));
    if (!hasSamples) {
        return;
    }
    putDword(out, 40);  // sample header size
    for (uint8_t index : instrument.sampleForNote) {
        putByte(out, index);
    }
    putEnvelopePoints(out, instrument.volumeEnvelope);
    putEnvelopePoints(out, instrument.panningEnvelope);
    const XmOutEnvelope* envelopes[2] = {&instrument.volumeEnvelope, &instrument.panningEnvelope};
    for (const XmOutEnvelope* envelope : envelopes) {
        putByte(out, static_cast<unsigned>(envelope->points.size()));
    }
    for (const XmOutEnvelope* envelope : envelopes) {
        // A missing index (-1) is written as 0; the flag bits below tell it from a real point 0.
        putByte(out, envelope->sustainPoint >= 0 ? static_cast<unsigned>(envelope->sustainPoint) : 0);
        putByte(out, envelope->loopStart >= 0 ? static_cast<unsigned>(envelope->loopStart) : 0);
        putByte(out, envelope->loopStart >= 0 ? static_cast<unsigned>(envelope->loopEnd) : 0);
    }
    putByte(out, envelopeFlags(instrument.volumeEnvelope));
    putByte(out, envelopeFlags(instrument.panningEnvelope));
    putByte(out, instrument.vibratoType);
    putByte(out, instrument.vibratoSweep);
    putByte(out, instrument.vibratoDepth);
    putByte(out, instrument.vibratoRate);
    putWord(out, instrument.fadeout);
    // The fields so far take 241 bytes, so 22 zeros follow. Measuring from start keeps the header
    // at its declared size.
    while (out.size() - start < headerSize) {
        putByte(out, 0);  // reserved
    }
    for (const XmOutSample& sample : instrument.samples) {
        const uint32_t frameBytes = sample.sixteenBit ? 2 : 1;
        putDword(out, static_cast<uint32_t>(sample.data.size()) * frameBytes);
        // Validation does not check loopStart for an unlooped sample, so a leftover value is
        // replaced by 0.
        putDword(out, sample.loopType == kXmOutNoLoop ? 0 : static_cast<uint32_t>(sample.loopStart) * frameBytes);
        putDword(out, static_cast<uint32_t>(sample.loopLength) * frameBytes);
        putByte(out, sample.volume);
        putByte(out, static_cast<uint8_t>(sample.finetune));
        // Loop type in the low bits, 0x10 for 16-bit data: a 16-bit forward loop is 0x11.
        putByte(out, sample.loopType | (sample.sixteenBit ? 0x10u : 0u));
        putByte(out, sample.panning);
        putByte(out, static_cast<uint8_t>(sample.relativeNote));
        putByte(out, 0);  // reserved
        putText(out, sample.name, 22);
    }
    // A second pass, because the headers of all the instrument's samples come before any of their
    // data. The running value restarts at 0 for each sample.
    for (const XmOutSample& sample : instrument.samples) {
        // Each value holds the difference from the previous frame, modulo 2^8 or 2^16.
        uint16_t previous = 0;
        for (int16_t frame : sample.data) {
            if (sample.sixteenBit) {
                const uint16_t current = static_cast<uint16_t>(frame);
                putWord(out, static_cast<uint16_t>(current - previous));
                previous = current;
            } else {
                // Rounding comes before the difference, so rounding errors do not add up along the
                // sample: frames 256, 512, 0 become 1, 2, 0 and are stored as 1, 1, 254.
                const uint8_t current = static_cast<uint8_t>(to8Bit(frame));
                putByte(out, static_cast<uint8_t>(current - previous));
                previous = current;
            }
        }
    }
}

}  // namespace

bool writeXmModule(const XmOutModule& module, std::vector<uint8_t>& out)
{
    if (!moduleValid(module)) {
        return false;
    }
    std::vector<uint8_t> file;
    const char magic[] = "Extended Module: ";
    // strlen leaves out the terminating zero, which is not part of the signature.
    file.insert(file.end(), magic, magic + std::strlen(magic));
    putText(file, module.name, 20);
    putByte(file, 0x1A);
    putText(file, module.trackerName, 20);
    putWord(file, 0x0104);
    // 4 bytes for this field, 16 for the eight words after it and 256 for the order table.
    putDword(file, 276);  // header size, counted from this field
    putWord(file, static_cast<unsigned>(module.orders.size()));
    putWord(file, static_cast<unsigned>(module.restartPosition));
    putWord(file, static_cast<unsigned>(module.channelCount));
    putWord(file, static_cast<unsigned>(module.patterns.size()));
    putWord(file, static_cast<unsigned>(module.instruments.size()));
    putWord(file, module.linearFrequencies ? 1 : 0);
    putWord(file, static_cast<unsigned>(module.speed));
    putWord(file, static_cast<unsigned>(module.tempo));
    // The table has a fixed length; entries past the order count are filler.
    for (size_t i = 0; i < 256; ++i) {
        putByte(file, i < module.orders.size() ? module.orders[i] : 0);
    }
    for (const XmOutPattern& pattern : module.patterns) {
        putPattern(file, pattern);
    }
    for (const XmOutInstrument& instrument : module.instruments) {
        putInstrument(file, instrument);
    }
    // Appended after whatever out already holds, so earlier contents are kept.
    out.insert(out.end(), file.begin(), file.end());
    return true;
}
