// Tests of block_font: every built glyph against the reference glyph table in
// tests/data, the empty and untouched codes, the two free pictures by their
// rules, and what happens when memory runs out.
#include "scene/block_font.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/heap.hpp"

namespace {

// The heap the failure tests hand to the builders: the platform's, except that
// the n-th request fails.
int gRequestsMade = 0;
int gFailingRequest = 0;  // 1-based number of the request that fails; 0 = none

// It has the same signature as allocZeroed, so the tests can pass it to makeGlyphWith and
// buildFontWith. The count lives in globals, so a test must reset gRequestsMade and choose
// gFailingRequest before each build.
void* failingAllocZeroed(std::size_t byteCount)
{
    ++gRequestsMade;
    // The counter is raised before the comparison, so requests are numbered from 1 and a setting
    // of 0 never matches. Only the chosen request fails; later ones would succeed again.
    if (gRequestsMade == gFailingRequest) {
        return nullptr;
    }
    return allocZeroed(byteCount);
}

// One row of the table. The rows are strings with one character per column, '#' for a lit cell and
// '.' for a dark one.
struct ReferenceGlyph {
    int code;
    char character;
    int width;
    std::vector<std::string> rows;  // empty for the pictures the table only describes
};

// Reads the table rows "| code | `c` | width | row0/row1/.../row9 |".
std::vector<ReferenceGlyph> loadReferenceTable()
{
    const std::string path = std::string(QM_TEST_DATA_DIR) + "/glyph_table.md";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot open the reference glyph table " << path;
    std::vector<ReferenceGlyph> table;
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 tests only the start of the line. Each line that starts with a bar
        // and a space is taken for a glyph row, so a heading written that way would be reported as
        // malformed.
        if (line.rfind("| ", 0) != 0) {
            continue;
        }
        std::vector<std::string> fields;
        // Dropping the leading bar keeps the split from producing an empty first field. Splitting
        // at bars is possible because the codes end at 122, below the bar's own code 124.
        std::stringstream cells(line.substr(1));
        std::string field;
        while (std::getline(cells, field, '|')) {
            const auto first = field.find_first_not_of(' ');
            const auto last = field.find_last_not_of(' ');
            fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
        }
        // The size test comes first because the later ones index the fields. A character field
        // must be exactly three long: a backquote, the character and the closing quote.
        if (fields.size() < 4 || fields[1].size() != 3 || fields[1][0] != '`') {
            ADD_FAILURE() << "malformed table line: " << line;
            continue;
        }
        ReferenceGlyph glyph{std::atoi(fields[0].c_str()), fields[1][1], std::atoi(fields[2].c_str()), {}};
        // A picture has slashes between its rows. Text without a slash is only a description, so
        // the rows stay empty and the tests know to skip the cell comparison.
        if (fields[3].find('/') != std::string::npos) {
            std::stringstream rows(fields[3]);
            std::string row;
            while (std::getline(rows, row, '/')) {
                glyph.rows.push_back(row);
            }
        }
        table.push_back(glyph);
    }
    return table;
}

// Cells are stored column by column, so a step to the next column skips a whole height. In a
// ten-row glyph, column 2 and row 3 are cell 3 + 2 * 10 = 23.
bool lit(const Glyph& glyph, int column, int row)
{
    return glyph.cells[row + column * glyph.height] != 0;
}

bool rowEmpty(const Glyph& glyph, int row)
{
    for (int c = 0; c < glyph.width; ++c) {
        if (lit(glyph, c, row)) {
            return false;
        }
    }
    return true;
}

bool columnEmpty(const Glyph& glyph, int column)
{
    for (int r = 0; r < glyph.height; ++r) {
        if (lit(glyph, column, r)) {
            return false;
        }
    }
    return true;
}

// Tells a slot that was never built from an empty glyph: an empty glyph has no cells either, but
// its height is 10.
bool isAllZero(const Glyph& glyph)
{
    return glyph.cells == nullptr && glyph.count == 0 && glyph.width == 0 && glyph.height == 0;
}

