// Segment memory, file read, write and seek, string copy, string resources and the recorded handles.
#include "qualib.h"

// Wraps OS/2 segment, file and resource calls in Windows-style functions. A memory handle here is
// the segment's selector: GlobalAlloc returns it, GlobalLock turns it into a pointer, GlobalFree
// gives it back. When a Dos call fails, the wrapper shows a box through QuaInternalError and
// returns only once it is dismissed. QuaLibInit stores the two handles that LoadString and the
// QuaQuery calls depend on, so it has to run before them.
static HAB habLib = 0;
static HMODULE hmodLib = 0;

VOID QuaInternalError(PCSZ pszText)
{
#ifdef QUA_INSTALLER_BUILD
    // The installer's boxes belong to whatever dialog is up, so that they come out on top of it.
    HWND hwndParent = WinQueryActiveWindow(HWND_DESKTOP, TRUE);
#else
    HWND hwndParent = HWND_DESKTOP;
#endif
    WinMessageBox(hwndParent, HWND_DESKTOP, pszText, "Internal Error", 0, MB_OK | MB_ICONHAND);
}

SEL GlobalAlloc(USHORT wFlags, USHORT usSize)
{
    SEL sel = 0;
    if (DosAllocSeg(usSize, &sel, SEG_NONSHARED) != NO_ERROR) {
        QuaInternalError("Error: DosAllocSeg failed ");
        return 0;
    }
    // A usSize of 0 means 65536 bytes to both DosAllocSeg and lmemset, so the whole segment is
    // cleared.
    if (wFlags & GLOBAL_ZEROINIT)
        lmemset(Os2SelectorToPointer(sel), usSize, 0);
    return sel;
}

// Success returns the same selector; failure returns 0, so a caller must keep its own copy of sel.
SEL GlobalReAlloc(SEL sel, USHORT usNewSize, USHORT /* wFlags */)
{
    if (DosReallocSeg(usNewSize, sel) != NO_ERROR) {
        QuaInternalError("Error: In DLL, DosReallocSeg failed ");
        return 0;
    }
    return sel;
}

ULONG GlobalSize(SEL sel)
{
    ULONG ulSize = 0;
    if (DosSizeSeg(sel, &ulSize) != NO_ERROR) {
        QuaInternalError("Error: In DLL,  GlobalSize failed ");
        return 0;
    }
    return ulSize;
}

// The result is reversed from GlobalAlloc: 0 means freed, and the selector itself comes back on
// failure.
SEL GlobalFree(SEL sel)
{
    if (DosFreeSeg(sel) != NO_ERROR) {
        QuaInternalError("Error: DOS Free Segment failure !");
        return sel;
    }
    return 0;
}

PVOID GlobalLock(SEL sel)
{
    if (DosLockSeg(sel) != NO_ERROR)
        QuaInternalError("Error: DOS Lock Segment failure !");
    return Os2SelectorToPointer(sel);
}

USHORT GlobalUnlock(SEL sel)
{
    if (DosUnlockSeg(sel) != NO_ERROR) {
        QuaInternalError("Error: DOS UnLock Segment failure !");
        return 0xFFFF;
    }
    return 0;
}

USHORT _lread(HFILE hf, PVOID pvBuf, USHORT cbBuf)
{
    USHORT cbRead = 0;
    if (DosRead(hf, pvBuf, cbBuf, &cbRead) != NO_ERROR) {
        QuaInternalError("Error: In DLL, DOS Read failure !");
        // Asking for 512 bytes gives 0xFFFF here, asking for 0xFFFF gives 0.
        return LTRANSFER_FAILED(cbBuf);
    }
    return cbRead;
}

USHORT _lwrite(HFILE hf, const void *pvBuf, USHORT cbBuf)
{
    USHORT cbWritten = 0;
    if (DosWrite(hf, pvBuf, cbBuf, &cbWritten) != NO_ERROR) {
        QuaInternalError("Error: In DLL, DOS Write failure !");
        return LTRANSFER_FAILED(cbBuf);
    }
    return cbWritten;
}

LONG _llseek(HFILE hf, LONG lDistance, USHORT fMethod)
{
    ULONG ulNewPos = 0;
    if (DosChgFilePtr(hf, lDistance, fMethod, &ulNewPos) != NO_ERROR) {
        QuaInternalError("Error: CFileSeek Failed.");
        // A failed seek returns 0, the same value as a successful seek to the file's start.
        return 0;
    }
    return (LONG)ulNewPos;
}

VOID lstrncpy(PSZ pszDest, PCSZ pszSource, SHORT cNum)
{
    // The first character goes whatever cNum says; a source longer than cNum stays unterminated.
    CHAR ch;
    // With cNum 3, "abcd" copies as "abc" without a terminator.
    do {
        ch = *pszSource++;
        *pszDest++ = ch;
    } while (ch != '\0' && --cNum > 0);
}

SHORT LoadString(USHORT /* hInstance */, USHORT wID, PSZ lpBuffer, SHORT nBufferMax)
{
    return WinLoadString(habLib, hmodLib, wID, nBufferMax, lpBuffer);
}

VOID QuaLibInit(HAB habKelso, HMODULE hmod)
{
    habLib = habKelso;
    hmodLib = hmod;
}

BOOL QuaQueryHab(HAB *phab)
{
    // Before QuaLibInit the caller's variable stays untouched.
    if (habLib == 0)
        return FALSE;
    *phab = habLib;
    return TRUE;
}

BOOL QuaQueryHmod(PHMODULE phmod)
{
    if (hmodLib == 0)
        return FALSE;
    *phmod = hmodLib;
    return TRUE;
}
