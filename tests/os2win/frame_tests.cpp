// Frames and dialog geometry: standard windows and their clients, the desktop, dialog placement.
#include "pm_fixture.h"

#include <cstdio>
#include <cstdlib>

using namespace pm_test;

namespace {

constexpr ULONG kClientRgb = 0xC02020;

// A status window made as the installer makes it: hidden, then placed and shown.
HWND MakeStatusWindow(ULONG flClientStyle, HWND *phwndClient)
{
    WinRegisterClass(NULLHANDLE, "FillClient", os2::win::SolidClientProc<kClientRgb>, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
    HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "FillClient", "Status", flClientStyle, 0, 0,
                                        phwndClient);
    WinSetWindowPos(hwndFrame, HWND_TOP, 100, 100, 200, 120, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    Pump();
    return hwndFrame;
}

LONG Border() { return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME); }
LONG TitleHeight() { return WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR); }

}  // namespace

TEST(Frame, StandardWindowClientIsShownWhateverStyleItIsGiven)
{
    PmThread pm;
    for (ULONG flClientStyle : {ULONG{0}, ULONG{WS_VISIBLE}, ULONG{WS_CLIPSIBLINGS}}) {
        HWND hwndClient = NULLHANDLE;
        HWND hwndFrame = MakeStatusWindow(flClientStyle, &hwndClient);
        ASSERT_NE(hwndClient, NULLHANDLE);
        EXPECT_TRUE(WinIsWindowVisible(hwndClient)) << std::hex << flClientStyle;
        EXPECT_TRUE(WinQueryWindowULong(hwndClient, QWL_STYLE) & WS_VISIBLE) << std::hex << flClientStyle;
        EXPECT_EQ(WindowPixel(hwndClient, 5, 5), kClientRgb) << "client style " << std::hex << flClientStyle;
        WinDestroyWindow(hwndFrame);
    }
}

namespace {

// The desktop's colour everywhere at first; a window paints over it and leaves it when it goes.
bool DesktopPaintedFromTheStart()
{
    PmThread pm;
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    ULONG rgb = WindowPixel(HWND_DESKTOP, 0, 0);
    std::fprintf(stderr, "desktop %06lx\n", static_cast<unsigned long>(rgb));
    bool fOk = rgb != 0 && WindowPixel(HWND_DESKTOP, cx - 1, cy - 1) == rgb &&
               WindowPixel(HWND_DESKTOP, cx / 2, cy / 2) == rgb;
    HWND hwndClient = NULLHANDLE;
    HWND hwndFrame = MakeStatusWindow(0, &hwndClient);
    RECTL rclClient = DesktopRect(hwndClient);
    fOk = fOk && WindowPixel(hwndClient, 5, 5) == kClientRgb &&
          WindowPixel(HWND_DESKTOP, rclClient.xLeft - 20, rclClient.yBottom - 20) == rgb;
    WinDestroyWindow(hwndFrame);
    return fOk && WindowPixel(HWND_DESKTOP, rclClient.xLeft + 5, rclClient.yBottom + 5) == rgb;
}

}  // namespace

// Run in a process of its own, so that the desktop is made by this test.
TEST(Frame, DesktopIsPaintedWhenItIsMadeAndWindowsPaintOverIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(DesktopPaintedFromTheStart() ? 0 : 1), ::testing::ExitedWithCode(0), "desktop");
}

// Each row: a template, its owner, and where the area inside the frame's border and below its
// title bar must begin on the screen.
TEST(Frame, DialogTemplatesArePlacedFromTheirOwnerUnlessScreenAligned)
{
    PmThread pm;
    HWND hwndOwnerClient = NULLHANDLE;
    HWND hwndOwner = MakeStatusWindow(0, &hwndOwnerClient);
    LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The installer's status frame: hidden, a quarter of the screen in from the left, at half height.
    WinSetWindowPos(hwndOwner, HWND_TOP, static_cast<SHORT>(cxScreen / 4), static_cast<SHORT>(cyScreen / 2),
                    static_cast<SHORT>(cxScreen / 2), static_cast<SHORT>(cyScreen / 4), SWP_MOVE | SWP_SIZE | SWP_HIDE);
    struct Case {
        const char *pszName;
        USHORT idDlg;
        HWND hwndOwner;
        LONG xInner, yInner;
    } cases[] = {
        {"owned by a hidden frame", kDlgCreate, hwndOwner, cxScreen / 4 + DlgX(20), cyScreen / 2 + DlgY(20)},
        {"below and left of its owner", kDlgBelow, hwndOwner, cxScreen / 4 + DlgX(-8), cyScreen / 2 + DlgY(-24)},
        {"owned by the desktop", kDlgCreate, HWND_DESKTOP, DlgX(20), DlgY(20)},
        {"without an owner", kDlgCreate, NULLHANDLE, DlgX(20), DlgY(20)},
        {"screen aligned", kDlgScreen, hwndOwner, DlgX(20), DlgY(20)},
    };
    for (const Case &c : cases) {
        HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, c.hwndOwner, WinDefDlgProc, TestModule(), c.idDlg, nullptr);
        ASSERT_NE(hwndDlg, NULLHANDLE) << c.pszName;
        RECTL rcl = DesktopRect(hwndDlg);
        EXPECT_EQ(rcl.xLeft + Border(), c.xInner) << c.pszName;
        EXPECT_EQ(rcl.yBottom + Border(), c.yInner) << c.pszName;
        EXPECT_GE(rcl.xLeft, 0) << c.pszName;
        EXPECT_GE(rcl.yBottom, 0) << c.pszName;
        WinDestroyWindow(hwndDlg);
    }
    WinDestroyWindow(hwndOwner);
}

