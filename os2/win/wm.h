// The window manager's shared state: windows, classes, queues and the one lock that guards them.
#pragma once

#include "os2_resources.h"
#include "os2_win.h"
#include "gpi/surface.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace os2::win {

// Messages the window manager uses between its own parts.
constexpr USHORT WM_FORMATFRAME = 0x0041;  // a frame lays out its controls
constexpr USHORT WM_SETICON = 0x0042;      // a frame's icon: mp1 = HPOINTER
constexpr USHORT WM_QUERYICON = 0x0043;

// The per-instance state of a control, owned by its window, used only on the window's thread.
struct ControlData {
    virtual ~ControlData() = default;
};

struct Queue;

struct WindowClass {
    std::string name;
    PFNWP pfnwp = nullptr;
    ULONG flStyle = 0;
    USHORT cbWindowData = 0;
};

// A dialog's own state (a frame made by WinLoadDlg or WinMessageBox).
struct DialogState {
    bool fDialog = false;
    bool fDismissed = false;
    bool fModal = false;
    USHORT usResult = 0;
    HWND hwndDefaultHome = NULLHANDLE;  // the default button before focus moved onto push buttons
};

struct Window {
    HWND hwnd = NULLHANDLE;
    const WindowClass *pcls = nullptr;
    PFNWP pfnwp = nullptr;
    ULONG flStyle = 0;
    USHORT id = 0;
    std::string text;
    HWND hwndParent = NULLHANDLE;
    HWND hwndOwner = NULLHANDLE;
    std::vector<HWND> children;  // z-order, topmost first
    int32_t x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent
    Queue *pq = nullptr;
    std::vector<BYTE> words;
    std::map<SHORT, void *> ptrs;  // pointer-sized window words
    bool fInvalid = false;
    RECTL rclInvalid{};
    bool fBeganPaint = false;  // WinBeginPaint was called for the WM_PAINT being dispatched
    std::map<ULONG, std::vector<BYTE>> presParams;
    std::unique_ptr<ControlData> ctl;
    bool fDestroying = false;
    bool fShownOnce = false;
    HWND hwndFocusSave = NULLHANDLE;  // frames: the focus to give back on activation
    HPOINTER hptrIcon = NULLHANDLE;   // frames
    DialogState dlg;
};

// A message sent to another thread's window, waiting there to be carried out.
struct SentMessage {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1, mp2;
    MRESULT result = nullptr;
    bool fDone = false;
    Queue *pqSender;                      // null for a thread without a queue
    std::condition_variable *pcvSender;
};

struct Timer {
    HWND hwnd;
    USHORT id;
    std::chrono::steady_clock::time_point due;
    std::chrono::milliseconds period;
};

struct Queue {
    HMQ hmq = NULLHANDLE;
    HAB hab = NULLHANDLE;
    std::thread::id tid;
    std::deque<QMSG> posted;
    std::deque<SentMessage *> sent;
    std::vector<Timer> timers;
    std::condition_variable cv;
    bool fWaiting = false;     // blocked with nothing to do (for WaitIdle)
    int cInSend = 0;           // sent messages from other threads now being carried out
    bool fWakeUp = false;      // a modal loop must look at its dialog again
    std::deque<std::function<void()>> calls;  // work another thread asked this one to do (input.h)
};

// The one process-wide lock; a thread lets it go while it waits for a message and while a
// window procedure runs.
std::mutex &WmMutex();
using WmLock = std::unique_lock<std::mutex>;

// ---- lookups, all with the lock held ----
Window *FindWindow(HWND hwnd);
Window *Desktop();
Queue *ThreadQueue();  // the calling thread's queue (no lock needed), or null
HAB ThreadHab();
void NoteQueueWork(Queue *pq);  // wakes the queue's thread and marks it busy
unsigned long long QueueWorkCount();  // how often NoteQueueWork was called: something happened
std::vector<Queue *> AllQueues();

// What WinGetMsg and WinPeekMsg accept.
struct MsgFilter {
    HWND hwnd;
    USHORT msgFirst, msgLast;
    bool Accepts(HWND hwndMsg, USHORT msg) const;
};

// ---- timers (timer.cpp) ----
bool TakeDueTimer(Queue *pq, const MsgFilter &filter, bool fRemove, QMSG *pqmsg);
bool NextTimerDue(Queue *pq, std::chrono::steady_clock::time_point *ptp);
void DropTimers(HWND hwnd);

// ---- errors (errors.cpp) ----
void SetError(ERRORID id);
ERRORID ErrorId(USHORT code, USHORT severity = SEVERITY_ERROR);

// ---- windows (window.cpp) ----
const WindowClass *FindClass(PCSZ pszClass);
Window *TopLevelOf(Window *pwnd);  // the child of the desktop that holds the window
bool IsDescendant(HWND hwnd, HWND hwndAncestor);
bool IsVisibleLocked(Window *pwnd);  // the window and every ancestor visible
std::string ClassNameOf(HWND hwnd);
template <typename T> T *ControlOf(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd ? dynamic_cast<T *>(pwnd->ctl.get()) : nullptr;
}
void SetControlData(HWND hwnd, std::unique_ptr<ControlData> ctl);
HWND CreateWindowWith(const CREATESTRUCT &cs, const RESPRESPARAM *paPP, USHORT cPP);
MRESULT CallWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);  // the window's procedure

// ---- geometry and painting (paint.cpp) ----
gpi::PixelRect DesktopRectOf(Window *pwnd);
gpi::Surface SurfaceOf(Window *pwnd);
void InvalidateLocked(Window *pwnd, const RECTL *prcl, bool fChildren);
void DesktopAreaChanged(const gpi::PixelRect &area);  // repaint what is now shown there
Window *FindPaintWindow(Queue *pq);
void ValidateLocked(Window *pwnd);
void RefreshPresentationSpaces();

// ---- focus (focus.cpp) ----
HWND FocusLocked();
HWND ActiveLocked();
void ForgetWindow(HWND hwnd);  // a destroyed window loses focus and activation
void ActivateNext(HWND hwndPreferred);  // without the lock: a new active frame if it went

// ---- dialogs (dialog.cpp) ----
void DialogFocusMoved(HWND hwndOld, HWND hwndNew);  // default-button moves
HWND DialogOf(HWND hwnd);  // the dialog frame that holds a control, or null

// ---- transcript of what the user sees (window.cpp) ----
void NoteShown(HWND hwnd);
void NoteHidden(HWND hwnd);

// ---- dialog units and the system font ----
int32_t DlgUnitsToPixelsX(int32_t units);
int32_t DlgUnitsToPixelsY(int32_t units);
int32_t ScreenWidth();
int32_t ScreenHeight();

}  // namespace os2::win
