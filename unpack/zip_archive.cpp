/* ZIP archives: end record search, central directory walk, listing, password check and extraction. */
#include "unpack.h"
#include "zip_explode.h"
#include "zip_unreduce.h"
#include "zip_unshrink.h"

#include <stdlib.h>
#include <string.h>

#define END_SEARCH_SIZE 5120
#define END_RECORD_SIZE 22
#define CENTRAL_HEADER_SIZE 46
#define CENTRAL_REST_SIZE (CENTRAL_HEADER_SIZE - 4) /* read after the signature */
#define LOCAL_HEADER_SIZE 30
#define LOCAL_REST_SIZE (LOCAL_HEADER_SIZE - 4)
#define CRYPT_HEADER_SIZE 12
#define COMMENT_MAX (COMMENT_SIZE - 1)
#define NAME_MAX_CHARS (NAME_SIZE - 1)

static const BYTE s_abCentralSig[4] = {0x50, 0x4B, 0x01, 0x02};
static const BYTE s_abEndSig[4] = {0x50, 0x4B, 0x05, 0x06};

#define ZIP_LIST_HEADER                                                                                   \
    "  Size     Method    Length    %%     Date      Time       Name\n"                                    \
    "--------  --------  --------  ---  --------  --------  ------------"

typedef struct tag_zip_method {
    const char *pszLabel; /* 8 characters for the listing */
    const char *pszVerb;  /* 11 characters for the status line */
    void (*pfnDecode)(void);
} zip_method;

/* Indexed by the method number; every number above 6 takes the last row. */
static const zip_method s_aMethods[] = {
    {" Stored ", "Extracting ", copy_stored_crc32},
    {" Shrunk ", "UnShrinking", unshrink_member},
    {"  (x1)  ", "UnReducing ", unreduce_member},
    {"  (x2)  ", "UnReducing ", unreduce_member},
    {"  (x3)  ", "UnReducing ", unreduce_member},
    {"  (x4)  ", "UnReducing ", unreduce_member},
    {"Imploded", "Exploding  ", explode_member},
    {"Unknown!", "*Ignoring* ", NULL},
};
#define METHOD_ROWS (sizeof s_aMethods / sizeof s_aMethods[0])

/* The member being walked: local header values, and the attributes from its central entry. */
typedef struct tag_zip_member {
    USHORT fsFlags;
    USHORT usMethod;
    USHORT usTime, usDate;
    ULONG ulCrc;
    ULONG ulPacked; /* packed bytes still ahead of the archive position */
    ULONG ulLength;
    USHORT usAttributes;
    BOOL fNameCut; /* the stored name was longer than member_name holds */
    ULONG ulStart, ulEnd; /* the local header and data in the archive */
} zip_member;

static zip_member sMember;

static USHORT get16(const BYTE *pb) { return (USHORT)(pb[0] | (pb[1] << 8)); }
static ULONG get32(const BYTE *pb) { return (ULONG)get16(pb) | ((ULONG)get16(pb + 2) << 16); }

/* Reads cb bytes at an absolute position; FALSE when the seek fails or the file ends first. */
static BOOL read_at(ULONG ulPos, void *pBuf, USHORT cb)
{
    return archive_seek(ulPos) == NO_ERROR && archive_read(pBuf, cb) == cb;
}

static void print_invalid_header(void)
{
    msg_printf("\nInvalid header detected - error in ZIP file!\n");
    note_failure();
}

/* Where the members walked so far lie, from local header to data end, sorted and apart: an entry
   that points into one of them again is refused, so that no data is read twice. */
typedef struct tag_zip_span {
    ULONG ulStart, ulEnd;
} zip_span;

static zip_span *spSpans;
static ULONG scSpans, scSpansRoom;

/* Takes the span of the member just read; FALSE when it meets one taken before. */
static BOOL take_member_span(ULONG ulStart, ULONG ulEnd)
{
    ULONG ulLow = 0, ulHigh = scSpans;

    while (ulLow < ulHigh) {
        ULONG ulMid = ulLow + (ulHigh - ulLow) / 2;
        if (spSpans[ulMid].ulEnd <= ulStart)
            ulLow = ulMid + 1;
        else
            ulHigh = ulMid;
    }
    if (ulLow < scSpans && spSpans[ulLow].ulStart < ulEnd)
        return FALSE;
    if (scSpans == scSpansRoom) {
        ULONG cNew = scSpansRoom ? scSpansRoom * 2 : 256;
        zip_span *pNew = (zip_span *)realloc(spSpans, cNew * sizeof *spSpans);
        if (pNew == NULL)
            return TRUE; /* no room to remember it: the walk goes on unguarded */
        spSpans = pNew;
        scSpansRoom = cNew;
    }
    memmove(spSpans + ulLow + 1, spSpans + ulLow, (scSpans - ulLow) * sizeof *spSpans);
    spSpans[ulLow].ulStart = ulStart;
    spSpans[ulLow].ulEnd = ulEnd;
    scSpans++;
    return TRUE;
}

