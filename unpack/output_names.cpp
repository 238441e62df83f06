/* The one place that decides where a member may be written: always below output_dir. */
#include "unpack.h"

#include <string.h>

static BOOL is_separator(char c) { return c == '\\' || c == '/'; }

/* Appends the usable components of a stored name to pszOut as a relative path with '\'
   separators: drive prefixes, empty components, "." and ".." are dropped, so the result can
   never name a drive or climb out of the folder it is put under. Returns the length, or -1 when
   it does not fit in cbOut bytes. */
static SHORT relative_member_path(const char *pszStored, BOOL fKeepPath, char *pszOut, USHORT cbOut)
{
    const char *p = pszStored;
    USHORT cb = 0;

    if (!fKeepPath)
        for (const char *q = pszStored; *q; q++)
            if (is_separator(*q))
                p = q + 1;
    while (*p) {
        const char *pEnd = p;
        while (*pEnd && !is_separator(*pEnd))
            pEnd++;
        const char *pPart = p;
        USHORT cbPart = (USHORT)(pEnd - p);
        while (cb == 0 && cbPart >= 2 && ((pPart[0] | 0x20) >= 'a' && (pPart[0] | 0x20) <= 'z') && pPart[1] == ':') {
            pPart += 2;
            cbPart -= 2;
        }
        BOOL fSkip = cbPart == 0 || (cbPart == 1 && pPart[0] == '.') || (cbPart == 2 && pPart[0] == '.' && pPart[1] == '.');
        if (!fSkip) {
            if (cb + cbPart + (*pEnd ? 1 : 0) + 1 > cbOut)
                return -1;
            memcpy(pszOut + cb, pPart, cbPart);
            cb += cbPart;
            if (*pEnd)
                pszOut[cb++] = '\\';
        }
        p = *pEnd ? pEnd + 1 : pEnd;
    }
    pszOut[cb] = '\0';
    return (SHORT)cb;
}

BOOL build_output_path(const char *pszStoredName, BOOL fKeepPath)
{
    USHORT cbDir = (USHORT)strlen(output_dir);
    SHORT cbName;

    strcpy(output_path, output_dir);
    cbName = relative_member_path(pszStoredName, fKeepPath, output_path + cbDir, (USHORT)(NAME_SIZE - cbDir));
    if (cbName < 0) {
        /* Nothing is written under a cut name: a cut could meet another member's file. */
        USHORT usWidth = run_mode == 'T' ? 8 : 12;
        output_path[cbDir] = '\0';
        if (run_mode == 'T')
            return TRUE;
        msg_printf("%*.*s%s - name too long - skipped.\n", usWidth, usWidth, " ", pszStoredName);
        note_failure();
        return FALSE;
    }
    return TRUE;
}
