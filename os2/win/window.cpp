// The window tree: creation, destruction, relations, window words and texts.
#include "win/controls.h"
#include "win/wm.h"
#include "display/transcript.h"

#include <algorithm>
#include <cstring>

namespace os2::win {
namespace {

// Keeps each window in one table keyed by handle, and lets parents, owners and children refer to
// one another by handle rather than by pointer. The internal helpers mostly expect the caller to
// hold the WmMutex lock, while the Win... entry points take it themselves, look the handle up and
// work on the record. That mutex is not recursive, so whatever sends a message copies what it
// needs, lets the lock go and only then calls out. Creation links a window into the tree before
// WM_CREATE; destruction marks the whole subtree, sends WM_DESTROY, and only then takes the
// records out. Text changes travel as WM_SETWINDOWPARAMS and end in StoreWindowText.
struct WindowTable {
    std::map<HWND, std::unique_ptr<Window>> windows;
    // Handles count upwards and are not handed out again, so a stale handle finds nothing rather
    // than a newer window.
    HWND hwndNext = 0x1000;
};

WindowTable &Table()
{
    // Never destroyed: threads may still use it while the process exits.
    static WindowTable *pWindowTable = new WindowTable;
    return *pWindowTable;
}

// Builds the desktop or the object window on first lookup. Neither gets a parent, class, procedure
// or queue, so walks up the tree end here and code reading pcls or pq must allow for null. Only
// the desktop is visible, which keeps everything under HWND_OBJECT invisible.
Window *MakeSpecialWindow(HWND hwnd)
{
    auto pwnd = std::make_unique<Window>();
    pwnd->hwnd = hwnd;
    pwnd->flStyle = hwnd == HWND_DESKTOP ? WS_VISIBLE : 0;
    pwnd->cx = ScreenWidth();
    pwnd->cy = ScreenHeight();
    Window *praw = pwnd.get();
    // The record goes into the table before the repaint below, so that a lookup of the desktop
    // from there finds it instead of building a second one.
    Table().windows[hwnd] = std::move(pwnd);
    // The screen shows the desktop's colour from the start, not only where windows went away.
    if (hwnd == HWND_DESKTOP)
        DesktopAreaChanged(gpi::PixelRect{0, 0, praw->cx, praw->cy});
    return praw;
}

// Children are kept topmost first, so "behind" means later in the list: with A, B, C and
// hwndBehind B the result is A, B, new, C. A sibling that is not in the list counts as HWND_TOP.
void InsertChild(Window *pParent, HWND hwnd, HWND hwndBehind)
{
    auto &kids = pParent->children;
    auto it = std::find(kids.begin(), kids.end(), hwndBehind);
    if (hwndBehind == HWND_BOTTOM)
        kids.push_back(hwnd);
    else if (hwndBehind != HWND_TOP && it != kids.end())
        kids.insert(it + 1, hwnd);
    else
        kids.insert(kids.begin(), hwnd);
}

void Unlink(Window *pwnd)
{
    if (Window *pParent = FindWindow(pwnd->hwndParent))
        std::erase(pParent->children, pwnd->hwnd);
}

// Pres params in the layout PM passes to WinCreateWindow: ULONG cb, then (id, cb, value) records.
void ApplyPresParamBlock(Window *pwnd, const BYTE *pb)
{
    // cbAll counts the records but not itself. With cbAll 12 and one 4-byte value, the id is at
    // byte 4, its size at 8 and the value at 12; off then becomes 12 and the loop ends. The
    // numbers are copied out with memcpy because the block need not be aligned.
    ULONG cbAll;
    std::memcpy(&cbAll, pb, sizeof cbAll);
    for (ULONG off = 0; off + 8 <= cbAll;) {
        ULONG id, cb;
        std::memcpy(&id, pb + 4 + off, 4);
        std::memcpy(&cb, pb + 8 + off, 4);
        // A record that claims more than the block holds ends the reading; the ones before it stay
        // applied.
        if (off + 8 + cb > cbAll)
            break;
        pwnd->presParams[id].assign(pb + 12 + off, pb + 12 + off + cb);
        off += 8 + cb;
    }
}

// Lists a window before its children, depth first. WinDestroyWindow sends WM_DESTROY in this order
// and removes the records in the reverse one, so a child's record goes before its parent's.
void MarkDestroying(Window *pwnd, std::vector<HWND> &order)
{
    pwnd->fDestroying = true;
    order.push_back(pwnd->hwnd);
    for (HWND hwnd : pwnd->children)
        MarkDestroying(FindWindow(hwnd), order);
}

// Lookup for the API entry points: it sets PMERR_INVALID_HWND on failure, which plain FindWindow
// does not. The lock must be held, and *ppwnd is to be relied on only while it is.
bool CheckedWindow(HWND hwnd, Window **ppwnd)
{
    *ppwnd = FindWindow(hwnd);
    if (!*ppwnd)
        SetError(ErrorId(PMERR_INVALID_HWND));
    return *ppwnd != nullptr;
}

// The desktop and object windows have no class, hence the null test.
bool IsFrame(Window *pwnd) { return pwnd->pcls && pwnd->pcls->name == "#1"; }

}  // namespace

// The lock must be held. The first lookup of HWND_DESKTOP or HWND_OBJECT creates that window; any
// other unknown handle, NULLHANDLE included, gives null without setting an error.
Window *FindWindow(HWND hwnd)
{
    auto it = Table().windows.find(hwnd);
    if (it != Table().windows.end())
        return it->second.get();
    if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return MakeSpecialWindow(hwnd);
    return nullptr;
}

Window *Desktop() { return FindWindow(HWND_DESKTOP); }

// Climbs until the parent is the desktop. The desktop itself, and anything under HWND_OBJECT, has
// no top-level window and gives null.
Window *TopLevelOf(Window *pwnd)
{
    while (pwnd && pwnd->hwndParent != HWND_DESKTOP) {
        if (pwnd->hwndParent == NULLHANDLE || pwnd->hwndParent == HWND_OBJECT)
            return nullptr;
        pwnd = FindWindow(pwnd->hwndParent);
    }
    return pwnd;
}

// Looks at parents only, so a window is not its own descendant, and ownership does not count.
bool IsDescendant(HWND hwnd, HWND hwndAncestor)
{
    for (Window *pwnd = FindWindow(hwnd); pwnd && pwnd->hwndParent; pwnd = FindWindow(pwnd->hwndParent))
        if (pwnd->hwndParent == hwndAncestor)
            return true;
    return false;
}

// The chain has to reach the desktop with WS_VISIBLE set at each step; one hidden ancestor hides
// all below it, whatever their own style says.
bool IsVisibleLocked(Window *pwnd)
{
    for (; pwnd; pwnd = FindWindow(pwnd->hwndParent)) {
        if (!(pwnd->flStyle & WS_VISIBLE))
            return false;
        if (pwnd->hwnd == HWND_DESKTOP)
            return true;
    }
    return false;
}

std::string ClassNameOf(HWND hwnd)
{
    Window *pwnd = FindWindow(hwnd);
    return pwnd && pwnd->pcls ? pwnd->pcls->name : std::string();
}

// Replacing existing control data destroys the old object with the lock held, so a ControlData
// destructor must not take the lock.
void SetControlData(HWND hwnd, std::unique_ptr<ControlData> ctl)
{
    WmLock lock(WmMutex());
    if (Window *pwnd = FindWindow(hwnd))
        pwnd->ctl = std::move(ctl);
}

// The procedure pointer is copied under the lock and called without it, since window procedures
// call API functions that lock again. A window that is gone or has no procedure answers null.
MRESULT CallWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    PFNWP pfnwp;
    {
        WmLock lock(WmMutex());
        Window *pwnd = FindWindow(hwnd);
        if (!pwnd || !pwnd->pfnwp)
            return nullptr;
        pfnwp = pwnd->pfnwp;
    }
    return pfnwp(hwnd, msg, mp1, mp2);
}