// The font is never freed by the program; the tests return it so the
// sanitized tree's leak check sees only real leaks.
void releaseFont(BlockFont& font)
{
    // The cell buffers go first, because their addresses are held in the table. A build that
    // failed at its first request leaves no table, so there is nothing to walk.
    if (font.glyphs != nullptr) {
        for (int code = 0; code < kFontCodes; ++code) {
            freeMemory(font.glyphs[code].cells);
        }
    }
    freeMemory(font.glyphs);
    font = {};
}

// The eight listed codes and the 32 control codes make 40. Together with the 83 pictured codes
// they cover 0 to 122, which is 123 codes.
const std::set<int> kEmptyCodes = [] {
    std::set<int> codes{32, 34, 38, 58, 61, 92, 95, 96};
    for (int code = 0; code < 32; ++code) {
        codes.insert(code);
    }
    return codes;
}();

// Gives each test its own font, built with the normal allocator. TearDown also runs when SetUp
// fails, so a partly built font is released as well.
class BuiltFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        gRequestsMade = 0;
        gFailingRequest = 0;
        ASSERT_TRUE(buildFont(font));
    }
    void TearDown() override { releaseFont(font); }
    // The cast keeps codes above 127 positive, which a plain char might not, so 255 reaches the
    // last slot.
    const Glyph& glyph(int code) const { return *glyphFor(font, static_cast<unsigned char>(code)); }

    BlockFont font = {};
};

// Checks the reference itself before the font is compared with it. Strictly rising codes rule out
// duplicates, and the width sum of 587 is the same total that the built font must reach.
TEST(ReferenceTable, HoldsTheEightyThreePicturedCodesInOrder)
{
    const std::vector<ReferenceGlyph> table = loadReferenceTable();
    ASSERT_EQ(table.size(), 83u);
    int previous = 32;
    int widthSum = 0;
    for (const ReferenceGlyph& ref : table) {
        EXPECT_GT(ref.code, previous);
        EXPECT_LE(ref.code, 122);
        EXPECT_EQ(ref.character, static_cast<char>(ref.code));
        previous = ref.code;
        widthSum += ref.width;
        if (ref.code == '%' || ref.code == '>') {
            EXPECT_TRUE(ref.rows.empty()) << ref.character;
            continue;
        }
        ASSERT_EQ(ref.rows.size(), 10u) << ref.character;
        for (const std::string& row : ref.rows) {
            EXPECT_EQ(static_cast<int>(row.size()), ref.width) << ref.character << " row " << row;
            EXPECT_EQ(row.find_first_not_of("#."), std::string::npos) << ref.character << " row " << row;
        }
    }
    EXPECT_EQ(widthSum, 587);
}

TEST_F(BuiltFont, EveryPicturedGlyphMatchesTheReferenceCellByCell)
{
    const std::vector<ReferenceGlyph> table = loadReferenceTable();
    ASSERT_EQ(table.size(), 83u);
    for (const ReferenceGlyph& ref : table) {
        const Glyph& g = glyph(ref.code);
        SCOPED_TRACE(std::string("glyph ") + ref.character);
        ASSERT_EQ(g.width, ref.width);
        ASSERT_EQ(g.height, 10);
        ASSERT_EQ(g.count, ref.width * 10);
        ASSERT_NE(g.cells, nullptr);
        // lit accepts any value other than zero, so the exact range of 0 and 1 has to be checked
        // separately here.
        for (int i = 0; i < g.count; ++i) {
            EXPECT_TRUE(g.cells[i] == 0 || g.cells[i] == 1) << "cell " << i << " holds " << int(g.cells[i]);
        }
        if (ref.rows.empty()) {
            continue;  // '%' and '>' are checked by their rules below
        }
        for (int c = 0; c < ref.width; ++c) {
            for (int r = 0; r < 10; ++r) {
                // The reference is indexed by row and then column, while the glyph is stored the
                // other way round; lit hides that difference.
                EXPECT_EQ(lit(g, c, r), ref.rows[r][c] == '#') << "column " << c << " row " << r;
            }
        }
    }
}

