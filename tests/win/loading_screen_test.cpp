// The loading screen drawn into a 32-bit memory bitmap and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shell/loading_screen.hpp"
#include "shell/window.hpp"

namespace {

// Draws the loading screen into a memory bitmap and compares single pixels, whole areas and the
// GDI calls made with what is expected. Canvas owns the bitmap and its device context, and draw
// wraps it in the window context that drawLoadingScreen takes. Text is compared with a second
// canvas on which the test draws the same words itself, so the result does not depend on which
// font is installed. The last test redirects four gdi32 imports to watching functions, which
// record the call and pass it on, and puts them back afterwards.
constexpr COLORREF kBackground = RGB(44, 48, 69);
constexpr COLORREF kOutline = RGB(0, 0, 0);
constexpr COLORREF kBarBackground = RGB(48, 80, 112);
constexpr COLORREF kBarFill = RGB(176, 208, 240);

// A device context over a top-down 32-bit DIB of w x h pixels.
struct Canvas {
    HDC deviceContext = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the device context started with. It must be selected again before ours is
    // deleted, since GDI does not delete a bitmap that is still selected.
    HGDIOBJ previousBitmap = nullptr;
    // Points into the bitmap's own memory, so it is valid only until the bitmap is deleted.
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    Canvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        // A negative height makes row 0 the top one, so pixel (x, y) is found at y * width + x.
        // With 32 bits per pixel the rows have no padding.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        deviceContext = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap = CreateDIBSection(deviceContext, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t*>(bits);
        previousBitmap = SelectObject(deviceContext, bitmap);
        for (int i = 0; i < w * h; ++i) {
            pixels[i] = 0x00FF00FF;  // magenta: anything left undrawn shows
        }
    }
    ~Canvas()
    {
        SelectObject(deviceContext, previousBitmap);
        DeleteObject(bitmap);
        DeleteDC(deviceContext);
    }
    COLORREF at(int x, int y) const
    {
        const uint32_t p = pixels[y * width + x];  // 0x00RRGGBB
        // The bitmap keeps red in the high byte and COLORREF in the low one, so the channels are
        // swapped: pixel 0x002C3045 becomes RGB(44, 48, 69).
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<uint32_t> snapshot() const { return std::vector<uint32_t>(pixels, pixels + width * height); }
};

// Screen size and bitmap size are made equal here. Settings and context live on the stack for just
// this one call.
void draw(Canvas& canvas, int32_t progress)
{
    DisplaySettings settings = {canvas.width, canvas.height, 0, 0};
    WindowContext context = {};
    context.deviceContext = canvas.deviceContext;
    context.settings = &settings;
    drawLoadingScreen(&context, progress);
}

struct Layout {
    int w, h;
    // Right and bottom are exclusive, as in GDI rectangles: the last outlined column is barRight -
    // 1.
    int barLeft, barTop, barBottom, barRight;
    int fillRight[3];  // progress 0, 100, 200
};

// The half-way fill ends at the middle of the screen. At 800 wide the bar runs from 87 to 712, yet
// the fill must end at 400; 87 plus half of 625 in whole numbers would give 399.
const Layout kLayouts[] = {
    {640, 480, 70, 367, 375, 570, {70, 320, 570}},
    {800, 600, 87, 460, 468, 712, {87, 400, 712}},
    {1024, 768, 112, 592, 600, 912, {112, 512, 912}},
    {1920, 1080, 210, 835, 843, 1710, {210, 960, 1710}},
};
const int32_t kProgress[3] = {0, 100, 200};

::testing::AssertionResult colourIs(const Canvas& canvas, int x, int y, COLORREF expected, const char* what)
{
    const COLORREF actual = canvas.at(x, y);
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    // The channels are cast to int because they are bytes, which a stream would print as
    // characters.
    return ::testing::AssertionFailure() << what << " at (" << x << ", " << y << "): got RGB(" << int(GetRValue(actual))
                                         << ", " << int(GetGValue(actual)) << ", " << int(GetBValue(actual))
                                         << "), want RGB(" << int(GetRValue(expected)) << ", "
                                         << int(GetGValue(expected)) << ", " << int(GetBValue(expected)) << ")";
}

TEST(LoadingScreenTest, BarEdgesFillEndsAndBackgroundForEveryLayout)
{
    for (const Layout& l : kLayouts) {
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(::testing::Message() << l.w << " x " << l.h << ", progress " << kProgress[p]);
            // A fresh magenta canvas for each case, so pixels from an earlier progress value
            // cannot hide a part left undrawn.
            Canvas canvas(l.w, l.h);
            draw(canvas, kProgress[p]);
            // A row half-way down the bar, clear of its top and bottom outline.
            const int midY = (l.barTop + l.barBottom) / 2;
            const int fillRight = l.fillRight[p];

            // The whole area: outlined by the default black pen, filled with the background.
            EXPECT_TRUE(colourIs(canvas, 0, 0, kOutline, "screen outline"));
            EXPECT_TRUE(colourIs(canvas, l.w - 1, l.h - 1, kOutline, "screen outline"));
            EXPECT_TRUE(colourIs(canvas, 2, 2, kBackground, "background"));
            EXPECT_TRUE(colourIs(canvas, l.w - 3, l.h - 3, kBackground, "background"));

            // The bar's outer edges: background just outside, outline on the edge.
            EXPECT_TRUE(colourIs(canvas, l.barLeft - 1, midY, kBackground, "left of the bar"));
            EXPECT_TRUE(colourIs(canvas, l.barLeft, midY, kOutline, "bar's left edge"));
            EXPECT_TRUE(colourIs(canvas, l.barRight - 1, midY, kOutline, "bar's right edge"));
            EXPECT_TRUE(colourIs(canvas, l.barRight, midY, kBackground, "right of the bar"));
            // 20 pixels in from the left edge is clear of the side outline, so these four checks
            // see just the top and bottom edges.
            EXPECT_TRUE(colourIs(canvas, l.barLeft + 20, l.barTop - 1, kBackground, "above the bar"));
            EXPECT_TRUE(colourIs(canvas, l.barLeft + 20, l.barTop, kOutline, "bar's top edge"));
            EXPECT_TRUE(colourIs(canvas, l.barLeft + 20, l.barBottom - 1, kOutline, "bar's bottom edge"));
            EXPECT_TRUE(colourIs(canvas, l.barLeft + 20, l.barBottom, kBackground, "below the bar"));

            // At progress 0 the fill has no width, so neither its colour nor its outline may
            // appear.
            if (fillRight == l.barLeft) {
                // No width: the empty bar shows from its left edge on.
                EXPECT_TRUE(colourIs(canvas, l.barLeft + 1, midY, kBarBackground, "empty bar"));
            } else {
                EXPECT_TRUE(colourIs(canvas, l.barLeft + 1, midY, kBarFill, "start of the fill"));
                EXPECT_TRUE(colourIs(canvas, fillRight - 2, midY, kBarFill, "end of the fill"));
                EXPECT_TRUE(colourIs(canvas, fillRight - 1, midY, kOutline, "fill's right edge"));
            }
            // True for the half-way case alone, as an empty bar has no fill to look behind and a
            // full one no rest. At 640 wide the fill's outline is at 319 and the empty bar begins
            // at 320.
            if (fillRight > l.barLeft && fillRight < l.barRight) {
                EXPECT_TRUE(colourIs(canvas, fillRight, midY, kBarBackground, "bar after the fill"));
                EXPECT_TRUE(colourIs(canvas, l.barRight - 2, midY, kBarBackground, "bar's far end"));
            }
        }
    }
}

