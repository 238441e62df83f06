// The messages windows receive when they are made, shown, hidden, sized, focused and destroyed.
#include "pm_fixture.h"

using namespace pm_test;

namespace {

// A window's name in the log: its id, or "clientN" for the client of frame N.
std::string NameOf(HWND hwnd)
{
    // A null window gets a name too, because WM_SETFOCUS passes one when nothing had the focus:
    // the first activation logs "client1 WM_SETFOCUS 1 none".
    if (!hwnd)
        return "none";
    USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    // Clients share the id FID_CLIENT, so the parent frame's id tells them apart. The frame must
    // still exist and have its id when its client hears WM_CREATE or WM_DESTROY.
    if (id == FID_CLIENT)
        return "client" + std::to_string(WinQueryWindowUShort(WinQueryWindow(hwnd, QW_PARENT, FALSE), QWS_ID));
    // Eight bytes hold both class names met here, "#1" for a frame and "Record" for a child. A
    // frame with id 1 becomes "frame1", while a "Record" child keeps its bare id, as in "11".
    char szClass[8];
    WinQueryClassName(hwnd, sizeof szClass, szClass);
    return (std::string(szClass) == "#1" ? "frame" : "") + std::to_string(id);
}

// WM_SIZE packs a width in the low half and a height in the high half, the old size in mp1 and the
// new one in mp2, so shrinking child 11 logs "50x20 40x15".
std::string Size(MPARAM mp) { return std::to_string(SHORT1FROMMP(mp)) + "x" + std::to_string(SHORT2FROMMP(mp)); }

// Logs what the window hears; true if it is one of the logged messages.
bool Record(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    std::string name = NameOf(hwnd);
    switch (msg) {
    case WM_CREATE: Log().Add(name + " WM_CREATE"); return true;
    case WM_DESTROY: Log().Add(name + " WM_DESTROY"); return true;
    case WM_SHOW: Log().Add(name + " WM_SHOW " + std::to_string(SHORT1FROMMP(mp1))); return true;
    case WM_SIZE: Log().Add(name + " WM_SIZE " + Size(mp1) + " " + Size(mp2)); return true;
    case WM_PAINT: Log().Add(name + " WM_PAINT"); return true;
    case WM_ACTIVATE: Log().Add(name + " WM_ACTIVATE " + std::to_string(SHORT1FROMMP(mp1))); return true;
    // mp2 is 1 for the window that gains the focus and 0 for the one that loses it; mp1 is the
    // other window of the pair, so "11 WM_SETFOCUS 0 client2" means 11 lost it to client2.
    case WM_SETFOCUS:
        Log().Add(name + " WM_SETFOCUS " + std::to_string(SHORT1FROMMP(mp2)) + " " + NameOf(HWNDFROMMP(mp1)));
        return true;
    default: return false;
    }
}

MRESULT EXPENTRY RecordProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Record(hwnd, msg, mp1, mp2);
    // Logged messages still go to the default procedure, so recording does not replace the
    // window's normal handling.
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The frame procedure that subclassing returned. One variable serves both frames because both are
// of the same window class.
PFNWP sFrameProc = nullptr;

MRESULT EXPENTRY RecordFrameProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    // Only activation and showing are logged for frames. Logging the rest would add frame lines
    // for sizing and painting that the expected rows don't have.
    if (msg == WM_ACTIVATE || msg == WM_SHOW)
        Record(hwnd, msg, mp1, mp2);
    return sFrameProc(hwnd, msg, mp1, mp2);
}

HWND MakeFrame(USHORT id, HWND *phwndClient)
{
    ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
    // The frame style is 0, so the window starts hidden. Its client is of class "Record", which
    // has to be registered before this call.
    HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Record", "Frame", 0, 0, id, phwndClient);
    // The frame is subclassed only once it exists, so nothing it hears during its own creation
    // reaches the log.
    sFrameProc = WinSubclassWindow(hwndFrame, RecordFrameProc);
    return hwndFrame;
}

HWND MakeChild(HWND hwndParent, USHORT id, ULONG flStyle)
{
    // Children are all made at the same place and size, each on top. That is why hiding child 12
    // uncovers child 11 and makes it paint again.
    return WinCreateWindow(hwndParent, "Record", "", flStyle, 10, 10, 50, 20, hwndParent, HWND_TOP, id, nullptr,
                           nullptr);
}

}  // namespace

