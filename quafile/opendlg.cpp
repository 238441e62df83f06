/* The Open File dialog: the export, its dialog procedure, the three lists, the file name field and the Open command. */
#include "quafile.h"
#include "kelfile.h"

#include <string.h>

// Compared for equality with the whole flag word: another bit set beside 0x0001 gives the save
// caption and the question before overwriting.
#define OPENFLAGS_OPENDLG 0x0001 /* open if it exists, fail if new: an open dialog, anything else saves */
// FreeSegs gets this count once the dialog has ended. Another buffer needs a size in AllocSegs and
// a pointer set in FileOpenDlg, both at the same index.
#define CSEGS 3                  /* the record, the show spec and the scratch buffer */
// The row counts must agree with the heights of the lists in the dialog template, because
// SelectRemembered works out the last visible row from them.
#define CROWSNAVLIST 6           /* rows shown by the drive and the directory list */
#define CROWSFILELIST 9          /* rows shown by the file list */

static const CHAR szEmpty[] = "";

static MRESULT OpenInit(HWND hwnd, PFILEDLGDATA pdd);
static VOID FillListBoxes(HWND hwnd, PFILEDLGDATA pdd);
static MRESULT OpenButton(HWND hwnd, PFILEDLGDATA pdd);

// The record is there from WM_INITDLG on, when OpenInit stores it in the window word. The list
// handlers use the result without a null test.
static PFILEDLGDATA DlgData(HWND hwnd)
{
    return (PFILEDLGDATA)WinQueryWindowPtr(hwnd, QWL_USER);
}

static VOID FocusTo(HWND hwnd, USHORT id)
{
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, id));
}

static BOOL HasDefaultStyle(HWND hwnd, USHORT id)
{
    return (WinQueryWindowULong(WinWindowFromID(hwnd, id), QWL_STYLE) & BS_DEFAULT) != 0;
}

/* The caller makes room: the destination holds both texts and the terminator. */
VOID lstrcat(PSZ pszDest, PCSZ pszSource)
{
    strcpy(pszDest + strlen(pszDest), pszSource);
}

// Tells whether ch occurs, as 1 or 0, not where it stands.
USHORT lstrfind(PCSZ pszText, CHAR ch)
{
    return strchr(pszText, ch) != NULL;
}

/* The show spec is split in a buffer of CBSPLITSPEC bytes: a longer one is refused where it is set. */
static USHORT SetShowSpec(PFILEDLGDATA pdd, PCSZ pszSpec)
{
    // Both limits count the terminator, so a text of exactly the limit is refused. On refusal the
    // old show spec stays as it was.
    size_t cch = strlen(pszSpec);
    if (cch >= CBSPLITSPEC || cch >= pdd->usMaxPathLen)
        return ERROR_FILENAME_EXCED_RANGE;
    strcpy(pdd->pszShowSpec, pszSpec);
    return NO_ERROR;
}

// "C:\DOC\*.TXT" gives "*.TXT", a text without "\" comes back whole, and one ending in "\" gives
// an empty string, which InitShowSpec takes as a directory alone.
static PCSZ AfterLastSlash(PCSZ pszPath)
{
    PCSZ psz = strrchr(pszPath, '\\');
    return psz ? psz + 1 : pszPath;
}

// Frees from the last segment down to the first; a count of 0 frees nothing, which AllocSegs
// relies on when its first allocation fails.
static VOID FreeSegs(const SEL *asel, USHORT cSegs)
{
    while (cSegs > 0)
        DosFreeSeg(asel[--cSegs]);
}

// All or nothing: when allocation i fails, the i segments before it are freed again, so after an
// error the caller has nothing to release.
static USHORT AllocSegs(SEL *asel, USHORT usMaxPathLen)
{
    // The order is the one FileOpenDlg uses for asel: record, show spec, scratch. The three extra
    // scratch bytes hold the blanks before a file line of the search dialog, which reads its list
    // into the same buffer.
    const USHORT acb[CSEGS] = {sizeof(FILEDLGDATA), usMaxPathLen, (USHORT)(usMaxPathLen + 3)};
    USHORT i, rc;
    for (i = 0; i < CSEGS; i++) {
        rc = DosAllocSeg(acb[i], &asel[i], SEG_NONSHARED);
        if (rc != NO_ERROR) {
            FreeSegs(asel, i);
            return rc;
        }
    }
    return NO_ERROR;
}

