/* The run: banner and usage, work blocks, the archive search and each archive's detection and walk. */
#include "unpack.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Expands the archive names from the command line into a list, then opens each file found, works
// out its format from its contents and hands it to the walker for that format. The walkers and the
// read and seek helpers share one open handle, so only one archive is in work at a time. Arguments
// are parsed before the search, and the work blocks must exist before it too, as the list and the
// detection use them.
char archive_path[CCHMAXPATH];
HFILE archive_handle;
ULONG header_position;
char archive_comment[COMMENT_SIZE];
USHORT member_count;
ULONG total_packed;
ULONG total_length;

static char (*s_pachArchiveList)[ARCHIVE_NAME_SIZE];
static USHORT s_cArchives;
static ULONG s_cArchivesLeftOut; /* found when the list was full */
static BOOL sfb_Failed;          /* a member or an archive could not be read, tested or written */
static BOOL sfb_NoArchive;       /* a file named was no archive */

static const char *const s_apszUsage[] = {
    "Usage: Unbox2 [options] infile[.ext] [d:path\\] [file] ... ",
    "",
    "  -d = Retain dir info from infile (.ZIP or .LZH only)",
    "  -n = Extract only new(er) members",
    "  -o = Overwrite existing files while extracting",
    "  -s<psw> = Specify password for encrypted member(s) (.ZIP only)",
    "  -t = Test integrity of members in infile",
    "  -v = Verbose listing of members in infile",
    "  -x = Extract selected members from infile [default]",
    "",
    "infile = archive file name (wildcards ok). Default extensions are ZIP/ARC/LZH",
    "[d:path\\] = Output drive and/or directory for extracted files",
    "[file] = Member(s) to be extracted (wildcards ok).  Default is all members",
    "",
};

void end_run(int iStatus) { exit(iStatus); }

void note_failure(void) { sfb_Failed = TRUE; }
void note_no_archive(void) { sfb_NoArchive = TRUE; }
int run_status(void) { return sfb_Failed ? 2 : sfb_NoArchive ? 3 : 0; }

// A failed read and the end of the file both give 0; a short read gives the count that arrived.
USHORT archive_read(void *pBuf, USHORT cb)
{
    USHORT cbRead = 0;
    if (DosRead(archive_handle, pBuf, cb, &cbRead) != NO_ERROR)
        return 0;
    return cbRead;
}

// Returns the system's error code, so success is NO_ERROR, not TRUE.
USHORT archive_seek(ULONG ulPosition)
{
    ULONG ulNew;
    return DosChgFilePtr(archive_handle, (LONG)ulPosition, FILE_BEGIN, &ulNew);
}

// A move by zero from the current place reports the position without changing it; a failure gives
// 0.
ULONG archive_tell(void)
{
    ULONG ulNew = 0;
    DosChgFilePtr(archive_handle, 0, FILE_CURRENT, &ulNew);
    return ulNew;
}

// Ends the run on failure, so callers use the result untested. The size is a USHORT, which the
// product of list length and name size must fit.
static BYTE *alloc_block(USHORT cb)
{
    SEL sel;
    if (DosAllocSeg(cb, &sel, SEG_NONSHARED) != NO_ERROR) {
        msg_printf("Unable to allocate sufficient memory!\n");
        end_run(1);
    }
    return (BYTE *)MAKEP(sel, 0);
}

static void collect_archives(const char *pszSearch)
{
    FILEFINDBUF ffb;
    HDIR hdir = HDIR_SYSTEM;
    USHORT cFound = 1;

    if (pszSearch[0] == '\0')
        return;
    if (DosFindFirst(pszSearch, &hdir, FILE_NORMAL, &ffb, sizeof ffb, &cFound, 0) != NO_ERROR)
        return;
    /* Names past the list's end are counted, so that the run can say what it left out. */
    while (cFound == 1) {
        if (s_cArchives < ARCHIVE_LIST_MAX)
            snprintf(s_pachArchiveList[s_cArchives++], ARCHIVE_NAME_SIZE, "%s", ffb.achName);
        else
            s_cArchivesLeftOut++;
        if (DosFindNext(hdir, &ffb, sizeof ffb, &cFound) != NO_ERROR)
            break;
    }
    DosFindClose(hdir);
}

