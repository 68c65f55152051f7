#include "app/run_program.hpp"

#include <cstdint>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include "app/pacing.hpp"
#include "scene/scene.hpp"
#include "shell/extensions.hpp"
#include "shell/loading_screen.hpp"
#include "shell/setup_dialog.hpp"
#include "shell/window.hpp"
#include "shell/work_memory.hpp"

namespace {

constexpr const char* kWarningText = "no memory?\nno music?\nno shades?";

// Takes every waiting message; true when a WM_QUIT was among them. The quit
// message is not dispatched and whatever is queued behind it stays there.
bool pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return true;
        }
        // No TranslateMessage: the window reacts to key-down messages only.
        DispatchMessageA(&message);
    }
    return false;
}

void runMainLoop(const WindowContext& context)
{
    bool quit = false;
    bool firstPass = true;
    uint32_t startTime = 0;     // ms, the multimedia clock; wraps modulo 2^32
    uint32_t firstPassMs = 0;   // ms, measured once
    while (!quit) {
        if (firstPass) {
            startTime = timeGetTime();
        }
        quit = pumpMessages();
        sceneFrame();
        SwapBuffers(context.deviceContext);
        if (firstPass) {
            firstPassMs = timeGetTime() - startTime;
            firstPass = false;
        }
        const uint32_t sleepMs = pacingSleep(firstPassMs);
        if (sleepMs != 0) {
            Sleep(sleepMs);
        }
    }
}

[[noreturn]] void failStartup(WindowContext& context)
{
    // The box comes after the window is gone and the display mode is back.
    closeWindow(context);
    MessageBoxA(nullptr, kWarningText, nullptr, MB_ICONEXCLAMATION);
    ExitProcess(0);
}

}  // namespace

bool runStartupChecks()
{
    if (!loadExtensions()) {
        return false;
    }
    return reserveWorkMemory();
}

void runProgram()
{
    const DisplaySettings* settings = showSetupDialog(nullptr);

    WindowContext context = {};
    context.settings = settings;
    if (!openWindow(context) || !runStartupChecks()) {
        failStartup(context);
    }

    const ProgressReporter reporter = {&context, drawLoadingScreen};
    if (!sceneInit(reporter, *settings)) {
        failStartup(context);
    }

    runMainLoop(context);

    sceneEnd();
    closeWindow(context);
    releaseWorkMemory();
    ExitProcess(0);
}
