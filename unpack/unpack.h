/* Run state and member machinery shared by the extractor's command line, walkers and decoders. */
#ifndef UNPACK_H
#define UNPACK_H

#include <os2.h>

#include <signal.h>
#include <string.h>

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

/* Formatted output to standard output, through the kernel (code page 850 to the console). What
   a %s puts in is a name, whose control bytes the console shows as glyphs. */
void msg_printf(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
/* A text from outside that may keep its line ends (an archive comment). */
void msg_text(const char *pszText);

/* ---- how the run ends ---- */

/* A member or an archive could not be read, tested or written: the run ends with status 2. */
void note_failure(void);
/* A named file is no archive: status 3 when nothing failed. */
void note_no_archive(void);
/* 0, 2 or 3, as the run has gone so far. */
int run_status(void);

/* The signal (SIGINT, SIGTERM) that came while the run could not stop, 0 if none. */
extern volatile sig_atomic_t pending_signal;
/* SIGXFSZ ignored (a write beyond the file-size limit fails), SIGINT and SIGTERM held. */
void catch_signals(void);
/* Removes the output of the member being written, writes out the console, ends by the signal. */
void end_on_signal(void) __attribute__((noreturn));
/* Where the run may stop: a held signal ends it here. */
static inline void check_signal(void)
{
    if (pending_signal != 0)
        end_on_signal();
}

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
extern USHORT output_crc_mark; /* output_buffer bytes before it are counted in the CRC registers */
extern ULONG output_count;
extern USHORT crc16_register;
extern ULONG crc32_register;
extern HFILE output_handle;
extern char output_path[NAME_SIZE];
extern char member_name[NAME_SIZE];
extern USHORT member_method; /* the current member's method, for decoders that serve several */
extern ULONG member_length;  /* the current member's unpacked length from its header */

extern const ULONG *const crc32_table; /* the byte-at-a-time CRC-32 table, for the cipher */

/* The CRC registers carried over cb more bytes. */
USHORT crc16_update(USHORT usCrc, const BYTE *pb, ULONG cb);
ULONG crc32_update(ULONG ulCrc, const BYTE *pb, ULONG cb);

USHORT refill_input(void); /* slow path of read_member_byte */
void flush_output(SHORT sMode); /* slow path of put_output_byte: the buffer is full */
/* Counts the output written since output_crc_mark in the CRC (mode as for put_output_byte);
   the writer does it at every flush, the member sequence once more at the end. */
void update_output_crc(SHORT sMode);

static inline BYTE read_member_byte(void)
{
    if (buffered_count == 0 && refill_input() == 0) {
        end_of_input = -1;
        return 0;
    }
    buffered_count--;
    return input_buffer[read_index++];
}

/* mode 0: CRC-16; 1: CRC-32; -1: CRC-32 and the last 8192 bytes stay in output_buffer. The CRC
   is taken over the buffer as it is flushed. */
static inline void put_output_byte(SHORT sMode, BYTE b)
{
    output_buffer[output_fill++] = b;
    output_count++;
    if (output_fill == OUTPUT_BUFFER_SIZE)
        flush_output(sMode);
}

/* Copies 16 bytes in one move: all are read before any is written. */
static inline void copy_16_bytes(BYTE *pbTo, const BYTE *pbFrom)
{
    BYTE ab[16];
    memcpy(ab, pbFrom, 16);
    memcpy(pbTo, ab, 16);
}

/* Copies cb bytes that do not overlap; strings of 16 bytes and less, the common ones, in two
   moves that read and write nothing outside them. */
static inline void copy_bytes(BYTE *pbTo, const BYTE *pbFrom, USHORT cb)
{
    ULONG ul1, ul2;
    unsigned long long ull1, ull2;

    if (cb > 16) {
        memcpy(pbTo, pbFrom, cb);
    } else if (cb >= 8) {
        memcpy(&ull1, pbFrom, 8);
        memcpy(&ull2, pbFrom + cb - 8, 8);
        memcpy(pbTo, &ull1, 8);
        memcpy(pbTo + cb - 8, &ull2, 8);
    } else if (cb >= 4) {
        memcpy(&ul1, pbFrom, 4);
        memcpy(&ul2, pbFrom + cb - 4, 4);
        memcpy(pbTo, &ul1, 4);
        memcpy(pbTo + cb - 4, &ul2, 4);
    } else {
        for (USHORT i = 0; i < cb; i++)
            pbTo[i] = pbFrom[i];
    }
}

void put_output_run_split(SHORT sMode, const BYTE *pb, USHORT cb); /* slow path of put_output_run */

/* Writes cb bytes from pb, as put_output_byte would one by one. */
static inline void put_output_run(SHORT sMode, const BYTE *pb, USHORT cb)
{
    if (cb >= OUTPUT_BUFFER_SIZE - output_fill) {
        put_output_run_split(sMode, pb, cb);
        return;
    }
    copy_bytes(output_buffer + output_fill, pb, cb);
    output_fill = (USHORT)(output_fill + cb);
    output_count += cb;
}

/* Decoders of stored members: bytes copied as they are, with CRC-16 (ARC, LZH) or CRC-32 (ZIP). */
void copy_stored_crc16(void);
void copy_stored_crc32(void);

void update_keys(BYTE c);
BYTE decrypt_byte(void);
/* Deciphers cb bytes in place, as decrypt_byte and update_keys would byte by byte. */
void decrypt_block(BYTE *pb, USHORT cb);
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

/* Starts the input and output of one member: the CRC registers, the buffers, the job's packed size,
   length, flags and method, and the decoder's own state. */
void begin_member_io(const member_job *pJob);

/* Builds output_path from output_dir and a stored name: the whole path under fKeepPath, else the
   part after its last separator. A drive prefix, leading separators and ".." are never carried
   in. Prints a line and returns FALSE when the name cannot be used. */
BOOL build_output_path(const char *pszStoredName, BOOL fKeepPath);

/* Steps 2 to 8 of the member sequence, once output_path is built and the archive is positioned
   at the member's data. */
void run_member_sequence(const member_job *pJob);

BOOL check_existing_file(USHORT usDate, USHORT usTime);
/* Claims output_path (created empty when new, so that its name is known to be good) and opens
   a temporary file beside it, which takes the name when the member is complete. */
SHORT create_output_file(BOOL fClearAttributes);
/* Flushes, time-stamps and closes the output; a complete file takes output_path, one whose
   write failed is removed. Returns the result text. */
const char *finish_member_output(USHORT usDate, USHORT usTime, BOOL fCrcOk);
/* Closes and removes the temporary file, and output_path when this member created it. */
void discard_output(void);

/* ---- shared by the ZIP decoders ---- */

extern ULONG zip_bit_buffer;
extern USHORT zip_bit_count;

/* A copy of the two, for a decoder's loop to keep in locals that no output byte can alias. */
typedef struct tag_zip_bits {
    ULONG ulBuffer;
    USHORT cBits;
} zip_bits;

/* Slow path of zip_take_bits: the bytes already read are used up; tops zip_bit_buffer up to n
   bits through the reader, one byte at a time. */
void zip_fill_bits(USHORT n);

/* Tops *p up from four bytes already read (buffered_count is at least 4), in one load: the bits
   above cBits then hold the bytes that follow, which a later load puts in the same place again. */
static inline void zip_load_four_bytes(zip_bits *p)
{
    ULONG ul;
    USHORT cb = (USHORT)((31 - p->cBits) >> 3);
    memcpy(&ul, input_buffer + read_index, 4);
    p->ulBuffer |= ul << p->cBits;
    read_index += cb;
    buffered_count -= cb;
    p->cBits += cb * 8;
}

/* The next n (at most 16) bits of *p, the first in the lowest bit. Bytes already read come
   several at a time, four in one load where they are at hand; the reader is asked only for bits
   needed, so that the data end where they did byte by byte. */
static inline USHORT zip_take_bits(zip_bits *p, USHORT n)
{
    if (p->cBits < n && buffered_count >= 4) {
        zip_load_four_bytes(p);
    } else if (p->cBits < n) {
        while (p->cBits <= 24 && buffered_count != 0) {
            p->ulBuffer |= (ULONG)input_buffer[read_index++] << p->cBits;
            buffered_count--;
            p->cBits += 8;
        }
        if (p->cBits < n) {
            zip_bit_buffer = p->ulBuffer;
            zip_bit_count = p->cBits;
            zip_fill_bits(n);
            p->ulBuffer = zip_bit_buffer;
            p->cBits = zip_bit_count;
        }
    }
    USHORT v = (USHORT)(p->ulBuffer & ((1UL << n) - 1));
    p->ulBuffer >>= n;
    p->cBits -= n;
    return v;
}

static inline USHORT zip_read_bits(USHORT n)
{
    zip_bits bits = {zip_bit_buffer, zip_bit_count};
    USHORT v = zip_take_bits(&bits, n);
    zip_bit_buffer = bits.ulBuffer;
    zip_bit_count = bits.cBits;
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
/* Opens archive_path, finds its kind and lists, tests or extracts it as run_mode says. */
void process_archive(void);

/* Ends the run at once with an exit status. */
void end_run(int iStatus) __attribute__((noreturn));

#endif
