// Timers: WM_TIMER made for a window's queue when a timer falls due.
#include "win/wm.h"

#include <algorithm>

namespace os2::win {

using Clock = std::chrono::steady_clock;

// Takes the first due timer in list order, not the most overdue. The next due time counts from
// now: a 100 ms timer due at 1000 but taken at 1350 is next due at 1450. A peek leaves it due.
bool TakeDueTimer(Queue *pq, const MsgFilter &filter, bool fRemove, QMSG *pqmsg)
{
    Clock::time_point now = Clock::now();
    for (Timer &timer : pq->timers) {
        if (timer.due > now || !filter.Accepts(timer.hwnd, WM_TIMER))
            continue;
        *pqmsg = QMSG{timer.hwnd, WM_TIMER, MPFROMSHORT(timer.id), nullptr, 0, {0, 0}};
        // A late timer gives one WM_TIMER, not one for every period missed.
        if (fRemove)
            timer.due = now + timer.period;
        return true;
    }
    return false;
}

bool NextTimerDue(Queue *pq, Clock::time_point *ptp)
{
    // False lets NextMessage wait without a limit, and min_element must not be dereferenced for an
    // empty list.
    if (pq->timers.empty())
        return false;
    *ptp = std::min_element(pq->timers.begin(), pq->timers.end(), [](const Timer &a, const Timer &b) {
               return a.due < b.due;
           })->due;
    return true;
}

void DropTimers(HWND hwnd)
{
    // The caller must hold the lock, as AllQueues reads the registry without taking it.
    for (Queue *pq : AllQueues())
        std::erase_if(pq->timers, [hwnd](const Timer &timer) { return timer.hwnd == hwnd; });
}

}  // namespace os2::win

using namespace os2::win;

USHORT APIENTRY WinStartTimer(HAB, HWND hwnd, USHORT idTimer, USHORT dtTimeout)
{
    WmLock lock(WmMutex());
    Queue *pq = ThreadQueue();
    if (hwnd) {
        Window *pwnd = FindWindow(hwnd);
        if (!pwnd || !pwnd->pq) {
            SetError(ErrorId(PMERR_INVALID_HWND));
            return 0;
        }
        pq = pwnd->pq;
    }
    if (!pq) {
        SetError(ErrorId(PMERR_NO_MSG_QUEUE));
        return 0;
    }
    // A timeout of 0 becomes 1 ms; with a period of 0 the timer would be due again at once.
    std::chrono::milliseconds period(std::max<USHORT>(dtTimeout, 1));
    auto it = std::find_if(pq->timers.begin(), pq->timers.end(),
                           [&](const Timer &t) { return t.hwnd == hwnd && t.id == idTimer; });
    // The same window and id restart the existing timer with the new period instead of adding a
    // second one.
    if (it != pq->timers.end())
        *it = Timer{hwnd, idTimer, Clock::now() + period, period};
    else
        pq->timers.push_back(Timer{hwnd, idTimer, Clock::now() + period, period});
    // Wakes a thread already asleep, so that it works out its waiting time again with this timer
    // included.
    NoteQueueWork(pq);
    // 0 is the failure value, so a started timer with id 0 is reported as 1.
    return idTimer ? idTimer : 1;
}

BOOL APIENTRY WinStopTimer(HAB, HWND hwnd, USHORT idTimer)
{
    WmLock lock(WmMutex());
    for (Queue *pq : AllQueues()) {
        auto n = std::erase_if(pq->timers, [&](const Timer &t) { return t.hwnd == hwnd && t.id == idTimer; });
        if (n)
            return TRUE;
    }
    SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
    return FALSE;
}
