/* The Search for a File dialog: walks the selected drives' trees for a pattern and opens a file it found. */
#include "quafile.h"

#include <os2_host.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define CCHINDENT 3     /* a file line is three blanks and the name; a header begins with the drive */
#define CROWSFOUND 12   /* rows the result list shows */
#define CCHDRIVE 3      /* "C:" with its terminator, as the drive list holds it */

/* Set once a directory too deep for the path buffer has been reported, so that a search says it once. */
static BOOL sfb_PATHTOOLONG = FALSE;

/* The folders one drive's walk has entered, by host identity, so that links leading back up
   cannot make it endless: a table with open addressing, grown to keep it at most half full. */
#define CSEENFIRST 256
#define VISIT_NEW 1
#define VISIT_SEEN 0
#define VISIT_NOMEM 2
static POS2HOSTID spidSeen = NULL;
static ULONG scSeenSlots = 0;
static ULONG scSeen = 0;

static USHORT Directory(HWND hDlg, PSZ pszFileSpec, PFILEDLGDATA pfdd);

static PFILEDLGDATA Record(HWND hDlg)
{
    return (PFILEDLGDATA)WinQueryWindowPtr(hDlg, QWL_USER);
}

static SHORT ListMsg(HWND hDlg, USHORT idList, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    return (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hDlg, idList, msg, mp1, mp2));
}

static VOID SetFocusTo(HWND hDlg, USHORT id)
{
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hDlg, id));
}

static BOOL HasDefault(HWND hDlg, USHORT id)
{
    return (WinQueryWindowULong(WinWindowFromID(hDlg, id), QWL_STYLE) & BS_DEFAULT) != 0;
}

static VOID SetDefault(HWND hDlg, USHORT id, BOOL fDefault)
{
    WinSendDlgItemMsg(hDlg, id, BM_SETDEFAULT, MPFROMSHORT(fDefault), MPVOID);
}

/* A buffer of cb bytes in a segment of its own; NULL, with the error in *pusRc, when there is none. */
static PVOID AllocBuffer(USHORT cb, PSEL psel, PUSHORT pusRc)
{
    *pusRc = DosAllocSeg(cb, psel, SEG_NONSHARED);
    return *pusRc == NO_ERROR ? MAKEP(*psel, 0) : NULL;
}

/* dir\name\last, or dir\last without a name, in cbDest bytes; FALSE when it would not fit. */
static BOOL JoinPath(PSZ pszDest, USHORT cbDest, PCSZ pszDir, PCSZ pszName, PCSZ pszLast)
{
    int cch = pszName ? snprintf(pszDest, cbDest, "%s\\%s\\%s", pszDir, pszName, pszLast)
                      : snprintf(pszDest, cbDest, "%s\\%s", pszDir, pszLast);
    return cch >= 0 && cch < (int)cbDest;
}

/* Deeper directories than a path can name are left out; the user hears of it once per search. */
static VOID ReportPathTooLong(HWND hDlg)
{
    if (sfb_PATHTOOLONG)
        return;
    sfb_PATHTOOLONG = TRUE;
    ErrMessageBox(hDlg, szSearchTitle, ERROR_FILENAME_EXCED_RANGE);
}

static VOID ForgetSeen(VOID)
{
    free(spidSeen);
    spidSeen = NULL;
    scSeenSlots = scSeen = 0;
}

/* Where an identity goes in a table of cSlots (a power of two); an inode of 0 marks a free slot. */
static ULONG SeenSlot(POS2HOSTID pidTable, ULONG cSlots, const OS2HOSTID *pid)
{
    ULONG i = (ULONG)((pid->ullInode * 0x9E3779B97F4A7C15ULL ^ pid->ullDevice) >> 40) & (cSlots - 1);
    while (pidTable[i].ullInode != 0 &&
           (pidTable[i].ullInode != pid->ullInode || pidTable[i].ullDevice != pid->ullDevice))
        i = (i + 1) & (cSlots - 1);
    return i;
}