static const zip_method *method_row(USHORT usMethod)
{
    return &s_aMethods[usMethod < METHOD_ROWS ? usMethod : METHOD_ROWS - 1];
}

/* Takes the comment after the end record at pbRecord, stopping at a zero byte, at 1024
   characters or where the data read ends (a comment length past the file's end). */
static void take_archive_comment(const BYTE *pbRecord, const BYTE *pbDataEnd)
{
    const BYTE *pb = pbRecord + END_RECORD_SIZE;
    USHORT cchMax = get16(pbRecord + 20), cch = 0;

    if (cchMax > COMMENT_MAX)
        cchMax = COMMENT_MAX;
    while (cch < cchMax && pb + cch < pbDataEnd && pb[cch] != 0) {
        archive_comment[cch] = (char)pb[cch];
        cch++;
    }
    archive_comment[cch] = '\0';
}

BOOL zip_find_end_record(void)
{
    ULONG ulPos;
    USHORT cbRead;

    /* A record cut off by the end of the file reads as zeros past the data. */
    memset(input_buffer, 0, END_SEARCH_SIZE + END_RECORD_SIZE);
    if (DosChgFilePtr(archive_handle, -END_SEARCH_SIZE, FILE_END, &ulPos) != NO_ERROR)
        archive_seek(0);
    cbRead = archive_read(input_buffer, END_SEARCH_SIZE);
    for (LONG i = (LONG)cbRead - 4; i >= 0; i--) {
        const BYTE *pb = input_buffer + i;
        if (pb[0] == s_abEndSig[0] && memcmp(pb, s_abEndSig, 4) == 0) {
            header_position = get32(pb + 16);
            take_archive_comment(pb, input_buffer + cbRead);
            return TRUE;
        }
    }
    return FALSE;
}

/* Reads the stored name into member_name, '/' turned into '\'; a longer name keeps its first
   127 characters and is marked cut. FALSE when the file ends inside the name. */
static BOOL read_member_name(USHORT cbName)
{
    USHORT cb = cbName < NAME_MAX_CHARS ? cbName : NAME_MAX_CHARS;

    if (archive_read(member_name, cb) != cb)
        return FALSE;
    member_name[cb] = '\0';
    for (char *p = member_name; *p; p++)
        if (*p == '/')
            *p = '\\';
    sMember.fNameCut = cbName > NAME_MAX_CHARS;
    return TRUE;
}

/* Fills sMember and member_name from the central entry abCentral and its local header, and
   leaves the archive at the member data. FALSE when a header lies outside the file. */
static BOOL read_member_headers(const BYTE *abCentral)
{
    BYTE abLocal[LOCAL_REST_SIZE];
    ULONG ulLocal = get32(abCentral + 38);
    USHORT cbName, cbExtra;

    if (!read_at(ulLocal + 4, abLocal, LOCAL_REST_SIZE))
        return FALSE;
    sMember.fsFlags = get16(abLocal + 2);
    sMember.usMethod = get16(abLocal + 4);
    sMember.usTime = get16(abLocal + 6);
    sMember.usDate = get16(abLocal + 8);
    sMember.ulCrc = get32(abLocal + 10);
    sMember.ulPacked = get32(abLocal + 14);
    sMember.ulLength = get32(abLocal + 18);
    sMember.usAttributes = get16(abCentral + 34);
    cbName = get16(abLocal + 22);
    cbExtra = get16(abLocal + 24);
    sMember.ulStart = ulLocal;
    sMember.ulEnd = ulLocal + LOCAL_HEADER_SIZE + cbName + cbExtra + sMember.ulPacked;
    if (sMember.ulEnd < ulLocal) /* past 4 GiB: to the end of what an offset can reach */
        sMember.ulEnd = 0xFFFFFFFFUL;
    if (!read_member_name(cbName))
        return FALSE;
    /* An extra field past the end leaves no member data: the decoders see its end at once. */
    return archive_seek(ulLocal + LOCAL_HEADER_SIZE + cbName + cbExtra) == NO_ERROR;
}

