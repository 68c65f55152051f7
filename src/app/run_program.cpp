/*
 * Drives the program through a table of function pointers, so the same sequence runs on the real
 * calls or on substitutes. One WindowContext, local to runProgramWith, is passed to openWindow,
 * lent to the loading screen and the main loop, and handed to closeWindow at the end. Each
 * start-up step runs only if the one before it succeeded, and the first failure skips the main
 * loop and sceneEnd.
 */
#include "app/run_program.hpp"

#include <cstdint>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include "app/main_loop.hpp"
#include "app/message_pump.hpp"
#include "scene/scene.hpp"
#include "shell/extensions.hpp"
#include "shell/loading_screen.hpp"
#include "shell/setup_dialog.hpp"
#include "shell/work_memory.hpp"

namespace {

constexpr const char* kWarningText = "no memory?\nno music?\nno shades?";

// The main loop's steps on the real clock, queue and GL context; userData is
// the WindowContext.
const MainLoopSteps kLiveLoopSteps = {
    nullptr,
    [](void*) -> uint32_t { return timeGetTime(); },
    [](void*, uint32_t milliseconds) { Sleep(milliseconds); },
    [](void*) { return pumpMessages(); },
    [](void*) { sceneFrame(); },
    [](void* context) { SwapBuffers(static_cast<const WindowContext*>(context)->deviceContext); },
};

void runLiveMainLoop(const WindowContext& context)
{
    // The shared table is const with a null userData, so a local copy carries the context. The
    // cast only fits the void pointer: the present step reads it back as const.
    MainLoopSteps steps = kLiveLoopSteps;
    steps.userData = const_cast<WindowContext*>(&context);
    // 1 ms timer resolution, so that Sleep keeps to the pacing's milliseconds.
    timeBeginPeriod(1);
    runMainLoop(steps);
    // Windows wants each timeBeginPeriod matched by a timeEndPeriod with the same value.
    timeEndPeriod(1);
}

}  // namespace

const ProgramSteps programSteps = {
    nullptr,
    [](void*) { return showSetupDialog(nullptr); },
    [](void*, WindowContext& context) { return openWindow(context); },
    [](void*) { return loadExtensions(); },
    [](void*) { return reserveWorkMemory(); },
    [](void*, const ProgressReporter& reporter, const DisplaySettings& settings) {
        return sceneInit(reporter, settings);
    },
    [](void*, const WindowContext& context) { runLiveMainLoop(context); },
    [](void*) { sceneEnd(); },
    [](void*, WindowContext& context) { closeWindow(context); },
    [](void*) { releaseWorkMemory(); },
    [](void*) { MessageBoxA(nullptr, kWarningText, nullptr, MB_ICONEXCLAMATION); },
};

bool runStartupChecksWith(const ProgramSteps& steps)
{
    if (!steps.loadExtensions(steps.userData)) {
        return false;  // no work memory is reserved
    }
    return steps.reserveWorkMemory(steps.userData);
}

bool runStartupChecks()
{
    return runStartupChecksWith(programSteps);
}

int runProgramWith(const ProgramSteps& steps)
{
    const DisplaySettings* settings = steps.showSetupDialog(steps.userData);

    WindowContext context = {};
    context.settings = settings;
    bool ready = steps.openWindow(steps.userData, context) && runStartupChecksWith(steps);
    if (ready) {
        // The reporter holds the address of the local context, so it must not be used after this
        // function returns.
        const ProgressReporter reporter = {&context, drawLoadingScreen};
        ready = steps.sceneInit(steps.userData, reporter, *settings);
    }
    // Also reached when openWindow itself failed, so closeWindow has to accept a context that may
    // hold nothing but the settings.
    if (!ready) {
        // The box comes after the window is gone and the display mode is back;
        // the work memory is left to the process exit.
        steps.closeWindow(steps.userData, context);
        steps.showWarning(steps.userData);
        return 0;
    }

    steps.runMainLoop(steps.userData, context);

    steps.sceneEnd(steps.userData);
    steps.closeWindow(steps.userData, context);
    steps.releaseWorkMemory(steps.userData);
    return 0;
}

void runProgram()
{
    // ExitProcess does not return, which keeps the noreturn promise of the declaration.
    ExitProcess(static_cast<UINT>(runProgramWith(programSteps)));
}
