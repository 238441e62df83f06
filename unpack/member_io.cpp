/* Member input and output: the bounded reader, the block writer, output files and the member sequence. */
#include "unpack.h"

#include <stdio.h>
#include <string.h>

BYTE *input_buffer;
BYTE *output_buffer;
USHORT buffered_count;
USHORT read_index;
ULONG packed_remaining;
SHORT end_of_input;
USHORT member_flags;
USHORT output_fill;
USHORT output_crc_mark;
ULONG output_count;
USHORT crc16_register;
ULONG crc32_register;
HFILE output_handle;
char output_path[NAME_SIZE];
char member_name[NAME_SIZE];
USHORT member_method;
ULONG member_length;
ULONG zip_bit_buffer;
USHORT zip_bit_count;

static USHORT s_usWriteError;      /* first failed write of the member, 0 if none */
static char s_szResult[NAME_SIZE]; /* result text of finish_member_output */
static char s_szTempPath[CCHMAXPATH]; /* the member's output until it is complete; "" if none */
static BOOL sfb_OutputOpen;           /* output_handle is the temporary file's */
static BOOL sfb_ClaimedName;          /* output_path was created empty for this member */

/* The temporary file beside the target: a name no stored name can be made to meet while it is
   in use, since it is created only where nothing of that name exists. */
#define TEMP_PREFIX "~UNP"
#define TEMP_TRIES 64

#define ATTR_CLEARED (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM)

USHORT refill_input(void)
{
    USHORT cbWant, cbRead = 0;

    check_signal();
    if (packed_remaining == 0)
        return 0;
    cbWant = packed_remaining < INPUT_BUFFER_SIZE ? (USHORT)packed_remaining : INPUT_BUFFER_SIZE;
    if (DosRead(archive_handle, input_buffer, cbWant, &cbRead) != NO_ERROR || cbRead == 0) {
        /* The archive ended inside the member: nothing more is handed out. */
        packed_remaining = 0;
        return 0;
    }
    packed_remaining -= cbRead;
    if (member_flags & 1)
        decrypt_block(input_buffer, cbRead);
    read_index = 0;
    buffered_count = cbRead;
    return cbRead;
}

static void write_output(const BYTE *pb, USHORT cb)
{
    USHORT cbWritten = 0, rc;

    if (run_mode == 'T' || cb == 0)
        return;
    rc = DosWrite(output_handle, pb, cb, &cbWritten);
    if (s_usWriteError == 0 && (rc != NO_ERROR || cbWritten != cb))
        s_usWriteError = rc != NO_ERROR ? rc : ERROR_DISK_FULL;
}

void update_output_crc(SHORT sMode)
{
    const BYTE *pb = output_buffer + output_crc_mark;
    USHORT cb = (USHORT)(output_fill - output_crc_mark);

    if (sMode != 0)
        crc32_register = crc32_update(crc32_register, pb, cb);
    else
        crc16_register = crc16_update(crc16_register, pb, cb);
    output_crc_mark = output_fill;
}

void flush_output(SHORT sMode)
{
    check_signal();
    update_output_crc(sMode);
    if (sMode < 0) {
        write_output(output_buffer, OUTPUT_BUFFER_SIZE - OUTPUT_WINDOW_KEEP);
        memmove(output_buffer, output_buffer + OUTPUT_BUFFER_SIZE - OUTPUT_WINDOW_KEEP, OUTPUT_WINDOW_KEEP);
        output_fill = OUTPUT_WINDOW_KEEP;
    } else {
        write_output(output_buffer, OUTPUT_BUFFER_SIZE);
        output_fill = 0;
    }
    output_crc_mark = output_fill;
}

void zip_fill_bits(USHORT n)
{
    while (zip_bit_count < n) {
        zip_bit_buffer |= (ULONG)read_member_byte() << zip_bit_count;
        zip_bit_count += 8;
    }
}

void put_output_run_split(SHORT sMode, const BYTE *pb, USHORT cb)
{
    while (cb != 0) {
        USHORT cbPart = (USHORT)(OUTPUT_BUFFER_SIZE - output_fill);
        if (cb < cbPart)
            cbPart = cb;
        memcpy(output_buffer + output_fill, pb, cbPart);
        output_fill += cbPart;
        output_count += cbPart;
        pb += cbPart;
        cb = (USHORT)(cb - cbPart);
        if (output_fill == OUTPUT_BUFFER_SIZE)
            flush_output(sMode);
    }
}

/* Copies cb bytes forward, one at a time as far as the result goes: a source that runs into the
   bytes being written repeats them, with the distance as period. */