// Each row is done after the one before it, on the same windows: frames 1 and 2 (made hidden,
// as a program makes its main window) with their clients, and children 11 and 12 of client 1.
TEST(Messages, WindowsHearWhatPmSendsOnCreationShowingAndFocus)
{
    PmThread pm;
    WinRegisterClass(pm.hab(), "Record", RecordProc, 0, 0);
    // These live outside the table because the rows capture them by reference: one row fills in a
    // handle and later rows use it.
    HWND hwndClient1 = NULLHANDLE, hwndClient2 = NULLHANDLE, hwnd11 = NULLHANDLE, hwnd12 = NULLHANDLE;
    HWND hwndFrame1 = NULLHANDLE, hwndFrame2 = NULLHANDLE;
    LONG cyTitle = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    // The frames are 200x120 with a one-pixel border on each side, leaving 198x118, and the title
    // bar takes its height from that. A 20-pixel title bar would give "198x98".
    std::string clientSize = "198x" + std::to_string(118 - cyTitle);
    struct Case {
        const char *pszName;
        std::function<void()> act;
        std::vector<std::string> expected;
        bool fPaints = true;  // false: the row is about other messages; repainting is left out
    } cases[] = {
        {"standard window made hidden", [&] { hwndFrame1 = MakeFrame(1, &hwndClient1); }, {"client1 WM_CREATE"}},
        {"placed, shown and activated",
         [&] {
             WinSetWindowPos(hwndFrame1, HWND_TOP, 50, 50, 200, 120, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
         },
         {"client1 WM_SIZE 0x0 " + clientSize, "frame1 WM_SHOW 1", "frame1 WM_ACTIVATE 1",
          "client1 WM_SETFOCUS 1 none", "client1 WM_PAINT"}},
        {"visible child made", [&] { hwnd11 = MakeChild(hwndClient1, 11, WS_VISIBLE); },
         {"11 WM_CREATE", "11 WM_PAINT"}},
        {"hidden child made", [&] { hwnd12 = MakeChild(hwndClient1, 12, 0); }, {"12 WM_CREATE"}},
        {"hidden child shown", [&] { WinShowWindow(hwnd12, TRUE); }, {"12 WM_SHOW 1", "12 WM_PAINT"}},
        // What it uncovers is painted again by its parent, and by its sibling there.
        {"child hidden", [&] { WinShowWindow(hwnd12, FALSE); }, {"12 WM_SHOW 0", "client1 WM_PAINT", "11 WM_PAINT"}},
        {"child made smaller", [&] { WinSetWindowPos(hwnd11, NULLHANDLE, 0, 0, 40, 15, SWP_SIZE); },
         {"11 WM_SIZE 50x20 40x15", "client1 WM_PAINT", "11 WM_PAINT"}},
        {"focus within the frame", [&] { WinSetFocus(HWND_DESKTOP, hwnd11); },
         {"client1 WM_SETFOCUS 0 11", "11 WM_SETFOCUS 1 client1"}},
        {"second frame shown", [&] {
             hwndFrame2 = MakeFrame(2, &hwndClient2);
             // At x 300 this frame is clear of the first, which ends at 250, so client 1 has
             // nothing to repaint. Without SWP_ACTIVATE the focus stays on child 11, as the next
             // row expects.
             WinSetWindowPos(hwndFrame2, HWND_TOP, 300, 50, 200, 120, SWP_SIZE | SWP_MOVE | SWP_SHOW);
         }, {"client2 WM_CREATE", "client2 WM_SIZE 0x0 " + clientSize, "frame2 WM_SHOW 1", "client2 WM_PAINT"}},
        {"focus into the other frame", [&] { WinSetFocus(HWND_DESKTOP, hwndClient2); },
         {"11 WM_SETFOCUS 0 client2", "frame1 WM_ACTIVATE 0", "frame2 WM_ACTIVATE 1", "client2 WM_SETFOCUS 1 11"}},
        {"first frame activated again: the focus goes back where it was",
         [&] { WinSetActiveWindow(HWND_DESKTOP, hwndFrame1); },
         {"client2 WM_SETFOCUS 0 11", "frame2 WM_ACTIVATE 0", "frame1 WM_ACTIVATE 1", "11 WM_SETFOCUS 1 client2"},
         false},
        {"second frame destroyed: its client hears WM_DESTROY",
         [&] { WinDestroyWindow(hwndFrame2); }, {"client2 WM_DESTROY"}},
    };
    for (const Case &c : cases) {
        Log().Clear();
        c.act();
        // Painting and other queued messages arrive only when the queue is run; without this the
        // WM_PAINT lines would be missing or fall into the next row.
        Pump();
        std::vector<std::string> heard = Log().Lines();
        if (!c.fPaints)
            std::erase_if(heard, [](const std::string &line) { return line.ends_with(" WM_PAINT"); });
        // The whole list is compared, so an extra message or a changed order fails the row as well
        // as a missing one.
        EXPECT_EQ(heard, c.expected) << c.pszName;
    }
    // This takes client 1 and its children along; the last row has already destroyed the second
    // frame.
    WinDestroyWindow(hwndFrame1);
}
