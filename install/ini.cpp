/* Rewriting the INI files that name the default directory, through a temporary file beside each. */
#include "install.h"

#include "qualib.h"

#include <string.h>

#define CBSTREAM 512

/* A buffered stream on a file handle, for reading or for writing. */
typedef struct tagIniStream {
    HFILE hf;
    USHORT cb;      /* bytes held in ab */
    USHORT ib;      /* the next byte to read */
    BOOL fFailed;   /* a read or a write went wrong */
    BYTE ab[CBSTREAM];
} tagIniStream;

static const CHAR vszSearch[] = "c:\\quarn";
static const CHAR vszLineEnd[] = "\r\n";

static VOID OpenStream(tagIniStream *pStream, HFILE hf)
{
    pStream->hf = hf;
    pStream->cb = 0;
    pStream->ib = 0;
    pStream->fFailed = FALSE;
}

/* The next byte, or -1 at the end of the file or after a failed read. */
static SHORT ReadByte(tagIniStream *pStream)
{
    if (pStream->ib == pStream->cb) {
        pStream->ib = 0;
        if (pStream->fFailed || DosRead(pStream->hf, pStream->ab, sizeof pStream->ab, &pStream->cb) != NO_ERROR) {
            pStream->cb = 0;
            pStream->fFailed = TRUE;
        }
        if (pStream->cb == 0)
            return -1;
    }
    return pStream->ab[pStream->ib++];
}

/* A piece of a line: up to cbMax bytes, ending after its LF if one comes first. Returns its
   length, 0 at the end of the file. */
static USHORT ReadPiece(tagIniStream *pStream, PCH pchPiece, USHORT cbMax)
{
    USHORT cb = 0;
    SHORT sByte;

    while (cb < cbMax && (sByte = ReadByte(pStream)) >= 0) {
        pchPiece[cb++] = (CHAR)sByte;
        if (sByte == '\n')
            break;
    }
    return cb;
}

static VOID FlushStream(tagIniStream *pStream)
{
    USHORT cbWritten = 0;

    if (pStream->cb == 0)
        return;
    if (DosWrite(pStream->hf, pStream->ab, pStream->cb, &cbWritten) != NO_ERROR || cbWritten != pStream->cb)
        pStream->fFailed = TRUE;
    pStream->cb = 0;
}

static VOID WriteBytes(tagIniStream *pStream, const CHAR *pch, size_t cb)
{
    while (cb > 0) {
        size_t cbCopy = sizeof pStream->ab - pStream->cb;
        if (cbCopy > cb)
            cbCopy = cb;
        memcpy(pStream->ab + pStream->cb, pch, cbCopy);
        pStream->cb = (USHORT)(pStream->cb + cbCopy);
        pch += cbCopy;
        cb -= cbCopy;
        if (pStream->cb == sizeof pStream->ab)
            FlushStream(pStream);
    }
}

/* The first occurrence of the default directory in the piece, letter case as it is, or NULL. */
static const CHAR *FindSearchText(const CHAR *pchPiece, USHORT cb)
{
    return (const CHAR *)memmem(pchPiece, cb, vszSearch, sizeof vszSearch - 1);
}

/* Writes the piece, or, when it names the default directory, what comes before it, then the
   target directory and a line end. Pieces are counted, so NUL bytes in a line are kept. */
static VOID WritePiece(tagIniStream *pOut, const CHAR *pchPiece, USHORT cb)
{
    const CHAR *pchFound = FindSearchText(pchPiece, cb);

    if (pchFound == NULL) {
        WriteBytes(pOut, pchPiece, cb);
        return;
    }
    WriteBytes(pOut, pchPiece, (size_t)(pchFound - pchPiece));
    WriteBytes(pOut, vProgEntries[0].szWorkDir, strlen(vProgEntries[0].szWorkDir));
    WriteBytes(pOut, vszLineEnd, sizeof vszLineEnd - 1);
}

/* Copies the INI file's lines, rewritten, into the temporary file; TRUE when all was read and
   written. */
static BOOL CopyLines(HFILE hfIni, HFILE hfTmp)
{
    tagIniStream sIn, sOut;
    CHAR achPiece[CCHINILINE];
    USHORT cb;

    OpenStream(&sIn, hfIni);
    OpenStream(&sOut, hfTmp);
    while ((cb = ReadPiece(&sIn, achPiece, sizeof achPiece)) > 0)
        WritePiece(&sOut, achPiece, cb);
    FlushStream(&sOut);
    return !sIn.fFailed && !sOut.fFailed;
}

/* The temporary file starts empty: one left by an earlier run is removed first, and one that
   could not be removed and still holds bytes is not used. */
static HFILE OpenTemporary(PCSZ pszTmpPath)
{
    HFILE hfTmp;
    ULONG ulEnd = 0;

    DosDelete(pszTmpPath, 0);
    hfTmp = OpenFile(pszTmpPath, NULL, OPENFILE_READWRITE);
    if (hfTmp == OPENFILE_FAILED)
        return OPENFILE_FAILED;
    if (DosChgFilePtr(hfTmp, 0, FILE_END, &ulEnd) != NO_ERROR || ulEnd != 0) {
        DosClose(hfTmp);
        return OPENFILE_FAILED;
    }
    return hfTmp;
}

/* Writes the whole rewritten copy into the temporary file. On any failure the temporary file is
   removed again and FALSE returned; the INI file itself is only ever read here. */
static BOOL WriteRewrittenCopy(PCSZ pszIniPath, PCSZ pszTmpPath)
{
    HFILE hfIni = OpenFile(pszIniPath, NULL, OPENFILE_READ);
    HFILE hfTmp;
    BOOL fDone;

    if (hfIni == OPENFILE_FAILED)
        return FALSE;
    hfTmp = OpenTemporary(pszTmpPath);
    if (hfTmp == OPENFILE_FAILED) {
        DosClose(hfIni);
        return FALSE;
    }
    fDone = CopyLines(hfIni, hfTmp);
    DosClose(hfIni);
    if (DosClose(hfTmp) != NO_ERROR)
        fDone = FALSE;
    if (!fDone)
        DosDelete(pszTmpPath, 0);
    return fDone;
}

/* Always 1, so that the installation goes on. The INI file is replaced only by a complete copy:
   if it cannot be deleted the copy goes, and if the copy cannot take its name it stays as it is. */
USHORT RewriteIniFile(PCSZ pszIniName, PCSZ pszTmpName)
{
    CHAR szIniPath[CCHFIELD];
    CHAR szTmpPath[CCHFIELD];

    if (!JoinPath(szIniPath, sizeof szIniPath, vProgEntries[0].szWorkDir, "\\", pszIniName) ||
        !JoinPath(szTmpPath, sizeof szTmpPath, vProgEntries[0].szWorkDir, "\\", pszTmpName)) {
        /* A path longer than its buffer cannot be opened by its name. */
        QuaInternalError("OpenFile: DosOpen Failed");
        return 1;
    }
    if (!WriteRewrittenCopy(szIniPath, szTmpPath))
        return 1;
    if (OpenFile(szIniPath, NULL, OPENFILE_DELETE) == OPENFILE_FAILED) {
        DosDelete(szTmpPath, 0);
        return 1;
    }
    DosMove(szTmpPath, szIniPath, 0);
    return 1;
}
