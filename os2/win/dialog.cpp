// Dialogs from templates: loading, the modal loop, dismissal, default-button moves and item helpers.
#include "win/controls.h"
#include "win/dialog.h"
#include "win/resources.h"
#include "win/wm.h"
#include "display/transcript.h"

#include <cstdio>
#include <cstdlib>

namespace os2::win {
namespace {

// Turns dialog templates into windows, runs them modally and reports how they were dismissed.
// WinDlgBox chains the steps: WinLoadDlg builds the frame and its items, WinProcessDlg pumps
// messages, and WinDestroyWindow ends it. The loop and WinDismissDlg do not call each other; they
// meet in the window's dlg fields, which are read and written under WmMutex. Both refuse a window
// that MakeDialog has not marked. The focus helpers keep the default button in step with the
// focus, and the item functions find a child by its id and pass the work on.
bool IsPushButton(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd && pwnd->pcls && pwnd->pcls->name == "#3" && (pwnd->flStyle & 0x000F) == BS_PUSHBUTTON;
}

// Items are placed from the lower left of the area inside the dialog's border.
HWND CreateItem(HWND hwndDlg, const RESDLGITEM &item)
{
    LONG cBorder = FrameBorderWidth(WindowStyle(hwndDlg));
    // The dialog is both parent and owner of the item. HWND_BOTTOM puts each item behind those
    // before it, so a walk from QW_TOP with QW_NEXT meets the items in template order;
    // FirstTabStop and DefaultButtonOf depend on that.
    CREATESTRUCT cs{nullptr, nullptr, item.id, HWND_BOTTOM, hwndDlg,
                    static_cast<SHORT>(DlgUnitsToPixelsY(item.cy)), static_cast<SHORT>(DlgUnitsToPixelsX(item.cx)),
                    static_cast<SHORT>(cBorder + DlgUnitsToPixelsY(item.y)),
                    static_cast<SHORT>(cBorder + DlgUnitsToPixelsX(item.x)), item.flStyle, item.pszText,
                    item.pszClass, hwndDlg};
    return CreateWindowWith(cs, item.paPresParams, item.cPresParams);
}

// Where a template's origin lies in the parent: the owner's lower left, or the screen's with
// FS_SCREENALIGN or without an owner of its own.
POINTL TemplateOrigin(HWND hwndParent, HWND hwndOwner, ULONG flStyle)
{
    POINTL ptl{0, 0};
    // When this is skipped the point stays at the desktop's own origin, which is the
    // screen-aligned case.
    if (!(flStyle & FS_SCREENALIGN) && WinIsWindow(NULLHANDLE, hwndOwner) && hwndOwner != HWND_DESKTOP &&
        hwndOwner != HWND_OBJECT)
        WinMapWindowPoints(hwndOwner, HWND_DESKTOP, &ptl, 1);
    // The point is in desktop coordinates by now and is made relative to the parent. An owner at
    // (100, 50) under a parent at (20, 10) gives (80, 40).
    WinMapWindowPoints(HWND_DESKTOP, hwndParent, &ptl, 1);
    return ptl;
}

// The template's rectangle is the area inside the border and below the title bar; the frame
// grows around it.
RECTL DialogFrameRect(HWND hwndParent, HWND hwndOwner, const RESDLGITEM &frame, ULONG flStyle)
{
    POINTL ptl = TemplateOrigin(hwndParent, hwndOwner, flStyle);
    LONG x = ptl.x + DlgUnitsToPixelsX(frame.x), y = ptl.y + DlgUnitsToPixelsY(frame.y);
    RECTL rclInner{x, y, x + DlgUnitsToPixelsX(frame.cx), y + DlgUnitsToPixelsY(frame.cy)};
    return FrameRectAround(rclInner, flStyle, frame.flCreateFlags);
}

HWND CreateDialogFrame(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const RESDIALOG &dlg)
{
    // Item 0 of a template is the frame itself, so the caller must have made sure that there is at
    // least one item.
    const RESDLGITEM &frame = dlg.paItems[0];
    HWND hwndDlgParent = hwndParent ? hwndParent : HWND_DESKTOP;
    // The frame is created hidden even if the template says visible, so that nothing shows before
    // WM_INITDLG has run. WinLoadDlg shows it at the end, going by the template's style.
    ULONG flStyle = (frame.flStyle & ~WS_VISIBLE) | FrameStyleFromFlags(frame.flCreateFlags);
    RECTL rcl = DialogFrameRect(hwndDlgParent, hwndOwner, frame, flStyle);
    CREATESTRUCT cs{nullptr, nullptr, dlg.id, HWND_TOP, hwndOwner,
                    static_cast<SHORT>(rcl.yTop - rcl.yBottom), static_cast<SHORT>(rcl.xRight - rcl.xLeft),
                    static_cast<SHORT>(rcl.yBottom), static_cast<SHORT>(rcl.xLeft), flStyle, frame.pszText,
                    frame.pszClass ? frame.pszClass : WC_FRAME, hwndDlgParent};
    HWND hwndDlg = CreateWindowWith(cs, frame.paPresParams, frame.cPresParams);
    if (!hwndDlg)
        return NULLHANDLE;
    // The dialog procedure is put in only after the frame and its controls exist, so it is not yet
    // in place for messages sent while they are created.
    CreateFrameControls(hwndDlg, frame.flCreateFlags);
    MakeDialog(hwndDlg, pfnDlgProc);
    return hwndDlg;
}

// A dismissal is a flag in the window and not a message, so the queue is marked as having work to
// make a loop waiting in WinGetMsg look at the flag. The caller holds WmMutex.
void WakeQueueOf(Window *pwnd)
{
    if (pwnd->pq) {
        pwnd->pq->fWakeUp = true;
        NoteQueueWork(pwnd->pq);
    }
}

}  // namespace

// Replaces the window's procedure, with WinDefDlgProc standing in for a null one. An unknown
// handle is ignored.
void MakeDialog(HWND hwndDlg, PFNWP pfnDlgProc)
{
    WmLock lock(WmMutex());
    if (Window *pwnd = FindWindow(hwndDlg)) {
        pwnd->dlg.fDialog = true;
        pwnd->pfnwp = pfnDlgProc ? pfnDlgProc : WinDefDlgProc;
    }
}

// Climbs the parent chain starting with the window itself, so a dialog is its own answer and a
// nested one wins over the dialog around it.
HWND DialogOf(HWND hwnd)
{
    WmLock lock(WmMutex());
    for (Window *pwnd = FindWindow(hwnd); pwnd; pwnd = FindWindow(pwnd->hwndParent))
        if (pwnd->dlg.fDialog)
            return pwnd->hwnd;
    return NULLHANDLE;
}

// Looks at direct children only, from the top; a push button inside a nested window is not found.
HWND DefaultButtonOf(HWND hwndDlg)
{
    for (HWND hwnd = WinQueryWindow(hwndDlg, QW_TOP, FALSE); hwnd; hwnd = WinQueryWindow(hwnd, QW_NEXT, FALSE))
        if (IsPushButton(hwnd) && (WindowStyle(hwnd) & BS_DEFAULT))
            return hwnd;
    return NULLHANDLE;
}

bool IsEntryField(HWND hwnd)
{
    WmLock lock(WmMutex());
    return ClassNameOf(hwnd) == "#6";
}

// The default button follows the focus over push buttons and returns to where it was when the
// focus leaves them.
void DialogFocusMoved(HWND hwndOld, HWND hwndNew)
{
    // The dialog is that of the window gaining the focus. When the focus goes to a window outside
    // any dialog, the default button stays as it is.
    HWND hwndDlg = DialogOf(hwndNew);
    if (!hwndDlg)
        return;
    bool fNewPush = IsPushButton(hwndNew) && DialogOf(hwndNew) == hwndDlg;
    // A push button of another dialog does not count as the old one, so coming from there records
    // the home button afresh.
    bool fOldPush = IsPushButton(hwndOld) && DialogOf(hwndOld) == hwndDlg;
    HWND hwndDefault = DefaultButtonOf(hwndDlg);
    HWND hwndTarget = NULLHANDLE;
    {
        // The target is chosen under the lock, but the messages go out after it is released
        // because they run window procedures.
        WmLock lock(WmMutex());
        Window *pDlg = FindWindow(hwndDlg);
        if (fNewPush) {
            // The home is noted only on entering the push buttons. With OK as default, moving from
            // a field to Cancel notes OK; going on to Help must not note Cancel, so that returning
            // to a field gives the default back to OK.
            if (!fOldPush)
                pDlg->dlg.hwndDefaultHome = hwndDefault;
            hwndTarget = hwndNew;
        } else if (pDlg->dlg.hwndDefaultHome) {
            // The home button may have been destroyed in the meantime; then no button is changed.
            hwndTarget = FindWindow(pDlg->dlg.hwndDefaultHome) ? pDlg->dlg.hwndDefaultHome : NULLHANDLE;
            pDlg->dlg.hwndDefaultHome = NULLHANDLE;
        }
    }
    if (!hwndTarget || hwndTarget == hwndDefault)
        return;
    // The old default is cleared before the new one is set, so that the dialog does not show two
    // at once.
    if (hwndDefault)
        WinSendMsg(hwndDefault, BM_SETDEFAULT, MPFROMSHORT(FALSE), nullptr);
    WinSendMsg(hwndTarget, BM_SETDEFAULT, MPFROMSHORT(TRUE), nullptr);
}

// Focus given by the dialog manager selects the whole text of an entry field, as PM does.
void DialogSetFocus(HWND hwnd)
{
    WinSetFocus(HWND_DESKTOP, hwnd);
    // The entry field cuts both ends to its text length, so 0x7FFF means up to the end: a text of
    // 5 characters is selected from 0 to 5.
    if (IsEntryField(hwnd))
        WinSendMsg(hwnd, EM_SETSEL, MPFROM2SHORT(0, 0x7FFF), nullptr);
}

// Prefers the first visible, enabled child with WS_TABSTOP and falls back to the first visible,
// enabled one; NULLHANDLE if there is neither. It tests each child's own style bit, so it works
// while the dialog is still hidden. Title bar and system menu are children of the frame too and
// must be passed over.
HWND FirstTabStop(HWND hwndDlg)
{
    HWND hwndFirst = NULLHANDLE;
    for (HWND hwnd = WinQueryWindow(hwndDlg, QW_TOP, FALSE); hwnd; hwnd = WinQueryWindow(hwnd, QW_NEXT, FALSE)) {
        USHORT id = WindowId(hwnd);
        ULONG flStyle = WindowStyle(hwnd);
        if (id == FID_TITLEBAR || id == FID_SYSMENU || !(flStyle & WS_VISIBLE) || (flStyle & WS_DISABLED))
            continue;
        if (flStyle & WS_TABSTOP)
            return hwnd;
        if (!hwndFirst)
            hwndFirst = hwnd;
    }
    return hwndFirst;
}

}  // namespace os2::win

