// The bitmap layer: Windows-style bitmap and blit calls done with memory presentation spaces and GpiBitBlt.
#include "pm_bmp.h"
#include "qualib.h"

#include <stdlib.h>

#define CBFIX_TABLE 12     /* the information header in front of the colour entries */
#define CBFIX_CREATE 15    /* what the creation's table segment holds beyond its entries */
#define RGB_WHITE 0xFF
#define RGB_BLACK 0x00

static BITMAPINFOHEADER bmp = {CBFIX_TABLE, 0, 0, 0, 0};
static HBITMAP shbmCur = NULLHANDLE;
static HPS shpsBitmap = NULLHANDLE;
static SHORT slStretchMode = BBO_OR;
static SHORT test = 1;
USHORT vfDIB = 0;
PERRINFO perrinfoQuarn = NULL;

// What SetDIBitsToDevice keeps from its begin phase to its end phase.
static HPS shpsDIB = NULLHANDLE;
static HBITMAP shbmDIB = NULLHANDLE;
static PBITMAPINFO spbmiDIB = NULL;

static VOID RecordError(VOID)
{
    // Only the last failure is kept: the one before is given back.
    if (perrinfoQuarn != NULL)
        WinFreeErrorInfo(perrinfoQuarn);
    perrinfoQuarn = WinGetErrorInfo(0);
}

// Colour entries a depth has; a 24-bit bitmap has none.
static USHORT ColorCount(USHORT cBitCount)
{
    return (USHORT)(cBitCount >= 1 && cBitCount <= 8 ? 1U << cBitCount : 0);
}

static USHORT TableSize(USHORT cBitCount, USHORT cbFixPart)
{
    return (USHORT)(ColorCount(cBitCount) * sizeof(RGB) + cbFixPart);
}

static ULONG RowBytes(const BITMAPINFOHEADER *phdr)
{
    return ((ULONG)phdr->cx * phdr->cBitCount + 31) / 32 * 4;
}

// The header of phdr's format with the two colours: white for 0, black for 1.
static VOID FillTwoColors(PBITMAPINFO pbmi, const BITMAPINFOHEADER *phdr)
{
    pbmi->cbFix = CBFIX_TABLE;
    pbmi->cx = phdr->cx;
    pbmi->cy = phdr->cy;
    pbmi->cPlanes = phdr->cPlanes;
    pbmi->cBitCount = phdr->cBitCount;
    if (ColorCount(phdr->cBitCount) < 2)
        return;
    pbmi->argbColor[0].bBlue = pbmi->argbColor[0].bGreen = pbmi->argbColor[0].bRed = RGB_WHITE;
    pbmi->argbColor[1].bBlue = pbmi->argbColor[1].bGreen = pbmi->argbColor[1].bRed = RGB_BLACK;
}

// The two-colour table in a segment of its own; 0 when none could be had (its box was shown).
static SEL AllocTable(const BITMAPINFOHEADER *phdr, USHORT cbFixPart, PBITMAPINFO *ppbmi)
{
    SEL sel = GlobalAlloc(GLOBAL_ZEROINIT, TableSize(phdr->cBitCount, cbFixPart));
    if (sel == 0)
        return 0;
    *ppbmi = (PBITMAPINFO)GlobalLock(sel);
    FillTwoColors(*ppbmi, phdr);
    return sel;
}

static VOID FreeTable(SEL sel)
{
    GlobalUnlock(sel);
    GlobalFree(sel);
}

// Destroys a memory space and closes its device context.
static VOID CloseMemorySpace(HPS hps)
{
    HDC hdc = GpiQueryDevice(hps);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
}

HPS QuaCreateMemoryPS(HPS hps)
{
    SIZEL sizl = {0, 0};
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, NULL, GpiQueryDevice(hps));
    if (hdc == NULLHANDLE) {
        RecordError();
        return NULLHANDLE;
    }
    HPS hpsMem = GpiCreatePS(0, hdc, &sizl, PU_HIENGLISH | GPIT_MICRO | GPIA_ASSOC);
    if (hpsMem == NULLHANDLE) {
        RecordError();
        DevCloseDC(hdc);
        return NULLHANDLE;
    }
    GpiCreateLogColorTable(hpsMem, 0, LCOLF_RGB, 0, 0, NULL);
    return hpsMem;
}