// The text as the loading screen must draw it, drawn here by the test itself:
// white, transparent, 44-pixel "arial" at (x, y).
void drawReferenceText(Canvas& canvas, int x, int y)
{
    // Keeps the pixels between the letter strokes as they are, which is what lets the background
    // show through.
    SetBkMode(canvas.deviceContext, TRANSPARENT);
    SetTextColor(canvas.deviceContext, RGB(255, 255, 255));
    HFONT font = CreateFontA(44, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, 0, "arial");
    HGDIOBJ previous = SelectObject(canvas.deviceContext, font);
    // 21 is the length of the text without its terminating zero.
    TextOutA(canvas.deviceContext, x, y, "wait while loading...", 21);
    // The font has to leave the device context before it can be deleted.
    SelectObject(canvas.deviceContext, previous);
    DeleteObject(font);
}

void fill(Canvas& canvas, COLORREF colour)
{
    // The reverse of Canvas::at: from COLORREF order to the bitmap's 0x00RRGGBB.
    const uint32_t p = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int i = 0; i < canvas.width * canvas.height; ++i) canvas.pixels[i] = p;
}

// Pixels of the box [left, right) x [top, bottom) that differ between two canvases of one size.
int differingPixels(const Canvas& a, const Canvas& b, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) n += a.at(x, y) != b.at(x, y);
    }
    return n;
}

