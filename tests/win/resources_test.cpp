// The compiled resource script, read back from this test program's own
// resources: dialog template 101 field by field, and the module "XMAUDIO" 108.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "resources/resource_ids.hpp"
#include "shell/setup_dialog.hpp"

namespace {

// Walks a resource's bytes in the extended dialog template layout.
struct Reader {
    // The read position. Each reader below moves it past what it took and none checks for the end
    // of the resource, so the caller compares it with the size afterwards.
    const uint8_t* at;

    // Copied with memcpy because a field may sit at an address that is not aligned for its type.
    uint16_t word() { uint16_t v; std::memcpy(&v, at, 2); at += 2; return v; }
    uint32_t dword() { uint32_t v; std::memcpy(&v, at, 4); at += 4; return v; }
    int16_t coordinate() { return static_cast<int16_t>(word()); }
    // Padding is counted from the start of the resource, not from the address: at offset 26,
    // alignTo(4, base) moves on to 28, and at 28 it stays put.
    void alignTo(unsigned bytes, const uint8_t* base)
    {
        while ((at - base) % bytes != 0) {
            ++at;
        }
    }
    // A zero-terminated UTF-16 string, narrowed (the texts are ASCII).
    std::string text()
    {
        std::string s;
        // The loop also consumes the terminating zero, which leaves the position on the field
        // after the string.
        for (uint16_t c = word(); c != 0; c = word()) {
            s.push_back(static_cast<char>(c));
        }
        return s;
    }
    // Either nothing (0), an ordinal (0xFFFF, n) written as "#n", or a string.
    std::string textOrOrdinal()
    {
        uint16_t first;
        // Only a peek: if this word turns out to be a string's first character, text() must still
        // find it in place.
        std::memcpy(&first, at, 2);
        if (first == 0) {
            at += 2;
            return "";
        }
        // The words 0xFFFF, 128 come back as "#128".
        if (first == 0xFFFF) {
            at += 2;
            return "#" + std::to_string(word());
        }
        return text();
    }
};

// Returns null and leaves *size untouched when the resource is not found. The bytes belong to the
// loaded module, so the caller frees nothing.
const uint8_t* resourceBytes(LPCSTR name, LPCSTR type, DWORD* size)
{
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(self, name, type);
    if (found == nullptr) {
        return nullptr;
    }
    *size = SizeofResource(self, found);
    return static_cast<const uint8_t*>(LockResource(LoadResource(self, found)));
}

TEST(ResourcesTest, SetupDialogTemplateAsLaidOut)
{
    DWORD size = 0;
    const uint8_t* base = resourceBytes(MAKEINTRESOURCEA(IDD_DISPLAY_SETUP), MAKEINTRESOURCEA(5), &size);
    ASSERT_NE(base, nullptr) << "no dialog template 101";
    Reader r{base};
    // The fields have no offsets of their own: each check reads the next one, so the order of
    // these lines is the layout, and a read of the wrong width shifts all that follow.
    EXPECT_EQ(r.word(), 1) << "extended template version";
    EXPECT_EQ(r.word(), 0xFFFF) << "extended template signature";
    EXPECT_EQ(r.dword(), 0u) << "help id";
    EXPECT_EQ(r.dword(), static_cast<DWORD>(WS_EX_STATICEDGE));
    EXPECT_EQ(r.dword(), static_cast<DWORD>(DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU));
    const uint16_t controls = r.word();
    EXPECT_EQ(controls, 6);
    EXPECT_EQ(r.coordinate(), 0);
    EXPECT_EQ(r.coordinate(), 0);
    EXPECT_EQ(r.coordinate(), 143);
    EXPECT_EQ(r.coordinate(), 117);
    EXPECT_EQ(r.textOrOrdinal(), "") << "menu";
    EXPECT_EQ(r.textOrOrdinal(), "") << "window class";
    EXPECT_EQ(r.text(), "Display Setup");
    EXPECT_EQ(r.word(), 8) << "point size";
    EXPECT_EQ(r.word(), 400) << "weight";
    // Italic and character set are single bytes, so the position is advanced by hand.
    EXPECT_EQ(*r.at++, 0) << "italic";
    EXPECT_EQ(*r.at++, DEFAULT_CHARSET);
    EXPECT_EQ(r.text(), "MS Shell Dlg");

    struct Control {
        const char* className;  // predefined classes by ordinal
        uint32_t id;
        const char* text;
        DWORD style;
        int x, y, cx, cy;
    };
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    const Control expected[] = {
        {"#128", IDOK, "OK", child | WS_TABSTOP | BS_DEFPUSHBUTTON, 14, 87, 50, 16},
        {"#128", IDCANCEL, "Cancel", child | WS_TABSTOP | BS_PUSHBUTTON, 79, 87, 50, 16},
        {"#130", 0xFFFFFFFFu, "Resolution", child | WS_GROUP | SS_LEFT, 15, 8, 49, 8},
        {"#133", IDC_RESOLUTION, "", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, 15, 17, 113, 67},
        {"#128", IDC_WIDESCREEN, "Widescreen?", child | WS_TABSTOP | BS_AUTOCHECKBOX, 15, 54, 57, 10},
        {"#128", IDC_FULLSCREEN, "Fullscreen?", child | WS_TABSTOP | BS_AUTOCHECKBOX, 15, 39, 51, 10},
    };
    // Bounded by both counts: a template with fewer controls is not read past its last one, and
    // one with more does not index past the expected rows.
    for (int i = 0; i < controls && i < 6; ++i) {
        SCOPED_TRACE(::testing::Message() << "control " << i + 1 << " (" << expected[i].text << ")");
        // Each control starts on a 4-byte boundary, while the strings before it can end on any
        // even offset.
        r.alignTo(4, base);
        EXPECT_EQ(r.dword(), 0u) << "help id";
        EXPECT_EQ(r.dword(), 0u) << "extended style";
        EXPECT_EQ(r.dword(), expected[i].style);
        EXPECT_EQ(r.coordinate(), expected[i].x);
        EXPECT_EQ(r.coordinate(), expected[i].y);
        EXPECT_EQ(r.coordinate(), expected[i].cx);
        EXPECT_EQ(r.coordinate(), expected[i].cy);
        EXPECT_EQ(r.dword(), expected[i].id);
        EXPECT_EQ(r.textOrOrdinal(), expected[i].className);
        EXPECT_EQ(r.textOrOrdinal(), expected[i].text);
        // The count leaves out its own two bytes, so a count of 0 moves past the count alone.
        r.at += r.word();  // creation data
    }
    // The walk may end before the resource does, but not beyond it.
    EXPECT_LE(static_cast<DWORD>(r.at - base), size);
}

TEST(ResourcesTest, MusicModuleIsEmbeddedAsXmaudio108)
{
    DWORD size = 0;
    const uint8_t* bytes = resourceBytes(MAKEINTRESOURCEA(IDR_XMAUDIO), "XMAUDIO", &size);
    ASSERT_NE(bytes, nullptr) << "no resource XMAUDIO 108";
    // Stops the test before the 17-byte read below could run past a shorter resource.
    ASSERT_GT(size, 60u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 17), "Extended Module: ");
}

}  // namespace
