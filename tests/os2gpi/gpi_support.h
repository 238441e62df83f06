// Test helpers: presentation spaces on surfaces of the desktop, and reading its pixels back.
#pragma once

#include "display/framebuffer.h"
#include "gpi/draw.h"
#include "gpi/pspace.h"
#include "gpi/surface.h"
#include "os2_gpi.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace gpi_test {

using os2::gpi::PixelRect;
using os2::gpi::Surface;

inline os2::display::Framebuffer &Desktop() { return os2::display::Framebuffer::Desktop(); }

// The desktop pixel at x, y (origin lower left).
inline uint32_t PixelAt(int32_t x, int32_t y)
{
    auto lock = Desktop().Lock();
    return Desktop().Row(y)[x];
}

inline void PaintDesktop(uint32_t rgb)
{
    auto lock = Desktop().Lock();
    for (int32_t y = 0; y < Desktop().cy(); ++y)
        std::fill(Desktop().Row(y), Desktop().Row(y) + Desktop().cx(), rgb);
}

// A window's surface at (x, y) of cx × cy, all of it visible unless rectangles are given.
inline Surface MakeSurface(int32_t x, int32_t y, int32_t cx, int32_t cy, std::vector<PixelRect> visible = {})
{
    Surface s;
    s.originX = x;
    s.originY = y;
    s.cx = cx;
    s.cy = cy;
    s.visible = visible.empty() ? std::vector<PixelRect>{{x, y, x + cx, y + cy}} : std::move(visible);
    return s;
}

// A window presentation space for the life of a test, over a desktop painted one colour.
class TestPS {
public:
    explicit TestPS(const Surface &surface, uint32_t rgbDesktop = 0x000000)
    {
        PaintDesktop(rgbDesktop);
        hps_ = os2::gpi::CreateWindowPS(0x1234, surface);
    }
    ~TestPS() { os2::gpi::DestroyWindowPS(hps_); }
    TestPS(const TestPS &) = delete;
    TestPS &operator=(const TestPS &) = delete;
    HPS hps() const { return hps_; }
    operator HPS() const { return hps_; }

private:
    HPS hps_;
};

// The smallest desktop rectangle holding every pixel that differs from rgbBackground.
inline PixelRect InkBounds(uint32_t rgbBackground)
{
    PixelRect ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    auto lock = Desktop().Lock();
    for (int32_t y = 0; y < Desktop().cy(); ++y)
        for (int32_t x = 0; x < Desktop().cx(); ++x)
            if (Desktop().Row(y)[x] != rgbBackground) {
                ink.xLeft = std::min(ink.xLeft, x);
                ink.yBottom = std::min(ink.yBottom, y);
                ink.xRight = std::max(ink.xRight, x + 1);
                ink.yTop = std::max(ink.yTop, y + 1);
            }
    return ink;
}

inline int CountPixels(uint32_t rgb, const PixelRect &area)
{
    int c = 0;
    auto lock = Desktop().Lock();
    for (int32_t y = area.yBottom; y < area.yTop; ++y)
        for (int32_t x = area.xLeft; x < area.xRight; ++x)
            c += Desktop().Row(y)[x] == rgb;
    return c;
}

}  // namespace gpi_test