static BOOL GrowSeen(VOID)
{
    ULONG cSlots = scSeenSlots ? scSeenSlots * 2 : CSEENFIRST;
    POS2HOSTID pidNew = (POS2HOSTID)calloc(cSlots, sizeof(OS2HOSTID));
    ULONG i;

    if (pidNew == NULL)
        return FALSE;
    for (i = 0; i < scSeenSlots; i++)
        if (spidSeen[i].ullInode != 0)
            pidNew[SeenSlot(pidNew, cSlots, &spidSeen[i])] = spidSeen[i];
    free(spidSeen);
    spidSeen = pidNew;
    scSeenSlots = cSlots;
    return TRUE;
}

/* VISIT_NEW the first time the walk enters the folder pszDir (with its closing backslash),
   VISIT_SEEN when it was there before. A folder without a host identity (on an image) is new. */
static USHORT Visit(PCSZ pszDir)
{
    OS2HOSTID id;
    ULONG i;

    if (Os2QueryHostIdentity(pszDir, &id) != NO_ERROR || id.ullInode == 0)
        return VISIT_NEW;
    if (scSeen * 2 >= scSeenSlots && !GrowSeen())
        return VISIT_NOMEM;
    i = SeenSlot(spidSeen, scSeenSlots, &id);
    if (spidSeen[i].ullInode != 0)
        return VISIT_SEEN;
    spidSeen[i] = id;
    scSeen++;
    return VISIT_NEW;
}

static VOID ResetDefaultButton(HWND hDlg)
{
    if (HasDefault(hDlg, IDC_FINDSEARCH))
        return;
    SetDefault(hDlg, IDC_FINDSEARCH, TRUE);
    SetDefault(hDlg, HasDefault(hDlg, IDC_FINDOPEN) ? IDC_FINDOPEN : IDC_FINDCANCEL, FALSE);
}

static MRESULT FindInit(HWND hDlg, PFILEDLGDATA pfdd)
{
    CHAR szDrive[CCHDRIVE] = "A:";
    USHORT usDrive;
    ULONG ulDrives;
    USHORT usRc;
    USHORT i;
    SHORT sIndex;

    WinSetWindowPtr(hDlg, QWL_USER, pfdd);
    WinSendDlgItemMsg(hDlg, IDC_FOUNDLIST, LM_DELETEALL, MPVOID, MPVOID);
    WinSendDlgItemMsg(hDlg, IDC_FINDDRIVES, LM_DELETEALL, MPVOID, MPVOID);
    /* The pattern takes every character the open dialog's file name field can hold. */
    WinSendDlgItemMsg(hDlg, IDC_PATTERN, EM_SETTEXTLIMIT, MPFROMSHORT(pfdd->usMaxPathLen), MPVOID);
    WinSetDlgItemText(hDlg, IDC_PATTERN, pfdd->pszShowSpec);
    WinEnableWindow(WinWindowFromID(hDlg, IDC_FINDOPEN), FALSE);
    pfdd->usSelectFind = 0;
    usRc = DosQCurDisk(&usDrive, &ulDrives);
    if (usRc != NO_ERROR) {
        ErrMessageBox(hDlg, szSearchTitle, usRc);
        WinDismissDlg(hDlg, 0);
        return MRFROMSHORT(FALSE);
    }
    for (i = 0; i < 26; i++) {
        if (!(ulDrives & (1UL << i)))
            continue;
        szDrive[0] = (CHAR)('A' + i);
        sIndex = ListMsg(hDlg, IDC_FINDDRIVES, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(szDrive));
        if (i + 1 == usDrive)
            WinSendDlgItemMsg(hDlg, IDC_FINDDRIVES, LM_SELECTITEM, MPFROMSHORT(sIndex), MPFROMSHORT(TRUE));
    }
    return MRFROMSHORT(FALSE);
}