using namespace os2::win;

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                         PVOID pCreateParams)
{
    const RESDIALOG *pTemplate = FindDialogTemplate(hmod, idDlg);
    if (!pTemplate || pTemplate->cItems == 0) {
        SetError(ErrorId(PMERR_RESOURCE_NOT_FOUND));
        return NULLHANDLE;
    }
    HWND hwndDlg = CreateDialogFrame(hwndParent, hwndOwner, pfnDlgProc, *pTemplate);
    if (!hwndDlg)
        return NULLHANDLE;
    // Item 0 has become the frame, so the children start at 1. One failed item gives up the whole
    // dialog, and destroying the frame takes the items made so far with it.
    for (USHORT i = 1; i < pTemplate->cItems; ++i)
        if (!CreateItem(hwndDlg, pTemplate->paItems[i])) {
            WinDestroyWindow(hwndDlg);
            return NULLHANDLE;
        }
    // The frame lays out its controls before WM_INITDLG, so the procedure finds them in place.
    WinSendMsg(hwndDlg, WM_FORMATFRAME, nullptr, nullptr);
    HWND hwndFocus = FirstTabStop(hwndDlg);
    // A nonzero answer to WM_INITDLG means that the procedure has set the focus itself. It may
    // also have destroyed windows, which is why the item is checked again here and the dialog
    // before it is shown.
    if (!WinSendMsg(hwndDlg, WM_INITDLG, MPFROMHWND(hwndFocus), pCreateParams) && hwndFocus &&
        WinIsWindow(NULLHANDLE, hwndFocus))
        DialogSetFocus(hwndFocus);
    if (WinIsWindow(NULLHANDLE, hwndDlg) && (pTemplate->paItems[0].flStyle & WS_VISIBLE))
        WinShowWindow(hwndDlg, TRUE);
    return hwndDlg;
}

