/* The bitmap layer: Windows-style bitmap and block-transfer calls on memory presentation spaces. */
#ifndef PM_BMP_H
#define PM_BMP_H

#include "os2.h"
#include "os2_win.h"
#include "os2_gpi.h"

/* A Windows-style bitmap description; bmBits points at its rows. */
typedef struct tagWIN_SAVE_BITMAP {
    SHORT bmType;
    SHORT bmWidth;
    SHORT bmHeight;
    SHORT bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    PVOID bmBits;
} WIN_SAVE_BITMAP;
typedef WIN_SAVE_BITMAP *PWIN_SAVE_BITMAP;

/* The Windows device-independent header and its colour entries, as SetDIBitsToDevice takes them. */
typedef struct WIN_tagBITMAPINFOHEADER {
    ULONG biSize;
    LONG biWidth;
    LONG biHeight;
    USHORT biPlanes;
    USHORT biBitCount;
    ULONG biCompression;
    ULONG biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    ULONG biClrUsed;
    ULONG biClrImportant;
} WIN_BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    WIN_BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} WIN_BITMAPINFO;
typedef WIN_BITMAPINFO *PWIN_BITMAPINFO;

/* A strip of rows that QuaGetBitmapBits reads. */
typedef struct _IMAGESTRIPINFO {
    SHORT nFormat;
    SHORT nXRez;
    SHORT nYRez;
    SHORT nPxlWidth;
    SHORT nPxlHeight;
    SHORT nBitsPerPixel;
    SHORT nStrips;
    SHORT nRowsPerStrip;
} IMAGESTRIPINFO;
typedef IMAGESTRIPINFO *PIMAGESTRIPINFO;

/* The phases of SetDIBitsToDevice, chosen by the caller through vfDIB */
#define DIB_BEGIN 1
#define DIB_BANDS 2
#define DIB_END 3

OS2_EXTERN_C_BEGIN

extern USHORT vfDIB;
extern PERRINFO perrinfoQuarn; /* the error information of the last failed call, or NULL */

/* A micro presentation space on a memory device context compatible with hps's device, its colour
   table in RGB mode; 0 on failure (error recorded). DeleteDC gives it back. */
HPS QuaCreateMemoryPS(HPS hps);
HBITMAP QuaCreateBitmap2(HPS hps, HPS *phpsBitmap, SHORT cxDest, SHORT cyDest, SHORT nPlanes, SHORT nBitCount,
                         PVOID lpBuf);
HBITMAP QuaCreateBitmap(HPS hps, HPS *phpsBitmap, SHORT cxDest, SHORT cyDest, SHORT nPlanes, SHORT nBitCount,
                        PVOID lpBuf);
HBITMAP QuaCreateBitmapIndirect(HPS hps, HPS *phps, PWIN_SAVE_BITMAP pbmp);
USHORT QuaSelectBitmap(HPS hpsComp, HBITMAP hbm);
USHORT QuaQueryBitmap(HBITMAP hbm, SHORT nCount, PVOID lpObject);
ULONG GetBitmapBits(HBITMAP hbm, ULONG dwCount, PVOID lpBits);
ULONG QuaSetBitmapBits(HPS hps, HBITMAP hbm, ULONG dwCount, PVOID pbBuffer);
USHORT QuaFlipBitmap(HPS hps, SHORT cx, SHORT cy);
LONG QuaEraseBitmap(HPS hps, SHORT cx, SHORT cy);
VOID StretchBlt(HPS hDes, SHORT xDest, SHORT yDest, SHORT cxDest, SHORT cyDest, HPS hSrc, SHORT xSrc, SHORT ySrc,
                SHORT cxSrc, SHORT cySrc, ULONG lRop);
USHORT BitBlt(HPS hpsDest, SHORT xDest, SHORT yDest, SHORT cxDest, SHORT cyDest, HPS hpsSrc, SHORT xSrc, SHORT ySrc,
              ULONG dwRop);
VOID SetStretchBltMode(HPS hps, LONG nStretchMode);
VOID DeleteDC(HPS hps);
SHORT SetDIBitsToDevice(HPS hps, SHORT xDest, SHORT yDest, SHORT cxSrc, SHORT cySrc, SHORT xSrc, SHORT ySrc,
                        SHORT nStartScan, SHORT nNumScans, PVOID pbBuffer, PWIN_BITMAPINFO lpDIBBitmapHeader,
                        USHORT wUsage);
USHORT QuaGetBitmapBits(HPS hpsBitmap, HBITMAP hbm_temp, LONG lSize, PVOID lpBuf, PIMAGESTRIPINFO spParms);
HBITMAP CreateBitmapIndirect(PWIN_SAVE_BITMAP lpBitmap);
HBITMAP CreateBitmap(SHORT cx, SHORT cy, SHORT nPlanes, SHORT nBitCount, PVOID lpBits);
VOID CreateCompatibleBitmap(HPS hps, SHORT x, SHORT y);

OS2_EXTERN_C_END

#endif
