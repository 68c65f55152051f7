// song: a loaded XM module, validated and immutable once xm_loader made it.
//
// Every count below has been checked against what the file held; every index
// stored here is in range (an instrument number in a pattern cell may still
// name an instrument the file did not define: the replay treats it as empty).
// All memory comes from allocZeroed and is owned by the Song; freeSong returns it.
#pragma once

#include <cstdint>

constexpr int32_t kXmMaxChannels = 32;
constexpr int32_t kXmMaxOrders = 256;
constexpr int32_t kXmMaxPatterns = 256;
constexpr int32_t kXmMaxInstruments = 128;
constexpr int32_t kXmMaxSamplesPerInstrument = 16;
constexpr int32_t kXmMaxEnvelopePoints = 12;
constexpr int32_t kXmNoteCount = 96;   // notes 1..96 (C-0..B-7)
constexpr uint8_t kXmKeyOff = 97;      // the key-off note in a pattern cell

// One pattern cell as stored in the file (0 = empty field).
struct XmCell {
    uint8_t note;        // 0 none, 1..96, 97 key-off (anything above 97 was stored as 0)
    uint8_t instrument;  // 0 none, 1..128
    uint8_t volume;      // the volume column byte, 0 none, 0x10..0xFF as in the file
    uint8_t effect;      // 0..35 (0-9, A-Z as 10..35)
    uint8_t parameter;
};

struct XmPattern {
    int32_t rowCount;    // 1..256 (an empty pattern in the file is 64 empty rows)
    XmCell* cells;       // rowCount * song channelCount cells, row-major; never null
};

enum XmLoopType : uint8_t { kXmNoLoop = 0, kXmForwardLoop = 1, kXmPingPongLoop = 2 };

struct XmSample {
    int32_t length;       // sample frames (not bytes); 0 = silent sample
    int32_t loopStart;    // frames; loopStart + loopLength <= length
    int32_t loopLength;   // frames; 0 when loopType is kXmNoLoop
    uint8_t loopType;     // XmLoopType (a loop of length 0 is stored as kXmNoLoop)
    uint8_t volume;       // 0..64
    int8_t finetune;      // -128..127 (1/128 semitone)
    uint8_t panning;      // 0..255
    int8_t relativeNote;  // semitones added to the pattern note
    uint8_t is16Bit;      // 1 when the file stored 16-bit data
    int16_t* data;        // length frames, 16-bit (8-bit data scaled by 256); null when length is 0
};

struct XmEnvelope {
    int32_t pointCount;                  // 0..12
    uint16_t frame[kXmMaxEnvelopePoints]; // tick position of each point, non-decreasing
    uint8_t value[kXmMaxEnvelopePoints];  // 0..64
    uint8_t sustainPoint;                 // index, < pointCount when sustain is on
    uint8_t loopStart;                    // index
    uint8_t loopEnd;                      // index
    uint8_t enabled;                      // flag bit 0 of the file
    uint8_t sustain;                      // flag bit 1
    uint8_t loop;                         // flag bit 2
};

struct XmInstrument {
    char name[23];                            // zero-terminated
    int32_t sampleCount;                      // 0..16
    uint8_t sampleForNote[kXmNoteCount];      // per note 0..95: sample index (may be >= sampleCount)
    XmEnvelope volumeEnvelope;
    XmEnvelope panningEnvelope;
    uint8_t vibratoType;                      // 0 sine, 1 square, 2 ramp down, 3 ramp up
    uint8_t vibratoSweep;
    uint8_t vibratoDepth;
    uint8_t vibratoRate;
    uint16_t fadeout;                         // 0..0xFFFF as stored
    XmSample samples[kXmMaxSamplesPerInstrument];
};

struct Song {
    char name[21];                    // zero-terminated
    char trackerName[21];             // zero-terminated ("FastTracker v2.00" for files FT2 wrote)
    uint16_t version;                 // 0x0104
    int32_t orderCount;               // 1..256 (song length)
    int32_t restartPosition;          // 0..orderCount-1 (out-of-range values become 0)
    int32_t channelCount;             // 1..32
    int32_t patternCount;             // 0..256
    int32_t instrumentCount;          // 0..128
    uint8_t linearFrequencies;        // 1 linear table, 0 Amiga table
    uint8_t songProperties;           // OpenMPT's song properties ("STPM") follow the sample data
    // How the file was laid out, beyond its tracker name (FT2 pads the song
    // name with spaces and writes 33-byte headers for instruments without
    // samples):
    uint8_t nameZeroPadded;           // the song name field ends in zero bytes (an empty name counts)
    uint8_t trackerNameZeroPadded;    // the tracker name field ends in zero bytes (FT2 pads it with spaces)
    uint8_t foreignInstruments;       // an instrument without samples has a header FT2 would not write
    uint8_t unusedBytesSet;           // a byte old ModPlug leaves zero is not: a sample header's reserved
                                      // byte, or instrument header bytes 241..244 or 247
    int32_t defaultSpeed;             // ticks per row, 1..31 (0 in the file becomes 1)
    int32_t defaultTempo;             // BPM, 32..255
    uint8_t orders[kXmMaxOrders];     // pattern numbers; an order naming a missing pattern plays an empty 64-row pattern
    XmPattern* patterns;              // patternCount patterns
    XmInstrument* instruments;        // instrumentCount instruments (index 0 is instrument 1)
};

// Returns every block the song owns, then the record itself. Null is accepted.
void freeSong(Song* song);

