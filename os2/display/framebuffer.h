// The desktop framebuffer: one per process, 32-bit RGB pixels, origin at the lower left.
#pragma once

#include "gpi/surface.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace os2::display {

class Framebuffer {
public:
    // The process's desktop, sized by OS2_SCREEN=WxH (640 × 480 without it) on first use.
    static Framebuffer &Desktop();

    Framebuffer(int32_t cx, int32_t cy);
    Framebuffer(const Framebuffer &) = delete;
    Framebuffer &operator=(const Framebuffer &) = delete;

    int32_t cx() const { return cx_; }
    int32_t cy() const { return cy_; }

    // Drawing holds the lock while it touches Row(); pixels are 0x00RRGGBB, row 0 the bottom one.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
    uint32_t *Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(cx_); }

    // A copy of the pixels from the top row down, as images are stored.
    std::vector<uint32_t> TopDownCopy();

    // Collects what was drawn since the last TakeChanged, for displays that show the desktop;
    // MarkChanged is called with the lock held.
    void MarkChanged(const gpi::PixelRect &rect);
    gpi::PixelRect TakeChanged();

private:
    int32_t cx_, cy_;
    std::mutex mutex_;
    std::vector<uint32_t> pixels_;
    gpi::PixelRect changed_;
};

// Reads a screen size "WxH"; false (and the sizes untouched) when the text is no such size.
bool ParseScreenSize(const char *psz, int32_t &cx, int32_t &cy);

}  // namespace os2::display
