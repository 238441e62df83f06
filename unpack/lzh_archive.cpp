/* LZH archives: header chain walk, listing, extraction. */
#include <string.h>

#include "lzh_melt.h"
#include "unpack.h"

#define LZH_HEADER_MAX 82 /* header bytes after the size and checksum bytes */
#define LZH_NAME_OFFSET 22

/* Header field offsets, counted from the size byte. */
#define LZH_OFF_METHOD 2
#define LZH_OFF_PACKED 7
#define LZH_OFF_LENGTH 11
#define LZH_OFF_TIME 15
#define LZH_OFF_DATE 17
#define LZH_OFF_ATTRIBUTES 19
#define LZH_OFF_NAME_LENGTH 21

/* A name must leave room for the CRC inside the header, so it always fits member_name. */
static_assert(LZH_HEADER_MAX - LZH_NAME_OFFSET < NAME_SIZE, "LZH names fit member_name");

typedef struct tag_lzh_method {
    char achId[5];
    const char *pszLabel; /* listing */
    const char *pszVerb;  /* extraction, 11 characters */
    void (*pfnDecode)(void);
    void (*pfnReset)(void);
} lzh_method;

static const lzh_method s_aMethods[3] = {
    {{'-', 'l', 'h', '0', '-'}, " Stored ", "Extracting ", copy_stored_crc16, NULL},
    {{'-', 'l', 'h', '1', '-'}, " Frozen ", " Melting   ", melt_member, lzh_reset_bits},
    {{0}, "Unknown!", "*Ignoring* ", NULL, NULL},
};

/* The member record: the size byte, the checksum and the header as read. */
static BYTE sabHeader[2 + LZH_HEADER_MAX];

static USHORT lzh_word(USHORT usOffset)
{
    return (USHORT)(sabHeader[usOffset] | (sabHeader[usOffset + 1] << 8));
}

static ULONG lzh_long(USHORT usOffset)
{
    return lzh_word(usOffset) | ((ULONG)lzh_word(usOffset + 2) << 16);
}

static USHORT lzh_method_index(void)
{
    for (USHORT i = 0; i < 2; i++)
        if (memcmp(sabHeader + LZH_OFF_METHOD, s_aMethods[i].achId, 5) == 0)
            return i;
    return 2;
}

/* Reads the header at header_position into the member record and moves header_position past
   its data. FALSE for a missing or damaged header, which ends the walk. */
static BOOL lzh_read_header(void)
{
    BYTE cbHeader, bSum = 0;
    USHORT cchName;
    ULONG ulData, ulNext;

    if (archive_seek(header_position) != NO_ERROR || archive_read(&cbHeader, 1) != 1)
        return FALSE;
    /* 0 is the end of the archive; sizes of 128 and more, negative as signed bytes, end it too. */
    if (cbHeader == 0 || cbHeader > LZH_HEADER_MAX)
        return FALSE;
    sabHeader[0] = cbHeader;
    if (archive_read(sabHeader + 1, (USHORT)(cbHeader + 1)) != cbHeader + 1)
        return FALSE;
    for (USHORT i = 0; i < cbHeader; i++)
        bSum = (BYTE)(bSum + sabHeader[2 + i]);
    if (bSum != sabHeader[1])
        return FALSE;
    /* The name and the CRC after it must lie inside the header. */
    cchName = sabHeader[LZH_OFF_NAME_LENGTH];
    if (cbHeader < LZH_NAME_OFFSET + cchName)
        return FALSE;
    ulData = archive_tell();
    ulNext = ulData + lzh_long(LZH_OFF_PACKED);
    /* A size that wraps around would send the walk back over the archive for ever. */
    if (ulNext < ulData)
        return FALSE;
    header_position = ulNext;
    memcpy(member_name, sabHeader + LZH_NAME_OFFSET, cchName);
    member_name[cchName] = '\0';
    for (char *p = member_name; *p; p++)
        if (*p == '/')
            *p = '\\';
    return TRUE;
}

static void lzh_list_member(void)
{
    ULONG ulPacked = lzh_long(LZH_OFF_PACKED), ulLength = lzh_long(LZH_OFF_LENGTH);
    USHORT ausWhen[6];

    if (member_count == 0)
        msg_printf("  Size    Method   Length    %%     Date      Time       Name\n"
                   "--------  ------  --------  ---  --------  --------  ------------\n");
    member_count++;
    split_dos_date_time(lzh_word(LZH_OFF_DATE), lzh_word(LZH_OFF_TIME), ausWhen);
    msg_printf("%8lu %8.8s %8lu  %2.2u%c  %2u/%2.2u/%2.2u  %2u:%2.2u:%2.2u  %s\n", (unsigned long)ulPacked,
               s_aMethods[lzh_method_index()].pszLabel, (unsigned long)ulLength, savings_percent(ulPacked, ulLength),
               '%', ausWhen[0], ausWhen[1], ausWhen[2], ausWhen[3], ausWhen[4], ausWhen[5], member_name);
    total_packed += ulPacked;
    total_length += ulLength;
}

static void lzh_print_totals(void)
{
    msg_printf("--------          --------  ---                      ------------\n"
               "%8lu          %8lu  %2.2u%c                      Total: %5u\n",
               (unsigned long)total_packed, (unsigned long)total_length, savings_percent(total_packed, total_length),
               '%', member_count);
}

/* Tests or extracts the member whose header is in the record; its data start at ulData. */
static void lzh_extract_member(ULONG ulData)
{
    const lzh_method *pMethod = &s_aMethods[lzh_method_index()];
    member_job job;

    if (!build_output_path(member_name, keep_dirs))
        return;
    memset(&job, 0, sizeof job);
    job.usDate = lzh_word(LZH_OFF_DATE);
    job.usTime = lzh_word(LZH_OFF_TIME);
    job.ulPackedSize = lzh_long(LZH_OFF_PACKED);
    job.ulLength = lzh_long(LZH_OFF_LENGTH);
    job.ulStoredCrc = lzh_word(LZH_NAME_OFFSET + sabHeader[LZH_OFF_NAME_LENGTH]);
    job.usMethod = (USHORT)(pMethod - s_aMethods);
    job.fSetAttributes = TRUE;
    job.usAttributes = lzh_word(LZH_OFF_ATTRIBUTES);
    job.pszVerb = pMethod->pszVerb;
    job.pfnDecode = pMethod->pfnDecode;
    job.pfnReset = pMethod->pfnReset;
    if (archive_seek(ulData) != NO_ERROR)
        return;
    run_member_sequence(&job);
}

void lzh_walk_members(void)
{
    while (lzh_read_header()) {
        if (!member_selected(member_name))
            continue;
        if (run_mode == 'V')
            lzh_list_member();
        else
            lzh_extract_member(header_position - lzh_long(LZH_OFF_PACKED));
    }
    if (run_mode == 'V' && member_count != 0)
        lzh_print_totals();
}
