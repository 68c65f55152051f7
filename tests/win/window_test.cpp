// The window procedure's table and the window's size, place, styles, pixel
// format, display mode and life, against the real window manager of Wine on a
// private 1920 x 1080 screen that also offers 1024 x 768.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/window.hpp"

namespace {

// DefWindowProcA announces every system command it is about to carry out to a
// WH_CBT hook (HCBT_SYSCOMMAND): counting those shows whether windowProc passed
// a command on. The hook also vetoes the command, so nothing really happens.
int systemCommandsPassedOn = 0;

LRESULT CALLBACK countSystemCommands(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SYSCOMMAND) {
        ++systemCommandsPassedOn;
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Takes every waiting message and returns how many were WM_QUIT; the others are
// dispatched (an undispatched WM_PAINT would come back for ever).
int takeQuitMessages()
{
    int quits = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ++quits;
        } else {
            DispatchMessageA(&message);
        }
    }
    return quits;
}

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = {640, 480, 0, 0};
        context.settings = &settings;
        ASSERT_TRUE(openWindow(context));
        takeQuitMessages();
        hook = SetWindowsHookExA(WH_CBT, countSystemCommands, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        systemCommandsPassedOn = 0;
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(hook);
        closeWindow(context);
    }

    DisplaySettings settings{};
    WindowContext context{};
    HHOOK hook = nullptr;
};

struct ProcRow {
    const char* name;
    UINT message;
    WPARAM wParam;
    int quits;        // quit requests posted
    int passedOn;     // system commands that reached DefWindowProcA
    bool zeroResult;  // the procedure itself answers 0
};

TEST_F(WindowProcTest, EveryRowOfTheTable)
{
    const ProcRow rows[] = {
        {"screen saver", WM_SYSCOMMAND, 0xF140, 0, 0, true},
        {"monitor power-off", WM_SYSCOMMAND, 0xF170, 0, 0, true},
        // Compared as a whole: a command with low bits set is not the screen saver.
        {"screen saver with low bits", WM_SYSCOMMAND, 0xF141, 0, 1, false},
        {"other command", WM_SYSCOMMAND, SC_KEYMENU, 0, 1, false},
        {"close", WM_CLOSE, 0, 1, 0, true},
        {"escape", WM_KEYDOWN, VK_ESCAPE, 1, 0, true},
        {"other key", WM_KEYDOWN, 'A', 0, 0, false},
    };
    for (const ProcRow& row : rows) {
        SCOPED_TRACE(row.name);
        systemCommandsPassedOn = 0;
        const LRESULT result = SendMessageA(context.window, row.message, row.wParam, 0);
        if (row.zeroResult) {
            EXPECT_EQ(result, 0);
        }
        EXPECT_EQ(systemCommandsPassedOn, row.passedOn);
        EXPECT_EQ(takeQuitMessages(), row.quits);
        EXPECT_TRUE(IsWindow(context.window)) << "the window must stay until closeWindow";
    }
}

TEST_F(WindowProcTest, SystemCloseReachesCloseAndPostsOneQuit)
{
    // Alt+F4 and the close box arrive as SC_CLOSE; the default handling turns it into WM_CLOSE.
    UnhookWindowsHookEx(hook);
    hook = nullptr;
    SendMessageA(context.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(takeQuitMessages(), 1);
    EXPECT_TRUE(IsWindow(context.window));
}

bool classRegistered()
{
    WNDCLASSA info;
    return GetClassInfoA(GetModuleHandleA(nullptr), "Quillmere", &info) != 0;
}

RECT screenRect(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

SIZE clientSize(HWND window)
{
    RECT rect;
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The outer size the platform gives a windowed client area of this size.
RECT expectedOuter(int width, int height)
{
    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, FALSE);
    return outer;
}

class OpenWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920) << "runs on a 1920 x 1080 screen";
        ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080) << "runs on a 1920 x 1080 screen";
    }
    void TearDown() override
    {
        closeWindow(context);
        EXPECT_FALSE(classRegistered()) << "closeWindow unregisters the class";
        takeQuitMessages();
    }
    void open(DisplaySettings wanted)
    {
        settings = wanted;
        context.settings = &settings;
        opened = openWindow(context);
    }

    DisplaySettings settings{};
    WindowContext context{};
    bool opened = false;
};

