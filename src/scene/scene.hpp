// scene: the scroller as the main loop sees it.
//
//   if (!sceneInit(reporter, settings)) { /* warning box */ }
//   each pass: sceneFrame(); then the caller swaps buffers
//   sceneEnd();
//
// sceneInit reports progress 0 and 200, builds the colour wheel and the
// scroller, sets the GL state and projection for the whole run and starts the
// music. All calls need the GL context current on the calling thread.
#pragma once

#include <cstdint>

#include "scene/display_settings.hpp"
#include "scene/progress_reporter.hpp"
#include "scene/scroller.hpp"

bool sceneInit(const ProgressReporter& reporter, const DisplaySettings& settings);

// As sceneInit, with the scroller built from another zero-terminated text.
bool sceneInitWithText(const ProgressReporter& reporter, const DisplaySettings& settings,
                       const char* text);

void sceneFrame();
void sceneEnd();

// Multiplies the current GL matrix by a perspective frustum (all double precision).
void setPerspective(double fovY, double aspect, double zNear, double zFar);

// The scene's scroller, for tools that trace it; null before sceneInit.
const Scroller* sceneScroller();