TEST_F(BuiltFont, CodesWithoutPictureAreEmptyTenRowGlyphs)
{
    // The empty codes are exactly those of 0..122 that the reference table leaves out.
    std::set<int> unpictured;
    for (int code = 0; code <= 122; ++code) {
        unpictured.insert(code);
    }
    for (const ReferenceGlyph& ref : loadReferenceTable()) {
        unpictured.erase(ref.code);
    }
    EXPECT_EQ(unpictured, kEmptyCodes);
    EXPECT_EQ(kEmptyCodes.size(), 40u);
    for (int code : kEmptyCodes) {
        const Glyph& g = glyph(code);
        // An empty code still has the full height of ten rows but no width, so its cell count is 0
        // and it has no buffer.
        EXPECT_EQ(g.width, 0) << code;
        EXPECT_EQ(g.height, 10) << code;
        EXPECT_EQ(g.count, 0) << code;
        EXPECT_EQ(g.cells, nullptr) << code;
    }
}

TEST_F(BuiltFont, CodesAbove122AreUntouched)
{
    for (int code = 123; code < kFontCodes; ++code) {
        EXPECT_TRUE(isAllZero(glyph(code))) << code;
    }
}

TEST_F(BuiltFont, AllSlotsHold587ColumnsAnd5870Cells)
{
    int widths = 0;
    int cells = 0;
    for (int code = 0; code < kFontCodes; ++code) {
        widths += glyph(code).width;
        cells += glyph(code).count;
    }
    EXPECT_EQ(widths, 587);
    EXPECT_EQ(cells, 5870);
}

TEST_F(BuiltFont, SpaceHasNoColumns)
{
    const Glyph& g = glyph(' ');
    EXPECT_EQ(g.width, 0);
    EXPECT_EQ(g.height, 10);
    EXPECT_EQ(g.count, 0);
}

TEST_F(BuiltFont, CapitalAStoresColumnsOneAfterAnother)
{
    const Glyph& g = glyph('A');
    ASSERT_EQ(g.width, 7);
    ASSERT_EQ(g.height, 10);
    ASSERT_EQ(g.count, 70);
    // The first ten cells are column 0 from top to bottom, lit in rows 2 to 7. If the cells were
    // stored row by row, these positions would hold parts of two rows.
    const uint8_t column0[10] = {0, 0, 1, 1, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(g.cells[i], column0[i]) << "cell " << i;
    }
    // Cells 60 to 69 are column 6, the last of seven, which is the dark gap before the next
    // character.
    for (int i = 60; i < 70; ++i) {
        EXPECT_EQ(g.cells[i], 0) << "cell " << i;
    }
}

TEST_F(BuiltFont, CapitalIIsOneLitBarAndAGap)
{
    const Glyph& g = glyph('I');
    ASSERT_EQ(g.width, 3);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(lit(g, 0, r), r >= 1 && r <= 7) << "row " << r;
    }
    EXPECT_TRUE(columnEmpty(g, 2));
}

TEST_F(BuiltFont, CaretBeginsWithItsGap)
{
    const Glyph& g = glyph('^');
    ASSERT_EQ(g.width, 7);
    ASSERT_EQ(g.count, 70);
    // Here the gap comes before the picture, so the last column is lit. The general gap test
    // further down makes an exception for this code.
    EXPECT_TRUE(columnEmpty(g, 0));
    for (int c = 1; c < 7; ++c) {
        EXPECT_FALSE(columnEmpty(g, c)) << "column " << c;
    }
    // The hollow box: rows 1 and 7 and columns 1 and 6 lit across rows 1..7.
    for (int c = 1; c < 7; ++c) {
        EXPECT_TRUE(lit(g, c, 1) && lit(g, c, 7)) << "column " << c;
    }
    for (int r = 1; r <= 7; ++r) {
        EXPECT_TRUE(lit(g, 1, r) && lit(g, 6, r)) << "row " << r;
    }
}

