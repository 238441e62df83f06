// Drawing helpers, WinFillRect, WinDrawBorder and WinDrawText (lines, word breaks, tabs, mnemonics).
#include "win/draw.h"
#include "gpi/surface.h"
#include "os2_gpi.h"

#include <algorithm>
#include <cstring>

namespace os2::win {
namespace {

// Paints boxes, bevels, lines and text into a presentation space. WinDrawText handles one line:
// LayoutLine decides how many characters it takes, LineWidth measures them for alignment, and
// DrawLineText draws them in runs; DrawTextBlock repeats this down a rectangle. Those three
// helpers repeat the same tab and '~' rules, so a change to one must be made in all, or the text
// no longer matches its measured width. Tab stops are at least eight pixels apart, which keeps the
// divisions by the tab width from being by zero. Rectangles exclude their right and top edges.
LONG TabWidth() { return 8 * std::max<LONG>(gpi::SystemFont().aveCharWidth, 1); }

LONG CharWidth(char ch) { return gpi::TextWidth(&ch, 1); }

// Width of a line as drawn from x = 0: tabs go to the next multiple of eight average characters,
// and with mnemonics a '~' takes no room.
LONG LineWidth(const char *pch, LONG cch, bool fMnemonic)
{
    LONG x = 0;
    for (LONG i = 0; i < cch; ++i) {
        // A tab always moves on, even from a stop: with stops 48 apart, both 48 and 50 go to 96.
        if (pch[i] == '\t')
            x = (x / TabWidth() + 1) * TabWidth();
        else if (!(fMnemonic && pch[i] == '~'))
            x += CharWidth(pch[i]);
    }
    return x;
}

// Two counts are needed because drawing stops before a break while the next line starts after it:
// "ab\ncd" gives 2 and 3.
struct LineLayout {
    LONG cchLine;      // characters drawn on the line
    LONG cchConsumed;  // with the line break or the blanks at a word break
};

LineLayout LayoutLine(const char *pch, LONG cch, LONG cxMax, bool fWordBreak, bool fMnemonic)
{
    LONG x = 0, iBreak = -1;
    for (LONG i = 0; i < cch; ++i) {
        char ch = pch[i];
        if (ch == '\n' || ch == '\r') {
            // A carriage return followed by a line feed is one break, not two.
            LONG cchBreak = (ch == '\r' && i + 1 < cch && pch[i + 1] == '\n') ? 2 : 1;
            return LineLayout{i, i + cchBreak};
        }
        if (ch == '\t')
            x = (x / TabWidth() + 1) * TabWidth();
        else if (!(fMnemonic && ch == '~'))
            x += CharWidth(ch);
        // The test for i > 0 lets the first character through even in a rectangle narrower than
        // it, so each line uses up at least one character and a caller's loop moves on.
        if (fWordBreak && x > cxMax && i > 0) {
            // The line ends at the blank that overflowed, else at the last blank before, else
            // inside the word. With characters 10 wide and room for 55, "aaa bbb" overflows at
            // index 5 and breaks at the blank at 3; the blank is skipped, so 4 characters are used
            // up.
            LONG iEnd = ch == ' ' ? i : (iBreak > 0 ? iBreak : i);
            LONG iNext = iEnd;
            while (iNext < cch && pch[iNext] == ' ')
                ++iNext;
            return LineLayout{iEnd, iNext};
        }
        if (ch == ' ')
            iBreak = i;
    }
    return LineLayout{cch, cch};
}

void DrawRun(HPS hps, LONG x, LONG y, const char *pch, LONG cch)
{
    if (cch <= 0)
        return;
    POINTL ptl{x, y};
    GpiCharStringAt(hps, &ptl, cch, pch);
}

void DrawLineText(HPS hps, LONG x0, LONG yBase, const char *pch, LONG cch, bool fMnemonic)
{
    // x is the pen's offset from x0, iRun the first character not yet drawn, and xRun the offset
    // where that run starts.
    LONG x = 0, iRun = 0, xRun = 0;
    for (LONG i = 0; i < cch; ++i) {
        char ch = pch[i];
        if (ch == '\t' || (fMnemonic && ch == '~')) {
            // Tabs and mnemonic marks are not drawn themselves, so the run before them is put out
            // first and a new one begins after them.
            DrawRun(hps, x0 + xRun, yBase, pch + iRun, i - iRun);
            if (ch == '\t')
                x = (x / TabWidth() + 1) * TabWidth();
            iRun = i + 1;
            xRun = x;
            // Only the underline is drawn here; the marked character goes out with the next run.
            // For "E~xit" that means "E", the line under x, then "xit". A '~' at the very end
            // underlines nothing.
            if (ch == '~' && i + 1 < cch) {
                LONG cx = CharWidth(pch[i + 1]);
                POINTL ptlFrom{x0 + x, yBase - 2}, ptlTo{x0 + x + cx - 1, yBase - 2};
                GpiMove(hps, &ptlFrom);
                GpiLine(hps, &ptlTo);
            }
            continue;
        }
        x += CharWidth(ch);
    }
    DrawRun(hps, x0 + xRun, yBase, pch + iRun, cch - iRun);
}

}  // namespace

// The helpers here hand their colours straight to GpiSetColor, so a space must have been through
// this first or the values are not taken as RGB.
void UseRgb(HPS hps) { GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr); }