/* Steps into the directory the caller's show spec names and keeps its pattern; "*.*" when it
   cannot be resolved, names only a directory, or is too long to split. */
static VOID InitShowSpec(HWND hwndOwner, PFILEDLGDATA pdd, PSZ pszShowSpec)
{
    USHORT rc = ParseFileName(pszShowSpec, pdd->pszScratch, szEmpty);
    // An error from SetShowSpec falls through to the block below, so a pattern that is too long is
    // reported and replaced by "*.*" just as an unresolved path is.
    if (rc == NO_ERROR && *AfterLastSlash(pdd->pszScratch) != '\0')
        rc = SetShowSpec(pdd, AfterLastSlash(pdd->pszScratch));
    else if (rc == NO_ERROR)
        SetShowSpec(pdd, szStarDotStar);
    if (rc != NO_ERROR) {
        ErrMessageBox(hwndOwner, pdd->pszTitle, rc);
        SetShowSpec(pdd, szStarDotStar);
    }
}

// Returns 1 when a file has been opened and its handle stored through phf, and 0 after Cancel or a
// failed preparation. The record built here carries the arguments to both dialogs and must outlive
// them.
USHORT APIENTRY FileOpenDlg(HWND hwndOwner, PSZ pszTitle, PSZ pszIns, PSZ pszShowSpec, USHORT usShowAttr,
                            PFNHELPPROC pfnHelpProc, PSZ pszFile, PHFILE phf, ULONG ulFileSize,
                            PUSHORT pusAction, USHORT usAttribute, USHORT fsOpenFlags, USHORT fsOpenMode,
                            ULONG ulReserved)
{
    USHORT usMaxPathLen = 0, usResult, rc;
    HMODULE hmod = 0;
    SEL asel[CSEGS];
    PFILEDLGDATA pdd;

    if (pszTitle == NULL)
        pszTitle = (PSZ)szDefOpenTitle;
    if (pszIns == NULL)
        pszIns = (PSZ)szDefOpenIns;
    // The path length comes first because it sizes two of the segments. Each later step runs only
    // if the one before succeeded, and the allocation is last, so the error return has no segment
    // to free.
    rc = DosQSysInfo(Q_MAX_PATH_LENGTH, (PBYTE)&usMaxPathLen, sizeof(usMaxPathLen));
    if (rc == NO_ERROR)
        rc = DosGetModHandle(szDLLName, &hmod);
    if (rc == NO_ERROR)
        rc = AllocSegs(asel, usMaxPathLen);
    if (rc != NO_ERROR) {
        ErrMessageBox(hwndOwner, pszTitle, rc);
        return 0;
    }
    // Title, path length and both buffers must be set before InitShowSpec runs: it resolves into
    // the scratch buffer, checks the length and reports errors under the title.
    pdd = (PFILEDLGDATA)MAKEP(asel[0], 0);
    memset(pdd, 0, sizeof(FILEDLGDATA));
    pdd->pszShowSpec = (PSZ)MAKEP(asel[1], 0);
    pdd->pszScratch = (PSZ)MAKEP(asel[2], 0);
    pdd->pszTitle = pszTitle;
    pdd->usMaxPathLen = usMaxPathLen;
    InitShowSpec(hwndOwner, pdd, pszShowSpec);

    pdd->pszIns = pszIns;
    pdd->pfnHelpProc = pfnHelpProc;
    // The caller's own buffer, not a copy: ParseFileName writes the resolved name straight into
    // it, even when the open fails afterwards.
    pdd->pszFile = pszFile;
    pdd->phf = phf;
    pdd->ulFileSize = ulFileSize;
    pdd->pusAction = pusAction;
    pdd->usAttribute = usAttribute;
    pdd->fsOpenFlags = fsOpenFlags;
    pdd->fsOpenMode = fsOpenMode;
    pdd->ulReserved = ulReserved;
    pdd->usShowAttr = usShowAttr;
    pdd->hmod = hmod;
    // OpenButton chooses its action by this field, so a first press of Open takes the text of the
    // file name field.
    pdd->usFocus = IDC_FILENAME;

    // The call returns after the dialog is dismissed, and only then may the segments go: the
    // window word and the search dialog point into them.
    usResult = WinDlgBox(HWND_DESKTOP, hwndOwner, OpenDlgProc, hmod, IDD_OPENDLG, pdd);
    FreeSegs(asel, CSEGS);
    return usResult;
}

