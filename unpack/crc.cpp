/* CRC-16/ARC and CRC-32: tables computed by the compiler, and the sums over a block: by carry-less
   multiplication where the processor has it (on 64-byte registers where it has those), else 8
   bytes a step through the tables. */
#include "unpack.h"

#include <string.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

/* Entry i of table k is the CRC of byte i followed by k zero bytes, so that 8 bytes are taken
   with 8 lookups that do not wait on each other. */
template <typename T> struct crc_tables {
    T at[8][256];
};

template <typename T> static constexpr crc_tables<T> build_crc_tables(ULONG ulPoly)
{
    crc_tables<T> t = {};
    for (ULONG i = 0; i < 256; i++) {
        ULONG c = i;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? (c >> 1) ^ ulPoly : c >> 1;
        t.at[0][i] = (T)c;
    }
    for (int k = 1; k < 8; k++)
        for (ULONG i = 0; i < 256; i++)
            t.at[k][i] = (T)((t.at[k - 1][i] >> 8) ^ t.at[0][t.at[k - 1][i] & 0xFF]);
    return t;
}

static constexpr crc_tables<USHORT> s_Crc16 = build_crc_tables<USHORT>(0xA001UL);
static constexpr crc_tables<ULONG> s_Crc32 = build_crc_tables<ULONG>(0xEDB88320UL);

extern const ULONG *const crc32_table = s_Crc32.at[0];

template <typename T> static ULONG crc_by_tables(const crc_tables<T> &t, ULONG ulCrc, const BYTE *pb, ULONG cb)
{
    for (; cb >= 8; cb -= 8, pb += 8) {
        ULONG ulLow, ulHigh;
        memcpy(&ulLow, pb, 4); /* the host is little-endian, as the sums are */
        memcpy(&ulHigh, pb + 4, 4);
        ulLow ^= ulCrc;
        ulCrc = t.at[7][ulLow & 0xFF] ^ t.at[6][(ulLow >> 8) & 0xFF] ^ t.at[5][(ulLow >> 16) & 0xFF] ^
                t.at[4][ulLow >> 24] ^ t.at[3][ulHigh & 0xFF] ^ t.at[2][(ulHigh >> 8) & 0xFF] ^
                t.at[1][(ulHigh >> 16) & 0xFF] ^ t.at[0][ulHigh >> 24];
    }
    while (cb--)
        ulCrc = t.at[0][(ulCrc ^ *pb++) & 0xFF] ^ (ulCrc >> 8);
    return ulCrc;
}

#if defined(__x86_64__)

typedef unsigned long long QWORD;

/* x^n modulo the generator (ulPoly without its top term, w bits), bit j the coefficient of x^j,
   then mirrored into 64 bits as the data bits arrive: coefficient j at bit 63 - j. */
static constexpr QWORD fold_constant(ULONG ulPoly, int w, int n)
{
    QWORD r = 1, mask = (1ULL << w) - 1, mirrored = 0;
    for (int i = 0; i < n; i++)
        r = ((r << 1) & mask) ^ (((r >> (w - 1)) & 1) ? ulPoly : 0);
    for (int j = 0; j < 64; j++)
        if ((r >> j) & 1)
            mirrored |= 1ULL << (63 - j);
    return mirrored;
}

/* 16 bytes A followed by D bits of data equal, modulo the generator, A's low half times
   x^(63+D) plus its high half times x^(D-1) (the products come out one bit short). */
struct fold_constants {
    QWORD k575, k511; /* D = 512: four blocks of 16 bytes at a time */
    QWORD k191, k127; /* D = 128: one block */
};

static constexpr fold_constants build_fold_constants(ULONG ulPoly, int w)
{
    return {fold_constant(ulPoly, w, 575), fold_constant(ulPoly, w, 511), fold_constant(ulPoly, w, 191),
            fold_constant(ulPoly, w, 127)};
}

static constexpr fold_constants s_Fold16 = build_fold_constants(0x8005UL, 16);
static constexpr fold_constants s_Fold32 = build_fold_constants(0x04C11DB7UL, 32);

/* For four 64-byte registers folded at once (D = 2048), then into one another (D = 512), and the
   four 16-byte lanes of the last into one (D = 384, 256, 128). */
