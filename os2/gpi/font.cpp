// Loading the system font through FreeType: one pixel size, glyphs of every code page 850 character.
#include "gpi/font.h"

#include "kernel/codepage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace os2::gpi {

namespace {

// DejaVu Sans at 12 pixels gives an average character of 7 pixels and a character height of
// 15, the proportions the dialogs of the time were laid out for.
constexpr FT_UInt kPixelSize = 12;
constexpr int32_t kDeviceResolution = 96;
constexpr int32_t kFirstChar = 32;
constexpr int32_t kLastChar = 255;

// These deleters let Load return early at any step and still release what FreeType has handed out
// so far.
struct LibraryDone {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// The Unicode character of a code page 850 byte; 0 for the control characters, which draw nothing.
FT_ULong UnicodeOf(unsigned char ch)
{
    if (ch < 0x20 || ch == 0x7F)
        return 0;
    // The byte is decoded back from UTF-8 by hand. Code page 850 characters need at most three
    // bytes there: 0x82 (é) gives C3 A9, and (0x03 << 6) | 0x29 is 0xE9.
    std::string utf8 = Cp850ToUtf8(std::string_view(reinterpret_cast<const char *>(&ch), 1));
    FT_ULong cp = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 2)
        cp = ((cp & 0x1F) << 6) | (static_cast<unsigned char>(utf8[1]) & 0x3F);
    else if (utf8.size() == 3)
        cp = ((cp & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[1]) & 0x3F) << 6) |
             (static_cast<unsigned char>(utf8[2]) & 0x3F);
    return cp;
}

// Copies the bitmap out of the face, because FreeType reuses the one glyph slot at the next load.
// A character the font lacks is drawn as '?'; false means that loading or rendering failed.
bool RenderGlyph(FT_Face face, FT_ULong cp, Glyph &glyph)
{
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0)
        index = FT_Get_Char_Index(face, '?');
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bm = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bm.width);
    glyph.rows = static_cast<int32_t>(bm.rows);
    // FreeType counts advances in 64ths of a pixel, and adding 32 rounds to the nearest: 490 (7.66
    // pixels) becomes 522 >> 6 = 8.
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows));
    // Source rows lie pitch bytes apart, which may be more than the width. The copy is packed, so
    // that Painter::DrawGlyph can find a row from the width alone.
    for (int32_t r = 0; r < glyph.rows; ++r)
        std::memcpy(glyph.coverage.data() + static_cast<size_t>(r) * static_cast<size_t>(glyph.width),
                    bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, static_cast<size_t>(glyph.width));
    return true;
}

// Cuts a name that is too long and still ends it with a zero.
void CopyName(char (&dest)[FACESIZE], const char *psz)
{
    std::snprintf(dest, sizeof dest, "%s", psz);
}

}  // namespace

// The local static is initialised once while other threads wait for it, so no thread sees a
// half-loaded font.
const Font &Font::System()
{
    // Never destroyed: threads may still draw text while the process ends.
    static const Font *font = new Font();
    return *font;
}

Font::Font()
{
    if (!Load()) {
        std::fprintf(stderr, "The system font %s cannot be loaded; texts are not drawn\n", OS2_SYSTEM_FONT);
        // Load may have stopped after rendering some glyphs. They are dropped, so that no real
        // bitmaps mix with the fixed fallback widths.
        glyphs_ = {};
        UseFallbackMetrics();
    }
}

bool Font::Load()
{
    FT_Library rawLib = nullptr;
    if (FT_Init_FreeType(&rawLib) != 0)
        return false;
    std::unique_ptr<FT_LibraryRec_, LibraryDone> lib(rawLib);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(lib.get(), OS2_SYSTEM_FONT, 0, &rawFace) != 0)
        return false;
    // Declared after the library so that it is destroyed first: a face must be released before the
    // library it belongs to.
    std::unique_ptr<FT_FaceRec_, FaceDone> face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, kPixelSize) != 0)
        return false;
    for (int ch = 0; ch < 256; ++ch) {
        FT_ULong cp = UnicodeOf(static_cast<unsigned char>(ch));
        // Control characters keep the empty glyph with advance 0, so they neither draw nor take up
        // width.
        if (cp != 0 && !RenderGlyph(face.get(), cp, glyphs_[static_cast<size_t>(ch)]))
            return false;
    }
    const FT_Size_Metrics &size = face->size->metrics;
    // These are 64ths of a pixel too. Ascender and descender round up so that no row is lost, and
    // the descender, negative in FreeType, becomes positive: -180 gives 243 >> 6 = 3.
    FillMetrics(static_cast<int32_t>((size.ascender + 63) >> 6), static_cast<int32_t>((-size.descender + 63) >> 6),
                static_cast<int32_t>((size.height + 32) >> 6));
    return true;
}