// Records only frames directly on the desktop, and leaves out those with the id MSGBOX_FRAME_ID.
// The caller holds the lock and has already settled that the window is visible.
void NoteShown(HWND hwnd)
{
    Window *pwnd = FindWindow(hwnd);
    if (!pwnd || !IsFrame(pwnd) || pwnd->hwndParent != HWND_DESKTOP || pwnd->id == MSGBOX_FRAME_ID)
        return;
    if (pwnd->dlg.fDialog)
        display::TranscriptLine("show dialog " + std::to_string(pwnd->id) + " " + display::TranscriptQuote(pwnd->text));
    else
        display::TranscriptLine("show window " + display::TranscriptQuote(pwnd->text));
}

// Unlike NoteShown this passes over dialogs. It does not test visibility, so the caller must.
void NoteHidden(HWND hwnd)
{
    Window *pwnd = FindWindow(hwnd);
    if (pwnd && IsFrame(pwnd) && !pwnd->dlg.fDialog && pwnd->hwndParent == HWND_DESKTOP)
        display::TranscriptLine("hide window " + display::TranscriptQuote(pwnd->text));
}

// Stores the text and marks the window for repainting without sending any message; it is where the
// default handling of WM_SETWINDOWPARAMS ends. It takes the lock, so it must not be called with
// the lock held.
void StoreWindowText(HWND hwnd, const std::string &text)
{
    WmLock lock(WmMutex());
    if (Window *pwnd = FindWindow(hwnd)) {
        pwnd->text = text;
        InvalidateLocked(pwnd, nullptr, false);
        // A frame's title is what its title bar shows, also when a program sets the bar's text.
        Window *pParent = pwnd->id == FID_TITLEBAR ? FindWindow(pwnd->hwndParent) : nullptr;
        if (pParent && IsFrame(pParent))
            pParent->text = text;
    }
}

