/* Turning what the user typed into a full path, by moving to the drive and directory it names. */
#include "quafile.h"

#include <ctype.h>
#include <string.h>

/* Appends pszText to pszDest, which holds cbDest bytes; nothing is written when it would not fit. */
static USHORT AppendPath(PSZ pszDest, USHORT cbDest, PCSZ pszText)
{
    size_t cch = strlen(pszDest);
    size_t cchText = strlen(pszText);

    if (cch + cchText >= cbDest)
        return ERROR_FILENAME_EXCED_RANGE;
    memcpy(pszDest + cch, pszText, cchText + 1);
    return 0;
}

/* After the drive's three characters in pszDest: its current directory, a "\" and pszName. */
static USHORT CurrentPathWith(PSZ pszDest, USHORT usDisk, USHORT usMaxPathLen, PCSZ pszName)
{
    USHORT cb = (USHORT)(usMaxPathLen - 3);
    USHORT rc;

    rc = DosQCurDir(usDisk, (PBYTE)pszDest + 3, &cb);
    if (rc != 0)
        return rc;
    if (pszDest[strlen(pszDest) - 1] != '\\' && (rc = AppendPath(pszDest, usMaxPathLen, szSlash)) != 0)
        return rc;
    return AppendPath(pszDest, usMaxPathLen, pszName != NULL ? pszName : "");
}

/* The errors that mean the text names no directory, so its last part is taken as a file name. */
static BOOL IsNotADirectory(USHORT rc)
{
    return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND || rc == ERROR_ACCESS_DENIED;
}

USHORT ParseFileName(PSZ pszSource, PSZ pszDest, PCSZ pszSearch)
{
    USHORT usMaxPathLen, usDisk, rc;
    ULONG ulDrives;
    PSZ pszRest, pszCut, psz;

    rc = DosQSysInfo(Q_MAX_PATH_LENGTH, (PBYTE)&usMaxPathLen, sizeof usMaxPathLen);
    if (rc != 0)
        return rc;
    for (psz = pszSource; *psz != '\0'; psz++)
        *psz = (CHAR)toupper((UCHAR)*psz);
    pszRest = pszSource;
    if (pszSource[0] != '\0' && pszSource[1] == ':') {
        rc = DosSelectDisk((USHORT)((UCHAR)pszSource[0] - 64));
        if (rc != 0)
            return rc;
        pszRest = pszSource + 2;
    }
    rc = DosQCurDisk(&usDisk, &ulDrives);
    if (rc != 0)
        return rc;
    pszDest[0] = (CHAR)(usDisk + 64);
    pszDest[1] = ':';
    pszDest[2] = '\\';
    pszDest[3] = '\0';
    if (*pszRest == '\0')
        return CurrentPathWith(pszDest, usDisk, usMaxPathLen, pszSearch);

    pszCut = strrchr(pszRest, '\\');
    rc = DosChDir(pszRest, 0);
    if (rc == 0)
        return CurrentPathWith(pszDest, usDisk, usMaxPathLen, pszSearch);
    if (!IsNotADirectory(rc))
        return rc;
    if (pszCut == NULL)
        return CurrentPathWith(pszDest, usDisk, usMaxPathLen, pszRest);
    if (pszCut == pszRest) {
        rc = DosChDir(szSlash, 0);
        return rc != 0 ? rc : AppendPath(pszDest, usMaxPathLen, pszRest + 1);
    }
    *pszCut = '\0';
    rc = DosChDir(pszRest, 0);
    if (rc != 0)
        return rc;
    return CurrentPathWith(pszDest, usDisk, usMaxPathLen, pszCut[1] != '\0' ? pszCut + 1 : pszSearch);
}