struct wide_fold_constants {
    QWORD k2111, k2047;
    QWORD k575, k511;
    QWORD k447, k383, k319, k255, k191, k127;
};

static constexpr wide_fold_constants build_wide_fold_constants(ULONG ulPoly, int w)
{
    return {fold_constant(ulPoly, w, 2111), fold_constant(ulPoly, w, 2047), fold_constant(ulPoly, w, 575),
            fold_constant(ulPoly, w, 511),  fold_constant(ulPoly, w, 447),  fold_constant(ulPoly, w, 383),
            fold_constant(ulPoly, w, 319),  fold_constant(ulPoly, w, 255),  fold_constant(ulPoly, w, 191),
            fold_constant(ulPoly, w, 127)};
}

static constexpr wide_fold_constants s_WideFold16 = build_wide_fold_constants(0x8005UL, 16);
static constexpr wide_fold_constants s_WideFold32 = build_wide_fold_constants(0x04C11DB7UL, 32);

__attribute__((target("pclmul,sse2"))) static inline __m128i fold_block(__m128i x, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

/* Folds the data, 64 bytes or more, into 16 bytes of the same remainder, whose sum from a zero
   register the tables then take, and the last bytes after them. */
template <typename T>
__attribute__((target("pclmul,sse2"))) static ULONG crc_by_folding(const crc_tables<T> &t, const fold_constants &k,
                                                                   ULONG ulCrc, const BYTE *pb, ULONG cb)
{
    const __m128i k512 = _mm_set_epi64x((long long)k.k511, (long long)k.k575);
    const __m128i k128 = _mm_set_epi64x((long long)k.k127, (long long)k.k191);
    const __m128i *pv = (const __m128i *)pb;
    /* The register stands for its bits over the first bytes of the data. */
    __m128i x0 = _mm_xor_si128(_mm_loadu_si128(pv), _mm_cvtsi32_si128((int)ulCrc));
    __m128i x1 = _mm_loadu_si128(pv + 1), x2 = _mm_loadu_si128(pv + 2), x3 = _mm_loadu_si128(pv + 3);
    BYTE abRest[16];

    for (pv += 4, cb -= 64; cb >= 64; pv += 4, cb -= 64) {
        x0 = _mm_xor_si128(fold_block(x0, k512), _mm_loadu_si128(pv));
        x1 = _mm_xor_si128(fold_block(x1, k512), _mm_loadu_si128(pv + 1));
        x2 = _mm_xor_si128(fold_block(x2, k512), _mm_loadu_si128(pv + 2));
        x3 = _mm_xor_si128(fold_block(x3, k512), _mm_loadu_si128(pv + 3));
    }
    x0 = _mm_xor_si128(fold_block(x0, k128), x1);
    x0 = _mm_xor_si128(fold_block(x0, k128), x2);
    x0 = _mm_xor_si128(fold_block(x0, k128), x3);
    for (; cb >= 16; pv++, cb -= 16)
        x0 = _mm_xor_si128(fold_block(x0, k128), _mm_loadu_si128(pv));
    _mm_storeu_si128((__m128i *)abRest, x0);
    return crc_by_tables(t, crc_by_tables(t, 0, abRest, 16), (const BYTE *)pv, cb);
}

#define WIDE_TARGET "avx512f,avx512vl,vpclmulqdq,pclmul,sse2"

__attribute__((target(WIDE_TARGET))) static inline __m512i fold_wide(__m512i x, __m512i k)
{
    return _mm512_xor_si512(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11));
}

__attribute__((target(WIDE_TARGET))) static inline __m128i pair(QWORD kLow, QWORD kHigh)
{
    return _mm_set_epi64x((long long)kHigh, (long long)kLow);
}

/* The same pair of constants in each 16-byte lane. */
__attribute__((target(WIDE_TARGET))) static inline __m512i lanes(QWORD kLow, QWORD kHigh)
{
    return _mm512_set_epi64((long long)kHigh, (long long)kLow, (long long)kHigh, (long long)kLow, (long long)kHigh,
                            (long long)kLow, (long long)kHigh, (long long)kLow);
}

/* The same folding with 64-byte registers, four lanes of 16 bytes in each, over 256 bytes or
   more: 256 bytes a step in four registers, then into one, its lanes into one, and the last bytes
   as above. */
