// Message queues: posting and getting, WM_QUIT, peeking, timers and WinSendMsg across threads.
#include "pm_fixture.h"

#include <atomic>
#include <thread>

using namespace pm_test;

namespace {

std::atomic<int> sSentDepth{0};

// Logs each message it handles and replies with a number computed from mp1, so a test can check
// both that the window ran and that its reply came back. The " insend" mark is added when
// WinInSendMsg says the message was sent from another thread.
MRESULT EXPENTRY EchoProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_USER:
        Log().Add("WM_USER " + std::to_string(LONGFROMMP(mp1)) + (WinInSendMsg(NULLHANDLE) ? " insend" : ""));
        return MRFROMLONG(LONGFROMMP(mp1) * 2);
    case WM_USER + 1: {
        // Sent from another thread: calls back into the sender's window while the sender waits.
        HWND hwndBack = HWNDFROMMP(mp1);
        // The sender's EchoProc doubles 21 to 42 and this case adds one, so a reply of 43 shows
        // that the nested send finished before the outer one returned.
        MRESULT mr = WinSendMsg(hwndBack, WM_USER, MPFROMLONG(21), nullptr);
        return MRFROMLONG(LONGFROMMR(mr) + 1);
    }
    case WM_TIMER:
        Log().Add("WM_TIMER " + std::to_string(SHORT1FROMMP(mp1)));
        // Stopped at its first tick, so a test sees one log line and a later WinStopTimer finds
        // nothing to stop.
        WinStopTimer(NULLHANDLE, hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The window belongs to the thread that calls this, so that thread needs its PmThread first. Its
// parent is HWND_OBJECT: it only takes messages and is not shown.
HWND MakeEchoWindow()
{
    WinRegisterClass(NULLHANDLE, "QueueEcho", EchoProc, 0, 0);
    return WinCreateWindow(HWND_OBJECT, "QueueEcho", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 7, nullptr, nullptr);
}

}  // namespace

TEST(Queue, PostedMessagesComeInOrderAndWmQuitEndsGetMsg)
{
    PmThread pm;
    HWND hwnd = MakeEchoWindow();
    Log().Clear();
    for (int i = 1; i <= 3; ++i)
        WinPostMsg(hwnd, WM_USER, MPFROMLONG(i), nullptr);
    WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
    WinPostMsg(hwnd, WM_USER, MPFROMLONG(9), nullptr);
    QMSG qmsg;
    int cLoops = 0;
    // WinGetMsg returns FALSE when it takes WM_QUIT but still fills qmsg, so the loop counts three
    // messages and the one posted behind WM_QUIT stays queued.
    while (WinGetMsg(pm.hab(), &qmsg, NULLHANDLE, 0, 0)) {
        WinDispatchMsg(pm.hab(), &qmsg);
        ++cLoops;
    }
    EXPECT_EQ(qmsg.msg, WM_QUIT);
    EXPECT_EQ(cLoops, 3);
    EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"WM_USER 1", "WM_USER 2", "WM_USER 3"}));
    // What came after WM_QUIT is still there.
    ASSERT_TRUE(WinPeekMsg(pm.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(LONGFROMMP(qmsg.mp1), 9u);
    WinDestroyWindow(hwnd);
}

TEST(Queue, PeekWithoutRemovingLeavesTheMessageAndFiltersSelect)
{
    PmThread pm;
    HWND hwnd = MakeEchoWindow();
    WinPostMsg(hwnd, WM_USER, MPFROMLONG(1), nullptr);
    WinPostMsg(hwnd, WM_USER + 5, MPFROMLONG(2), nullptr);
    QMSG qmsg;
    // The filter's first and last message are the same, so the older WM_USER in front is passed
    // over. Zero for both, as below, means no filter.
    ASSERT_TRUE(WinPeekMsg(pm.hab(), &qmsg, NULLHANDLE, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));
    EXPECT_EQ(LONGFROMMP(qmsg.mp1), 2u);
    ASSERT_TRUE(WinPeekMsg(pm.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(qmsg.msg, WM_USER);
    ASSERT_TRUE(WinPeekMsg(pm.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(qmsg.msg, WM_USER + 5);
    EXPECT_FALSE(WinPeekMsg(pm.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
    WinDestroyWindow(hwnd);
}

TEST(Queue, InvalidWindowsAndMissingQueuesAreErrors)
{
    PmThread pm;
    EXPECT_FALSE(WinPostMsg(0x7FFF0000, WM_USER, nullptr, nullptr));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm.hab())), PMERR_INVALID_HWND);
    // A null reply could also come from a window that answered, so only the error code below tells
    // the failure apart.
    EXPECT_EQ(WinSendMsg(0x7FFF0000, WM_USER, nullptr, nullptr), nullptr);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm.hab())), PMERR_INVALID_HWND);
    EXPECT_EQ(WinGetLastError(pm.hab()), 0u);  // read once, then cleared
    // A new thread has no PmThread and so no queue. The error is kept per thread and must be read
    // inside the lambda.
    std::thread([] {
        QMSG qmsg;
        EXPECT_FALSE(WinGetMsg(NULLHANDLE, &qmsg, NULLHANDLE, 0, 0));
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(NULLHANDLE)), PMERR_NO_MSG_QUEUE);
    }).join();
}

