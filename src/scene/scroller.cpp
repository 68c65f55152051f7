#include "scene/scroller.hpp"

#include <cstring>

#include "platform/heap.hpp"

namespace {

// Each letter starts further along both waves than the one before it, so the
// wobble travels along the text.
constexpr int32_t kLetterPhaseAStep = 16;
constexpr int32_t kLetterPhaseBStep = 54;

}  // namespace

ScrollLetter makeScrollLetter(const Glyph* glyph, unsigned char character, ColourWheel* wheel,
                              const WaveTable* wave, int32_t phaseA, int32_t phaseB)
{
    ScrollLetter letter = {};
    letter.glyph = glyph;
    letter.character = character;
    letter.wheel = wheel;
    letter.wave = wave;
    letter.phaseA = phaseA;
    letter.phaseB = phaseB;
    letter.colourCursor = pickColourIndex(*wheel);
    return letter;
}

int32_t letterAdvance(const ScrollLetter& letter)
{
    int32_t advance = letter.glyph->width;
    if (letter.character == ' ') {
        advance += 8;  // a space draws nothing but still parts the words
    }
    if (letter.character == 'a') {
        advance += 1;  // the small a has no gap column of its own to spare
    }
    return advance;
}

bool buildScroller(Scroller& scroller, const char* text, ColourWheel* wheel,
                   float rowOffset, float scale, float speed)
{
    scroller.speed = speed;
    scroller.scale = scale;

    BlockFont* font = allocRecord<BlockFont>();
    if (font == nullptr || !buildFont(*font)) {
        return false;
    }
    scroller.font = font;

    scroller.rowOffset = rowOffset;
    const std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(INT32_MAX / 64)) {
        return false;  // keeps every letter position and advance sum within 32 bits
    }
    scroller.letterCount = static_cast<int32_t>(length);
    scroller.position = 0.0f;
    scroller.advanceBeforeLast = 0;

    if (scroller.letterCount == 0) {
        scroller.letters = nullptr;
        return true;
    }
    scroller.letters = allocRecord<ScrollLetter>(static_cast<std::size_t>(scroller.letterCount));
    if (scroller.letters == nullptr) {
        return false;
    }

    int32_t nextPhaseA = 0;  // the phases of the next letter built
    int32_t nextPhaseB = 0;
    for (int32_t i = 0; i < scroller.letterCount; ++i) {
        const unsigned char character = static_cast<unsigned char>(text[i]);
        const ScrollLetter letter = makeScrollLetter(glyphFor(*font, character), character, wheel,
                                                     &waveTable, nextPhaseA, nextPhaseB);
        scroller.letters[i] = letter;
        nextPhaseA = (nextPhaseA + kLetterPhaseAStep) % kWaveEntries;
        nextPhaseB = (nextPhaseB + kLetterPhaseBStep) % kWaveEntries;
        if (i + 1 < scroller.letterCount) {
            scroller.advanceBeforeLast += letterAdvance(letter);
        }
    }
    return true;
}

void freeScrollerContents(Scroller& scroller)
{
    freeBlockFont(scroller.font);
    freeMemory(scroller.letters);
    scroller = Scroller{};
}
