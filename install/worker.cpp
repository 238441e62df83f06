/* The installation worker: diskette prompts, extractor runs, library copy, program group, profile key. */
#include "install.h"

#include <stdint.h>
#include <string.h>
#include <strings.h>

/* A diskette of the installation, in the order it is asked for. */
typedef struct tagDiskette {
    PCSZ pszText;
    PCSZ pszCaption;
    PCSZ pszLabel;
} tagDiskette;

static const tagDiskette vaDiskettes[] = {
    {"Disk 1 of 4", "Insert The QUARN DRAW Programs Disk", "QUARN_D1"},
    {"Disk 2 of 4", "Insert The QUARN DRAW Fonts Disk ", "QUARN_D2"},
    {"Disk 3 of 4", "Insert The QUARN DRAW Samples Disk ", "QUARN_D3"},
    {"Disk 4 of 4", "Insert The QUARN DRAW Filters ", "QUARN_D4"},
};

static const CHAR vszExtractor[] = "UNPACK.EXE";
static const CHAR vszExtractorArg0[] = "UNPACK.exe";
static const CHAR vszSelf[] = "install.exe";
static const CHAR vszLibrary[] = "quafile.dll";
static const CHAR vszLibraryDir[] = "C:\\OS2\\DLL";
static const CHAR vszDefaultDir[] = "c:\\quarn";
static const CHAR vszProfileApp[] = "QuarnDraw";
static const CHAR vszProfileKey[] = "Dir";

/* The extractor's argument block: its name, NUL, the arguments, NUL, and an empty string. */
static CHAR vszCmdLine[CBCMDLINE];

/* Appends as much of pszMore as fits; FALSE when it was cut. */
static BOOL AppendText(PSZ pszOut, USHORT cbOut, PCSZ pszMore)
{
    size_t cchHave = strnlen(pszOut, cbOut);
    size_t cchMore = strlen(pszMore);
    size_t cchRoom;

    if (cchHave >= cbOut)
        return FALSE;
    cchRoom = cbOut - cchHave - 1;
    if (cchMore > cchRoom) {
        memcpy(pszOut + cchHave, pszMore, cchRoom);
        pszOut[cbOut - 1] = '\0';
        return FALSE;
    }
    memcpy(pszOut + cchHave, pszMore, cchMore + 1);
    return TRUE;
}

BOOL JoinPath(PSZ pszOut, USHORT cbOut, PCSZ psz1, PCSZ psz2, PCSZ psz3)
{
    if (cbOut == 0)
        return FALSE;
    pszOut[0] = '\0';
    return AppendText(pszOut, cbOut, psz1) && AppendText(pszOut, cbOut, psz2) && AppendText(pszOut, cbOut, psz3);
}

static PCSZ TargetDir(VOID) { return vProgEntries[0].szWorkDir; }

/* Asks the main thread to paint the status texts again. */
static VOID ShowStatus(VOID) { WinInvalidateRect(vhwndClient, NULL, FALSE); }

/* The label at byte 5 of the volume information equals the expected one, letter case included. */
static BOOL HasLabel(USHORT usDrive, PCSZ pszLabel)
{
    FSINFO fsi;

    if (DosQFSInfo(usDrive, FSIL_VOLSER, (PBYTE)&fsi, sizeof fsi) != NO_ERROR)
        return FALSE;
    return strncmp(fsi.szVolLabel, pszLabel, sizeof fsi.szVolLabel) == 0;
}

USHORT PromptForDisk(PCSZ pszText, PCSZ pszCaption, PCSZ pszLabel)
{
    USHORT usDrive = (USHORT)((UCHAR)vProgEntries[0].szSourceRoot[0] - 64);
    FSINFO fsi;

    if (WinMessageBox(HWND_DESKTOP, vhwndClient, pszText, pszCaption, 0, MB_OKCANCEL) == MBID_CANCEL)
        return 0;
    /* The first query after a change of diskette may still see the old one. */
    DosQFSInfo(usDrive, FSIL_VOLSER, (PBYTE)&fsi, sizeof fsi);
    while (!HasLabel(usDrive, pszLabel)) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        if (WinMessageBox(HWND_DESKTOP, vhwndClient, pszText, pszCaption, 0, MB_OKCANCEL | MB_ICONHAND) ==
            MBID_CANCEL)
            return 0;
    }
    return 1;
}

