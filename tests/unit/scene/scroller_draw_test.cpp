// The scroller's animation and drawing, read back through the GL recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "platform/gl.hpp"
#include "scene/scroller_draw.hpp"
#include "support/gl_recorder.hpp"
#include "support/scene_fixture.hpp"

namespace {

// Drives the block, letter and scroller drawing directly and compares the GL calls left in the
// recorder with positions, depths and colours worked out again here. BuiltScroller holds each
// test's scroller: its constructor builds the letters over the shared colour wheel and its
// destructor frees them. The recorder is state common to the tests, so it is reset before a call
// whose output is to be read. Drawing also changes the scroller, since letters carry phases and a
// colour cursor and the scroller a position, so expectations take the old values before they draw.
struct BuiltScroller {
    Scroller scroller{};
    explicit BuiltScroller(const char* text = scrollText)
    {
        // gtest's fatal ASSERT macros cannot be used in a constructor, so a failed build is
        // reported here but the test body still runs.
        EXPECT_TRUE(buildScroller(scroller, text, &sharedTestWheel(), 1.0f, 1.0f, 1.0f));
    }
    ~BuiltScroller() { freeScrollerContents(scroller); }
};

// A nonzero cell becomes one cube when the letter is drawn, so this is the cube count the tests
// expect from a letter inside the band.
int32_t litCells(const Glyph& glyph)
{
    int32_t n = 0;
    for (int32_t i = 0; i < glyph.width * glyph.height; ++i) n += glyph.cells[i] != 0;
    return n;
}

// x of every cube translation recorded (the calls between glPushMatrix/glPopMatrix per cube).
std::vector<float> cubeXs()
{
    std::vector<float> xs;
    for (const GlCall& c : glRecorderCalls()) {
        // The camera's own glTranslatef is told apart by its z of -15. Cube depths cannot be
        // mistaken for it, as the largest wave sum gives only about 7.31 either way.
        if (std::strcmp(c.name, "glTranslatef") == 0 && c.values[2] != -15.0) {
            xs.push_back(static_cast<float>(c.values[0]));
        }
    }
    return xs;
}

// A cube opens one GL_QUADS batch for its faces and a separate GL_LINES batch for its edges, so
// counting the quads counts each cube once.
std::size_t cubes() { return countGlCalls("glBegin", GL_QUADS); }

// One frame through drawScroller, recorded only when asked for.
void frame(Scroller& s, bool record)
{
    // The reset also happens for unrecorded frames, so calls of an earlier frame cannot be counted
    // as this one's. Recording is switched on again afterwards because other tests call drawLetter
    // and drawBlock without this helper.
    glRecorderReset();
    glRecorderSetEnabled(record);
    drawScroller(s);
    glRecorderSetEnabled(true);
}

// Both band edges, -50 and 50, belong to the band. nextafter supplies the neighbouring float just
// outside, so a strict comparison in place of an inclusive one fails here. 49.75 and -50.75 are
// positions that a letter starting at 100 really reaches in steps of 0.75.
TEST(DrawLetter, DrawsOnlyInsideTheBandButAlwaysAdvancesPhases)
{
    BuiltScroller built("I");
    ScrollLetter& letter = built.scroller.letters[0];
    const int32_t lit = litCells(*letter.glyph);
    const struct { float x; bool draws; } cases[] = {
        {50.0f, true},  {std::nextafter(50.0f, 100.0f), false}, {49.75f, true},
        {-50.0f, true}, {std::nextafter(-50.0f, -100.0f), false}, {-50.75f, false},
        {0.0f, true},   {100.0f, false},
    };
    for (const auto& c : cases) {
        // The phases run on from case to case, so each case compares with the values just before
        // its own draw.
        const int32_t phaseA = letter.phaseA, phaseB = letter.phaseB;
        glRecorderReset();
        drawLetter(letter, c.x, 1.0f);
        EXPECT_EQ(cubes(), c.draws ? static_cast<std::size_t>(lit) : 0u) << c.x;
        EXPECT_EQ(letter.phaseA, (phaseA + 1) % 511) << c.x;
        // phaseB moves by the glyph's height, 10 rows here, while phaseA moves by one per draw.
        // Both wrap at 511, so 505 becomes 515 - 511 = 4.
        EXPECT_EQ(letter.phaseB, (phaseB + 10) % 511) << c.x;
    }
}

TEST(DrawLetter, CubesStandAtTheirCellsInRowOrder)
{
    BuiltScroller built("I");  // column 0 and 1 lit in rows 1..7
    ScrollLetter& letter = built.scroller.letters[0];
    glRecorderReset();
    drawLetter(letter, 10.0f, 1.0f);
    std::vector<std::pair<float, float>> at;
    for (const GlCall& c : glRecorderCalls()) {
        // No filter on z is needed, because drawLetter is called without drawScroller and so no
        // camera translation is recorded.
        if (std::strcmp(c.name, "glTranslatef") == 0) {
            at.emplace_back(static_cast<float>(c.values[0]), static_cast<float>(c.values[1]));
        }
    }
    ASSERT_EQ(at.size(), 14u);
    // i runs on across both loops and so fixes the order: the two columns of row 1 first, then row
    // 2. Row 1 stands at y = 1 - 3.5 + 1 = -1.5 and row 7 at 4.5.
    for (int32_t row = 1, i = 0; row <= 7; ++row) {
        for (int32_t column = 0; column < 2; ++column, ++i) {
            EXPECT_EQ(at[i].first, 10.0f + column);
            EXPECT_EQ(at[i].second, row - 3.5f + 1.0f);
        }
    }
}

TEST(BlockDepth, RoundsTwiceWithADoubleSecondFactor)
{
    // A made-up table lets each case choose the two entries freely; phases 0 and 1 then pick them.
    // For 100 and -30 the sum 70 times 4/7 is 40, and times 0.05 gives 2.
    WaveTable wave = {};
    const struct { int32_t a, b; float depth; } cases[] = {
        {2, 2, 0.114285722f},       // phases 0 and 0 of the real table
        {128, 128, 7.3142862f},     // the largest sum
        {-128, -128, -7.3142862f},  // the smallest
        {-126, -126, -7.19999981f}, // a sum where a single-precision 0.05 would give -7.20000029
        {0, 0, 0.0f},
        {100, -30, 2.0f},           // unequal entries: each phase counts once
        {-30, 100, 2.0f},
        {127, 0, 3.62857175f},
    };
    for (const auto& c : cases) {
        wave.entries[0] = c.a;
        wave.entries[1] = c.b;
        // The comparison is exact on purpose. The -126 case differs from its all-single result by
        // one float step, which EXPECT_FLOAT_EQ would let pass.
        EXPECT_EQ(blockDepth(wave, 0, 1), c.depth) << c.a + c.b;
    }
    EXPECT_EQ(blockDepth(waveTable, 0, 0), 0.114285722f);
}

TEST(DrawBlock, TakesTheCursorsColourAndMovesItByCellPlus1250)
{
    BuiltScroller built("A");
    ScrollLetter& letter = built.scroller.letters[0];
    const ColourWheel& wheel = sharedTestWheel();
    // The colour and cursor checks below are written for a start at 38, so the test stops here if
    // the letter was given another cursor.
    ASSERT_EQ(letter.colourCursor, 38);
    glRecorderReset();
    drawBlock(letter, 13);
    EXPECT_EQ(letter.colourCursor, 38 + 1263);

    // The block is coloured from the cursor as it stood before the move, 38, and not from the 1301
    // it holds afterwards.
    const RgbColour c = colourAt(wheel, 38);
    std::vector<GlCall> colours;
    for (const GlCall& call : glRecorderCalls()) {
        if (std::strcmp(call.name, "glColor3f") == 0) colours.push_back(call);
    }
    // Faces come first at a quarter of the wheel colour, then the edges at full strength.
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].values[0], c.red * 0.25f);
    EXPECT_EQ(colours[0].values[1], c.green * 0.25f);
    EXPECT_EQ(colours[0].values[2], c.blue * 0.25f);
    EXPECT_EQ(colours[1].values[0], c.red);
    EXPECT_EQ(colours[1].values[1], c.green);
    EXPECT_EQ(colours[1].values[2], c.blue);
}

