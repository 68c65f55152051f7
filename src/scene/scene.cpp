#include "scene/scene.hpp"

#include <cmath>

#include "music/start_music.hpp"
#include "platform/gl.hpp"
#include "platform/heap.hpp"
#include "scene/scroller_draw.hpp"

namespace {

// The scene of the run: built once by sceneInit, never freed (the process exit
// reclaims them).
ColourWheel* colourWheel = nullptr;
Scroller* scroller = nullptr;

constexpr double kFieldOfViewDegrees = 90.0;
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 500.0;
// Single-precision constants, widened: 1.7699999809265137 and 1.2000000476837158.
constexpr float kWidescreenAspect = 1.77f;
constexpr float kStandardAspect = 1.2f;
constexpr int32_t kMusicResourceId = 108;
constexpr double kPi = 3.14159265358979323846;

void report(const ProgressReporter& reporter, int32_t progress)
{
    if (reporter.report != nullptr) {
        reporter.report(reporter.userData, progress);
    }
}

}  // namespace

bool sceneInitWithText(const ProgressReporter& reporter, const DisplaySettings& settings, const char* text)
{
    // Both reports come first: the loading screen shows a full bar during the whole build.
    report(reporter, 0);
    report(reporter, 200);

    ColourWheel* wheel = allocRecord<ColourWheel>();
    if (wheel == nullptr || !buildColourWheel(*wheel)) {
        return false;
    }
    colourWheel = wheel;

    Scroller* built = allocRecord<Scroller>();
    if (built == nullptr || !buildScroller(*built, text, colourWheel, 1.0f, 1.0f, 1.0f)) {
        return false;
    }
    scroller = built;

    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    // The aspect follows the widescreen flag, not the window's size.
    glMatrixMode(GL_PROJECTION);
    const float aspect = settings.widescreen != 0 ? kWidescreenAspect : kStandardAspect;
    setPerspective(kFieldOfViewDegrees, static_cast<double>(aspect), kNearPlane, kFarPlane);

    startMusic(kMusicResourceId);
    return true;
}

bool sceneInit(const ProgressReporter& reporter, const DisplaySettings& settings)
{
    return sceneInitWithText(reporter, settings, scrollText);
}

void sceneFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scroller != nullptr) {
        drawScroller(*scroller);
    }
}

void sceneEnd()
{
    // Nothing to undo: the scene lives until the process exits, and the music plays on.
}

void setPerspective(double fovY, double aspect, double zNear, double zFar)
{
    // pi / 360 turns degrees into radians and halves the angle at once. tan(45
    // degrees) comes out as 0.99999999999999989; that is what is passed on.
    const double yMax = zNear * std::tan(fovY * kPi / 360.0);
    const double xMax = yMax * aspect;
    glFrustum(-xMax, xMax, -yMax, yMax, zNear, zFar);
}

const Scroller* sceneScroller()
{
    return scroller;
}
