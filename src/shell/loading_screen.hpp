// loading_screen: the GDI screen shown while the scene is built.
//
//   ProgressReporter reporter = {&windowContext, drawLoadingScreen};
//   reporter.report(reporter.userData, 200);
//
// drawLoadingScreen(userData, progress) paints the whole client area of
// `userData`, a WindowContext* (its deviceContext and the settings' width and
// height, in pixels), from this one value: a dark background, the text
// "wait while loading..." in white and a bar 8 pixels high whose filled part
// ends at ((progress + 28) * width) >> 8. progress: 0 (nothing done) to 200 (all
// done). Each rectangle has the device context's pen (the default black pen) as
// its outline. It draws straight into the device context, without a buffer swap,
// and keeps no state: each call redraws everything.
//
// The brushes and the font it creates are deselected (the device context gets
// back the objects it had) and deleted before it returns, so no GDI object is
// left behind; the background mode (transparent) and text colour (white) stay.
//
// Windows only; main thread.
#pragma once

#include <cstdint>

void drawLoadingScreen(void* userData, int32_t progress);