SHORT QuaExec(PCSZ pszProgram, PCSZ pszArgs)
{
    CHAR achFailName[CBFAILNAME];
    RESULTCODES rescResults;

    if (DosExecPgm(achFailName, sizeof achFailName, EXEC_SYNC, pszArgs, NULL, &rescResults, pszProgram) !=
        NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, vhwndClient, "QuaExec", "DISK", 0, MB_OKCANCEL | MB_ICONHAND);
        return -1;
    }
    /* An extractor that was ended, or that could not unpack (1: it could not start its work, 2:
       a member or the archive failed), has not installed the file; 3 is a file that is no
       archive, as the plain files of a diskette are. */
    if (rescResults.codeTerminate != TC_EXIT || rescResults.codeResult == 1 || rescResults.codeResult == 2)
        return 1;
    return 0;
}

/* "UNPACK.exe", then "FROM TARGET\"; FALSE when the arguments do not fit the block. */
static BOOL BuildCmdLine(PCSZ pszFrom)
{
    PSZ pszArgs = vszCmdLine + sizeof vszExtractorArg0;
    USHORT cbArgs = (USHORT)(sizeof vszCmdLine - sizeof vszExtractorArg0 - 1); /* room for the empty string */

    memset(vszCmdLine, 0, sizeof vszCmdLine);
    memcpy(vszCmdLine, vszExtractorArg0, sizeof vszExtractorArg0);
    return JoinPath(pszArgs, cbArgs, pszFrom, " ", TargetDir()) && AppendText(pszArgs, cbArgs, "\\");
}

/* Copies the library to the system's DLL directory, again as long as the user answers Retry to
   a drive that is not ready; Cancel there goes on with the next file. */
static USHORT CopyLibrary(PCSZ pszName)
{
    USHORT usRc;

    for (;;) {
        JoinPath(vszTo, sizeof vszTo, vszLibraryDir, "\\", pszName);
        ShowStatus();
        usRc = DosCopy(vszFrom, vszTo, DCPY_EXISTING, 0);
        ShowStatus();
        if (usRc != ERROR_NOT_READY)
            return usRc;
        if (StringMessageBox(IDS_DRIVENOTREADY, MB_RETRYCANCEL | MB_ICONHAND) != MBID_RETRY)
            return NO_ERROR;
    }
}

/* One file of the diskette's root: unpacked into the target, the library copied too. The status
   text "To:" is only shown and may be cut; the source path and the arguments must fit whole. */
static USHORT InstallFile(PCSZ pszName)
{
    BOOL fFits = JoinPath(vszFrom, sizeof vszFrom, vProgEntries[0].szSourceRoot, pszName, "");
    USHORT usRc;

    JoinPath(vszTo, sizeof vszTo, TargetDir(), "\\", pszName);
    ShowStatus();
    if (!fFits || !BuildCmdLine(vszFrom))
        usRc = ERROR_FILENAME_EXCED_RANGE;
    else
        usRc = (USHORT)QuaExec(vszExtractor, vszCmdLine);
    if (fFits && strcasecmp(pszName, vszLibrary) == 0)
        return CopyLibrary(pszName);
    ShowStatus();
    return usRc;
}

/* The installer and its extractor travel on the diskette but are no archives to unpack: a
   program's bytes may even hold what the extractor's ARC search takes for a header. */
static BOOL IsBundleProgram(PCSZ pszName)
{
    return strcasecmp(pszName, vszSelf) == 0 || strcasecmp(pszName, vszExtractor) == 0;
}

USHORT UnpackDisk(VOID)
{
    CHAR szPattern[CCHFIELD];
    union {
        FILEFINDBUF ffb;
        BYTE ab[CBFINDBUF];
    } uFound;
    HDIR hdir = HDIR_CREATE;
    USHORT cFound = 1;
    USHORT usRc;

    JoinPath(szPattern, sizeof szPattern, vProgEntries[0].szSourceRoot, "*.*", "");
    usRc = DosFindFirst(szPattern, &hdir, FILE_DIRECTORY, &uFound.ffb, sizeof uFound, &cFound, 0);
    if (usRc != NO_ERROR)
        hdir = HDIR_CREATE;
    while (usRc == NO_ERROR) {
        if (!IsBundleProgram(uFound.ffb.achName) && InstallFile(uFound.ffb.achName) != NO_ERROR) {
            StringMessageBox(IDS_COPYFAILED, MB_CANCEL | MB_ICONHAND);
            DosFindClose(hdir);
            return 0;
        }
        cFound = 1;
        usRc = DosFindNext(hdir, &uFound.ffb, sizeof uFound, &cFound);
    }
    if (hdir != HDIR_CREATE)
        DosFindClose(hdir);
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    return 1;
}

