/* What the extractor prints: formatted lines to standard output, savings and dates in listings. */
#include "unpack.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

void msg_printf(const char *pszFormat, ...)
{
    char szLine[2048];
    char *pszText = szLine;
    va_list args;
    int cch;

    va_start(args, pszFormat);
    cch = vsnprintf(szLine, sizeof szLine, pszFormat, args);
    va_end(args);
    if (cch < 0)
        return;
    if ((size_t)cch >= sizeof szLine) {
        /* Long comments and paths are rare; they get a buffer of their own. */
        pszText = (char *)malloc((size_t)cch + 1);
        if (pszText == NULL)
            return;
        va_start(args, pszFormat);
        vsnprintf(pszText, (size_t)cch + 1, pszFormat, args);
        va_end(args);
    }
    for (int cbDone = 0; cbDone < cch;) {
        USHORT cbPart = (USHORT)(cch - cbDone > 32768 ? 32768 : cch - cbDone), cbWritten = 0;
        if (DosWrite(HF_STDOUT, pszText + cbDone, cbPart, &cbWritten) != NO_ERROR || cbWritten == 0)
            break;
        cbDone += cbWritten;
    }
    if (pszText != szLine)
        free(pszText);
}

USHORT savings_percent(ULONG ulPacked, ULONG ulLength)
{
    if (ulPacked == ulLength)
        return 0;
    /* An empty member that still has packed bytes saved nothing. */
    if (ulLength == 0)
        return 0;
    return (USHORT)(100 - (ULONG)(ulPacked * 100UL + 50UL) / ulLength);
}

void split_dos_date_time(USHORT usDate, USHORT usTime, USHORT ausOut[6])
{
    ausOut[0] = (usDate >> 5) & 0x0F;
    ausOut[1] = usDate & 0x1F;
    ausOut[2] = (USHORT)(((usDate >> 9) + 80) % 100);
    ausOut[3] = usTime >> 11;
    ausOut[4] = (usTime >> 5) & 0x3F;
    ausOut[5] = (USHORT)(2 * (usTime & 0x1F));
}