static void copy_forward(BYTE *pbDst, const BYTE *pbSrc, USHORT cb)
{
    /* A short match at least 16 bytes back, with 16 bytes of buffer after it, in one move. The
       bytes it writes past the match are, in the circular buffer of reduce, the oldest ones, 32 KiB
       back where no match reaches (4 KiB at most), and beyond what explode keeps; the next
       output writes them again before anything reads them. */
    if (cb <= 16 && pbDst - pbSrc >= 16 && pbDst + 16 <= output_buffer + OUTPUT_BUFFER_SIZE) {
        copy_16_bytes(pbDst, pbSrc);
        return;
    }
    if (pbSrc >= pbDst || pbDst - pbSrc >= cb) {
        memmove(pbDst, pbSrc, cb);
        return;
    }
    /* Everything from pbSrc to the bytes written so far repeats the period, so each step can
       copy all of it. */
    for (BYTE *pbTo = pbDst; cb != 0;) {
        USHORT cbStep = (USHORT)(pbTo - pbSrc) < cb ? (USHORT)(pbTo - pbSrc) : cb;
        memcpy(pbTo, pbSrc, cbStep);
        pbTo += cbStep;
        cb = (USHORT)(cb - cbStep);
    }
}

void zip_copy_match(SHORT sMode, USHORT usFrom, ULONG ulCount)
{
    USHORT usSrc = usFrom & (OUTPUT_BUFFER_SIZE - 1);

    while (ulCount != 0) {
        /* Up to the flush, the source's wrap or the end, whichever comes first. */
        USHORT cb = (USHORT)(OUTPUT_BUFFER_SIZE - (output_fill > usSrc ? output_fill : usSrc));
        if (ulCount < cb)
            cb = (USHORT)ulCount;
        copy_forward(output_buffer + output_fill, output_buffer + usSrc, cb);
        output_fill += cb;
        output_count += cb;
        ulCount -= cb;
        usSrc = (usSrc + cb) & (OUTPUT_BUFFER_SIZE - 1);
        if (output_fill == OUTPUT_BUFFER_SIZE) {
            flush_output(sMode);
            if (sMode < 0)
                usSrc = (usSrc - (OUTPUT_BUFFER_SIZE - OUTPUT_WINDOW_KEEP)) & (OUTPUT_BUFFER_SIZE - 1);
        }
    }
}

/* Stored members: each block read is summed and written where it was read, never copied. */
static void copy_stored(SHORT sMode)
{
    for (;;) {
        if (buffered_count == 0 && refill_input() == 0) {
            end_of_input = -1;
            return;
        }
        const BYTE *pb = input_buffer + read_index;
        USHORT cb = buffered_count;
        if (sMode != 0)
            crc32_register = crc32_update(crc32_register, pb, cb);
        else
            crc16_register = crc16_update(crc16_register, pb, cb);
        write_output(pb, cb);
        read_index += cb;
        buffered_count = 0;
        output_count += cb;
    }
}

void copy_stored_crc16(void) { copy_stored(0); }
void copy_stored_crc32(void) { copy_stored(1); }

/* Looks for output_path as an ordinary file; fills *pffb when found. */
static BOOL find_output_file(FILEFINDBUF *pffb)
{
    HDIR hdir = HDIR_SYSTEM;
    USHORT cFound = 1;

    if (DosFindFirst(output_path, &hdir, FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM, pffb, sizeof *pffb, &cFound, 0) !=
            NO_ERROR ||
        cFound == 0)
        return FALSE;
    DosFindClose(hdir);
    return TRUE;
}

static USHORT packed_fdate(FDATE fd) { return (USHORT)(fd.day | (fd.month << 5) | (fd.year << 9)); }
static USHORT packed_ftime(FTIME ft) { return (USHORT)(ft.twosecs | (ft.minutes << 5) | (ft.hours << 11)); }

BOOL check_existing_file(USHORT usDate, USHORT usTime)
{
    FILEFINDBUF ffb;

    if (!find_output_file(&ffb))
        return TRUE;
    if (run_mode == 'N') {
        USHORT usOldDate = packed_fdate(ffb.fdateLastWrite), usOldTime = packed_ftime(ffb.ftimeLastWrite);
        if (usOldDate < usDate || (usOldDate == usDate && usOldTime < usTime))
            return TRUE;
    }
    msg_printf("            %s - not overwritten\n", member_name);
    return FALSE;
}

static BOOL is_separator(char c) { return c == '\\' || c == '/'; }

