// Anchor blocks and message queues: posting, sending across threads, getting and dispatching.
#include "win/wm.h"
#include "win/input.h"
#include "display/automation.h"
#include "display/unanswered.h"
#include "display/window.h"

#include <algorithm>

namespace os2::win {
namespace {

// Gives threads their message queues and moves messages between them under the one lock. Posting
// appends a QMSG and wakes the queue's thread, while WinSendMsg to another thread's window leaves
// a pointer to a SentMessage on its own stack in the target queue and blocks until CarryOutSent
// marks it done. NextMessage is the loop behind WinGetMsg and WinPeekMsg, and carries out sent
// messages and calls before it hands a message back. The registry owns the queues, and a thread
// must have called WinCreateMsgQueue before it can get messages. fWaiting, set before a wait and
// cleared by NoteQueueWork, is what AllIdle and WaitIdle judge by.
struct QueueRegistry {
    std::map<HMQ, std::unique_ptr<Queue>> queues;
    HMQ hmqNext = 1;
    HAB habNext = 1;
    std::condition_variable cvIdle;
};

QueueRegistry &Registry()
{
    // Never destroyed: threads may still use it while the process exits.
    static QueueRegistry *pQueueRegistry = new QueueRegistry;
    return *pQueueRegistry;
}

// Borrowed from the registry's map, so it has to be nulled when WinDestroyMsgQueue erases the
// entry.
thread_local Queue *tpQueue = nullptr;
thread_local HAB tHab = NULLHANDLE;

ULONG NowMs()
{
    using namespace std::chrono;
    return static_cast<ULONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void MarkWaiting(Queue *pq)
{
    // Needs the lock held, and the caller must go straight into its wait without letting it go, or
    // WaitIdle could count a running thread as idle.
    pq->fWaiting = true;
    Registry().cvIdle.notify_all();
}

// Carries out the oldest message sent to this thread; the lock is let go during the call.
void CarryOutSent(WmLock &lock, Queue *pq)
{
    SentMessage *psm = pq->sent.front();
    // Taken off before the lock is let go: the window procedure may get messages itself and would
    // otherwise carry this one out again.
    pq->sent.pop_front();
    // The window may have been destroyed since the send; the sender is then released with a null
    // result.
    bool fWindow = FindWindow(psm->hwnd) != nullptr;
    ++pq->cInSend;
    lock.unlock();
    MRESULT mr = fWindow ? CallWindowProc(psm->hwnd, psm->msg, psm->mp1, psm->mp2) : nullptr;
    lock.lock();
    --pq->cInSend;
    psm->result = mr;
    // The SentMessage is on the sender's stack and may vanish once the sender sees fDone, so
    // everything up to the last notify happens before the lock is released.
    psm->fDone = true;
    if (psm->pqSender)
        NoteQueueWork(psm->pqSender);
    psm->pcvSender->notify_all();
}

bool TakePosted(Queue *pq, const MsgFilter &filter, bool fRemove, QMSG *pqmsg)
{
    // Finds the oldest message the filter accepts; those skipped stay queued in their order.
    auto it = std::find_if(pq->posted.begin(), pq->posted.end(),
                           [&](const QMSG &q) { return filter.Accepts(q.hwnd, q.msg); });
    if (it == pq->posted.end())
        return false;
    *pqmsg = *it;
    if (fRemove)
        pq->posted.erase(it);
    return true;
}

bool TakePaint(Queue *pq, const MsgFilter &filter, QMSG *pqmsg)
{
    // Paints are not queued but made up from a window's invalid state, so nothing is removed here
    // and the same WM_PAINT comes back until the window is validated.
    Window *pwnd = FindPaintWindow(pq);
    if (!pwnd || !filter.Accepts(pwnd->hwnd, WM_PAINT))
        return false;
    *pqmsg = QMSG{pwnd->hwnd, WM_PAINT, nullptr, nullptr, NowMs(), {0, 0}};
    return true;
}

// The next message for this thread: sent messages are carried out first, then posted ones,
// paints and timers, in PM's order. Waits when fWait and nothing is there.
bool NextMessage(WmLock &lock, Queue *pq, const MsgFilter &filter, bool fRemove, bool fWait, QMSG *pqmsg)
{
    for (;;) {
        if (!pq->sent.empty()) {
            CarryOutSent(lock, pq);
            continue;
        }
        if (!pq->calls.empty()) {
            // Moved out and popped first, because the deque can change as soon as the lock is
            // free. The loop then starts over, so that messages sent meanwhile still go first.
            std::function<void()> fn = std::move(pq->calls.front());
            pq->calls.pop_front();
            lock.unlock();
            fn();
            lock.lock();
            continue;
        }
        // Ignores the filter, so a loop with a narrow one wakes too. A peek without removal leaves
        // the flag set.
        if (pq->fWakeUp && fRemove) {
            pq->fWakeUp = false;
            *pqmsg = QMSG{NULLHANDLE, WM_NULL, nullptr, nullptr, NowMs(), {0, 0}};
            return true;
        }
        if (TakePosted(pq, filter, fRemove, pqmsg) || TakePaint(pq, filter, pqmsg) ||
            TakeDueTimer(pq, filter, fRemove, pqmsg))
            return true;
        if (!fWait)
            return false;
        MarkWaiting(pq);
        std::chrono::steady_clock::time_point tpDue;
        // Without a timer only a notify ends the wait. A wake-up proves nothing by itself, so the
        // loop looks at everything again.
        if (NextTimerDue(pq, &tpDue))
            pq->cv.wait_until(lock, tpDue);
        else
            pq->cv.wait(lock);
        pq->fWaiting = false;
    }
}

void CompletePendingSends(Queue *pq)
{
    // Lets the senders go with the null result they started with; nobody would ever answer them
    // once the queue is gone.
    for (SentMessage *psm : pq->sent) {
        psm->fDone = true;
        if (psm->pqSender)
            NoteQueueWork(psm->pqSender);
        psm->pcvSender->notify_all();
    }
    pq->sent.clear();
}

}  // namespace

std::mutex &WmMutex()
{
    static std::mutex mutex;
    return mutex;
}

Queue *ThreadQueue() { return tpQueue; }
HAB ThreadHab() { return tHab; }

namespace {
unsigned long long g_cQueueWork = 0;  // under the lock
}  // namespace

unsigned long long QueueWorkCount() { return g_cQueueWork; }

void NoteQueueWork(Queue *pq)
{
    ++g_cQueueWork;
    // Cleared by the waker rather than left to the woken thread, which may run much later;
    // WaitIdle would otherwise see an idle queue that already has work.
    pq->fWaiting = false;
    pq->cv.notify_all();
}

std::vector<Queue *> AllQueues()
{
    // The pointers hold only while the caller keeps the lock, since another thread may destroy its
    // queue afterwards.
    std::vector<Queue *> queues;
    for (auto &entry : Registry().queues)
        queues.push_back(entry.second.get());
    return queues;
}

bool MsgFilter::Accepts(HWND hwndMsg, USHORT msg) const
{
    if (hwnd && hwndMsg != hwnd && !IsDescendant(hwndMsg, hwnd))
        return false;
    if (msgFirst == 0 && msgLast == 0)
        return true;
    if (msgFirst <= msgLast)
        return msg >= msgFirst && msg <= msgLast;
    // A first above the last excludes the gap between them: 0x20 to 0x10 accepts everything except
    // 0x11 to 0x1F.
    return msg >= msgFirst || msg <= msgLast;
}

bool PostCall(HWND hwnd, std::function<void()> fn)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    if (!pwnd || !pwnd->pq)
        return false;
    // Returns before fn has run. NextMessage runs it later on the window's thread, without the
    // lock.
    pwnd->pq->calls.push_back(std::move(fn));
    NoteQueueWork(pwnd->pq);
    return true;
}

bool AllIdle()
{
    WmLock lock(WmMutex());
    for (auto &entry : Registry().queues)
        if (!entry.second->fWaiting)
            return false;
    return true;
}

void WaitIdle()
{
    WmLock lock(WmMutex());
    // Gives up after 300 ms without telling the caller; AllIdle gives a definite answer.
    Registry().cvIdle.wait_for(lock, std::chrono::milliseconds(300), [] {
        for (auto &entry : Registry().queues)
            if (!entry.second->fWaiting)
                return false;
        return true;
    });
}

void PostQuitToEveryQueue()
{
    WmLock lock(WmMutex());
    for (auto &entry : Registry().queues) {
        // Goes behind what is already posted, so an unfiltered loop handles those messages before
        // it ends.
        entry.second->posted.push_back(QMSG{NULLHANDLE, WM_QUIT, nullptr, nullptr, NowMs(), {0, 0}});
        NoteQueueWork(entry.second.get());
    }
}

}  // namespace os2::win

