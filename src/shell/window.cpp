/*
 * Builds the GL window in stages and takes it down again, with the caller's WindowContext as the
 * record of progress. Each stage of openWindow needs the handle made before it, and a failure
 * returns at once without undoing anything. closeWindow therefore has to follow a failed open too:
 * it tests the handles to see what was reached. windowProc touches none of this state and only
 * posts the quit message.
 */
#include "shell/window.hpp"

#include <cstdint>

namespace {

constexpr const char* kWindowName = "Quillmere";  // class name and caption alike

constexpr DWORD kFullscreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// No sizing border and no minimise or maximise box: the size is fixed.
constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The whole command, not masked: only these exact values are refused.
constexpr WPARAM kScreenSave = 0xF140;    // SC_SCREENSAVE
constexpr WPARAM kMonitorPower = 0xF170;  // SC_MONITORPOWER

DEVMODEA presetFullscreenMode()
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof(DEVMODEA);
    // Only members named here are considered, so the refresh rate is left to the system.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = 32;
    return mode;
}

PIXELFORMATDESCRIPTOR presetPixelFormat()
{
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 32;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA layout");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR layout");

}  // namespace

DEVMODEA fullscreenMode = presetFullscreenMode();
const PIXELFORMATDESCRIPTOR pixelFormatRequest = presetPixelFormat();

bool openWindow(WindowContext& context)
{
    const DisplaySettings& settings = *context.settings;
    context.instance = GetModuleHandleA(nullptr);

    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    // Messages arrive here while CreateWindowExA is still running, before context.window is set.
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = context.instance;
    windowClass.lpszClassName = kWindowName;
    if (RegisterClassA(&windowClass) == 0) {
        return false;
    }

    DWORD style = kWindowedStyle;
    if (settings.fullscreen != 0) {
        fullscreenMode.dmPelsWidth = static_cast<DWORD>(settings.width);
        fullscreenMode.dmPelsHeight = static_cast<DWORD>(settings.height);
        if (ChangeDisplaySettingsA(&fullscreenMode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            return false;
        }
        // ShowCursor steps a counter rather than setting a flag; closeWindow steps it back.
        ShowCursor(FALSE);
        style = kFullscreenStyle;
    }

    RECT outer = {0, 0, settings.width, settings.height};
    AdjustWindowRect(&outer, style, FALSE);

    // Halving by an arithmetic shift rounds towards minus infinity, so a window
    // larger than the screen gets a negative position.
    const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The screen size is read after any mode change. For an 800 x 600 client with a frame of 3 and
    // a caption of 23, outer is (-3, -26, 803, 603), or 806 x 629; on a 1024 x 768 screen that
    // gives x = 218 >> 1 = 109 and y = 139 >> 1 = 69.
    const int32_t x = (screenWidth + outer.left - outer.right) >> 1;
    const int32_t y = (screenHeight + outer.top - outer.bottom) >> 1;

    context.window = CreateWindowExA(WS_EX_APPWINDOW, kWindowName, kWindowName, style, x, y,
                                     outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                     nullptr, context.instance, nullptr);
    if (context.window == nullptr) {
        return false;
    }
    context.deviceContext = GetDC(context.window);
    if (context.deviceContext == nullptr) {
        return false;
    }

    // The result is the nearest format on offer, so the depth buffer may have fewer bits than
    // requested. The format must be set before wglCreateContext, and a window accepts one only
    // once.
    const int format = ChoosePixelFormat(context.deviceContext, &pixelFormatRequest);
    if (format == 0 || !SetPixelFormat(context.deviceContext, format, &pixelFormatRequest)) {
        return false;
    }
    context.glContext = wglCreateContext(context.deviceContext);
    if (context.glContext == nullptr) {
        return false;
    }
    if (!wglMakeCurrent(context.deviceContext, context.glContext)) {
        return false;
    }

    SetForegroundWindow(context.window);
    SetFocus(context.window);
    return true;
}

// Runs in reverse order of creation: the context stops being current before it is deleted, and the
// class can go only when its window is gone. The handles are not reset to null, so a second call
// would release them again.
void closeWindow(WindowContext& context)
{
    if (context.glContext != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context.glContext);
    }
    if (context.deviceContext != nullptr) {
        ReleaseDC(context.window, context.deviceContext);
    }
    if (context.window != nullptr) {
        DestroyWindow(context.window);
    }
    UnregisterClassA(kWindowName, context.instance);
    // Decided by the settings alone: a failed mode change is undone the same way.
    if (context.settings->fullscreen != 0) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        if (wParam == kScreenSave || wParam == kMonitorPower) {
            return 0;
        }
        // Other system commands must go on to DefWindowProcA, which turns SC_CLOSE into the
        // WM_CLOSE handled below.
        break;
    case WM_CLOSE:
        // The window stays: closeWindow destroys it after the loop has ended.
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            PostQuitMessage(0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
