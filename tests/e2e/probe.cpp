// probe: reads the program's windows from the Windows side, in the same Wine
// prefix (and so the same wineserver) as the running quillmere.exe, and prints
// what it sees as key=value lines for the end-to-end scripts.
//   probe.exe dialog    the "Display Setup" dialog: caption, entries, selection, boxes
//   probe.exe window    the "Quillmere" window: client size and origin, style, screen size
//   probe.exe error     the message box: its caption and its static text
//   probe.exe windows   how many top-level windows of each kind exist
//   probe.exe process   the process owning the "Quillmere" window: its working set,
//                       its live GDI objects (read from its GDI handle table) and its
//                       windows (top-level, child and message-only), as its USER objects
// Exits 1 when the window asked about is not there.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <cstdio>
#include <cstring>
#include <vector>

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

// Live GDI objects of a process. GetGuiResources answers 0 under Wine, so the
// count comes from the process's GDI handle table, which its PEB names
// (GdiSharedHandleTable, at 0xF8 in a 64-bit PEB): 65,536 entries of 24 bytes,
// the object's type in the byte at 14, zero once the object is deleted.
long countGdiObjects(HANDLE process)
{
    using QueryProcess = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic = {};
    ULONG length = 0;
    if (query == nullptr || query(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0) {
        return -1;
    }
    unsigned long long table = 0;
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, static_cast<char*>(static_cast<void*>(basic.PebBaseAddress)) + 0xF8, &table,
                           sizeof table, &read) || table == 0) {
        return -1;
    }
    constexpr size_t kEntries = 65536, kEntryBytes = 24, kTypeByte = 14;
    std::vector<unsigned char> entries(kEntries * kEntryBytes);
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(table), entries.data(), entries.size(), &read)) {
        return -1;
    }
    long live = 0;
    for (size_t i = 0; i < kEntries; ++i) {
        live += entries[i * kEntryBytes + kTypeByte] != 0 ? 1 : 0;
    }
    return live;
}

struct WindowCount {
    DWORD processId;
    long count;
};

BOOL CALLBACK countWindow(HWND window, LPARAM data)
{
    WindowCount& windows = *reinterpret_cast<WindowCount*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == windows.processId) {
        ++windows.count;
    }
    return TRUE;
}

BOOL CALLBACK countTopLevel(HWND window, LPARAM data)
{
    countWindow(window, data);
    EnumChildWindows(window, countWindow, data);  // children at every depth
    return TRUE;
}

long countWindows(DWORD processId)
{
    WindowCount windows = {processId, 0};
    EnumWindows(countTopLevel, reinterpret_cast<LPARAM>(&windows));
    for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w != nullptr;
         w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr)) {
        countWindow(w, reinterpret_cast<LPARAM>(&windows));
    }
    return windows.count;
}

int process()
{
    const Search search = find("Quillmere", "Quillmere");
    if (search.found == nullptr) {
        std::printf("process=none\n");
        return 1;
    }
    DWORD id = 0;
    GetWindowThreadProcessId(search.found, &id);
    HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    if (handle == nullptr) {
        std::printf("process=unreadable\n");
        return 1;
    }
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(handle, &memory, sizeof memory);
    std::printf("process=found\n");
    std::printf("working_set_bytes=%llu\n", static_cast<unsigned long long>(memory.WorkingSetSize));
    std::printf("gdi_objects=%ld\n", countGdiObjects(handle));
    std::printf("windows=%ld\n", countWindows(id));
    CloseHandle(handle);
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
    } else if (std::strcmp(what, "process") == 0) {
        result = process();
    } else {
        std::fprintf(stderr, "usage: probe.exe dialog|window|error|windows|process\n");
    }
    std::fflush(stdout);
    return result;
}
