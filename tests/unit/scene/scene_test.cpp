// The scene lifecycle: what sceneInit reports, builds, sets and plays, what each
// frame clears and draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl.hpp"
#include "platform/heap.hpp"
#include "scene/scene.hpp"
#include "support/gl_recorder.hpp"
#include "support/module_table.hpp"
#include "support/xm_builder.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// This program's own heap (the linker takes it before the platform's): it counts
// the bytes asked for, so a report can tell whether anything was built before it.
namespace {
std::size_t bytesRequested = 0;
}  // namespace

void* allocZeroed(std::size_t byteCount)
{
    bytesRequested += byteCount;
    return std::calloc(byteCount == 0 ? 1 : byteCount, 1);
}

void freeMemory(void* block)
{
    std::free(block);
}

namespace {

struct ReportLog {
    std::vector<int32_t> values;
    std::vector<std::size_t> bytesBefore;  // heap bytes asked for before the report
    std::vector<std::size_t> glCalls;      // GL calls made before the report
    std::vector<int32_t> lookupsBefore;    // music resources looked up before the report
};

void logReport(void* userData, int32_t progress)
{
    auto* log = static_cast<ReportLog*>(userData);
    log->values.push_back(progress);
    log->bytesBefore.push_back(bytesRequested);
    log->glCalls.push_back(glRecorderCalls().size());
    log->lookupsBefore.push_back(moduleLookupCount());
}

std::vector<std::string> recordedLines()
{
    std::vector<std::string> lines;
    for (const GlCall& c : glRecorderCalls()) lines.push_back(formatGlCall(c));
    return lines;
}

// Each test runs in its own process (one CTest test per case), so each builds the scene once.
TEST(SceneInit, ReportsZeroThenTwoHundredBeforeBuildingAnything)
{
    ReportLog log;
    const ProgressReporter reporter = {&log, logReport};
    const DisplaySettings settings = {};
    glRecorderReset();
    clearModuleLookups();
    const std::size_t bytesAtStart = bytesRequested;
    ASSERT_TRUE(sceneInit(reporter, settings));
    EXPECT_EQ(log.values, (std::vector<int32_t>{0, 200}));
    EXPECT_EQ(log.bytesBefore, (std::vector<std::size_t>{bytesAtStart, bytesAtStart}))
        << "neither the wheel nor the scroller may be built before the reports";
    EXPECT_EQ(log.glCalls, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(log.lookupsBefore, (std::vector<int32_t>{0, 0}));
    EXPECT_GT(bytesRequested - bytesAtStart, std::size_t{43481064}) << "the wheel is built after them";
    ASSERT_NE(sceneScroller(), nullptr);
    EXPECT_EQ(sceneScroller()->letterCount, 1284);
}

TEST(SceneInit, BuildsTheWheelBeforeTheScrollerSoLettersStartAtTheirPicks)
{
    const ProgressReporter reporter = {nullptr, nullptr};
    const DisplaySettings settings = {800, 600, 0, 0};
    ASSERT_TRUE(sceneInit(reporter, settings));
    const Scroller& s = *sceneScroller();
    // The wheel generator's first picks from state 0, one per letter, spaces included.
    const int32_t picks[] = {38, 7722, 31990, 31052, 28766, 9255};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.letters[i].colourCursor, picks[i]) << "letter " << i;
    }
    const ColourWheel* wheel = s.letters[0].wheel;
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->entryCount, kColourWheelEntries);
    for (int32_t i = 1; i < s.letterCount; ++i) ASSERT_EQ(s.letters[i].wheel, wheel) << "letter " << i;
    // One pick per letter: the generator has stepped twice per letter.
    uint32_t state = 0;
    for (int32_t i = 0; i < s.letterCount; ++i) {
        stepRandom(state);
        state += 1u;
    }
    EXPECT_EQ(wheel->randomState, state);
}

