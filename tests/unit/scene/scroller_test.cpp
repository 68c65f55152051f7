// Building the scroller: letters, phases, colour cursors, advances.
#include <gtest/gtest.h>

#include <cstring>

#include "scene/scroller.hpp"
#include "support/scene_fixture.hpp"

namespace {

// Builds scrollers from the built-in text and from short strings, then checks the state the
// letters start with, before any drawing. BuiltScroller pairs buildScroller with
// freeScrollerContents, so a test reads the letters while it is alive. Phases follow from a
// letter's index, while start cursors come from successive picks from the colour wheel and so
// depend on the letters before.
struct BuiltScroller {
    Scroller scroller{};
    explicit BuiltScroller(const char* text, ColourWheel& wheel = sharedTestWheel())
    {
        EXPECT_TRUE(buildScroller(scroller, text, &wheel, 1.0f, 1.0f, 1.0f));
    }
    ~BuiltScroller() { freeScrollerContents(scroller); }
};

TEST(BuildScroller, BuiltInTextGivesOneLetterPerCharacter)
{
    BuiltScroller built(scrollText);
    const Scroller& s = built.scroller;
    EXPECT_EQ(s.letterCount, 1284);
    EXPECT_EQ(s.position, 0.0f);
    EXPECT_EQ(s.speed, 1.0f);
    EXPECT_EQ(s.scale, 1.0f);
    EXPECT_EQ(s.rowOffset, 1.0f);
    // The text ends in 16 spaces, which are letters like the others and count towards the 1284.
    for (int32_t i = 1268; i <= 1283; ++i) {
        EXPECT_EQ(s.letters[i].character, ' ') << i;
    }
    for (int32_t i = 0; i < s.letterCount; ++i) {
        const ScrollLetter& letter = s.letters[i];
        // The cast keeps character codes above 127 from turning negative where char is signed.
        ASSERT_EQ(letter.glyph, glyphFor(*s.font, static_cast<unsigned char>(scrollText[i]))) << i;
        ASSERT_EQ(letter.wave, &waveTable);
        ASSERT_EQ(letter.wheel, &sharedTestWheel());
    }
}

// Index 32 is the first where phaseA wraps: 16 * 32 = 512 gives 1. Its phaseB is 1728 - 3 * 511 =
// 195.
TEST(BuildScroller, LetterPhasesFollowTheirIndex)
{
    BuiltScroller built(scrollText);
    const struct { int32_t index, phaseA, phaseB; } cases[] = {
        {0, 0, 0}, {1, 16, 54}, {10, 160, 29}, {32, 1, 195}, {1283, 88, 297},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(built.scroller.letters[c.index].phaseA, c.phaseA) << c.index;
        EXPECT_EQ(built.scroller.letters[c.index].phaseB, c.phaseB) << c.index;
    }
    for (int32_t i = 0; i < built.scroller.letterCount; ++i) {
        ASSERT_EQ(built.scroller.letters[i].phaseA, 16 * i % 511);
        ASSERT_EQ(built.scroller.letters[i].phaseB, 54 * i % 511);
    }
}

TEST(BuildScroller, EachLetterTakesTheNextPickIncludingSpaces)
{
    // "a b": the space in the middle draws nothing but still consumes a pick.
    BuiltScroller built("a b ...");
    const int32_t expected[] = {38, 7722, 31990, 31052, 28766, 9255};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(built.scroller.letters[i].colourCursor, expected[i]) << i;
    }
    EXPECT_EQ(built.scroller.letters[1].glyph->width, 0);
}

TEST(BuildScroller, EmptyTextHasNoLettersAndDrawsNoPick)
{
    // The wheel is held by reference so that its randomState can be read after the build; an
    // untouched 0 shows that no pick was made.
    ColourWheel& wheel = sharedTestWheel();
    BuiltScroller built("", wheel);
    EXPECT_EQ(built.scroller.letterCount, 0);
    EXPECT_EQ(wheel.randomState, 0u);
    EXPECT_EQ(built.scroller.advanceBeforeLast, 0);
}

TEST(LetterAdvance, SpaceAndSmallAHaveExtraSpacing)
{
    BuiltScroller built(" aAI");
    const ScrollLetter* l = built.scroller.letters;
    EXPECT_EQ(letterAdvance(l[0]), 8);   // space: width 0 + 8
    EXPECT_EQ(letterAdvance(l[1]), 8);   // 'a': width 7 + 1
    EXPECT_EQ(letterAdvance(l[2]), 7);   // 'A'
    EXPECT_EQ(letterAdvance(l[3]), 3);   // 'I'
    // The last letter's 3 is left out of the sum, which gives 23.
    EXPECT_EQ(built.scroller.advanceBeforeLast, 8 + 8 + 7);
}

TEST(LetterAdvance, CodesWithoutPictureAdvanceByNothing)
{
    // Code 200 has no picture, so the second 'A' stands at the same x as that letter.
    const char text[] = {'A', static_cast<char>(200), 'A', '\0'};
    BuiltScroller built(text);
    EXPECT_EQ(letterAdvance(built.scroller.letters[1]), 0);
    EXPECT_EQ(built.scroller.letters[1].glyph->height, 0);
}

}  // namespace