// Used to prove that a reference drawing really contains text before it is compared.
int pixelsOf(const Canvas& canvas, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) n += canvas.at(x, y) == colour;
    }
    return n;
}

TEST(LoadingScreenTest, TextMatchesTheTransparentArialTextAtItsPlace)
{
    // Centred as if it measured 318 x 38: (800 - 318) >> 1 = 241, (600 - 38) >> 1 = 281.
    Canvas drawn(800, 600);
    draw(drawn, 200);
    Canvas reference(800, 600);
    fill(reference, kBackground);
    drawReferenceText(reference, 241, 281);
    // If no font could be drawn, both canvases might be blank and equal, and the comparison below
    // would prove nothing.
    ASSERT_GT(pixelsOf(reference, RGB(255, 255, 255)), 500) << "no font drew the reference text";
    // Everything above the bar: background and text only.
    EXPECT_EQ(differingPixels(drawn, reference, 2, 2, 798, 440), 0);
    // A few pixels by name: the background shows through the text's cell.
    EXPECT_TRUE(colourIs(drawn, 241, 281, kBackground, "the text cell's corner"));
    // The supposed cell is 318 wide, so 241 + 317 is its last column.
    EXPECT_TRUE(colourIs(drawn, 241 + 317, 281 + 40, kBackground, "the text cell's far corner"));
}

TEST(LoadingScreenTest, ZeroSizeDrawsOnlyTheTextAboveTheOrigin)
{
    // The rectangles collapse at the origin; only the text, from (-159, -19), reaches into the bitmap.
    Canvas canvas(400, 100);
    // The screen size is zero while the bitmap is 400 x 100, so whatever is drawn near the origin
    // can still be seen.
    DisplaySettings settings = {0, 0, 0, 0};
    WindowContext context = {};
    context.deviceContext = canvas.deviceContext;
    context.settings = &settings;
    drawLoadingScreen(&context, 0);
    drawLoadingScreen(&context, 200);
    Canvas reference(400, 100);
    drawReferenceText(reference, -159, -19);
    // Drawn twice because the screen was. Smoothed edges blend with what is already there, so a
    // second pass makes them heavier and a single one would not match.
    drawReferenceText(reference, -159, -19);
    ASSERT_GT(pixelsOf(reference, RGB(255, 255, 255)), 50) << "the text does not reach into the bitmap";
    EXPECT_EQ(differingPixels(canvas, reference, 0, 0, 400, 100), 0);
}

TEST(LoadingScreenTest, ZeroThenFullLooksLikeFullAlone)
{
    Canvas once(800, 600);
    draw(once, 200);
    Canvas twice(800, 600);
    // The full drawing has to cover the empty one completely. Leftover text from the first pass
    // would show as heavier letter edges in the second.
    draw(twice, 0);
    draw(twice, 200);
    EXPECT_TRUE(once.snapshot() == twice.snapshot());
}