// Byte 0 holds the header's size and byte 1 the sum, modulo 256, of that many bytes from byte 2
// on. The bytes read stay in input_buffer for the caller's own test.
static BOOL is_lzh_start(void)
{
    USHORT cbRead, cbHeader;
    BYTE bSum = 0;

    if (archive_seek(0) != NO_ERROR)
        return FALSE;
    // The largest header accepted, 82 bytes, ends at byte 84 with its two leading bytes, so one
    // read covers it.
    cbRead = archive_read(input_buffer, 85);
    if (cbRead == 0)
        return FALSE;
    cbHeader = input_buffer[0];
    if (cbHeader < 1 || cbHeader > 82 || 2 + cbHeader > cbRead)
        return FALSE;
    for (USHORT i = 0; i < cbHeader; i++)
        bSum = (BYTE)(bSum + input_buffer[2 + i]);
    return bSum == input_buffer[1];
}

/* 1 ZIP, 2 ARC, 3 LZH, 0 none. */
static USHORT detect_archive_kind(void)
{
    LONG lHeader;

    // Cleared for each archive, or the title line could show the comment of the one before.
    archive_comment[0] = '\0';
    if (zip_find_end_record())
        return 1;
    if (is_lzh_start()) {
        /* An ARC archive's first header passes that checksum by chance once in 256 (its date,
           time and CRC are in the sum). It is ARC when an ARC header starts the file and the
           five bytes an LZH header keeps its method in are not shaped like a method ("-lh1-"):
           with the ARC marker first, the header is 26 bytes, so those bytes were read. */
        BOOL fArcLike = input_buffer[0] == 0x1A && !(input_buffer[2] == '-' && input_buffer[6] == '-');
        header_position = 0;
        // Only a header at offset 0 overrules the LZH checksum; the search further down accepts
        // one at any offset and records where it was found.
        if (fArcLike && archive_seek(0) == NO_ERROR && find_arc_header() == 0)
            return 2;
        return 3;
    }
    if (archive_seek(0) == NO_ERROR && (lHeader = find_arc_header()) >= 0) {
        header_position = (ULONG)lHeader;
        return 2;
    }
    return 0;
}

void process_archive(void)
{
    USHORT usAction, usKind;

    if (DosOpen(archive_path, &archive_handle, &usAction, 0, FILE_NORMAL, FILE_OPEN,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0) != NO_ERROR) {
        msg_printf("Unable to open input file %s\n", archive_path);
        note_failure();
        return;
    }
    usKind = detect_archive_kind();
    if (usKind == 0) {
        msg_printf("Error - file %s is not an .ARC, .ZIP, or .LZH file\n", archive_path);
        note_no_archive();
    } else {
        const char *pszVerb = run_mode == 'V' ? "Listing" : run_mode == 'T' ? "Testing" : "Processing";
        /* The comment keeps its own line ends; names never break a line. */
        msg_printf("%s file: %s %c ", pszVerb, archive_path, archive_comment[0] ? '-' : ' ');
        msg_text(archive_comment);
        msg_printf("\n\n");
        if (usKind == 1)
            zip_walk_members();
        else if (usKind == 2)
            walk_arc_archive();
        else
            lzh_walk_members();
    }
    DosClose(archive_handle);
}

int unpack_main(int argc, char **argv)
{
    catch_signals();
    msg_printf("Unbox2 (tm) - An UnZIP/UnARC/UnLZH Utility for OS/2 - Ver. 1.7 - 09/21/89\n\n");
    if (argc < 2) {
        for (const char *pszLine : s_apszUsage)
            msg_printf("%s\n", pszLine);
        return 1;
    }
    for (int i = 1; i < argc; i++)
        parse_argument(argv[i]);
    input_buffer = alloc_block(INPUT_BUFFER_SIZE);
    output_buffer = alloc_block(OUTPUT_BUFFER_SIZE);
    s_pachArchiveList = (char (*)[ARCHIVE_NAME_SIZE])alloc_block(ARCHIVE_LIST_MAX * ARCHIVE_NAME_SIZE);
    for (USHORT i = 0; i < 3; i++)
        collect_archives(archive_search_names[i]);
    if (s_cArchives == 0) {
        msg_printf("Error!  No files found to process.\n");
        return 1;
    }
    for (USHORT i = 0; i < s_cArchives; i++) {
        member_count = 0;
        total_packed = 0;
        total_length = 0;
        snprintf(archive_path, sizeof archive_path, "%s%s", archive_dir, s_pachArchiveList[i]);
        for (char *p = archive_path; *p; p++)
            if (*p >= 'a' && *p <= 'z')
                *p = (char)(*p - 'a' + 'A');
        process_archive();
        msg_printf("\n");
    }
    if (s_cArchivesLeftOut != 0) {
        msg_printf("%lu more archive files were not processed: one run takes at most %u.\n",
                   (unsigned long)s_cArchivesLeftOut, (unsigned)ARCHIVE_LIST_MAX);
        note_failure();
    }
    check_signal();
    return run_status();
}