void FillBox(HPS hps, const RECTL &rcl, ULONG rgb) { WinFillRect(hps, const_cast<PRECTL>(&rcl), static_cast<LONG>(rgb)); }

// The edges lie inside the rectangle, so the frame does not grow it.
void FrameBox(HPS hps, const RECTL &rcl, ULONG rgb, LONG cThick)
{
    FillBox(hps, RECTL{rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yBottom + cThick}, rgb);
    FillBox(hps, RECTL{rcl.xLeft, rcl.yTop - cThick, rcl.xRight, rcl.yTop}, rgb);
    FillBox(hps, RECTL{rcl.xLeft, rcl.yBottom, rcl.xLeft + cThick, rcl.yTop}, rgb);
    FillBox(hps, RECTL{rcl.xRight - cThick, rcl.yBottom, rcl.xRight, rcl.yTop}, rgb);
}

// Unlike FillBox, this leaves the space's colour and current position changed.
void DrawLine(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb)
{
    GpiSetColor(hps, static_cast<LONG>(rgb));
    POINTL ptlFrom{x0, y0}, ptlTo{x1, y1};
    GpiMove(hps, &ptlFrom);
    GpiLine(hps, &ptlTo);
}

void DottedFrame(HPS hps, const RECTL &rcl, ULONG rgb)
{
    GpiSetColor(hps, static_cast<LONG>(rgb));
    // Every second pel is set. The opposite edge is at yTop - 1 because the top is not part of the
    // rectangle.
    for (LONG x = rcl.xLeft; x < rcl.xRight; x += 2) {
        POINTL a{x, rcl.yBottom}, b{x, rcl.yTop - 1};
        GpiSetPel(hps, &a);
        GpiSetPel(hps, &b);
    }
    for (LONG y = rcl.yBottom; y < rcl.yTop; y += 2) {
        POINTL a{rcl.xLeft, y}, b{rcl.xRight - 1, y};
        GpiSetPel(hps, &a);
        GpiSetPel(hps, &b);
    }
}

void Bevel(HPS hps, const RECTL &rcl, bool fSunken)
{
    ULONG rgbTopLeft = fSunken ? kRgbShadow : kRgbLight;
    ULONG rgbBottomRight = fSunken ? kRgbLight : kRgbShadow;
    // Two rings, each one pixel wide, the second one pixel further in. The bottom and right edges
    // are filled last and so own the corners they share with the others.
    for (LONG d = 0; d < 2; ++d) {
        RECTL r = Shrink(rcl, d);
        FillBox(hps, RECTL{r.xLeft, r.yTop - 1, r.xRight, r.yTop}, rgbTopLeft);
        FillBox(hps, RECTL{r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, rgbTopLeft);
        FillBox(hps, RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, rgbBottomRight);
        FillBox(hps, RECTL{r.xRight - 1, r.yBottom, r.xRight, r.yTop}, rgbBottomRight);
    }
}

// Does not check for a rectangle too small to shrink; WinFillRect ignores the inverted result.
RECTL Shrink(const RECTL &rcl, LONG d) { return RECTL{rcl.xLeft + d, rcl.yBottom + d, rcl.xRight - d, rcl.yTop - d}; }

void DrawTextBlock(HPS hps, const std::string &text, const RECTL &rcl, ULONG rgbFore, ULONG rgbBack,
                   USHORT fsFlags)
{
    RECTL r = rcl;
    LONG cyLine = gpi::SystemFont().maxBaselineExtent;
    if (!(fsFlags & DT_WORDBREAK)) {
        WinDrawText(hps, static_cast<SHORT>(text.size()), text.c_str(), &r, rgbFore, rgbBack, fsFlags);
        return;
    }
    size_t off = 0;
    // A last line may hang below the bottom by up to half its height: with lines of 16, another is
    // drawn while at least 8 pixels are left.
    while (off < text.size() && r.yTop - cyLine >= r.yBottom - cyLine / 2) {
        SHORT cch = static_cast<SHORT>(std::min<size_t>(text.size() - off, 0x7FFF));
        // Without DT_ERASERECT the background colour goes unused, so in the word-break case the
        // caller must have painted the background.
        SHORT cchDone = WinDrawText(hps, cch, text.c_str() + off, &r, rgbFore, rgbBack, fsFlags & ~DT_ERASERECT);
        if (cchDone <= 0)
            break;
        off += cchDone;
        r.yTop -= cyLine;
    }
}

}  // namespace os2::win

