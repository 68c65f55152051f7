// xm_builder: writes XM 0x0104 modules in memory, laid out as FastTracker 2 saves them.
//
//   XmBuild b = simpleXmBuild(4);                 // 4 channels, one 64-row pattern, one order
//   b.instruments.push_back(singleSampleInstrument(squareCycle(32, false)));
//   xmCell(b, 0, 0, 0) = {49, 1, 0, 0, 0};        // pattern 0, row 0, channel 0: C-4, instrument 1
//   XmLayout where;
//   std::vector<uint8_t> bytes = buildXm(b, &where);
//
// Test code only (std::vector, may throw). Counts in the header come from the
// vectors unless an override is set; tests that need a lying file either set an
// override or patch the bytes at the offsets XmLayout reports (putU16/putU32).
// Sample data is given as plain PCM frames and written delta coded; loop start and
// length are given in frames and written in bytes, as the file format wants.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct XmBuildCell {
    uint8_t note;        // 0 none, 1..96, 97 key-off
    uint8_t instrument;  // 0 none
    uint8_t volume;      // volume column byte, 0 none
    uint8_t effect;      // 0..35
    uint8_t parameter;
};

struct XmBuildPattern {
    int32_t rows = 64;                // written as the row count (1..256 in valid files)
    std::vector<XmBuildCell> cells;   // rows * channels cells, row-major; empty vector = all empty
};

struct XmBuildEnvelopePoint {
    uint16_t frame;
    uint16_t value;
};

struct XmBuildEnvelope {
    std::vector<XmBuildEnvelopePoint> points;  // at most 12 are written; pointCount is written as given
    int32_t pointCountOverride = -1;           // >= 0: written instead of points.size()
    uint8_t sustainPoint = 0;
    uint8_t loopStart = 0;
    uint8_t loopEnd = 0;
    uint8_t flags = 0;                         // bit 0 on, bit 1 sustain, bit 2 loop
};

struct XmBuildSample {
    std::string name;
    bool is16Bit = false;
    std::vector<int8_t> data8;     // frames when !is16Bit
    std::vector<int16_t> data16;   // frames when is16Bit
    uint8_t loopType = 0;          // 0 none, 1 forward, 2 ping-pong (type bits 0..1)
    uint32_t loopStart = 0;        // frames
    uint32_t loopLength = 0;       // frames
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    int64_t lengthBytesOverride = -1;  // >= 0: written as the length field (data still written in full)
};

struct XmBuildInstrument {
    std::string name;
    uint8_t type = 0;
    std::array<uint8_t, 96> sampleForNote{};
    XmBuildEnvelope volumeEnvelope;
    XmBuildEnvelope panningEnvelope;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeout = 0;
    std::vector<XmBuildSample> samples;
    int64_t headerSizeOverride = -1;        // default 263 with samples, 29 without (as FT2 writes)
    int64_t sampleHeaderSizeOverride = -1;  // default 40
    int32_t sampleCountOverride = -1;       // >= 0: written instead of samples.size()
};

struct XmBuild {
    std::string name = "test";
    std::string trackerName = "FastTracker v2.00";
    uint16_t version = 0x0104;
    std::vector<uint8_t> orders{0};
    uint16_t restartPosition = 0;
    uint16_t channels = 4;
    bool linearFrequencies = true;
    uint16_t defaultSpeed = 6;
    uint16_t defaultTempo = 125;
    std::vector<XmBuildPattern> patterns;
    std::vector<XmBuildInstrument> instruments;
    int64_t headerSizeOverride = -1;  // default 276 (the size field counts itself and the 256 orders)
};

// Byte offsets of the parts of a built file.
struct XmLayout {
    size_t headerSizeField = 60;
    size_t patternsStart = 0;                 // first pattern header
    std::vector<size_t> patternHeaders;       // each pattern's header
    std::vector<size_t> patternData;          // each pattern's packed data
    std::vector<size_t> instrumentHeaders;    // each instrument's header
    std::vector<size_t> sampleHeaders;        // every sample header, in file order
    std::vector<size_t> sampleData;           // every sample's data, in file order
    size_t end = 0;
};

std::vector<uint8_t> buildXm(const XmBuild& build, XmLayout* layout = nullptr);

// A module with the given channel count, one empty 64-row pattern and one order.
XmBuild simpleXmBuild(uint16_t channels);

// The cell of a pattern (the pattern's cell vector is sized on first use).
XmBuildCell& xmCell(XmBuild& build, size_t pattern, int32_t row, int32_t channel);

// An instrument holding one sample, every note mapped to it.
XmBuildInstrument singleSampleInstrument(const XmBuildSample& sample);

// Single cycles with a forward loop over the whole cycle, at full scale.
XmBuildSample squareCycle(int32_t frames, bool is16Bit);
XmBuildSample sawCycle(int32_t frames, bool is16Bit);
XmBuildSample sineCycle(int32_t frames, bool is16Bit);

// The packed pattern data FT2 writes for these cells (channels cells per row).
std::vector<uint8_t> packPattern(const std::vector<XmBuildCell>& cells);

void putU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
