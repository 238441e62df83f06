// Pixels of a presentation space: fills, pels and glyphs on the framebuffer, within the space's clip.
#pragma once

#include "display/framebuffer.h"
#include "gpi/font.h"
#include "gpi/pspace.h"

#include <optional>

namespace os2::gpi {

// True for the foreground mixes this engine carries out.
bool IsKnownMix(LONG mix);

// Draws in window coordinates of one space while it holds the framebuffer; marks what it
// touched as changed when it ends.
class Painter {
public:
    explicit Painter(const PresentationSpace &ps);
    ~Painter();
    Painter(const Painter &) = delete;
    Painter &operator=(const Painter &) = delete;

    // Right and top exclusive.
    void Fill(const RECTL &rcl, uint32_t rgb, LONG mix);
    void Pel(int32_t x, int32_t y, uint32_t rgb, LONG mix);
    // A glyph with its pen at x on the baseline y; anti-aliased when overpainting.
    void DrawGlyph(const Glyph &glyph, int32_t x, int32_t y, uint32_t rgb, LONG mix);
    // The smallest rectangle (window coordinates) holding everything the space may draw on.
    RECTL ClipBounds() const;
    // The colour at a point, or none where the space cannot draw.
    std::optional<uint32_t> QueryPel(int32_t x, int32_t y) const;

private:
    PixelRect ToDesktop(const RECTL &rcl) const;
    void Touched(const PixelRect &r);

    const PresentationSpace &ps_;
    display::Framebuffer &fb_;
    std::unique_lock<std::mutex> lock_;
    PixelRect touched_;
};

}  // namespace os2::gpi