TEST_F(BuiltFont, LookingUpTheSameCodeTwiceGivesTheTableRecord)
{
    for (int code : {0, 32, 65, 122, 123, 255}) {
        const Glyph* first = glyphFor(font, static_cast<unsigned char>(code));
        EXPECT_EQ(first, glyphFor(font, static_cast<unsigned char>(code))) << code;
        // The lookup must return the slot inside the table and not a copy. This also holds for
        // code 123, which was never built, and for 255, the highest code an unsigned char can
        // hold.
        EXPECT_EQ(first, &font.glyphs[code]) << code;
    }
}

TEST_F(BuiltFont, PercentIsAFramedWord)
{
    const Glyph& g = glyph('%');
    ASSERT_EQ(g.width, 21);
    ASSERT_EQ(g.height, 10);
    for (int c = 0; c < 21; ++c) {
        for (int r = 0; r < 10; ++r) {
            // The frame covers columns 0 to 19 and rows 1 to 8, which leaves column 20 as the gap
            // and rows 0 and 9 dark.
            const bool frame = ((r == 1 || r == 8) && c <= 19) || ((c == 0 || c == 19) && r >= 1 && r <= 8);
            const bool inside = r >= 2 && r <= 7 && c >= 1 && c <= 18;
            // The word area is one cell smaller than the inside on each side, and that ring must
            // be dark. Cells within the word area are not compared one by one; the loop below only
            // requires something lit in each of its rows.
            const bool wordArea = r >= 3 && r <= 6 && c >= 2 && c <= 17;
            if (frame) {
                EXPECT_TRUE(lit(g, c, r)) << "frame cell column " << c << " row " << r;
            } else if (inside && !wordArea) {
                EXPECT_FALSE(lit(g, c, r)) << "margin cell column " << c << " row " << r;
            } else if (!inside) {
                EXPECT_FALSE(lit(g, c, r)) << "outside cell column " << c << " row " << r;
            }
        }
    }
    // The word stands four rows tall.
    for (int r = 3; r <= 6; ++r) {
        EXPECT_FALSE(rowEmpty(g, r)) << "word row " << r;
    }
}

TEST_F(BuiltFont, GreaterThanIsAnUnderlinedSignature)
{
    const Glyph& g = glyph('>');
    ASSERT_EQ(g.width, 26);
    ASSERT_EQ(g.height, 10);
    // Row 6 separates the word in rows 1 to 5 from the underline in row 7.
    for (int r : {0, 6, 8, 9}) {
        EXPECT_TRUE(rowEmpty(g, r)) << "row " << r;
    }
    EXPECT_TRUE(columnEmpty(g, 25));
    for (int c = 0; c <= 24; ++c) {
        EXPECT_TRUE(lit(g, c, 7)) << "underline column " << c;
    }
    // The word stands five rows tall.
    for (int r = 1; r <= 5; ++r) {
        EXPECT_FALSE(rowEmpty(g, r)) << "word row " << r;
    }
}

TEST_F(BuiltFont, EveryGlyphKeepsRowsZeroAndNineEmptyAndEndsWithItsGap)
{
    for (int code = 0; code < kFontCodes; ++code) {
        const Glyph& g = glyph(code);
        // A glyph without width has no last column: width - 1 would be -1 and the cell index would
        // fall before the start of a buffer that does not exist.
        if (g.width == 0) {
            continue;
        }
        EXPECT_TRUE(rowEmpty(g, 0)) << code;
        EXPECT_TRUE(rowEmpty(g, 9)) << code;
        if (code == '^') {
            EXPECT_FALSE(columnEmpty(g, g.width - 1)) << code;
        } else {
            EXPECT_TRUE(columnEmpty(g, g.width - 1)) << code;
        }
    }
}

