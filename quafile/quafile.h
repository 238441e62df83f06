/* The file dialog library's record, control ids, shared texts and the procedures its modules share. */
#ifndef QUAFILE_H
#define QUAFILE_H

#include <os2.h>
#include <os2_win.h>
#include <os2_gpi.h>
#include <os2_resources.h>

/* Dialog templates */
#define IDD_OPENDLG 1
#define IDD_FINDDLG 3

/* Open File dialog (template 1) */
#define IDC_INSTRUCTIONS 101
#define IDC_CURDIR 102
#define IDC_FILENAME 103
#define IDC_DRIVELIST 104
#define IDC_DIRLIST 105
#define IDC_FILELIST 106
#define IDC_SEARCH 107
#define IDC_OPEN 108
#define IDC_CANCELBTN 109
#define IDC_HELPBTN 110
#define IDC_IMAGE 120

/* Search for a File dialog (template 3) */
#define IDC_PATTERN 300
#define IDC_FOUNDLIST 301
#define IDC_FINDDRIVES 302
#define IDC_FINDSEARCH 303
#define IDC_FINDOPEN 304
#define IDC_FINDCANCEL 305

#define IDC_UNNAMED 0xFFFF

#define CBSPLITSPEC 120   /* the working buffer a show spec is split in */
#define CBERRTEXT 160     /* the error box builds its text in this much */

typedef VOID(EXPENTRY *PFNHELPPROC)(HWND hwndDlg);

/* One call of FileOpenDlg: shared by the open and the search dialog through QWL_USER. */
typedef struct _FILEDLGDATA {
    PSZ pszTitle;
    PSZ pszIns;
    PFNHELPPROC pfnHelpProc;
    PSZ pszFile;
    PHFILE phf;
    ULONG ulFileSize;
    PUSHORT pusAction;
    USHORT usAttribute;
    USHORT fsOpenFlags;
    USHORT fsOpenMode;
    ULONG ulReserved;
    PSZ pszShowSpec;      /* usMaxPathLen bytes */
    USHORT usShowAttr;
    USHORT usMaxPathLen;
    PSZ pszScratch;       /* usMaxPathLen + 3 bytes */
    HMODULE hmod;
    USHORT usSelectDrive;
    USHORT usSelectDir;
    USHORT usSelectFile;
    USHORT usSelectFind;
    USHORT usFocus;
} FILEDLGDATA;
typedef FILEDLGDATA *PFILEDLGDATA;

typedef struct _ERRORENTRY {
    USHORT usCode;
    PCSZ pszMsg;
} ERRORENTRY;

OS2_EXTERN_C_BEGIN

/* static: the shared texts and tables */
extern const CHAR szDLLName[];
extern const CHAR szDefOpenTitle[];
extern const CHAR szDefOpenIns[];
extern const CHAR szStarDotStar[];
extern const CHAR szOpenCaption[];
extern const CHAR szSaveCaption[];
extern const CHAR szOverwrite[];
extern const CHAR szSearchTitle[];
extern const CHAR szListBoxFull[];
extern const CHAR szNoFilesFnd[];
extern const CHAR szWildCardChars[];
extern const CHAR szSlash[];
extern const CHAR szFitReplace[];
extern const CHAR szErrFormat[];
extern const ERRORENTRY errorMsg[];
extern const USHORT errorCnt;
extern PCSZ const pszClass[16];
extern PCSZ const pszAction[8];
extern PCSZ const pszLocus[6];
extern BOOL sfb_ENTER;
extern BOOL sfb_SETFOCUS;

/* resources: templates 1 and 3, registered under QUAFILE when the library loads */
extern const RESMODULE vresQuafile;

/* The library's one export, under both names the programs look it up by; all else stays inside. */
#define QUAFILE_EXPORT __attribute__((visibility("default")))

/* opendlg */
QUAFILE_EXPORT USHORT APIENTRY FileOpenDlg(HWND hwndOwner, PSZ pszTitle, PSZ pszIns, PSZ pszShowSpec, USHORT usShowAttr,
                            PFNHELPPROC pfnHelpProc, PSZ pszFile, PHFILE phf, ULONG ulFileSize,
                            PUSHORT pusAction, USHORT usAttribute, USHORT fsOpenFlags, USHORT fsOpenMode,
                            ULONG ulReserved);
QUAFILE_EXPORT USHORT APIENTRY FILEOPENDLG(HWND hwndOwner, PSZ pszTitle, PSZ pszIns, PSZ pszShowSpec, USHORT usShowAttr,
                            PFNHELPPROC pfnHelpProc, PSZ pszFile, PHFILE phf, ULONG ulFileSize,
                            PUSHORT pusAction, USHORT usAttribute, USHORT fsOpenFlags, USHORT fsOpenMode,
                            ULONG ulReserved);
MRESULT EXPENTRY OpenDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
VOID lstrcat(PSZ pszDest, PCSZ pszSource);
USHORT lstrfind(PCSZ pszText, CHAR ch);

/* finddlg */
MRESULT EXPENTRY FindDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

/* parse and fitpath */
USHORT ParseFileName(PSZ pszSource, PSZ pszDest, PCSZ pszSearch);
PSZ FitPathToBox(HWND hDlg, USHORT idText, PSZ pszPath);
LONG GetTextExtent(HPS hps, PCSZ pchStr, USHORT cch);

/* errmsg */
USHORT ErrMessageBox(HWND hwndOwner, PCSZ pszCaption, USHORT usErrorCode);
extern ULONG ulSem;

OS2_EXTERN_C_END

#endif
