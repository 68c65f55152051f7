// window: the program's one window and the OpenGL context that draws into it.
//
//   WindowContext context = {};          // every handle null
//   context.settings = settings;         // the setup dialog's record, not owned
//   if (openWindow(context)) { ... GL is current on this thread ... }
//   closeWindow(context);                // after success or failure, once
//
// openWindow registers the class "Quillmere", switches the display to
// width x height at 32 bits per pixel when `fullscreen` is set, creates a
// visible window whose client area is width x height pixels (centred on the
// primary screen; captioned and fixed-size when windowed, a bare pop-up when
// fullscreen), sets a double-buffered RGBA pixel format with a depth buffer and
// makes a new GL context current. It returns false at the first step that fails,
// shows nothing itself and leaves in the record whatever it had obtained.
//
// closeWindow releases every handle that is not null, destroys the window,
// unregisters the class and, when the settings ask for fullscreen, returns the
// display to the registry mode and shows the cursor.
//
// windowProc turns Escape (key-down) and WM_CLOSE into one PostQuitMessage(0)
// each without destroying the window, answers the screen-saver and monitor
// power-off system commands with 0 and hands everything else to DefWindowProcA.
//
// Windows only; main thread.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "scene/display_settings.hpp"

struct WindowContext {
    HINSTANCE instance;                // the executable's module; set first by openWindow
    HWND window;                       // the main window
    HDC deviceContext;                 // the window's own device context (CS_OWNDC)
    HGLRC glContext;                   // created on deviceContext
    const DisplaySettings* settings;   // set by the caller; read only, not owned, never null
};

bool openWindow(WindowContext& context);
void closeWindow(WindowContext& context);

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The mode openWindow asks for in a fullscreen run (size stored just before the change).
extern DEVMODEA fullscreenMode;
// The pixel format handed to both ChoosePixelFormat and SetPixelFormat.
extern const PIXELFORMATDESCRIPTOR pixelFormatRequest;