TEST(DrawBlock, DrawsSixClosedFacesAndTwelveDistinctEdgesOfTheUnitCube)
{
    BuiltScroller built("A");
    glRecorderReset();
    drawBlock(built.scroller.letters[0], 0);
    // The fixed layout makes the indices below valid: face vertices at 2 to 25, their glEnd at 26,
    // the lines' glBegin at 27, their colour at 28 and line vertices at 29 to 52.
    const auto& calls = glRecorderCalls();
    // glBegin, glColor3f, 24 glVertex3f, glEnd; twice.
    ASSERT_EQ(calls.size(), 54u);
    EXPECT_STREQ(formatGlCall(calls[0]).c_str(), "glBegin GL_QUADS");
    EXPECT_STREQ(formatGlCall(calls[27]).c_str(), "glBegin GL_LINES");
    EXPECT_STREQ(calls[26].name, "glEnd");
    EXPECT_STREQ(calls[53].name, "glEnd");

    // A face is known by the axis its four corners share and the value there, such as z at 0.5.
    // Six different pairs mean that no face is drawn twice or left out.
    std::set<std::pair<int, double>> faces;
    for (int q = 0; q < 6; ++q) {
        const GlCall* v = &calls[2 + 4 * q];
        int sharedAxis = -1;
        for (int axis = 0; axis < 3; ++axis) {
            if (v[0].values[axis] == v[1].values[axis] && v[1].values[axis] == v[2].values[axis] &&
                v[2].values[axis] == v[3].values[axis]) {
                sharedAxis = axis;
            }
        }
        // This has to be fatal, since sharedAxis indexes the vertex values on the next line and is
        // still -1 when no axis is shared.
        ASSERT_GE(sharedAxis, 0) << "quad " << q << " is not a face";
        faces.emplace(sharedAxis, v[0].values[sharedAxis]);
        for (int k = 0; k < 4; ++k) {
            // Consecutive corners differ in exactly one coordinate: the quad is a cycle, not a bow tie.
            const GlCall& a = v[k];
            const GlCall& b = v[(k + 1) % 4];
            int differing = 0;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(std::fabs(a.values[axis]), 0.5);
                differing += a.values[axis] != b.values[axis];
            }
            EXPECT_EQ(differing, 1);
        }
    }
    EXPECT_EQ(faces.size(), 6u);

    std::set<std::vector<double>> edges;
    for (int e = 0; e < 12; ++e) {
        const GlCall& a = calls[29 + 2 * e];
        const GlCall& b = calls[30 + 2 * e];
        int differing = 0;
        for (int axis = 0; axis < 3; ++axis) differing += a.values[axis] != b.values[axis];
        EXPECT_EQ(differing, 1) << "line " << e << " is not an edge";
        std::vector<double> key = {a.values[0], a.values[1], a.values[2], b.values[0], b.values[1], b.values[2]};
        // An edge may be drawn from either end. Keeping the smaller of the two orders gives both
        // directions the same key, so a line repeated backwards does not count as a new edge.
        if (key > std::vector<double>{b.values[0], b.values[1], b.values[2], a.values[0], a.values[1], a.values[2]}) {
            key = {b.values[0], b.values[1], b.values[2], a.values[0], a.values[1], a.values[2]};
        }
        edges.insert(key);
    }
    EXPECT_EQ(edges.size(), 12u);
}