using namespace os2::win;

BOOL APIENTRY WinFillRect(HPS hps, PRECTL prcl, LONG lColor)
{
    if (!prcl || prcl->xLeft >= prcl->xRight || prcl->yBottom >= prcl->yTop)
        return TRUE;
    // The space's colour and position are its owner's: they are the same afterwards.
    const LONG lColorBefore = GpiQueryColor(hps);
    POINTL ptlBefore{0, 0};
    GpiQueryCurrentPosition(hps, &ptlBefore);
    GpiSetColor(hps, lColor);
    // GpiBox includes both corners, hence the 1 taken off the right and top.
    POINTL ptlFrom{prcl->xLeft, prcl->yBottom}, ptlTo{prcl->xRight - 1, prcl->yTop - 1};
    GpiMove(hps, &ptlFrom);
    const bool fFilled = GpiBox(hps, DRO_FILL, &ptlTo, 0, 0) != GPI_ERROR;
    GpiSetColor(hps, lColorBefore);
    GpiMove(hps, &ptlBefore);
    return fFilled;
}

BOOL APIENTRY WinDrawBorder(HPS hps, PRECTL prcl, SHORT cx, SHORT cy, LONG clrFore, LONG clrBack, USHORT)
{
    if (!prcl)
        return FALSE;
    RECTL r = *prcl;
    // The whole rectangle is filled first and the edges go over it, so this order matters.
    WinFillRect(hps, &r, clrBack);
    RECTL edges[] = {{r.xLeft, r.yBottom, r.xRight, r.yBottom + cy},
                     {r.xLeft, r.yTop - cy, r.xRight, r.yTop},
                     {r.xLeft, r.yBottom, r.xLeft + cx, r.yTop},
                     {r.xRight - cx, r.yBottom, r.xRight, r.yTop}};
    for (RECTL &edge : edges)
        WinFillRect(hps, &edge, clrFore);
    return TRUE;
}

// Draws one line of the text in the rectangle and returns how many characters it used up; with
// DT_WORDBREAK the line ends at the last blank that fits, and a line feed always ends it.
SHORT APIENTRY WinDrawText(HPS hps, SHORT cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                           USHORT rgfCmd)
{
    if (!lpchText || !prcl)
        return 0;
    LONG cch = cchText < 0 ? static_cast<LONG>(std::strlen(lpchText)) : cchText;
    bool fMnemonic = (rgfCmd & DT_MNEMONIC) != 0;
    LineLayout line = LayoutLine(lpchText, cch, prcl->xRight - prcl->xLeft, (rgfCmd & DT_WORDBREAK) != 0, fMnemonic);
    const auto &font = os2::gpi::SystemFont();
    // Only the drawn characters are measured, so blanks dropped at a word break do not shift
    // centred or right-aligned text.
    LONG cx = LineWidth(lpchText, line.cchLine, fMnemonic);
    LONG x = prcl->xLeft;
    if (rgfCmd & DT_CENTER)
        x = prcl->xLeft + (prcl->xRight - prcl->xLeft - cx) / 2;
    else if (rgfCmd & DT_RIGHT)
        x = prcl->xRight - cx;
    LONG yTop = prcl->yTop;
    if (rgfCmd & DT_VCENTER)
        yTop = prcl->yTop - (prcl->yTop - prcl->yBottom - font.maxBaselineExtent) / 2;
    else if (rgfCmd & DT_BOTTOM)
        yTop = prcl->yBottom + font.maxBaselineExtent;
    // The query writes the line's box into the caller's rectangle and returns before anything is
    // painted.
    if (rgfCmd & DT_QUERYEXTENT) {
        *prcl = RECTL{x, yTop - font.maxBaselineExtent, x + cx, yTop};
        return static_cast<SHORT>(line.cchConsumed);
    }
    if (rgfCmd & DT_ERASERECT)
        WinFillRect(hps, prcl, clrBack);
    GpiSetColor(hps, (rgfCmd & DT_HALFTONE) ? static_cast<LONG>(kRgbDisabledText) : clrFore);
    GpiSetBackMix(hps, BM_LEAVEALONE);
    // The baseline lies one ascender below the top of the line.
    DrawLineText(hps, x, yTop - font.ascender, lpchText, line.cchLine, fMnemonic);
    return static_cast<SHORT>(line.cchConsumed);
}
