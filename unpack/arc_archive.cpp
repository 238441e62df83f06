/* ARC archives: header search, member walk, listing, extraction. */
#include <string.h>

#include "arc_crunch.h"
#include "arc_lzw.h"
#include "arc_rle.h"
#include "arc_squeeze.h"
#include "unpack.h"

#define ARC_MARKER 0x1A
#define ARC_HEADER_SIZE 29
#define ARC_NAME_CHARS 12 /* of the 13-byte name field; what follows its NUL is junk */

/* Header field offsets. */
#define ARC_OFF_METHOD 1
#define ARC_OFF_NAME 2
#define ARC_OFF_PACKED 15
#define ARC_OFF_DATE 19
#define ARC_OFF_TIME 21
#define ARC_OFF_CRC 23
#define ARC_OFF_LENGTH 25

typedef struct tag_arc_method {
    const char *pszLabel; /* listing, 8 characters */
    const char *pszVerb;  /* extraction, 11 characters */
    void (*pfnDecode)(void);
} arc_method;

/* Methods 2 to 9, then every other value. */
static const arc_method s_aMethods[] = {
    {" Stored ", "Extracting ", copy_stored_crc16},
    {" Packed ", "UnPacking  ", arc_unpack_member},
    {"Squeezed", "UnSqueezing", arc_unsqueeze_member},
    {"Crunched", "UnCrunching", arc_uncrunch_member},
    {"Crunched", "UnCrunching", arc_uncrunch_member},
    {"Crunched", "UnCrunching", arc_uncrunch_member},
    {"Crunched", "UnCrunching", arc_lzw_member},
    {"Squashed", "UnSquashing", arc_lzw_member},
    {"Unknown!", "*Ignoring* ", NULL},
};

#define ARC_FIRST_METHOD 2
#define ARC_LAST_METHOD 9

/* arc_header as stored. */
static BYTE sabHeader[ARC_HEADER_SIZE];

static USHORT arc_word(USHORT usOffset)
{
    return (USHORT)(sabHeader[usOffset] | (sabHeader[usOffset + 1] << 8));
}

static ULONG arc_long(USHORT usOffset)
{
    return arc_word(usOffset) | ((ULONG)arc_word(usOffset + 2) << 16);
}

static BOOL is_header_method(signed char chMethod)
{
    return chMethod >= ARC_FIRST_METHOD && chMethod <= ARC_LAST_METHOD;
}

static const arc_method *arc_method_of_header(void)
{
    signed char chMethod = (signed char)sabHeader[ARC_OFF_METHOD];
    if (!is_header_method(chMethod))
        return &s_aMethods[ARC_LAST_METHOD - ARC_FIRST_METHOD + 1];
    return &s_aMethods[chMethod - ARC_FIRST_METHOD];
}

/* Every member starts outside a run and with an empty squeeze bit reader. */
static void arc_reset_member(void)
{
    reset_rle_stage();
    reset_squeeze_bits();
}

LONG find_arc_header(void)
{
    ULONG ulBase = archive_tell();
    USHORT cbRead = archive_read(input_buffer, INPUT_BUFFER_SIZE);

    if (cbRead < ARC_HEADER_SIZE)
        return -1;
    for (USHORT i = 0; i + 1 < cbRead; i++) {
        if (input_buffer[i] != ARC_MARKER)
            continue;
        signed char chMethod = (signed char)input_buffer[i + 1];
        if (chMethod == 0)
            return -1;
        if (is_header_method(chMethod))
            return (LONG)(ulBase + i);
    }
    return -1;
}

static void list_arc_member(void)
{
    ULONG ulPacked = arc_long(ARC_OFF_PACKED), ulLength = arc_long(ARC_OFF_LENGTH);
    USHORT ausWhen[6];

    if (member_count == 0)
        msg_printf("    Name        Size     Method    Length    %%     Date      Time  \n"
                   "------------  --------  --------  --------  ---  --------  --------\n");
    member_count++;
    split_dos_date_time(arc_word(ARC_OFF_DATE), arc_word(ARC_OFF_TIME), ausWhen);
    msg_printf("%-12.12s  %8lu  %8.8s  %8lu  %2.2u%c  %2u/%2.2u/%2.2u  %2u:%2.2u:%2.2u\n", member_name,
               (unsigned long)ulPacked, arc_method_of_header()->pszLabel, (unsigned long)ulLength,
               savings_percent(ulPacked, ulLength), '%', ausWhen[0], ausWhen[1], ausWhen[2], ausWhen[3], ausWhen[4],
               ausWhen[5]);
    total_packed += ulPacked;
    total_length += ulLength;
}

static void extract_arc_member(void)
{
    const arc_method *pMethod = arc_method_of_header();
    member_job job;

    /* ARC keeps no directories: only the name after the last separator is used. */
    if (!build_output_path(member_name, FALSE))
        return;
    memset(&job, 0, sizeof job);
    job.usDate = arc_word(ARC_OFF_DATE);
    job.usTime = arc_word(ARC_OFF_TIME);
    job.ulPackedSize = arc_long(ARC_OFF_PACKED);
    job.ulLength = arc_long(ARC_OFF_LENGTH);
    job.ulStoredCrc = arc_word(ARC_OFF_CRC);
    job.usMethod = sabHeader[ARC_OFF_METHOD];
    job.pszVerb = pMethod->pszVerb;
    job.pfnDecode = pMethod->pfnDecode;
    job.pfnReset = arc_reset_member;
    if (archive_seek(header_position + ARC_HEADER_SIZE) != NO_ERROR)
        return;
    run_member_sequence(&job);
}

/* Reads the header at header_position and takes its name; FALSE when none is left. */
static BOOL read_arc_header(void)
{
    USHORT cch = 0;

    if (archive_seek(header_position) != NO_ERROR || archive_read(sabHeader, ARC_HEADER_SIZE) != ARC_HEADER_SIZE)
        return FALSE;
    while (cch < ARC_NAME_CHARS && sabHeader[ARC_OFF_NAME + cch] != 0) {
        member_name[cch] = (char)sabHeader[ARC_OFF_NAME + cch];
        cch++;
    }
    member_name[cch] = '\0';
    return TRUE;
}

/* Moves header_position past the member's data; FALSE when the archive ends there. */
static BOOL advance_to_next_header(void)
{
    ULONG ulData = header_position + ARC_HEADER_SIZE;
    ULONG ulNext = ulData + arc_long(ARC_OFF_PACKED);

    /* A size that wraps around would send the walk back over the archive for ever. */
    if (ulNext < ulData)
        return FALSE;
    header_position = ulNext;
    /* The search only says whether a header follows; the next one is read right here. */
    return archive_seek(header_position) == NO_ERROR && find_arc_header() >= 0;
}

void walk_arc_archive(void)
{
    while (read_arc_header()) {
        if (member_selected(member_name)) {
            if (run_mode == 'V')
                list_arc_member();
            else
                extract_arc_member();
        }
        if (!advance_to_next_header())
            break;
    }
    if (run_mode == 'V' && member_count != 0)
        msg_printf("------------  --------            --------  ---\nTotal: %5u  %8lu            %8lu  %2.2u%c\n",
                   member_count, (unsigned long)total_packed, (unsigned long)total_length,
                   savings_percent(total_packed, total_length), '%');
}
