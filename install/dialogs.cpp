/* The installer's dialogs and messages: introduction, target directory, completion, free space. */
#include "install.h"

#include <string.h>

/* ---- the texts that SetDialogTexts puts into dialogs 20 and 31 ---- */

static const CHAR vszIntroText1[] =
    " INSTALL prepares QUARN DRAW to run on your hard disk by:\n"
    "\n"
    " \t- installing QUARN DRAW program files\n"
    " \t- installing the font files\n"
    " \t- installing the filters files\n"
    " \t- installing the sample files \n"
    "\n"
    " INSTALL gives you step-by-step instructions\n"
    "\n"
    " "
    ;
static const CHAR vszIntroText2[] =
    " To Install QUARN DRAW on your hard disk you need:\n"
    "\n"
    " \t   - the QUARN DRAW Programs         (disk 1 of 4)\n"
    " \t   - the QUARN DRAW Filters Disk      (disk 2 of 4)\n"
    " \t   - the QUARN DRAW Samples Disk  (disk 3 of 4)\n"
    " \t   - the QUARN DRAW Fonts Disk  (disk 4 of 4)\n"
    " "
    ;
// The completion message is split over two text items, and the sentence runs on from the closing
// "either CGM," here to the opening "QDW, EPS" of the second part, so edit the two together.
static const CHAR vszCompleteText1[] =
    "               QUARN DRAW Installation is now complete!\n"
    "\n"
    "  Please note that the clipart files have not been installed onto\n"
    "your hard disk. This extensive library of sample images would\n"
    "require approximately 7 Megabytes of hard disk space. You may\n"
    "use the clipart samples directly from the floppy disks by IMPORTing\n"
    "them into QUARN DRAW. When you import the images, note which\n"
    "format they are in. The Clipart manual has every image printed in it to\n"
    "speed up your selection process. The images are in either CGM,"
    ;
static const CHAR vszCompleteText2[] =
    "QDW, EPS or PCX format. Each of these extensions indicates the choice \n"
    " you must make in the IMPORT dialog box while in QUARN DRAW. \n"
    " For example, if the image you want has the extension .QDW, then \n"
    " choose the Quarn Draw option in the IMPORT dialog box. \n"
    "\n"
    "   You may also choose to create clipart directories on your hard\n"
    " disk and copy the clipart files into these directories. We \n"
    " recommend that you put the images into separate subdirectories \n"
    " on your hard disk.\n"
    " "
    ;
// The 3.5 Megabytes are written out by hand; the test itself uses CBMINFREESPACE, 3500 * 1024 =
// 3,584,000 bytes, so a change to one needs a change to the other.
static const CHAR vszNoSpaceText[] =
    "Your hard disk doesn't contain enough free space to install \n"
    "QUARN DRAW. You need at least 3.5 Megabytes of free space  \n"
    " so that there is enough room for all the files and space for \n"
    " temporary files created while you're running QUARN DRAW.  \n"
    " "
    ;

static const CHAR vszOk[] = "Ok";

/* The worker's stack area: the thread runs on a host stack, but the call keeps its shape. */
static BYTE vabWorkerStack[CBWORKERSTACK];

/* The system-menu items dialog 10 does without. */
static const USHORT vausNoSysItems[] = {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE};

/* Dialog 20 filled by type: the type travels as the creation-data pointer's value. */
static USHORT RunIntroDialog(USHORT usType)
{
    return WinDlgBox(HWND_DESKTOP, vhwndFrame, INTRODLGPROC, 0, IDD_INTRO, (PVOID)(uintptr_t)usType);
}

// Runs the two introduction pages in turn. Quit on either page ends the sequence at once, and
// StartInstallation opens the directory dialog only for IDC_CONTINUE.
USHORT IntroSequence(VOID)
{
    if (RunIntroDialog(DLGTYPE_INTRO1) == IDC_QUIT)
        return IDC_QUIT;
    if (RunIntroDialog(DLGTYPE_INTRO2) == IDC_QUIT)
        return IDC_QUIT;
    return IDC_CONTINUE;
}

// Shared by the procedures of dialogs 20 and 31, which reuse small item numbers for different
// things: item 1 is the text in dialog 20 but the Ok button in dialog 31. The type must therefore
// match the template that is open; an unlisted type changes nothing.
VOID SetDialogTexts(HWND hwnd, USHORT usType)
{
    switch (usType) {
    case DLGTYPE_INTRO1:
        WinSetWindowText(WinWindowFromID(hwnd, IDC_INTROTEXT), vszIntroText1);
        break;
    case DLGTYPE_INTRO2:
        WinSetWindowText(WinWindowFromID(hwnd, IDC_INTROTEXT), vszIntroText2);
        break;
    case DLGTYPE_COMPLETE:
        WinSetWindowText(WinWindowFromID(hwnd, IDC_BIGTEXT1), vszCompleteText1);
        WinSetWindowText(WinWindowFromID(hwnd, IDC_BIGTEXT2), vszCompleteText2);
        break;
    case DLGTYPE_NOSPACE:
        WinSetWindowText(WinWindowFromID(hwnd, IDC_INTROTEXT), vszNoSpaceText);
        // Dialog 20 serves as a plain message here: its Quit button is relabelled and Continue is
        // hidden, so Ok comes back as IDC_QUIT.
        WinSetWindowText(WinWindowFromID(hwnd, IDC_QUIT), vszOk);
        WinShowWindow(WinWindowFromID(hwnd, IDC_CONTINUE), FALSE);
        break;
    }
}