/* Creates every directory on the way to output_path; failures are left to the open that follows. */
static void make_output_dirs(void)
{
    char szDir[NAME_SIZE];
    USHORT cbEnd = 0, cb = 0;
    const char *p;

    for (USHORT i = 0; output_path[i]; i++)
        if (is_separator(output_path[i]))
            cbEnd = i;
    if (cbEnd == 0)
        return;
    p = output_path;
    if (is_separator(*p))
        szDir[cb++] = '\\';
    szDir[cb] = '\0';
    while (p < output_path + cbEnd) {
        while (p < output_path + cbEnd && is_separator(*p))
            p++;
        if (p == output_path + cbEnd)
            break;
        while (p < output_path + cbEnd && !is_separator(*p))
            szDir[cb++] = *p++;
        szDir[cb] = '\0';
        DosMkDir(szDir, 0);
        szDir[cb++] = '\\';
        szDir[cb] = '\0';
    }
}

/* Opens output_path for writing without changing it, creating it empty when it does not exist:
   its name, its folders and its write protection are then known to allow the member. */
static USHORT claim_output_name(void)
{
    HFILE hf;
    USHORT usAction = 0, rc;

    rc = DosOpen(output_path, &hf, &usAction, 0, FILE_NORMAL, FILE_OPEN | FILE_CREATE,
                 OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, 0);
    if (rc != NO_ERROR)
        return rc;
    sfb_ClaimedName = usAction == FILE_CREATED;
    DosClose(hf);
    return NO_ERROR;
}

/* Creates the temporary file in output_path's folder, under the first free name. It has the
   member's extension (of up to three characters, else .TMP), since the system gives a new file
   what its extension asks for (a program may be started). */
static USHORT open_temp_file(void)
{
    USHORT cbDir = 0, usAction, rc = ERROR_OPEN_FAILED;
    const char *pszExt = ".TMP";

    for (USHORT i = 0; output_path[i]; i++)
        if (is_separator(output_path[i]) || output_path[i] == ':')
            cbDir = (USHORT)(i + 1);
    const char *pchDot = strrchr(output_path + cbDir, '.');
    if (pchDot != NULL && pchDot != output_path + cbDir && strlen(pchDot) >= 2 && strlen(pchDot) <= 4)
        pszExt = pchDot;
    for (USHORT i = 0; i < TEMP_TRIES; i++) {
        snprintf(s_szTempPath, sizeof s_szTempPath, "%.*s" TEMP_PREFIX "%04X%s", (int)cbDir, output_path, i, pszExt);
        rc = DosOpen(s_szTempPath, &output_handle, &usAction, 0, FILE_NORMAL,
                     OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE,
                     0);
        if (rc == NO_ERROR) {
            sfb_OutputOpen = TRUE;
            return NO_ERROR;
        }
        if (rc != ERROR_OPEN_FAILED)
            break;
    }
    s_szTempPath[0] = '\0';
    return rc;
}

void discard_output(void)
{
    if (sfb_OutputOpen)
        DosClose(output_handle);
    sfb_OutputOpen = FALSE;
    if (s_szTempPath[0])
        DosDelete(s_szTempPath, 0);
    s_szTempPath[0] = '\0';
    if (sfb_ClaimedName)
        DosDelete(output_path, 0);
    sfb_ClaimedName = FALSE;
}

SHORT create_output_file(BOOL fClearAttributes)
{
    FILEFINDBUF ffb;
    USHORT rc;

    sfb_ClaimedName = FALSE;
    if (fClearAttributes && find_output_file(&ffb) && (ffb.attrFile & ATTR_CLEARED))
        DosSetFileMode(output_path, (USHORT)(ffb.attrFile & ~ATTR_CLEARED & ~FILE_DIRECTORY), 0);
    rc = claim_output_name();
    if ((rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILENAME_EXCED_RANGE) && keep_dirs) {
        make_output_dirs();
        strcpy(member_name, output_path);
        rc = claim_output_name();
    }
    if (rc != NO_ERROR)
        return -1;
    if (open_temp_file() != NO_ERROR) {
        discard_output();
        return -1;
    }
    strcpy(member_name, output_path);
    return 0;
}

/* The complete temporary file takes the member's name, in place of the file there. */
static USHORT put_output_in_place(void)
{
    USHORT rc;

    DosDelete(output_path, 0);
    rc = DosMove(s_szTempPath, output_path, 0);
    if (rc == NO_ERROR) {
        s_szTempPath[0] = '\0';
        sfb_ClaimedName = FALSE;
    }
    return rc;
}