// The same call under an upper-case name. A change to the parameter list has to be made in both.
USHORT APIENTRY FILEOPENDLG(HWND hwndOwner, PSZ pszTitle, PSZ pszIns, PSZ pszShowSpec, USHORT usShowAttr,
                            PFNHELPPROC pfnHelpProc, PSZ pszFile, PHFILE phf, ULONG ulFileSize,
                            PUSHORT pusAction, USHORT usAttribute, USHORT fsOpenFlags, USHORT fsOpenMode,
                            ULONG ulReserved)
{
    return FileOpenDlg(hwndOwner, pszTitle, pszIns, pszShowSpec, usShowAttr, pfnHelpProc, pszFile, phf,
                       ulFileSize, pusAction, usAttribute, fsOpenFlags, fsOpenMode, ulReserved);
}

/* Alt with a letter moves the focus to a list or the file name field. */
static BOOL AltKey(HWND hwnd, USHORT fs, USHORT usChar)
{
    static const struct {
        CHAR ch;
        USHORT id;
    } aKeys[] = {{'R', IDC_DRIVELIST}, {'D', IDC_DIRLIST}, {'F', IDC_FILELIST}, {'N', IDC_FILENAME}};
    USHORT i;
    // A key release arrives as WM_CHAR too; without the second test one keystroke would move the
    // focus twice.
    if (!(fs & KC_ALT) || (fs & KC_KEYUP))
        return FALSE;
    // Folds small letters so that the table needs capitals only: 'r' becomes 'R' and leads to the
    // drive list.
    if (usChar >= 'a' && usChar <= 'z')
        usChar = (USHORT)(usChar - 'a' + 'A');
    for (i = 0; i < sizeof(aKeys) / sizeof(aKeys[0]); i++)
        if (usChar == (USHORT)aKeys[i].ch) {
            FocusTo(hwnd, aKeys[i].id);
            return TRUE;
        }
    return FALSE;
}

static VOID SearchCommand(HWND hwnd, PFILEDLGDATA pdd)
{
    // The search dialog works on the same record, so a result of 1 means it has already opened the
    // file through phf. This dialog then ends with 1 as well.
    if (WinDlgBox(HWND_DESKTOP, hwnd, FindDlgProc, pdd->hmod, IDD_FINDDLG, pdd) == 1)
        WinDismissDlg(hwnd, 1);
    FocusTo(hwnd, IDC_FILENAME);
}

