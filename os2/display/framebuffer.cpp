// The desktop framebuffer and the screen size it takes from OS2_SCREEN.
#include "display/framebuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os2::display {

namespace {

// Keeps the process's single in-memory screen image, which drawing code fills and displays or
// screenshots read. Desktop() builds it on first use, with ParseScreenSize turning the environment
// text into its dimensions. Rows lie bottom first in memory, and TopDownCopy() reverses them for
// image files. DesktopChanged() reports drawn rectangles, which are merged under the framebuffer's
// mutex until TakeChanged() hands them over and starts afresh.
constexpr int32_t kDefaultCx = 640, kDefaultCy = 480;
constexpr int32_t kMinSide = 64, kMaxSide = 8192;

bool ParseSide(const char *&p, int32_t &value)
{
    if (*p < '0' || *p > '9')
        return false;
    long n = 0;
    // Stopping once n passes kMaxSide keeps a long digit string from overflowing: 99999 leaves the
    // loop at 9999, which the range test then refuses.
    while (*p >= '0' && *p <= '9' && n <= kMaxSide)
        n = n * 10 + (*p++ - '0');
    if (n < kMinSide || n > kMaxSide)
        return false;
    value = static_cast<int32_t>(n);
    return true;
}

}  // namespace

bool ParseScreenSize(const char *psz, int32_t &cx, int32_t &cy)
{
    if (psz == nullptr)
        return false;
    int32_t w = 0, h = 0;
    const char *p = psz;
    if (!ParseSide(p, w) || (*p != 'x' && *p != 'X'))
        return false;
    ++p;
    if (!ParseSide(p, h) || *p != '\0')
        return false;
    cx = w;
    cy = h;
    return true;
}

Framebuffer &Framebuffer::Desktop()
{
    static Framebuffer *desktop = [] {
        int32_t cx = kDefaultCx, cy = kDefaultCy;
        const char *psz = std::getenv("OS2_SCREEN");
        if (psz != nullptr && *psz != '\0' && !ParseScreenSize(psz, cx, cy))
            std::fprintf(stderr, "OS2_SCREEN=%s is no size WxH from %dx%d to %dx%d; the screen is %dx%d\n", psz,
                         kMinSide, kMinSide, kMaxSide, kMaxSide, cx, cy);
        // Never destroyed: threads may still draw while the process ends.
        return new Framebuffer(cx, cy);
    }();
    return *desktop;
}

Framebuffer::Framebuffer(int32_t cx, int32_t cy)
    : cx_(cx), cy_(cy), pixels_(static_cast<size_t>(cx) * static_cast<size_t>(cy), 0)
{
}

std::vector<uint32_t> Framebuffer::TopDownCopy()
{
    // Allocated before the lock is taken, so that drawing waits only for the row copies.
    std::vector<uint32_t> copy(pixels_.size());
    auto lock = Lock();
    for (int32_t y = 0; y < cy_; ++y)
        std::memcpy(copy.data() + static_cast<size_t>(cy_ - 1 - y) * static_cast<size_t>(cx_), Row(y),
                    static_cast<size_t>(cx_) * sizeof(uint32_t));
    return copy;
}

void Framebuffer::MarkChanged(const gpi::PixelRect &rect)
{
    if (rect.Empty())
        return;
    if (changed_.Empty()) {
        changed_ = rect;
        return;
    }
    // The result is a bounding box and may cover undrawn pixels: corners 0,0-10,10 and
    // 90,90-100,100 give 0,0-100,100.
    changed_.xLeft = std::min(changed_.xLeft, rect.xLeft);
    changed_.yBottom = std::min(changed_.yBottom, rect.yBottom);
    changed_.xRight = std::max(changed_.xRight, rect.xRight);
    changed_.yTop = std::max(changed_.yTop, rect.yTop);
}

gpi::PixelRect Framebuffer::TakeChanged()
{
    auto lock = Lock();
    gpi::PixelRect rect = changed_;
    changed_ = {};
    return rect;
}

}  // namespace os2::display

namespace os2::gpi {

// Takes the lock itself, and std::mutex is not recursive: a caller already holding it must call
// MarkChanged directly.
void DesktopChanged(const PixelRect &rect)
{
    auto &desktop = display::Framebuffer::Desktop();
    auto lock = desktop.Lock();
    desktop.MarkChanged(rect);
}

}  // namespace os2::gpi
