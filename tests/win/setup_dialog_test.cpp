// The setup dialog, run modally from the test program's own template 101 and
// driven from a thread timer that the dialog's own message loop dispatches.
// The desktop is the private Xvfb screen this program runs on; CTest starts it
// at several sizes for the preselection case.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/resource_ids.hpp"
#include "shell/setup_dialog.hpp"

namespace {

using DialogScript = void (*)(HWND dialog);

// Non-null while a script waits to run. runScript clears it before calling the script, so each one
// runs once.
DialogScript pendingScript = nullptr;
// SetTimer picks this id itself when it is given no window, so it must be kept for KillTimer.
UINT_PTR scriptTimer = 0;

// Finds the dialog by its caption, because showSetupDialog hands out no window handle while it
// blocks. Until the caption exists, each tick returns and the next one tries again.
void CALLBACK runScript(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindWindowA(nullptr, "Display Setup");
    if (dialog == nullptr || pendingScript == nullptr) {
        return;  // not shown yet
    }
    // Timer and pointer are both cleared before the script runs, so a tick dispatched while the
    // script is at work cannot start it again.
    KillTimer(nullptr, scriptTimer);
    DialogScript script = pendingScript;
    pendingScript = nullptr;
    script(dialog);
}

// Shows the dialog and lets `script` act on it once it is up.
const DisplaySettings* runDialog(DialogScript script)
{
    pendingScript = script;
    scriptTimer = SetTimer(nullptr, 0, 20, runScript);
    // Blocks until the script closes the dialog; a script that presses neither OK nor Cancel would
    // hang the test here.
    const DisplaySettings* settings = showSetupDialog(GetModuleHandleA(nullptr));
    // Needed when no dialog came up and runScript never stopped the timer. After a normal run the
    // call just fails.
    KillTimer(nullptr, scriptTimer);
    return settings;
}

// Empties the thread's message queue and tells whether WM_QUIT was in it. The request is consumed,
// so a second call in a row answers false.
bool quitPending()
{
    MSG message;
    bool quit = false;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        quit = quit || message.message == WM_QUIT;
        // Dispatching the rest lets a WM_PAINT be handled; otherwise it would keep coming back and
        // the loop would not end.
        if (message.message != WM_QUIT) {
            DispatchMessageA(&message);
        }
    }
    return quit;
}

// A copy of the dialog's state taken while its controls exist; they are destroyed by the time
// runDialog returns and the expectations run.
struct Observed {
    LRESULT selection;
    UINT fullscreen;
    UINT widescreen;
    LRESULT count;
    char texts[11][32];
    HWND focus;
};
// Global because a DialogScript is a plain function pointer: the lambdas used as scripts can
// capture nothing.
Observed observed;

void observe(HWND dialog)
{
    observed.selection = SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_GETCURSEL, 0, 0);
    observed.fullscreen = IsDlgButtonChecked(dialog, IDC_FULLSCREEN);
    observed.widescreen = IsDlgButtonChecked(dialog, IDC_WIDESCREEN);
    observed.count = SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_GETCOUNT, 0, 0);
    // Bounded by the array as well as by the list, so a longer list cannot overrun texts; the
    // count itself is still reported in full.
    for (int i = 0; i < 11 && i < observed.count; ++i) {
        SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(observed.texts[i]));
    }
    observed.focus = GetFocus();
}

void selectIndex(HWND dialog, int index)
{
    // As the list does when the user picks an entry: select, then notify the owner.
    SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL alone sends no CBN_SELCHANGE, so without this line the dialog would not learn
    // of the new index.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_RESOLUTION, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_RESOLUTION)));
}

void press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is static: each case starts from its process-start state.
        // A module without the template gives the record's address without showing anything.
        DisplaySettings* record = const_cast<DisplaySettings*>(showSetupDialog(GetModuleHandleA("kernel32.dll")));
        std::memset(record, 0, sizeof(*record));
        // A WM_QUIT left by an earlier case's Cancel would end the next dialog's message loop
        // before its script could run.
        quitPending();
        observed = {};
    }
};

