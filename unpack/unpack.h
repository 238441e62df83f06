/* Run state and member machinery shared by the extractor's command line, walkers and decoders. */
#ifndef UNPACK_H
#define UNPACK_H

#include <os2.h>

#define INPUT_BUFFER_SIZE 16384
#define OUTPUT_BUFFER_SIZE 32768
#define OUTPUT_WINDOW_KEEP 8192 /* history kept by the window mode of put_output_byte */
#define ARCHIVE_LIST_MAX 128
#define ARCHIVE_NAME_SIZE CCHMAXPATHCOMP /* host names are longer than 8.3 */
#define PATTERN_MAX 23
#define NAME_SIZE 128    /* member_name, output_path: 127 characters and the terminator */
#define COMMENT_SIZE 1025

/* ---- command line and run state ---- */

typedef struct tag_name_pattern {
    char achDir[115]; /* upper-case directory ending in '\', zero-filled */
    char achBase[8];  /* '?' accepts any character or none */
    char achExt[3];
    char chEnd;
} name_pattern;

extern char run_mode; /* 0, 'E', 'N', 'O', 'T', 'V' or 'X' */
extern BOOL keep_dirs;
extern char password[128];
extern char archive_search_names[3][CCHMAXPATH];
extern char archive_dir[CCHMAXPATH];
extern char output_dir[NAME_SIZE];
extern name_pattern member_patterns[PATTERN_MAX];
extern USHORT pattern_count;

extern char archive_path[CCHMAXPATH];
extern HFILE archive_handle;
extern ULONG header_position;
extern char archive_comment[COMMENT_SIZE];
extern USHORT member_count;
extern ULONG total_packed;
extern ULONG total_length;

void parse_argument(const char *pszArg);
int unpack_main(int argc, char **argv);
void make_name_pattern(const char *pszText, name_pattern *pPattern);
SHORT match_member_name(const char *pszName, const name_pattern *pPattern);
BOOL member_selected(const char *pszName);
USHORT savings_percent(ULONG ulPacked, ULONG ulLength);
/* Month, day, year, hour, minute, seconds of a packed DOS date and time, for "%2u/%2.2u/%2.2u". */
void split_dos_date_time(USHORT usDate, USHORT usTime, USHORT ausOut[6]);

/* Formatted output to standard output, through the kernel (code page 850 to the console). */
void msg_printf(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));

/* Reads exactly cb bytes from the archive; returns the count read. */
USHORT archive_read(void *pBuf, USHORT cb);
/* Seeks the archive to an absolute position; returns the kernel's result. */
USHORT archive_seek(ULONG ulPosition);
/* The archive's current position. */
ULONG archive_tell(void);

/* ---- member input, output and CRC ---- */

extern BYTE *input_buffer;
extern BYTE *output_buffer;
extern USHORT buffered_count;
extern USHORT read_index;
extern ULONG packed_remaining;
extern SHORT end_of_input; /* 0 running, -1 data ended, -2 LZW stream ended, -3 stack overflow */
extern USHORT member_flags;
extern ULONG zip_keys[3];
extern ULONG initial_zip_keys[3];
extern USHORT output_fill;
extern ULONG output_count;
extern USHORT crc16_register;
extern ULONG crc32_register;
extern HFILE output_handle;
extern char output_path[NAME_SIZE];
extern char member_name[NAME_SIZE];
extern USHORT member_method; /* the current member's method, for decoders that serve several */
extern ULONG member_length;  /* the current member's unpacked length from its header */

extern const USHORT crc16_table[256];
extern const ULONG crc32_table[256];

USHORT refill_input(void); /* slow path of read_member_byte */
void flush_output(SHORT sMode); /* slow path of put_output_byte: the buffer is full */

static inline BYTE read_member_byte(void)
{
    if (buffered_count == 0 && refill_input() == 0) {
        end_of_input = -1;
        return 0;
    }
    buffered_count--;
    return input_buffer[read_index++];
}

/* mode 0: CRC-16; 1: CRC-32; -1: CRC-32 and the last 8192 bytes stay in output_buffer. */
static inline void put_output_byte(SHORT sMode, BYTE b)
{
    if (sMode != 0)
        crc32_register = crc32_table[(crc32_register ^ b) & 0xFF] ^ (crc32_register >> 8);
    else
        crc16_register = (USHORT)(crc16_table[(crc16_register ^ b) & 0xFF] ^ (crc16_register >> 8));
    output_buffer[output_fill++] = b;
    output_count++;
    if (output_fill == OUTPUT_BUFFER_SIZE)
        flush_output(sMode);
}

/* Decoders of stored members: bytes copied as they are, with CRC-16 (ARC, LZH) or CRC-32 (ZIP). */
void copy_stored_crc16(void);
void copy_stored_crc32(void);

void update_keys(BYTE c);
BYTE decrypt_byte(void);
void set_initial_zip_keys(const char *pszPassword);

/* What a walker knows about one selected member, for the shared member sequence. */
typedef struct tag_member_job {
    USHORT usDate, usTime;     /* packed DOS values from the header */
    ULONG ulPackedSize;        /* becomes packed_remaining */
    ULONG ulLength;            /* becomes member_length */
    ULONG ulStoredCrc;
    USHORT usMethod;           /* becomes member_method */
    USHORT fsFlags;            /* becomes member_flags */
    BOOL fCrc32;               /* ZIP: CRC-32, inverted at the end; else CRC-16 */
    BOOL fClearAttributes;     /* create_output_file's argument */
    BOOL fSetAttributes;       /* set usAttributes on the file after closing */
    USHORT usAttributes;
    const char *pszVerb;       /* 11-character verb for the method */
    void (*pfnDecode)(void);   /* NULL: unknown method */
    void (*pfnReset)(void);    /* the decoder's own state reset, or NULL */
} member_job;

/* Builds output_path from output_dir and a stored name: the whole path under fKeepPath, else the
   part after its last separator. A drive prefix, leading separators and ".." are never carried
   in. Prints a line and returns FALSE when the name cannot be used. */
BOOL build_output_path(const char *pszStoredName, BOOL fKeepPath);

/* Steps 2 to 8 of the member sequence, once output_path is built and the archive is positioned
   at the member's data. */
void run_member_sequence(const member_job *pJob);

BOOL check_existing_file(USHORT usDate, USHORT usTime);
SHORT create_output_file(BOOL fClearAttributes);
const char *finish_member_output(USHORT usDate, USHORT usTime, BOOL fCrcOk);

/* ---- shared by the ZIP decoders ---- */

extern ULONG zip_bit_buffer;
extern USHORT zip_bit_count;

static inline USHORT zip_read_bits(USHORT n)
{
    while (zip_bit_count < n) {
        zip_bit_buffer |= (ULONG)read_member_byte() << zip_bit_count;
        zip_bit_count += 8;
    }
    USHORT v = (USHORT)(zip_bit_buffer & ((1UL << n) - 1));
    zip_bit_buffer >>= n;
    zip_bit_count -= n;
    return v;
}

/* Repeats count bytes of earlier output from output_buffer position usFrom (mode as for
   put_output_byte: -1 keeps the window across flushes). */
void zip_copy_match(SHORT sMode, USHORT usFrom, ULONG ulCount);

/* ---- the archive kinds ---- */

BOOL zip_find_end_record(void);
void zip_walk_members(void);
LONG find_arc_header(void); /* file position of the next header, or -1 for none */
void walk_arc_archive(void);
void lzh_walk_members(void);

/* Ends the run at once with an exit status. */
void end_run(int iStatus) __attribute__((noreturn));

#endif