template <typename T>
__attribute__((target(WIDE_TARGET))) static ULONG crc_by_wide_folding(const crc_tables<T> &t, const fold_constants &k,
                                                                      const wide_fold_constants &kw, ULONG ulCrc,
                                                                      const BYTE *pb, ULONG cb)
{
    const __m512i k2048 = lanes(kw.k2111, kw.k2047);
    const __m512i k512 = lanes(kw.k575, kw.k511);
    const __m128i k128 = pair(k.k191, k.k127);
    __m512i y0 = _mm512_xor_si512(_mm512_loadu_si512(pb), _mm512_zextsi128_si512(_mm_cvtsi32_si128((int)ulCrc)));
    __m512i y1 = _mm512_loadu_si512(pb + 64), y2 = _mm512_loadu_si512(pb + 128), y3 = _mm512_loadu_si512(pb + 192);
    BYTE abRest[16];

    for (pb += 256, cb -= 256; cb >= 256; pb += 256, cb -= 256) {
        y0 = _mm512_xor_si512(fold_wide(y0, k2048), _mm512_loadu_si512(pb));
        y1 = _mm512_xor_si512(fold_wide(y1, k2048), _mm512_loadu_si512(pb + 64));
        y2 = _mm512_xor_si512(fold_wide(y2, k2048), _mm512_loadu_si512(pb + 128));
        y3 = _mm512_xor_si512(fold_wide(y3, k2048), _mm512_loadu_si512(pb + 192));
    }
    y1 = _mm512_xor_si512(fold_wide(y0, k512), y1);
    y2 = _mm512_xor_si512(fold_wide(y1, k512), y2);
    y3 = _mm512_xor_si512(fold_wide(y2, k512), y3);
    for (; cb >= 64; pb += 64, cb -= 64)
        y3 = _mm512_xor_si512(fold_wide(y3, k512), _mm512_loadu_si512(pb));
    /* Lane i is followed by 48 - 16 i bytes of the register. */
    __m128i axLanes[4];
    _mm512_storeu_si512(axLanes, y3);
    __m128i x = axLanes[3];
    x = _mm_xor_si128(x, fold_block(axLanes[2], k128));
    x = _mm_xor_si128(x, fold_block(axLanes[1], pair(kw.k319, kw.k255)));
    x = _mm_xor_si128(x, fold_block(axLanes[0], pair(kw.k447, kw.k383)));
    for (; cb >= 16; pb += 16, cb -= 16)
        x = _mm_xor_si128(fold_block(x, k128), _mm_loadu_si128((const __m128i *)pb));
    _mm_storeu_si128((__m128i *)abRest, x);
    return crc_by_tables(t, crc_by_tables(t, 0, abRest, 16), pb, cb);
}

static const BOOL s_fFolding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
static const BOOL s_fWideFolding = s_fFolding && __builtin_cpu_supports("avx512f") &&
                                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");

USHORT crc16_update(USHORT usCrc, const BYTE *pb, ULONG cb)
{
    if (cb >= 256 && s_fWideFolding)
        return (USHORT)crc_by_wide_folding(s_Crc16, s_Fold16, s_WideFold16, usCrc, pb, cb);
    if (cb >= 64 && s_fFolding)
        return (USHORT)crc_by_folding(s_Crc16, s_Fold16, usCrc, pb, cb);
    return (USHORT)crc_by_tables(s_Crc16, usCrc, pb, cb);
}

ULONG crc32_update(ULONG ulCrc, const BYTE *pb, ULONG cb)
{
    if (cb >= 256 && s_fWideFolding)
        return crc_by_wide_folding(s_Crc32, s_Fold32, s_WideFold32, ulCrc, pb, cb);
    if (cb >= 64 && s_fFolding)
        return crc_by_folding(s_Crc32, s_Fold32, ulCrc, pb, cb);
    return crc_by_tables(s_Crc32, ulCrc, pb, cb);
}

#else

USHORT crc16_update(USHORT usCrc, const BYTE *pb, ULONG cb) { return (USHORT)crc_by_tables(s_Crc16, usCrc, pb, cb); }

ULONG crc32_update(ULONG ulCrc, const BYTE *pb, ULONG cb) { return crc_by_tables(s_Crc32, ulCrc, pb, cb); }

#endif