// Returns a copy, which stays valid after the lock is released and the window changes or goes.
std::string WindowText(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd ? pwnd->text : std::string();
}

ULONG WindowStyle(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd ? pwnd->flStyle : 0;
}

USHORT WindowId(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd ? pwnd->id : 0;
}

// Owner and id are read under the lock, and WM_CONTROL is sent after it is released because the
// owner's procedure may run at once. A window without an owner notifies nobody.
void NotifyOwner(HWND hwnd, USHORT usCode)
{
    HWND hwndOwner;
    USHORT id;
    {
        WmLock lock(WmMutex());
        Window *pwnd = FindWindow(hwnd);
        if (!pwnd)
            return;
        hwndOwner = pwnd->hwndOwner;
        id = pwnd->id;
    }
    if (hwndOwner)
        WinSendMsg(hwndOwner, WM_CONTROL, MPFROM2SHORT(id, usCode), MPFROMHWND(hwnd));
}

// The character after the first tilde, with a to z raised to upper case: "E~xit" gives 'X'. No
// tilde, or one at the very end, gives 0. Bytes outside a to z come back unchanged.
char MnemonicOf(const std::string &text)
{
    size_t pos = text.find('~');
    if (pos == std::string::npos || pos + 1 >= text.size())
        return 0;
    unsigned char ch = static_cast<unsigned char>(text[pos + 1]);
    return static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
}

