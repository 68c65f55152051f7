// Writes a few small modules from the builder as the fuzzer's starting corpus.
//   write-seeds DIR
#include <cstdio>
#include <string>
#include <vector>

#include "support/xm_builder.hpp"

namespace {

// Success needs every byte written and a clean close. fclose stands first in the condition so that
// it runs even after a short write, and its result catches data that failed on flushing.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Builds three modules in memory and then writes them as seed0.xm to seed2.xm. It returns 2 for
// wrong usage and 1 at the first file that cannot be written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-seeds DIR\n");
        return 2;
    }
    std::vector<std::vector<uint8_t>> seeds;

    XmBuild notes = simpleXmBuild(4);
    notes.patterns[0].rows = 16;
    notes.instruments.push_back(singleSampleInstrument(squareCycle(32, false)));
    XmBuildInstrument env = singleSampleInstrument(sineCycle(64, true));
    env.volumeEnvelope.points = {{0, 64}, {8, 20}, {30, 40}};
    env.volumeEnvelope.sustainPoint = 1;
    // Envelope on with sustain, while the 5 below means on with loop, so the two envelopes cover
    // different paths.
    env.volumeEnvelope.flags = 3;
    env.panningEnvelope.points = {{0, 0}, {16, 64}};
    env.panningEnvelope.loopEnd = 1;
    env.panningEnvelope.flags = 5;
    env.fadeout = 0x100;
    env.vibratoDepth = 8;
    env.vibratoRate = 16;
    notes.instruments.push_back(env);
    XmBuildSample bidi = sawCycle(50, false);
    bidi.loopType = 2;
    notes.instruments.push_back(singleSampleInstrument(bidi));
    // A few effects of each kind, so the replay's paths are reachable from the seeds.
    const XmBuildCell cells[] = {
        {49, 1, 0x40, 0, 0},   {61, 2, 0, 0x04, 0x48}, {37, 3, 0x20, 0x03, 0x10}, {97, 0, 0, 0, 0},
        {50, 1, 0, 0x00, 0x37}, {0, 0, 0x90, 0x0A, 0x0F}, {55, 2, 0, 0x0E, 0xD3}, {0, 0, 0, 0x0F, 0x03},
        {60, 3, 0, 0x09, 0x08}, {0, 0, 0, 0x0E, 0x91},  {40, 1, 0, 0x14, 0x05},   {0, 0, 0, 0x0B, 0x00},
    };
    // One cell per row, stepping through the four channels: cell 5 lands in row 5, channel 1.
    for (int i = 0; i < 12; ++i) xmCell(notes, 0, i, i % 4) = cells[i];
    seeds.push_back(buildXm(notes));

    // Copied after the cells are in place, so this module keeps the same notes and instruments.
    XmBuild two = notes;
    two.linearFrequencies = false;
    // With two patterns, order 3 names one that does not exist, which gives the fuzzer that case
    // from the start.
    two.orders = {0, 1, 0, 3};
    two.restartPosition = 1;
    two.patterns.resize(2);
    two.patterns[1].rows = 8;
    xmCell(two, 1, 1, 2) = {25, 2, 0, 0x01, 0x20};
    seeds.push_back(buildXm(two));

    seeds.push_back(buildXm(simpleXmBuild(1)));

    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(i) + ".xm";
        if (!writeFile(path, seeds[i])) {
            std::fprintf(stderr, "write-seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