// Wine's GetGuiResources counts nothing, so the test program watches its own
// calls instead: the shell is linked into this executable, so its GDI calls go
// through this module's import table, where three entries are redirected.
std::vector<HGDIOBJ> created;
// Counts calls to DeleteObject, whether or not they succeed; the handles themselves are examined
// at the end of the test.
int deleted = 0;
// The fields stand in the order of CreateFontA's parameters, and the watcher fills them by
// position, so the two must be kept in step.
struct FontRequest {
    int height, width, escapement, orientation, weight;
    DWORD italic, underline, strikeOut, charSet, outputPrecision, clipPrecision, quality, pitchAndFamily;
    char face[32];
};
std::vector<FontRequest> fontRequests;
struct TextCall {
    int x, y;
    char text[64];
    int length;
    int backgroundMode;  // the device context's mode when the text went out
    COLORREF colour;
};
std::vector<TextCall> textCalls;
// The real functions, called directly: calling them by name would come back here.
decltype(&CreateSolidBrush) realCreateSolidBrush = nullptr;
// These must be set before the imports are redirected, because the watchers call straight through
// them.
decltype(&CreateFontA) realCreateFontA = nullptr;
decltype(&DeleteObject) realDeleteObject = nullptr;
decltype(&TextOutA) realTextOutA = nullptr;

// The watchers are entered through the import table with no check by the compiler, so signature
// and calling convention have to match the GDI function exactly.
HBRUSH WINAPI watchedCreateSolidBrush(COLORREF colour)
{
    HBRUSH brush = realCreateSolidBrush(colour);
    created.push_back(brush);
    return brush;
}

HFONT WINAPI watchedCreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision,
                                DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    HFONT font = realCreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                             outputPrecision, clipPrecision, quality, pitchAndFamily, face);
    created.push_back(font);
    FontRequest r = {height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outputPrecision, clipPrecision, quality, pitchAndFamily, {}};
    // Copies the name, as the caller's string need not outlive the call. A null face is stored as
    // empty, and a long one is cut to 31 characters and a zero.
    lstrcpynA(r.face, face != nullptr ? face : "", sizeof(r.face));
    fontRequests.push_back(r);
    return font;
}

BOOL WINAPI watchedTextOutA(HDC deviceContext, int x, int y, LPCSTR text, int length)
{
    // Mode and colour are read now, because the drawing code may change them again once the text
    // is out.
    TextCall call = {x, y, {}, length, GetBkMode(deviceContext), GetTextColor(deviceContext)};
    // lstrcpynA counts the terminating zero, hence length + 1: a length of 21 copies 21
    // characters. Anything beyond the 64-byte field is cut off.
    lstrcpynA(call.text, text, length + 1 < 64 ? length + 1 : 64);
    textCalls.push_back(call);
    return realTextOutA(deviceContext, x, y, text, length);
}

BOOL WINAPI watchedDeleteObject(HGDIOBJ object)
{
    ++deleted;
    return realDeleteObject(object);
}

template <typename Function>
Function gdiFunction(const char* name)
{
    // Looks the function up in gdi32's export table, which redirecting this module's imports does
    // not change.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("gdi32.dll"), name)));
}

// Points this module's import of gdi32!`name` at `replacement`; returns the old entry.
void* redirectImport(const char* name, void* replacement)
{
    // The executable's load address. The offsets in its headers are relative to this, so each one
    // is added to base before use.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The list of imported modules ends with a descriptor whose fields are zero.
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
         ++module) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "gdi32.dll") != 0) {
            continue;
        }
        // Two parallel arrays: one keeps the imported names, the other holds the addresses the
        // loader filled in. They advance together, so a name found in the first gives the slot to
        // change in the second.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An entry imported by number has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), name) == 0) {
                DWORD protection;
                // The import table may be mapped read-only, so the slot is made writable for the
                // change and then given its old protection back.
                VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &protection);
                void* previous = reinterpret_cast<void*>(slots->u1.Function);
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
                VirtualProtect(&slots->u1.Function, sizeof(void*), protection, &protection);
                return previous;
            }
        }
    }
    // Reached when the name is not among the gdi32 imports; the test takes null as a failure.
    return nullptr;
}