using namespace os2::win;

HAB APIENTRY WinInitialize(USHORT)
{
    static std::once_flag onceDisplays;
    {
        WmLock lock(WmMutex());
        Desktop();
        // A repeated call on the same thread gets the same handle back.
        if (!tHab)
            tHab = Registry().habNext++;
    }
    // Runs once per process and outside the lock, which is not recursive. Other threads arriving
    // here wait until it has finished.
    std::call_once(onceDisplays, [] {
        bool fWindow = os2::display::StartWindowDisplayIfAvailable();
        os2::display::StartAutomationIfScripted();
        if (!fWindow)
            os2::display::WatchForUnansweredWindows();
    });
    return tHab;
}

BOOL APIENTRY WinTerminate(HAB hab)
{
    if (!hab || hab != tHab) {
        SetError(ErrorId(PMERR_INVALID_HAB));
        return FALSE;
    }
    tHab = NULLHANDLE;
    return TRUE;
}

HMQ APIENTRY WinCreateMsgQueue(HAB, SHORT)
{
    WmLock lock(WmMutex());
    if (tpQueue)
        return tpQueue->hmq;
    auto pq = std::make_unique<Queue>();
    pq->hmq = Registry().hmqNext++;
    pq->hab = tHab;
    pq->tid = std::this_thread::get_id();
    tpQueue = pq.get();
    // pq is empty after the move, which is why tpQueue was set first and is used for the result.
    Registry().queues[pq->hmq] = std::move(pq);
    return tpQueue->hmq;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq)
{
    if (!tpQueue || tpQueue->hmq != hmq) {
        SetError(ErrorId(PMERR_INVALID_HMQ));
        return FALSE;
    }
    // The thread's windows go with its queue, as in PM.
    for (;;) {
        // One window per pass: destroying needs the lock free and can change the desktop's
        // children, so the list is searched afresh each time.
        HWND hwnd = NULLHANDLE;
        {
            WmLock lock(WmMutex());
            for (HWND hwndTop : Desktop()->children)
                if (FindWindow(hwndTop)->pq == tpQueue)
                    hwnd = hwndTop;
        }
        if (!hwnd || !WinDestroyWindow(hwnd))
            break;
    }
    WmLock lock(WmMutex());
    // Must come before the erase, which frees the list of waiting senders.
    CompletePendingSends(tpQueue);
    Registry().queues.erase(hmq);
    tpQueue = nullptr;
    // The erased queue may have been the only busy one, so WaitIdle has to check again.
    Registry().cvIdle.notify_all();
    return TRUE;
}