// The template's size is the inside of the frame; border and title bar are added around it.
TEST(Frame, DialogFrameGrowsAroundTheTemplateAreaAndItemsSitInIt)
{
    PmThread pm;
    struct Case {
        USHORT idDlg;
        LONG cxInner, cyInner, cBorder, cyTitle;
        LONG xItem, yItem;  // item 1 (static or button) in template units
    } cases[] = {
        {kDlgText, 286, 102, Border(), TitleHeight(), 5, 31},
        {kDlgCreate, 229, 59, Border(), TitleHeight(), 6, 4},
        {kDlgBare, 100, 50, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, TestModule(), c.idDlg, nullptr);
        ASSERT_NE(hwndDlg, NULLHANDLE) << c.idDlg;
        RECTL rcl;
        WinQueryWindowRect(hwndDlg, &rcl);
        EXPECT_EQ(rcl.xRight, DlgX(c.cxInner) + 2 * c.cBorder) << c.idDlg;
        EXPECT_EQ(rcl.yTop, DlgY(c.cyInner) + 2 * c.cBorder + c.cyTitle) << c.idDlg;
        SWP swp;
        WinQueryWindowPos(WinWindowFromID(hwndDlg, 1), &swp);
        EXPECT_EQ(swp.x, c.cBorder + DlgX(c.xItem)) << c.idDlg;
        EXPECT_EQ(swp.y, c.cBorder + DlgY(c.yItem)) << c.idDlg;
        if (HWND hwndTitle = WinWindowFromID(hwndDlg, FID_TITLEBAR)) {
            // The text at the top of the template shows below the title bar, not under it.
            RECTL rclTitle = DesktopRect(hwndTitle), rclItem = DesktopRect(WinWindowFromID(hwndDlg, 1));
            EXPECT_LE(rclItem.yTop, rclTitle.yBottom) << c.idDlg;
            EXPECT_EQ(rclTitle.yBottom, DesktopRect(hwndDlg).yBottom + c.cBorder + DlgY(c.cyInner)) << c.idDlg;
        }
        WinDestroyWindow(hwndDlg);
    }
}

namespace {

// The installer centres its dialogs from WM_INITDLG by the frame's rectangle.
MRESULT EXPENTRY CentringDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_INITDLG)
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    RECTL rclDesktop, rclDialog;
    WinQueryWindowRect(HWND_DESKTOP, &rclDesktop);
    WinQueryWindowRect(hwnd, &rclDialog);
    LONG x = (rclDesktop.xRight - rclDialog.xRight + rclDialog.xLeft) / 2;
    LONG y = (rclDesktop.yTop - rclDialog.yTop + rclDialog.yBottom) / 2;
    WinSetWindowPos(hwnd, HWND_TOP, static_cast<SHORT>(x), static_cast<SHORT>(y), 0, 0, SWP_MOVE | SWP_ACTIVATE);
    return nullptr;
}

}  // namespace

TEST(Frame, DialogCentredByItsFrameRectangleIsWhollyOnTheScreen)
{
    PmThread pm;
    HWND hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, CentringDlgProc, TestModule(), kDlgText, nullptr);
    ASSERT_NE(hwndDlg, NULLHANDLE);
    LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    RECTL rcl = DesktopRect(hwndDlg);
    EXPECT_EQ(rcl.xLeft, (cxScreen - (rcl.xRight - rcl.xLeft)) / 2);
    EXPECT_EQ(rcl.yBottom, (cyScreen - (rcl.yTop - rcl.yBottom)) / 2);
    EXPECT_GE(rcl.xLeft, 0);
    EXPECT_LE(rcl.yTop, cyScreen);
    // The controls moved with the frame.
    RECTL rclStatic = DesktopRect(WinWindowFromID(hwndDlg, 1));
    EXPECT_EQ(rclStatic.xLeft, rcl.xLeft + Border() + DlgX(5));
    EXPECT_TRUE(WinIsWindowVisible(hwndDlg));
    WinDestroyWindow(hwndDlg);
}

// The title a program gives the title bar is the frame's title too, as the transcript names it.
TEST(Frame, TitleBarTextIsTheFramesTitle)
{
    PmThread pm;
    HWND hwndClient = NULLHANDLE;
    HWND hwndFrame = MakeStatusWindow(0, &hwndClient);
    ASSERT_TRUE(WinSetWindowText(WinWindowFromID(hwndFrame, FID_TITLEBAR), "Renamed"));
    char sz[32] = "";
    WinQueryWindowText(hwndFrame, sizeof sz, sz);
    EXPECT_STREQ(sz, "Renamed");
    WinDestroyWindow(hwndFrame);
}
