/* Declarations of the graphics calls (Gpi*) that libos2pm provides, with their records and constants. */
#ifndef OS2_GPI_H
#define OS2_GPI_H

#include "os2_win.h"

/* ---- results ---- */

#define GPI_ERROR 0L
/* Failure is 0 here but GPI_ALTERROR is -1, so a plain non-zero test would take -1 for success.
   Compare results with the named values. */
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)

/* ---- colours (indices into the logical colour table) ---- */

#define CLR_ERROR (-255L)
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

/* The system colours the window manager paints with. */
#define SYSCLR_SHADOW (-36L)
/* The SYSCLR values run without a gap from -36 to -10 and the special CLR values from -5 to -1.
   Neither range overlaps the other or the indices from 0 up, so one signed LONG can carry any of
   them. */
#define SYSCLR_ICONTEXT (-35L)
#define SYSCLR_DIALOGBACKGROUND (-34L)
#define SYSCLR_HILITEFOREGROUND (-33L)
#define SYSCLR_HILITEBACKGROUND (-32L)
#define SYSCLR_INACTIVETITLETEXTBGND (-31L)
#define SYSCLR_ACTIVETITLETEXTBGND (-30L)
#define SYSCLR_INACTIVETITLETEXT (-29L)
#define SYSCLR_ACTIVETITLETEXT (-28L)
#define SYSCLR_OUTPUTTEXT (-27L)
#define SYSCLR_WINDOWSTATICTEXT (-26L)
#define SYSCLR_SCROLLBAR (-25L)
#define SYSCLR_BACKGROUND (-24L)
#define SYSCLR_ACTIVETITLE (-23L)
#define SYSCLR_INACTIVETITLE (-22L)
#define SYSCLR_MENU (-21L)
#define SYSCLR_WINDOW (-20L)
#define SYSCLR_WINDOWFRAME (-19L)
#define SYSCLR_MENUTEXT (-18L)
#define SYSCLR_WINDOWTEXT (-17L)
#define SYSCLR_TITLETEXT (-16L)
#define SYSCLR_ACTIVEBORDER (-15L)
#define SYSCLR_INACTIVEBORDER (-14L)
#define SYSCLR_APPWORKSPACE (-13L)
#define SYSCLR_HELPBACKGROUND (-12L)
#define SYSCLR_HELPTEXT (-11L)
#define SYSCLR_HELPHILITE (-10L)

/* GpiCreateLogColorTable */
#define LCOL_RESET 0x0001L
/* The LCOL values are single bits that can be combined. The LCOLF formats are plain numbers to
   compare for equality: LCOLF_RGB is 3, which as bits would read as LCOLF_INDRGB plus
   LCOLF_CONSECRGB. */
#define LCOL_REALIZABLE 0x0002L
#define LCOL_PURECOLOR 0x0004L
#define LCOLF_DEFAULT 0L
#define LCOLF_INDRGB 1L
#define LCOLF_CONSECRGB 2L
#define LCOLF_RGB 3L

/* GpiQueryRGBColor */
#define LCOLOPT_REALIZED 0x0001L
#define LCOLOPT_INDEX 0x0002L

/* ---- mixes ---- */

#define FM_ERROR (-1L)
#define FM_DEFAULT 0L
#define FM_OR 1L
#define FM_OVERPAINT 2L
#define FM_XOR 4L
#define FM_LEAVEALONE 5L
#define FM_AND 6L
#define FM_ZERO 9L
#define FM_INVERT 12L
#define FM_ONE 17L

#define BM_ERROR (-1L)
#define BM_DEFAULT 0L
/* DrawText fills the background box before the glyphs only when the back mix equals this value.
   With any other value, what lies between the strokes stays as it was. */
#define BM_OVERPAINT 2L
#define BM_LEAVEALONE 5L

/* ---- boxes ---- */

#define DRO_FILL 1L
#define DRO_OUTLINE 2L
/* Equals DRO_FILL | DRO_OUTLINE (1 + 2). */
#define DRO_OUTLINEFILL 3L

/* ---- text ---- */

#define FACESIZE 32

