/* The support library's records and calls: segment memory, files, strings, blocks and the module's handles. */
#ifndef QUALIB_H
#define QUALIB_H

#include "os2.h"
#include "os2_win.h"

/* GlobalAlloc: fill the new segment with zeros (other flag bits are taken and ignored) */
#define GLOBAL_ZEROINIT 0x0040

/* OpenFile operations */
#define OPENFILE_READ 0x0000
#define OPENFILE_WRITE 0x0001
#define OPENFILE_READWRITE 0x0002
#define OPENFILE_DELETE 0x0200 /* the installer's build only */
#define OPENFILE_CREATE 0x1000
#define OPENFILE_CREATEWRITE 0x1001
#define OPENFILE_EXIST 0x4000

/* What OpenFile returns when it fails (-1 as a 16-bit handle) */
#define OPENFILE_FAILED 0xFFFF

/* What _lread and _lwrite return when the transfer fails: 0xFFFF, or 0 when 0xFFFF bytes were
   asked for, so that the result never equals the count asked for */
#define LTRANSFER_FAILED(cbAsked) ((USHORT)((cbAsked) == 0xFFFF ? 0 : 0xFFFF))

#pragma pack(push, 1)
typedef struct tagOFSTRUCT {
    UCHAR cBytes;
    UCHAR fFixedDisk;
    USHORT nErrCode;
    CHAR reserved[4];
    CHAR szPathName[128];
} OFSTRUCT;
typedef OFSTRUCT *POFSTRUCT;
#pragma pack(pop)

OS2_EXTERN_C_BEGIN

/* memory: segments as memory handles (a size of 0 is 65536 bytes) */
SEL GlobalAlloc(USHORT wFlags, USHORT usSize);
SEL GlobalReAlloc(SEL sel, USHORT usNewSize, USHORT wFlags);
ULONG GlobalSize(SEL sel);
SEL GlobalFree(SEL sel);
/* The segment's memory may move when it is resized: lock it again after GlobalReAlloc. */
PVOID GlobalLock(SEL sel);
USHORT GlobalUnlock(SEL sel);

/* memory: files */
USHORT _lread(HFILE hf, PVOID pvBuf, USHORT cbBuf);
USHORT _lwrite(HFILE hf, const void *pvBuf, USHORT cbBuf);
LONG _llseek(HFILE hf, LONG lDistance, USHORT fMethod);

/* memory: strings and the module */
VOID lstrncpy(PSZ pszDest, PCSZ pszSource, SHORT cNum);
SHORT LoadString(USHORT hInstance, USHORT wID, PSZ lpBuffer, SHORT nBufferMax);
VOID QuaLibInit(HAB habKelso, HMODULE hmod);
BOOL QuaQueryHab(HAB *phab);
BOOL QuaQueryHmod(PHMODULE phmod);

/* The library's "Internal Error" box; it returns when the user has pressed OK. */
VOID QuaInternalError(PCSZ pszText);

/* pm_fmisc */
LONG CFileSeek(HFILE hf, USHORT fMethod, LONG lDistance);
HFILE OpenFile(PCSZ pszFileName, POFSTRUCT Dummy, USHORT Operation);
USHORT ChangeDirectory(PCSZ spPath);

/* strmove: counts of 0 are 65536 bytes */
VOID LMEMCPY(PVOID pvDest, const void *pvSource, USHORT cb);
VOID lmemset(PVOID pvDest, USHORT cb, USHORT usValue);
USHORT CHECKSUM(const void *pvBlock, USHORT cb);

OS2_EXTERN_C_END

#endif
