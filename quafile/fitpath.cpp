/* Shortening a full path with "..." so that it fits a static control, and measuring text for it. */
#include "quafile.h"

#include <string.h>

#define CCHFITFORM 6 /* the drive letter and ":\..." written over the hidden directories */

LONG GetTextExtent(HPS hps, PCSZ pchStr, USHORT cch)
{
    POINTL aptl[TXTBOX_COUNT];

    if (cch == 0)
        return 0;
    if (!GpiQueryTextBox(hps, cch, pchStr, TXTBOX_COUNT, aptl))
        return 0;
    return aptl[TXTBOX_CONCAT].x - aptl[TXTBOX_BOTTOMLEFT].x;
}

static LONG TextWidth(HPS hps, PCSZ psz)
{
    size_t cch = strlen(psz);

    return GetTextExtent(hps, psz, (USHORT)(cch < 0xFFFF ? cch : 0xFFFF));
}

/* The last name of the path, or the whole text when it has no directories. */
static PSZ LastName(PSZ pszPath)
{
    PSZ pszSlash = strrchr(pszPath, '\\');

    return pszSlash != NULL ? pszSlash + 1 : pszPath;
}

PSZ FitPathToBox(HWND hDlg, USHORT idText, PSZ pszPath)
{
    RECTL rcl = {0, 0, 0, 0};
    HPS hps;
    LONG cxBox;
    PSZ pszStart = pszPath;
    CHAR chDrive;

    WinQueryWindowRect(WinWindowFromID(hDlg, idText), &rcl);
    cxBox = rcl.xRight - rcl.xLeft;
    hps = WinGetPS(hDlg);
    if (TextWidth(hps, pszPath) > cxBox) {
        chDrive = pszPath[0];
        do {
            /* Each pass hides at least one more character, up to the next "\". */
            if (*pszStart != '\0')
                pszStart++;
            while (strlen(pszStart) > CCHFITFORM && pszStart[CCHFITFORM] != '\\')
                pszStart++;
            if (strlen(pszStart) <= CCHFITFORM) {
                /* Even the drive, "..." and the last name are too wide: the name alone. */
                pszStart = LastName(pszPath);
                break;
            }
            pszStart[0] = chDrive;
            memcpy(pszStart + 1, szFitReplace, CCHFITFORM - 1);
        } while (TextWidth(hps, pszStart) > cxBox);
    }
    WinReleasePS(hps);
    return pszStart;
}
