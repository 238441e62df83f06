// Painting: what push buttons, static texts and entry fields put in the framebuffer, and that a
// hidden window puts nothing there.
#include "pm_fixture.h"

using namespace pm_test;

namespace {

struct Scan {
    int cDark = 0;        // text and borders
    int cBackground = 0;  // the dialog's own colour
    int cTotal = 0;
};

bool IsDark(ULONG rgb) { return ((rgb >> 16) & 0xFF) < 0x60 && ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60; }

// The pixels of a rectangle of the desktop, read through the desktop framebuffer as the dialog
// shows them.
Scan ScanArea(HWND hwndDlg, const RECTL &rclDesktop, ULONG rgbBackground)
{
    Scan scan;
    RECTL rclDlg = DesktopRect(hwndDlg);
    HPS hps = WinGetPS(hwndDlg);
    GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
    for (LONG y = rclDesktop.yBottom; y < rclDesktop.yTop; ++y)
        for (LONG x = rclDesktop.xLeft; x < rclDesktop.xRight; ++x) {
            POINTL ptl{x - rclDlg.xLeft, y - rclDlg.yBottom};
            ULONG rgb = static_cast<ULONG>(GpiQueryPel(hps, &ptl));
            scan.cDark += IsDark(rgb);
            scan.cBackground += rgb == rgbBackground;
            ++scan.cTotal;
        }
    WinReleasePS(hps);
    return scan;
}

LONG Border() { return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME); }

// Dialog 100 painted, with its background colour, inside its modal loop.
void WithPaintedDialog(const std::function<void(HWND, ULONG)> &body)
{
    RunDialog(kDlgCreate, {[&](HWND hwndDlg) {
                               WinUpdateWindow(hwndDlg);
                               body(hwndDlg, WindowPixel(hwndDlg, Border() + 1, Border() + 1));
                               WinDismissDlg(hwndDlg, 0);
                           },
                           nullptr});
}

}  // namespace

// Each row: a control of dialog 100 and what must be seen where it is.
TEST(Paint, ControlsDrawWhereTheyAre)
{
    struct Case {
        const char *pszName;
        USHORT id;
        bool fFace;  // a button face of its own colour, not the dialog's
    } cases[] = {
        {"push button", 1, true},
        {"static text", 0xFFFF, false},
        {"entry field", 11, false},
    };
    PmThread pm;
    WithPaintedDialog([&](HWND hwndDlg, ULONG rgbBackground) {
        WinSetDlgItemText(hwndDlg, 11, "WWW");
        WinUpdateWindow(hwndDlg);
        for (const Case &c : cases) {
            Scan scan = ScanArea(hwndDlg, DesktopRect(WinWindowFromID(hwndDlg, c.id)), rgbBackground);
            EXPECT_GT(scan.cDark, 0) << c.pszName;
            if (c.fFace)
                EXPECT_LT(scan.cBackground, scan.cTotal / 4) << c.pszName;
            else
                EXPECT_GT(scan.cBackground + scan.cDark, scan.cTotal / 2) << c.pszName;
        }
    });
}

TEST(Paint, EntryFieldTextAndStaticTextAppearWhenSet)
{
    PmThread pm;
    WithPaintedDialog([&](HWND hwndDlg, ULONG rgbBackground) {
        RECTL rclEntry = DesktopRect(WinWindowFromID(hwndDlg, 11));
        int cEmpty = ScanArea(hwndDlg, rclEntry, rgbBackground).cDark;
        WinSetDlgItemText(hwndDlg, 11, "WWWWWW");
        WinUpdateWindow(hwndDlg);
        EXPECT_GT(ScanArea(hwndDlg, rclEntry, rgbBackground).cDark, cEmpty + 20);
        HWND hwndStatic = WinWindowFromID(hwndDlg, 0xFFFF);
        RECTL rclStatic = DesktopRect(hwndStatic);
        WinSetWindowText(hwndStatic, "");
        WinUpdateWindow(hwndDlg);
        Scan blank = ScanArea(hwndDlg, rclStatic, rgbBackground);
        EXPECT_EQ(blank.cDark, 0);
        EXPECT_EQ(blank.cBackground, blank.cTotal);
    });
}

TEST(Paint, HiddenWindowDrawsNothingUntilShown)
{
    PmThread pm;
    WithPaintedDialog([&](HWND hwndDlg, ULONG rgbBackground) {
        // In the empty part of the dialog, right of its buttons.
        HWND hwndHidden = WinCreateWindow(hwndDlg, WC_BUTTON, "Hidden", BS_PUSHBUTTON,
                                          static_cast<SHORT>(Border() + DlgX(120)), static_cast<SHORT>(Border() + DlgY(4)),
                                          static_cast<SHORT>(DlgX(60)), static_cast<SHORT>(DlgY(12)), hwndDlg, HWND_TOP,
                                          40, nullptr, nullptr);
        ASSERT_NE(hwndHidden, NULLHANDLE);
        RECTL rcl = DesktopRect(hwndHidden);
        WinUpdateWindow(hwndDlg);
        Scan before = ScanArea(hwndDlg, rcl, rgbBackground);
        EXPECT_EQ(before.cBackground, before.cTotal);
        // Drawing through its own presentation space leaves the screen alone too.
        HPS hps = WinGetPS(hwndHidden);
        GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
        RECTL rclAll{0, 0, rcl.xRight - rcl.xLeft, rcl.yTop - rcl.yBottom};
        WinFillRect(hps, &rclAll, 0x000000);
        WinReleasePS(hps);
        Scan drawn = ScanArea(hwndDlg, rcl, rgbBackground);
        EXPECT_EQ(drawn.cBackground, drawn.cTotal);
        WinShowWindow(hwndHidden, TRUE);
        WinUpdateWindow(hwndDlg);
        Scan shown = ScanArea(hwndDlg, rcl, rgbBackground);
        EXPECT_LT(shown.cBackground, shown.cTotal / 4);
        EXPECT_GT(shown.cDark, 0);
    });
}
