/* Declarations of the kernel (Dos*) calls that libos2kernel provides, with their constants. */
#ifndef OS2_DOS_H
#define OS2_DOS_H

#include "os2_types.h"
#include "os2_errors.h"

/* DosOpen actions reported back */
#define FILE_EXISTED 0x0001
#define FILE_CREATED 0x0002
#define FILE_TRUNCATED 0x0003

/* DosOpen open flags: what to do when the file exists (low nibble) or not (high nibble) */
#define FILE_OPEN 0x0001
#define FILE_TRUNCATE 0x0002
#define FILE_CREATE 0x0010
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

/* DosOpen open mode */
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYREADWRITE 0x0010
#define OPEN_SHARE_DENYWRITE 0x0020
#define OPEN_SHARE_DENYREAD 0x0030
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
#define OPEN_FLAGS_FAIL_ON_ERROR 0x2000
#define OPEN_FLAGS_WRITE_THROUGH 0x4000
#define OPEN_FLAGS_DASD 0x8000

/* File attributes */
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020

/* DosChgFilePtr methods */
#define FILE_BEGIN 0x0000
#define FILE_CURRENT 0x0001
#define FILE_END 0x0002

/* Search handles */
#define HDIR_SYSTEM 0x0001
#define HDIR_CREATE 0xFFFF

/* DosAllocSeg flags */
#define SEG_NONSHARED 0x0000
#define SEG_GIVEABLE 0x0001
#define SEG_GETTABLE 0x0002
#define SEG_DISCARDABLE 0x0004

/* DosQSysInfo indexes */
#define Q_MAX_PATH_LENGTH 0x0000

/* DosError flags */
#define HARDERROR_DISABLE 0x0000
#define HARDERROR_ENABLE 0x0001
#define EXCEPTION_DISABLE 0x0002
#define EXCEPTION_ENABLE 0x0000

/* DosErrClass: what kind of error, what to do about it, where it happened */
#define ERRCLASS_OUTRES 1
#define ERRCLASS_TEMPSIT 2
#define ERRCLASS_AUTH 3
#define ERRCLASS_INTRN 4
#define ERRCLASS_HRDFAIL 5
#define ERRCLASS_SYSFAIL 6
#define ERRCLASS_APPERR 7
#define ERRCLASS_NOTFND 8
#define ERRCLASS_BADFMT 9
#define ERRCLASS_LOCKED 10
#define ERRCLASS_MEDIA 11
#define ERRCLASS_ALREADY 12
#define ERRCLASS_UNK 13
#define ERRCLASS_CANT 14
#define ERRCLASS_TIME 15
#define ERRACT_RETRY 1
#define ERRACT_DLYRET 2
#define ERRACT_USER 3
#define ERRACT_ABORT 4
#define ERRACT_PANIC 5
#define ERRACT_IGNORE 6
#define ERRACT_INTRET 7
#define ERRLOC_UNK 1
#define ERRLOC_DISK 2
#define ERRLOC_NET 3
#define ERRLOC_SERDEV 4
#define ERRLOC_MEM 5

/* DosQFSInfo levels */
#define FSIL_ALLOC 1
#define FSIL_VOLSER 2

/* DosSetFileInfo / DosQFileInfo levels */
#define FIL_STANDARD 1

/* DosExit actions */
#define EXIT_THREAD 0
#define EXIT_PROCESS 1

/* Standard handles */
#define HF_STDIN 0
#define HF_STDOUT 1
#define HF_STDERR 2

/* Longest name a find entry holds, as on the long-name file systems of OS/2 1.2 */
#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

