// A presentation space's logical colour table: the default indices, system colours and RGB mode.
#pragma once

#include "os2_gpi.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace os2::gpi {

class ColorTable {
public:
    ColorTable();

    // What GpiCreateLogColorTable asks; false for an unknown format or bad entries.
    bool Create(ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, const LONG *alTable);

    // The RGB value (0xRRGGBB) of an index, or none when the index is outside the table.
    // CLR_DEFAULT stands for the attribute's own default colour.
    std::optional<uint32_t> Resolve(LONG lColor, uint32_t rgbDefault = kRgbDefaultForeground) const;
    // What GpiErase paints: CLR_BACKGROUND of the default table, white in RGB mode.
    uint32_t EraseColor() const { return rgbMode_ ? kRgbDefaultBackground : entries_[0]; }

    static constexpr uint32_t kRgbDefaultForeground = 0x000000;
    static constexpr uint32_t kRgbDefaultBackground = 0xFFFFFF;

    // The index that shows an RGB value: itself in RGB mode, else the nearest table entry.
    LONG IndexOf(uint32_t rgb) const;

private:
    bool rgbMode_ = false;
    std::vector<uint32_t> entries_; // indices 0 and up
};

}  // namespace os2::gpi