static void zip_list_member(void)
{
    USHORT aus[6];

    if (member_count == 0)
        msg_printf(ZIP_LIST_HEADER "\n");
    member_count++;
    split_dos_date_time(sMember.usDate, sMember.usTime, aus);
    msg_printf("%8lu  %8.8s  %8lu  %2.2u%c  %2u/%2.2u/%2.2u  %2u:%2.2u:%2.2u  %s\n", (unsigned long)sMember.ulPacked,
               method_row(sMember.usMethod)->pszLabel, (unsigned long)sMember.ulLength,
               savings_percent(sMember.ulPacked, sMember.ulLength), '%', aus[0], aus[1], aus[2], aus[3], aus[4],
               aus[5], member_name);
    total_packed += sMember.ulPacked;
    total_length += sMember.ulLength;
}

static void zip_list_totals(void)
{
    msg_printf("--------            --------  ---                      ------------\n"
               "%8lu            %8lu  %2.2u%c                      Total: %5u\n",
               (unsigned long)total_packed, (unsigned long)total_length, savings_percent(total_packed, total_length),
               '%', member_count);
}

/* 0 when the password fits: the decrypted 12-byte header ends in the high half of the CRC.
   The keys then stand ready for the member data that follows. */
static SHORT zip_check_encryption_header(void)
{
    BYTE abHeader[CRYPT_HEADER_SIZE];

    /* A member too short to hold the header cannot match any password. */
    if (sMember.ulPacked < CRYPT_HEADER_SIZE || archive_read(abHeader, CRYPT_HEADER_SIZE) != CRYPT_HEADER_SIZE)
        return -1;
    sMember.ulPacked -= CRYPT_HEADER_SIZE;
    memcpy(zip_keys, initial_zip_keys, sizeof zip_keys);
    for (USHORT i = 0; i < CRYPT_HEADER_SIZE; i++) {
        abHeader[i] = (BYTE)(abHeader[i] ^ decrypt_byte());
        update_keys(abHeader[i]);
    }
    return get16(abHeader + 10) == (USHORT)(sMember.ulCrc >> 16) ? 0 : -1;
}

/* Prints one of the lines of a member that is passed over, indented as the status lines are. */
static void print_skipped(const char *pszWhy)
{
    int iWidth = run_mode == 'T' ? 8 : 12;
    msg_printf("%*.*s%s - %s - skipped.\n", iWidth, iWidth, " ", member_name, pszWhy);
    note_failure();
}

static void zip_extract_member(void)
{
    const zip_method *pMethod = method_row(sMember.usMethod);
    member_job job;

    /* A cut name could meet another member's file; testing writes nothing and goes on. */
    if (sMember.fNameCut && run_mode != 'T') {
        print_skipped("name too long");
        return;
    }
    if (!build_output_path(member_name, keep_dirs))
        return;
    if (sMember.fsFlags & 1) {
        if (password[0] == '\0') {
            print_skipped("no password given");
            return;
        }
        if (zip_check_encryption_header() != 0) {
            print_skipped("incorrect password");
            return;
        }
    }
    memset(&job, 0, sizeof job);
    job.usDate = sMember.usDate;
    job.usTime = sMember.usTime;
    job.ulPackedSize = sMember.ulPacked;
    job.ulLength = sMember.ulLength;
    job.ulStoredCrc = sMember.ulCrc;
    job.usMethod = sMember.usMethod;
    job.fsFlags = sMember.fsFlags;
    job.fCrc32 = TRUE;
    job.fClearAttributes = TRUE;
    job.fSetAttributes = TRUE;
    job.usAttributes = sMember.usAttributes;
    job.pszVerb = pMethod->pszVerb;
    job.pfnDecode = pMethod->pfnDecode;
    run_member_sequence(&job);
}

void zip_walk_members(void)
{
    BYTE abSig[4], abCentral[CENTRAL_REST_SIZE];

    scSpans = 0;
    for (;;) {
        if (!read_at(header_position, abSig, 4))
            return;
        if (memcmp(abSig, s_abCentralSig, 4) != 0)
            break;
        if (archive_read(abCentral, CENTRAL_REST_SIZE) != CENTRAL_REST_SIZE || !read_member_headers(abCentral)) {
            print_invalid_header();
            return;
        }
        if (!take_member_span(sMember.ulStart, sMember.ulEnd)) {
            msg_printf("\nOverlapping member %s detected - error in ZIP file!\n", member_name);
            note_failure();
            return;
        }
        if (member_selected(member_name)) {
            if (run_mode == 'V')
                zip_list_member();
            else
                zip_extract_member();
        }
        header_position += (ULONG)CENTRAL_HEADER_SIZE + get16(abCentral + 24) + get16(abCentral + 26) +
                           get16(abCentral + 28);
    }
    if (memcmp(abSig, s_abEndSig, 4) != 0)
        print_invalid_header();
    else if (run_mode == 'V' && member_count != 0)
        zip_list_totals();
}