// Creation with template presentation parameters, shared by WinCreateWindow and the dialog loader.
HWND CreateWindowWith(const CREATESTRUCT &cs, const RESPRESPARAM *paPP, USHORT cPP)
{
    WmLock lock(WmMutex());
    const WindowClass *pcls = FindClass(cs.pszClass);
    Window *pParent = FindWindow(cs.hwndParent ? cs.hwndParent : HWND_DESKTOP);
    if (!pcls || !pParent) {
        SetError(ErrorId(pcls ? PMERR_INVALID_HWND : PMERR_PARAMETER_OUT_OF_RANGE));
        return NULLHANDLE;
    }
    // A window belongs to the queue of the thread that creates it, so a thread without a queue
    // cannot create one.
    if (!ThreadQueue()) {
        SetError(ErrorId(PMERR_NO_MSG_QUEUE));
        return NULLHANDLE;
    }
    auto pwnd = std::make_unique<Window>();
    HWND hwnd = pwnd->hwnd = Table().hwndNext++;
    pwnd->pcls = pcls;
    pwnd->pfnwp = pcls->pfnwp;
    // Only these four class bits become part of the window's own style; the rest stay with the
    // class.
    pwnd->flStyle = cs.flStyle | (pcls->flStyle & (CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS));
    pwnd->id = cs.id;
    pwnd->text = cs.pszText ? cs.pszText : "";
    pwnd->hwndParent = pParent->hwnd;
    // An owner that does not exist is dropped silently, whereas an unknown parent makes the
    // creation fail.
    pwnd->hwndOwner = FindWindow(cs.hwndOwner) ? cs.hwndOwner : NULLHANDLE;
    pwnd->x = cs.x;
    pwnd->y = cs.y;
    pwnd->cx = std::max<SHORT>(cs.cx, 0);
    pwnd->cy = std::max<SHORT>(cs.cy, 0);
    pwnd->pq = ThreadQueue();
    pwnd->words.assign(pcls->cbWindowData, 0);
    if (cs.pPresParams)
        ApplyPresParamBlock(pwnd.get(), static_cast<const BYTE *>(cs.pPresParams));
    // Template parameters come after the block, so for the same id the template's value replaces
    // the block's.
    for (USHORT i = 0; i < cPP; ++i) {
        const BYTE *pb = static_cast<const BYTE *>(paPP[i].pv);
        pwnd->presParams[paPP[i].id].assign(pb, pb + paPP[i].cb);
    }
    // Linking and storing happen under one hold of the lock, so no other thread meets a child
    // handle without a record. Code that walks children relies on this and does not test for null.
    InsertChild(pParent, hwnd, cs.hwndInsertBehind);
    Table().windows[hwnd] = std::move(pwnd);
    lock.unlock();

    // WM_CREATE gets a copy that names the parent really used: the desktop when the caller passed
    // none.
    CREATESTRUCT csSent = cs;
    csSent.hwndParent = pParent->hwnd;
    // A non-zero answer to WM_CREATE refuses the window. The error is set after WinDestroyWindow
    // so that nothing set during the destruction replaces it.
    if (WinSendMsg(hwnd, WM_CREATE, cs.pCtlData, &csSent)) {
        WinDestroyWindow(hwnd);
        SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
        return NULLHANDLE;
    }
    lock.lock();
    // The window is looked up again because its WM_CREATE handling ran unlocked and may have
    // destroyed it.
    Window *pCreated = FindWindow(hwnd);
    if (pCreated && IsVisibleLocked(pCreated)) {
        InvalidateLocked(pCreated, nullptr, true);
        NoteShown(hwnd);
    }
    return hwnd;
}

}  // namespace os2::win

using namespace os2::win;

HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y,
                              SHORT cx, SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id,
                              PVOID pCtlData, PVOID pPresParams)
{
    // The fields are filled by position and run opposite to the parameters, cy before cx and y
    // before x. Swapping two of the same type would still compile.
    CREATESTRUCT cs{pPresParams, pCtlData, id, hwndInsertBehind, hwndOwner, cy, cx, y, x, flStyle, pszName,
                    pszClass, hwndParent};
    return CreateWindowWith(cs, nullptr, 0);
}