USHORT InstallDisks(VOID)
{
    USHORT i;

    for (i = 0; i < sizeof vaDiskettes / sizeof vaDiskettes[0]; i++) {
        if (!PromptForDisk(vaDiskettes[i].pszText, vaDiskettes[i].pszCaption, vaDiskettes[i].pszLabel))
            return 0;
        if (!UnpackDisk())
            return 0;
    }
    if (strcasecmp(TargetDir(), vszDefaultDir) == 0)
        return 1;
    if (!RewriteIniFile("QUARNDRW.INI", "QUARNINI.TMP"))
        return 0;
    return RewriteIniFile("WIN.INI", "WININI.TMP") ? 1 : 0;
}

USHORT AddProgramEntry(PCSZ pszTitle, PCSZ pszExePath, PCSZ pszParams, PCSZ pszDir, HPROGRAM hprogGroup)
{
    PIBSTRUCT pib;

    memset(&pib, 0, sizeof pib);
    pib.progt.progc = PROG_PM;
    pib.progt.fbVisible = SHE_VISIBLE;
    /* A text its field cannot hold whole is refused rather than cut. */
    if (!JoinPath(pib.szTitle, sizeof pib.szTitle, pszTitle, "", "") ||
        !JoinPath(pib.szExecutable, sizeof pib.szExecutable, pszExePath, "", "") ||
        !JoinPath(pib.szStartupDir, sizeof pib.szStartupDir, pszDir, "", ""))
        return PMERR_INVALID_PIB;
    pib.cchProgramParameter = (USHORT)(strlen(pszParams) + 1);
    pib.pchProgramParameter = (PCH)pszParams;
    if (WinAddProgram(vhab, &pib, hprogGroup) != NULLHANDLE)
        return 0;
    return (USHORT)WinGetLastError(vhab);
}

/* Adds the four entries; the first addition that fails decides the message. */
VOID CreateProgramGroup(VOID)
{
    CHAR szExePath[CBEXEPATH];
    HPROGRAM hprogGroup = WinCreateGroup(vhab, vProgEntries[0].szGroup, SHE_VISIBLE, 0, 0);
    USHORT usFailure = 0;
    USHORT usRc;
    USHORT i;

    if (hprogGroup == NULLHANDLE) {
        StringMessageBox(IDS_GROUPFAILED, MB_CANCEL | MB_ICONHAND);
        return;
    }
    for (i = 0; i < CPROGENTRIES; i++) {
        if (JoinPath(szExePath, sizeof szExePath, TargetDir(), vProgEntries[i].szExeName, ""))
            usRc = AddProgramEntry(vProgEntries[i].szTitle, szExePath, vProgEntries[i].szParams, TargetDir(),
                                   hprogGroup);
        else
            usRc = PMERR_INVALID_PIB;
        if (usFailure == 0)
            usFailure = usRc;
    }
    if (usFailure == PMERR_DUPLICATE_TITLE)
        StringMessageBox(IDS_DUPLICATETITLE, MB_CANCEL | MB_ICONHAND);
    else if (usFailure != 0)
        StringMessageBox(IDS_ADDENTRYFAILED, MB_CANCEL | MB_ICONHAND);
    else {
        WinShowWindow(vhwndFrame, FALSE);
        StringMessageBox(IDS_INSTALLED, MB_OK | MB_ICONASTERISK);
    }
}

VOID APIENTRY InstallThread(VOID)
{
    HAB habWorker = WinInitialize(0);
    HMQ hmqWorker = WinCreateMsgQueue(habWorker, 0);

    if (InstallDisks() == 1) {
        CreateProgramGroup();
        WinDlgBox(HWND_DESKTOP, vhwndFrame, BIGSCREENDLGPROC, 0, IDD_BIGSCREEN, (PVOID)(uintptr_t)DLGTYPE_COMPLETE);
    }
    WinWriteProfileString(habWorker, vszProfileApp, vszProfileKey, TargetDir());
    /* The queue goes before WM_QUIT: once the main thread has it, the process may end at any time. */
    WinDestroyMsgQueue(hmqWorker);
    WinTerminate(habWorker);
    WinPostMsg(vhwndClient, WM_QUIT, 0, 0);
    DosExit(EXIT_THREAD, 0);
}
