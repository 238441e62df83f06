/* The error message box: a system error code shown as a sentence, or as its classification when unknown. */
#include "quafile.h"

#include <stdio.h>

#define CNAMES(a) ((USHORT)(sizeof(a) / sizeof((a)[0])))

/* One per process: the threads build the text of an unknown code one at a time. */
ULONG ulSem = 0;

/* A name of a table, the empty first one for an index past its end. */
static PCSZ ClassName(PCSZ const *ppszNames, USHORT cNames, USHORT usIndex)
{
    return ppszNames[usIndex < cNames ? usIndex : 0];
}

static VOID BuildUnknownText(PSZ pszText, USHORT usErrorCode)
{
    USHORT usClass, usAction, usLocus;

    if (DosErrClass(usErrorCode, &usClass, &usAction, &usLocus) != 0)
        usClass = usAction = usLocus = 0;
    snprintf(pszText, CBERRTEXT, szErrFormat, ClassName(pszClass, CNAMES(pszClass), usClass),
             ClassName(pszAction, CNAMES(pszAction), usAction), ClassName(pszLocus, CNAMES(pszLocus), usLocus),
             (unsigned)usErrorCode);
}

USHORT ErrMessageBox(HWND hwndOwner, PCSZ pszCaption, USHORT usErrorCode)
{
    CHAR szText[CBERRTEXT];
    PCSZ pszText = NULL;
    USHORT fsStyle;
    USHORT i;
    BOOL fOwned;

    fsStyle = MB_OK | (usErrorCode == ERROR_NOT_ENOUGH_MEMORY ? MB_ICONHAND : MB_ICONEXCLAMATION);
    for (i = 0; i < errorCnt && pszText == NULL; i++)
        if (errorMsg[i].usCode == usErrorCode)
            pszText = errorMsg[i].pszMsg;
    if (pszText == NULL) {
        /* Cleared only when owned: clearing another thread's request would let a third one in. */
        fOwned = DosSemRequest(&ulSem, SEM_INDEFINITE_WAIT) == 0;
        BuildUnknownText(szText, usErrorCode);
        if (fOwned)
            DosSemClear(&ulSem);
        pszText = szText;
    }
    return WinMessageBox(HWND_DESKTOP, hwndOwner, pszText, pszCaption, 0, fsStyle);
}
