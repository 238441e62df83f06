// The attribute calls: colours, mixes and the logical colour table of a presentation space.
#include "gpi/draw.h"
#include "gpi/painter.h"

using os2::gpi::PsAccess;

namespace {

// GpiSetBackMix lets a background mix through only if it is named here; a new one must be added
// before it can be set.
bool IsKnownBackMix(LONG mix)
{
    return mix == BM_DEFAULT || mix == BM_OVERPAINT || mix == BM_LEAVEALONE;
}

}  // namespace

// Resolve is called only to test the colour. The index itself is stored, so GpiQueryColor gives
// back what was set, and a refused colour leaves the old one in place.
BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor)
{
    PsAccess ps(hps);
    if (!ps || !ps->colors.Resolve(lColor))
        return FALSE;
    ps->color = lColor;
    return TRUE;
}

LONG APIENTRY GpiQueryColor(HPS hps)
{
    PsAccess ps(hps);
    return ps ? ps->color : CLR_ERROR;
}

BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor)
{
    PsAccess ps(hps);
    // The second argument is the RGB value CLR_DEFAULT gives for a background, white instead of
    // the foreground's black.
    if (!ps || !ps->colors.Resolve(lColor, os2::gpi::ColorTable::kRgbDefaultBackground))
        return FALSE;
    ps->backColor = lColor;
    return TRUE;
}

LONG APIENTRY GpiQueryBackColor(HPS hps)
{
    PsAccess ps(hps);
    return ps ? ps->backColor : CLR_ERROR;
}

BOOL APIENTRY GpiSetMix(HPS hps, LONG lMixMode)
{
    PsAccess ps(hps);
    if (!ps || !os2::gpi::IsKnownMix(lMixMode))
        return FALSE;
    ps->mix = lMixMode;
    return TRUE;
}

LONG APIENTRY GpiQueryMix(HPS hps)
{
    PsAccess ps(hps);
    return ps ? ps->mix : FM_ERROR;
}

BOOL APIENTRY GpiSetBackMix(HPS hps, LONG lMixMode)
{
    PsAccess ps(hps);
    if (!ps || !IsKnownBackMix(lMixMode))
        return FALSE;
    ps->backMix = lMixMode;
    return TRUE;
}

LONG APIENTRY GpiQueryBackMix(HPS hps)
{
    PsAccess ps(hps);
    return ps ? ps->backMix : BM_ERROR;
}

// Create changes the space's table only when the whole request is good, so a FALSE here leaves the
// colours as they were.
BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                     PLONG alTable)
{
    PsAccess ps(hps);
    return ps && ps->colors.Create(flOptions, lFormat, lStart, lCount, alTable) ? TRUE : FALSE;
}

LONG APIENTRY GpiQueryRGBColor(HPS hps, ULONG /*flOptions: every colour is realized as asked*/, LONG lColorIndex)
{
    return os2::gpi::ColorToRgb(hps, lColorIndex);
}

namespace os2::gpi {

// Resolved values have at most 24 bits, so they stay non-negative as a LONG and cannot be mistaken
// for the negative GPI_ALTERROR. CLR_DEFAULT comes out as the foreground default, black.
LONG ColorToRgb(HPS hps, LONG lColor)
{
    PsAccess ps(hps);
    if (!ps)
        return GPI_ALTERROR;
    std::optional<uint32_t> rgb = ps->colors.Resolve(lColor);
    return rgb ? static_cast<LONG>(*rgb) : GPI_ALTERROR;
}

}  // namespace os2::gpi