TEST(LoadingScreenTest, LeavesNoGdiObjectBehindAndAsksForItsFontAndPlace)
{
    Canvas canvas(640, 480);
    // The objects selected before drawing, to be found in place again afterwards.
    const HGDIOBJ brush = GetCurrentObject(canvas.deviceContext, OBJ_BRUSH);
    const HGDIOBJ font = GetCurrentObject(canvas.deviceContext, OBJ_FONT);
    const HGDIOBJ pen = GetCurrentObject(canvas.deviceContext, OBJ_PEN);

    struct Redirect {
        const char* name;
        void* replacement;
        void* original;
    } redirects[] = {
        {"CreateSolidBrush", reinterpret_cast<void*>(watchedCreateSolidBrush), nullptr},
        {"CreateFontA", reinterpret_cast<void*>(watchedCreateFontA), nullptr},
        {"DeleteObject", reinterpret_cast<void*>(watchedDeleteObject), nullptr},
        {"TextOutA", reinterpret_cast<void*>(watchedTextOutA), nullptr},
    };
    realCreateSolidBrush = gdiFunction<decltype(&CreateSolidBrush)>("CreateSolidBrush");
    realCreateFontA = gdiFunction<decltype(&CreateFontA)>("CreateFontA");
    realDeleteObject = gdiFunction<decltype(&DeleteObject)>("DeleteObject");
    realTextOutA = gdiFunction<decltype(&TextOutA)>("TextOutA");
    for (Redirect& r : redirects) {
        // The old entry is kept so that the same function can put it back after the drawing.
        r.original = redirectImport(r.name, r.replacement);
        ASSERT_NE(r.original, nullptr) << r.name << " is not imported from gdi32";
    }
    // Emptied just before drawing, so that the records hold the calls of these two drawings and
    // nothing else.
    created.clear();
    fontRequests.clear();
    textCalls.clear();
    deleted = 0;
    draw(canvas, 0);
    draw(canvas, 200);
    // Put back before the canvas is destroyed, so its own DeleteObject goes straight to GDI and
    // later tests run unwatched.
    for (Redirect& r : redirects) {
        redirectImport(r.name, r.original);
    }

    // Two drawings with four objects each. The count is fatal because the loop below would pass on
    // an empty list.
    ASSERT_EQ(created.size(), 8u) << "three brushes and a font per call";
    EXPECT_EQ(deleted, 8);
    for (HGDIOBJ object : created) {
        // GetObjectType returns 0 for a handle that no longer names an object.
        EXPECT_EQ(GetObjectType(object), 0u) << "a brush or font still exists after drawing";
    }
    // The device context gets its own objects back.
    EXPECT_EQ(GetCurrentObject(canvas.deviceContext, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(canvas.deviceContext, OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(canvas.deviceContext, OBJ_PEN), pen);

    // The font, argument by argument, and the one text call per drawing.
    ASSERT_EQ(fontRequests.size(), 2u);
    for (const FontRequest& f : fontRequests) {
        EXPECT_EQ(f.height, 44);
        EXPECT_EQ(f.width, 0);
        EXPECT_EQ(f.escapement, 0);
        EXPECT_EQ(f.orientation, 0);
        EXPECT_EQ(f.weight, FW_DONTCARE);
        EXPECT_EQ(f.italic, 0u);
        EXPECT_EQ(f.underline, 0u);
        EXPECT_EQ(f.strikeOut, 0u);
        EXPECT_EQ(f.charSet, static_cast<DWORD>(ANSI_CHARSET));
        EXPECT_EQ(f.outputPrecision, static_cast<DWORD>(OUT_DEFAULT_PRECIS));
        EXPECT_EQ(f.clipPrecision, static_cast<DWORD>(CLIP_DEFAULT_PRECIS));
        EXPECT_EQ(f.quality, static_cast<DWORD>(ANTIALIASED_QUALITY));
        EXPECT_EQ(f.pitchAndFamily, 0u);
        EXPECT_STREQ(f.face, "arial");
    }
    ASSERT_EQ(textCalls.size(), 2u);
    for (const TextCall& t : textCalls) {
        // The text is centred as if it were 318 x 38, which puts it at (161, 221) on this screen.
        EXPECT_EQ(t.x, (640 - 318) >> 1);
        EXPECT_EQ(t.y, (480 - 38) >> 1);
        EXPECT_EQ(t.length, 21);
        EXPECT_STREQ(t.text, "wait while loading...");
        EXPECT_EQ(t.backgroundMode, TRANSPARENT);
        EXPECT_EQ(t.colour, RGB(255, 255, 255));
    }
}

}  // namespace