TEST(SceneInit, HandsMusicResource108ToThePlayer)
{
    // A real module in the native resource table under the program's id, and a
    // decoy under the next one.
    const std::vector<uint8_t> module = buildXm(simpleXmBuild(2));
    ASSERT_TRUE(registerModuleResource(108, module.data(), static_cast<int32_t>(module.size())));
    ASSERT_TRUE(registerModuleResource(109, module.data(), static_cast<int32_t>(module.size())));
    clearModuleLookups();
    const ProgressReporter reporter = {nullptr, nullptr};
    const DisplaySettings settings = {};
    glRecorderReset();
    {
        // The song that starts playing lives as long as the process, as in the
        // program, so the leak checker is told to let it be.
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler songLivesOn;
#endif
        ASSERT_TRUE(sceneInit(reporter, settings));
    }
    ASSERT_EQ(moduleLookupCount(), 1) << "the music is looked up once";
    EXPECT_EQ(moduleLookupAt(0), 108);
    // The music starts last, once the GL state is set.
    EXPECT_STREQ(glRecorderCalls().back().name, "glFrustum");
    registerModuleResource(108, nullptr, 0);
    registerModuleResource(109, nullptr, 0);
}

TEST(SceneInit, SetsDepthClearAndTheStandardProjection)
{
    const ProgressReporter reporter = {nullptr, nullptr};
    const DisplaySettings settings = {1024, 768, 0, 0};
    glRecorderReset();
    ASSERT_TRUE(sceneInit(reporter, settings));
    const std::vector<std::string> expected = {
        "glClearDepth 1",
        "glClearColor 0 0 0 0",
        "glEnable GL_DEPTH_TEST",
        "glDepthMask GL_TRUE",
        "glMatrixMode GL_PROJECTION",
        // tan(45 degrees) computed in double is 0.99999999999999989; the aspect is 1.2f widened.
        "glFrustum -1.2000000476837156 1.2000000476837156 -0.99999999999999989 0.99999999999999989 1 500",
    };
    EXPECT_EQ(recordedLines(), expected);
    const GlCall& frustum = glRecorderCalls().back();
    EXPECT_EQ(frustum.values[3], 0.99999999999999989);
    EXPECT_EQ(frustum.values[1], 0.99999999999999989 * 1.2000000476837158);
}

TEST(SceneInit, WidescreenTakesTheWideAspectWhateverTheWindowSize)
{
    const ProgressReporter reporter = {nullptr, nullptr};
    const DisplaySettings settings = {640, 480, 0, 1};
    glRecorderReset();
    ASSERT_TRUE(sceneInit(reporter, settings));
    const GlCall& frustum = glRecorderCalls().back();
    ASSERT_STREQ(frustum.name, "glFrustum");
    EXPECT_EQ(frustum.values[1], 0.99999999999999989 * 1.7699999809265137);
    EXPECT_EQ(frustum.values[0], -frustum.values[1]);
    EXPECT_EQ(frustum.values[4], 1.0);
    EXPECT_EQ(frustum.values[5], 500.0);
}

TEST(SetPerspective, MultipliesTheCurrentMatrixByTheFrustum)
{
    glRecorderReset();
    setPerspective(90.0, 2.0, 2.0, 100.0);
    ASSERT_EQ(glRecorderCalls().size(), 1u);
    const GlCall& f = glRecorderCalls()[0];
    EXPECT_EQ(f.values[3], 2.0 * 0.99999999999999989);
    EXPECT_EQ(f.values[1], 2.0 * 0.99999999999999989 * 2.0);
    EXPECT_EQ(f.values[4], 2.0);
    EXPECT_EQ(f.values[5], 100.0);
}

TEST(SceneFrame, ClearsThenDrawsTheScrollerOneStep)
{
    const ProgressReporter reporter = {nullptr, nullptr};
    const DisplaySettings settings = {};  // all zero, as after Cancel: still built in full
    ASSERT_TRUE(sceneInit(reporter, settings));
    for (int32_t n = 1; n <= 3; ++n) {
        glRecorderReset();
        sceneFrame();
        const std::vector<std::string> lines = recordedLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "glClear GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT");
        EXPECT_EQ(lines[1], "glMatrixMode GL_MODELVIEW");
        EXPECT_EQ(sceneScroller()->position, -0.75f * n);
    }
    glRecorderReset();
    sceneEnd();
    EXPECT_TRUE(glRecorderCalls().empty());
    EXPECT_EQ(sceneScroller()->position, -2.25f);
}

}  // namespace
