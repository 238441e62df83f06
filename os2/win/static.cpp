// The static control: texts (aligned, word-wrapped, mnemonics), frames, rectangles and icons.
#include "win/controls.h"
#include "win/draw.h"
#include "win/pointer.h"
#include "win/presparam.h"
#include "win/wm.h"

namespace os2::win {
namespace {

// Draws static controls and answers their messages. The low byte of the window style picks what
// PaintStatic draws, and for texts the next byte holds the drawing flags. WM_CREATE attaches a
// StaticData, SM_SETHANDLE stores a handle in it and invalidates the window, and the following
// WM_PAINT draws from it. The handle is a plain number that is not freed here, so it stays with
// whoever set it.
struct StaticData : ControlData {
    ULONG ulHandle = 0;  // SS_ICON: HPOINTER, SS_SYSICON: SPTR_*, SS_BITMAP: HBITMAP
};

constexpr ULONG kRgbHalftone = 0x808080;

ULONG Foreground(HWND hwnd)
{
    // The default stands unless PresColor overwrites it, so its result is not needed.
    ULONG rgb = kRgbText;
    PresColor(hwnd, PP_FOREGROUNDCOLOR, &rgb);
    return rgb;
}

ULONG Background(HWND hwnd)
{
    ULONG rgb = kRgbWindow;
    PresColor(hwnd, PP_BACKGROUNDCOLOR, &rgb);
    return rgb;
}

void PaintStatic(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    UseRgb(hps);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    ULONG flStyle = WindowStyle(hwnd);
    ULONG rgbFore = Foreground(hwnd), rgbBack = Background(hwnd);
    StaticData *psd = ControlOf<StaticData>(hwnd);
    switch (flStyle & 0x00FF) {
    case SS_TEXT: {
        FillBox(hps, rcl, rgbBack);
        // Bits 8 to 15 of the style serve directly as DT_* flags, so a style's alignment and word
        // wrap reach the drawing call unchanged.
        USHORT fsDT = static_cast<USHORT>(flStyle & 0xFF00);
        if (flStyle & WS_DISABLED)
            fsDT |= DT_HALFTONE;
        DrawTextBlock(hps, WindowText(hwnd), rcl, rgbFore, rgbBack, fsDT);
        break;
    }
    case SS_GROUPBOX: {
        FillBox(hps, rcl, rgbBack);
        LONG cyFont = gpi::SystemFont().maxBaselineExtent;
        // The top edge is lowered by half a line to run through the middle of the title: with yTop
        // 100 and a font height of 16 it lies at 92, while the title takes 84 to 100.
        FrameBox(hps, RECTL{rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yTop - cyFont / 2}, kRgbShadow, 1);
        std::string text = WindowText(hwnd);
        RECTL rclText{rcl.xLeft + 6, rcl.yTop - cyFont, rcl.xRight - 6, rcl.yTop};
        // DT_QUERYEXTENT only measures, shrinking rclText to the text. The fill then cuts a gap in
        // the frame, 2 pixels wider on each side, and the second call draws into it.
        WinDrawText(hps, static_cast<SHORT>(text.size()), text.c_str(), &rclText, static_cast<LONG>(rgbFore),
                    static_cast<LONG>(rgbBack), DT_LEFT | DT_MNEMONIC | DT_ERASERECT | DT_QUERYEXTENT);
        FillBox(hps, RECTL{rclText.xLeft - 2, rclText.yBottom, rclText.xRight + 2, rclText.yTop}, rgbBack);
        WinDrawText(hps, static_cast<SHORT>(text.size()), text.c_str(), &rclText, static_cast<LONG>(rgbFore),
                    static_cast<LONG>(rgbBack), DT_LEFT | DT_MNEMONIC);
        break;
    }
    case SS_FGNDRECT: FillBox(hps, rcl, rgbFore); break;
    case SS_HALFTONERECT: FillBox(hps, rcl, kRgbHalftone); break;
    case SS_BKGNDRECT: FillBox(hps, rcl, kRgbFace); break;
    case SS_FGNDFRAME: FrameBox(hps, rcl, rgbFore, 1); break;
    case SS_HALFTONEFRAME: FrameBox(hps, rcl, kRgbHalftone, 1); break;
    case SS_BKGNDFRAME: FrameBox(hps, rcl, kRgbFace, 1); break;
    case SS_SYSICON:
        FillBox(hps, rcl, rgbBack);
        // Until a handle has been set, only the background shows.
        if (psd && psd->ulHandle)
            DrawSystemIcon(hps, rcl.xLeft, rcl.yBottom, std::min(rcl.xRight, rcl.yTop), static_cast<SHORT>(psd->ulHandle));
        break;
    case SS_ICON:
        FillBox(hps, rcl, rgbBack);
        if (psd && psd->ulHandle)
            WinDrawPointer(hps, 0, 0, psd->ulHandle, 0);
        break;
    default:
        FillBox(hps, rcl, rgbBack);
        break;
    }
    WinEndPaint(hps);
}

}  // namespace

MRESULT EXPENTRY StaticWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        SetControlData(hwnd, std::make_unique<StaticData>());
        return nullptr;
    case WM_PAINT:
        PaintStatic(hwnd);
        return nullptr;
    case WM_ENABLE:  // text is drawn halftone while disabled
        // The other types look the same enabled or disabled, so they need no repaint.
        if ((WindowStyle(hwnd) & 0x00FF) == SS_TEXT)
            WinInvalidateRect(hwnd, nullptr, FALSE);
        return nullptr;
    case SM_SETHANDLE:
        // Null when the window is gone or holds no StaticData; the message is then ignored.
        if (StaticData *psd = ControlOf<StaticData>(hwnd)) {
            psd->ulHandle = LONGFROMMP(mp1);
            WinInvalidateRect(hwnd, nullptr, FALSE);
        }
        return nullptr;
    case SM_QUERYHANDLE: {
        StaticData *psd = ControlOf<StaticData>(hwnd);
        return MRFROMLONG(psd ? psd->ulHandle : 0);
    }
    case WM_QUERYDLGCODE:
        return MRFROMSHORT(DLGC_STATIC);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace os2::win