TEST_F(OpenWindowTest, WindowedClientAreaIsExactAndCentredWithTheHalfTakenDownwards)
{
    open({800, 600, 0, 0});
    ASSERT_TRUE(opened);
    EXPECT_NE(context.instance, nullptr);
    EXPECT_NE(context.deviceContext, nullptr);
    EXPECT_NE(context.glContext, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), context.glContext);

    const SIZE client = clientSize(context.window);
    EXPECT_EQ(client.cx, 800);
    EXPECT_EQ(client.cy, 600);

    const RECT outer = expectedOuter(800, 600);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    // Floor of half the difference: an odd difference loses its half pixel.
    const int x = (1920 - outerWidth) >> 1;
    const int y = (1080 - outerHeight) >> 1;
    const RECT placed = screenRect(context.window);
    EXPECT_EQ(placed.left, x);
    EXPECT_EQ(placed.top, y);
    EXPECT_EQ(placed.right - placed.left, outerWidth);
    EXPECT_EQ(placed.bottom - placed.top, outerHeight);

    const LONG style = GetWindowLongA(context.window, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(GetWindowLongA(context.window, GWL_EXSTYLE) & WS_EX_APPWINDOW, WS_EX_APPWINDOW);
    char caption[32] = {};
    GetWindowTextA(context.window, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Quillmere");
}

TEST_F(OpenWindowTest, TallerThanTheScreenGivesANegativeY)
{
    open({1920, 1200, 0, 0});
    ASSERT_TRUE(opened);
    const RECT outer = expectedOuter(1920, 1200);
    const int y = (1080 - (outer.bottom - outer.top)) >> 1;
    ASSERT_LT(y, 0);
    EXPECT_EQ(screenRect(context.window).top, y);
    EXPECT_EQ(screenRect(context.window).left, (1920 - (outer.right - outer.left)) >> 1);
}

TEST_F(OpenWindowTest, ZeroSettingsOpenACaptionedWindowAroundAnEmptyClientArea)
{
    open({0, 0, 0, 0});
    ASSERT_TRUE(opened);
    const SIZE client = clientSize(context.window);
    EXPECT_LE(client.cx, GetSystemMetrics(SM_CXMIN));
    // Empty, or the smallest client area the platform allows under a caption.
    EXPECT_LE(client.cy, GetSystemMetrics(SM_CYMIN));
    EXPECT_EQ(GetWindowLongA(context.window, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(IsWindowVisible(context.window));
}

TEST(PixelFormatRequest, AsksForADoubleBufferedRgbaWindowFormatWithDepthFieldByField)
{
    PIXELFORMATDESCRIPTOR expected = {};
    expected.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    expected.nVersion = 1;
    expected.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    expected.iPixelType = PFD_TYPE_RGBA;
    expected.cColorBits = 32;
    expected.cDepthBits = 32;
    expected.iLayerType = PFD_MAIN_PLANE;
    const PIXELFORMATDESCRIPTOR& r = pixelFormatRequest;
    EXPECT_EQ(r.nSize, 40);
    EXPECT_EQ(r.nVersion, 1);
    EXPECT_EQ(r.dwFlags, static_cast<DWORD>(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
    EXPECT_EQ(r.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(r.cColorBits, 32);
    EXPECT_EQ(r.cDepthBits, 32);
    EXPECT_EQ(r.cStencilBits, 0);
    EXPECT_EQ(r.cAlphaBits, 0);
    EXPECT_EQ(r.cAccumBits, 0);
    EXPECT_EQ(r.iLayerType, PFD_MAIN_PLANE);
    // Every field not named above is zero.
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof(expected)), 0);
}

int cursorCount()
{
    // ShowCursor answers with the new count; the second call undoes the first.
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}

DEVMODEA currentMode()
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return mode;
}

constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kFullscreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

TEST_F(OpenWindowTest, OwnDeviceContextAndTheChosenPixelFormat)
{
    open({800, 600, 0, 0});
    ASSERT_TRUE(opened);
    EXPECT_EQ(static_cast<DWORD>(GetClassLongA(context.window, GCL_STYLE)), static_cast<DWORD>(CS_OWNDC));
    // An own device context: every GetDC gives the same one.
    HDC again = GetDC(context.window);
    EXPECT_EQ(again, context.deviceContext);
    ReleaseDC(context.window, again);

    const int index = GetPixelFormat(context.deviceContext);
    ASSERT_GT(index, 0);
    PIXELFORMATDESCRIPTOR chosen = {};
    ASSERT_GT(DescribePixelFormat(context.deviceContext, index, sizeof(chosen), &chosen), 0);
    EXPECT_EQ(chosen.dwFlags & PFD_DOUBLEBUFFER, static_cast<DWORD>(PFD_DOUBLEBUFFER));
    EXPECT_EQ(chosen.dwFlags & PFD_SUPPORT_OPENGL, static_cast<DWORD>(PFD_SUPPORT_OPENGL));
    EXPECT_EQ(chosen.dwFlags & PFD_DRAW_TO_WINDOW, static_cast<DWORD>(PFD_DRAW_TO_WINDOW));
    EXPECT_EQ(chosen.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(chosen.cRedBits, 8);
    EXPECT_EQ(chosen.cGreenBits, 8);
    EXPECT_EQ(chosen.cBlueBits, 8);
    EXPECT_GE(chosen.cColorBits, 24);
    EXPECT_GE(chosen.cDepthBits, 24);
}

TEST_F(OpenWindowTest, StylesModeAndCursorWindowedAndFullscreen)
{
    const DEVMODEA desktop = currentMode();
    ASSERT_EQ(desktop.dmPelsWidth, 1920u);
    const int cursorBefore = cursorCount();
    const struct {
        DisplaySettings settings;
        DWORD style;
        DWORD extendedStyle;  // the platform adds the window edge to a captioned window
        int cursorHidden;     // how much lower the show count is while the window is open
    } rows[] = {
        {{800, 600, 0, 0}, kWindowedStyle, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, 0},
        {{1024, 768, 1, 0}, kFullscreenStyle, WS_EX_APPWINDOW, 1},
        {{1920, 1080, 1, 1}, kFullscreenStyle, WS_EX_APPWINDOW, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.settings.width << " x " << row.settings.height
                                          << (row.settings.fullscreen ? " fullscreen" : " windowed"));
        open(row.settings);
        ASSERT_TRUE(opened);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(context.window, GWL_STYLE)), row.style);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(context.window, GWL_EXSTYLE)), row.extendedStyle);
        EXPECT_EQ(cursorCount(), cursorBefore - row.cursorHidden);
        const DEVMODEA now = currentMode();
        if (row.settings.fullscreen != 0) {
            EXPECT_EQ(fullscreenMode.dmSize, sizeof(DEVMODEA));
            EXPECT_EQ(fullscreenMode.dmFields, static_cast<DWORD>(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT));
            EXPECT_EQ(fullscreenMode.dmBitsPerPel, 32u);
            EXPECT_EQ(fullscreenMode.dmPelsWidth, static_cast<DWORD>(row.settings.width));
            EXPECT_EQ(fullscreenMode.dmPelsHeight, static_cast<DWORD>(row.settings.height));
            EXPECT_EQ(now.dmPelsWidth, static_cast<DWORD>(row.settings.width));
            EXPECT_EQ(now.dmPelsHeight, static_cast<DWORD>(row.settings.height));
            EXPECT_EQ(now.dmBitsPerPel, 32u);
            // The pop-up covers the whole switched screen.
            const RECT placed = screenRect(context.window);
            EXPECT_EQ(placed.left, 0);
            EXPECT_EQ(placed.top, 0);
            EXPECT_EQ(placed.right, row.settings.width);
            EXPECT_EQ(placed.bottom, row.settings.height);
        } else {
            EXPECT_EQ(now.dmPelsWidth, 1920u) << "a windowed run keeps the mode";
        }

        closeWindow(context);
        EXPECT_FALSE(IsWindow(context.window));
        EXPECT_EQ(cursorCount(), cursorBefore) << "closeWindow shows the cursor again";
        const DEVMODEA after = currentMode();
        EXPECT_EQ(after.dmPelsWidth, desktop.dmPelsWidth) << "closeWindow restores the mode";
        EXPECT_EQ(after.dmPelsHeight, desktop.dmPelsHeight);
        context = {};
        context.settings = &settings;
    }
}

TEST_F(OpenWindowTest, UnofferedFullscreenModeFailsAfterRegisteringAndLeavesTheModeAlone)
{
    const DEVMODEA before = currentMode();
    open({1680, 1050, 1, 0});  // this screen offers 1920 x 1080 and 1024 x 768 only
    EXPECT_FALSE(opened);
    EXPECT_TRUE(classRegistered()) << "the class is registered before the mode change";
    EXPECT_EQ(context.window, nullptr);
    EXPECT_EQ(fullscreenMode.dmPelsWidth, 1680u);
    EXPECT_EQ(fullscreenMode.dmPelsHeight, 1050u);
    EXPECT_EQ(currentMode().dmPelsWidth, before.dmPelsWidth);
    EXPECT_EQ(currentMode().dmPelsHeight, before.dmPelsHeight);
    // TearDown's closeWindow unregisters the class.
}

}  // namespace
