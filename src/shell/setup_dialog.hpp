// setup_dialog: the modal "Display Setup" dialog that picks the display settings.
//
//   const DisplaySettings* settings = showSetupDialog(nullptr);  // null: this executable
//
// showSetupDialog shows dialog template 101 from `instance` (null means the
// executable itself) with no owner, waits until it ends and returns the address
// of the one static DisplaySettings record; never null. The record is written
// only when OK is pressed. After Cancel (button, Escape or the close box) it
// stays all zero and a WM_QUIT is left in the thread's queue; when the template
// cannot be shown it stays all zero and nothing is posted.
//
// setupDialogProc is the dialog procedure; it returns TRUE for the messages it
// handles (initialisation and every command), FALSE otherwise.
//
// Windows only; main thread.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "scene/display_settings.hpp"

const DisplaySettings* showSetupDialog(HINSTANCE instance);

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
