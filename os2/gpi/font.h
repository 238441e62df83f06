// The system font: DejaVu Sans at one pixel size through FreeType, its glyphs for code page 850 and metrics.
#pragma once

#include "gpi/surface.h"
#include "os2_gpi.h"

#include <array>
#include <cstdint>
#include <vector>

namespace os2::gpi {

// One rendered character: coverage 0..255, rows from the top, placed relative to the pen on the baseline.
struct Glyph {
    int32_t left = 0;    // pixels from the pen to the first column
    int32_t top = 0;     // pixels from the baseline up to the top of the first row
    int32_t width = 0;
    int32_t rows = 0;
    int32_t advance = 0; // pen movement
    std::vector<uint8_t> coverage;
};

class Font {
public:
    // The process's system font, loaded on first use; every glyph is rendered then, so that the
    // font is read-only afterwards and any thread may use it.
    static const Font &System();

    const Glyph &Of(unsigned char ch) const { return glyphs_[ch]; }
    int64_t Width(const char *pch, int64_t cch) const;
    const FONTMETRICS &Metrics() const { return metrics_; }
    const SystemFontMetrics &Summary() const { return summary_; }

private:
    Font();
    bool Load();
    void FillMetrics(int32_t ascender, int32_t descender, int32_t height);
    void UseFallbackMetrics();

    std::array<Glyph, 256> glyphs_;
    FONTMETRICS metrics_{};
    SystemFontMetrics summary_;
};

}  // namespace os2::gpi
