// Text in the system font: drawing at the baseline, the font's metrics and the text box.
#include "gpi/painter.h"

#include <algorithm>
#include <cstring>

using os2::gpi::Font;
using os2::gpi::InRange;
using os2::gpi::Painter;
using os2::gpi::PsAccess;

namespace {

bool ValidText(LONG lCount, PCSZ pch)
{
    return lCount >= 0 && (lCount == 0 || pch != nullptr);
}

// Draws from the current position, the background box first when the back mix overpaints,
// and leaves the current position at the end of the text.
LONG DrawText(os2::gpi::PresentationSpace &ps, LONG lCount, PCSZ pch)
{
    const Font &font = Font::System();
    const int64_t end = int64_t{ps.position.x} + font.Width(pch, lCount);
    if (end > os2::gpi::kMaxCoordinate)
        return GPI_ERROR;
    const LONG x0 = ps.position.x, y = ps.position.y;
    {
        Painter painter(ps);
        if (ps.backMix == BM_OVERPAINT) {
            const FONTMETRICS &fm = font.Metrics();
            painter.Fill({x0, y - fm.lMaxDescender, static_cast<LONG>(end), y + fm.lMaxAscender}, ps.Background(),
                         FM_OVERPAINT);
        }
        const RECTL bounds = painter.ClipBounds();
        const uint32_t rgb = ps.Foreground();
        LONG x = x0;
        for (LONG i = 0; i < lCount && x < bounds.xRight + font.Metrics().lMaxCharInc; ++i) {
            const os2::gpi::Glyph &glyph = font.Of(static_cast<unsigned char>(pch[i]));
            painter.DrawGlyph(glyph, x, y, rgb, ps.mix);
            x += glyph.advance;
        }
    }
    ps.position.x = static_cast<LONG>(end);
    return GPI_OK;
}

}  // namespace

LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlStart, LONG lCount, PCSZ pchString)
{
    PsAccess ps(hps);
    if (!ps || pptlStart == nullptr || !InRange(pptlStart->x, pptlStart->y) || !ValidText(lCount, pchString))
        return GPI_ERROR;
    ps->position = *pptlStart;
    return DrawText(*ps, lCount, pchString);
}

LONG APIENTRY GpiCharString(HPS hps, LONG lCount, PCSZ pchString)
{
    PsAccess ps(hps);
    if (!ps || !ValidText(lCount, pchString))
        return GPI_ERROR;
    return DrawText(*ps, lCount, pchString);
}

BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics)
{
    PsAccess ps(hps);
    if (!ps || lMetricsLength < 0 || (lMetricsLength > 0 && pfmMetrics == nullptr))
        return FALSE;
    std::memcpy(pfmMetrics, &Font::System().Metrics(),
                std::min(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS)));
    return TRUE;
}

// The points are relative to the start of the text on its baseline: the font's full height
// over the text's width, and the point where a following text would start.
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints)
{
    PsAccess ps(hps);
    if (!ps || !ValidText(lCount1, pchString) || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
        (lCount2 > 0 && aptlPoints == nullptr))
        return FALSE;
    const Font &font = Font::System();
    const int64_t width = font.Width(pchString, lCount1);
    if (width > os2::gpi::kMaxCoordinate)
        return FALSE;
    const LONG cx = static_cast<LONG>(width);
    const LONG asc = font.Metrics().lMaxAscender, desc = -font.Metrics().lMaxDescender;
    const POINTL box[TXTBOX_COUNT] = {{0, asc}, {0, desc}, {cx, asc}, {cx, desc}, {cx, 0}};
    std::copy(box, box + lCount2, aptlPoints);
    return TRUE;
}
