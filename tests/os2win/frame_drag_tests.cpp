// Dragging a frame by its title bar with the mouse, as the input router delivers it.
#include "pm_fixture.h"

using namespace pm_test;

namespace {

constexpr ULONG kClientRgb = 0x20A040, kDesktopRgb = 0x3A6E8F;

// A titled frame at (100, 100), 200 × 120, with a client.
HWND MakeFrame(HWND *phwndClient)
{
    WinRegisterClass(NULLHANDLE, "GreenClient", os2::win::SolidClientProc<kClientRgb>, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
    HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "GreenClient", "Dragged", 0, 0, 0, phwndClient);
    WinSetWindowPos(hwndFrame, HWND_TOP, 100, 100, 200, 120, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    Pump();
    return hwndFrame;
}

HWND MakeTopLevel(HWND hwndOwner, ULONG flExtra, SHORT x, SHORT y)
{
    return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE | flExtra, x, y, 40, 30, hwndOwner, HWND_TOP, 0,
                           nullptr, nullptr);
}

POINTL Origin(HWND hwnd)
{
    RECTL rcl = DesktopRect(hwnd);
    return POINTL{rcl.xLeft, rcl.yBottom};
}

// A button down at the point, through each of the moves, up at the last: handled as each comes,
// or all at once afterwards, as when the mouse is faster than the program.
enum class Handled { EachAtOnce, AllAfterwards };
void Drag(USHORT msgDown, POINTL ptlFrom, const std::vector<POINTL> &moves, Handled handled = Handled::EachAtOnce)
{
    auto step = [&] {
        if (handled == Handled::EachAtOnce)
            Pump();
    };
    os2::win::InjectMouse(msgDown, ptlFrom.x, ptlFrom.y, 0);
    step();
    for (const POINTL &ptl : moves) {
        os2::win::InjectMouse(WM_MOUSEMOVE, ptl.x, ptl.y, 0);
        step();
    }
    const POINTL ptlEnd = moves.empty() ? ptlFrom : moves.back();
    os2::win::InjectMouse(msgDown == WM_BUTTON1DOWN ? WM_BUTTON1UP : WM_BUTTON2UP, ptlEnd.x, ptlEnd.y, 0);
    Pump();
}

POINTL TitleGrip(HWND hwndFrame)
{
    RECTL rcl = DesktopRect(WinWindowFromID(hwndFrame, FID_TITLEBAR));
    return POINTL{rcl.xLeft + 20, rcl.yBottom + 4};
}

}  // namespace

TEST(FrameDrag, TitleBarDragMovesTheFrameItsChildrenAndTheWindowsItOwns)
{
    PmThread pm;
    HWND hwndClient = NULLHANDLE;
    HWND hwndFrame = MakeFrame(&hwndClient);
    HWND hwndOwned = MakeTopLevel(hwndFrame, 0, 320, 60);
    HWND hwndStays = MakeTopLevel(hwndFrame, FS_NOMOVEWITHOWNER, 400, 60);
    HWND hwndUnowned = MakeTopLevel(NULLHANDLE, 0, 480, 60);
    const POINTL ptlClient = Origin(hwndClient);
    const POINTL ptlGrip = TitleGrip(hwndFrame);

    // Through a point on the way, to end 50 right and 40 down from where it was grabbed.
    Drag(WM_BUTTON1DOWN, ptlGrip, {{ptlGrip.x + 7, ptlGrip.y + 3}, {ptlGrip.x + 50, ptlGrip.y - 40}});

    EXPECT_EQ(Origin(hwndFrame).x, 150);
    EXPECT_EQ(Origin(hwndFrame).y, 60);
    EXPECT_EQ(Origin(hwndClient).x, ptlClient.x + 50);
    EXPECT_EQ(Origin(hwndClient).y, ptlClient.y - 40);
    EXPECT_EQ(Origin(hwndOwned).x, 370);
    EXPECT_EQ(Origin(hwndOwned).y, 20);
    EXPECT_EQ(Origin(hwndStays).x, 400);
    EXPECT_EQ(Origin(hwndUnowned).x, 480);
    // Drawn at its new place; where it was, the desktop shows again.
    EXPECT_EQ(WindowPixel(hwndClient, 2, 2), kClientRgb);
    EXPECT_EQ(WindowPixel(HWND_DESKTOP, 105, 215), kDesktopRgb);

    // With the button up the drag is over: the mouse moves on alone.
    os2::win::InjectMouse(WM_MOUSEMOVE, ptlGrip.x + 120, ptlGrip.y + 60, 0);
    Pump();
    EXPECT_EQ(Origin(hwndFrame).x, 150);
    EXPECT_EQ(Origin(hwndFrame).y, 60);
    WinDestroyWindow(hwndUnowned);
    WinDestroyWindow(hwndStays);
    WinDestroyWindow(hwndOwned);
    WinDestroyWindow(hwndFrame);
}

TEST(FrameDrag, PressesElsewhereOrWithTheOtherButtonMoveNothing)
{
    PmThread pm;
    HWND hwndClient = NULLHANDLE;
    HWND hwndFrame = MakeFrame(&hwndClient);
    const POINTL ptlInClient{Origin(hwndClient).x + 10, Origin(hwndClient).y + 10};
    const struct {
        const char *pszWhat;
        USHORT msgDown;
        POINTL ptlFrom;
    } cases[] = {
        {"button 1 in the client", WM_BUTTON1DOWN, ptlInClient},
        {"button 2 on the title bar", WM_BUTTON2DOWN, TitleGrip(hwndFrame)},
        {"button 1 on the desktop", WM_BUTTON1DOWN, {20, 20}},
    };
    for (const auto &c : cases) {
        Drag(c.msgDown, c.ptlFrom, {{c.ptlFrom.x + 30, c.ptlFrom.y - 30}});
        EXPECT_EQ(Origin(hwndFrame).x, 100) << c.pszWhat;
        EXPECT_EQ(Origin(hwndFrame).y, 100) << c.pszWhat;
    }
    WinDestroyWindow(hwndFrame);
}

// The messages go to the title bar while button 1 is down, wherever the pointer is; the frame
// never leaves the pointer behind, however far and fast it goes.
TEST(FrameDrag, FastMovesFarOutsideTheTitleBarStillMoveTheFrameTheWholeWay)
{
    for (Handled handled : {Handled::EachAtOnce, Handled::AllAfterwards}) {
        PmThread pm;
        HWND hwndClient = NULLHANDLE;
        HWND hwndFrame = MakeFrame(&hwndClient);
        const POINTL ptlGrip = TitleGrip(hwndFrame);
        Drag(WM_BUTTON1DOWN, ptlGrip, {{ptlGrip.x + 300, ptlGrip.y - 90}, {ptlGrip.x - 60, ptlGrip.y + 20}}, handled);
        EXPECT_EQ(Origin(hwndFrame).x, 40) << (handled == Handled::EachAtOnce ? "each at once" : "all afterwards");
        EXPECT_EQ(Origin(hwndFrame).y, 120);
        WinDestroyWindow(hwndFrame);
    }
}