static MRESULT DriveListbox(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
static MRESULT DirListbox(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
static MRESULT FileListbox(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
static MRESULT FnameEditCtrl(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// The low word of mp1 is the control's id and picks the handler; the handler reads the
// notification code from the high word.
static MRESULT Control(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (SHORT1FROMMP(mp1)) {
    case IDC_FILENAME:
        return FnameEditCtrl(hwnd, msg, mp1, mp2);
    case IDC_DRIVELIST:
        return DriveListbox(hwnd, msg, mp1, mp2);
    case IDC_DIRLIST:
        return DirListbox(hwnd, msg, mp1, mp2);
    case IDC_FILELIST:
        return FileListbox(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// Cancel ends the dialog with 0. An opened file ends it with 1, from OpenButton or SearchCommand.
// Enter in a list also arrives here as IDC_OPEN, because the list handlers click that button.
MRESULT EXPENTRY OpenDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    PFILEDLGDATA pdd;
    switch (msg) {
    case WM_INITDLG:
        // The flag lives outside the record, so a TRUE left by an earlier dialog would keep
        // QuaShowCurrentFileHeader from being called in this one.
        sfb_ENTER = FALSE;
        return OpenInit(hwnd, (PFILEDLGDATA)mp2);
    case WM_COMMAND:
        pdd = DlgData(hwnd);
        switch (SHORT1FROMMP(mp1)) {
        case DID_CANCEL:
        case IDC_CANCELBTN:
            WinDismissDlg(hwnd, 0);
            return 0;
        case IDC_SEARCH:
            SearchCommand(hwnd, pdd);
            return 0;
        case IDC_OPEN:
            return OpenButton(hwnd, pdd);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        }
    case WM_HELP:
        pdd = DlgData(hwnd);
        if (pdd != NULL && pdd->pfnHelpProc != NULL) {
            pdd->pfnHelpProc(hwnd);
            return 0;
        }
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    case WM_CONTROL:
        return Control(hwnd, msg, mp1, mp2);
    case WM_CHAR:
        if (AltKey(hwnd, CHARMSG_FS(mp1), CHARMSG_CHR(mp2)))
            return 0;
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

static MRESULT OpenInit(HWND hwnd, PFILEDLGDATA pdd)
{
    // Comes first: the calls below fill controls, and their notifications reach handlers that
    // fetch the record through DlgData.
    WinSetWindowPtr(hwnd, QWL_USER, pdd);
    // ResetDefaultButton tests the same field and leaves the destroyed button out.
    if (pdd->pfnHelpProc == NULL)
        WinDestroyWindow(WinWindowFromID(hwnd, IDC_HELPBTN));
    WinSetDlgItemText(hwnd, IDC_OPEN, pdd->fsOpenFlags == OPENFLAGS_OPENDLG ? szOpenCaption : szSaveCaption);
    WinSetWindowText(WinWindowFromID(hwnd, FID_TITLEBAR), pdd->pszTitle);
    WinSetDlgItemText(hwnd, IDC_INSTRUCTIONS, pdd->pszIns);
    WinSendDlgItemMsg(hwnd, IDC_FILENAME, EM_SETTEXTLIMIT, MPFROMSHORT(pdd->usMaxPathLen), 0);
    FillListBoxes(hwnd, pdd);
    // FALSE says that the focus was not moved here, so the system gives it to the default control.
    return MRFROMSHORT(FALSE);
}

/* Drive list: every drive of the map; the current one at the top, remembered, not yet selected. */
static VOID FillDriveList(HWND hwnd, PFILEDLGDATA pdd, USHORT usDisk, ULONG ulMap)
{
    CHAR szDrive[3] = "A:";
    USHORT usDrive;
    SHORT sIndex;
    for (usDrive = 1; usDrive <= 26; usDrive++) {
        // Bit 0 stands for A:. Drive 3 tests bit 2, which is C:.
        if (!(ulMap & (1UL << (usDrive - 1))))
            continue;
        szDrive[0] = (CHAR)('A' + usDrive - 1);
        sIndex = SHORT1FROMMR(
            WinSendDlgItemMsg(hwnd, IDC_DRIVELIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(szDrive)));
        // Negative results are list errors, not positions. The index can differ from the drive
        // number: with A, C and D present and C current, usDisk is 3 but the index is 1.
        if (usDrive == usDisk && sIndex >= 0) {
            WinSendDlgItemMsg(hwnd, IDC_DRIVELIST, LM_SETTOPINDEX, MPFROMSHORT(sIndex), 0);
            pdd->usSelectDrive = (USHORT)sIndex;
        }
    }
}

/* Control 102: the current directory as drive, ":\" and its path, shortened to fit. */
static USHORT ShowCurDir(HWND hwnd, PFILEDLGDATA pdd, USHORT usDisk)
{
    USHORT cb = (USHORT)(pdd->usMaxPathLen - 3);
    // The system returns the path without drive and leading "\", so it is read in at offset 3 and
    // the prefix is put before it. In a root directory the path is empty and "C:\" remains.
    USHORT rc = DosQCurDir(usDisk, (PBYTE)pdd->pszScratch + 3, &cb);
    if (rc != NO_ERROR)
        return rc;
    pdd->pszScratch[0] = (CHAR)('A' + usDisk - 1);
    pdd->pszScratch[1] = ':';
    pdd->pszScratch[2] = '\\';
    // FitPathToBox may write its shortened form into the buffer and return a pointer inside it, so
    // the scratch text is no longer a usable path afterwards.
    WinSetDlgItemText(hwnd, IDC_CURDIR, FitPathToBox(hwnd, IDC_CURDIR, pdd->pszScratch));
    return NO_ERROR;
}

/* Lists what a pattern finds in list id, sorted; fDirs keeps directories other than "." only.
   Returns how the search ended, ERROR_NO_MORE_FILES when it ran through. */
static USHORT FillList(HWND hwnd, USHORT id, PCSZ pszPattern, USHORT usAttr, BOOL fDirs)
{
    FILEFINDBUF ffb;
    HDIR hdir = HDIR_CREATE;
    USHORT cFound = 1;
    USHORT rc = DosFindFirst(pszPattern, &hdir, usAttr, &ffb, sizeof(ffb), &cFound, 0);
    while (rc == NO_ERROR) {
        // Asking for FILE_DIRECTORY adds directories to the normal files instead of excluding
        // those, hence the test of each entry. ".." passes, as the way to the parent.
        if (!fDirs || ((ffb.attrFile & FILE_DIRECTORY) && strcmp(ffb.achName, ".") != 0))
            WinSendDlgItemMsg(hwnd, id, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(ffb.achName));
        // The call replaces the count with the number found, so it is set again before each search
        // step.
        cFound = 1;
        rc = DosFindNext(hdir, &ffb, sizeof(ffb), &cFound);
    }
    if (hdir != HDIR_CREATE && rc != ERROR_NO_MORE_SEARCH_HANDLES)
        DosFindClose(hdir);
    return rc;
}

/* The show spec's one or two patterns: before the first comma, and after it up to the next blank. */
static VOID FillFileList(HWND hwnd, PFILEDLGDATA pdd)
{
    CHAR szSplit[CBSPLITSPEC];
    PSZ apszPattern[2] = {szSplit, NULL};
    PSZ psz;
    USHORT i, rc;
    // Split in a copy, because the cuts below would damage the show spec, which is still needed
    // for the next refill.
    strncpy(szSplit, pdd->pszShowSpec, sizeof(szSplit) - 1);
    szSplit[sizeof(szSplit) - 1] = '\0';
    // "*.C, *.H old" becomes "*.C" and "*.H": the comma ends the first, the blanks after it are
    // skipped, and the next blank ends the second.
    if ((psz = strchr(szSplit, ',')) != NULL) {
        *psz++ = '\0';
        while (*psz == ' ')
            psz++;
        apszPattern[1] = psz;
        psz[strcspn(psz, " ")] = '\0';
    }
    for (i = 0; i < 2; i++) {
        // The second pattern may be missing or empty, as in "*.C,"; the first is searched in
        // either case.
        if (apszPattern[i] == NULL || (i > 0 && *apszPattern[i] == '\0'))
            continue;
        rc = FillList(hwnd, IDC_FILELIST, apszPattern[i], pdd->usShowAttr, FALSE);
        // A pattern without matches ends in ERROR_NO_MORE_FILES and stays silent. Another error is
        // shown, and the next pattern is still tried.
        if (rc != ERROR_NO_MORE_FILES)
            ErrMessageBox(hwnd, pdd->pszTitle, rc);
    }
}

// Rebuilds the dialog from the process's current drive and directory. Moving about therefore means
// changing those first and then calling this, as EnterNavList and OpenButton do between them.
static VOID FillListBoxes(HWND hwnd, PFILEDLGDATA pdd)
{
    USHORT usDisk, rc;
    ULONG ulMap;
    WinSendDlgItemMsg(hwnd, IDC_DRIVELIST, LM_DELETEALL, 0, 0);
    WinSendDlgItemMsg(hwnd, IDC_DIRLIST, LM_DELETEALL, 0, 0);
    WinSendDlgItemMsg(hwnd, IDC_FILELIST, LM_DELETEALL, 0, 0);
    WinSetDlgItemText(hwnd, IDC_CURDIR, szEmpty);
    WinSetDlgItemText(hwnd, IDC_FILENAME, pdd->pszShowSpec);
    // The old positions mean nothing in the new lists. This must precede FillDriveList, which
    // stores the position of the current drive.
    pdd->usSelectDrive = pdd->usSelectDir = pdd->usSelectFile = 0;

    rc = DosQCurDisk(&usDisk, &ulMap);
    if (rc == NO_ERROR) {
        FillDriveList(hwnd, pdd, usDisk, ulMap);
        rc = ShowCurDir(hwnd, pdd, usDisk);
    }
    if (rc == NO_ERROR) {
        rc = FillList(hwnd, IDC_DIRLIST, szStarDotStar, FILE_DIRECTORY, TRUE);
        // Running out of entries is the normal end of the directory search; any other error is
        // shown below and leaves the file list empty.
        if (rc == ERROR_NO_MORE_FILES)
            rc = NO_ERROR;
    }
    if (rc != NO_ERROR) {
        ErrMessageBox(hwnd, pdd->pszTitle, rc);
        return;
    }
    FillFileList(hwnd, pdd);
}

/* The remembered item comes into the rows shown from the top index on, and is selected. */
static VOID SelectRemembered(HWND hwnd, USHORT id, PUSHORT pusSelect, SHORT cRows)
{
    SHORT sTop = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, LM_QUERYTOPINDEX, 0, 0));
    if (sTop == LIT_NONE)
        return;
    // With top index 10 and 6 rows, 10 to 15 are visible: a remembered 3 becomes 10 and a
    // remembered 20 becomes 15.
    if ((SHORT)*pusSelect < sTop)
        *pusSelect = (USHORT)sTop;
    else if ((SHORT)*pusSelect > sTop + cRows - 1)
        *pusSelect = (USHORT)(sTop + cRows - 1);
    WinSendDlgItemMsg(hwnd, id, LM_SELECTITEM, MPFROMSHORT(*pusSelect), MPFROMSHORT(TRUE));
}

/* FALSE when nothing is selected: the notice came from a deselection. */
static BOOL RememberSelection(HWND hwnd, USHORT id, PUSHORT pusSelect)
{
    SHORT sIndex = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (sIndex == LIT_NONE)
        return FALSE;
    *pusSelect = (USHORT)sIndex;
    return TRUE;
}

static VOID QueryItem(HWND hwnd, USHORT id, USHORT usIndex, PFILEDLGDATA pdd)
{
    // Cleared first, so that a failed query leaves an empty text and not the remains of the last
    // use.
    pdd->pszScratch[0] = '\0';
    WinSendDlgItemMsg(hwnd, id, LM_QUERYITEMTEXT, MPFROM2SHORT(usIndex, pdd->usMaxPathLen + 1),
                      MPFROMP(pdd->pszScratch));
}

/* Enter in the drive or the directory list: step there, and let the Open command refill the lists. */
static VOID EnterNavList(HWND hwnd, USHORT id, USHORT usSelect, PFILEDLGDATA pdd)
{
    USHORT rc;
    // Tells OpenButton to refill the lists instead of opening the name in the file name field.
    pdd->usFocus = id;
    QueryItem(hwnd, id, usSelect, pdd);
    if (id == IDC_DRIVELIST)
        rc = DosSelectDisk((USHORT)(pdd->pszScratch[0] - 64));
    else
        rc = DosChDir(pdd->pszScratch, 0);
    if (rc != NO_ERROR)
        ErrMessageBox(hwnd, pdd->pszTitle, rc);
    else
        WinSendDlgItemMsg(hwnd, IDC_OPEN, BM_CLICK, MPFROMSHORT(FALSE), 0);
    WinSendDlgItemMsg(hwnd, id, LM_SELECTITEM, MPFROMSHORT(usSelect), MPFROMSHORT(TRUE));
}

static VOID ResetDefaultButton(HWND hwnd, PFILEDLGDATA pdd)
{
    static const USHORT aidOthers[] = {IDC_CANCELBTN, IDC_SEARCH, IDC_HELPBTN};
    // The help button is last in the table, so a count of 2 leaves it out when OpenInit has
    // destroyed it.
    USHORT i, cOthers = pdd->pfnHelpProc != NULL ? 3 : 2;
    if (HasDefaultStyle(hwnd, IDC_OPEN))
        return;
    WinSendDlgItemMsg(hwnd, IDC_OPEN, BM_SETDEFAULT, MPFROMSHORT(TRUE), 0);
    for (i = 0; i < cOthers; i++)
        if (HasDefaultStyle(hwnd, aidOthers[i]))
            WinSendDlgItemMsg(hwnd, aidOthers[i], BM_SETDEFAULT, MPFROMSHORT(FALSE), 0);
}

/* The drive and the directory list behave alike, each with its own remembered item. */
static MRESULT NavListbox(HWND hwnd, USHORT id, PUSHORT pusSelect, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    PFILEDLGDATA pdd = DlgData(hwnd);
    switch (SHORT2FROMMP(mp1)) {
    case LN_SELECT:
        RememberSelection(hwnd, id, pusSelect);
        return 0;
    case LN_SETFOCUS:
        ResetDefaultButton(hwnd, pdd);
        SelectRemembered(hwnd, id, pusSelect, CROWSNAVLIST);
        return 0;
    case LN_KILLFOCUS:
        // Takes the highlight away but leaves *pusSelect, from which LN_SETFOCUS brings it back.
        WinSendDlgItemMsg(hwnd, id, LM_SELECTITEM, MPFROMSHORT(*pusSelect), MPFROMSHORT(FALSE));
        return 0;
    case LN_ENTER:
        EnterNavList(hwnd, id, *pusSelect, pdd);
        return 0;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

static MRESULT DriveListbox(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    // Passes the address of the field in the record, so NavListbox updates this list's own
    // position.
    return NavListbox(hwnd, IDC_DRIVELIST, &DlgData(hwnd)->usSelectDrive, msg, mp1, mp2);
}

static MRESULT DirListbox(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    return NavListbox(hwnd, IDC_DIRLIST, &DlgData(hwnd)->usSelectDir, msg, mp1, mp2);
}

/* The remembered file's name into the scratch buffer and the file name field. */
static VOID TakeFileName(HWND hwnd, PFILEDLGDATA pdd)
{
    QueryItem(hwnd, IDC_FILELIST, pdd->usSelectFile, pdd);
    WinSetDlgItemText(hwnd, IDC_FILENAME, pdd->pszScratch);
}

static MRESULT FileListbox(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    PFILEDLGDATA pdd = DlgData(hwnd);
    switch (SHORT2FROMMP(mp1)) {
    case LN_SELECT:
        /* The deselection when the list loses the focus (to an error box of the preview, too)
           shows nothing again: one selection, one preview. */
        if (!RememberSelection(hwnd, IDC_FILELIST, &pdd->usSelectFile))
            return 0;
        TakeFileName(hwnd, pdd);
        if (!sfb_ENTER && !sfb_SETFOCUS)
            QuaShowCurrentFileHeader(hwnd, pdd->pszScratch);
        return 0;
    case LN_SETFOCUS:
        ResetDefaultButton(hwnd, pdd);
        sfb_SETFOCUS = TRUE;
        SelectRemembered(hwnd, IDC_FILELIST, &pdd->usSelectFile, CROWSFILELIST);
        sfb_SETFOCUS = FALSE;
        return 0;
    case LN_KILLFOCUS:
        WinSendDlgItemMsg(hwnd, IDC_FILELIST, LM_SELECTITEM, MPFROMSHORT(pdd->usSelectFile), MPFROMSHORT(FALSE));
        return 0;
    case LN_ENTER:
        sfb_ENTER = TRUE;
        pdd->usFocus = IDC_FILELIST;
        TakeFileName(hwnd, pdd);
        WinSendDlgItemMsg(hwnd, IDC_OPEN, BM_CLICK, MPFROMSHORT(FALSE), 0);
        return 0;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

static MRESULT FnameEditCtrl(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    SHORT cch;
    if (SHORT2FROMMP(mp1) != EN_SETFOCUS)
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    ResetDefaultButton(hwnd, DlgData(hwnd));
    cch = WinQueryWindowTextLength(WinWindowFromID(hwnd, IDC_FILENAME));
    // Selects the whole text, so that typing replaces it.
    WinSendDlgItemMsg(hwnd, IDC_FILENAME, EM_SETSEL, MPFROM2SHORT(0, cch), 0);
    return 0;
}

/* Save mode asks before an existing file is replaced. Returns 1 when the open is to go on. */
static USHORT MayOverwrite(HWND hwnd, PFILEDLGDATA pdd)
{
    USHORT usAttr;
    // The attribute query serves as a test for existence: its value is not used, and a failure
    // counts as no file to replace.
    if (pdd->fsOpenFlags == OPENFLAGS_OPENDLG || DosQFileMode(pdd->pszFile, &usAttr, 0) != NO_ERROR)
        return 1;
    switch (WinMessageBox(HWND_DESKTOP, hwnd, szOverwrite, pdd->pszTitle, 0, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case MBID_CANCEL:
        WinDismissDlg(hwnd, 0);
        return 0;
    case MBID_YES:
        sfb_ENTER = TRUE;
        return 1;
    // No keeps the dialog open for another name, while Cancel above ends it; both return 0, so
    // nothing is opened.
    default:
        return 0;
    }
}

/* Resolves the scratch text and opens the file: 0 when it is open; a pattern becomes the show spec. */
static USHORT OpenFile(HWND hwnd, PFILEDLGDATA pdd)
{
    USHORT rc = ParseFileName(pdd->pszScratch, pdd->pszFile, pdd->pszShowSpec);
    // Returning 1 keeps OpenButton from dismissing the dialog with the result for an opened file.
    if (rc == NO_ERROR && !MayOverwrite(hwnd, pdd))
        return 1;
    if (rc == NO_ERROR && strpbrk(pdd->pszFile, szWildCardChars) != NULL) {
        // Only the last part becomes the show spec. If it is too long, rc skips the open below and
        // the error is shown.
        rc = SetShowSpec(pdd, AfterLastSlash(pdd->pszFile));
        if (rc == NO_ERROR) {
            FillListBoxes(hwnd, pdd);
            return 1;
        }
    }
    if (rc == NO_ERROR)
        rc = DosOpen(pdd->pszFile, pdd->phf, pdd->pusAction, pdd->ulFileSize, pdd->usAttribute, pdd->fsOpenFlags,
                     pdd->fsOpenMode, pdd->ulReserved);
    if (rc != NO_ERROR) {
        ErrMessageBox(hwnd, pdd->pszTitle, rc);
        return 1;
    }
    return 0;
}

/* The typed name into the scratch buffer; a name without a dot gets the show spec's extension. */
static USHORT TakeTypedName(HWND hwnd, PFILEDLGDATA pdd)
{
    WinQueryDlgItemText(hwnd, IDC_FILENAME, (SHORT)(pdd->usMaxPathLen + 1), pdd->pszScratch);
    // A dot anywhere in the text counts, also in a directory part: "..\LETTER" gets no extension.
    if (lstrfind(pdd->pszScratch, '.') || pdd->pszShowSpec[0] == '\0')
        return NO_ERROR;
    // The scratch buffer has usMaxPathLen + 3 bytes. With 260 the joined text may have 262
    // characters, and the last byte is for the terminator.
    if (strlen(pdd->pszScratch) + strlen(pdd->pszShowSpec + 1) >= (size_t)pdd->usMaxPathLen + 3)
        return ERROR_FILENAME_EXCED_RANGE;
    // The + 1 skips the leading "*": "LETTER" with the show spec "*.TXT" becomes "LETTER.TXT".
    lstrcat(pdd->pszScratch, pdd->pszShowSpec + 1);
    return NO_ERROR;
}

static MRESULT OpenButton(HWND hwnd, PFILEDLGDATA pdd)
{
    USHORT rc;
    // The command is ignored unless the Open button itself has the focus.
    if (WinQueryFocus(HWND_DESKTOP, FALSE) != WinWindowFromID(hwnd, IDC_OPEN))
        return 0;
    switch (pdd->usFocus) {
    case IDC_FILENAME:
    case IDC_FILELIST:
        rc = TakeTypedName(hwnd, pdd);
        if (rc != NO_ERROR)
            ErrMessageBox(hwnd, pdd->pszTitle, rc);
        else if (OpenFile(hwnd, pdd) == 0)
            WinDismissDlg(hwnd, 1);
        break;
    case IDC_DRIVELIST:
    case IDC_DIRLIST:
        // EnterNavList has already changed the drive or directory, so reading everything anew is
        // enough.
        FillListBoxes(hwnd, pdd);
        break;
    default:
        break;
    }
    // Focus returns to the control that started the command. The field then goes back to the file
    // name, so that a later Open does not repeat a list's refill.
    FocusTo(hwnd, pdd->usFocus);
    pdd->usFocus = IDC_FILENAME;
    return 0;
}
