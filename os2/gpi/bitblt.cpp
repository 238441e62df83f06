// GpiBitBlt: copies between presentation spaces through the 256 ternary raster operations,
// stretching, shrinking and flipping, converting between one-bit and colour bitmaps.
#include "gpi/errors.h"
#include "gpi/memory.h"
#include "gpi/painter.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace os2::gpi;

namespace {

// What a space is to a blit: a one-bit bitmap works on bits, anything else on colours.
struct Side {
    bool mono = false;
    uint32_t foreground = 0, background = 0;
};

// Everything the blit computes with is in the target's terms: colours, or for a one-bit target
// bits as all-ones (1) and zero (0) words so that the same operation serves both.
constexpr uint32_t kAllOnes = 0xFFFFFF;

uint32_t Ternary(uint8_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((rop >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & kAllOnes;
}

bool UsesSource(uint8_t rop)
{
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}

// A pixel of the source in the target's terms. One-bit to colour: 1 takes the target's
// foreground, 0 its background. Colour to one bit: the source's background colour gives 0,
// every other colour 1 (so with the usual white background, white stays 0 and the rest 1).
uint32_t Convert(uint32_t rgb, const Side &src, const Side &dst)
{
    if (src.mono && dst.mono)
        return MonoBit(rgb) ? kAllOnes : 0;
    if (src.mono)
        return MonoBit(rgb) ? dst.foreground : dst.background;
    if (dst.mono)
        return rgb == src.background ? 0 : kAllOnes;
    return rgb;
}

// A block of source pels read out before the target is touched (they may be the same space).
struct SourceBlock {
    RECTL area{};
    std::vector<std::optional<uint32_t>> pels;
    const std::optional<uint32_t> *At(LONG x, LONG y) const
    {
        if (x < area.xLeft || x >= area.xRight || y < area.yBottom || y >= area.yTop)
            return nullptr;
        return &pels[static_cast<size_t>(y - area.yBottom) * static_cast<size_t>(area.xRight - area.xLeft) +
                     static_cast<size_t>(x - area.xLeft)];
    }
};

bool ReadSide(HPS hps, Side &side)
{
    {
        std::lock_guard<std::mutex> lock(MemoryMutex());
        const Bitmap *bm = BitmapOfPS(hps);
        if (IsMemoryPS(hps) && bm == nullptr)
            return false;
        side.mono = bm != nullptr && bm->cBitCount == 1;
    }
    PsAccess ps(hps);
    if (!ps)
        return false;
    side.foreground = ps->Foreground();
    side.background = ps->Background();
    return true;
}

bool ReadSource(HPS hps, const RECTL &wanted, SourceBlock &block)
{
    PsAccess ps(hps);
    if (!ps)
        return false;
    Painter painter(*ps);
    const RECTL bounds = painter.ClipBounds();
    block.area = {std::max(wanted.xLeft, bounds.xLeft), std::max(wanted.yBottom, bounds.yBottom),
                  std::min(wanted.xRight, bounds.xRight), std::min(wanted.yTop, bounds.yTop)};
    if (block.area.xLeft >= block.area.xRight || block.area.yBottom >= block.area.yTop)
        return true;
    for (LONG y = block.area.yBottom; y < block.area.yTop; ++y)
        for (LONG x = block.area.xLeft; x < block.area.xRight; ++x)
            block.pels.push_back(painter.QueryPel(x, y));
    return true;
}

// One axis of the blit: target [t0, t1) from source [s0, s1), reversed if one of them is.
struct Axis {
    LONG t0, t1, s0, s1;
    bool flip;
    static Axis Make(LONG ta, LONG tb, LONG sa, LONG sb)
    {
        return {std::min(ta, tb), std::max(ta, tb), std::min(sa, sb), std::max(sa, sb), (ta > tb) != (sa > sb)};
    }
    // The source pels [first, last) that target pel t stands for; at least one.
    void Range(LONG t, LONG &first, LONG &last) const
    {
        const int64_t i = flip ? t1 - 1 - t : t - t0, tn = t1 - t0, sn = s1 - s0;
        first = static_cast<LONG>(s0 + i * sn / tn);
        last = std::max(first + 1, static_cast<LONG>(s0 + (i + 1) * sn / tn));
    }
    LONG Nearest(LONG t) const
    {
        const int64_t i = flip ? t1 - 1 - t : t - t0;
        return static_cast<LONG>(s0 + (2 * i + 1) * (s1 - s0) / (2 * (t1 - t0)));
    }
};

// The source value for one target pel: the nearest source pel, or when shrinking with BBO_OR or
// BBO_AND all the pels it stands for combined. None where the source has nothing to give.
std::optional<uint32_t> Sample(const SourceBlock &block, const Axis &ax, const Axis &ay, LONG tx, LONG ty,
                               ULONG flOptions, const Side &src, const Side &dst)
{
    if (flOptions == BBO_IGNORE) {
        const auto *pel = block.At(ax.Nearest(tx), ay.Nearest(ty));
        return pel != nullptr && *pel ? std::optional<uint32_t>(Convert(**pel, src, dst)) : std::nullopt;
    }
    LONG x0, x1, y0, y1;
    ax.Range(tx, x0, x1);
    ay.Range(ty, y0, y1);
    // Only what the source holds is walked, however far the rectangle reaches.
    x0 = std::max(x0, block.area.xLeft), x1 = std::min(x1, block.area.xRight);
    y0 = std::max(y0, block.area.yBottom), y1 = std::min(y1, block.area.yTop);
    std::optional<uint32_t> out;
    for (LONG y = y0; y < y1; ++y)
        for (LONG x = x0; x < x1; ++x)
            if (const auto *pel = block.At(x, y); pel != nullptr && *pel) {
                const uint32_t v = Convert(**pel, src, dst);
                out = !out ? v : flOptions == BBO_AND ? (*out & v) : (*out | v);
            }
    return out;
}

bool ValidPoints(LONG lCount, const POINTL *aptl)
{
    if (aptl == nullptr || lCount < 2 || lCount > 4)
        return false;
    for (LONG i = 0; i < lCount; ++i)
        if (!InRange(aptl[i].x, aptl[i].y))
            return false;
    return aptl[0].x != aptl[1].x && aptl[0].y != aptl[1].y && (lCount < 4 || (aptl[2].x != aptl[3].x && aptl[2].y != aptl[3].y));
}

void Blit(HPS hpsTarget, const Side &dst, const Side &src, const SourceBlock *block, const Axis &ax,
          const Axis &ay, uint8_t rop, ULONG flOptions)
{
    PsAccess ps(hpsTarget);
    if (!ps)
        return;
    Painter painter(*ps);
    const RECTL bounds = painter.ClipBounds();
    const uint32_t pattern = dst.mono ? (MonoBit(dst.foreground) ? kAllOnes : 0) : dst.foreground;
    for (LONG ty = std::max(ay.t0, bounds.yBottom); ty < std::min(ay.t1, bounds.yTop); ++ty)
        for (LONG tx = std::max(ax.t0, bounds.xLeft); tx < std::min(ax.t1, bounds.xRight); ++tx) {
            const std::optional<uint32_t> here = painter.QueryPel(tx, ty);
            if (!here)
                continue;
            std::optional<uint32_t> s = block ? Sample(*block, ax, ay, tx, ty, flOptions, src, dst) : 0u;
            if (!s)
                continue;
            const uint32_t d = dst.mono ? (MonoBit(*here) ? kAllOnes : 0) : *here;
            uint32_t r = Ternary(rop, pattern, *s, d);
            if (dst.mono)
                r = r != 0 ? kMonoOne : kMonoZero;
            painter.Pel(tx, ty, r, FM_OVERPAINT);
        }
}

}  // namespace

// Points: the target's corners (upper right exclusive), the source's lower left, and with four
// points the source's upper right (exclusive) to stretch to the target. Two points suffice for
// operations without a source. Reversed corners flip the image.
LONG APIENTRY GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions)
{
    if (!ValidPoints(lCount, aptlPoints))
        return Failed(aptlPoints == nullptr || lCount < 2 || lCount > 4 ? PMERR_INV_LENGTH_OR_COUNT
                                                                       : PMERR_INV_COORDINATE, GPI_ERROR);
    if (lRop < 0 || lRop > 0xFF)
        return Failed(PMERR_INV_BITBLT_MIX, GPI_ERROR);
    if (flOptions > BBO_IGNORE)
        return Failed(PMERR_INV_BITBLT_STYLE, GPI_ERROR);
    const uint8_t rop = static_cast<uint8_t>(lRop);
    const POINTL *p = aptlPoints;
    Side dst, src;
    if (!ReadSide(hpsTarget, dst))
        return Failed(PMERR_INV_HPS, GPI_ERROR);
    if (!UsesSource(rop)) {
        const Axis ax = Axis::Make(p[0].x, p[1].x, 0, 1), ay = Axis::Make(p[0].y, p[1].y, 0, 1);
        Blit(hpsTarget, dst, src, nullptr, ax, ay, rop, flOptions);
        return GPI_OK;
    }
    if (lCount < 3)
        return Failed(PMERR_INV_LENGTH_OR_COUNT, GPI_ERROR);
    if (!ReadSide(hpsSource, src))
        return Failed(PMERR_INV_HPS, GPI_ERROR);
    const POINTL s1 = lCount == 4 ? p[3] : POINTL{p[2].x + std::abs(p[1].x - p[0].x), p[2].y + std::abs(p[1].y - p[0].y)};
    const Axis ax = Axis::Make(p[0].x, p[1].x, p[2].x, s1.x), ay = Axis::Make(p[0].y, p[1].y, p[2].y, s1.y);
    SourceBlock block;
    if (!ReadSource(hpsSource, {ax.s0, ay.s0, ax.s1, ay.s1}, block))
        return Failed(PMERR_INV_HPS, GPI_ERROR);
    Blit(hpsTarget, dst, src, &block, ax, ay, rop, flOptions);
    return GPI_OK;
}