USHORT APIENTRY WinProcessDlg(HWND hwndDlg)
{
    HWND hwndOwner;
    {
        WmLock lock(WmMutex());
        Window *pwnd = FindWindow(hwndDlg);
        // The loop below reads the calling thread's queue, so the dialog must belong to that same
        // queue or its messages would not arrive here.
        if (!pwnd || !pwnd->dlg.fDialog || pwnd->pq != ThreadQueue()) {
            SetError(ErrorId(pwnd ? PMERR_CALL_FROM_WRONG_THREAD : PMERR_INVALID_HWND));
            return DID_ERROR;
        }
        pwnd->dlg.fModal = true;
        // A dismissal left from an earlier run would otherwise end this one before its first
        // message.
        pwnd->dlg.fDismissed = false;
        hwndOwner = pwnd->hwndOwner;
    }
    // The owner takes no input while its modal dialog runs.
    bool fDisabledOwner = hwndOwner && hwndOwner != HWND_DESKTOP && WinIsWindowEnabled(hwndOwner);
    // Only an owner that was enabled is disabled and later enabled again. One already disabled,
    // say by an outer modal dialog, stays so afterwards.
    if (fDisabledOwner)
        WinEnableWindow(hwndOwner, FALSE);
    if (!WinIsWindowVisible(hwndDlg))
        WinShowWindow(hwndDlg, TRUE);
    if (WinQueryActiveWindow(HWND_DESKTOP, FALSE) != hwndDlg)
        WinSetActiveWindow(HWND_DESKTOP, hwndDlg);
    // This stays the result when the dialog is destroyed inside the loop or WM_QUIT arrives.
    USHORT usResult = DID_ERROR;
    // The window is looked up anew on each pass, since a dispatched message may have destroyed or
    // dismissed it. The test comes before the wait, so a dismissal made during a dispatch ends the
    // loop without another message.
    for (;;) {
        {
            WmLock lock(WmMutex());
            Window *pwnd = FindWindow(hwndDlg);
            if (!pwnd)
                break;
            if (pwnd->dlg.fDismissed) {
                usResult = pwnd->dlg.usResult;
                pwnd->dlg.fModal = false;
                break;
            }
        }
        QMSG qmsg;
        if (!WinGetMsg(NULLHANDLE, &qmsg, NULLHANDLE, 0, 0)) {
            // WM_QUIT ends the dialog and stays for the loops outside.
            WinPostQueueMsg(static_cast<HMQ>(WinQueryWindowULong(hwndDlg, QWL_HMQ)), WM_QUIT, qmsg.mp1, qmsg.mp2);
            WinShowWindow(hwndDlg, FALSE);
            break;
        }
        WinDispatchMsg(NULLHANDLE, &qmsg);
    }
    if (fDisabledOwner)
        WinEnableWindow(hwndOwner, TRUE);
    return usResult;
}