/* These are indexes into the points of GpiQueryTextBox, whose box array must keep this order. A
   text 40 wide in a font with ascender 12 and descender 3 gives (0,12), (0,-3), (40,12), (40,-3)
   and, for TXTBOX_CONCAT, (40,0). */
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
/* Also the upper limit for lCount2: GpiQueryTextBox returns FALSE for 6 or more, and for a smaller
   count fills just that many points from the first. */
#define TXTBOX_COUNT 5

/* FONTMETRICS fsType, fsDefn, fsSelection */
#define FM_TYPE_FIXED 0x0001
/* The bit values start again at 1 for each field, so a flag means something only in the field it
   is named for. They share the FM_ prefix with the mixes above but have nothing to do with them. */
#define FM_TYPE_LICENSED 0x0002
#define FM_TYPE_KERNING 0x0004
#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_GENERIC 0x8000
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINE 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020
#define FM_CAP_NOMIX 0x0001

/* GpiQueryFontMetrics copies the leading bytes up to the caller's length, so field order and
   offsets are part of the interface. A length of 68 gives both names, idRegistry and usCodePage
   and stops before lEmHeight. */
typedef struct _FONTMETRICS {
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    /* A positive distance below the baseline. DrawText subtracts it from y for the bottom of the
       box, and GpiQueryTextBox negates it. */
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    /* DrawText stops once a glyph would start this far past the right clip edge: with an edge of
       100 and a value of 8, the last start is 107. The current position still moves by the whole
       text's width. */
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    /* Eighteen 16-bit fields begin here at offset 116 and end at 152, so the LONGs after them need
       no padding. One more would add two bytes of padding and break the size check. */
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
} FONTMETRICS;
typedef FONTMETRICS *PFONTMETRICS;

/* Programs of the time kept this record in buffers of its historical size. */
#ifdef __cplusplus
static_assert(sizeof(FONTMETRICS) == 208, "FONTMETRICS keeps its 208 bytes");
#else
_Static_assert(sizeof(FONTMETRICS) == 208, "FONTMETRICS keeps its 208 bytes");
#endif

/* ---- device contexts, memory presentation spaces and bitmaps ---- */

#define DEV_ERROR 0L
#define DEV_OK 1L
#define OD_MEMORY 8L

/* The page units are numbers held in bits 2 to 4, not separate flags: PU_LOMETRIC (0x0C) has the
   bits of both PU_ARBITRARY and PU_PELS. Mask with 0x1C and compare. The GPIT and GPIA bits lie
   outside that mask, so PU_PELS | GPIA_ASSOC is 0x4008. */
#define PU_ARBITRARY 0x0004L
#define PU_PELS 0x0008L
#define PU_LOMETRIC 0x000CL
#define PU_HIMETRIC 0x0010L
#define PU_LOENGLISH 0x0014L
#define PU_HIENGLISH 0x0018L
#define PU_TWIPS 0x001CL
#define GPIF_DEFAULT 0L
#define GPIT_NORMAL 0L
#define GPIT_MICRO 0x1000L
#define GPIA_NOASSOC 0L
#define GPIA_ASSOC 0x4000L

/* Failure is -1 and not 0, so testing a handle for zero does not catch it. */
#define HBM_ERROR ((HBITMAP)-1L)
#define HDC_ERROR ((HDC)-1L)
#define CBM_INIT 0x0004L

/* Each value is a truth table built from pattern 0xF0, source 0xCC and destination 0xAA.
   ROP_SRCPAINT is 0xCC | 0xAA = 0xEE, and ROP_MERGECOPY is 0xF0 & 0xCC = 0xC0. */
#define ROP_SRCCOPY 0x00CCL
#define ROP_SRCPAINT 0x00EEL
#define ROP_SRCAND 0x0088L
#define ROP_SRCINVERT 0x0066L
#define ROP_SRCERASE 0x0044L
#define ROP_NOTSRCCOPY 0x0033L
#define ROP_NOTSRCERASE 0x0011L
#define ROP_MERGECOPY 0x00C0L
#define ROP_MERGEPAINT 0x00BBL
#define ROP_PATCOPY 0x00F0L
#define ROP_PATPAINT 0x00FBL
#define ROP_PATINVERT 0x005AL
#define ROP_DSTINVERT 0x0055L
#define ROP_ZERO 0x0000L
#define ROP_ONE 0x00FFL