VOID CenterDialog(HWND hwnd)
{
    RECTL rclDesktop, rclDialog;
    LONG x, y;

    WinQueryWindowRect(HWND_DESKTOP, &rclDesktop);
    WinQueryWindowRect(hwnd, &rclDialog);
    // On a desktop 640 wide, a dialog 400 wide gets x = (640 - 400) / 2 = 120. The size arguments
    // below are zero and have no effect, because SWP_SIZE is not given.
    x = (rclDesktop.xRight - rclDialog.xRight + rclDialog.xLeft) / 2;
    y = (rclDesktop.yTop - rclDialog.yTop + rclDialog.yBottom) / 2;
    WinSetWindowPos(hwnd, HWND_TOP, (SHORT)x, (SHORT)y, 0, 0, SWP_MOVE | SWP_ACTIVATE);
}

MRESULT EXPENTRY INTRODLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        // The second message parameter of WM_INITDLG carries the creation pointer, whose low 16
        // bits are the type that RunIntroDialog packed into it.
        SetDialogTexts(hwnd, SHORT1FROMMP(mp2));
        CenterDialog(hwnd);
        return 0;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDC_QUIT:
            WinDismissDlg(hwnd, IDC_QUIT);
            break;
        case IDC_CONTINUE:
            WinDismissDlg(hwnd, IDC_CONTINUE);
            break;
        }
        // Commands stop here, handled or not, since WinDefDlgProc would dismiss the dialog for any
        // of them.
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Serves the completion dialog, which the worker thread opens with DLGTYPE_COMPLETE once the
// program group step is over.
MRESULT EXPENTRY BIGSCREENDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        SetDialogTexts(hwnd, SHORT1FROMMP(mp2));
        CenterDialog(hwnd);
        return 0;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDC_BIGOK)
            WinDismissDlg(hwnd, IDC_BIGOK);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

USHORT NoSpaceMessage(VOID)
{
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    RunIntroDialog(DLGTYPE_NOSPACE);
    return 2;
}

ULONG QueryFreeSpace(CHAR chDrive)
{
    FSALLOCATE fsa;

    // Drives are numbered from 1 for A, so 'C' (67) gives 3; the letter must be upper case. A
    // drive that cannot be queried counts as having no free space, and CreateTargetDirectory then
    // shows the no-space message for it.
    if (DosQFSInfo((USHORT)((UCHAR)chDrive - 64), FSIL_ALLOC, (PBYTE)&fsa, sizeof fsa) != NO_ERROR)
        return 0;
    return fsa.cSectorUnit * fsa.cUnitAvail * (ULONG)fsa.cbSector;
}

USHORT StringMessageBox(USHORT idString, USHORT fsStyle)
{
    CHAR szMessage[CCHMSGBOX];

    // If the string cannot be loaded, the box still appears with an empty text, so the caller gets
    // an answer either way.
    if (WinLoadString(vhab, 0, idString, sizeof szMessage, szMessage) == 0)
        szMessage[0] = '\0';
    return WinMessageBox(HWND_DESKTOP, vhwndClient, szMessage, vszTitle, 0,
                         (USHORT)(fsStyle | MB_HELP | MB_MOVEABLE));
}

/* ---- dialog 10: the target directory ---- */

/* DosMkDir answers an existing name with access denied; only a directory of that name will do. */
static BOOL IsExistingDirectory(PCSZ pszPath)
{
    USHORT fsAttr;

    // The attributes are looked at only after the query succeeds, as fsAttr is not set before
    // that.
    return DosQFileMode(pszPath, &fsAttr, 0) == NO_ERROR && (fsAttr & FILE_DIRECTORY) != 0;
}

static VOID EndInstallation(HWND hwnd)
{
    // StartInstallation ignores the dialog's result, so it is this posted WM_QUIT, not the 0
    // passed below, that ends the installation.
    WinPostMsg(vhwndClient, WM_QUIT, 0, 0);
    WinDismissDlg(hwnd, 0);
}

static VOID StartWorker(HWND hwnd)
{
    TID tidWorker;

    // The call takes the upper end of the stack area, because the stack grows downwards.
    if (DosCreateThread(InstallThread, &tidWorker, vabWorkerStack + sizeof vabWorkerStack) != NO_ERROR) {
        StringMessageBox(IDS_COPYFAILED, MB_CANCEL | MB_ICONHAND);
        EndInstallation(hwnd);
        return;
    }
    // From here the status window shows the worker's progress. The dialog closes without WM_QUIT;
    // the worker posts that itself when it has finished.
    WinShowWindow(vhwndFrame, TRUE);
    WinDismissDlg(hwnd, 1);
}