TEST(DrawScroller, SetsTheCameraThenDrawsTheLetters)
{
    BuiltScroller built;
    frame(built.scroller, true);
    const auto& calls = glRecorderCalls();
    // The letters are drawn between these nine calls and the closing glPopMatrix. On frame 1 the
    // first letter stands at x = 100, outside the band, which leaves ten calls in all.
    const char* prologue[] = {
        "glMatrixMode GL_MODELVIEW", "glLoadIdentity", "glTranslatef 0 0 -15", "glPushMatrix",
        "glRotatef 180 0 0 1", "glRotatef 180 0 1 0", "glRotatef -25 1 0 0", "glLineWidth 1",
        "glEnable GL_LINE_SMOOTH",
    };
    ASSERT_EQ(calls.size(), 10u);  // nothing is in the band on frame 1
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(formatGlCall(calls[i]), prologue[i]);
    }
    EXPECT_EQ(formatGlCall(calls[9]), "glPopMatrix");
    // The position moves after the letters are drawn: frame 1 uses 0 and leaves -0.75 for frame 2.
    EXPECT_EQ(built.scroller.position, -0.75f);
}

// Frame n draws letter 0 at 100 - 0.75 * (n - 1). That gives 50.5 on frame 67, 49.75 on frame 68,
// exactly -50 on frame 201 and -50.75 on frame 202.
TEST(DrawScroller, FirstLetterEntersOnFrame68AndLeavesAfterFrame201)
{
    BuiltScroller built;
    Scroller& s = built.scroller;
    const Glyph& first = *s.letters[0].glyph;
    ASSERT_GT(first.width, 0);
    const std::size_t lit = static_cast<std::size_t>(litCells(first));

    for (int32_t n = 1; n <= 202; ++n) {
        const bool watch = n == 1 || n == 67 || n == 68 || n == 201 || n == 202;
        // Read before the frame is drawn, because drawScroller steps the position on its way out.
        const float x = 100.0f + s.position;  // letter 0's x on this frame
        frame(s, watch);
        // Multiples of 0.75 of this size are exact in a float, so the sum of many steps can be
        // compared without a tolerance.
        EXPECT_EQ(s.position, -0.75f * n);
        if (!watch) continue;
        std::size_t ofFirst = 0;
        // The next letter starts at least one glyph width further right, so cubes left of x +
        // width belong to letter 0. By frame 201 other letters are in the band too, and the total
        // count would no longer do.
        for (float cx : cubeXs()) ofFirst += cx < x + first.width;
        switch (n) {
        case 1: EXPECT_EQ(x, 100.0f); EXPECT_EQ(cubes(), 0u); break;
        case 67: EXPECT_EQ(x, 50.5f); EXPECT_EQ(cubes(), 0u); break;
        case 68: EXPECT_EQ(x, 49.75f); EXPECT_EQ(cubes(), lit); EXPECT_EQ(ofFirst, lit); break;
        case 201: EXPECT_EQ(x, -50.0f); EXPECT_EQ(ofFirst, lit); break;
        case 202: EXPECT_EQ(x, -50.75f); EXPECT_EQ(ofFirst, 0u); break;
        }
    }
}

