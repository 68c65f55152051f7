// DisplaySettings: what the setup dialog chose. One static instance, written
// only by the dialog's OK handler, read by the window, the loading screen and
// the scene for the whole run.
#pragma once

#include <cstdint>

struct DisplaySettings {
    int32_t width;       // pixels
    int32_t height;      // pixels
    int32_t fullscreen;  // 1 when "Fullscreen?" was ticked at OK, else 0
    int32_t widescreen;  // 1 when "Widescreen?" was ticked at OK, else 0
};
