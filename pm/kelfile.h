/* The drawing-file preview: the prolog, the preview's image header, and drawing it into a dialog's frame. */
#ifndef KELFILE_H
#define KELFILE_H

#include "os2.h"
#include "os2_win.h"
#include "os2_gpi.h"

#define KELSO_ID 0x534B          /* "KS" as the first two bytes of a drawing file */
#define KELSO_BMPTYPE_PREVIEW 1  /* the image header's type of a preview */

/* The prolog at the start of every drawing file: 69 bytes, packed, little-endian. */
#pragma pack(push, 1)
typedef struct tagFILEPROLOG {
    USHORT wKelsoID;
    USHORT wVersion;
    LONG lConfigOffset;
    LONG lDataOffset;
    LONG lFontTableOffset;
    LONG lNodesTableOffset;
    LONG lUserFnTableOffset;
    LONG lMemoryBlockTableOffset;
    LONG lImageHeaderOffset;      /* 0: no preview */
    CHAR cIncludeDisplay;
    LONG lGuideStacksOffset;
    LONG lBitmapPatternsOffset;
    LONG lVectorPatternsOffset;
    LONG lTextFileHeaderOffset;
    LONG lMetasTableOffset;
    LONG lArrowheadsOffset;
    UCHAR cSaveCount;
    CHAR cDummy[11];
} FILEPROLOG;
typedef FILEPROLOG *PFILEPROLOG;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FILEPROLOG) == 69, "FILEPROLOG keeps its 69 bytes");
#endif

OS2_EXTERN_C_BEGIN

/* The save count of the last prolog read (0 for versions before 107). */
extern UCHAR cSaveCount;

/* Shows the named file's preview (or the empty mark) in control 120 of hDlg; 1 when a picture was drawn. */
USHORT QuaShowCurrentFileHeader(HWND hDlg, PCSZ pszFileName);
/* The file's preview as a bitmap, its memory space left for the drawing; 0 when it has none. */
HBITMAP KIOLoadKelsoImageHeader(PCSZ lpFileName);
/* Reads and checks the prolog from the start of the file: 1 for a drawing file. */
USHORT KIOReadKelsoProlog(HFILE hFile, PFILEPROLOG lpProlog);
/* Draws the current preview, or the empty mark, into control 120; 1 when a picture was drawn. */
USHORT DisplayKelsoImageHeader(HWND hDlg);

/* A window's presentation space with an RGB colour table, and giving it back. */
HPS GetDC(HWND hwnd);
VOID ReleaseDC(HWND hwnd, HPS hps);
VOID MoveTo(HPS hps, LONG x, LONG y);
VOID LineTo(HPS hps, LONG x, LONG y);

OS2_EXTERN_C_END

#endif
