// run_program: the whole run, from the setup dialog to the process exit.
//
//   runProgram();  // never returns: every path ends in ExitProcess(0)
//
// Order: setup dialog, window and GL context, start-up checks, the scene built
// behind the loading screen, then the paced main loop (app/main_loop.hpp) with
// 1 ms timer resolution until a WM_QUIT is taken; then sceneEnd, closeWindow,
// releaseWorkMemory. A failure of the window, the checks or the scene closes the
// window, then shows one warning box.
//
// runStartupChecks: the GL entry points, then (only if they are all there) the
// work memory; true when both pass. Needs the GL context current.
//
// runProgramWith and runStartupChecksWith do the same through the steps of a
// ProgramSteps record (a test hands in fakes and reads the order of the calls);
// runProgramWith returns the exit code, 0 on every path, instead of exiting.
// programSteps is the record of the real calls. Every function of a record gets
// `userData` back unchanged; none may be null.
//
// Windows only; main thread.
#pragma once

#include "scene/display_settings.hpp"
#include "scene/progress_reporter.hpp"
#include "shell/window.hpp"

struct ProgramSteps {
    void* userData;
    const DisplaySettings* (*showSetupDialog)(void* userData);  // never null
    bool (*openWindow)(void* userData, WindowContext& context);
    bool (*loadExtensions)(void* userData);
    bool (*reserveWorkMemory)(void* userData);
    bool (*sceneInit)(void* userData, const ProgressReporter& reporter, const DisplaySettings& settings);
    void (*runMainLoop)(void* userData, const WindowContext& context);  // until a quit request
    void (*sceneEnd)(void* userData);
    void (*closeWindow)(void* userData, WindowContext& context);
    void (*releaseWorkMemory)(void* userData);
    void (*showWarning)(void* userData);  // the start-up failure's box
};

extern const ProgramSteps programSteps;

[[noreturn]] void runProgram();
bool runStartupChecks();

int runProgramWith(const ProgramSteps& steps);
bool runStartupChecksWith(const ProgramSteps& steps);