const char *finish_member_output(USHORT usDate, USHORT usTime, BOOL fCrcOk)
{
    if (run_mode != 'T') {
        FILESTATUS fst;
        USHORT rc;

        write_output(output_buffer, output_fill);
        memset(&fst, 0, sizeof fst);
        fst.fdateLastWrite.day = usDate & 0x1F;
        fst.fdateLastWrite.month = (usDate >> 5) & 0x0F;
        fst.fdateLastWrite.year = usDate >> 9;
        fst.ftimeLastWrite.twosecs = usTime & 0x1F;
        fst.ftimeLastWrite.minutes = (usTime >> 5) & 0x3F;
        fst.ftimeLastWrite.hours = usTime >> 11;
        DosSetFileInfo(output_handle, FIL_STANDARD, (PBYTE)&fst, 12);
        rc = DosClose(output_handle);
        sfb_OutputOpen = FALSE;
        /* Output that did not reach the disk whole never takes the member's name. */
        if (rc != NO_ERROR) {
            discard_output();
            snprintf(s_szResult, sizeof s_szResult, "Error (%u) closing file", (unsigned)rc);
            return s_szResult;
        }
        if (s_usWriteError == 0)
            s_usWriteError = put_output_in_place();
        if (s_usWriteError != 0) {
            discard_output();
            snprintf(s_szResult, sizeof s_szResult, "Error (%u) writing file", (unsigned)s_usWriteError);
            return s_szResult;
        }
    }
    if (fCrcOk)
        return "ok";
    return run_mode == 'T' ? "Error!  Fails CRC check" : "Warning!  Fails CRC check";
}

void begin_member_io(const member_job *pJob)
{
    crc16_register = 0;
    crc32_register = 0xFFFFFFFFUL;
    end_of_input = 0;
    output_fill = 0;
    output_crc_mark = 0;
    buffered_count = 0;
    read_index = 0;
    output_count = 0;
    zip_bit_buffer = 0;
    zip_bit_count = 0;
    s_usWriteError = 0;
    packed_remaining = pJob->ulPackedSize;
    member_length = pJob->ulLength;
#ifdef QUARN_FUZZ_MEMBER_LIMIT
    if (member_length > QUARN_FUZZ_MEMBER_LIMIT)
        member_length = QUARN_FUZZ_MEMBER_LIMIT;
#endif
    member_flags = pJob->fsFlags;
    member_method = pJob->usMethod;
    if (pJob->pfnReset)
        pJob->pfnReset();
}

void run_member_sequence(const member_job *pJob)
{
    const char *pszVerb = "Testing";
    BOOL fCrcOk;

    check_signal();
    if (run_mode != 'O' && run_mode != 'T' && !check_existing_file(pJob->usDate, pJob->usTime))
        return;
    begin_member_io(pJob);
    if (run_mode != 'T') {
        if (create_output_file(pJob->fClearAttributes) != 0) {
            USHORT cch = (USHORT)strlen(output_path);
            msg_printf("\nUnable to create output file %s\n", output_path);
            /* A stored folder has no file to write: that is no failure. */
            if (cch == 0 || output_path[cch - 1] != '\\')
                note_failure();
            return;
        }
        pszVerb = pJob->pszVerb;
    }
    msg_printf("%s %s ", pszVerb, member_name);
    if (pJob->pfnDecode == NULL) {
        msg_printf("-  Unknown method - File not procsesed\n");
        note_failure();
        if (run_mode != 'T')
            discard_output();
        return;
    }
    pJob->pfnDecode();
    update_output_crc(pJob->fCrc32 ? 1 : 0);
    if (pJob->fCrc32)
        fCrcOk = (ULONG)~crc32_register == pJob->ulStoredCrc;
    else
        fCrcOk = crc16_register == (USHORT)pJob->ulStoredCrc;
    /* Output shorter or longer than the header says is damage, whatever the CRC of it says. */
    if (output_count != pJob->ulLength)
        fCrcOk = FALSE;
    const char *pszResult = finish_member_output(pJob->usDate, pJob->usTime, fCrcOk);
    BOOL fWritten = strncmp(pszResult, "Error (", 7) != 0; /* a file that was not written is not there */
    if (run_mode != 'T' && pJob->fSetAttributes && fWritten)
        DosSetFileMode(member_name, pJob->usAttributes, 0);
    if (strcmp(pszResult, "ok") != 0)
        note_failure();
    msg_printf("- %s\n", pszResult);
}