BOOL APIENTRY WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    WmLock lock(WmMutex());
    // A null window means the calling thread's own queue.
    Queue *pq = tpQueue;
    if (hwnd) {
        Window *pwnd = FindWindow(hwnd);
        if (!pwnd || !pwnd->pq) {
            SetError(ErrorId(PMERR_INVALID_HWND));
            return FALSE;
        }
        pq = pwnd->pq;
    }
    if (!pq) {
        SetError(ErrorId(PMERR_NO_MSG_QUEUE));
        return FALSE;
    }
    pq->posted.push_back(QMSG{hwnd, msg, mp1, mp2, NowMs(), {0, 0}});
    NoteQueueWork(pq);
    return TRUE;
}

BOOL APIENTRY WinPostQueueMsg(HMQ hmq, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    WmLock lock(WmMutex());
    auto it = Registry().queues.find(hmq);
    if (it == Registry().queues.end()) {
        SetError(ErrorId(PMERR_INVALID_HMQ));
        return FALSE;
    }
    it->second->posted.push_back(QMSG{NULLHANDLE, msg, mp1, mp2, NowMs(), {0, 0}});
    NoteQueueWork(it->second.get());
    return TRUE;
}

MRESULT APIENTRY WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    if (!pwnd) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return nullptr;
    }
    Queue *pqTarget = pwnd->pq;
    Queue *pqSelf = tpQueue;
    // The thread's own windows, and those without a queue, are called directly; the lock goes
    // first because window procedures take it themselves.
    if (!pqTarget || pqTarget == pqSelf) {
        lock.unlock();
        return CallWindowProc(hwnd, msg, mp1, mp2);
    }
    // Carried out by the window's own thread; meanwhile this thread answers what is sent to it.
    std::condition_variable cvLocal;
    SentMessage sm{hwnd, msg, mp1, mp2, nullptr, false, pqSelf, pqSelf ? &pqSelf->cv : &cvLocal};
    pqTarget->sent.push_back(&sm);
    NoteQueueWork(pqTarget);
    while (!sm.fDone) {
        // Two threads sending to each other would block for good if neither answered while
        // waiting.
        if (pqSelf && !pqSelf->sent.empty()) {
            CarryOutSent(lock, pqSelf);
            continue;
        }
        if (pqSelf)
            MarkWaiting(pqSelf);
        sm.pcvSender->wait(lock);
        if (pqSelf)
            pqSelf->fWaiting = false;
    }
    return sm.result;
}

