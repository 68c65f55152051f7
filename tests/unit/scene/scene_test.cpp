// The scene lifecycle: what sceneInit reports and sets, what each frame clears and draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gl.hpp"
#include "scene/scene.hpp"
#include "support/gl_recorder.hpp"

namespace {

struct ReportLog {
    std::vector<int32_t> values;
    std::vector<bool> builtYet;       // was the scroller there when the report came?
    std::vector<std::size_t> glCalls; // GL calls made before the report
};

void logReport(void* userData, int32_t progress)
{
    auto* log = static_cast<ReportLog*>(userData);
    log->values.push_back(progress);
    log->builtYet.push_back(sceneScroller() != nullptr);
    log->glCalls.push_back(glRecorderCalls().size());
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
    ASSERT_TRUE(sceneInit(reporter, settings));
    EXPECT_EQ(log.values, (std::vector<int32_t>{0, 200}));
    EXPECT_EQ(log.builtYet, (std::vector<bool>{false, false}));
    EXPECT_EQ(log.glCalls, (std::vector<std::size_t>{0, 0}));
    ASSERT_NE(sceneScroller(), nullptr);
    EXPECT_EQ(sceneScroller()->letterCount, 1284);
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
