/* The status window: the client of the hidden frame that shows what the worker is copying. */
#include "install.h"

#include <string.h>

/* A text of the status window, placed in average characters and quarters of the client height. */
typedef struct tagStatusText {
    SHORT sColumn;
    SHORT sRow;
    PCSZ pszText;
} tagStatusText;

static const tagStatusText vaStatusTexts[] = {
    {10, 3, "Installing Program and Files"},
    {3, 2, "From:"},
    {12, 2, vszFrom},
    {3, 1, "To:"},
    {12, 1, vszTo},
};

static VOID PaintStatus(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
    POINTL ptl;
    USHORT i;

    GpiErase(hps);
    for (i = 0; i < sizeof vaStatusTexts / sizeof vaStatusTexts[0]; i++) {
        ptl.x = (SHORT)(vaStatusTexts[i].sColumn * vcxAveChar);
        ptl.y = (SHORT)(vaStatusTexts[i].sRow * vcyRow);
        GpiCharStringAt(hps, &ptl, (LONG)strnlen(vaStatusTexts[i].pszText, CCHFIELD), vaStatusTexts[i].pszText);
    }
    WinEndPaint(hps);
}

static VOID TakeFontMetrics(HWND hwnd)
{
    HPS hps = WinGetPS(hwnd);
    FONTMETRICS fm;

    if (GpiQueryFontMetrics(hps, sizeof fm, &fm))
        vcxAveChar = (SHORT)fm.lAveCharWidth;
    WinReleasePS(hps);
}

/* The start message: the introduction, then the target directory, which starts the worker. */
static MRESULT StartInstallation(VOID)
{
    if (IntroSequence() == IDC_CONTINUE) {
        WinDlgBox(HWND_DESKTOP, vhwndFrame, CRTDIRDLGPROC, 0, IDD_CRTDIR, NULL);
        return 0;
    }
    return MRFROMSHORT(WinPostMsg(vhwndClient, WM_QUIT, 0, 0));
}

MRESULT EXPENTRY STATUSWNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        TakeFontMetrics(hwnd);
        WinPostMsg(hwnd, WM_STARTINSTALL, 0, 0);
        return 0;
    case WM_SIZE:
        vcyRow = (USHORT)(SHORT2FROMMP(mp2) >> 2);
        return 0;
    case WM_PAINT:
        PaintStatus(hwnd);
        return 0;
    case WM_STARTINSTALL:
        return StartInstallation();
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
