// The loading screen drawn into a 32-bit memory bitmap and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shell/loading_screen.hpp"
#include "shell/window.hpp"

namespace {

constexpr COLORREF kBackground = RGB(44, 48, 69);
constexpr COLORREF kOutline = RGB(0, 0, 0);
constexpr COLORREF kBarBackground = RGB(48, 80, 112);
constexpr COLORREF kBarFill = RGB(176, 208, 240);

// A device context over a top-down 32-bit DIB of w x h pixels.
struct Canvas {
    HDC deviceContext = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    Canvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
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
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<uint32_t> snapshot() const { return std::vector<uint32_t>(pixels, pixels + width * height); }
};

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
    int barLeft, barTop, barBottom, barRight;
    int fillRight[3];  // progress 0, 100, 200
};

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
            Canvas canvas(l.w, l.h);
            draw(canvas, kProgress[p]);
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
            EXPECT_TRUE(colourIs(canvas, l.barLeft + 20, l.barTop - 1, kBackground, "above the bar"));
            EXPECT_TRUE(colourIs(canvas, l.barLeft + 20, l.barTop, kOutline, "bar's top edge"));
            EXPECT_TRUE(colourIs(canvas, l.barLeft + 20, l.barBottom - 1, kOutline, "bar's bottom edge"));
            EXPECT_TRUE(colourIs(canvas, l.barLeft + 20, l.barBottom, kBackground, "below the bar"));

            if (fillRight == l.barLeft) {
                // No width: the empty bar shows from its left edge on.
                EXPECT_TRUE(colourIs(canvas, l.barLeft + 1, midY, kBarBackground, "empty bar"));
            } else {
                EXPECT_TRUE(colourIs(canvas, l.barLeft + 1, midY, kBarFill, "start of the fill"));
                EXPECT_TRUE(colourIs(canvas, fillRight - 2, midY, kBarFill, "end of the fill"));
                EXPECT_TRUE(colourIs(canvas, fillRight - 1, midY, kOutline, "fill's right edge"));
            }
            if (fillRight > l.barLeft && fillRight < l.barRight) {
                EXPECT_TRUE(colourIs(canvas, fillRight, midY, kBarBackground, "bar after the fill"));
                EXPECT_TRUE(colourIs(canvas, l.barRight - 2, midY, kBarBackground, "bar's far end"));
            }
        }
    }
}

TEST(LoadingScreenTest, TextIsWhiteNearItsPlace)
{
    Canvas canvas(800, 600);
    draw(canvas, 200);
    // "wait while loading..." from (241, 281), about 318 x 38: some pixels turn white.
    int white = 0;
    for (int y = 281; y < 281 + 44; ++y) {
        for (int x = 241; x < 241 + 318; ++x) {
            white += canvas.at(x, y) == RGB(255, 255, 255);
        }
    }
    EXPECT_GT(white, 100);
}

TEST(LoadingScreenTest, ZeroSizeDrawsNoRectangleAndDoesNotFail)
{
    // Only the text, from (-159, -19), reaches into the bitmap; the rectangles collapse at the origin.
    Canvas canvas(400, 100);
    DisplaySettings settings = {0, 0, 0, 0};
    WindowContext context = {};
    context.deviceContext = canvas.deviceContext;
    context.settings = &settings;
    drawLoadingScreen(&context, 0);
    drawLoadingScreen(&context, 200);
    int drawn = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 400; ++x) {
            const bool underText = y < 44;  // the text cell reaches 25 rows down; leave it room
            drawn += !underText && canvas.at(x, y) != RGB(255, 0, 255);
        }
    }
    EXPECT_EQ(drawn, 0);
}

TEST(LoadingScreenTest, ZeroThenFullLooksLikeFullAlone)
{
    Canvas once(800, 600);
    draw(once, 200);
    Canvas twice(800, 600);
    draw(twice, 0);
    draw(twice, 200);
    EXPECT_TRUE(once.snapshot() == twice.snapshot());
}

// Wine's GetGuiResources counts nothing, so the test program watches its own
// calls instead: the shell is linked into this executable, so its GDI calls go
// through this module's import table, where three entries are redirected.
std::vector<HGDIOBJ> created;
int deleted = 0;
// The real functions, called directly: calling them by name would come back here.
decltype(&CreateSolidBrush) realCreateSolidBrush = nullptr;
decltype(&CreateFontA) realCreateFontA = nullptr;
decltype(&DeleteObject) realDeleteObject = nullptr;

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
    return font;
}

BOOL WINAPI watchedDeleteObject(HGDIOBJ object)
{
    ++deleted;
    return realDeleteObject(object);
}

template <typename Function>
Function gdiFunction(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("gdi32.dll"), name)));
}

// Points this module's import of gdi32!`name` at `replacement`; returns the old entry.
void* redirectImport(const char* name, void* replacement)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
         ++module) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "gdi32.dll") != 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), name) == 0) {
                DWORD protection;
                VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &protection);
                void* previous = reinterpret_cast<void*>(slots->u1.Function);
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
                VirtualProtect(&slots->u1.Function, sizeof(void*), protection, &protection);
                return previous;
            }
        }
    }
    return nullptr;
}

TEST(LoadingScreenTest, LeavesNoGdiObjectBehind)
{
    Canvas canvas(640, 480);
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
    };
    realCreateSolidBrush = gdiFunction<decltype(&CreateSolidBrush)>("CreateSolidBrush");
    realCreateFontA = gdiFunction<decltype(&CreateFontA)>("CreateFontA");
    realDeleteObject = gdiFunction<decltype(&DeleteObject)>("DeleteObject");
    for (Redirect& r : redirects) {
        r.original = redirectImport(r.name, r.replacement);
        ASSERT_NE(r.original, nullptr) << r.name << " is not imported from gdi32";
    }
    created.clear();
    deleted = 0;
    draw(canvas, 0);
    draw(canvas, 200);
    for (Redirect& r : redirects) {
        redirectImport(r.name, r.original);
    }

    ASSERT_EQ(created.size(), 8u) << "three brushes and a font per call";
    EXPECT_EQ(deleted, 8);
    for (HGDIOBJ object : created) {
        EXPECT_EQ(GetObjectType(object), 0u) << "a brush or font still exists after drawing";
    }
    // The device context gets its own objects back.
    EXPECT_EQ(GetCurrentObject(canvas.deviceContext, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(canvas.deviceContext, OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(canvas.deviceContext, OBJ_PEN), pen);
}

}  // namespace