static MRESULT PatternEditCtrl(HWND hDlg, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    HWND hwndPattern = WinWindowFromID(hDlg, IDC_PATTERN);

    switch (SHORT2FROMMP(mp1)) {
    case EN_SETFOCUS:
        WinSendMsg(hwndPattern, EM_SETSEL, MPFROM2SHORT(0, WinQueryWindowTextLength(hwndPattern)), MPVOID);
        ResetDefaultButton(hDlg);
        break;
    case EN_CHANGE:
        /* An empty pattern has nothing to look for, so the Search button follows it; the field stays usable. */
        WinEnableWindow(WinWindowFromID(hDlg, IDC_FINDSEARCH), WinQueryWindowTextLength(hwndPattern) != 0);
        break;
    }
    return WinDefDlgProc(hDlg, msg, mp1, mp2);
}

static MRESULT FindListbox(HWND hDlg, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    PFILEDLGDATA pfdd = Record(hDlg);
    SHORT sIndex;

    switch (SHORT2FROMMP(mp1)) {
    case LN_SELECT:
        sIndex = ListMsg(hDlg, IDC_FOUNDLIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID);
        if (sIndex != LIT_NONE)
            pfdd->usSelectFind = (USHORT)sIndex;
        pfdd->pszScratch[0] = '\0';
        WinSendDlgItemMsg(hDlg, IDC_FOUNDLIST, LM_QUERYITEMTEXT,
                          MPFROM2SHORT(pfdd->usSelectFind, pfdd->usMaxPathLen + 3), MPFROMP(pfdd->pszScratch));
        WinEnableWindow(WinWindowFromID(hDlg, IDC_FINDOPEN), pfdd->pszScratch[0] == ' ');
        return 0;
    case LN_SETFOCUS:
        sIndex = ListMsg(hDlg, IDC_FOUNDLIST, LM_QUERYTOPINDEX, MPVOID, MPVOID);
        if (sIndex != LIT_NONE) {
            if (pfdd->usSelectFind < (USHORT)sIndex)
                pfdd->usSelectFind = (USHORT)sIndex;
            else if (pfdd->usSelectFind > (USHORT)sIndex + CROWSFOUND - 1)
                pfdd->usSelectFind = (USHORT)(sIndex + CROWSFOUND - 1);
            WinSendDlgItemMsg(hDlg, IDC_FOUNDLIST, LM_SELECTITEM, MPFROMSHORT(pfdd->usSelectFind), MPFROMSHORT(TRUE));
        }
        SetDefault(hDlg, IDC_FINDOPEN, TRUE);
        SetDefault(hDlg, IDC_FINDSEARCH, FALSE);
        SetDefault(hDlg, IDC_FINDCANCEL, FALSE);
        return 0;
    case LN_ENTER:
        WinSendDlgItemMsg(hDlg, IDC_FINDOPEN, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        return 0;
    }
    return WinDefDlgProc(hDlg, msg, mp1, mp2);
}

/* Appends a line to the result list; a full list is said, and ends the walk. */
static BOOL AppendLine(HWND hDlg, PCSZ pszLine)
{
    SHORT sIndex = ListMsg(hDlg, IDC_FOUNDLIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(pszLine));

    if (sIndex != LIT_MEMERROR && sIndex != LIT_ERROR)
        return TRUE;
    WinMessageBox(HWND_DESKTOP, hDlg, szListBoxFull, szSearchTitle, 0, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

/* Closes a search that has a handle: a first call that failed left none. */
static VOID EndSearch(HDIR hdir)
{
    if (hdir != HDIR_CREATE)
        DosFindClose(hdir);
}

/* The matches of the search spec in the scratch buffer, under a header naming pszDir. 1 goes on. */
static USHORT ListMatches(HWND hDlg, PCSZ pszDir, PFILEFINDBUF pffb, PFILEDLGDATA pfdd)
{
    USHORT cbLine = pfdd->usMaxPathLen + 3;
    HDIR hdir = HDIR_CREATE;
    USHORT cFound = 1;
    USHORT usRc = DosFindFirst(pfdd->pszScratch, &hdir, pfdd->usShowAttr, pffb, sizeof(FILEFINDBUF), &cFound, 0);

    if (usRc != NO_ERROR)
        hdir = HDIR_CREATE;
    if (usRc == NO_ERROR && !AppendLine(hDlg, pszDir)) {
        EndSearch(hdir);
        return 0;
    }
    while (usRc == NO_ERROR) {
        snprintf(pfdd->pszScratch, cbLine, "%*s%s", CCHINDENT, "", pffb->achName);
        if (!AppendLine(hDlg, pfdd->pszScratch)) {
            EndSearch(hdir);
            return 0;
        }
        cFound = 1;
        usRc = DosFindNext(hdir, pffb, sizeof(FILEFINDBUF), &cFound);
    }
    EndSearch(hdir);
    if (usRc != ERROR_NO_MORE_FILES) {
        ErrMessageBox(hDlg, szSearchTitle, usRc);
        return 0;
    }
    return 1;
}

/* Walks the subdirectories of pszDir with the same pattern; hidden, system and dot names stay out. */
static USHORT Subdirectories(HWND hDlg, PCSZ pszDir, PCSZ pszPattern, PFILEFINDBUF pffb, PFILEDLGDATA pfdd)
{
    HDIR hdir = HDIR_CREATE;
    USHORT cFound = 1;
    USHORT fGoOn = 1;
    USHORT usRc;
    SEL selSub;
    PSZ pszSub = (PSZ)AllocBuffer(pfdd->usMaxPathLen, &selSub, &usRc);

    if (!pszSub) {
        ErrMessageBox(hDlg, szSearchTitle, usRc);
        return 0;
    }
    if (!JoinPath(pszSub, pfdd->usMaxPathLen, pszDir, NULL, szStarDotStar)) {
        ReportPathTooLong(hDlg);
        DosFreeSeg(selSub);
        return 1;
    }
    usRc = DosFindFirst(pszSub, &hdir, FILE_DIRECTORY, pffb, sizeof(FILEFINDBUF), &cFound, 0);
    if (usRc != NO_ERROR)
        hdir = HDIR_CREATE;
    while (usRc == NO_ERROR && fGoOn) {
        if ((pffb->attrFile & FILE_DIRECTORY) && pffb->achName[0] != '.') {
            if (JoinPath(pszSub, pfdd->usMaxPathLen, pszDir, pffb->achName, pszPattern))
                fGoOn = Directory(hDlg, pszSub, pfdd);
            else
                ReportPathTooLong(hDlg);
        }
        cFound = 1;
        if (fGoOn)
            usRc = DosFindNext(hdir, pffb, sizeof(FILEFINDBUF), &cFound);
    }
    EndSearch(hdir);
    DosFreeSeg(selSub);
    if (!fGoOn)
        return 0;
    if (usRc != ERROR_NO_MORE_FILES) {
        ErrMessageBox(hDlg, szSearchTitle, usRc);
        return 0;
    }
    return 1;
}

/* One directory and, depth first, its subdirectories: matches are listed before the walk descends.
   pszFileSpec holds directory, "\" and pattern and is cut at its last "\". 0 stops the whole search. */
static USHORT Directory(HWND hDlg, PSZ pszFileSpec, PFILEDLGDATA pfdd)
{
    USHORT fGoOn;
    USHORT usRc;
    SEL selFind;
    PFILEFINDBUF pffb = (PFILEFINDBUF)AllocBuffer(sizeof(FILEFINDBUF), &selFind, &usRc);
    PSZ pszPattern;
    CHAR chPattern;
    USHORT usVisit;

    if (!pffb) {
        ErrMessageBox(hDlg, szSearchTitle, usRc);
        return 0;
    }
    snprintf(pfdd->pszScratch, pfdd->usMaxPathLen + 3, "%s", pszFileSpec);
    pszPattern = strrchr(pszFileSpec, '\\') + 1;
    /* The directory with its backslash names the folder whose identity the walk remembers. */
    chPattern = *pszPattern;
    *pszPattern = '\0';
    usVisit = Visit(pszFileSpec);
    *pszPattern = chPattern;
    pszPattern[-1] = '\0';
    if (usVisit != VISIT_NEW) {
        DosFreeSeg(selFind);
        if (usVisit == VISIT_NOMEM)
            ErrMessageBox(hDlg, szSearchTitle, ERROR_NOT_ENOUGH_MEMORY);
        return usVisit == VISIT_SEEN;
    }
    fGoOn = ListMatches(hDlg, pszFileSpec, pffb, pfdd);
    if (fGoOn)
        fGoOn = Subdirectories(hDlg, pszFileSpec, pszPattern, pffb, pfdd);
    DosFreeSeg(selFind);
    return fGoOn;
}

/* Walks every selected drive, in list order, until one walk asks to stop; 1 when all ran to their end. */
static USHORT SearchDrives(HWND hDlg, PSZ pszPath, PFILEDLGDATA pfdd)
{
    SHORT sIndex = LIT_FIRST;
    USHORT fGoOn = 1;

    while (fGoOn) {
        sIndex = ListMsg(hDlg, IDC_FINDDRIVES, LM_QUERYSELECTION, MPFROMSHORT(sIndex), MPVOID);
        if (sIndex == LIT_NONE)
            break;
        /* Read for every drive: the walk cuts the buffer, and a pattern's own directories with it. */
        WinQueryDlgItemText(hDlg, IDC_PATTERN, (SHORT)(pfdd->usMaxPathLen - CCHDRIVE), pszPath + CCHDRIVE);
        if (pszPath[CCHDRIVE] == '\0')
            break;  /* an empty pattern looks for nothing */
        WinSendDlgItemMsg(hDlg, IDC_FINDDRIVES, LM_QUERYITEMTEXT, MPFROM2SHORT(sIndex, CCHDRIVE), MPFROMP(pszPath));
        pszPath[2] = '\\';
        fGoOn = Directory(hDlg, pszPath, pfdd);
        ForgetSeen();
    }
    return fGoOn;
}

static VOID SearchButton(HWND hDlg)
{
    PFILEDLGDATA pfdd = Record(hDlg);
    HPOINTER hptrOld;
    USHORT fGoOn;
    USHORT usRc;
    SEL selPath;
    PSZ pszPath = (PSZ)AllocBuffer(pfdd->usMaxPathLen, &selPath, &usRc);

    if (!pszPath) {
        ErrMessageBox(hDlg, szSearchTitle, usRc);
        return;
    }
    WinEnableWindow(WinWindowFromID(hDlg, IDC_FINDOPEN), FALSE);
    hptrOld = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    WinSendDlgItemMsg(hDlg, IDC_FOUNDLIST, LM_DELETEALL, MPVOID, MPVOID);
    pfdd->usSelectFind = 0;
    sfb_PATHTOOLONG = FALSE;
    fGoOn = SearchDrives(hDlg, pszPath, pfdd);
    DosFreeSeg(selPath);
    WinSetPointer(HWND_DESKTOP, hptrOld);
    if (!fGoOn) {
        SetFocusTo(hDlg, IDC_PATTERN);
        return;
    }
    if (ListMsg(hDlg, IDC_FOUNDLIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID) == 0) {
        WinMessageBox(HWND_DESKTOP, hDlg, szNoFilesFnd, szSearchTitle, 0, MB_OK | MB_ICONEXCLAMATION);
        SetFocusTo(hDlg, IDC_PATTERN);
    } else
        SetFocusTo(hDlg, IDC_FOUNDLIST);
}

/* Resolves the found file's path (its directory becomes current) and opens it as the caller asked. 0 when open. */
static USHORT OpenFile(HWND hDlg, PFILEDLGDATA pfdd)
{
    USHORT usRc = ParseFileName(pfdd->pszScratch, pfdd->pszFile, pfdd->pszShowSpec);

    if (usRc != NO_ERROR) {
        ErrMessageBox(hDlg, pfdd->pszTitle, usRc);
        return 1;
    }
    if (strpbrk(pfdd->pszFile, szWildCardChars))
        return 1;
    usRc = DosOpen(pfdd->pszFile, pfdd->phf, pfdd->pusAction, pfdd->ulFileSize, pfdd->usAttribute,
                   pfdd->fsOpenFlags, pfdd->fsOpenMode, pfdd->ulReserved);
    if (usRc != NO_ERROR) {
        ErrMessageBox(hDlg, pfdd->pszTitle, usRc);
        return 1;
    }
    return 0;
}

/* The full path of the file line in pszFile into the scratch buffer: the nearest header above the
   remembered line, "\" and the name. FALSE when the path would not fit. */
static BOOL FoundPath(HWND hDlg, PFILEDLGDATA pfdd)
{
    USHORT cbScratch = pfdd->usMaxPathLen + 3;
    SHORT sIndex = (SHORT)pfdd->usSelectFind;
    size_t cch;

    do {
        if (--sIndex < 0)
            return FALSE;
        pfdd->pszScratch[0] = '\0';
        WinSendDlgItemMsg(hDlg, IDC_FOUNDLIST, LM_QUERYITEMTEXT, MPFROM2SHORT(sIndex, cbScratch),
                          MPFROMP(pfdd->pszScratch));
    } while (pfdd->pszScratch[0] == ' ');
    cch = strlen(pfdd->pszScratch);
    return snprintf(pfdd->pszScratch + cch, cbScratch - cch, "\\%s", pfdd->pszFile + CCHINDENT) <
           (int)(cbScratch - cch);
}

static VOID OpenButton(HWND hDlg)
{
    PFILEDLGDATA pfdd = Record(hDlg);

    if (WinQueryFocus(HWND_DESKTOP, FALSE) != WinWindowFromID(hDlg, IDC_FINDOPEN))
        return;
    pfdd->pszFile[0] = '\0';
    WinSendDlgItemMsg(hDlg, IDC_FOUNDLIST, LM_QUERYITEMTEXT, MPFROM2SHORT(pfdd->usSelectFind, pfdd->usMaxPathLen),
                      MPFROMP(pfdd->pszFile));
    if (pfdd->pszFile[0] != ' ')
        return;  /* nothing, or a header: only a file line opens */
    if (!FoundPath(hDlg, pfdd))
        ErrMessageBox(hDlg, pfdd->pszTitle, ERROR_FILENAME_EXCED_RANGE);
    else if (OpenFile(hDlg, pfdd) == 0) {
        WinDismissDlg(hDlg, 1);
        return;
    }
    SetFocusTo(hDlg, IDC_FOUNDLIST);
}

/* Alt with P, D or F moves the focus to the pattern, the drive list or the result list. */
static BOOL AltFocus(HWND hDlg, MPARAM mp1, MPARAM mp2)
{
    USHORT id;

    if (!(CHARMSG_FS(mp1) & KC_ALT))
        return FALSE;
    switch (CHARMSG_CHR(mp2)) {
    case 'P':
    case 'p':
        id = IDC_PATTERN;
        break;
    case 'D':
    case 'd':
        id = IDC_FINDDRIVES;
        break;
    case 'F':
    case 'f':
        id = IDC_FOUNDLIST;
        break;
    default:
        return FALSE;
    }
    SetFocusTo(hDlg, id);
    return TRUE;
}

MRESULT EXPENTRY FindDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return FindInit(hwnd, (PFILEDLGDATA)PVOIDFROMMP(mp2));
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_CANCEL:
        case IDC_FINDCANCEL:
            WinDismissDlg(hwnd, 0);
            return 0;
        case IDC_FINDSEARCH:
            SearchButton(hwnd);
            return 0;
        case IDC_FINDOPEN:
            OpenButton(hwnd);
            return 0;
        }
        break;
    case WM_CONTROL:
        switch (SHORT1FROMMP(mp1)) {
        case IDC_PATTERN:
            return PatternEditCtrl(hwnd, msg, mp1, mp2);
        case IDC_FOUNDLIST:
            return FindListbox(hwnd, msg, mp1, mp2);
        case IDC_FINDDRIVES:
            if (SHORT2FROMMP(mp1) == LN_SETFOCUS)
                ResetDefaultButton(hwnd);
            break;
        }
        break;
    case WM_CHAR:
        if (AltFocus(hwnd, mp1, mp2))
            return 0;
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
