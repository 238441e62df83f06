/* Calls of this platform layer that OS/2 never had: the host boundary (code page 850, host paths). */
#ifndef OS2_HOST_H
#define OS2_HOST_H

#include "os2_types.h"

OS2_EXTERN_C_BEGIN

/* Converts a NUL-terminated code page 850 text to UTF-8 into pszOut (cbOut bytes with the NUL).
   Returns the length written, or -1 when it does not fit (pszOut then holds an empty text). */
LONG APIENTRY Os2Cp850ToUtf8(PCSZ pszIn, PSZ pszOut, ULONG cbOut);

/* Converts UTF-8 to code page 850; characters 850 lacks become '?'. Same result as above. */
LONG APIENTRY Os2Utf8ToCp850(PCSZ pszIn, PSZ pszOut, ULONG cbOut);

/* Writes as DosWrite does; to the console every control byte, line ends and tabs included, is
   shown as the glyph a text screen had for it (for names from outside, which must not steer the
   screen or start a line of their own). Other handles get the bytes as they are. */
USHORT APIENTRY Os2WriteGlyphs(HFILE hf, const void *pBuf, USHORT cbBuf, PUSHORT pcbBytesWritten);

/* Resolves an OS/2 path (drive, current directory, both separators, case-insensitive lookup of
   existing parts) to the host path it stands for. Returns an OS/2 error code; ERROR_NOT_SUPPORTED
   for a path on a FAT image, which has no host path. */
USHORT APIENTRY Os2ResolvePath(PCSZ pszPath, PSZ pszHostOut, ULONG cbHostOut);

/* Where the host keeps a file or folder: two paths with the same identity name the same one,
   however they reach it (links, two drives on one folder). */
typedef struct _OS2HOSTID {
    unsigned long long ullDevice;
    unsigned long long ullInode;
} OS2HOSTID;
typedef OS2HOSTID *POS2HOSTID;

/* The host identity of the file or folder an OS/2 path names, links followed. Returns an OS/2
   error code; ERROR_NOT_SUPPORTED on a FAT image, which has no host files. */
USHORT APIENTRY Os2QueryHostIdentity(PCSZ pszPath, POS2HOSTID pid);

/* Puts medium usMedium (from 1, as the drive map lists them) into diskette drive chDrive, or
   takes the medium out (0). ERROR_INVALID_DRIVE when the drive is no diskette drive. */
USHORT APIENTRY Os2ChangeMedium(CHAR chDrive, USHORT usMedium);

/* The medium now in diskette drive chDrive (from 1; 0 when it is empty) into *pusMedium.
   ERROR_INVALID_DRIVE when the drive is no diskette drive. */
USHORT APIENTRY Os2QueryMedium(CHAR chDrive, PUSHORT pusMedium);

/* The host folder of the machine's prefix into pszOut (cbOut bytes with the NUL); makes the
   machine if there is none yet. ERROR_BUFFER_OVERFLOW when the path does not fit. */
USHORT APIENTRY Os2QueryPrefix(PSZ pszOut, ULONG cbOut);

/* Makes a module of the program known by name (a library's constructor calls it as the library
   is mapped). pvInside is the address of code inside the module, a function of its own: data
   may be a copy the program holds. Returns its handle, the one DosGetModHandle and
   DosLoadModule give for the name, or 0 for an empty name. */
HMODULE APIENTRY Os2NameModule(PCSZ pszModName, const void *pvInside);

/* Forgets the emulated machine (drive map, current directories, handles, searches, segments) so
   that the next call reads OS2_PREFIX, OS2_DRIVES and the working directory again. For tests. */
VOID APIENTRY Os2ResetMachine(VOID);

OS2_EXTERN_C_END

#endif