#define BBO_OR 0L
#define BBO_AND 1L
#define BBO_IGNORE 2L

#define GPI_HITS 2L

/* errors of the device, bitmap and blit calls (WinGetLastError) */
#define PMERR_INV_DC_TYPE 0x2025
#define PMERR_INV_BITBLT_MIX 0x2021
#define PMERR_INV_BITBLT_STYLE 0x2022
#define PMERR_INV_COORDINATE 0x205B
#define PMERR_INV_BITMAP_DIMENSION 0x2060
#define PMERR_INV_HBITMAP 0x2064
#define PMERR_BITMAP_IS_SELECTED 0x2066
#define PMERR_INV_HDC 0x207C
#define PMERR_INV_HPS 0x207F
#define PMERR_INV_INFO_TABLE 0x2087
#define PMERR_INV_LENGTH_OR_COUNT 0x2092

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL;
typedef SIZEL *PSIZEL;

typedef LHANDLE HMF;
typedef PSZ *PDEVOPENDATA;

typedef struct _BITMAPINFOHEADER {
    ULONG cbFix;
    USHORT cx;
    USHORT cy;
    USHORT cPlanes;
    USHORT cBitCount;
} BITMAPINFOHEADER;
typedef BITMAPINFOHEADER *PBITMAPINFOHEADER;

/* Three bytes with blue first and no padding, so colour table entries lie 3 bytes apart, not 4. */
typedef struct _RGB {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
} RGB;

/* Begins with the same fields as BITMAPINFOHEADER, and the colour table starts at offset 12. One
   entry is declared, so a longer table needs its own allocation: 16 colours take 12 + 16 * 3 = 60
   bytes. */
typedef struct _BITMAPINFO {
    ULONG cbFix;
    USHORT cx;
    USHORT cy;
    USHORT cPlanes;
    USHORT cBitCount;
    RGB argbColor[1];
} BITMAPINFO;
typedef BITMAPINFO *PBITMAPINFO;

OS2_EXTERN_C_BEGIN

/* attributes */
BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryColor(HPS hps);
BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryBackColor(HPS hps);
BOOL APIENTRY GpiSetMix(HPS hps, LONG lMixMode);
LONG APIENTRY GpiQueryMix(HPS hps);
BOOL APIENTRY GpiSetBackMix(HPS hps, LONG lMixMode);
LONG APIENTRY GpiQueryBackMix(HPS hps);
BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                     PLONG alTable);
LONG APIENTRY GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);

/* position, lines, boxes, pels */
BOOL APIENTRY GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptlPoint);
LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
LONG APIENTRY GpiSetPel(HPS hps, PPOINTL pptlPoint);
LONG APIENTRY GpiQueryPel(HPS hps, PPOINTL pptlPoint);
BOOL APIENTRY GpiErase(HPS hps);

/* text in the system font (code page 850) */
LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlStart, LONG lCount, PCSZ pchString);
/* Starts at the current position and leaves it at the text's end, so calls in a row join up: from
   x 10, a text 24 wide leaves x at 34. If the end would pass the largest coordinate, nothing is
   drawn and the position stays. */
LONG APIENTRY GpiCharString(HPS hps, LONG lCount, PCSZ pchString);
/* A length above 208 is cut to the record's size, so bytes beyond it are left untouched. A
   negative length gives FALSE. */
BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
/* Measures only: nothing is drawn and the current position does not matter or change. An empty
   text gives a box of width 0 with the font's full height. */
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints);

/* device contexts, memory presentation spaces, bitmaps and blits */
HDC APIENTRY DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
HMF APIENTRY DevCloseDC(HDC hdc);
HPS APIENTRY GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL APIENTRY GpiDestroyPS(HPS hps);
HDC APIENTRY GpiQueryDevice(HPS hps);
HBITMAP APIENTRY GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER pbmpNew, ULONG flOptions, PBYTE pbInitData,
                                 PBITMAPINFO pbmiInfoTable);
HBITMAP APIENTRY GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL APIENTRY GpiDeleteBitmap(HBITMAP hbm);
BOOL APIENTRY GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData);
LONG APIENTRY GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO pbmiInfoTable);
LONG APIENTRY GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO pbmiInfoTable);
LONG APIENTRY GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);

OS2_EXTERN_C_END

#endif
