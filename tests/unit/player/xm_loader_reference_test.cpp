// xm_loader against libopenmpt's reading of the same files: every real and conformance
// module loads, with the same counts, pattern lengths, notes and instruments.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <memory>
#include <vector>

#include "fidelity/module_corpus.hpp"
#include "player/xm_loader.hpp"

namespace {

struct SongDeleter {
    void operator()(Song* s) const { freeSong(s); }
};

// libopenmpt numbers notes from C-0 = 13 and writes key-off as 255.
int openmptNote(uint8_t note) { return note == 0 ? 0 : (note == kXmKeyOff ? 255 : note + 12); }

// Compares one module with the reference. A failed ASSERT leaves this function but not its caller,
// so the remaining modules are still checked.
void expectSameAsOpenmpt(const CorpusModule& module)
{
    SCOPED_TRACE(module.path);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readModuleFile(module.path, bytes));
    std::unique_ptr<Song, SongDeleter> song(loadXmFromMemory(bytes.data(), static_cast<int32_t>(bytes.size())));
    ASSERT_TRUE(song);
    // The constructor throws when libopenmpt cannot read the bytes, and gtest reports that as a
    // failure of the test.
    openmpt::module reference(bytes);
    EXPECT_EQ(song->channelCount, reference.get_num_channels());
    EXPECT_EQ(song->orderCount, reference.get_num_orders());
    EXPECT_EQ(song->instrumentCount, reference.get_num_instruments());
    // libopenmpt counts the samples of a module in one list, so the counts of the instruments are
    // added up to match.
    int32_t samples = 0;
    for (int32_t i = 0; i < song->instrumentCount; ++i) samples += song->instruments[i].sampleCount;
    EXPECT_EQ(samples, reference.get_num_samples());
    for (int32_t o = 0; o < song->orderCount; ++o) EXPECT_EQ(song->orders[o], reference.get_order_pattern(o)) << o;

    // The pattern counts may differ; the patterns that both sides have are compared.
    const int32_t patterns = std::min<int32_t>(song->patternCount, reference.get_num_patterns());
    for (int32_t p = 0; p < patterns; ++p) {
        const XmPattern& pattern = song->patterns[p];
        ASSERT_EQ(pattern.rowCount, reference.get_pattern_num_rows(p)) << "pattern " << p;
        for (int32_t row = 0; row < pattern.rowCount; ++row) {
            for (int32_t c = 0; c < song->channelCount; ++c) {
                // Cells are stored row by row: with 4 channels, row 2 channel 1 is cell 9.
                const XmCell& cell = pattern.cells[row * song->channelCount + c];
                // Both numberings must agree after the shift of 12, so C-4 is 49 here and 61
                // there. The first mismatch ends the module, as one misread cell would tend to
                // bring a flood of others.
                ASSERT_EQ(openmptNote(cell.note),
                          reference.get_pattern_row_channel_command(p, row, c, openmpt::module::command_note))
                    << "pattern " << p << " row " << row << " channel " << c;
                ASSERT_EQ(cell.instrument,
                          reference.get_pattern_row_channel_command(p, row, c, openmpt::module::command_instrument))
                    << "pattern " << p << " row " << row << " channel " << c;
            }
        }
    }
}

TEST(XmLoaderReference, RealModulesReadAsLibopenmptReadsThem)
{
    const std::vector<CorpusModule> modules = listRealModules();
    // An empty list fails the test, which would otherwise pass without comparing anything.
    ASSERT_FALSE(modules.empty()) << "no real XM modules: install heroes-sound-tracks and flobopuyo (scripts/deps.sh player)";
    for (const CorpusModule& m : modules) expectSameAsOpenmpt(m);
}

TEST(XmLoaderReference, ConformanceModulesReadAsLibopenmptReadsThem)
{
    // A missing folder skips the test, but a folder that is there and yields no modules fails it
    // below.
    if (!conformanceFolderPresent()) GTEST_SKIP() << "skipped: " << conformanceFolder() << " is missing";
    const std::vector<CorpusModule> modules = listConformanceModules();
    ASSERT_FALSE(modules.empty());
    for (const CorpusModule& m : modules) expectSameAsOpenmpt(m);
}

}  // namespace
