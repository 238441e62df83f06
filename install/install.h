/* Records, shared state and procedures of the installer's threads, dialogs and status window. */
#ifndef INSTALL_H
#define INSTALL_H

#include <os2.h>
#include <os2_win.h>
#include <os2_gpi.h>
#include <os2_resources.h>
#include <os2_shell.h>

#define CCHFIELD 150          /* every text field of the settings and the status texts */
#define CCHMSGBOX 100         /* a string-table message loads into this much */
#define CBWORKERSTACK 2510    /* the worker's static stack area */
#define CBMINFREESPACE (3500UL * 1024UL)

#define WM_STARTINSTALL WM_USER /* the start message the status window posts itself */

/* Dialog templates and their items */
#define IDD_CRTDIR 10
#define IDD_INTRO 20
#define IDD_BIGSCREEN 31
#define IDC_PATH 11
#define IDC_CREATE 1
#define IDC_CANCEL 2
#define IDC_QUIT 2
#define IDC_CONTINUE 3
#define IDC_INTROTEXT 1
#define IDC_BIGOK 1
#define IDC_BIGTEXT1 2
#define IDC_BIGTEXT2 3
#define IDC_UNNAMED 0xFFFF
#define IDR_INSTALL 1 /* the frame's resources: icon 1 */

/* What SetDialogTexts fills in */
#define DLGTYPE_INTRO1 1
#define DLGTYPE_INTRO2 2
#define DLGTYPE_COMPLETE 3
#define DLGTYPE_NOSPACE 4

/* String-table messages */
#define IDS_CREATEDIRFAILED 1
#define IDS_COPYFAILED 2
#define IDS_GROUPFAILED 3
#define IDS_ADDENTRYFAILED 4
#define IDS_DRIVENOTREADY 5
#define IDS_DUPLICATETITLE 6
#define IDS_INSTALLED 7
#define IDS_TERMINATE 8
#define IDS_PATHNOTFOUND 9

typedef struct tagProgEntry {
    CHAR szGroup[CCHFIELD];
    CHAR szTitle[CCHFIELD];
    CHAR szExeName[CCHFIELD];
    CHAR szParams[CCHFIELD];
    CHAR szWorkDir[CCHFIELD];
    CHAR szInstallDrive[CCHFIELD];
    CHAR szSourceRoot[CCHFIELD];
} tagProgEntry;

#define CPROGENTRIES 4

extern HAB vhab;
extern HWND vhwndFrame;
extern HWND vhwndClient;
extern SHORT vcxAveChar;
extern USHORT vcyRow;
extern CHAR vszFrom[CCHFIELD];
extern CHAR vszTo[CCHFIELD];
extern tagProgEntry vProgEntries[CPROGENTRIES];

extern const CHAR vszClassName[];
extern const CHAR vszTitle[];
extern const RESMODULE vresInstall;

/* status window (status.cpp) */
MRESULT EXPENTRY STATUSWNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

/* dialogs and messages (dialogs.cpp) */
USHORT IntroSequence(VOID);
MRESULT EXPENTRY INTRODLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY BIGSCREENDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY CRTDIRDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
VOID SetDialogTexts(HWND hwnd, USHORT usType);
VOID CenterDialog(HWND hwnd);
USHORT NoSpaceMessage(VOID);
ULONG QueryFreeSpace(CHAR chDrive);
USHORT StringMessageBox(USHORT idString, USHORT fsStyle);

/* the installation worker (worker.cpp) */
#define CBCMDLINE 254         /* the extractor's argument block */
#define CBEXEPATH 60          /* a program entry's executable path */
#define CBFAILNAME 128        /* DosExecPgm's name of a failing module */
#define CBFINDBUF 280         /* one directory search result */

VOID APIENTRY InstallThread(VOID);
USHORT InstallDisks(VOID);
USHORT PromptForDisk(PCSZ pszText, PCSZ pszCaption, PCSZ pszLabel);
USHORT UnpackDisk(VOID);
SHORT QuaExec(PCSZ pszProgram, PCSZ pszArgs);
VOID CreateProgramGroup(VOID);
USHORT AddProgramEntry(PCSZ pszTitle, PCSZ pszExePath, PCSZ pszParams, PCSZ pszDir, HPROGRAM hprogGroup);
/* Joins up to three texts into a buffer of cbOut bytes; FALSE when they do not fit, and then
   the buffer holds as much as fits, terminated. */
BOOL JoinPath(PSZ pszOut, USHORT cbOut, PCSZ psz1, PCSZ psz2, PCSZ psz3);

/* INI rewriting (ini.cpp) */
#define CCHINILINE (CCHFIELD - 1) /* the longest piece of a line read at once */
USHORT RewriteIniFile(PCSZ pszIniName, PCSZ pszTmpName);

#endif