HBITMAP QuaCreateBitmap2(HPS hps, HPS *phpsBitmap, SHORT cxDest, SHORT cyDest, SHORT nPlanes, SHORT nBitCount,
                         PVOID lpBuf)
{
    PBITMAPINFO pbmi = NULL;
    HPS hpsMem = QuaCreateMemoryPS(hps);
    if (hpsMem == NULLHANDLE)
        return NULLHANDLE;
    bmp.cbFix = CBFIX_TABLE;
    bmp.cx = (USHORT)cxDest;
    bmp.cy = (USHORT)cyDest;
    bmp.cPlanes = (USHORT)nPlanes;
    bmp.cBitCount = (USHORT)nBitCount;
    SEL selTable = AllocTable(&bmp, CBFIX_CREATE, &pbmi);
    if (selTable == 0) {
        CloseMemorySpace(hpsMem);
        return NULLHANDLE;
    }
    HBITMAP hbm = GpiCreateBitmap(hpsMem, &bmp, lpBuf != NULL ? CBM_INIT : 0, (PBYTE)lpBuf, pbmi);
    FreeTable(selTable);
    if (hbm == NULLHANDLE) {
        RecordError();
        CloseMemorySpace(hpsMem);
        return NULLHANDLE;
    }
    if (GpiSetBitmap(hpsMem, hbm) == HBM_ERROR) {
        RecordError();
        GpiDeleteBitmap(hbm); // nobody else knows it
        CloseMemorySpace(hpsMem);
        return NULLHANDLE;
    }
    *phpsBitmap = hpsMem;
    return hbm;
}

HBITMAP QuaCreateBitmap(HPS hps, HPS *phpsBitmap, SHORT cxDest, SHORT cyDest, SHORT nPlanes, SHORT nBitCount,
                        PVOID lpBuf)
{
    DeleteDC(*phpsBitmap);
    return QuaCreateBitmap2(hps, phpsBitmap, cxDest, cyDest, nPlanes, nBitCount, lpBuf);
}

HBITMAP QuaCreateBitmapIndirect(HPS hps, HPS *phps, PWIN_SAVE_BITMAP pbmp)
{
    return QuaCreateBitmap2(hps, phps, pbmp->bmWidth, pbmp->bmHeight, pbmp->bmPlanes, pbmp->bmBitsPixel,
                            pbmp->bmBits);
}

USHORT QuaSelectBitmap(HPS hpsComp, HBITMAP hbm)
{
    if (GpiSetBitmap(hpsComp, hbm) == HBM_ERROR) {
        RecordError();
        return 0;
    }
    shbmCur = hbm;
    shpsBitmap = hpsComp;
    return 1;
}

// Moves all rows of hbm's format between pbBuffer and the bitmap selected in hps, with the two
// colours; never more rows than dwCount bytes hold.
static VOID TransferBits(HPS hps, HBITMAP hbm, ULONG dwCount, PVOID pbBuffer, BOOL fSet)
{
    BITMAPINFOHEADER hdr;
    PBITMAPINFO pbmi = NULL;
    if (!GpiQueryBitmapParameters(hbm, &hdr) || RowBytes(&hdr) == 0)
        return;
    ULONG cRows = dwCount / RowBytes(&hdr);
    if (cRows > hdr.cy)
        cRows = hdr.cy;
    SEL selTable = AllocTable(&hdr, CBFIX_TABLE, &pbmi);
    if (selTable == 0)
        return;
    if (fSet)
        GpiSetBitmapBits(hps, 0, (LONG)cRows, (PBYTE)pbBuffer, pbmi);
    else
        GpiQueryBitmapBits(hps, 0, (LONG)cRows, (PBYTE)pbBuffer, pbmi);
    FreeTable(selTable);
}

ULONG GetBitmapBits(HBITMAP hbm, ULONG dwCount, PVOID lpBits)
{
    TransferBits(shpsBitmap, hbm, dwCount, lpBits, FALSE);
    return dwCount;
}

ULONG QuaSetBitmapBits(HPS hps, HBITMAP hbm, ULONG dwCount, PVOID pbBuffer)
{
    TransferBits(hps, hbm, dwCount, pbBuffer, TRUE);
    return dwCount;
}