TEST(DrawScroller, FirstLetterTakesItsStartColourThenOneStepPerCube)
{
    BuiltScroller built;
    // These 67 frames keep letter 0 right of the band, so its cursor still holds the start value
    // 38 when frame 68 draws it.
    for (int32_t n = 1; n < 68; ++n) frame(built.scroller, false);
    frame(built.scroller, true);  // only letter 0 is in the band
    const Glyph& g = *built.scroller.letters[0].glyph;
    std::vector<const GlCall*> edges;  // one edge colour per cube, in drawing order
    const auto& calls = glRecorderCalls();
    // The colour directly after glBegin GL_LINES is the unscaled wheel colour; the one after
    // GL_QUADS is quartered and is skipped. The loop stops one early because it reads the
    // following call.
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        if (std::strcmp(calls[i].name, "glBegin") == 0 && calls[i].values[0] == GL_LINES) {
            edges.push_back(&calls[i + 1]);
        }
    }
    ASSERT_EQ(edges.size(), static_cast<std::size_t>(litCells(g)));
    // Cubes go row by row; each moves the cursor by its cell + 1250.
    int64_t cursor = 38;
    std::size_t k = 0;
    for (int32_t row = 0; row < g.height; ++row) {
        for (int32_t column = 0; column < g.width; ++column) {
            // Cells are stored column by column but drawn row by row, so cell numbers jump within
            // a row. In a glyph 10 high, row 1 uses cells 1 and 11, which move the cursor by 1251
            // and then 1261.
            const int32_t cell = column * g.height + row;
            if (g.cells[cell] == 0) continue;
            const RgbColour want = colourAt(sharedTestWheel(), static_cast<int32_t>(cursor));
            EXPECT_STREQ(edges[k]->name, "glColor3f");
            EXPECT_EQ(edges[k]->values[0], want.red) << "cube " << k;
            EXPECT_EQ(edges[k]->values[1], want.green) << "cube " << k;
            EXPECT_EQ(edges[k]->values[2], want.blue) << "cube " << k;
            cursor += cell + 1250;
            ++k;
        }
    }
}

