// xm_writer: turns a module held in memory into the bytes of an XM 0x0104 file.
//
//   XmOutModule module = ...;                       // filled by the composer
//   std::vector<uint8_t> bytes;
//   if (!writeXmModule(module, bytes)) { /* a count is out of the format's range */ }
//
// The output is the file FastTracker 2 would save for the same module: header of
// 276 bytes after the fixed part, packed patterns (a cell with every field set is
// stored as 5 plain bytes, any other with a leading mask byte), instruments with
// a 263-byte header and 40-byte sample headers, sample data delta-coded at 8 or
// 16 bits. Lengths and loop bounds are given in sample frames here; the file
// counts bytes (two per frame at 16 bits).
// Writing depends on nothing but the module: the same module gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kXmOutChannelsMax = 32;
constexpr uint8_t kXmOutKeyOff = 97;  // the key-off note

// One cell; 0 in a field means the field is empty.
struct XmOutCell {
    uint8_t note;        // 1..96 (C-0..B-7) or kXmOutKeyOff
    uint8_t instrument;  // 1..128
    uint8_t volume;      // volume column byte, 0x10..0xFF
    uint8_t effect;      // 0..35 (0-9, A-Z)
    uint8_t parameter;
};

struct XmOutPattern {
    int rowCount;                  // 1..256
    std::vector<XmOutCell> cells;  // rowCount * channelCount, row-major
};

struct XmOutEnvelopePoint {
    uint16_t tick;  // position in ticks, strictly increasing from 0
    uint8_t value;  // 0..64
};

struct XmOutEnvelope {
    std::vector<XmOutEnvelopePoint> points;  // 0..12; an envelope is on when it has points
    int sustainPoint;                        // index, or -1 for none
    int loopStart;                           // index, or -1 for no loop
    int loopEnd;                             // index (>= loopStart when looping)
};

enum XmOutLoop : uint8_t { kXmOutNoLoop = 0, kXmOutForward = 1, kXmOutPingPong = 2 };

struct XmOutSample {
    std::string name;           // up to 22 characters kept
    std::vector<int16_t> data;  // frames, full 16-bit scale
    bool sixteenBit;            // false: stored as 8 bits, each frame rounded to data / 256
    int loopStart;              // frames
    int loopLength;             // frames; 0 with kXmOutNoLoop
    uint8_t loopType;           // XmOutLoop
    uint8_t volume;             // 0..64
    int8_t finetune;            // 1/128 semitone
    uint8_t panning;            // 0..255, 128 centre
    int8_t relativeNote;        // semitones added to every note
};

struct XmOutInstrument {
    std::string name;                // up to 22 characters kept
    std::vector<XmOutSample> samples;  // 0..16
    uint8_t sampleForNote[96];       // per note, the index into samples
    XmOutEnvelope volumeEnvelope;
    XmOutEnvelope panningEnvelope;   // values 0..64, 32 centre
    uint8_t vibratoType;             // 0 sine, 1 square, 2 ramp down, 3 ramp up
    uint8_t vibratoSweep;            // ticks until full depth
    uint8_t vibratoDepth;            // 0..15
    uint8_t vibratoRate;             // 0..63
    uint16_t fadeout;                // 0..0xFFF, volume lost per tick after key-off
};

struct XmOutModule {
    std::string name;           // up to 20 characters kept
    std::string trackerName;    // up to 20 characters kept
    int channelCount;           // 2..32, even
    std::vector<uint8_t> orders;  // 1..256 pattern numbers
    int restartPosition;        // index into orders
    bool linearFrequencies;
    int speed;                  // ticks per row, 1..31
    int tempo;                  // BPM, 32..255
    std::vector<XmOutPattern> patterns;       // up to 256
    std::vector<XmOutInstrument> instruments; // up to 128
};

// Appends the file to out. False (and out unchanged) when the module breaks a
// limit of the format: counts, lengths, orders naming missing patterns,
// envelope points or loops out of range.
bool writeXmModule(const XmOutModule& module, std::vector<uint8_t>& out);