USHORT QuaQueryBitmap(HBITMAP hbm, SHORT /* nCount */, PVOID lpObject)
{
    BITMAPINFOHEADER hdr;
    PWIN_SAVE_BITMAP pbm = (PWIN_SAVE_BITMAP)lpObject;
    if (!GpiQueryBitmapParameters(hbm, &hdr))
        return 0;
    pbm->bmType = (SHORT)hdr.cbFix;
    pbm->bmWidth = (SHORT)hdr.cx;
    pbm->bmHeight = (SHORT)hdr.cy;
    pbm->bmWidthBytes = (SHORT)((hdr.cx + 31) / 32 * 4);
    pbm->bmPlanes = (BYTE)hdr.cPlanes;
    pbm->bmBitsPixel = (BYTE)hdr.cBitCount;
    // Rows counted as one bit a pixel; bits that would not fit one segment are left as they are.
    ULONG cb = (ULONG)(hdr.cx + 31) / 32 * hdr.cy * hdr.cPlanes * 4;
    if (cb == 0 || cb > 0x10000)
        return 1;
    SEL sel = GlobalAlloc(0, (USHORT)cb);
    if (sel == 0)
        return 1;
    PVOID pv = GlobalLock(sel);
    GetBitmapBits(hbm, cb, pv);
    QuaSetBitmapBits(shpsBitmap, hbm, cb, pv);
    GlobalUnlock(sel);
    GlobalFree(sel);
    return 1;
}

USHORT QuaFlipBitmap(HPS hps, SHORT cx, SHORT cy)
{
    POINTL aptl[4] = {{0, cy}, {cx, 0}, {0, 0}, {cx, cy}};
    if (GpiBitBlt(hps, hps, 4, aptl, ROP_NOTSRCCOPY, BBO_AND) == GPI_ERROR)
        RecordError();
    return 1;
}

LONG QuaEraseBitmap(HPS hps, SHORT cx, SHORT cy)
{
    POINTL aptl[2] = {{0, 0}, {cx, cy}};
    return GpiBitBlt(hps, hps, 2, aptl, ROP_ONE, BBO_OR);
}

VOID StretchBlt(HPS hDes, SHORT xDest, SHORT yDest, SHORT cxDest, SHORT cyDest, HPS hSrc, SHORT xSrc, SHORT ySrc,
                SHORT cxSrc, SHORT cySrc, ULONG lRop)
{
    POINTL aptl[4] = {{xDest, yDest},
                      {(LONG)xDest + cxDest, (LONG)yDest + cyDest},
                      {xSrc, ySrc},
                      {(LONG)xSrc + cxSrc, (LONG)ySrc + cySrc}};
    if (GpiBitBlt(hDes, hSrc, 4, aptl, (LONG)lRop, (ULONG)slStretchMode) == GPI_ERROR)
        RecordError();
}

USHORT BitBlt(HPS hpsDest, SHORT xDest, SHORT yDest, SHORT cxDest, SHORT cyDest, HPS hpsSrc, SHORT xSrc, SHORT ySrc,
              ULONG dwRop)
{
    POINTL aptl[3] = {{xDest, yDest}, {(LONG)xDest + cxDest, (LONG)yDest + cyDest}, {xSrc, ySrc}};
    if (GpiBitBlt(hpsDest, hpsSrc, 3, aptl, (LONG)dwRop, test ? BBO_IGNORE : BBO_OR) == GPI_ERROR) {
        RecordError();
        return 0;
    }
    return 1;
}

VOID SetStretchBltMode(HPS /* hps */, LONG nStretchMode)
{
    slStretchMode = (SHORT)nStretchMode;
}

VOID DeleteDC(HPS hps)
{
    CloseMemorySpace(hps);
    slStretchMode = BBO_OR;
}