// The depth rule written out: the wave entries of both phases summed, times 4/7
// in single precision, times 0.05 in double, rounded back to single.
float expectedDepth(int32_t phaseA, int32_t phaseB)
{
    // The phases index the table directly, so they must already be reduced below 511, as the
    // caller does after adding the row.
    const int32_t sum = waveTable.entries[phaseA] + waveTable.entries[phaseB];
    return static_cast<float>(static_cast<double>(static_cast<float>(sum) * 0.5714286f) * 0.05);
}

TEST(DrawLetter, EachCubesDepthTakesTheLetterPhaseAndItsRowsPhase)
{
    BuiltScroller built("W");
    ScrollLetter& letter = built.scroller.letters[0];
    const Glyph& g = *letter.glyph;
    // From phaseB 505, row 6 is the first to reach 511 and wrap to 0, so a letter with fewer than
    // seven rows would not test the wrap.
    ASSERT_GE(g.height, 7);
    // Rows of phase pairs, among them pairs where one phase wraps past 510 within the letter.
    const struct { int32_t phaseA, phaseB; } rows[] = {
        {0, 0}, {100, 300}, {300, 100}, {17, 505}, {510, 0}, {255, 256},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "phases " << row.phaseA << ", " << row.phaseB);
        letter.phaseA = row.phaseA;
        letter.phaseB = row.phaseB;
        // Later passes start from the phases the draw itself left, so the wrap is also met in
        // carried state: phaseA 510 goes to 0 after the first pass.
        for (int32_t pass = 0; pass < 3; ++pass) {
            const int32_t phaseA = letter.phaseA;
            const int32_t phaseB = letter.phaseB;
            glRecorderReset();
            drawLetter(letter, 0.0f, 1.0f);
            std::size_t seen = 0;
            for (const GlCall& c : glRecorderCalls()) {
                if (std::strcmp(c.name, "glTranslatef") != 0) continue;
                // Undoes y = row - 3.5 + 1 to find the cube's row. The values are whole halves, so
                // the cast loses nothing.
                const int32_t cubeRow = static_cast<int32_t>(c.values[1] + 3.5 - 1.0);
                const float want = expectedDepth(phaseA, (phaseB + cubeRow) % 511);
                EXPECT_EQ(static_cast<float>(c.values[2]), want) << "pass " << pass << ", row " << cubeRow;
                ++seen;
            }
            // Without this count a letter that drew no cubes would pass, as the loop above would
            // have had nothing to compare.
            EXPECT_EQ(seen, static_cast<std::size_t>(litCells(g)));
            EXPECT_EQ(letter.phaseA, (phaseA + 1) % 511);
            EXPECT_EQ(letter.phaseB, (phaseB + g.height) % 511);
        }
    }
}

// Letters outside the band keep their phases moving too, so the phases depend on index and frame
// count alone. After 300 frames letter 1 has phaseA 16 + 300 = 316 and phaseB 3054 % 511 = 499.
TEST(DrawScroller, PhasesAfterNFramesFollowTheLetterIndex)
{
    BuiltScroller built;
    const int32_t frames = 300;
    for (int32_t n = 0; n < frames; ++n) frame(built.scroller, false);
    for (int32_t i = 0; i < built.scroller.letterCount; ++i) {
        ASSERT_EQ(built.scroller.letters[i].phaseA, (16 * i + frames) % 511) << i;
        ASSERT_EQ(built.scroller.letters[i].phaseB, (54 * i + 10 * frames) % 511) << i;
    }
}

