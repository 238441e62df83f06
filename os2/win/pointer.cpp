// Pointers and icons: the system set, icons loaded from resources, the current pointer, drawing.
#include "win/draw.h"
#include "win/pointer.h"
#include "win/resources.h"
#include "win/wm.h"
#include "os2_gpi.h"

namespace os2::win {
namespace {

// Hands out pointer handles from two number ranges and draws the icons behind them. A system
// handle is worked out from its SPTR number and needs no entry, while a loaded one is a counter
// value that the table maps to its resource. Setting and drawing accept both kinds, but only
// loaded ones can be destroyed. The table is used under WmMutex, and the drawing itself happens
// outside the lock.
constexpr HPOINTER kSystemBase = 0x100;  // system pointers are kSystemBase + SPTR_*

// hptrNext only goes up, so the handle of a destroyed pointer is not handed out again soon. The
// map just refers to the icons, and erasing an entry does not free the resource.
struct PointerTable {
    std::map<HPOINTER, const RESICON *> loaded;
    HPOINTER hptrNext = 0x1000;
    HPOINTER hptrCurrent = kSystemBase + SPTR_ARROW;
};

PointerTable &Pointers()
{
    // Never destroyed: threads may still use it while the process exits.
    static PointerTable *pPointerTable = new PointerTable;
    return *pPointerTable;
}

bool IsSystemPointer(HPOINTER hptr)
{
    return hptr >= kSystemBase + SPTR_ARROW && hptr <= kSystemBase + SPTR_ICONWARNING;
}

// Rows are padded to whole groups of 32 bits and the leftmost pixel is the highest bit of its
// byte. With cx 40 a row takes 8 bytes, so x 10 in row 1 is byte 9, shifted right by 5.
bool Bit(const BYTE *pb, USHORT cx, USHORT x, USHORT y)
{
    size_t cbRow = ((cx + 31) / 32) * 4;
    return (pb[y * cbRow + x / 8] >> (7 - x % 8)) & 1;
}

// Row 0 of the data is drawn at the bottom, as PM stores bitmaps. Without a mask every pixel is
// drawn, and without an image every drawn pixel gets the background colour. The space must already
// take RGB colours.
void DrawResIcon(HPS hps, LONG x0, LONG y0, const RESICON &icon)
{
    for (USHORT y = 0; y < icon.cy; ++y)
        for (USHORT x = 0; x < icon.cx; ++x) {
            if (icon.pbAndMask && Bit(icon.pbAndMask, icon.cx, x, y))
                continue;  // transparent
            bool fFore = icon.pbImage && Bit(icon.pbImage, icon.cx, x, y);
            GpiSetColor(hps, static_cast<LONG>(fFore ? icon.rgbForeground : icon.rgbBackground));
            POINTL ptl{x0 + x, y0 + y};
            GpiSetPel(hps, &ptl);
        }
}

// A pixel belongs to the disc if its squared distance from the centre is at most r squared: with r
// 2, (2,0) is drawn and (2,1), at 5, is not.
void DrawDisc(HPS hps, LONG xc, LONG yc, LONG r, ULONG rgb)
{
    GpiSetColor(hps, static_cast<LONG>(rgb));
    for (LONG dy = -r; dy <= r; ++dy)
        for (LONG dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r) {
                POINTL ptl{xc + dx, yc + dy};
                GpiSetPel(hps, &ptl);
            }
}

// Only the first character is used. The start point is the baseline, so it lies about half the
// ascender below the centre: an ascender of 12 puts it at yc - 5.
void DrawGlyph(HPS hps, LONG xc, LONG yc, const char *psz, ULONG rgb)
{
    LONG cx = gpi::TextWidth(psz, 1);
    POINTL ptl{xc - cx / 2, yc - gpi::SystemFont().ascender / 2 + 1};
    GpiSetColor(hps, static_cast<LONG>(rgb));
    GpiCharStringAt(hps, &ptl, 1, psz);
    ptl.x += 1;
    GpiCharStringAt(hps, &ptl, 1, psz);  // twice, a pixel apart: a bold mark
}

}  // namespace

// The message box icons, drawn for them: a red stop disc, a question mark, an exclamation mark in
// a yellow triangle-ish disc, and the information "i".
void DrawSystemIcon(HPS hps, LONG x, LONG y, LONG cx, SHORT iptr)
{
    UseRgb(hps);
    // A size of 32 gives a radius of 15 around (x + 16, y + 16). Each icon draws a second disc
    // with a radius smaller by 2, which leaves the first one showing as a rim.
    LONG r = cx / 2 - 1, xc = x + cx / 2, yc = y + cx / 2;
    switch (iptr) {
    case SPTR_ICONERROR:
        DrawDisc(hps, xc, yc, r, 0x000000);
        DrawDisc(hps, xc, yc, r - 2, 0xD00000);
        FillBox(hps, RECTL{xc - r / 2, yc - 2, xc + r / 2, yc + 2}, 0xFFFFFF);
        break;
    case SPTR_ICONQUESTION:
        DrawDisc(hps, xc, yc, r, 0x000080);
        DrawDisc(hps, xc, yc, r - 2, 0xFFFFFF);
        DrawGlyph(hps, xc, yc, "?", 0x000080);
        break;
    case SPTR_ICONWARNING:
        DrawDisc(hps, xc, yc, r, 0x000000);
        DrawDisc(hps, xc, yc, r - 2, 0xF0C000);
        DrawGlyph(hps, xc, yc, "!", 0x000000);
        break;
    case SPTR_ICONINFORMATION:
        DrawDisc(hps, xc, yc, r, 0x000080);
        DrawDisc(hps, xc, yc, r - 2, 0xFFFFFF);
        DrawGlyph(hps, xc, yc, "i", 0x000080);
        break;
    default:
        break;
    }
}

HPOINTER CurrentPointer()
{
    WmLock lock(WmMutex());
    return Pointers().hptrCurrent;
}

}  // namespace os2::win