// The begin phase's colour table, from the device-independent header, in the local heap.
static PBITMAPINFO DIBTable(const WIN_BITMAPINFO *pdib)
{
    const WIN_BITMAPINFOHEADER *ph = &pdib->bmiHeader;
    PBITMAPINFO pbmi = (PBITMAPINFO)calloc(1, TableSize(ph->biBitCount, CBFIX_TABLE));
    if (pbmi == NULL)
        return NULL;
    pbmi->cbFix = CBFIX_TABLE;
    pbmi->cx = (USHORT)ph->biWidth;
    pbmi->cy = (USHORT)ph->biHeight;
    pbmi->cPlanes = ph->biPlanes;
    pbmi->cBitCount = ph->biBitCount;
    // A header that names more colours than its depth has gives only those the table holds.
    ULONG cColors = ph->biClrUsed < ColorCount(ph->biBitCount) ? ph->biClrUsed : ColorCount(ph->biBitCount);
    for (ULONG i = 0; i < cColors; i++) {
        pbmi->argbColor[i].bBlue = pdib->bmiColors[i].rgbBlue;
        pbmi->argbColor[i].bGreen = pdib->bmiColors[i].rgbGreen;
        pbmi->argbColor[i].bRed = pdib->bmiColors[i].rgbRed;
    }
    return pbmi;
}

static VOID EndDIB(VOID)
{
    if (shpsDIB != NULLHANDLE)
        DeleteDC(shpsDIB);
    if (shbmDIB != NULLHANDLE)
        GpiDeleteBitmap(shbmDIB);
    free(spbmiDIB);
    shpsDIB = NULLHANDLE;
    shbmDIB = NULLHANDLE;
    spbmiDIB = NULL;
}

SHORT SetDIBitsToDevice(HPS hps, SHORT xDest, SHORT yDest, SHORT cxSrc, SHORT cySrc, SHORT xSrc, SHORT ySrc,
                        SHORT nStartScan, SHORT nNumScans, PVOID pbBuffer, PWIN_BITMAPINFO lpDIBBitmapHeader,
                        USHORT /* wUsage */)
{
    if (vfDIB == DIB_END) {
        EndDIB();
        return 0;
    }
    if (vfDIB == DIB_BEGIN) {
        EndDIB(); // a band left unfinished before is given back first
        spbmiDIB = DIBTable(lpDIBBitmapHeader);
        shbmDIB = QuaCreateBitmap2(hps, &shpsDIB, cxSrc, cySrc, (SHORT)lpDIBBitmapHeader->bmiHeader.biPlanes,
                                   (SHORT)lpDIBBitmapHeader->bmiHeader.biBitCount, pbBuffer);
        vfDIB = DIB_BANDS;
    }
    if (vfDIB != DIB_BANDS || shbmDIB == NULLHANDLE || spbmiDIB == NULL)
        return 0;
    LONG cScans = GpiSetBitmapBits(shpsDIB, nStartScan, nNumScans, (PBYTE)pbBuffer, spbmiDIB);
    StretchBlt(hps, xDest, yDest, cxSrc, cySrc, shpsDIB, xSrc, ySrc, cxSrc, cySrc, ROP_SRCCOPY);
    return (SHORT)(cScans < 0 ? 0 : cScans);
}

USHORT QuaGetBitmapBits(HPS hpsBitmap, HBITMAP /* hbm_temp */, LONG /* lSize */, PVOID lpBuf,
                        PIMAGESTRIPINFO spParms)
{
    PBYTE pb = (PBYTE)lpBuf;
    PBITMAPINFO pbmi = (PBITMAPINFO)calloc(1, TableSize(bmp.cBitCount, CBFIX_TABLE));
    if (pbmi == NULL)
        return 1;
    FillTwoColors(pbmi, &bmp);
    // One row at a time from the top, so that the strip comes out top row first.
    for (SHORT sRow = (SHORT)(spParms->nRowsPerStrip - 1); sRow >= 0; sRow--) {
        GpiQueryBitmapBits(hpsBitmap, sRow, 1, pb, pbmi);
        pb += (spParms->nPxlWidth + 31) / 32 * 4;
    }
    free(pbmi);
    return 1;
}

HBITMAP CreateBitmapIndirect(PWIN_SAVE_BITMAP /* lpBitmap */)
{
    return NULLHANDLE;
}

HBITMAP CreateBitmap(SHORT /* cx */, SHORT /* cy */, SHORT /* nPlanes */, SHORT /* nBitCount */, PVOID /* lpBits */)
{
    return 1;
}

VOID CreateCompatibleBitmap(HPS /* hps */, SHORT /* x */, SHORT /* y */) {}