TEST(DrawScroller, CursorsMoveOnlyInTheBandByCellPlus1250PerCube)
{
    BuiltScroller built;
    Scroller& s = built.scroller;
    // The expected cursors grow unreduced in 64 bits and are reduced once at the end, which must
    // agree with the letter's own reduction after each cube.
    std::vector<int64_t> expected(s.letterCount);
    for (int32_t i = 0; i < s.letterCount; ++i) expected[i] = s.letters[i].colourCursor;

    const int64_t modulus = sharedTestWheel().entryCount - 1;
    for (int32_t n = 0; n < 400; ++n) {
        int32_t x = static_cast<int32_t>(kStartX);
        for (int32_t i = 0; i < s.letterCount; ++i) {
            // Repeats the placement of the coming frame, so it has to run before frame() moves the
            // position.
            const float lx = static_cast<float>(x) + s.position;
            if (lx >= kBandLeft && lx <= kBandRight) {
                const Glyph& g = *s.letters[i].glyph;
                // Storage order is good enough here: only the sum of the moves matters, not which
                // cube came first.
                for (int32_t cell = 0; cell < g.width * g.height; ++cell) {
                    if (g.cells[cell] != 0) expected[i] += cell + 1250;
                }
            }
            // The advance is added for letters outside the band as well, since later letters stand
            // relative to them.
            x += letterAdvance(s.letters[i]);
        }
        frame(s, false);
    }
    for (int32_t i = 0; i < s.letterCount; ++i) {
        ASSERT_EQ(s.letters[i].colourCursor, expected[i] % modulus) << i;
    }
    // 400 frames move the text only 300 units, far less than its length, so the last letter still
    // holds its start cursor.
    EXPECT_LT(s.letters[s.letterCount - 1].colourCursor, 32768);  // never reached the band
}

TEST(DrawScroller, WrapsAroundOnceTheLastLetterLeavesTheBand)
{
    BuiltScroller built;
    Scroller& s = built.scroller;
    // The sum of all advances but the last, from the rule itself.
    int64_t advances = 0;
    // The last letter's own advance is left out, because the wrap depends on where that letter
    // starts and not on where it ends.
    for (int32_t i = 0; i + 1 < s.letterCount; ++i) {
        const char ch = scrollText[i];
        advances += s.letters[i].glyph->width + (ch == ' ' ? 8 : 0) + (ch == 'a' ? 1 : 0);
    }
    // Finds the first frame whose last letter lies strictly below the limit. Frame n has only n -
    // 1 steps behind it, hence the - 1.
    int64_t wrapFrame = 1;
    while (kStartX + advances - kStepPerFrame * static_cast<double>(wrapFrame - 1) >= kWrapLimit) ++wrapFrame;

    // Counted from frame 1, the wrap is wrapFrame - 1 frames away. The limit is inclusive: one
    // frame less and the answer is 0.
    EXPECT_EQ(framesUntilWrap(s, 1, wrapFrame), wrapFrame - 1);
    EXPECT_EQ(framesUntilWrap(s, 1, wrapFrame - 1), 0);  // the wrap lies beyond the limit

    for (int64_t n = 1; n < wrapFrame; ++n) frame(s, false);
    EXPECT_EQ(s.position, -0.75f * static_cast<float>(wrapFrame - 1));

    // The wrap frame draws with position 100: every letter at x >= 200, nothing drawn.
    frame(s, true);
    EXPECT_EQ(cubes(), 0u);
    EXPECT_EQ(s.position, 99.25f);

    // The text runs its course again, 100 units further right: letter 0 reaches
    // x = 50 exactly 200 frames later and is drawn there, not a frame earlier.
    for (int32_t k = 1; k < 199; ++k) frame(s, false);
    frame(s, true);  // wrap + 199: letter 0 at 50.75
    EXPECT_EQ(cubes(), 0u);
    frame(s, true);  // wrap + 200: letter 0 at 50
    EXPECT_EQ(cubes(), static_cast<std::size_t>(litCells(*s.letters[0].glyph)));
    const std::vector<float> xs = cubeXs();
    ASSERT_FALSE(xs.empty());
    // Letter 0 starts exactly on the right edge, so its cubes lie at 50 and beyond, and one
    // further left would belong to something else.
    EXPECT_GE(*std::min_element(xs.begin(), xs.end()), 50.0f);
}