// Reads the glyphs through Of, so glyphs_ must be filled before the call. The fallback glyphs have
// no bitmaps, which leaves the heights taken from 'x', 'd' and 'p' at 0.
void Font::FillMetrics(int32_t ascender, int32_t descender, int32_t height)
{
    FONTMETRICS &fm = metrics_;
    CopyName(fm.szFamilyname, "System Proportional");
    CopyName(fm.szFacename, "System Proportional");
    fm.usCodePage = 850;
    fm.lEmHeight = kPixelSize;
    fm.lXHeight = Of('x').top;
    fm.lMaxAscender = ascender;
    fm.lMaxDescender = descender;
    fm.lLowerCaseAscent = Of('d').top;
    // The rows below the baseline: a 'p' of 10 rows whose top is 7 above it reaches down 3.
    fm.lLowerCaseDescent = Of('p').rows - Of('p').top;
    fm.lMaxBaselineExt = ascender + descender;
    fm.lInternalLeading = fm.lMaxBaselineExt - fm.lEmHeight;
    fm.lExternalLeading = std::max<int32_t>(0, height - fm.lMaxBaselineExt);
    int32_t cxLower = 0;
    for (int ch = 'a'; ch <= 'z'; ++ch)
        cxLower += Of(static_cast<unsigned char>(ch)).advance;
    // The mean advance of the 26 lower case letters, rounded to the nearest by adding half of 26.
    fm.lAveCharWidth = (cxLower + 13) / 26;
    for (const Glyph &g : glyphs_)
        fm.lMaxCharInc = std::max(fm.lMaxCharInc, g.advance);
    fm.lEmInc = kPixelSize;
    fm.usWeightClass = 5;
    fm.usWidthClass = 5;
    fm.sXDeviceRes = fm.sYDeviceRes = kDeviceResolution;
    fm.sFirstChar = kFirstChar;
    // Last, default and break character are stored as offsets from the first one: 255 becomes 223,
    // '?' becomes 31 and the blank 0.
    fm.sLastChar = kLastChar - kFirstChar;
    fm.sDefaultChar = '?' - kFirstChar;
    fm.sBreakChar = ' ' - kFirstChar;
    // Decipoints of the pixel size at the device resolution.
    fm.sNominalPointSize = static_cast<SHORT>((kPixelSize * 720 + kDeviceResolution / 2) / kDeviceResolution);
    // 12 pixels at 96 to the inch give (8640 + 48) / 96 = 90 decipoints, or 9 points. Only one
    // size is loaded, so the minimum and maximum equal it.
    fm.sMinimumPointSize = fm.sMaximumPointSize = fm.sNominalPointSize;
    fm.lSubscriptXSize = fm.lSuperscriptXSize = fm.lEmInc * 2 / 3;
    fm.lSubscriptYSize = fm.lSuperscriptYSize = fm.lEmHeight * 2 / 3;
    fm.lSubscriptYOffset = descender;
    fm.lSuperscriptYOffset = fm.lXHeight;
    fm.lUnderscoreSize = 1;
    fm.lUnderscorePosition = std::min<int32_t>(2, descender);
    fm.lStrikeoutSize = 1;
    fm.lStrikeoutPosition = fm.lXHeight / 2;
    fm.lMatch = 1;
    summary_.aveCharWidth = fm.lAveCharWidth;
    summary_.maxBaselineExtent = fm.lMaxBaselineExt;
    summary_.ascender = ascender;
    summary_.descender = descender;
}

// Without the font file the layout still works: dialogs keep their sizes, texts stay blank.
void Font::UseFallbackMetrics()
{
    for (Glyph &g : glyphs_)
        g.advance = 7;
    // Takes the width away again from the characters that Load leaves without a glyph, so that
    // both paths measure them as 0.
    for (int ch = 0; ch < 0x20; ++ch)
        glyphs_[static_cast<size_t>(ch)].advance = 0;
    glyphs_[0x7F].advance = 0;
    FillMetrics(12, 3, 15);
}

// Sums plain advances without kerning, in 64 bits so that a long text does not overflow. The cast
// to unsigned char keeps bytes from 0x80 up from becoming negative indexes. The pointer is not
// checked here; TextWidth does that for its callers.
int64_t Font::Width(const char *pch, int64_t cch) const
{
    int64_t cx = 0;
    for (int64_t i = 0; i < cch; ++i)
        cx += Of(static_cast<unsigned char>(pch[i])).advance;
    return cx;
}

const SystemFontMetrics &SystemFont()
{
    return Font::System().Summary();
}

int32_t TextWidth(const char *pch, int32_t cch)
{
    return pch == nullptr || cch <= 0 ? 0 : static_cast<int32_t>(Font::System().Width(pch, cch));
}

}  // namespace os2::gpi
