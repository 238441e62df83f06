/* The recorder's static storage: the anchor block, the drive and directory found, the profile value. */
#ifndef INSTDIR_H
#define INSTDIR_H

#include "os2.h"
#include "os2_win.h"

#define CCH_PROGINFO 150
#define CCH_PATHBUF 300

typedef struct tagProgInfo {
    CHAR szWorkDir[CCH_PROGINFO];      /* current directory, no drive, no leading backslash */
    CHAR szInstallDrive[CCH_PROGINFO]; /* the drive letter and a NUL */
} PROGINFO;

extern HAB vhab;
extern PROGINFO vProgInfo;
extern CHAR vszClass[];
extern CHAR szPathBuf[CCH_PATHBUF];

#endif
