// Presentation spaces: the attributes of drawing on a window's surface, and the table of their handles.
#pragma once

#include "gpi/colors.h"
#include "gpi/surface.h"

#include <memory>
#include <mutex>
#include <vector>

namespace os2::display {
class Framebuffer;
}

namespace os2::gpi {

PixelRect Intersect(const PixelRect &a, const PixelRect &b);

// Coordinates the engine takes: beyond them a call fails rather than overflow on the desktop.
constexpr LONG kMaxCoordinate = 1L << 27;
bool InRange(LONG x, LONG y);

class PresentationSpace {
public:
    PresentationSpace(HWND hwnd, const Surface &surface);

    HWND hwnd() const { return hwnd_; }
    const Surface &surface() const { return surface_; }
    void SetSurface(const Surface &surface);
    // The pixels drawn on: the desktop, or a bitmap's for a memory space (nullptr: the desktop).
    display::Framebuffer &target() const;
    void SetTarget(display::Framebuffer *fb, const Surface &surface);
    // Limits drawing to a rectangle in window coordinates; nullptr lifts the limit.
    void SetClip(const RECTL *prcl);
    // Where drawing may go: desktop rectangles inside the framebuffer.
    const std::vector<PixelRect> &clip() const { return clip_; }

    ColorTable colors;
    LONG color = CLR_DEFAULT;
    LONG backColor = CLR_DEFAULT;
    LONG mix = FM_DEFAULT;
    LONG backMix = BM_DEFAULT;
    POINTL position{0, 0};

    // The colours of the attributes now; an index the table no longer has draws as the default.
    uint32_t Foreground() const;
    uint32_t Background() const;

private:
    void ComputeClip();

    HWND hwnd_;
    display::Framebuffer *target_ = nullptr;
    Surface surface_;
    bool limited_ = false;
    RECTL limit_{};
    std::vector<PixelRect> clip_;
};

// A presentation space found by its handle. Every access holds one lock for all spaces, so that
// window threads and the window manager never draw through a space being changed or destroyed.
class PsAccess {
public:
    explicit PsAccess(HPS hps);
    explicit operator bool() const { return ps_ != nullptr; }
    PresentationSpace *operator->() const { return ps_; }
    PresentationSpace &operator*() const { return *ps_; }

private:
    std::unique_lock<std::mutex> lock_;
    PresentationSpace *ps_ = nullptr;
};

}  // namespace os2::gpi