BOOL APIENTRY WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast)
{
    if (!tpQueue) {
        SetError(ErrorId(PMERR_NO_MSG_QUEUE));
        return FALSE;
    }
    WmLock lock(WmMutex());
    NextMessage(lock, tpQueue, MsgFilter{hwndFilter, msgFilterFirst, msgFilterLast}, true, true, pqmsg);
    // FALSE for WM_QUIT ends the usual loop; *pqmsg is filled in even then.
    return pqmsg->msg != WM_QUIT;
}

BOOL APIENTRY WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast,
                         USHORT fs)
{
    if (!tpQueue) {
        SetError(ErrorId(PMERR_NO_MSG_QUEUE));
        return FALSE;
    }
    WmLock lock(WmMutex());
    // Even a peek that finds nothing has carried out the sent messages and calls.
    return NextMessage(lock, tpQueue, MsgFilter{hwndFilter, msgFilterFirst, msgFilterLast}, (fs & PM_REMOVE) != 0,
                       false, pqmsg);
}

MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG pqmsg)
{
    if (!pqmsg->hwnd)
        return nullptr;
    if (pqmsg->msg != WM_PAINT)
        return CallWindowProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    {
        WmLock lock(WmMutex());
        if (Window *pwnd = FindWindow(pqmsg->hwnd))
            pwnd->fBeganPaint = false;
    }
    MRESULT mr = CallWindowProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    // A window that does not paint must not be asked again and again.
    WmLock lock(WmMutex());
    // Looked up again, because the procedure may have destroyed the window.
    if (Window *pwnd = FindWindow(pqmsg->hwnd); pwnd && !pwnd->fBeganPaint)
        ValidateLocked(pwnd);
    return mr;
}

BOOL APIENTRY WinInSendMsg(HAB)
{
    WmLock lock(WmMutex());
    // Direct calls within one thread do not count, as only CarryOutSent raises cInSend.
    return tpQueue && tpQueue->cInSend > 0;
}