TEST(DrawScroller, LastLetterExactlyOnTheWrapLimitIsDrawnThereBeforeTheWrap)
{
    // "II": the last letter stands 3 units after the first, so it reaches x = -50
    // exactly, after 204 steps of 0.75: frame 205 draws it there.
    BuiltScroller built("II");
    Scroller& s = built.scroller;
    ASSERT_EQ(s.advanceBeforeLast, 3);
    const std::size_t lit = static_cast<std::size_t>(litCells(*s.letters[1].glyph));
    for (int32_t n = 1; n < 205; ++n) frame(s, false);
    EXPECT_EQ(s.position, -153.0f);

    frame(s, true);
    // The first "I" stands at -53 by now and is out of the band, so the cubes are those of the
    // second alone.
    EXPECT_EQ(cubes(), lit) << "on the limit is still inside: no wrap yet";
    const std::vector<float> xs = cubeXs();
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), -50.0f);
    EXPECT_EQ(s.position, -153.75f);

    frame(s, true);  // now below the limit: the text starts again at 100
    EXPECT_EQ(cubes(), 0u);
    EXPECT_EQ(s.position, 99.25f);
}

// The cases reach the wrap and both ends of the 32-bit range. A cursor of modulus - 1 with cell 0
// gives 1249, and INT32_MAX plus cell 259 plus 1250 no longer fits in 32 bits.
TEST(AdvanceColourCursor, StaysReducedAndMatchesUnreducedArithmetic)
{
    const ColourWheel& wheel = sharedTestWheel();
    const int64_t modulus = wheel.entryCount - 1;
    const struct { int32_t cursor, cell; } cases[] = {
        {0, 0}, {38, 13}, {static_cast<int32_t>(modulus) - 1, 0}, {static_cast<int32_t>(modulus) - 1250, 49},
        {INT32_MAX, 259}, {INT32_MAX - 1250, 259}, {INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        const int32_t next = advanceColourCursor(c.cursor, c.cell, wheel.entryCount);
        int64_t expected = (static_cast<int64_t>(c.cursor) + c.cell + 1250) % modulus;
        // The remainder of a negative number is zero or negative in C++, so INT32_MIN needs the
        // modulus added to land in range.
        if (expected < 0) expected += modulus;
        EXPECT_EQ(next, expected) << c.cursor;
        EXPECT_GE(next, 0);
        EXPECT_LT(next, modulus);
    }
}

TEST(DrawLetter, CursorNearTheLargest32BitValueDrawsTheUnreducedColours)
{
    // Hours of running push an unreduced cursor past INT32_MAX; the reduced one
    // must give the same colours and never overflow.
    BuiltScroller built("%");
    ScrollLetter& letter = built.scroller.letters[0];
    const ColourWheel& wheel = sharedTestWheel();
    const int64_t modulus = wheel.entryCount - 1;
    // Each cube moves the cursor by at least 1250, so the sixteenth cube at the latest takes the
    // unreduced count past INT32_MAX.
    letter.colourCursor = INT32_MAX - 20000;
    int64_t unreduced = letter.colourCursor;

    const Glyph& g = *letter.glyph;
    for (int32_t n = 0; n < 20; ++n) {
        glRecorderReset();
        drawLetter(letter, 0.0f, 1.0f);
        std::vector<const GlCall*> edgeColours;
        const auto& calls = glRecorderCalls();
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
            if (std::strcmp(calls[i].name, "glBegin") == 0 && calls[i].values[0] == GL_LINES) {
                edgeColours.push_back(&calls[i + 1]);
            }
        }
        std::size_t k = 0;
        for (int32_t row = 0; row < g.height; ++row) {
            for (int32_t column = 0; column < g.width; ++column) {
                const int32_t cell = column * g.height + row;
                if (g.cells[cell] == 0) continue;
                // Fatal, because edgeColours[k] is read next and must exist.
                ASSERT_LT(k, edgeColours.size());
                const RgbColour want = wheel.entries[unreduced % modulus];
                EXPECT_EQ(edgeColours[k]->values[0], want.red);
                EXPECT_EQ(edgeColours[k]->values[1], want.green);
                EXPECT_EQ(edgeColours[k]->values[2], want.blue);
                ++k;
                // Moved after the comparison, as a cube takes its colour from the cursor before
                // its own step.
                unreduced += cell + 1250;
            }
        }
        EXPECT_EQ(k, edgeColours.size());
        EXPECT_EQ(letter.colourCursor, unreduced % modulus);
    }
    // Proves that the run really crossed the 32-bit limit; otherwise the comparisons above would
    // say nothing about overflow.
    EXPECT_GT(unreduced, static_cast<int64_t>(INT32_MAX));
}

}  // namespace