// Works in three stages: mark the subtree under the lock, send WM_DESTROY without it, then remove
// the records under it again. Handles therefore still resolve while the WM_DESTROY handlers run.
BOOL APIENTRY WinDestroyWindow(HWND hwnd)
{
    std::vector<HWND> order;
    os2::gpi::PixelRect area;
    bool fWasVisible;
    HWND hwndOwner;
    {
        WmLock lock(WmMutex());
        Window *pwnd;
        if (!CheckedWindow(hwnd, &pwnd) || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
            return FALSE;
        // Only the thread whose queue the window belongs to may destroy it.
        if (pwnd->pq != ThreadQueue()) {
            SetError(ErrorId(PMERR_CALL_FROM_WRONG_THREAD));
            return FALSE;
        }
        // A WM_DESTROY handler may destroy its own window or a child again; that succeeds without
        // a second round of messages or removal.
        if (pwnd->fDestroying)
            return TRUE;
        // Visibility and screen area are taken now, while the style and the parent chain are still
        // intact; the repaint at the end needs both.
        fWasVisible = IsVisibleLocked(pwnd);
        area = DesktopRectOf(pwnd);
        hwndOwner = pwnd->hwndOwner;
        if (fWasVisible)
            NoteHidden(hwnd);
        MarkDestroying(pwnd, order);
        pwnd->flStyle &= ~WS_VISIBLE;
        for (HWND hwndGone : order)
            ForgetWindow(hwndGone);
    }
    // The window hears WM_DESTROY while its children still exist, then each child in turn.
    for (HWND hwndGone : order)
        WinSendMsg(hwndGone, WM_DESTROY, nullptr, nullptr);
    std::vector<std::unique_ptr<Window>> doomed;
    {
        WmLock lock(WmMutex());
        // Only the root is taken out of a child list; the lists that name the other windows
        // disappear with their parents.
        Unlink(FindWindow(hwnd));
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto node = Table().windows.extract(*it);
            DropTimers(*it);
            doomed.push_back(std::move(node.mapped()));
        }
        // This comes after the removal, so the area is repainted with what lies there now.
        if (fWasVisible)
            DesktopAreaChanged(area);
    }
    // Called with the lock released; the owner is the preferred next active window.
    ActivateNext(hwndOwner);
    return TRUE;  // control data go with `doomed`, outside the lock
}

MRESULT APIENTRY WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        // Beginning and ending the paint without drawing still settles the WM_PAINT, which would
        // otherwise keep coming back.
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        WinEndPaint(hps);
        return nullptr;
    }
    case WM_SETWINDOWPARAMS: {
        auto *pwp = static_cast<PWNDPARAMS>(mp1);
        if (pwp && (pwp->fsStatus & WPM_TEXT)) {
            // The length comes from cchText, not from a terminating zero. A null pszText stores an
            // empty text.
            StoreWindowText(hwnd, std::string(pwp->pszText ? pwp->pszText : "", pwp->pszText ? pwp->cchText : 0));
            return MRFROMSHORT(TRUE);
        }
        return nullptr;
    }
    case WM_CHAR: {
        // Keys a window leaves go up to its parent (a dialog takes Tab, Enter, mnemonics ...).
        HWND hwndParent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
        // Each parent that also leaves the key to this default passes it on, so it climbs until a
        // procedure handles it or the next parent is the desktop or object window.
        if (hwndParent && hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT)
            return WinSendMsg(hwndParent, msg, mp1, mp2);
        return nullptr;
    }
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    default:
        return nullptr;
    }
}

// Returns the procedure it replaces, so the new one can pass on what it does not handle. The class
// keeps its own procedure, and a call already under way is not affected.
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return nullptr;
    PFNWP pfnOld = pwnd->pfnwp;
    pwnd->pfnwp = pfnwp;
    return pfnOld;
}

// A window counts as gone from the moment its destruction starts, although its record can still be
// found until WM_DESTROY has been handled.
BOOL APIENTRY WinIsWindow(HAB, HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd && !pwnd->fDestroying;
}