TEST(MakeGlyph, GivesAZeroFilledBufferOrNoneForAnEmptySize)
{
    Glyph g = {};
    ASSERT_TRUE(makeGlyph(g, 3, 2));
    EXPECT_EQ(g.width, 3);
    EXPECT_EQ(g.height, 2);
    // count is the number of cells appended so far, not the size of the buffer. It starts at 0
    // even though 3 * 2 = 6 cells are allocated, which is why the loop below uses 6.
    EXPECT_EQ(g.count, 0);
    ASSERT_NE(g.cells, nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.cells[i], 0);
    }
    freeMemory(g.cells);

    Glyph empty = {};
    ASSERT_TRUE(makeGlyph(empty, 0, 10));
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 10);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.cells, nullptr);
}

TEST(AppendCell, StoresInOrderAndDropsValuesOnceFull)
{
    Glyph g = {};
    ASSERT_TRUE(makeGlyph(g, 2, 2));
    // The buffer has room for 2 * 2 = 4 values, so 7 and 9 arrive when it is full and must be
    // ignored without raising the count.
    for (uint8_t value : {1, 0, 1, 1, 7, 9}) {
        appendCell(g, value);
    }
    // Four values fit; the sanitized tree would also catch a write past the buffer.
    EXPECT_EQ(g.count, 4);
    const uint8_t expected[4] = {1, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.cells[i], expected[i]) << "cell " << i;
    }
    freeMemory(g.cells);

    Glyph empty = {};
    ASSERT_TRUE(makeGlyph(empty, 0, 10));
    // With no width the capacity is 0, so the very first value is already one too many and the
    // missing buffer is not touched.
    appendCell(empty, 1);
    EXPECT_EQ(empty.count, 0);
}

TEST(MakeGlyph, FailedRequestLeavesARecordWithoutColumns)
{
    gRequestsMade = 0;
    gFailingRequest = 1;
    Glyph g = {};
    EXPECT_FALSE(makeGlyphWith(g, 7, 10, failingAllocZeroed));
    gFailingRequest = 0;
    EXPECT_EQ(g.cells, nullptr);
    // The width must be 0 after a failure. If it stayed at 7, the glyph would claim room for 70
    // cells with no buffer behind them.
    EXPECT_EQ(g.width, 0);
    EXPECT_EQ(g.count, 0);
    appendCell(g, 1);  // must not write through the missing buffer
    EXPECT_EQ(g.count, 0);
}

TEST(BuildFont, FailsWhenTheTableCannotBeHad)
{
    gRequestsMade = 0;
    gFailingRequest = 1;
    BlockFont font = {};
    EXPECT_FALSE(buildFontWith(font, failingAllocZeroed));
    gFailingRequest = 0;
    EXPECT_EQ(font.glyphs, nullptr);
}

// Request 1 is the table, request k + 1 the cell buffer of the k-th pictured code.
TEST(BuildFont, FailsWhenACellBufferCannotBeHadAndKeepsEarlierSlots)
{
    const std::vector<ReferenceGlyph> table = loadReferenceTable();
    ASSERT_EQ(table.size(), 83u);
    // These are the first, a middle and the last pictured code. Empty codes ask for no memory, so
    // the request number depends only on the pictured ones: the last buffer is request 84.
    for (int pictured : {1, 42, 83}) {
        const int failingCode = table[pictured - 1].code;
        SCOPED_TRACE("failing at the buffer of code " + std::to_string(failingCode));
        gRequestsMade = 0;
        gFailingRequest = pictured + 1;
        BlockFont font = {};
        EXPECT_FALSE(buildFontWith(font, failingAllocZeroed));
        gFailingRequest = 0;
        // After a failed cell buffer the caller still receives the table with the glyphs built so
        // far, and has to release it.
        ASSERT_NE(font.glyphs, nullptr);
        for (int code = 0; code < kFontCodes; ++code) {
            const Glyph& g = font.glyphs[code];
            // Codes are built in rising order, so everything below the failing one is complete.
            // The failing slot itself must be all zero, including its height, just like the slots
            // that were never reached.
            if (code < failingCode) {
                EXPECT_EQ(g.height, 10) << code;
                EXPECT_EQ(g.count, g.width * 10) << code;
            } else {
                EXPECT_TRUE(isAllZero(g)) << code;
            }
        }
        releaseFont(font);
    }
}

}  // namespace
