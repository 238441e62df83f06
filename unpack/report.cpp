/* What the extractor prints: formatted lines to standard output, savings and dates in listings. */
#include "unpack.h"

#include <os2_host.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Writes cch bytes to standard output; a name's control bytes go out as glyphs. */
static void write_now(const char *pch, size_t cch, BOOL fName)
{
    while (cch != 0) {
        USHORT cbPart = (USHORT)(cch > 32768 ? 32768 : cch), cbWritten = 0;
        USHORT rc = fName ? Os2WriteGlyphs(HF_STDOUT, pch, cbPart, &cbWritten)
                          : DosWrite(HF_STDOUT, pch, cbPart, &cbWritten);
        if (rc != NO_ERROR || cbWritten == 0)
            return;
        pch += cbWritten;
        cch -= cbWritten;
    }
}

/* A line's own text is gathered between its names, so that a line takes a few writes. */
static char s_achPlain[512];
static size_t s_cchPlain;

static void flush_plain(void)
{
    write_now(s_achPlain, s_cchPlain, FALSE);
    s_cchPlain = 0;
}

static void write_out(const char *pch, size_t cch, BOOL fName)
{
    if (!fName && cch <= sizeof s_achPlain) {
        if (s_cchPlain + cch > sizeof s_achPlain)
            flush_plain();
        memcpy(s_achPlain + s_cchPlain, pch, cch);
        s_cchPlain += cch;
        return;
    }
    flush_plain();
    write_now(pch, cch, fName);
}

void msg_text(const char *pszText)
{
    flush_plain();
    write_now(pszText, strlen(pszText), FALSE);
}

/* Writes one %s: at most iPrecision bytes (all when negative), padded with blanks to iWidth. */
static void write_name(const char *psz, int iWidth, int iPrecision, BOOL fLeft)
{
    static const char achBlanks[] = "                ";
    size_t cch = 0;

    while (psz[cch] && (iPrecision < 0 || cch < (size_t)iPrecision))
        cch++;
    if (fLeft)
        write_out(psz, cch, TRUE);
    for (size_t cchPad = iWidth > 0 && (size_t)iWidth > cch ? (size_t)iWidth - cch : 0; cchPad != 0;) {
        size_t cchStep = cchPad < sizeof achBlanks - 1 ? cchPad : sizeof achBlanks - 1;
        write_out(achBlanks, cchStep, FALSE);
        cchPad -= cchStep;
    }
    if (!fLeft)
        write_out(psz, cch, TRUE);
}

/* The format's literal text and its numbers go out as they are, each %s as a name: the texts
   it is given are member and archive names, and verbs and results that hold no control byte. */
void msg_printf(const char *pszFormat, ...)
{
    va_list args;
    const char *p = pszFormat;

    check_signal();
    va_start(args, pszFormat);
    while (*p) {
        const char *pLiteral = p;
        while (*p && *p != '%')
            p++;
        write_out(pLiteral, (size_t)(p - pLiteral), FALSE);
        if (*p == '\0')
            break;
        const char *pSpec = p++;
        int aiStar[2], cStars = 0, iWidth = -1, iPrecision = -1;
        BOOL fLeft = FALSE, fLong = FALSE;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            fLeft = fLeft || *p++ == '-';
        if (*p == '*') {
            iWidth = aiStar[cStars++] = va_arg(args, int);
            p++;
        } else if (*p >= '0' && *p <= '9') {
            for (iWidth = 0; *p >= '0' && *p <= '9'; p++)
                iWidth = iWidth * 10 + (*p - '0');
        }
        if (*p == '.') {
            p++;
            if (*p == '*') {
                iPrecision = aiStar[cStars++] = va_arg(args, int);
                p++;
            } else
                for (iPrecision = 0; *p >= '0' && *p <= '9'; p++)
                    iPrecision = iPrecision * 10 + (*p - '0');
        }
        if (*p == 'l') {
            fLong = TRUE;
            p++;
        }
        char chConversion = *p;
        if (chConversion == '\0')
            break;
        p++;
        if (chConversion == 's') {
            write_name(va_arg(args, const char *), iWidth, iPrecision, fLeft);
            continue;
        }
        if (chConversion == '%') {
            write_out("%", 1, FALSE);
            continue;
        }
        /* A number or a character, formatted by the library from the conversion as written. */
        char szSpec[32], szOut[64];
        size_t cchSpec = (size_t)(p - pSpec);
        if (cchSpec >= sizeof szSpec)
            break;
        memcpy(szSpec, pSpec, cchSpec);
        szSpec[cchSpec] = '\0';
        int cch;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        if (fLong) {
            unsigned long ul = va_arg(args, unsigned long);
            cch = cStars == 2 ? snprintf(szOut, sizeof szOut, szSpec, aiStar[0], aiStar[1], ul)
                  : cStars == 1 ? snprintf(szOut, sizeof szOut, szSpec, aiStar[0], ul)
                                : snprintf(szOut, sizeof szOut, szSpec, ul);
        } else {
            int i = va_arg(args, int);
            cch = cStars == 2 ? snprintf(szOut, sizeof szOut, szSpec, aiStar[0], aiStar[1], i)
                  : cStars == 1 ? snprintf(szOut, sizeof szOut, szSpec, aiStar[0], i)
                                : snprintf(szOut, sizeof szOut, szSpec, i);
        }
#pragma GCC diagnostic pop
        if (cch > 0)
            write_out(szOut, (size_t)cch < sizeof szOut ? (size_t)cch : sizeof szOut - 1, FALSE);
    }
    va_end(args);
    flush_plain();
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
