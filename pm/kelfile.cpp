// The drawing-file preview: reads the prolog and the preview's rows and draws them into the dialog's frame.
#include "kelfile.h"
#include "pm_bmp.h"
#include "qualib.h"

#define IDC_FRAME 120          /* the dialog's "Image" frame */
#define CB_MAXROWS 0xFFFF      /* the rows are read with one 16-bit count */
#define FRAME_MARGIN 2

/* The image header's bitmap description as the file holds it: bmBits is the rows' offset. */
#pragma pack(push, 1)
typedef struct tagFILE_SAVE_BITMAP {
    SHORT bmType;
    SHORT bmWidth;
    SHORT bmHeight;
    SHORT bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    LONG bmBits;
} FILE_SAVE_BITMAP;
#pragma pack(pop)
static_assert(sizeof(FILE_SAVE_BITMAP) == 14, "the image header's bitmap takes 14 bytes");

static HBITMAP hCurrentImage = NULLHANDLE;
static HPS vhpsBitmap = NULLHANDLE;
static HWND vhwndDlg = NULLHANDLE;
static USHORT nCurFileVersion = 0;
static OFSTRUCT OpenFileStruct2;
// The bitmap is turned and inverted in place when first drawn; a redraw must not turn it back.
static BOOL sfbTurned = FALSE;
UCHAR cSaveCount = 0;

// The fields a version does not have read as 0.
static VOID ClearMissingFields(PFILEPROLOG pfp)
{
    if (pfp->wVersion < 107) {
        pfp->lTextFileHeaderOffset = 0;
        pfp->lArrowheadsOffset = 0;
        pfp->cSaveCount = 0;
    }
    if (pfp->wVersion < 104) {
        pfp->lGuideStacksOffset = 0;
        pfp->lBitmapPatternsOffset = 0;
        pfp->lVectorPatternsOffset = 0;
    }
    if (pfp->wVersion == 101) {
        pfp->lImageHeaderOffset = 0;
        pfp->cIncludeDisplay = 0;
        lmemset(pfp->cDummy, 3, 0);
    }
}

USHORT KIOReadKelsoProlog(HFILE hFile, PFILEPROLOG lpProlog)
{
    CFileSeek(hFile, FILE_BEGIN, 0);
    if (_lread(hFile, lpProlog, sizeof(FILEPROLOG)) != sizeof(FILEPROLOG))
        return 0;
    if (lpProlog->wKelsoID != KELSO_ID)
        return 0;
    nCurFileVersion = lpProlog->wVersion;
    ClearMissingFields(lpProlog);
    cSaveCount = lpProlog->cSaveCount;
    return 1;
}

// A seek that did not land where asked (a lying offset) counts as failed.
static BOOL SeekTo(HFILE hf, LONG lOffset)
{
    return CFileSeek(hf, FILE_BEGIN, lOffset) == lOffset;
}

// The size of the rows of a preview this reader can draw, or 0: one plane of 1, 4, 8 or 24 bits
// (the depths the bitmap layer makes, drawn with its colour table), at least 3 × 3 (the outermost
// pixels are left out), rows as wide as the bitmap's, and all of it within one 16-bit count.
static LONG PreviewRowsSize(const FILE_SAVE_BITMAP *pfb)
{
    BYTE b = pfb->bmBitsPixel;
    if (pfb->bmPlanes != 1 || (b != 1 && b != 4 && b != 8 && b != 24) || pfb->bmWidth < 3 || pfb->bmHeight < 3)
        return 0;
    if (pfb->bmWidthBytes < ((LONG)pfb->bmWidth * b + 31) / 32 * 4)
        return 0;
    LONG cb = (LONG)pfb->bmWidthBytes * pfb->bmHeight * pfb->bmPlanes;
    return cb > CB_MAXROWS ? 0 : cb;
}

// Follows the prolog to the image header; 1 with its description when it is a preview to draw.
static USHORT ReadImageHeader(HFILE hf, FILE_SAVE_BITMAP *pfb)
{
    FILEPROLOG fp;
    SHORT nBmpType = 0;
    if (!KIOReadKelsoProlog(hf, &fp) || fp.lImageHeaderOffset == 0 || !SeekTo(hf, fp.lImageHeaderOffset))
        return 0;
    if (_lread(hf, &nBmpType, sizeof nBmpType) != sizeof nBmpType || nBmpType != KELSO_BMPTYPE_PREVIEW)
        return 0;
    return _lread(hf, pfb, sizeof *pfb) == sizeof *pfb;
}

// The preview's rows in a segment, locked at *ppv; 0 when they cannot all be read.
static SEL ReadPreviewRows(HFILE hf, const FILE_SAVE_BITMAP *pfb, PVOID *ppv)
{
    LONG cb = PreviewRowsSize(pfb);
    if (cb == 0)
        return 0;
    SEL sel = GlobalAlloc(0, (USHORT)cb);
    if (sel == 0)
        return 0;
    *ppv = GlobalLock(sel);
    if (*ppv == NULL || !SeekTo(hf, pfb->bmBits) || _lread(hf, *ppv, (USHORT)cb) != (USHORT)cb) {
        GlobalUnlock(sel);
        GlobalFree(sel);
        return 0;
    }
    return sel;
}

