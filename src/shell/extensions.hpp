// extensions: the 37 GL entry points the driver must offer before start-up goes on.
//
//   if (!loadExtensions()) { /* the driver falls short: warning box */ }
//
// loadExtensions asks wglGetProcAddress for each name of extensionNames in
// order and stores every answer, null included, in the same slot of
// ExtensionTable; at the first null it returns false and asks no further name
// (later slots stay as they were: null). True when all 37 were found. Needs a
// current GL context.
//
// loadExtensionsWith does the same through another lookup function (a test can
// hand it a driver that lacks a name); `lookup` must not be null.
//
// extensionNames: 37 zero-terminated single-byte strings packed back to back;
// the walk is bounded by the table's size, not by a marker in the list.
// ExtensionTable: 37 addresses in static storage, null at process start; nothing
// calls through them, they are only held for the run.
//
// Windows only; main thread.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

constexpr int kExtensionCount = 37;

using ExtensionLookup = PROC(WINAPI*)(LPCSTR name);

extern const char extensionNames[];
extern PROC ExtensionTable[kExtensionCount];

bool loadExtensions();
bool loadExtensionsWith(ExtensionLookup lookup);
