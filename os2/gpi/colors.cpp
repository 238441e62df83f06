// Colour indices to RGB: the sixteen default colours, the system colours, LCOLF_* tables.
#include "gpi/colors.h"

#include <array>

namespace os2::gpi {

namespace {

// The position is the colour index. DefaultPalette in the bitmap code takes its first sixteen
// entries from here too, so a change also alters the default tables of four- and eight-bit
// bitmaps.
constexpr std::array<uint32_t, 16> kDefaultTable = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

// Limits the tables a caller loads to indices 0 to 255; RGB mode is not bound by it.
constexpr LONG kMaxEntries = 256;

// The system colours, SYSCLR_HELPHILITE (-10) first: the look of the window manager.
constexpr std::array<uint32_t, 27> kSystemColors = {
    0x008080, // HELPHILITE
    0x000000, // HELPTEXT
    0xFFFFFF, // HELPBACKGROUND
    0xFFFFFF, // APPWORKSPACE
    0xCCCCCC, // INACTIVEBORDER
    0xCCCCCC, // ACTIVEBORDER
    0xFFFFFF, // TITLETEXT
    0x000000, // WINDOWTEXT
    0x000000, // MENUTEXT
    0x000000, // WINDOWFRAME
    0xFFFFFF, // WINDOW
    0xFFFFFF, // MENU
    0xCCCCCC, // INACTIVETITLE
    0x000080, // ACTIVETITLE
    0x5F7F9F, // BACKGROUND (the desktop)
    0xCCCCCC, // SCROLLBAR
    0x000000, // WINDOWSTATICTEXT
    0x000000, // OUTPUTTEXT
    0xFFFFFF, // ACTIVETITLETEXT
    0x404040, // INACTIVETITLETEXT
    0x000080, // ACTIVETITLETEXTBGND
    0xCCCCCC, // INACTIVETITLETEXTBGND
    0x000080, // HILITEBACKGROUND
    0xFFFFFF, // HILITEFOREGROUND
    0xE0E0E0, // DIALOGBACKGROUND
    0x000000, // ICONTEXT
    0x808080, // SHADOW
};

}  // namespace

ColorTable::ColorTable() : entries_(kDefaultTable.begin(), kDefaultTable.end()) {}

// Builds the new table in a copy and assigns it only at the end, so a request that fails halfway
// leaves this one unchanged. LCOL_RESET and the default and RGB formats start from the default
// table, the others from the present entries.
bool ColorTable::Create(ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, const LONG *alTable)
{
    if (lCount < 0 || (lCount > 0 && alTable == nullptr))
        return false;
    ColorTable next = (flOptions & LCOL_RESET) != 0 || lFormat == LCOLF_DEFAULT || lFormat == LCOLF_RGB
                          ? ColorTable()
                          : *this;
    switch (lFormat) {
    case LCOLF_DEFAULT:
        break;
    case LCOLF_RGB:
        next.rgbMode_ = true;
        break;
    case LCOLF_CONSECRGB:
        // Written as a subtraction because lStart + lCount could overflow. Start 250 with 6
        // entries passes (250 <= 250); with 7 it fails (250 > 249).
        if (lStart < 0 || lStart > kMaxEntries - lCount)
            return false;
        // Entries skipped over become black: loading 2 colours at 20 into the default table leaves
        // 16 to 19 at 0 and makes 22 entries.
        if (next.entries_.size() < static_cast<size_t>(lStart + lCount))
            next.entries_.resize(static_cast<size_t>(lStart + lCount), 0);
        for (LONG i = 0; i < lCount; ++i)
            next.entries_[static_cast<size_t>(lStart + i)] = static_cast<uint32_t>(alTable[i]) & 0xFFFFFF;
        break;
    // The array holds pairs of index and colour, so lCount counts LONGs, not colours, and must be
    // even. Later pairs overwrite earlier ones with the same index.
    case LCOLF_INDRGB:
        if (lCount % 2 != 0)
            return false;
        for (LONG i = 0; i < lCount; i += 2) {
            LONG index = alTable[i];
            if (index < 0 || index >= kMaxEntries)
                return false;
            if (next.entries_.size() <= static_cast<size_t>(index))
                next.entries_.resize(static_cast<size_t>(index) + 1, 0);
            next.entries_[static_cast<size_t>(index)] = static_cast<uint32_t>(alTable[i + 1]) & 0xFFFFFF;
        }
        break;
    default:
        return false;
    }
    *this = std::move(next);
    return true;
}

// The order of the tests matters. CLR_DEFAULT and the other special colours are negative, so they
// work in RGB mode too, where only values from 0 up are read as colours.
std::optional<uint32_t> ColorTable::Resolve(LONG lColor, uint32_t rgbDefault) const
{
    if (lColor == CLR_DEFAULT)
        return rgbDefault;
    if (rgbMode_ && lColor >= 0)
        return lColor <= 0xFFFFFF ? std::optional<uint32_t>(static_cast<uint32_t>(lColor)) : std::nullopt;
    if (lColor >= 0)
        return static_cast<size_t>(lColor) < entries_.size() ? std::optional<uint32_t>(entries_[static_cast<size_t>(lColor)])
                                                            : std::nullopt;
    switch (lColor) {
    case CLR_WHITE:
    case CLR_TRUE:
        return 0xFFFFFF;
    case CLR_BLACK:
    case CLR_FALSE:
        return 0x000000;
    default:
        break;
    }
    // System colours run downwards from SYSCLR_HELPHILITE (-10): -12 gives position 2,
    // HELPBACKGROUND, and -36 gives 26, SHADOW. The values -6 to -9 come out negative and resolve
    // to nothing.
    LONG sys = SYSCLR_HELPHILITE - lColor;
    if (sys >= 0 && sys < static_cast<LONG>(kSystemColors.size()))
        return kSystemColors[static_cast<size_t>(sys)];
    return std::nullopt;
}

LONG ColorTable::IndexOf(uint32_t rgb) const
{
    if (rgbMode_)
        return static_cast<LONG>(rgb);
    // The largest sum, 3 * 255² = 195075, fits easily in 32 bits.
    auto distance = [rgb](uint32_t other) {
        int32_t dr = static_cast<int32_t>((rgb >> 16) & 0xFF) - static_cast<int32_t>((other >> 16) & 0xFF);
        int32_t dg = static_cast<int32_t>((rgb >> 8) & 0xFF) - static_cast<int32_t>((other >> 8) & 0xFF);
        int32_t db = static_cast<int32_t>(rgb & 0xFF) - static_cast<int32_t>(other & 0xFF);
        return dr * dr + dg * dg + db * db;
    };
    // Starting at entry 0 is sound because the table begins with sixteen entries and never shrinks
    // below that. In the default table 0xC0C0C0 gives 15, whose 0xCCCCCC is only 3 * 12² = 432
    // away. Equal distances keep the lower index.
    LONG best = 0;
    for (size_t i = 1; i < entries_.size(); ++i)
        if (distance(entries_[i]) < distance(entries_[static_cast<size_t>(best)]))
            best = static_cast<LONG>(i);
    return best;
}

}  // namespace os2::gpi