USHORT APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                          PVOID pCreateParams)
{
    HWND hwndDlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!hwndDlg)
        return DID_ERROR;
    USHORT usResult = WinProcessDlg(hwndDlg);
    // Dismissal only hides the dialog. A caller that uses WinLoadDlg and WinProcessDlg itself has
    // to destroy the window too.
    WinDestroyWindow(hwndDlg);
    return usResult;
}

BOOL APIENTRY WinDismissDlg(HWND hwndDlg, USHORT usResult)
{
    {
        WmLock lock(WmMutex());
        Window *pwnd = FindWindow(hwndDlg);
        if (!pwnd || !pwnd->dlg.fDialog) {
            SetError(ErrorId(PMERR_INVALID_HWND));
            return FALSE;
        }
        pwnd->dlg.fDismissed = true;
        pwnd->dlg.usResult = usResult;
        if (pwnd->id != MSGBOX_FRAME_ID)
            os2::display::TranscriptLine("close dialog " + std::to_string(pwnd->id) + " " + std::to_string(usResult));
        WakeQueueOf(pwnd);
    }
    // The window and its items still exist after this, so their contents can be read once
    // WinProcessDlg has returned.
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}

MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    HWND hwnd = WinWindowFromID(hwndDlg, idItem);
    // A missing item gives the same null result as a procedure that answers 0.
    return hwnd ? WinSendMsg(hwnd, msg, mp1, mp2) : nullptr;
}

BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText)
{
    HWND hwnd = WinWindowFromID(hwndDlg, idItem);
    return hwnd ? WinSetWindowText(hwnd, pszText) : FALSE;
}

USHORT APIENTRY WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax, PSZ pchBuffer)
{
    HWND hwnd = WinWindowFromID(hwndDlg, idItem);
    if (!hwnd) {
        // The buffer becomes an empty string when the item is missing; WinQueryDlgItemShort relies
        // on this, as it parses its buffer without checking the count.
        if (pchBuffer && cchBufferMax > 0)
            pchBuffer[0] = '\0';
        return 0;
    }
    return static_cast<USHORT>(WinQueryWindowText(hwnd, cchBufferMax, pchBuffer));
}

BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, USHORT idItem, USHORT usValue, BOOL fSigned)
{
    // The longest result, -32768, takes seven bytes with its terminator. The value 0xFFFF is
    // written as -1 when signed and as 65535 when unsigned.
    char sz[8];
    if (fSigned)
        std::snprintf(sz, sizeof sz, "%d", static_cast<SHORT>(usValue));
    else
        std::snprintf(sz, sizeof sz, "%u", usValue);
    return WinSetDlgItemText(hwndDlg, idItem, sz);
}

BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, USHORT idItem, PSHORT pResult, BOOL fSigned)
{
    char sz[16];
    WinQueryDlgItemText(hwndDlg, idItem, sizeof sz, sz);
    char *pszEnd = nullptr;
    long l = std::strtol(sz, &pszEnd, 10);
    // The number must reach the end of the text: an empty text and "12x" both fail, while leading
    // blanks pass because strtol skips them.
    bool fOk = pszEnd != sz && *pszEnd == '\0' && (fSigned ? (l >= -32768 && l <= 32767) : (l >= 0 && l <= 65535));
    // On failure the caller's value is left untouched. An unsigned 40000 is stored with the same
    // bits as the SHORT -25536, so the caller has to read it back as a USHORT.
    if (!fOk || !pResult)
        return FALSE;
    *pResult = static_cast<SHORT>(l);
    return TRUE;
}