/* Takes the typed path into the settings, upper-cased, and the drive letter before its colon. */
static VOID TakeTargetPath(HWND hwndPath)
{
    tagProgEntry *pEntry = &vProgEntries[0];
    // One more than the text length, for the closing NUL, and capped at the size of the settings
    // field.
    SHORT cchBuffer = (SHORT)(WinQueryWindowTextLength(hwndPath) + 1);
    PSZ pch;
    PSZ pchColon;

    if (cchBuffer > CCHFIELD)
        cchBuffer = CCHFIELD;
    if (WinQueryWindowText(hwndPath, cchBuffer, pEntry->szWorkDir) == 0)
        pEntry->szWorkDir[0] = '\0';
    // Upper-casing comes before the drive letter is taken, because QueryFreeSpace relies on it:
    // 'D' gives drive 4, while 'd' would give 36.
    for (pch = pEntry->szWorkDir; *pch != '\0'; pch++)
        if (*pch >= 'a' && *pch <= 'z')
            *pch = (CHAR)(*pch - 'a' + 'A');
    pchColon = strchr(pEntry->szWorkDir, ':');
    // "D:\ART" sets the drive to "D". Without a colon, or with nothing before it, the drive
    // already in the settings stays.
    if (pchColon != NULL && pchColon > pEntry->szWorkDir) {
        pEntry->szInstallDrive[0] = pchColon[-1];
        pEntry->szInstallDrive[1] = '\0';
    }
}

static VOID CreateTargetDirectory(HWND hwnd)
{
    tagProgEntry *pEntry = &vProgEntries[0];
    HWND hwndPath = WinWindowFromID(hwnd, IDC_PATH);
    USHORT usRc;
    USHORT usAnswer;

    TakeTargetPath(hwndPath);
    // Space is checked before DosMkDir, so a drive that is too full gets no empty directory. The
    // dialog stays open afterwards for another path.
    if (QueryFreeSpace(pEntry->szInstallDrive[0]) < CBMINFREESPACE) {
        NoSpaceMessage();
        return;
    }
    /* The extractor's arguments are split at blanks: a target holding one could not be unpacked into. */
    if (strpbrk(pEntry->szWorkDir, " \t") != NULL)
        usRc = ERROR_INVALID_NAME;
    else
        usRc = DosMkDir(pEntry->szWorkDir, 0);
    // An existing directory is accepted as the target, so installing again into the same place
    // works.
    if (usRc == NO_ERROR || (usRc == ERROR_ACCESS_DENIED && IsExistingDirectory(pEntry->szWorkDir))) {
        StartWorker(hwnd);
        return;
    }
    // DosMkDir creates only the last part of a path, so a missing parent ends up here. This is the
    // one failure that offers Retry; the other box has Cancel alone, and a path with a blank goes
    // that way too.
    if (usRc == ERROR_PATH_NOT_FOUND)
        usAnswer = StringMessageBox(IDS_PATHNOTFOUND, MB_RETRYCANCEL | MB_ICONHAND);
    else
        usAnswer = StringMessageBox(IDS_CREATEDIRFAILED, MB_CANCEL | MB_ICONHAND);
    if (usAnswer == MBID_CANCEL)
        EndInstallation(hwnd);
    else
        WinSetFocus(HWND_DESKTOP, hwndPath);
}

static VOID ConfirmCancel(HWND hwnd)
{
    // Yes closes the dialog and posts WM_QUIT; No returns to the path field with the typed text
    // untouched.
    switch (StringMessageBox(IDS_TERMINATE, MB_YESNO | MB_ICONQUESTION)) {
    case MBID_YES:
        WinDismissDlg(hwnd, 0);
        WinPostMsg(vhwndClient, WM_QUIT, 0, 0);
        break;
    case MBID_NO:
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDC_PATH));
        break;
    }
}

static VOID InitCrtDirDialog(HWND hwnd)
{
    HWND hwndSysMenu = WinWindowFromID(hwnd, FID_SYSMENU);
    USHORT i;

    // TRUE makes the menu search its submenus as well, which is where the system menu keeps these
    // items.
    for (i = 0; i < sizeof vausNoSysItems / sizeof vausNoSysItems[0]; i++)
        WinSendMsg(hwndSysMenu, MM_DELETEITEM, MPFROM2SHORT(vausNoSysItems[i], TRUE), 0);
    // The limit of 149 characters leaves room for the NUL in the settings field, and is set before
    // the default path goes in.
    WinSendDlgItemMsg(hwnd, IDC_PATH, EM_SETTEXTLIMIT, MPFROMSHORT(CCHFIELD - 1), 0);
    WinSetWindowText(WinWindowFromID(hwnd, IDC_PATH), vProgEntries[0].szWorkDir);
}

MRESULT EXPENTRY CRTDIRDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        InitCrtDirDialog(hwnd);
        return 0;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDC_CREATE:
            CreateTargetDirectory(hwnd);
            break;
        case IDC_CANCEL:
            ConfirmCancel(hwnd);
            break;
        }
        // As in the other dialogs, commands are kept from WinDefDlgProc; here that lets the dialog
        // survive a refused path so the user can correct it.
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
