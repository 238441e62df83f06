// Where a presentation space draws: a window's place on the desktop framebuffer and what of it is visible.
// The window manager computes surfaces; the graphics engine draws through them. Internal to libos2pm.
#pragma once

#include "os2_win.h"

#include <cstdint>
#include <vector>

namespace os2::gpi {

// A rectangle in desktop pixels, origin at the lower left, right and top exclusive.
struct PixelRect {
    int32_t xLeft = 0, yBottom = 0, xRight = 0, yTop = 0;
    bool Empty() const { return xLeft >= xRight || yBottom >= yTop; }
};

struct Surface {
    int32_t originX = 0;            // desktop position of the window's lower left corner
    int32_t originY = 0;
    int32_t cx = 0, cy = 0;         // the window's size
    std::vector<PixelRect> visible; // the desktop rectangles the window may draw into (clip)
};

// A presentation space for a window (WinGetPS / WinBeginPaint). The window manager keeps the
// surface current with UpdateWindowPS when the window moves or what covers it changes.
HPS CreateWindowPS(HWND hwnd, const Surface &surface);
void UpdateWindowPS(HPS hps, const Surface &surface);
void DestroyWindowPS(HPS hps);
HWND WindowOfPS(HPS hps);

// The system font's metrics in pixels, for dialog units and text layout.
struct SystemFontMetrics {
    int32_t aveCharWidth = 0;
    int32_t maxBaselineExtent = 0; // character height, line to line
    int32_t ascender = 0;
    int32_t descender = 0;
};
const SystemFontMetrics &SystemFont();

// Width in pixels of a code page 850 text in the system font.
int32_t TextWidth(const char *pch, int32_t cch);

// Marks a desktop area as changed (for displays that show the framebuffer).
void DesktopChanged(const PixelRect &rect);

}  // namespace os2::gpi
