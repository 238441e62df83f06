/* Declarations of the Presentation Manager shell calls: the user profile and the program groups. */
#ifndef OS2_SHELL_H
#define OS2_SHELL_H

#include "os2_types.h"
#include "os2_win.h"

/* ---- program groups and entries ---- */

#define MAXNAMEL 60
#define MAXPATHL 128

typedef LHANDLE HPROGRAM;
typedef HPROGRAM *PHPROGRAM;

/* program categories (PROGTYPE.progc) */
#define PROG_DEFAULT 0
#define PROG_FULLSCREEN 1
#define PROG_WINDOWABLEVIO 2
#define PROG_PM 3

/* visibility (PROGTYPE.fbVisible and WinCreateGroup) */
#define SHE_VISIBLE 0x00
#define SHE_INVISIBLE 0x01
#define SHE_UNPROTECTED 0x00
#define SHE_PROTECTED 0x02

typedef struct _PROGTYPE {
    USHORT progc;
    UCHAR fbVisible;
} PROGTYPE;
typedef PROGTYPE *PPROGTYPE;

typedef struct _XYWINSIZE {
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    USHORT fsWindow;
} XYWINSIZE;
typedef XYWINSIZE *PXYWINSIZE;

typedef struct _PIBSTRUCT {
    PROGTYPE progt;
    CHAR szTitle[MAXNAMEL + 1];
    CHAR szIconFileName[MAXPATHL + 1];
    CHAR szExecutable[MAXPATHL + 1];
    CHAR szStartupDir[MAXPATHL + 1];
    XYWINSIZE xywinInitial;
    USHORT res1;
    LHANDLE res2;
    USHORT cchEnvironmentVars;
    PCH pchEnvironmentVars;
    USHORT cchProgramParameter;
    PCH pchProgramParameter;
} PIBSTRUCT;
typedef PIBSTRUCT *PPIBSTRUCT;

/* shell errors (WinGetLastError); PMERR_DUPLICATE_TITLE is in os2_win.h */
#define PMERR_INVALID_PIB 0x1101
#define PMERR_INSUFF_SPACE_TO_ADD 0x1102
#define PMERR_INVALID_GROUP_HANDLE 0x1103
#define PMERR_INVALID_TITLE 0x1105

OS2_EXTERN_C_BEGIN

/* The user profile. A NULL key in a write deletes the application, a NULL value the key. */
BOOL APIENTRY WinWriteProfileString(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, PCSZ pszValue);
BOOL APIENTRY WinWriteProfileData(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, PVOID pValue, USHORT cchValue);
/* Returns the length copied with its NUL. A NULL application lists the applications, a NULL
   key the application's keys: names one after the other, each with its NUL, then one more NUL. */
USHORT APIENTRY WinQueryProfileString(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, PCSZ pszDefault,
                                      PVOID pProfileString, USHORT cchMaxPstring);
SHORT APIENTRY WinQueryProfileInt(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, SHORT sDefault);
BOOL APIENTRY WinQueryProfileSize(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, PUSHORT pusValue);
/* *pcb in: the buffer's size; out: the bytes copied. FALSE when missing or cut. */
BOOL APIENTRY WinQueryProfileData(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, PVOID pValue, PUSHORT pcb);

/* Program groups: a title that exists already gives that group. */
HPROGRAM APIENTRY WinCreateGroup(HAB hab, PCSZ pszTitle, UCHAR ucVisibility, ULONG flres1, ULONG flres2);
HPROGRAM APIENTRY WinAddProgram(HAB hab, PPIBSTRUCT pProgramInfo, HPROGRAM hprogGroup);

/* Not in OS/2: every program entry in order, group by group, for tools that show them. The
   block and its texts hold only during the call; the callback returns FALSE to stop. Returns
   NO_ERROR, or ERROR_READ_FAULT when the groups cannot be read. */
typedef BOOL(APIENTRY *PFNOS2PROGRAMENTRY)(PCSZ pszGroup, const PIBSTRUCT *ppib, PVOID pUser);
USHORT APIENTRY Os2EnumProgramEntries(PFNOS2PROGRAMENTRY pfn, PVOID pUser);

/* Not in OS/2: whether the profile database can be read. NO_ERROR when it can, or when there is
   none yet (an empty profile); ERROR_INVALID_DATA when it is damaged or no database, with
   "FILE is damaged: WHY" in pszWhy, one line (cut to cbWhy, always terminated). */
USHORT APIENTRY Os2CheckProfile(PSZ pszWhy, ULONG cbWhy);

OS2_EXTERN_C_END

#endif
