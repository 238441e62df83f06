// The entry field's margin: with ES_MARGIN the text keeps half a character's width from the border.
#include "pm_fixture.h"

using namespace pm_test;

// Measures the margin from drawn pixels: the first callback selects the entry field's text, scans
// one row for the border and the highlight, and dismisses the dialog. The checks then compare the
// gap with the font's average character width.
TEST(EntryFieldMargin, TextStartsHalfACharacterInsideTheBorder)
{
    PmThread pm;
    // The -1 marks a colour not yet found, since the scan starts at 0. If no highlight is drawn,
    // the margin check fails.
    LONG xBorder = -1, xText = -1, xTextRight = -1, cxField = 0;
    RunDialog(kDlgCreate, {[&](HWND hwndDlg) {
                               HWND hwndEntry = WinWindowFromID(hwndDlg, 11);
                               WinSetWindowText(hwndEntry, "WWW");
                               WinSetFocus(HWND_DESKTOP, hwndEntry);
                               // Selecting all three characters gives the text a background colour
                               // that the scan can tell from paper.
                               WinSendMsg(hwndEntry, EM_SETSEL, MPFROM2SHORT(0, 3), nullptr);
                               Pump();
                               RECTL rcl;
                               WinQueryWindowRect(hwndEntry, &rcl);
                               cxField = rcl.xRight;
                               // Along the middle row: the border's black, then paper, then the
                               // selected text's highlight.
                               for (LONG x = 0; x < rcl.xRight; ++x) {
                                   ULONG pel = WindowPixel(hwndEntry, x, rcl.yTop / 2);
                                   // Only the first black pel counts, so later black, such as the
                                   // right border, leaves the value alone.
                                   if (pel == 0x000000 && xBorder < 0)
                                       xBorder = x;
                                   if (pel == 0x000080) {
                                       if (xText < 0)
                                           xText = x;
                                       xTextRight = x;
                                   }
                               }
                               WinDismissDlg(hwndDlg, 0);
                           },
                           [](HWND, USHORT) { return true; }});
    FONTMETRICS fm;
    HPS hps = WinGetPS(HWND_DESKTOP);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    EXPECT_EQ(xBorder, 1);
    // The extra 1 leaves out the border pel itself: a border at 1 and text at 6 give 4 pels of
    // paper, enough for an average width of 9, whose half rounds down to 4.
    EXPECT_GE(xText - xBorder - 1, fm.lAveCharWidth / 2) << "paper between the border and the text";
    EXPECT_GT(xTextRight, xText);
    EXPECT_LT(xTextRight, cxField);
}
