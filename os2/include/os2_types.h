/* Basic OS/2 types with their historical widths; pointers are host-sized. */
#ifndef OS2_TYPES_H
#define OS2_TYPES_H

#include <stdint.h>
#include <stddef.h>

#ifdef __cplusplus
#define OS2_EXTERN_C_BEGIN extern "C" {
#define OS2_EXTERN_C_END }
#else
#define OS2_EXTERN_C_BEGIN
#define OS2_EXTERN_C_END
#endif

#define APIENTRY
#define EXPENTRY
#define FAR
#define NEAR
#define PASCAL
#define VOID void

typedef char CHAR;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint16_t BOOL;

typedef CHAR *PCH;
typedef UCHAR *PUCHAR;
typedef BYTE *PBYTE;
typedef SHORT *PSHORT;
typedef USHORT *PUSHORT;
typedef LONG *PLONG;
typedef ULONG *PULONG;
typedef BOOL *PBOOL;
typedef void *PVOID;

/* Texts are char so that C++ string literals can be passed; input-only texts are PCSZ. */
typedef char *PSZ;
typedef const char *PCSZ;

typedef USHORT SEL;
typedef SEL *PSEL;
typedef USHORT HFILE;
typedef HFILE *PHFILE;
typedef USHORT HDIR;
typedef HDIR *PHDIR;
typedef USHORT HMODULE;
typedef HMODULE *PHMODULE;
typedef USHORT PID;
typedef USHORT TID;
typedef PID *PPID;
typedef TID *PTID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)(((USHORT)(w) >> 8) & 0xff))
#define LOUSHORT(l) ((USHORT)(ULONG)(l))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xffff))
#define MAKEUSHORT(l, h) ((USHORT)(((USHORT)(UCHAR)(l)) | (((USHORT)(UCHAR)(h)) << 8)))
#define MAKEULONG(l, h) ((ULONG)(((ULONG)(USHORT)(l)) | (((ULONG)(USHORT)(h)) << 16)))

/* Packed DOS date and time, as stored in directory entries and archives. */
#pragma pack(push, 1)
typedef struct _FDATE {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7; /* years since 1980 */
} FDATE;
typedef FDATE *PFDATE;

typedef struct _FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
} FTIME;
typedef FTIME *PFTIME;
#pragma pack(pop)

#endif