HWND APIENTRY WinQueryWindow(HWND hwnd, SHORT cmd, BOOL)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return NULLHANDLE;
    Window *pParent = FindWindow(pwnd->hwndParent);
    // Steps through the parent's list, topmost first. With A, B, C, QW_NEXT from B gives C, and
    // from C it gives position 3, past the end, so NULLHANDLE. Running off either end sets no
    // error, which lets callers loop until NULLHANDLE.
    auto sibling = [&](int delta) -> HWND {
        if (!pParent)
            return NULLHANDLE;
        auto &kids = pParent->children;
        auto pos = std::find(kids.begin(), kids.end(), hwnd) - kids.begin() + delta;
        return pos >= 0 && pos < static_cast<long>(kids.size()) ? kids[pos] : NULLHANDLE;
    };
    switch (cmd) {
    case QW_NEXT: return sibling(1);
    case QW_PREV: return sibling(-1);
    case QW_TOP: return pwnd->children.empty() ? NULLHANDLE : pwnd->children.front();
    case QW_BOTTOM: return pwnd->children.empty() ? NULLHANDLE : pwnd->children.back();
    case QW_OWNER: return pwnd->hwndOwner;
    case QW_PARENT: return pwnd->hwndParent;
    case QW_FRAMEOWNER: return pwnd->hwndOwner;
    default:
        SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
        return NULLHANDLE;
    }
}

// Searches direct children only, topmost first, so among children with the same id the topmost one
// is found.
HWND APIENTRY WinWindowFromID(HWND hwndParent, USHORT id)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwndParent, &pwnd))
        return NULLHANDLE;
    for (HWND hwnd : pwnd->children)
        if (FindWindow(hwnd)->id == id)
            return hwnd;
    return NULLHANDLE;
}

HWND APIENTRY WinQueryDesktopWindow(HAB, HDC) { return HWND_DESKTOP; }

BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL)
{
    WmLock lock(WmMutex());
    Window *pwnd, *pParent;
    if (!CheckedWindow(hwnd, &pwnd) || !CheckedWindow(hwndNewParent, &pParent) || hwnd == HWND_DESKTOP)
        return FALSE;
    // Area and visibility must be read before the relinking, because both depend on the old parent
    // chain.
    os2::gpi::PixelRect area = DesktopRectOf(pwnd);
    bool fVisible = IsVisibleLocked(pwnd);
    Unlink(pwnd);
    // x and y are left alone and now count from the new parent, so the window can move on the
    // screen. It becomes the topmost child there.
    pwnd->hwndParent = hwndNewParent;
    InsertChild(pParent, hwnd, HWND_TOP);
    if (fVisible)
        DesktopAreaChanged(area);
    if (IsVisibleLocked(pwnd))
        InvalidateLocked(pwnd, nullptr, true);
    return TRUE;
}

BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return FALSE;
    pwnd->hwndOwner = hwndNewOwner;
    return TRUE;
}

// Window words are the cbWindowData bytes of the class; an index outside them is an error.
static bool WordInRange(const Window *pwnd, SHORT index, int cb)
{
    // The whole value must fit: with 8 bytes of words a 4-byte value may start at 4 (4 + 4 = 8)
    // but not at 5. Special indices such as QWS_ID are handled by the callers before they get
    // here.
    if (index >= 0 && index + cb <= static_cast<int>(pwnd->words.size()))
        return true;
    SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
    return false;
}

// A 16- or 32-bit window word at a byte offset; false, with the error set, outside the words.
template <typename T> static bool ReadWord(const Window *pwnd, SHORT index, T &value)
{
    if (!WordInRange(pwnd, index, sizeof(T)))
        return false;
    // Offsets are in bytes and need not be multiples of the value's size, so the value is copied
    // rather than read through a cast pointer.
    std::memcpy(&value, pwnd->words.data() + index, sizeof(T));
    return true;
}

template <typename T> static bool WriteWord(Window *pwnd, SHORT index, T value)
{
    if (!WordInRange(pwnd, index, sizeof(T)))
        return false;
    std::memcpy(pwnd->words.data() + index, &value, sizeof(T));
    return true;
}

// A result of 0 can be a stored value or a failure; only the error set tells them apart.
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, SHORT index)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return 0;
    if (index == QWS_ID)
        return pwnd->id;
    USHORT us = 0;
    return ReadWord(pwnd, index, us) ? us : 0;
}

