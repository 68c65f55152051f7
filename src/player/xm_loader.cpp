#include "player/xm_loader.hpp"

#include <cstring>

#include "platform/heap.hpp"
#include "player/byte_stream.hpp"

namespace {

constexpr int32_t kFixedHeaderBytes = 60;     // signature, name, 0x1A, tracker name, version
constexpr int32_t kHeaderFieldsBytes = 20;    // the header size field and the eight counts after it
constexpr int32_t kPatternHeaderBytes = 9;
constexpr int32_t kInstrumentBaseBytes = 29;  // size field, name, type, sample count
constexpr int32_t kInstrumentFullBytes = 241; // ... up to and including the fadeout
constexpr int32_t kSampleHeaderBytes = 40;
constexpr int32_t kEmptyPatternRows = 64;
constexpr int32_t kChunkBytes = 4096;
constexpr int64_t kMaxPaddedSampleBytes = int64_t(1) << 24;  // 16 MiB

// A forward cursor over the stream; once anything fails, every later call fails.
struct ByteSource {
    const XmReader* reader;
    int64_t size;
    int64_t position;
    bool failed;
};

int64_t remaining(const ByteSource& s) { return s.size - s.position; }

bool readBytes(ByteSource& s, void* destination, int64_t count)
{
    if (s.failed || count < 0 || count > remaining(s)) {
        s.failed = true;
        return false;
    }
    if (count == 0) return true;
    const int32_t got = s.reader->read(destination, static_cast<int32_t>(count), s.reader->handle);
    if (got != count) {
        s.failed = true;
        return false;
    }
    s.position += count;
    return true;
}

bool seekTo(ByteSource& s, int64_t offset)
{
    if (s.failed || offset < s.position || offset > s.size) {
        // Everything is read front to back: a part that starts behind the cursor overlaps the last one.
        s.failed = true;
        return false;
    }
    if (offset != s.position) {
        s.reader->seek(s.reader->handle, static_cast<int32_t>(offset), kSeekFromStart);
        if (s.reader->tell(s.reader->handle) != offset) {
            s.failed = true;
            return false;
        }
        s.position = offset;
    }
    return true;
}

uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t u32At(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Names keep their bytes; the padding FT2 writes (spaces or zeros) is cut off.
void copyName(char* destination, const uint8_t* source, int32_t width)
{
    int32_t length = 0;
    while (length < width && source[length] != 0) ++length;
    while (length > 0 && source[length - 1] == ' ') --length;
    std::memcpy(destination, source, static_cast<size_t>(length));
    destination[length] = 0;
}

int32_t clampInt(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

bool allocatePattern(XmPattern& pattern, int32_t rows, int32_t channels)
{
    pattern.rowCount = rows;
    pattern.cells = allocRecord<XmCell>(static_cast<size_t>(rows) * static_cast<size_t>(channels));
    return pattern.cells != nullptr;
}

// Decodes FT2's packing: a byte with bit 7 set says which of the five fields follow;
// any other byte is a note with all four other fields after it. Data left when the
// pattern is full is ignored; cells the data does not reach stay empty.
bool unpackPattern(const uint8_t* data, int32_t size, XmCell* cells, int32_t cellCount)
{
    int32_t at = 0;
    for (int32_t i = 0; i < cellCount && at < size; ++i) {
        uint8_t fields[5] = {0, 0, 0, 0, 0};
        const uint8_t first = data[at];
        uint8_t present = 0x1F;
        if (first & 0x80) {
            present = first & 0x1F;
            ++at;
        }
        for (int32_t f = 0; f < 5; ++f) {
            if (!(present & (1 << f))) continue;
            if (at >= size) return false;  // a cell cut off by the end of the data
            fields[f] = data[at++];
        }
        XmCell& c = cells[i];
        c.note = fields[0] <= kXmKeyOff ? fields[0] : 0;
        c.instrument = fields[1] <= kXmMaxInstruments ? fields[1] : 0;
        c.volume = fields[2] >= 0x10 ? fields[2] : 0;
        if (fields[3] <= 35) {
            c.effect = fields[3];
            c.parameter = fields[4];
        }
    }
    return true;
}

bool readPattern(ByteSource& s, XmPattern& pattern, int32_t channels, uint8_t* packed)
{
    const int64_t start = s.position;
    uint8_t header[kPatternHeaderBytes];
    if (!readBytes(s, header, kPatternHeaderBytes)) return false;
    const uint32_t headerSize = u32At(header);
    int32_t rows = u16At(header + 5);
    const int32_t packedSize = u16At(header + 7);
    if (headerSize < kPatternHeaderBytes || rows > 256) return false;
    // A row count of 0 reads as FT2's default length; a pattern without data keeps its
    // row count and plays empty (libopenmpt times such patterns the same way).
    if (rows == 0) rows = kEmptyPatternRows;
    if (!seekTo(s, start + static_cast<int64_t>(headerSize))) return false;
    if (packedSize == 0) return allocatePattern(pattern, rows, channels);
    if (!readBytes(s, packed, packedSize)) return false;
    if (!allocatePattern(pattern, rows, channels)) return false;
    return unpackPattern(packed, packedSize, pattern.cells, rows * channels);
}

void readEnvelope(XmEnvelope& env, const uint8_t* points, uint8_t count, const uint8_t* sustainLoop, uint8_t flags)
{
    env.pointCount = count > kXmMaxEnvelopePoints ? kXmMaxEnvelopePoints : count;
    for (int32_t i = 0; i < env.pointCount; ++i) {
        uint16_t frame = u16At(points + 4 * i);
        const uint16_t value = u16At(points + 4 * i + 2);
        if (i > 0 && frame < env.frame[i - 1]) frame = env.frame[i - 1];
        env.frame[i] = frame;
        env.value[i] = static_cast<uint8_t>(value > 64 ? 64 : value);
    }
    env.sustainPoint = sustainLoop[0];
    env.loopStart = sustainLoop[1];
    env.loopEnd = sustainLoop[2];
    env.enabled = (flags & 1) && env.pointCount > 0;
    env.sustain = (flags & 2) && env.sustainPoint < env.pointCount;
    env.loop = (flags & 4) && env.loopStart <= env.loopEnd && env.loopEnd < env.pointCount;
}

struct SampleHeader {
    uint32_t lengthBytes;
    uint32_t loopStartBytes;
    uint32_t loopLengthBytes;
};

SampleHeader readSampleHeader(XmSample& sample, const uint8_t* h)
{
    SampleHeader raw = {u32At(h), u32At(h + 4), u32At(h + 8)};
    sample.volume = h[12] > 64 ? 64 : h[12];
    sample.finetune = static_cast<int8_t>(h[13]);
    const uint8_t type = h[14];
    sample.panning = h[15];
    sample.relativeNote = static_cast<int8_t>(h[16]);
    sample.is16Bit = (type & 0x10) ? 1 : 0;
    // Bit 1 wins over bit 0: type 3 plays as ping-pong.
    sample.loopType = (type & 2) ? kXmPingPongLoop : ((type & 1) ? kXmForwardLoop : kXmNoLoop);
    return raw;
}

// Reads and delta-decodes one sample's data. Frames the file lacks stay zero.
bool readSampleData(ByteSource& s, XmSample& sample, const SampleHeader& raw)
{
    const int64_t bytesPerFrame = sample.is16Bit ? 2 : 1;
    const int64_t declaredBytes = raw.lengthBytes;
    const int64_t frames = declaredBytes / bytesPerFrame;
    const int64_t present = declaredBytes <= remaining(s) ? declaredBytes : remaining(s);
    if (frames > INT32_MAX) return false;
    // A sample cut short by the end of the file is padded with silence (as libopenmpt
    // plays such files), but only up to a length real modules have: a huge length with
    // no data behind it is damage, not truncation, and must not cost gigabytes.
    if (declaredBytes > present && declaredBytes > kMaxPaddedSampleBytes) return false;
    sample.length = static_cast<int32_t>(frames);
    if (frames > 0) {
        sample.data = allocRecord<int16_t>(static_cast<size_t>(frames));
        if (!sample.data) return false;
    }
    uint8_t chunk[kChunkBytes];
    int64_t frame = 0;
    int16_t old = 0;
    int64_t left = present;
    while (left > 0) {
        const int64_t n = left < kChunkBytes ? left : kChunkBytes;
        if (!readBytes(s, chunk, n)) return false;
        left -= n;
        if (sample.is16Bit) {
            // An odd byte count leaves half a frame at the end; chunks are even, so only the last can.
            for (int64_t i = 0; i + 1 < n && frame < frames; i += 2) {
                old = static_cast<int16_t>(static_cast<uint16_t>(old) + u16At(chunk + i));
                sample.data[frame++] = old;
            }
        } else {
            for (int64_t i = 0; i < n && frame < frames; ++i) {
                old = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint8_t>(old) + chunk[i]));
                sample.data[frame++] = static_cast<int16_t>(old * 256);
            }
        }
    }

    int64_t loopStart = raw.loopStartBytes / bytesPerFrame;
    int64_t loopLength = raw.loopLengthBytes / bytesPerFrame;
    if (loopStart > frames) loopStart = frames;
    if (loopStart + loopLength > frames) loopLength = frames - loopStart;
    if (sample.loopType == kXmNoLoop || loopLength <= 0) {
        sample.loopType = kXmNoLoop;
        loopStart = 0;
        loopLength = 0;
    }
    sample.loopStart = static_cast<int32_t>(loopStart);
    sample.loopLength = static_cast<int32_t>(loopLength);
    return true;
}

// FT2 writes a header of this size for an instrument without samples.
constexpr uint32_t kFt2EmptyInstrumentBytes = 33;

// Bytes of an instrument header past the fadeout that old ModPlug Tracker
// leaves zero (FT2 keeps its own settings in some of them): 241..244 and 247.
constexpr int32_t kUnusedInstrumentFirst = 241;
constexpr int32_t kUnusedInstrumentBytes = 7;
constexpr uint8_t kUnusedInstrumentMask = 0x4F;  // of those seven, the ones that count

// foreign: set when the header is laid out as FT2 would not write it;
// unusedSet: set when a byte old ModPlug leaves zero (see Song) is not.
bool readInstrument(ByteSource& s, XmInstrument& ins, uint8_t& foreign, uint8_t& unusedSet)
{
    const int64_t start = s.position;
    uint8_t h[kInstrumentFullBytes];
    std::memset(h, 0, sizeof h);
    if (!readBytes(s, h, 4)) return false;
    const uint32_t headerSize = u32At(h);
    if (headerSize < kInstrumentBaseBytes) return false;
    const int64_t stored = headerSize < kInstrumentFullBytes ? headerSize : kInstrumentFullBytes;
    if (!readBytes(s, h + 4, stored - 4)) return false;
    if (headerSize >= kUnusedInstrumentFirst + kUnusedInstrumentBytes) {
        uint8_t unused[kUnusedInstrumentBytes];
        if (!readBytes(s, unused, kUnusedInstrumentBytes)) return false;
        for (int32_t i = 0; i < kUnusedInstrumentBytes; ++i) {
            if (((kUnusedInstrumentMask >> i) & 1) && unused[i] != 0) unusedSet = 1;
        }
    }
    copyName(ins.name, h + 4, 22);
    const int32_t sampleCount = u16At(h + 27);
    if (sampleCount > kXmMaxSamplesPerInstrument) return false;
    if (!seekTo(s, start + static_cast<int64_t>(headerSize))) return false;
    ins.sampleCount = sampleCount;
    if (sampleCount == 0 && headerSize != kFt2EmptyInstrumentBytes) foreign = 1;
    if (sampleCount == 0) return true;

    // Fields a short header leaves out read as zero.
    const uint32_t sampleHeaderSize = u32At(h + 29);
    if (sampleHeaderSize < kSampleHeaderBytes) return false;
    std::memcpy(ins.sampleForNote, h + 33, kXmNoteCount);
    const uint8_t* env = h + 33 + kXmNoteCount;  // 12 volume points, then 12 panning points
    const uint8_t* tail = env + 96;             // counts, sustain/loop points, flags, vibrato, fadeout
    readEnvelope(ins.volumeEnvelope, env, tail[0], tail + 2, tail[8]);
    readEnvelope(ins.panningEnvelope, env + 48, tail[1], tail + 5, tail[9]);
    ins.vibratoType = tail[10] <= 3 ? tail[10] : 0;
    ins.vibratoSweep = tail[11];
    ins.vibratoDepth = tail[12];
    ins.vibratoRate = tail[13];
    // All 16 bits count: FT2 fades a value past 0xFFF out at that speed.
    ins.fadeout = u16At(tail + 14);

    SampleHeader raw[kXmMaxSamplesPerInstrument];
    for (int32_t i = 0; i < sampleCount; ++i) {
        uint8_t sh[kSampleHeaderBytes];
        if (!seekTo(s, start + static_cast<int64_t>(headerSize) + static_cast<int64_t>(i) * sampleHeaderSize))
            return false;
        if (!readBytes(s, sh, kSampleHeaderBytes)) return false;
        raw[i] = readSampleHeader(ins.samples[i], sh);
        if (sh[17] != 0) unusedSet = 1;
    }
    if (!seekTo(s, start + static_cast<int64_t>(headerSize) + static_cast<int64_t>(sampleCount) * sampleHeaderSize))
        return false;
    for (int32_t i = 0; i < sampleCount; ++i) {
        if (!readSampleData(s, ins.samples[i], raw[i])) return false;
    }
    return true;
}

// Whether the bytes after the sample data hold OpenMPT's song properties
// chunk: files that carry it state how they are to be played, and libopenmpt,
// the reference, plays some details of old files without it differently.
// Reads the rest of the stream; a short read only ends the search.
bool hasSongProperties(ByteSource& s)
{
    uint8_t block[4096 + 3];
    int32_t kept = 0;  // the last three bytes of the previous block, for an id across blocks
    while (remaining(s) > 0) {
        const int64_t n = remaining(s) < 4096 ? remaining(s) : 4096;
        if (!readBytes(s, block + kept, n)) return false;
        const int32_t filled = kept + static_cast<int32_t>(n);
        for (int32_t i = 0; i + 4 <= filled; ++i) {
            if (std::memcmp(block + i, "STPM", 4) == 0) return true;
        }
        kept = filled < 3 ? filled : 3;
        std::memmove(block, block + filled - kept, static_cast<size_t>(kept));
    }
    return false;
}

Song* loadFrom(ByteSource& s)
{
    uint8_t h[kFixedHeaderBytes + kHeaderFieldsBytes];
    if (!readBytes(s, h, sizeof h)) return nullptr;
    if (std::memcmp(h, "Extended Module: ", 17) != 0) return nullptr;
    if (u16At(h + 58) != 0x0104) return nullptr;
    const uint32_t headerSize = u32At(h + 60);
    const int32_t orderCount = u16At(h + 64);
    const int32_t restart = u16At(h + 66);
    const int32_t channels = u16At(h + 68);
    const int32_t filePatterns = u16At(h + 70);
    const int32_t instruments = u16At(h + 72);
    if (headerSize < kHeaderFieldsBytes) return nullptr;
    if (channels < 1 || channels > kXmMaxChannels) return nullptr;
    if (orderCount < 1 || orderCount > kXmMaxOrders) return nullptr;
    if (filePatterns > kXmMaxPatterns || instruments > kXmMaxInstruments) return nullptr;

    uint8_t orders[kXmMaxOrders];
    std::memset(orders, 0, sizeof orders);
    const int64_t orderBytes = headerSize - kHeaderFieldsBytes < kXmMaxOrders ? headerSize - kHeaderFieldsBytes
                                                                              : kXmMaxOrders;
    if (!readBytes(s, orders, orderBytes)) return nullptr;
    if (!seekTo(s, kFixedHeaderBytes + static_cast<int64_t>(headerSize))) return nullptr;

    Song* song = allocRecord<Song>();
    if (!song) return nullptr;
    copyName(song->name, h + 17, 20);
    song->nameZeroPadded = h[17 + 19] == 0 ? 1 : 0;
    copyName(song->trackerName, h + 38, 20);
    song->trackerNameZeroPadded = std::memchr(h + 38, 0, 20) != nullptr ? 1 : 0;
    song->version = 0x0104;
    song->orderCount = orderCount;
    song->restartPosition = restart < orderCount ? restart : 0;
    song->channelCount = channels;
    song->instrumentCount = instruments;
    song->linearFrequencies = (u16At(h + 74) & 1) ? 1 : 0;
    song->defaultSpeed = clampInt(u16At(h + 76), 1, 31);
    song->defaultTempo = clampInt(u16At(h + 78), 32, 255);
    // Only the song's orders count; the rest of the table is unused and kept zero.
    int32_t patternCount = filePatterns;
    for (int32_t i = 0; i < orderCount; ++i) {
        song->orders[i] = orders[i];
        if (orders[i] >= patternCount) patternCount = orders[i] + 1;
    }
    song->patternCount = patternCount;

    bool ok = true;
    song->patterns = allocRecord<XmPattern>(static_cast<size_t>(patternCount));
    uint8_t* packed = static_cast<uint8_t*>(allocZeroed(0x10000));
    ok = song->patterns != nullptr && packed != nullptr;
    for (int32_t i = 0; ok && i < filePatterns; ++i) ok = readPattern(s, song->patterns[i], channels, packed);
    freeMemory(packed);
    for (int32_t i = filePatterns; ok && i < patternCount; ++i)
        ok = allocatePattern(song->patterns[i], kEmptyPatternRows, channels);

    if (ok && instruments > 0) {
        song->instruments = allocRecord<XmInstrument>(static_cast<size_t>(instruments));
        ok = song->instruments != nullptr;
    }
    for (int32_t i = 0; ok && i < instruments; ++i) ok = readInstrument(s, song->instruments[i], song->foreignInstruments, song->unusedBytesSet);
    if (ok) song->songProperties = hasSongProperties(s) ? 1 : 0;

    if (!ok) {
        freeSong(song);
        return nullptr;
    }
    return song;
}

}  // namespace

Song* loadXm(const XmReader& reader)
{
    ByteSource s = {&reader, 0, 0, false};
    reader.seek(reader.handle, 0, kSeekFromEnd);
    const int32_t size = reader.tell(reader.handle);
    reader.seek(reader.handle, 0, kSeekFromStart);
    if (size <= 0 || reader.tell(reader.handle) != 0) return nullptr;
    s.size = size;
    return loadFrom(s);
}

Song* loadXmFromMemory(const uint8_t* bytes, int32_t byteCount)
{
    if (bytes == nullptr || byteCount <= 0) return nullptr;
    ByteStream stream = {byteCount, 0, bytes};
    const XmReader reader = {readByteStream, seekByteStream, tellByteStream, byteStreamHandle(stream)};
    return loadXm(reader);
}
