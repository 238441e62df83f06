// The pixel loops: mixes, rectangle fills, single pels and anti-aliased glyphs, clipped.
#include "gpi/painter.h"

#include <algorithm>

namespace os2::gpi {

namespace {

// Works on whole 0xRRGGBB values; inverting masks the result so that the top byte stays 0.
inline uint32_t Apply(uint32_t dst, uint32_t src, LONG mix)
{
    switch (mix) {
    case FM_OR: return dst | src;
    case FM_XOR: return dst ^ src;
    case FM_AND: return dst & src;
    case FM_LEAVEALONE: return dst;
    case FM_ZERO: return 0;
    case FM_ONE: return 0xFFFFFF;
    case FM_INVERT: return ~dst & 0xFFFFFF;
    default: return src; // FM_DEFAULT, FM_OVERPAINT
    }
}

// Mixes each 8-bit channel by itself, rounding to the nearest: 200 under 100 at alpha 64 gives
// (38200 + 6400 + 127) / 255 = 175.
inline uint32_t Blend(uint32_t dst, uint32_t src, uint32_t alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        out |= ((d * (255 - alpha) + s * alpha + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

// Keep this list in step with Apply, which paints a mix it does not know as an overpaint.
bool IsKnownMix(LONG mix)
{
    switch (mix) {
    case FM_DEFAULT: case FM_OR: case FM_OVERPAINT: case FM_XOR: case FM_LEAVEALONE:
    case FM_AND: case FM_ZERO: case FM_INVERT: case FM_ONE:
        return true;
    default:
        return false;
    }
}

// Members initialise in declaration order, so fb_ is bound before its lock is taken. The drawing
// calls already hold the PsAccess lock here, which makes the framebuffer lock the second one.
Painter::Painter(const PresentationSpace &ps)
    : ps_(ps), fb_(ps.target()), lock_(fb_.Lock())
{
}

Painter::~Painter()
{
    // Runs before lock_ is released, since members are destroyed after this body.
    fb_.MarkChanged(touched_);
}

PixelRect Painter::ToDesktop(const RECTL &rcl) const
{
    const Surface &s = ps_.surface();
    return {s.originX + rcl.xLeft, s.originY + rcl.yBottom, s.originX + rcl.xRight, s.originY + rcl.yTop};
}

// Grows one bounding box. The first rectangle replaces the empty box, which would otherwise
// stretch the area to the desktop corner at 0, 0.
void Painter::Touched(const PixelRect &r)
{
    if (touched_.Empty())
        touched_ = r;
    else
        touched_ = {std::min(touched_.xLeft, r.xLeft), std::min(touched_.yBottom, r.yBottom),
                    std::max(touched_.xRight, r.xRight), std::max(touched_.yTop, r.yTop)};
}

void Painter::Fill(const RECTL &rcl, uint32_t rgb, LONG mix)
{
    if (mix == FM_LEAVEALONE)
        return;
    const PixelRect area = ToDesktop(rcl);
    // Each clip rectangle is painted separately, so they must not overlap: a pixel lying in two
    // would be inverted or XORed twice and come out unchanged.
    for (const PixelRect &clip : ps_.clip()) {
        PixelRect r = Intersect(area, clip);
        if (r.Empty())
            continue;
        Touched(r);
        for (int32_t y = r.yBottom; y < r.yTop; ++y) {
            // The row needs no bounds check, because ComputeClip keeps the clip inside the
            // framebuffer.
            uint32_t *row = fb_.Row(y);
            if (mix == FM_OVERPAINT || mix == FM_DEFAULT)
                std::fill(row + r.xLeft, row + r.xRight, rgb);
            else
                for (int32_t x = r.xLeft; x < r.xRight; ++x)
                    row[x] = Apply(row[x], rgb, mix);
        }
    }
}

void Painter::Pel(int32_t x, int32_t y, uint32_t rgb, LONG mix)
{
    Fill({x, y, x + 1, y + 1}, rgb, mix);
}

void Painter::DrawGlyph(const Glyph &glyph, int32_t x, int32_t y, uint32_t rgb, LONG mix)
{
    if (glyph.rows == 0 || mix == FM_LEAVEALONE)
        return;
    // Bitmap row 0 is the top one, just below baseline + top.
    const int32_t left = x + glyph.left, top = y + glyph.top;
    // With the baseline at 10, top 9 and 12 rows, the glyph covers y from 7 up to but not
    // including 19.
    const PixelRect area = ToDesktop({left, top - glyph.rows, left + glyph.width, top});
    const bool blend = mix == FM_OVERPAINT || mix == FM_DEFAULT;
    for (const PixelRect &clip : ps_.clip()) {
        PixelRect r = Intersect(area, clip);
        if (r.Empty())
            continue;
        Touched(r);
        for (int32_t dy = r.yBottom; dy < r.yTop; ++dy) {
            // Coverage runs downwards while y runs upwards: in that example y 18 reads row 0 and y
            // 7 reads row 11.
            const uint8_t *cov = glyph.coverage.data() + static_cast<size_t>(area.yTop - 1 - dy) * glyph.width;
            uint32_t *row = fb_.Row(dy);
            for (int32_t dx = r.xLeft; dx < r.xRight; ++dx) {
                uint32_t a = cov[dx - area.xLeft];
                // Only overpainting can blend partial coverage. The bitwise mixes take a pixel
                // whole, from half coverage upwards.
                if (blend && a != 0)
                    row[dx] = a == 255 ? rgb : Blend(row[dx], rgb, a);
                else if (!blend && a >= 128)
                    row[dx] = Apply(row[dx], rgb, mix);
            }
        }
    }
}

RECTL Painter::ClipBounds() const
{
    const Surface &s = ps_.surface();
    RECTL bounds{0, 0, 0, 0};
    for (const PixelRect &clip : ps_.clip()) {
        const RECTL r{clip.xLeft - s.originX, clip.yBottom - s.originY, clip.xRight - s.originX, clip.yTop - s.originY};
        // Equal left and right edges mean that nothing has been added yet, which works because
        // clip() holds no empty rectangles. With no clip at all the result stays empty, and
        // DrawLine walks no pels.
        bounds = bounds.xLeft == bounds.xRight ? r
                                               : RECTL{std::min(bounds.xLeft, r.xLeft), std::min(bounds.yBottom, r.yBottom),
                                                       std::max(bounds.xRight, r.xRight), std::max(bounds.yTop, r.yTop)};
    }
    return bounds;
}

std::optional<uint32_t> Painter::QueryPel(int32_t x, int32_t y) const
{
    const PixelRect p = ToDesktop({x, y, x + 1, y + 1});
    for (const PixelRect &clip : ps_.clip())
        if (!Intersect(p, clip).Empty())
            return fb_.Row(p.yBottom)[p.xLeft];
    // GpiQueryPel turns this into GPI_ALTERROR.
    return std::nullopt;
}

}  // namespace os2::gpi