#pragma pack(push, 1)
typedef struct _FILEFINDBUF {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    USHORT attrFile;
    UCHAR cchName;
    CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF;
typedef FILEFINDBUF *PFILEFINDBUF;

typedef struct _FILESTATUS {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    USHORT attrFile;
} FILESTATUS;
typedef FILESTATUS *PFILESTATUS;

typedef struct _FSALLOCATE {
    ULONG idFileSystem;
    ULONG cSectorUnit;
    ULONG cUnit;
    ULONG cUnitAvail;
    USHORT cbSector;
} FSALLOCATE;
typedef FSALLOCATE *PFSALLOCATE;

typedef struct _FDATETIME_VOLUME {
    FDATE fdateCreation;
    FTIME ftimeCreation;
} FDATETIME_VOLUME;

typedef struct _FSINFO {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    UCHAR cch;
    CHAR szVolLabel[12];
} FSINFO;
typedef FSINFO *PFSINFO;
#pragma pack(pop)

OS2_EXTERN_C_BEGIN

/* Files */
USHORT APIENTRY DosOpen(PCSZ pszFname, PHFILE phf, PUSHORT pusAction, ULONG ulFSize, USHORT usAttr,
                        USHORT fsOpenFlags, USHORT fsOpenMode, ULONG ulReserved);
USHORT APIENTRY DosRead(HFILE hf, PVOID pBuf, USHORT cbBuf, PUSHORT pcbBytesRead);
USHORT APIENTRY DosWrite(HFILE hf, const void *pBuf, USHORT cbBuf, PUSHORT pcbBytesWritten);
USHORT APIENTRY DosChgFilePtr(HFILE hf, LONG lOffset, USHORT fsMethod, PULONG pulNewOffset);
USHORT APIENTRY DosClose(HFILE hf);
USHORT APIENTRY DosDelete(PCSZ pszFname, ULONG ulReserved);
USHORT APIENTRY DosMkDir(PCSZ pszDirName, ULONG ulReserved);
USHORT APIENTRY DosRmDir(PCSZ pszDirName, ULONG ulReserved);
USHORT APIENTRY DosSetFileInfo(HFILE hf, USHORT usInfoLevel, PBYTE pInfoBuf, USHORT cbInfoBuf);
USHORT APIENTRY DosQFileInfo(HFILE hf, USHORT usInfoLevel, PBYTE pInfoBuf, USHORT cbInfoBuf);
USHORT APIENTRY DosQFileMode(PCSZ pszFname, PUSHORT pusAttr, ULONG ulReserved);
USHORT APIENTRY DosSetFileMode(PCSZ pszFname, USHORT usAttr, ULONG ulReserved);

/* Directory search */
USHORT APIENTRY DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttr, PFILEFINDBUF pffb, USHORT cbBuf,
                             PUSHORT pcSearch, ULONG ulReserved);
USHORT APIENTRY DosFindNext(HDIR hdir, PFILEFINDBUF pffb, USHORT cbBuf, PUSHORT pcSearch);
USHORT APIENTRY DosFindClose(HDIR hdir);

/* Drives and current directories */
USHORT APIENTRY DosQCurDisk(PUSHORT pusDisk, PULONG pulLogicalDrives);
USHORT APIENTRY DosSelectDisk(USHORT usDrive);
USHORT APIENTRY DosQCurDir(USHORT usDrive, PBYTE pszPathBuf, PUSHORT pcbPathBuf);
USHORT APIENTRY DosChDir(PCSZ pszDirName, ULONG ulReserved);
USHORT APIENTRY DosQFSInfo(USHORT usDrive, USHORT usInfoLevel, PBYTE pbInfo, USHORT cbInfo);

/* Threads: the stack area is accepted and left unused, the thread runs on a host stack */
typedef void(APIENTRY *PFNTHREAD)(void);
USHORT APIENTRY DosCreateThread(PFNTHREAD pfnFun, PTID ptidThreadID, PBYTE pbThrdStack);
VOID APIENTRY DosExit(USHORT fTerminate, USHORT usExitCode);

