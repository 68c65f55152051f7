// scene_entry: what the page's script calls in the scene's module.
//
//   webSceneInit(width, height, widescreen, text)   // text null: the piece's own text
//   webRunPasses(n)                                 // n passes; only the last is drawn
//
// The page owns the pacing: it decides how many passes are due and calls
// webRunPasses once per displayed frame. A pass is exactly what one pass of the
// Windows main loop does to the scene: sceneFrame. The loading screen is the
// page's; the progress the scene reports reaches it through qm_report_progress.
// One scene per module instance: the page makes a new instance to start again.
#include <cstdint>

#include "scene/scene.hpp"
#include "web/web_gl.hpp"

#define WEB_EXPORT extern "C" __attribute__((used, visibility("default")))

extern "C" void qm_report_progress(int32_t progress);

namespace {

void reportToPage(void*, int32_t progress)
{
    qm_report_progress(progress);
}

// Passes run since the scene was built; the next pass is passesRun + 1.
int32_t passesRun = 0;

}  // namespace

WEB_EXPORT int32_t webSceneInit(int32_t width, int32_t height, int32_t widescreen, const char* text)
{
    const DisplaySettings settings = {width, height, 1, widescreen != 0 ? 1 : 0};
    const ProgressReporter reporter = {nullptr, reportToPage};
    const bool built = text != nullptr ? sceneInitWithText(reporter, settings, text) : sceneInit(reporter, settings);
    webGlFlush();
    return built ? 1 : 0;
}

WEB_EXPORT void webRunPasses(int32_t count)
{
    if (sceneScroller() == nullptr) return;
    webGlSetRecording(false);
    for (int32_t i = 1; i < count; ++i) sceneFrame();
    webGlSetRecording(true);
    if (count > 0) sceneFrame();
    webGlFlush();
    passesRun += count > 0 ? count : 0;
}

WEB_EXPORT int32_t webPassesRun()
{
    return passesRun;
}

WEB_EXPORT void webSetFault(int32_t fault, int32_t cubeIndex)
{
    webGlSetFault(fault, cubeIndex);
}

WEB_EXPORT int32_t webCubeCount()
{
    return webGlCubeCount();
}

WEB_EXPORT float webCubeCentreX(int32_t index)
{
    return webGlCubeCentreX(index);
}

WEB_EXPORT float webCubeCentreY(int32_t index)
{
    return webGlCubeCentreY(index);
}

// The index of the letter whose middle lies nearest the centre of the view on
// the given pass (counting passes from 1, before the first wrap-around), or -1
// when the text is empty. Spaces and letters of width 0 are passed over.
WEB_EXPORT int32_t webLetterNearCentre(int32_t pass)
{
    const Scroller* s = sceneScroller();
    if (s == nullptr || s->letterCount == 0) return -1;
    float position = 0.0f;
    for (int32_t p = 1; p < pass; ++p) position = position - s->speed * 0.75f;
    int32_t best = -1;
    float bestDistance = 0.0f;
    int32_t x = 100;
    for (int32_t i = 0; i < s->letterCount; ++i) {
        const ScrollLetter& letter = s->letters[i];
        const float middle = static_cast<float>(x) + position + static_cast<float>(letter.glyph->width) * 0.5f;
        const float distance = middle < 0.0f ? -middle : middle;
        if (letter.character != ' ' && letter.glyph->width > 0 && (best < 0 || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
        x += letterAdvance(letter);
    }
    return best;
}

// The width of a character's glyph in the scene's font (0 before the scene is built).
WEB_EXPORT int32_t webGlyphWidth(int32_t code)
{
    const Scroller* s = sceneScroller();
    if (s == nullptr || code < 0 || code > 255) return 0;
    return glyphFor(*s->font, static_cast<unsigned char>(code))->width;
}

// The piece's own text, zero-terminated.
WEB_EXPORT const char* webSceneText()
{
    return scrollText;
}