BOOL APIENTRY WinSetWindowUShort(HWND hwnd, SHORT index, USHORT us)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return FALSE;
    if (index == QWS_ID) {
        pwnd->id = us;
        return TRUE;
    }
    return WriteWord(pwnd, index, us);
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, SHORT index)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return 0;
    if (index == QWL_STYLE)
        return pwnd->flStyle;
    if (index == QWL_HMQ)
        return pwnd->pq ? pwnd->pq->hmq : 0;
    ULONG ul = 0;
    return ReadWord(pwnd, index, ul) ? ul : 0;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return FALSE;
    if (index == QWL_STYLE) {
        // The style is replaced whole, so a caller changing one bit must pass the others back as
        // they were. Showing or hiding this way writes no transcript line.
        pwnd->flStyle = ul;
        InvalidateLocked(pwnd, nullptr, false);
        return TRUE;
    }
    return WriteWord(pwnd, index, ul);
}

// A pointer word takes the four bytes an OS/2 program reserved for it; the pointer itself is kept
// at full width beside the words.
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, SHORT index)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return nullptr;
    if (index == QWP_PFNWP)
        return reinterpret_cast<PVOID>(pwnd->pfnwp);
    // The four bytes are only checked for room. Pointers live in ptrs under their offset, so one
    // set here is not seen by WinQueryWindowULong, nor the other way round. An offset never set
    // gives null.
    if (!WordInRange(pwnd, index, 4))
        return nullptr;
    auto it = pwnd->ptrs.find(index);
    return it == pwnd->ptrs.end() ? nullptr : it->second;
}

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return FALSE;
    if (!WordInRange(pwnd, index, 4))
        return FALSE;
    pwnd->ptrs[index] = p;
    return TRUE;
}

SHORT APIENTRY WinQueryClassName(HWND hwnd, SHORT cchMax, PSZ pch)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd) || cchMax <= 0 || !pch)
        return 0;
    std::string name = pwnd->pcls ? pwnd->pcls->name : "";
    // One byte is kept for the terminating zero; a longer name is cut, and the returned length
    // leaves the zero out.
    size_t cch = std::min<size_t>(name.size(), cchMax - 1);
    std::memcpy(pch, name.data(), cch);
    pch[cch] = '\0';
    return static_cast<SHORT>(cch);
}

// Sends the text as a message, so a window procedure can act on it or refuse it; the result is
// TRUE only if the procedure answers non-zero. The handle is checked first so that a bad one sets
// the error.
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    std::string text = pszText ? pszText : "";
    // wp points into the local text, which outlives the call because WinSendMsg returns only after
    // the message is handled. The length field has 16 bits, so longer texts are cut at 65535.
    WNDPARAMS wp{WPM_TEXT | WPM_CCHTEXT, static_cast<USHORT>(std::min<size_t>(text.size(), 0xFFFF)),
                 text.data(), 0, nullptr, 0, nullptr};
    {
        WmLock lock(WmMutex());
        Window *pwnd;
        if (!CheckedWindow(hwnd, &pwnd))
            return FALSE;
    }
    return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, &wp, nullptr) != nullptr;
}

SHORT APIENTRY WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PSZ pchBuffer)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd) || cchBufferMax <= 0 || !pchBuffer)
        return 0;
    // With a 4-byte buffer "Hello" becomes "Hel" plus the zero, and 3 is returned.
    size_t cch = std::min<size_t>(pwnd->text.size(), cchBufferMax - 1);
    std::memcpy(pchBuffer, pwnd->text.data(), cch);
    pchBuffer[cch] = '\0';
    return static_cast<SHORT>(cch);
}

SHORT APIENTRY WinQueryWindowTextLength(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd;
    if (!CheckedWindow(hwnd, &pwnd))
        return 0;
    // Capped at the largest SHORT: a text of 40000 bytes reports 32767, where a plain cast would
    // turn negative.
    return static_cast<SHORT>(std::min<size_t>(pwnd->text.size(), 0x7FFF));
}
