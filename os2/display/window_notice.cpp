// Notices over the shown desktop: white text on a dark box, drawn with the system font's glyphs.
#include "display/window_notice.h"

#include "gpi/font.h"

#include <algorithm>

namespace os2::display {

namespace {

constexpr uint32_t kRgbBox = 0x202060, kRgbEdge = 0xFFFFFF, kRgbText = 0xFFFFFF;
constexpr int32_t kPadding = 6, kTopGap = 8;

// Mixes each 8-bit channel by coverage: 0 keeps the colour under it, 255 gives the one over it.
// The weights add up to 255, so no channel spills into the next. For example 0x20 under 0xFF at
// coverage 128 gives (32 * 127 + 255 * 128) / 255 = 143. The top byte comes out 0.
uint32_t Blend(uint32_t rgbUnder, uint32_t rgbOver, unsigned coverage)
{
    uint32_t rgb = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned under = (rgbUnder >> shift) & 0xFF, over = (rgbOver >> shift) & 0xFF;
        rgb |= ((under * (255 - coverage) + over * coverage) / 255) << shift;
    }
    return rgb;
}

// Everything is clipped to the image: a long text on a small desktop loses its ends.
void Put(uint32_t *pixels, int32_t cx, int32_t cy, int32_t x, int32_t y, uint32_t rgb, unsigned coverage = 255)
{
    if (x < 0 || y < 0 || x >= cx || y >= cy)
        return;
    uint32_t &pel = pixels[static_cast<size_t>(y) * static_cast<size_t>(cx) + static_cast<size_t>(x)];
    pel = Blend(pel, rgb, coverage);
}

// The pen moves along the baseline. Rows count downwards, so a glyph starts glyph.top rows above
// it.
void DrawText(uint32_t *pixels, int32_t cx, int32_t cy, int32_t xPen, int32_t yBaseline, const std::string &text)
{
    const gpi::Font &font = gpi::Font::System();
    // Read as unsigned, so that code page 850 characters above 0x7F look up 128 to 255 and not a
    // negative code.
    for (unsigned char ch : text) {
        const gpi::Glyph &glyph = font.Of(ch);
        for (int32_t row = 0; row < glyph.rows; ++row)
            for (int32_t col = 0; col < glyph.width; ++col)
                Put(pixels, cx, cy, xPen + glyph.left + col, yBaseline - glyph.top + row, kRgbText,
                    glyph.coverage[static_cast<size_t>(row * glyph.width + col)]);
        // The advance is added even when a glyph has no pixels to draw.
        xPen += glyph.advance;
    }
}

}  // namespace

void DrawNotice(uint32_t *pixels, int32_t cx, int32_t cy, const std::string &text)
{
    const gpi::Font &font = gpi::Font::System();
    const gpi::SystemFontMetrics &metrics = font.Summary();
    const int32_t cxText = static_cast<int32_t>(font.Width(text.data(), static_cast<int64_t>(text.size())));
    const int32_t cxBox = cxText + 2 * kPadding, cyBox = metrics.maxBaselineExtent + 2 * kPadding;
    // A box wider than the image gets a negative xBox, and Put cuts both ends. The gap shrinks on
    // images under 64 rows: 40 rows give 5.
    const int32_t xBox = (cx - cxBox) / 2, yBox = std::min(kTopGap, cy / 8);
    for (int32_t y = yBox; y < yBox + cyBox; ++y)
        for (int32_t x = xBox; x < xBox + cxBox; ++x) {
            const bool fEdge = y == yBox || x == xBox || y == yBox + cyBox - 1 || x == xBox + cxBox - 1;
            Put(pixels, cx, cy, x, y, fEdge ? kRgbEdge : kRgbBox);
        }
    // Drawn after the box, because partly covered glyph pixels blend with what is already there.
    DrawText(pixels, cx, cy, xBox + kPadding, yBox + kPadding + metrics.ascender, text);
}

std::string MediumNotice(char drive, int medium, const std::string &label)
{
    const std::string name = std::string(1, drive) + ":";
    if (medium == 0)
        return "Drive " + name + " is empty";
    // Medium 2 labelled DATA in drive A reads "Diskette 2 (DATA) is in drive A:"; without a label
    // the brackets go too.
    return "Diskette " + std::to_string(medium) + (label.empty() ? "" : " (" + label + ")") + " is in drive " + name;
}

}  // namespace os2::display
