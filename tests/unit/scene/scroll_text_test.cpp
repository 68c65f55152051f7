// Tests of scroll_text: the shape the scroller and its timing rely on, so that
// rewording the text cannot break it unnoticed, and the wave table against its rule.
#include "scene/scroll_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "platform/heap.hpp"
#include "scene/block_font.hpp"

namespace {

// Pins the properties of the scroll text and of the wave table so that an edit breaking one of
// them fails by name. The text tests read one shared string copy and check its length, character
// set, spacing and closing words, then build a real font to prove that each visible character can
// be drawn. The wave tests recompute each entry from a sine and also compare a few fixed values,
// so a mistake in the formula itself would show too.
const std::string kText(scrollText);
const std::string kPictureCharacters = ">%$[";

bool isLetter(char c)
{
    // Plain ASCII ranges keep the letter count independent of the locale, which isalpha would not.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string lowered(std::string s)
{
    // Going through unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST(ScrollText, IsOneLineOf1284PrintableCharacters)
{
    EXPECT_EQ(std::strlen(scrollText), 1284u);
    EXPECT_EQ(static_cast<int32_t>(kText.size()), kScrollTextLength);
    for (std::size_t i = 0; i < kText.size(); ++i) {
        const int code = static_cast<unsigned char>(kText[i]);
        EXPECT_TRUE(code >= 32 && code <= 122) << "character " << i << " has code " << code;
    }
}

TEST(ScrollText, Holds256Spaces)
{
    EXPECT_EQ(std::count(kText.begin(), kText.end(), ' '), 256);
}

TEST(ScrollText, UsesExactlySixtyFourDistinctCharacters)
{
    const std::set<char> used(kText.begin(), kText.end());
    std::set<char> others;
    int letters = 0;
    for (char c : used) {
        if (isLetter(c)) {
            ++letters;
        } else {
            others.insert(c);
        }
    }
    // Beyond the letters: four digits, nine signs, the space and the four pictures.
    const std::string expected = "0146" "!#'()+,-." " " ">%$[";
    // The totals must agree: 46 letters + 4 digits + 9 signs + 1 space + 4 pictures = 64.
    EXPECT_EQ(others, std::set<char>(expected.begin(), expected.end()));
    EXPECT_EQ(letters, 46);
    EXPECT_EQ(used.size(), 64u);
}

TEST(ScrollText, HoldsEachPictureCharacterTheStatedNumberOfTimes)
{
    const struct {
        char picture;
        int times;
    } cases[] = {{'>', 2}, {'%', 2}, {'$', 4}, {'[', 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::count(kText.begin(), kText.end(), c.picture), c.times) << c.picture;
    }
}

TEST(ScrollText, EndsWithSixteenSpacesAfterTheLastVisibleCharacter)
{
    // The sizes are unsigned, so a text shorter than 17 characters would wrap the subtractions
    // below.
    ASSERT_GE(kText.size(), 17u);
    EXPECT_EQ(kText.substr(kText.size() - 16), std::string(16, ' '));
    EXPECT_NE(kText[kText.size() - 17], ' ');
}

// The last sentence runs to the last '.' or '!'; after it comes the sign-off.
TEST(ScrollText, ClosesWithTheLoopSentenceAndAPictureSignOff)
{
    const std::string body = kText.substr(0, kText.find_last_not_of(' ') + 1);
    const std::size_t lastEnd = body.find_last_of(".!");
    ASSERT_NE(lastEnd, std::string::npos);
    const std::size_t previousEnd = body.find_last_of(".!", lastEnd - 1);
    ASSERT_NE(previousEnd, std::string::npos);
    // The length includes the closing mark: with ends at 10 and 30 it takes the 20 characters 11
    // to 30. A doubled mark such as "!!" would leave just one character here, and both searches
    // would fail.
    const std::string lastSentence = lowered(body.substr(previousEnd + 1, lastEnd - previousEnd));
    EXPECT_NE(lastSentence.find("loop"), std::string::npos) << lastSentence;
    EXPECT_NE(lastSentence.find("thank"), std::string::npos) << lastSentence;

    const std::string signOff = body.substr(lastEnd + 1);
    EXPECT_LE(signOff.size(), 32u) << signOff;
    for (char picture : kPictureCharacters) {
        EXPECT_NE(signOff.find(picture), std::string::npos) << "sign-off \"" << signOff << "\" lacks " << picture;
    }
}

TEST(ScrollText, EveryVisibleCharacterHasAGlyphWithColumns)
{
    BlockFont font = {};
    ASSERT_TRUE(buildFont(font));
    for (char c : std::set<char>(kText.begin(), kText.end())) {
        if (c != ' ') {
            // EXPECT, not ASSERT, lets the loop finish so the font is still freed.
            EXPECT_GT(glyphFor(font, static_cast<unsigned char>(c))->width, 0) << c;
        }
    }
    // Cells go first, since their pointers live in the glyph array freed last.
    for (int code = 0; code < kFontCodes; ++code) {
        freeMemory(font.glyphs[code].cells);
    }
    freeMemory(font.glyphs);
}

TEST(WaveTable, EveryEntryFollowsTheSineRuleAwayFromTies)
{
    const double pi = std::acos(-1.0);
    for (int i = 0; i < kWaveEntries; ++i) {
        const double exact = 128.0 * std::sin(2.0 * pi * (i + 1) / 512.0);
        // Keeping clear of .5 means a last-bit difference in sin cannot change the rounded entry.
        EXPECT_GT(std::fabs(exact - std::floor(exact) - 0.5), 1e-3) << "entry " << i << " lies near a tie";
        EXPECT_EQ(waveTable.entries[i], static_cast<int32_t>(std::lround(exact))) << "entry " << i;
    }
}

TEST(WaveTable, MatchesTheCheckValues)
{
    const struct {
        int index;
        // Entry 0 is 128 * sin(2 * pi / 512) = 1.57, which rounds to 2; entry 510 mirrors it at
        // -2.
        int32_t value;
    } cases[] = {{0, 2}, {1, 3}, {2, 5}, {3, 6}, {127, 128}, {255, 0}, {510, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(waveTable.entries[c.index], c.value) << "entry " << c.index;
    }
    const int32_t* begin = waveTable.entries;
    const int32_t* end = waveTable.entries + kWaveEntries;
    // Rounding to 128 needs at least 127.5, which holds up to 7 steps either side of the peak at
    // entry 127: 7 + 1 + 7 = 15. The trough at entry 383 mirrors this.
    EXPECT_EQ(std::count(begin, end, 128), 15);
    EXPECT_EQ(std::count(begin, end, -128), 15);
}

}  // namespace
