// probe: reads the program's windows from the Windows side, in the same Wine
// prefix (and so the same wineserver) as the running quillmere.exe, and prints
// what it sees as key=value lines for the end-to-end scripts.
//   probe.exe dialog    the "Display Setup" dialog: caption, entries, selection, boxes
//   probe.exe window    the "Quillmere" window: client size and origin, style, screen size
//   probe.exe error     the message box: its caption and its static text
//   probe.exe windows   how many top-level windows of each kind exist
// Exits 1 when the window asked about is not there.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

struct Search {
    const char* className;  // null: any
    const char* caption;
    HWND found;
    int count;
};

BOOL CALLBACK match(HWND window, LPARAM data)
{
    Search& search = *reinterpret_cast<Search*>(data);
    char caption[256] = {};
    char className[256] = {};
    GetWindowTextA(window, caption, sizeof(caption));
    GetClassNameA(window, className, sizeof(className));
    if (std::strcmp(caption, search.caption) == 0 &&
        (search.className == nullptr || std::strcmp(className, search.className) == 0)) {
        search.found = window;
        ++search.count;
    }
    return TRUE;
}

Search find(const char* className, const char* caption)
{
    Search search = {className, caption, nullptr, 0};
    EnumWindows(match, reinterpret_cast<LPARAM>(&search));
    return search;
}

// Prints a text with its line breaks written as \n, so it stays on one line.
void printEscaped(const char* key, const char* text)
{
    std::printf("%s=", key);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            std::printf("\\n");
        } else if (*c != '\r') {
            std::putchar(*c);
        }
    }
    std::printf("\n");
}

int dialog()
{
    const Search search = find("#32770", "Display Setup");
    if (search.found == nullptr) {
        std::printf("dialog=none\n");
        return 1;
    }
    HWND d = search.found;
    std::printf("dialog=found\ncaption=Display Setup\n");
    const LRESULT count = SendDlgItemMessageA(d, 1001, CB_GETCOUNT, 0, 0);
    std::printf("entries=%d\n", static_cast<int>(count));
    for (int i = 0; i < count; ++i) {
        // Across processes only the wide form comes back whole under Wine.
        wchar_t wide[64] = {};
        SendDlgItemMessageW(d, 1001, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide));
        char text[64] = {};
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof(text), nullptr, nullptr);
        std::printf("entry%d=%s\n", i, text);
    }
    std::printf("selection=%d\n", static_cast<int>(SendDlgItemMessageA(d, 1001, CB_GETCURSEL, 0, 0)));
    std::printf("fullscreen=%u\n", IsDlgButtonChecked(d, 1003));
    std::printf("widescreen=%u\n", IsDlgButtonChecked(d, 1002));
    return 0;
}

int window()
{
    const Search search = find("Quillmere", "Quillmere");
    if (search.found == nullptr) {
        std::printf("window=none\n");
        return 1;
    }
    HWND w = search.found;
    RECT client;
    GetClientRect(w, &client);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    RECT outer;
    GetWindowRect(w, &outer);
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    std::printf("window=found\nclient_width=%ld\nclient_height=%ld\n", client.right, client.bottom);
    std::printf("client_x=%ld\nclient_y=%ld\n", origin.x, origin.y);
    std::printf("outer=%ld,%ld,%ld,%ld\n", outer.left, outer.top, outer.right, outer.bottom);
    std::printf("caption=%d\npopup=%d\n", (style & WS_CAPTION) == WS_CAPTION ? 1 : 0, (style & WS_POPUP) ? 1 : 0);
    std::printf("screen=%dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}

BOOL CALLBACK printStatic(HWND child, LPARAM)
{
    char className[64] = {};
    GetClassNameA(child, className, sizeof(className));
    char text[512] = {};
    GetWindowTextA(child, text, sizeof(text));
    if (lstrcmpiA(className, "Static") == 0 && text[0] != '\0') {
        printEscaped("text", text);
    }
    return TRUE;
}

int error()
{
    const Search search = find("#32770", "Error");
    if (search.found == nullptr) {
        std::printf("error=none\n");
        return 1;
    }
    std::printf("error=found\ncaption=Error\n");
    EnumChildWindows(search.found, printStatic, 0);
    return 0;
}

int windows()
{
    std::printf("quillmere=%d\n", find("Quillmere", "Quillmere").count);
    std::printf("dialogs=%d\n", find("#32770", "Display Setup").count);
    std::printf("errors=%d\n", find("#32770", "Error").count);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* what = argc > 1 ? argv[1] : "";
    int result = 2;
    if (std::strcmp(what, "dialog") == 0) {
        result = dialog();
    } else if (std::strcmp(what, "window") == 0) {
        result = window();
    } else if (std::strcmp(what, "error") == 0) {
        result = error();
    } else if (std::strcmp(what, "windows") == 0) {
        result = windows();
    } else {
        std::fprintf(stderr, "usage: probe.exe dialog|window|error|windows\n");
    }
    std::fflush(stdout);
    return result;
}