using namespace os2::win;

HPOINTER APIENTRY WinQuerySysPointer(HWND, SHORT iptr, BOOL)
{
    HPOINTER hptr = kSystemBase + static_cast<HPOINTER>(iptr);
    if (iptr < 0 || !IsSystemPointer(hptr)) {
        SetError(ErrorId(PMERR_INVALID_HPTR));
        return NULLHANDLE;
    }
    return hptr;
}

BOOL APIENTRY WinSetPointer(HWND, HPOINTER hptrNew)
{
    WmLock lock(WmMutex());
    // Null passes without a lookup and is stored as the current pointer.
    if (hptrNew && !IsSystemPointer(hptrNew) && !Pointers().loaded.count(hptrNew)) {
        SetError(ErrorId(PMERR_INVALID_HPTR));
        return FALSE;
    }
    Pointers().hptrCurrent = hptrNew;
    return TRUE;
}

HPOINTER APIENTRY WinQueryPointer(HWND)
{
    WmLock lock(WmMutex());
    return Pointers().hptrCurrent;
}

HPOINTER APIENTRY WinLoadPointer(HWND, HMODULE hmod, USHORT idres)
{
    // Loading the same resource twice gives two handles, each of which has to be destroyed on its
    // own.
    const RESICON *pIcon = FindIcon(hmod, idres);
    if (!pIcon) {
        SetError(ErrorId(PMERR_RESOURCE_NOT_FOUND));
        return NULLHANDLE;
    }
    WmLock lock(WmMutex());
    HPOINTER hptr = Pointers().hptrNext++;
    Pointers().loaded[hptr] = pIcon;
    return hptr;
}

BOOL APIENTRY WinDestroyPointer(HPOINTER hptr)
{
    WmLock lock(WmMutex());
    // System pointers are not in this map, so trying to destroy one fails with PMERR_INVALID_HPTR.
    if (!Pointers().loaded.erase(hptr)) {
        SetError(ErrorId(PMERR_INVALID_HPTR));
        return FALSE;
    }
    // The arrow takes over so that the current pointer does not name a handle that is gone.
    if (Pointers().hptrCurrent == hptr)
        Pointers().hptrCurrent = kSystemBase + SPTR_ARROW;
    return TRUE;
}

BOOL APIENTRY WinDrawPointer(HPS hps, SHORT x, SHORT y, HPOINTER hptr, USHORT)
{
    // If this is still null after the lookup, the handle is a system pointer, and subtracting
    // kSystemBase gives its SPTR number back.
    const RESICON *pIcon = nullptr;
    {
        WmLock lock(WmMutex());
        auto it = Pointers().loaded.find(hptr);
        if (it != Pointers().loaded.end())
            pIcon = it->second;
        else if (!IsSystemPointer(hptr)) {
            SetError(ErrorId(PMERR_INVALID_HPTR));
            return FALSE;
        }
    }
    UseRgb(hps);
    if (pIcon)
        DrawResIcon(hps, x, y, *pIcon);
    else
        DrawSystemIcon(hps, x, y, 32, static_cast<SHORT>(hptr - kSystemBase));
    return TRUE;
}
