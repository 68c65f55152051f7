#include "scene/scroller_draw.hpp"

#include "platform/gl.hpp"

namespace {

constexpr float kCameraDistance = 15.0f;   // divided by the scroller's scale
constexpr float kTiltDegrees = -25.0f;     // lower rows nearer the viewer
constexpr float kRowCentre = 3.5f;         // rows are centred on the text's middle
constexpr int32_t kCursorStep = 1250;      // added to a letter's colour cursor per cube, plus the cell
constexpr float kFaceDimming = 0.25f;      // faces are a quarter as bright as the edges

// The unit cube around the origin: six faces as quads, then twelve edges as lines.
constexpr float kFaceVertices[24][3] = {
    {0.5f, 0.5f, -0.5f},   {-0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f},
    {0.5f, -0.5f, 0.5f},   {-0.5f, -0.5f, 0.5f},  {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f},
    {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f},   {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},
    {0.5f, -0.5f, -0.5f},  {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},
    {-0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
    {0.5f, 0.5f, -0.5f},   {0.5f, 0.5f, 0.5f},    {0.5f, -0.5f, 0.5f},   {0.5f, -0.5f, -0.5f},
};
constexpr float kEdgeVertices[24][3] = {
    {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f},
    {-0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},   {0.5f, -0.5f, 0.5f},   {0.5f, 0.5f, 0.5f},
    {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f},  {-0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},
    {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},  {0.5f, -0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},
    {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, 0.5f},
    {0.5f, 0.5f, -0.5f},   {0.5f, 0.5f, 0.5f},    {0.5f, -0.5f, -0.5f},  {0.5f, -0.5f, 0.5f},
};

bool insideBand(float x)
{
    return x >= kBandLeft && x <= kBandRight;
}

// (phase + step) mod 511 for a phase already in range; every letter of the text
// steps both its phases every frame, so this avoids two divisions per letter.
int32_t stepPhase(int32_t phase, int32_t step)
{
    const int32_t next = phase + step;
    if (next < kWaveEntries) return next;
    if (next < 2 * kWaveEntries) return next - kWaveEntries;
    return next % kWaveEntries;
}

}  // namespace

float blockDepth(const WaveTable& wave, int32_t phaseA, int32_t phaseB)
{
    const int32_t sum = wave.entries[phaseA] + wave.entries[phaseB];
    // Two roundings: to single precision after the 4/7 factor, and after the
    // double-precision 0.05 factor.
    const float scaled = static_cast<float>(sum) * 0.5714286f;
    return static_cast<float>(static_cast<double>(scaled) * 0.05);
}

int32_t advanceColourCursor(int32_t cursor, int32_t cell, int32_t entryCount)
{
    const int64_t modulus = entryCount > 1 ? entryCount - 1 : 1;
    int64_t next = static_cast<int64_t>(cursor) + cell + kCursorStep;
    if (cursor >= 0 && next < 2 * modulus) {
        // A reduced cursor plus one step: one subtraction instead of a division per cube.
        return static_cast<int32_t>(next >= modulus ? next - modulus : next);
    }
    next %= modulus;
    if (next < 0) {
        next += modulus;
    }
    return static_cast<int32_t>(next);
}

void drawBlock(ScrollLetter& letter, int32_t cell)
{
    const RgbColour colour = colourAt(*letter.wheel, letter.colourCursor);
    letter.colourCursor = advanceColourCursor(letter.colourCursor, cell, letter.wheel->entryCount);
    // The next cube's colour lies about 15 KB further on in a 43 MB table: start
    // fetching it while this cube's calls go out.
    __builtin_prefetch(&letter.wheel->entries[letter.colourCursor]);

    glBegin(GL_QUADS);
    glColor3f(colour.red * kFaceDimming, colour.green * kFaceDimming, colour.blue * kFaceDimming);
    for (const auto& v : kFaceVertices) {
        glVertex3f(v[0], v[1], v[2]);
    }
    glEnd();

    glBegin(GL_LINES);
    glColor3f(colour.red, colour.green, colour.blue);
    for (const auto& v : kEdgeVertices) {
        glVertex3f(v[0], v[1], v[2]);
    }
    glEnd();
}

void drawLetter(ScrollLetter& letter, float x, float rowOffset)
{
    const Glyph& glyph = *letter.glyph;
    if (!insideBand(x)) {
        // Same phases as walking every row and cell, without the walk.
        letter.phaseB = stepPhase(letter.phaseB, glyph.height);
        letter.phaseA = stepPhase(letter.phaseA, 1);
        return;
    }

    for (int32_t row = 0; row < glyph.height; ++row) {
        for (int32_t column = 0; column < glyph.width; ++column) {
            const int32_t cell = column * glyph.height + row;
            if (glyph.cells[cell] != 0) {
                const float depth = blockDepth(*letter.wave, letter.phaseA, letter.phaseB);
                glPushMatrix();
                glTranslatef(static_cast<float>(column) + x,
                             static_cast<float>(row) - kRowCentre + rowOffset, depth);
                drawBlock(letter, cell);
                glPopMatrix();
            }
        }
        letter.phaseB = stepPhase(letter.phaseB, 1);
    }
    letter.phaseA = stepPhase(letter.phaseA, 1);
}

void drawLetters(Scroller& scroller)
{
    if (wrapsAt(scroller, scroller.position)) {
        scroller.position = kWrapPosition;
    }

    int32_t x = static_cast<int32_t>(kStartX);
    for (int32_t i = 0; i < scroller.letterCount; ++i) {
        ScrollLetter& letter = scroller.letters[i];
        drawLetter(letter, static_cast<float>(x) + scroller.position, scroller.rowOffset);
        x += letterAdvance(letter);
    }

    scroller.position = stepPosition(scroller, scroller.position);
}

void drawScroller(Scroller& scroller)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -kCameraDistance / scroller.scale);
    glPushMatrix();
    // Two half turns flip y (row 0 on top, positive depth away from the viewer),
    // then the text tilts.
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(kTiltDegrees, 1.0f, 0.0f, 0.0f);
    glLineWidth(1.0f);
    glEnable(GL_LINE_SMOOTH);
    drawLetters(scroller);
    glPopMatrix();
}