TEST(Queue, TimerPostsWmTimerToItsWindow)
{
    PmThread pm;
    HWND hwnd = MakeEchoWindow();
    Log().Clear();
    EXPECT_EQ(WinStartTimer(pm.hab(), hwnd, 5, 10), 5);
    QMSG qmsg;
    ASSERT_TRUE(WinGetMsg(pm.hab(), &qmsg, NULLHANDLE, 0, 0));
    WinDispatchMsg(pm.hab(), &qmsg);
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"WM_TIMER 5"});
    // FALSE because EchoProc already stopped the timer while handling the tick.
    EXPECT_FALSE(WinStopTimer(pm.hab(), hwnd, 5));
    WinDestroyWindow(hwnd);
}

// A window of another thread is run by that thread while the sender waits; the sender answers
// what is sent back to it meanwhile.
TEST(Queue, SendToAnotherThreadIsCarriedOutThereAndCallbacksAreAnswered)
{
    PmThread pm;
    HWND hwndHere = MakeEchoWindow();
    // Also the signal that the other thread is ready: it stays NULLHANDLE until the window exists.
    std::atomic<HWND> hwndThere{NULLHANDLE};
    std::atomic<bool> fStop{false};
    std::thread other([&] {
        PmThread pmOther;
        hwndThere = MakeEchoWindow();
        QMSG qmsg;
        while (WinGetMsg(pmOther.hab(), &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(pmOther.hab(), &qmsg);
        // A window is destroyed by the thread that made it, while pmOther still holds that
        // thread's queue.
        WinDestroyWindow(hwndThere);
        fStop = true;
    });
    while (!hwndThere)
        std::this_thread::yield();
    Log().Clear();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndThere, WM_USER, MPFROMLONG(5), nullptr)), 10u);
    // The other thread sends 21 back to hwndHere while this thread is inside WinSendMsg. If the
    // wait did not serve incoming sends, both threads would block for ever.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndThere, WM_USER + 1, MPFROMHWND(hwndHere), nullptr)), 43u);
    // From a thread without a queue the sender simply waits.
    std::thread([&] { EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndThere, WM_USER, MPFROMLONG(7), nullptr)), 14u); }).join();
    EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"WM_USER 5 insend", "WM_USER 21 insend", "WM_USER 7 insend"}));
    // Sending to one's own window is a plain call.
    Log().Clear();
    WinSendMsg(hwndHere, WM_USER, MPFROMLONG(1), nullptr);
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"WM_USER 1"});
    // Ends the other thread's loop; without it the join below would never return.
    WinPostMsg(hwndThere, WM_QUIT, nullptr, nullptr);
    other.join();
    EXPECT_TRUE(fStop);
    WinDestroyWindow(hwndHere);
}
