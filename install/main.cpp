/* The installer's start-up, message loop and shut-down on its main thread. */
#include "install.h"

#include <string.h>

static VOID StartFailed(PCSZ pszWhat)
{
    static const CHAR szPrefix[] = "INSTALL: ";
    USHORT cbWritten;

    DosWrite(HF_STDERR, szPrefix, sizeof szPrefix - 1, &cbWritten);
    DosWrite(HF_STDERR, pszWhat, (USHORT)strlen(pszWhat), &cbWritten);
}

/* The diskette drive the program came from: the letter before a colon in its path, else A: or B:. */
static VOID TakeSourceDrive(PCSZ pszProgram)
{
    PCSZ pchColon = pszProgram != NULL ? strchr(pszProgram, ':') : NULL;
    USHORT usDisk = 1;
    ULONG ulDrives;
    CHAR chDrive;

    if (pchColon != NULL && pchColon > pszProgram) {
        chDrive = pchColon[-1];
        if (chDrive >= 'a' && chDrive <= 'z')
            chDrive = (CHAR)(chDrive - 'a' + 'A');
    } else {
        DosQCurDisk(&usDisk, &ulDrives);
        // A current disk of 3, which is C:, falls back to 1, while 2 gives 2 + 64 = 66, the letter
        // B.
        if (usDisk > 2)
            usDisk = 1;
        chDrive = (CHAR)(usDisk + 64);
    }
    // PromptForDisk subtracts 64 from this letter to get a drive number, so it must be upper case:
    // 'A' gives 1, while 'a' would give 33. The rest of the source root stays as it was.
    vProgEntries[0].szSourceRoot[0] = chDrive;
}

int main(int argc, char **argv)
{
    ULONG flCreate = FCF_TITLEBAR | FCF_BORDER | FCF_ICON;
    HMQ hmq;
    QMSG qmsg;
    SHORT cxScreen, cyScreen;

    Os2RegisterModule(&vresInstall, TRUE);
    // With the system's error pop-ups off, a drive that is not ready comes back as a return code,
    // which CopyLibrary turns into its Retry prompt.
    DosError(HARDERROR_DISABLE);
    vhab = WinInitialize(0);
    hmq = vhab != NULLHANDLE ? WinCreateMsgQueue(vhab, 0) : NULLHANDLE;
    if (hmq == NULLHANDLE) {
        StartFailed("Presentation Manager cannot be started.\n");
        return 1;
    }
    WinRegisterClass(vhab, vszClassName, STATUSWNDPROC, CS_SYNCPAINT, 0);
    vhwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flCreate, vszClassName, vszTitle, 0, 0, IDR_INSTALL,
                                    &vhwndClient);
    if (vhwndFrame == NULLHANDLE) {
        StartFailed("the status window cannot be created.\n");
        WinDestroyMsgQueue(hmq);
        WinTerminate(vhab);
        return 1;
    }
    cxScreen = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    cyScreen = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinSetWindowPos(vhwndFrame, HWND_TOP, (SHORT)(cxScreen / 4), (SHORT)(cyScreen / 2), (SHORT)(cxScreen / 2),
                    (SHORT)(cyScreen / 4), SWP_SIZE | SWP_MOVE | SWP_HIDE | SWP_ACTIVATE);
    // Creating the window has already posted WM_STARTINSTALL, but the message is dispatched only
    // in the loop below, so the drive is set before the dialogs run.
    TakeSourceDrive(argc > 0 ? argv[0] : NULL);

    // Ends on the WM_QUIT that the status window posts when the introduction is not continued, or
    // that the worker posts when it is done.
    while (WinGetMsg(vhab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(vhab, &qmsg);

    WinDestroyWindow(vhwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(vhab);
    return 0;
}
