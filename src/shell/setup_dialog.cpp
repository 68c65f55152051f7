#include "shell/setup_dialog.hpp"

#include <cstdint>

#include "resources/resource_ids.hpp"

namespace {

struct Resolution {
    const char* text;
    int32_t width;   // pixels
    int32_t height;  // pixels
};

// List order is table order: the list is not sorted, so a list index is a table index.
constexpr Resolution kResolutions[] = {
    {"640 x 480 x 32", 640, 480},     {"800 x 600 x 32", 800, 600},
    {"1024 x 768 x 32", 1024, 768},   {"1152 x 864 x 32", 1152, 864},
    {"1200 x 800 x 32", 1200, 800},   {"1280 x 720 x 32", 1280, 720},
    {"1360 x 768 x 32", 1360, 768},   {"1600 x 900 x 32", 1600, 900},
    {"1680 x 1050 x 32", 1680, 1050}, {"1920 x 1080 x 32", 1920, 1080},
    {"1920 x 1200 x 32", 1920, 1200},
};
constexpr int32_t kResolutionCount = sizeof(kResolutions) / sizeof(kResolutions[0]);

// Entries above this index are wide enough to tick "Widescreen?".
constexpr int32_t kLastNarrowIndex = 5;

DisplaySettings displaySettings;

int32_t preselectedIndex()
{
    const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (int32_t index = 0; index < kResolutionCount; ++index) {
        if (kResolutions[index].width == screenWidth && kResolutions[index].height == screenHeight) {
            return index;
        }
    }
    return 0;
}

void setWidescreenFromIndex(HWND dialog, LRESULT index)
{
    CheckDlgButton(dialog, IDC_WIDESCREEN, index > kLastNarrowIndex ? BST_CHECKED : BST_UNCHECKED);
}

void initialise(HWND dialog)
{
    const int32_t index = preselectedIndex();
    setWidescreenFromIndex(dialog, index);
    CheckDlgButton(dialog, IDC_FULLSCREEN, BST_CHECKED);
    for (const Resolution& resolution : kResolutions) {
        SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(resolution.text));
    }
    SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void storeSettings(HWND dialog)
{
    displaySettings.fullscreen = IsDlgButtonChecked(dialog, IDC_FULLSCREEN) == BST_CHECKED ? 1 : 0;
    displaySettings.widescreen = IsDlgButtonChecked(dialog, IDC_WIDESCREEN) == BST_CHECKED ? 1 : 0;
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
    // CB_ERR (no selection) and anything out of the table leave the size as it was.
    if (index >= 0 && index < kResolutionCount) {
        displaySettings.width = kResolutions[index].width;
        displaySettings.height = kResolutions[index].height;
    }
}

void command(HWND dialog, WPARAM wParam)
{
    const WORD id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDOK) {
        storeSettings(dialog);
        EndDialog(dialog, IDOK);
    } else if (id == IDCANCEL) {
        // The quit request must outlive the dialog's own loop: posted after EndDialog,
        // it is still pending when showSetupDialog returns.
        EndDialog(dialog, IDCANCEL);
        PostQuitMessage(0);
    } else if (id == IDC_RESOLUTION && code == CBN_SELCHANGE) {
        setWidescreenFromIndex(dialog, SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0));
    }
}

}  // namespace

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        initialise(dialog);
        return TRUE;  // the dialog manager focuses the first tab stop, OK
    case WM_COMMAND:
        command(dialog, wParam);
        return TRUE;
    default:
        return FALSE;
    }
}

const DisplaySettings* showSetupDialog(HINSTANCE instance)
{
    // The dialog's result is not needed: the record and the queue say everything.
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_DISPLAY_SETUP), nullptr, setupDialogProc, 0);
    return &displaySettings;
}