HBITMAP KIOLoadKelsoImageHeader(PCSZ lpFileName)
{
    FILE_SAVE_BITMAP fb;
    WIN_SAVE_BITMAP bm;
    HFILE hf = OpenFile(lpFileName, &OpenFileStruct2, OPENFILE_READ);
    if (hf == OPENFILE_FAILED)
        return NULLHANDLE;
    SEL selRows = ReadImageHeader(hf, &fb) ? ReadPreviewRows(hf, &fb, &bm.bmBits) : 0;
    DosClose(hf);
    if (selRows == 0)
        return NULLHANDLE;
    bm.bmType = fb.bmType;
    bm.bmWidth = fb.bmWidth;
    bm.bmHeight = fb.bmHeight;
    bm.bmWidthBytes = fb.bmWidthBytes;
    bm.bmPlanes = fb.bmPlanes;
    bm.bmBitsPixel = fb.bmBitsPixel;
    HPS hps = GetDC(vhwndDlg);
    HBITMAP hbm = QuaCreateBitmapIndirect(hps, &vhpsBitmap, &bm);
    ReleaseDC(vhwndDlg, hps);
    GlobalUnlock(selRows);
    GlobalFree(selRows);
    sfbTurned = FALSE;
    return hbm;
}

// White inside the margin, crossed from corner to corner in the space's colour.
static VOID DrawEmptyMark(HPS hps, const RECTL *prcl)
{
    RECTL rclBox = {FRAME_MARGIN, FRAME_MARGIN, prcl->xRight - FRAME_MARGIN, prcl->yTop - FRAME_MARGIN};
    WinFillRect(hps, &rclBox, CLR_WHITE);
    MoveTo(hps, 1, 1);
    LineTo(hps, prcl->xRight - 1, prcl->yTop - 1);
}

// The preview turned upright and black on white, scaled into the frame without its outermost
// pixels; its memory space goes once it is drawn.
static USHORT DrawPreview(HPS hps, const RECTL *prcl)
{
    WIN_SAVE_BITMAP bm = {0, 0, 0, 0, 0, 0, NULL};
    // A redraw: the space went with the drawing before.
    if (vhpsBitmap == NULLHANDLE && (vhpsBitmap = QuaCreateMemoryPS(hps)) == NULLHANDLE)
        return 0;
    QuaSelectBitmap(vhpsBitmap, hCurrentImage);
    QuaQueryBitmap(hCurrentImage, sizeof bm, &bm);
    if (!sfbTurned)
        QuaFlipBitmap(vhpsBitmap, bm.bmWidth, bm.bmHeight);
    sfbTurned = TRUE;
    StretchBlt(hps, FRAME_MARGIN, FRAME_MARGIN, (SHORT)(prcl->xRight - 2 * FRAME_MARGIN),
               (SHORT)(prcl->yTop - 2 * FRAME_MARGIN), vhpsBitmap, 1, 1, (SHORT)(bm.bmWidth - 2),
               (SHORT)(bm.bmHeight - 2), ROP_SRCCOPY);
    DeleteDC(vhpsBitmap);
    vhpsBitmap = NULLHANDLE;
    return 1;
}

USHORT DisplayKelsoImageHeader(HWND hDlg)
{
    RECTL rcl;
    HWND hwndFrame = WinWindowFromID(hDlg, IDC_FRAME);
    // Without its frame the dialog gets nothing drawn: a null window would be the desktop.
    if (hwndFrame == NULLHANDLE || !WinQueryWindowRect(hwndFrame, &rcl))
        return 0;
    HPS hps = GetDC(hwndFrame);
    USHORT usDrawn = 0;
    if (hCurrentImage != NULLHANDLE)
        usDrawn = DrawPreview(hps, &rcl);
    else
        DrawEmptyMark(hps, &rcl);
    ReleaseDC(hwndFrame, hps);
    return usDrawn;
}

USHORT QuaShowCurrentFileHeader(HWND hDlg, PCSZ pszFileName)
{
    vhwndDlg = hDlg;
    if (pszFileName != NULL) {
        // A space left from a load that was never drawn still holds the old bitmap.
        if (vhpsBitmap != NULLHANDLE)
            DeleteDC(vhpsBitmap);
        vhpsBitmap = NULLHANDLE;
        if (hCurrentImage != NULLHANDLE)
            GpiDeleteBitmap(hCurrentImage);
        hCurrentImage = KIOLoadKelsoImageHeader(pszFileName);
    }
    return DisplayKelsoImageHeader(hDlg);
}

HPS GetDC(HWND hwnd)
{
    HPS hps = WinGetPS(hwnd);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, NULL);
    return hps;
}

VOID ReleaseDC(HWND /* hwnd */, HPS hps)
{
    WinReleasePS(hps);
}

VOID MoveTo(HPS hps, LONG x, LONG y)
{
    POINTL ptl = {x, y};
    GpiMove(hps, &ptl);
}

VOID LineTo(HPS hps, LONG x, LONG y)
{
    POINTL ptl = {x, y};
    GpiLine(hps, &ptl);
}