/* Memory segments */
USHORT APIENTRY DosAllocSeg(USHORT usSize, PSEL psel, USHORT fsAlloc);
USHORT APIENTRY DosFreeSeg(SEL sel);
/* The selector stays, the contents are kept (new bytes are zero), but the memory may move:
   take the pointer again (Os2SelectorToPointer, MAKEP) after a resize. Shared segments only grow. */
USHORT APIENTRY DosReallocSeg(USHORT usNewSize, SEL sel);
USHORT APIENTRY DosSizeSeg(SEL sel, PULONG pulSize);
USHORT APIENTRY DosLockSeg(SEL sel);
USHORT APIENTRY DosUnlockSeg(SEL sel);

/* Processes: the program is found by its OS/2 name in the running program's folder, then PATH;
   the argument text is split at blanks; no shell ever sees it. */
#define EXEC_SYNC 0
#define TC_EXIT 0
#define TC_HARDERROR 1
#define TC_TRAP 2
#define TC_KILLPROCESS 3
typedef CHAR *PCHAR;
typedef struct _RESULTCODES {
    USHORT codeTerminate;
    USHORT codeResult;
} RESULTCODES;
typedef RESULTCODES *PRESULTCODES;
USHORT APIENTRY DosExecPgm(PCHAR pchFailName, SHORT cbFailName, USHORT fExecFlags, PCSZ pszArgs, PCSZ pszEnv,
                           PRESULTCODES prc, PCSZ pszPgmName);

/* Copies and moves */
#define DCPY_EXISTING 0x0001
USHORT APIENTRY DosCopy(PCSZ pszSrc, PCSZ pszDst, USHORT usOpt, ULONG ulReserved);
USHORT APIENTRY DosMove(PCSZ pszOld, PCSZ pszNew, ULONG ulReserved);

/* RAM semaphores: a semaphore is a ULONG of the program's own, zero when clear */
typedef PVOID HSEM;
#define SEM_INDEFINITE_WAIT (-1L)
#define SEM_IMMEDIATE_RETURN 0L
USHORT APIENTRY DosSemRequest(HSEM hsem, LONG lTimeOut);
USHORT APIENTRY DosSemClear(HSEM hsem);
USHORT APIENTRY DosSemSet(HSEM hsem);
USHORT APIENTRY DosSemWait(HSEM hsem, LONG lTimeOut);
USHORT APIENTRY DosSemSetWait(HSEM hsem, LONG lTimeOut);

/* Modules: a library is loaded by its OS/2 name from the LIBPATH folders (OS2_LIBPATH, else
   C:\OS2\DLL, then the running program's folder); QUAFILE is QUAFILE.DLL or libquafile.so.
   Exports are found by name only: an ordinal ("#1") gives ERROR_INVALID_ORDINAL. */
typedef void(APIENTRY *PFN)(void);
typedef PFN *PPFN;
USHORT APIENTRY DosLoadModule(PSZ pszFailName, USHORT cbFailName, PCSZ pszModName, PHMODULE phmod);
USHORT APIENTRY DosFreeModule(HMODULE hmod);
USHORT APIENTRY DosGetModHandle(PCSZ pszModName, PHMODULE phmod);
USHORT APIENTRY DosGetProcAddr(HMODULE hmod, PCSZ pszProcName, PPFN ppfn);

/* System */
USHORT APIENTRY DosQSysInfo(USHORT usIndex, PBYTE pbSysInfo, USHORT cbSysInfo);
USHORT APIENTRY DosError(USHORT fEnable);
USHORT APIENTRY DosErrClass(USHORT usErrCode, PUSHORT pusClass, PUSHORT pusAction, PUSHORT pusLocus);

/* A selector from DosAllocSeg turned into a pointer (size 0 means 65536 bytes). */
PVOID APIENTRY Os2SelectorToPointer(SEL sel);

OS2_EXTERN_C_END

#define MAKEP(sel, off) ((PVOID)((PBYTE)Os2SelectorToPointer(sel) + (USHORT)(off)))

#endif
