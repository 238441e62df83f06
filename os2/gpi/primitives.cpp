// Lines, boxes, pels, erase and rectangle fills, and the current position they start from.
#include "gpi/draw.h"
#include "gpi/painter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using os2::gpi::InRange;
using os2::gpi::Painter;
using os2::gpi::PsAccess;

namespace {

// Rounds n / d to the nearest whole number, halves away from zero.
int64_t DivRound(int64_t n, int64_t d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// Both end points are drawn. Each pel along the longer axis gets the nearest pel of the other,
// and only the part inside the clip is walked, so a long line costs what it shows.
void DrawLine(Painter &painter, POINTL from, POINTL to, uint32_t rgb, LONG mix)
{
    const RECTL bounds = painter.ClipBounds();
    const bool xMajor = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    const LONG a0 = xMajor ? from.x : from.y, a1 = xMajor ? to.x : to.y;
    const LONG b0 = xMajor ? from.y : from.x, b1 = xMajor ? to.y : to.x;
    const LONG lo = std::max(std::min(a0, a1), xMajor ? bounds.xLeft : bounds.yBottom);
    const LONG hi = std::min(std::max(a0, a1), (xMajor ? bounds.xRight : bounds.yTop) - 1);
    for (LONG a = lo; a <= hi; ++a) {
        const LONG b = a1 == a0 ? b0 : static_cast<LONG>(b0 + DivRound(int64_t{a - a0} * (b1 - b0), a1 - a0));
        if (xMajor)
            painter.Pel(a, b, rgb, mix);
        else
            painter.Pel(b, a, rgb, mix);
    }
}

}  // namespace

BOOL APIENTRY GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint)
{
    PsAccess ps(hps);
    if (!ps || pptlPoint == nullptr || !InRange(pptlPoint->x, pptlPoint->y))
        return FALSE;
    ps->position = *pptlPoint;
    return TRUE;
}

BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint)
{
    PsAccess ps(hps);
    if (!ps || pptlPoint == nullptr)
        return FALSE;
    *pptlPoint = ps->position;
    return TRUE;
}

BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptlPoint)
{
    return GpiSetCurrentPosition(hps, pptlPoint);
}

LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint)
{
    PsAccess ps(hps);
    if (!ps || pptlEndPoint == nullptr || !InRange(pptlEndPoint->x, pptlEndPoint->y))
        return GPI_ERROR;
    {
        Painter painter(*ps);
        DrawLine(painter, ps->position, *pptlEndPoint, ps->Foreground(), ps->mix);
    }
    ps->position = *pptlEndPoint;
    return GPI_OK;
}

// The box has the current position and the point as opposite corners, both inside it; the
// current position stays. Corners are drawn square.
LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG /*lHRound*/, LONG /*lVRound*/)
{
    PsAccess ps(hps);
    if (!ps || pptlPoint == nullptr || !InRange(pptlPoint->x, pptlPoint->y) ||
        (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL))
        return GPI_ERROR;
    const RECTL box{std::min(ps->position.x, pptlPoint->x), std::min(ps->position.y, pptlPoint->y),
                    std::max(ps->position.x, pptlPoint->x) + 1, std::max(ps->position.y, pptlPoint->y) + 1};
    const uint32_t rgb = ps->Foreground();
    Painter painter(*ps);
    if (lControl != DRO_OUTLINE) {
        painter.Fill(box, rgb, ps->mix);
        return GPI_OK;
    }
    painter.Fill({box.xLeft, box.yBottom, box.xRight, box.yBottom + 1}, rgb, ps->mix);
    if (box.yTop - box.yBottom > 1)
        painter.Fill({box.xLeft, box.yTop - 1, box.xRight, box.yTop}, rgb, ps->mix);
    if (box.yTop - box.yBottom > 2) {
        painter.Fill({box.xLeft, box.yBottom + 1, box.xLeft + 1, box.yTop - 1}, rgb, ps->mix);
        if (box.xRight - box.xLeft > 1)
            painter.Fill({box.xRight - 1, box.yBottom + 1, box.xRight, box.yTop - 1}, rgb, ps->mix);
    }
    return GPI_OK;
}

LONG APIENTRY GpiSetPel(HPS hps, PPOINTL pptlPoint)
{
    PsAccess ps(hps);
    if (!ps || pptlPoint == nullptr || !InRange(pptlPoint->x, pptlPoint->y))
        return GPI_ERROR;
    Painter(*ps).Pel(pptlPoint->x, pptlPoint->y, ps->Foreground(), ps->mix);
    return GPI_OK;
}

// GPI_ALTERROR for a point the space cannot see, as for a bad call.
LONG APIENTRY GpiQueryPel(HPS hps, PPOINTL pptlPoint)
{
    PsAccess ps(hps);
    if (!ps || pptlPoint == nullptr || !InRange(pptlPoint->x, pptlPoint->y))
        return GPI_ALTERROR;
    std::optional<uint32_t> rgb = Painter(*ps).QueryPel(pptlPoint->x, pptlPoint->y);
    return rgb ? ps->colors.IndexOf(*rgb) : GPI_ALTERROR;
}

BOOL APIENTRY GpiErase(HPS hps)
{
    PsAccess ps(hps);
    if (!ps)
        return FALSE;
    const os2::gpi::Surface &s = ps->surface();
    Painter(*ps).Fill({0, 0, s.cx, s.cy}, ps->colors.EraseColor(), FM_OVERPAINT);
    return TRUE;
}

namespace os2::gpi {

bool FillRect(HPS hps, const RECTL &rcl, COLOR color)
{
    PsAccess ps(hps);
    if (!ps || !InRange(rcl.xLeft, rcl.yBottom) || !InRange(rcl.xRight, rcl.yTop))
        return false;
    std::optional<uint32_t> rgb = ps->colors.Resolve(static_cast<LONG>(color), ColorTable::kRgbDefaultBackground);
    if (!rgb)
        return false;
    Painter(*ps).Fill(rcl, *rgb, FM_OVERPAINT);
    return true;
}

}  // namespace os2::gpi