TEST_F(SetupDialogTest, PreselectsTheDesktopSize)
{
    struct Row {
        int width, height;
        LRESULT index;
        UINT widescreen;
    };
    // 1920 x 1080 and 1280 x 720 have the same 16:9 shape but expect different ticks: the box goes
    // by table index, not by ratio.
    const Row rows[] = {
        {1920, 1080, 9, BST_CHECKED},
        {1280, 720, 5, BST_UNCHECKED},
        {1366, 768, 0, BST_UNCHECKED},  // no entry: the first
        {800, 480, 0, BST_UNCHECKED},   // a width from the table, a height that is not
    };
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const Row* expected = nullptr;
    for (const Row& row : rows) {
        if (row.width == width && row.height == height) {
            expected = &row;
        }
    }
    // Each run checks the one row that matches its screen; a size without a row fails here instead
    // of passing unchecked.
    ASSERT_NE(expected, nullptr) << "no expectation for a " << width << " x " << height << " screen";

    runDialog([](HWND dialog) {
        observe(dialog);
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(observed.selection, expected->index);
    EXPECT_EQ(observed.widescreen, expected->widescreen);
    EXPECT_EQ(observed.fullscreen, static_cast<UINT>(BST_CHECKED));
}

TEST_F(SetupDialogTest, ListsTheElevenSizesInTableOrderWithOkFocused)
{
    runDialog([](HWND dialog) {
        observe(dialog);
        // Replaces the handle from observe with null unless OK has the focus. The comparison must
        // happen here, while GetDlgItem can still find the button.
        observed.focus = (GetFocus() == GetDlgItem(dialog, IDOK)) ? GetFocus() : nullptr;
        press(dialog, IDCANCEL);
    });
    const char* texts[] = {"640 x 480 x 32",   "800 x 600 x 32",   "1024 x 768 x 32", "1152 x 864 x 32",
                           "1200 x 800 x 32",  "1280 x 720 x 32",  "1360 x 768 x 32", "1600 x 900 x 32",
                           "1680 x 1050 x 32", "1920 x 1080 x 32", "1920 x 1200 x 32"};
    // Stops on a wrong count, since texts past the real count would be empty strings from SetUp.
    ASSERT_EQ(observed.count, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_STREQ(observed.texts[i], texts[i]) << "entry " << i;
    }
    EXPECT_NE(observed.focus, nullptr) << "the first tab stop, OK, has the focus";
}

TEST_F(SetupDialogTest, WidescreenFollowsTheSelection)
{
    struct Step {
        int index;
        UINT widescreen;
    };
    // Static, like seen, so that the captureless script can reach them.
    static const Step steps[] = {{5, BST_UNCHECKED}, {6, BST_CHECKED}, {0, BST_UNCHECKED}, {10, BST_CHECKED}};
    static UINT seen[4];
    runDialog([](HWND dialog) {
        for (int i = 0; i < 4; ++i) {
            // Whatever the user had set is replaced by the new index's choice.
            CheckDlgButton(dialog, IDC_WIDESCREEN, steps[i].widescreen == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            selectIndex(dialog, steps[i].index);
            seen[i] = IsDlgButtonChecked(dialog, IDC_WIDESCREEN);
        }
        // A notification other than a selection change leaves the box alone.
        CheckDlgButton(dialog, IDC_WIDESCREEN, BST_UNCHECKED);
        // Index 10 is still selected and would tick the box, so a handler that reacted to this
        // notification would show up as BST_CHECKED.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_RESOLUTION, CBN_DROPDOWN),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_RESOLUTION)));
        observe(dialog);
        press(dialog, IDCANCEL);
    });
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i], steps[i].widescreen) << "after selecting index " << steps[i].index;
    }
    EXPECT_EQ(observed.widescreen, static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(SetupDialogTest, OkStoresTheChosenSettings)
{
    struct Row {
        int index;
        UINT fullscreen, widescreen;
        DisplaySettings expected;
    };
    // Every entry once, with the boxes in each of their four states.
    static const Row rows[] = {
        {0, BST_CHECKED, BST_CHECKED, {640, 480, 1, 1}},
        {1, BST_CHECKED, BST_UNCHECKED, {800, 600, 1, 0}},
        {2, BST_UNCHECKED, BST_CHECKED, {1024, 768, 0, 1}},
        {3, BST_UNCHECKED, BST_UNCHECKED, {1152, 864, 0, 0}},
        {4, BST_CHECKED, BST_UNCHECKED, {1200, 800, 1, 0}},
        {5, BST_CHECKED, BST_CHECKED, {1280, 720, 1, 1}},
        {6, BST_UNCHECKED, BST_UNCHECKED, {1360, 768, 0, 0}},
        {7, BST_CHECKED, BST_CHECKED, {1600, 900, 1, 1}},
        {8, BST_UNCHECKED, BST_CHECKED, {1680, 1050, 0, 1}},
        {9, BST_CHECKED, BST_UNCHECKED, {1920, 1080, 1, 0}},
        {10, BST_UNCHECKED, BST_UNCHECKED, {1920, 1200, 0, 0}},
    };
    static const Row* current = nullptr;
    for (const Row& row : rows) {
        current = &row;
        const DisplaySettings* settings = runDialog([](HWND dialog) {
            // Selecting comes first because it resets Widescreen?. Index 6 ticks the box, and the
            // row then unticks it to expect 0.
            selectIndex(dialog, current->index);
            CheckDlgButton(dialog, IDC_FULLSCREEN, current->fullscreen);
            CheckDlgButton(dialog, IDC_WIDESCREEN, current->widescreen);
            press(dialog, IDOK);
        });
        SCOPED_TRACE(row.index);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->width, row.expected.width);
        EXPECT_EQ(settings->height, row.expected.height);
        EXPECT_EQ(settings->fullscreen, row.expected.fullscreen);
        EXPECT_EQ(settings->widescreen, row.expected.widescreen);
        EXPECT_FALSE(quitPending()) << "OK posts no quit request";
    }
}

TEST_F(SetupDialogTest, OkWithoutASelectionKeepsTheSize)
{
    // A size from an earlier OK, and boxes that disagree with the dialog's.
    DisplaySettings* record = const_cast<DisplaySettings*>(showSetupDialog(GetModuleHandleA("kernel32.dll")));
    *record = {1152, 864, 0, 0};
    const DisplaySettings* settings = runDialog([](HWND dialog) {
        // An index of -1 clears the selection. No notification follows, so Widescreen? keeps its
        // preselected state.
        SendDlgItemMessageA(dialog, IDC_RESOLUTION, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        press(dialog, IDOK);
    });
    EXPECT_EQ(settings, record);
    EXPECT_EQ(settings->width, 1152);
    EXPECT_EQ(settings->height, 864);
    // The boxes are still read: Fullscreen? starts ticked, Widescreen? follows the preselected 1920 x 1080.
    EXPECT_EQ(settings->fullscreen, 1);
    // Depends on the screen: at 1280 x 720 the preselected index 5 leaves the box unticked, and
    // this would be 0.
    EXPECT_EQ(settings->widescreen, 1);
}

TEST_F(SetupDialogTest, CancelLeavesTheRecordZeroWithAQuitPending)
{
    struct Row {
        const char* name;
        DialogScript script;
    };
    // Escape is posted, not sent, so that it passes through the dialog's own message loop, which
    // turns it into IDCANCEL. Sent straight to the focused button, it would bypass that step.
    const Row rows[] = {
        {"Cancel button", [](HWND dialog) { press(dialog, IDCANCEL); }},
        {"close box", [](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Escape", [](HWND) { PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DisplaySettings* settings = runDialog(row.script);
        // SetUp does not run between rows, so a value written by one row would also fail the rows
        // after it.
        EXPECT_EQ(settings->width, 0);
        EXPECT_EQ(settings->height, 0);
        EXPECT_EQ(settings->fullscreen, 0);
        EXPECT_EQ(settings->widescreen, 0);
        // Also removes the request, which would otherwise close the next row's dialog early.
        EXPECT_TRUE(quitPending()) << "the quit request outlives the dialog's loop";
    }
}

TEST_F(SetupDialogTest, MissingTemplateReturnsTheZeroRecordWithoutQuit)
{
    HMODULE withoutTemplate = GetModuleHandleA("kernel32.dll");
    // Checks the premise that SetUp relies on too: kernel32.dll holds no dialog (resource type 5)
    // under this id.
    ASSERT_EQ(FindResourceA(withoutTemplate, MAKEINTRESOURCEA(IDD_DISPLAY_SETUP), MAKEINTRESOURCEA(5)), nullptr);
    const DisplaySettings* settings = showSetupDialog(withoutTemplate);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->width, 0);
    EXPECT_EQ(settings->height, 0);
    EXPECT_EQ(settings->fullscreen, 0);
    EXPECT_EQ(settings->widescreen, 0);
    // The zero record looks the same as after Cancel; the absent quit request is what tells the
    // two apart.
    EXPECT_FALSE(quitPending());
}

}  // namespace
