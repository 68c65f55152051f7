#include "shell/loading_screen.hpp"

#include "shell/window.hpp"

namespace {

constexpr COLORREF kBackground = RGB(44, 48, 69);
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr COLORREF kBarBackground = RGB(48, 80, 112);
constexpr COLORREF kBarFill = RGB(176, 208, 240);

constexpr char kText[] = "wait while loading...";
constexpr int kTextLength = sizeof(kText) - 1;  // 21 characters
// The text is placed as if it measured this much; it is never measured.
constexpr int32_t kTextWidth = 318;
constexpr int32_t kTextHeight = 38;

// Draws one rectangle filled with a new brush of `colour` and deletes the brush,
// leaving the device context with the brush it had before.
void fillRectangle(HDC deviceContext, COLORREF colour, int32_t left, int32_t top, int32_t right,
                   int32_t bottom)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ previous = SelectObject(deviceContext, brush);
    Rectangle(deviceContext, left, top, right, bottom);
    SelectObject(deviceContext, previous);
    DeleteObject(brush);
}

}  // namespace

void drawLoadingScreen(void* userData, int32_t progress)
{
    const WindowContext& context = *static_cast<const WindowContext*>(userData);
    HDC deviceContext = context.deviceContext;
    const int32_t w = context.settings->width;
    const int32_t h = context.settings->height;

    // Arithmetic shifts: halving and /256 round towards minus infinity.
    const int32_t barBottom = (h * 200) >> 8;
    const int32_t barTop = barBottom - 8;
    const int32_t barLeft = (w * 28) >> 8;
    const int32_t barRight = (w * 228) >> 8;
    const int32_t fillRight = ((progress + 28) * w) >> 8;

    fillRectangle(deviceContext, kBackground, 0, 0, w, h);

    SetBkMode(deviceContext, TRANSPARENT);
    SetTextColor(deviceContext, kTextColour);
    HFONT font = CreateFontA(44, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, "arial");
    HGDIOBJ previousFont = SelectObject(deviceContext, font);
    TextOutA(deviceContext, (w - kTextWidth) >> 1, (h - kTextHeight) >> 1, kText, kTextLength);
    SelectObject(deviceContext, previousFont);
    DeleteObject(font);

    fillRectangle(deviceContext, kBarBackground, barLeft, barTop, barRight, barBottom);
    fillRectangle(deviceContext, kBarFill, barLeft, barTop, fillRight, barBottom);
}
