// The list box's scroll bar: shown while the items outnumber the rows, worked by the mouse as the
// input router delivers it (arrows, trough, thumb), and kept in step with keys and LM_SETTOPINDEX.
#include "pm_fixture.h"

#include <string>

using namespace pm_test;

namespace {

constexpr USHORT kSingle = 31;
constexpr ULONG kRgbWhite = 0xFFFFFF, kRgbFace = 0xD4D4D4, kRgbThumb = 0x808080;

SHORT Send(HWND hwnd, USHORT msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr)
{
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, msg, mp1, mp2)));
}

void Fill(HWND hwndList, int cItems)
{
    for (int i = 0; i < cItems; ++i) {
        std::string text = "item" + std::to_string(100 + i);
        Send(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>(text.c_str()));
    }
    Pump();
}

// A press and release of button 1 at (x, y) of the list, as the mouse gives them.
void ClickAt(HWND hwndList, LONG x, LONG y)
{
    RECTL rcl = DesktopRect(hwndList);
    os2::win::InjectMouse(WM_BUTTON1DOWN, rcl.xLeft + x, rcl.yBottom + y, 0);
    os2::win::InjectMouse(WM_BUTTON1UP, rcl.xLeft + x, rcl.yBottom + y, 0);
    Pump();
}

struct Geometry {
    LONG cx, cy, xBar;  // xBar: the middle of the scroll bar
    LONG yUp, yDown;    // the middles of the arrow boxes
    LONG yBelowUp, yAboveDown;  // the first pel of the trough under the up arrow, the last above the down arrow
    LONG yThumbHigh, yThumbLow;  // inside the thumb when it is at the top, at the bottom
};

Geometry GeometryOf(HWND hwndList)
{
    RECTL rcl;
    WinQueryWindowRect(hwndList, &rcl);
    // Inside the border, a bar 12 pels wide along the right, arrow boxes 12 pels high.
    return Geometry{rcl.xRight,          rcl.yTop, rcl.xRight - 1 - 6, rcl.yTop - 1 - 6, 1 + 6, rcl.yTop - 1 - 12 - 1,
                    1 + 12,              rcl.yTop - 1 - 12 - 3, 1 + 12 + 2};
}

SHORT Top(HWND hwndList) { return Send(hwndList, LM_QUERYTOPINDEX); }

void WithList(const std::function<void(HWND, HWND)> &body)
{
    RunDialog(kDlgList, {[&](HWND hwndDlg) {
                             body(hwndDlg, WinWindowFromID(hwndDlg, kSingle));
                             WinDismissDlg(hwndDlg, 0);
                         },
                         [](HWND, USHORT) { return true; }});
}

}  // namespace

TEST(ListBoxScroll, ArrowsTroughAndThumbScrollTheList)
{
    PmThread pm;
    WithList([](HWND, HWND hwndList) {
        Fill(hwndList, 30);
        Geometry g = GeometryOf(hwndList);
        SHORT cRows = 0;
        ClickAt(hwndList, g.xBar, g.yDown);
        EXPECT_EQ(Top(hwndList), 1) << "down arrow";
        ClickAt(hwndList, g.xBar, g.yDown);  // quick enough to be a double-click: one more row
        EXPECT_EQ(Top(hwndList), 2) << "down arrow again";
        ClickAt(hwndList, g.xBar, g.yUp);
        EXPECT_EQ(Top(hwndList), 1) << "up arrow";
        ClickAt(hwndList, g.xBar, g.yAboveDown);
        cRows = static_cast<SHORT>(Top(hwndList) - 1);
        EXPECT_GT(cRows, 1) << "page down: a page of rows";
        ClickAt(hwndList, g.xBar, g.yBelowUp);
        EXPECT_EQ(Top(hwndList), 1) << "page up";
        // End: the last item on the last row, the thumb at the bottom of the trough.
        WinSendMsg(hwndList, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_END));
        Pump();
        EXPECT_EQ(Top(hwndList), 30 - cRows);
        EXPECT_EQ(WindowPixel(hwndList, g.xBar, g.yThumbLow), kRgbThumb);
        EXPECT_EQ(WindowPixel(hwndList, g.xBar, g.yThumbHigh), kRgbFace);
        ClickAt(hwndList, g.xBar, g.yDown);
        EXPECT_EQ(Top(hwndList), 30 - cRows) << "the down arrow goes no further";
        // The thumb taken at the bottom and drawn to the top: back to the first item.
        RECTL rcl = DesktopRect(hwndList);
        os2::win::InjectMouse(WM_BUTTON1DOWN, rcl.xLeft + g.xBar, rcl.yBottom + g.yAboveDown, 0);
        os2::win::InjectMouse(WM_MOUSEMOVE, rcl.xLeft + g.xBar, rcl.yBottom + g.cy / 2, 0);
        os2::win::InjectMouse(WM_MOUSEMOVE, rcl.xLeft + g.xBar, rcl.yTop + 40, 0);
        os2::win::InjectMouse(WM_BUTTON1UP, rcl.xLeft + g.xBar, rcl.yTop + 40, 0);
        Pump();
        EXPECT_EQ(Top(hwndList), 0) << "thumb drawn to the top";
        EXPECT_EQ(WindowPixel(hwndList, g.xBar, g.yThumbHigh), kRgbThumb);
        // The program's LM_SETTOPINDEX moves the thumb as well.
        Send(hwndList, LM_SETTOPINDEX, MPFROMSHORT(30 - cRows));
        Pump();
        EXPECT_EQ(WindowPixel(hwndList, g.xBar, g.yThumbLow), kRgbThumb);
        EXPECT_EQ(WindowPixel(hwndList, g.xBar, g.yThumbHigh), kRgbFace);
        // None of it touched the selection.
        EXPECT_EQ(Send(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), 29) << "End selected the last";
    });
}

TEST(ListBoxScroll, TopSetToTheLastItemIsReachedBackWithTheUpArrow)
{
    PmThread pm;
    WithList([](HWND, HWND hwndList) {
        Fill(hwndList, 12);
        Geometry g = GeometryOf(hwndList);
        Send(hwndList, LM_SETTOPINDEX, MPFROMSHORT(11));  // as the drive list does for Z:
        Pump();
        EXPECT_EQ(WindowPixel(hwndList, g.xBar, g.yThumbLow), kRgbThumb);
        for (int i = 0; i < 11; ++i)
            ClickAt(hwndList, g.xBar, g.yUp);
        EXPECT_EQ(Top(hwndList), 0);
        EXPECT_EQ(Send(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), LIT_NONE);
    });
}

TEST(ListBoxScroll, NoBarWhileEveryItemHasItsRow)
{
    PmThread pm;
    WithList([](HWND, HWND hwndList) {
        Fill(hwndList, 2);
        Geometry g = GeometryOf(hwndList);
        EXPECT_EQ(WindowPixel(hwndList, g.xBar, g.yThumbLow), kRgbWhite);
        ClickAt(hwndList, g.xBar, g.yUp);  // on the first row: it selects
        EXPECT_EQ(Send(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), 0);
        EXPECT_EQ(Top(hwndList), 0);
    });
}
