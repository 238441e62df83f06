// Bitmaps: creation, deletion, parameters, and their bits in PM's bottom-up rows padded to 32 bits.
#include "gpi/colors.h"
#include "gpi/errors.h"
#include "gpi/memory.h"
#include "gpi/pspace.h"

#include <algorithm>
#include <map>

namespace os2::gpi {

namespace {

// Beyond this a bitmap is refused rather than take the memory.
constexpr size_t kMaxPixels = size_t{1} << 24;

// The table owns the bitmaps and MemoryMutex guards it. Pointers from FindBitmap are good only
// until GpiDeleteBitmap erases the entry.
struct BitmapTable {
    std::map<HBITMAP, std::unique_ptr<Bitmap>> bitmaps;
    // Handles count up and a deleted one is not handed out again, so a stale handle finds nothing
    // instead of another bitmap.
    HBITMAP next = 0x70000000;
};

BitmapTable &Table()
{
    static BitmapTable *table = new BitmapTable(); // never destroyed: threads may draw at exit
    return *table;
}

bool IsDepth(USHORT cBitCount)
{
    return cBitCount == 1 || cBitCount == 4 || cBitCount == 8 || cBitCount == 24;
}

// Bytes in a row, rounded up to whole 32-bit words: 33 pels of one bit give (33 + 31) / 32 * 4 = 8
// bytes, and 5 pels of 24 bits give (120 + 31) / 32 * 4 = 16.
size_t RowBytes(USHORT cBitCount, USHORT cx)
{
    return (static_cast<size_t>(cBitCount) * cx + 31) / 32 * 4;
}

// The table a depth has unless a bitmap was given its own: white and black for one bit, the
// sixteen default colours for four, and for eight those, a 6 × 6 × 6 cube and greys.
std::vector<uint32_t> DefaultPalette(USHORT cBitCount)
{
    std::vector<uint32_t> table;
    if (cBitCount == 1)
        return {kMonoZero, kMonoOne};
    // A fresh ColorTable is used, so a space's own logical colours have no influence on a bitmap's
    // default table.
    const ColorTable defaults;
    for (LONG i = 0; i < 16; ++i)
        table.push_back(defaults.Resolve(i).value_or(0));
    // The parts add up to 16 + 216 + 24 = 256 entries, just what an eight-bit value can index. The
    // cube steps by 51 to run from 0 to 255, and the greys run from 10 to 240.
    if (cBitCount == 8) {
        for (uint32_t r = 0; r < 6; ++r)
            for (uint32_t g = 0; g < 6; ++g)
                for (uint32_t b = 0; b < 6; ++b)
                    table.push_back((r * 51) << 16 | (g * 51) << 8 | b * 51);
        for (uint32_t i = 1; i <= 24; ++i)
            table.push_back((i * 10) * 0x010101);
    }
    return table;
}

// Reads 2^cBitCount entries from behind the header, so the caller's structure must really hold
// that many: 2, 16 or 256. With 24 bits there is no table and the result is empty.
std::vector<uint32_t> PaletteOf(const BITMAPINFO &bmi)
{
    std::vector<uint32_t> table;
    if (bmi.cBitCount == 24)
        return table;
    for (size_t i = 0; i < (size_t{1} << bmi.cBitCount); ++i) {
        const RGB &c = bmi.argbColor[i];
        table.push_back(uint32_t{c.bRed} << 16 | uint32_t{c.bGreen} << 8 | c.bBlue);
    }
    return table;
}

// The leftmost pel sits in the highest bits of its byte: at one bit, x = 10 is bit 5 of byte 1; at
// four, an even x is the high nibble. Pels of 24 bits are stored blue, green, red.
uint32_t ReadValue(const BYTE *row, USHORT cBitCount, size_t x)
{
    switch (cBitCount) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
    case 8: return row[x];
    default: return uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
    }
}

// The inverse of ReadValue. Below eight bits the neighbouring pels in the byte are preserved, and
// v is not masked, so it must already fit the depth or it would spill into them.
void WriteValue(BYTE *row, USHORT cBitCount, size_t x, uint32_t v)
{
    switch (cBitCount) {
    case 1: row[x / 8] = static_cast<BYTE>((row[x / 8] & ~(0x80 >> (x % 8))) | (v << (7 - x % 8))); break;
    case 4: row[x / 2] = static_cast<BYTE>(x % 2 == 0 ? (row[x / 2] & 0x0F) | v << 4 : (row[x / 2] & 0xF0) | v); break;
    case 8: row[x] = static_cast<BYTE>(v); break;
    default:
        row[3 * x] = static_cast<BYTE>(v);
        row[3 * x + 1] = static_cast<BYTE>(v >> 8);
        row[3 * x + 2] = static_cast<BYTE>(v >> 16);
    }
}

// The depth check here is what lets ReadValue and WriteValue treat their default case as 24 bits,
// and the scan functions size their tables by it.
bool IsFormat(const BITMAPINFO *pbmi)
{
    return pbmi != nullptr && pbmi->cbFix == sizeof(BITMAPINFOHEADER) && pbmi->cPlanes == 1 &&
           IsDepth(pbmi->cBitCount);
}

// The scans a call touches: from lScanStart, at most lScans, within the bitmap.
LONG ScanCount(const Bitmap &bm, LONG lScanStart, LONG lScans)
{
    // A start equal to the height is allowed and gives 0 scans; -1 marks a bad request. In a
    // bitmap 100 high, start 90 with 20 scans gives 10.
    if (lScanStart < 0 || lScans < 0 || lScanStart > bm.cy)
        return -1;
    return std::min<LONG>(lScans, bm.cy - lScanStart);
}

// Stores scans given in any depth. One-bit data keeps its bits in a one-bit bitmap; other data is
// taken as the colours of its table. A bitmap of the data's depth takes the data's table.
void StoreScans(Bitmap &bm, LONG lScanStart, LONG cScans, const BYTE *pb, const BITMAPINFO &bmi)
{
    const std::vector<uint32_t> table = PaletteOf(bmi);
    const bool keepBits = bm.cBitCount == 1 && bmi.cBitCount == 1;
    // A one-bit bitmap keeps its default table even when the data brings another, because
    // FetchScans relies on entries 0 and 1 being kMonoZero and kMonoOne to turn pels back into
    // bits.
    if (bm.cBitCount == bmi.cBitCount && bm.cBitCount != 1 && bm.cBitCount != 24)
        bm.palette = table;
    // The row length comes from the data's depth but the bitmap's width; the width in the info
    // table is not consulted. The buffer must hold cScans rows of this size.
    const size_t cbRow = RowBytes(bmi.cBitCount, bm.cx);
    // GpiSetBitmapBits already holds MemoryMutex at this point, so the order is that mutex first
    // and the pixels' lock second. Taking them the other way round elsewhere could deadlock.
    auto lock = bm.pixels->Lock();
    for (LONG i = 0; i < cScans; ++i) {
        const BYTE *src = pb + static_cast<size_t>(i) * cbRow;
        uint32_t *dst = bm.pixels->Row(lScanStart + i);
        for (size_t x = 0; x < bm.cx; ++x) {
            const uint32_t v = ReadValue(src, bmi.cBitCount, x);
            // The index needs no check: v has cBitCount bits and the table has 2^cBitCount
            // entries.
            uint32_t rgb = bmi.cBitCount == 24 ? v : table[v];
            // Only the two mono colours may be stored in a one-bit bitmap. Bits from one-bit data
            // go in directly, whatever colours their table names; for other depths MonoBit decides
            // from the colour.
            if (bm.cBitCount == 1)
                rgb = (keepBits ? v : MonoBit(rgb)) != 0 ? kMonoOne : kMonoZero;
            dst[x] = rgb;
        }
    }
}

// Gives scans in the depth asked, with that depth's table: the bitmap's own where it has that
// depth, else the default one, each pel as its nearest entry.
void FetchScans(const Bitmap &bm, LONG lScanStart, LONG cScans, BYTE *pb, BITMAPINFO &bmi)
{
    std::vector<uint32_t> table;
    if (bmi.cBitCount != 24)
        table = bm.cBitCount == bmi.cBitCount ? bm.palette : DefaultPalette(bmi.cBitCount);
    // The table is written into the caller's structure, which needs room for all its entries. They
    // are the colours that the indices written below refer to.
    for (size_t i = 0; i < table.size(); ++i)
        bmi.argbColor[i] = RGB{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8),
                               static_cast<BYTE>(table[i] >> 16)};
    const size_t cbRow = RowBytes(bmi.cBitCount, bm.cx);
    auto lock = bm.pixels->Lock();
    for (LONG i = 0; i < cScans; ++i) {
        BYTE *dst = pb + static_cast<size_t>(i) * cbRow;
        // WriteValue touches only the pels, so clearing first gives the padding at the end of the
        // row a defined value.
        std::fill(dst, dst + cbRow, BYTE{0});
        const uint32_t *src = bm.pixels->Row(lScanStart + i);
        for (size_t x = 0; x < bm.cx; ++x) {
            uint32_t rgb = src[x];
            if (bm.cBitCount == 1)
                rgb = MonoBit(rgb) != 0 ? kMonoOne : kMonoZero;
            // An empty table means 24 bits, where the colour is written as it is. Otherwise the
            // position of the nearest entry is the pel's value, so the table must not outgrow the
            // depth.
            WriteValue(dst, bmi.cBitCount, x, table.empty() ? rgb : static_cast<uint32_t>(NearestEntry(table, rgb)));
        }
    }
}

}  // namespace

// Takes no lock itself: callers such as GpiDeleteBitmap hold MemoryMutex, which is not recursive,
// and must keep it while they use the pointer.
Bitmap *FindBitmap(HBITMAP hbm)
{
    auto it = Table().bitmaps.find(hbm);
    return it == Table().bitmaps.end() ? nullptr : it->second.get();
}

// Locks MemoryMutex itself, so it must not be called with that mutex held.
size_t LiveBitmapCount()
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    return Table().bitmaps.size();
}

// Compares the squared differences of the three channels. For 0x808080 against black and white, 3
// * 128² = 49152 loses to 3 * 127² = 48387, so white is chosen. On a tie the lower index wins, and
// an empty table gives 0.
size_t NearestEntry(const std::vector<uint32_t> &table, uint32_t rgb)
{
    size_t best = 0;
    int64_t bestDistance = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        int64_t d = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int64_t diff = int64_t((table[i] >> shift) & 0xFF) - int64_t((rgb >> shift) & 0xFF);
            d += diff * diff;
        }
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace os2::gpi

using namespace os2::gpi;

// A new bitmap is white (all bits 0) unless CBM_INIT gives its bits.
HBITMAP APIENTRY GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER pbmpNew, ULONG flOptions, PBYTE pbInitData,
                                 PBITMAPINFO pbmiInfoTable)
{
    // Multiplying as size_t matters: two 16-bit sides can exceed an int. A bitmap of 4096 × 4096
    // is exactly at the limit and accepted.
    if (pbmpNew == nullptr || pbmpNew->cbFix != sizeof(BITMAPINFOHEADER) || pbmpNew->cx == 0 ||
        pbmpNew->cy == 0 || pbmpNew->cPlanes != 1 || !IsDepth(pbmpNew->cBitCount) ||
        size_t{pbmpNew->cx} * pbmpNew->cy > kMaxPixels)
        return Failed(PMERR_INV_BITMAP_DIMENSION, HBITMAP(GPI_ERROR));
    const bool init = (flOptions & CBM_INIT) != 0;
    if (init && (pbInitData == nullptr || !IsFormat(pbmiInfoTable)))
        return Failed(PMERR_INV_INFO_TABLE, HBITMAP(GPI_ERROR));
    // The space only has to exist; nothing from it goes into the bitmap.
    if (!PsAccess(hps))
        return Failed(PMERR_INV_HPS, HBITMAP(GPI_ERROR));
    auto bm = std::make_unique<Bitmap>();
    bm->cx = pbmpNew->cx;
    bm->cy = pbmpNew->cy;
    bm->cBitCount = pbmpNew->cBitCount;
    bm->palette = bm->cBitCount == 24 ? std::vector<uint32_t>{} : DefaultPalette(bm->cBitCount);
    bm->pixels = std::make_unique<os2::display::Framebuffer>(bm->cx, bm->cy);
    {
        auto lock = bm->pixels->Lock();
        for (LONG y = 0; y < bm->cy; ++y)
            std::fill(bm->pixels->Row(y), bm->pixels->Row(y) + bm->cx, kMonoZero);
    }
    if (init)
        StoreScans(*bm, 0, bm->cy, pbInitData, *pbmiInfoTable);
    // The bitmap enters the table only once it is complete, so no other thread can find it half
    // filled, and the mutex is not held during the pixel work.
    std::lock_guard<std::mutex> lock(MemoryMutex());
    const HBITMAP hbm = Table().next++;
    Table().bitmaps[hbm] = std::move(bm);
    return hbm;
}

// A bitmap selected in a space is kept.
BOOL APIENTRY GpiDeleteBitmap(HBITMAP hbm)
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    Bitmap *bm = FindBitmap(hbm);
    // GpiSetBitmap gives the space a plain pointer to the pixels, so erasing a selected bitmap
    // would leave that space drawing into freed memory.
    if (bm == nullptr || bm->hpsSelected != NULLHANDLE)
        return FALSE;
    Table().bitmaps.erase(hbm);
    return TRUE;
}

BOOL APIENTRY GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData)
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    const Bitmap *bm = FindBitmap(hbm);
    if (bm == nullptr || pbmpData == nullptr)
        return FALSE;
    *pbmpData = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), bm->cx, bm->cy, 1, bm->cBitCount};
    return TRUE;
}

// Works on the bitmap selected in the space, so a space without one gives GPI_ALTERROR. The caller
// chooses the depth through cBitCount; the size and colour table are filled in here. The result is
// the number of scans copied, which can be less than asked.
LONG APIENTRY GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO pbmiInfoTable)
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    const Bitmap *bm = BitmapOfPS(hps);
    if (bm == nullptr || pbBuffer == nullptr || !IsFormat(pbmiInfoTable))
        return GPI_ALTERROR;
    const LONG cScans = ScanCount(*bm, lScanStart, lScans);
    if (cScans < 0)
        return GPI_ALTERROR;
    pbmiInfoTable->cx = bm->cx;
    pbmiInfoTable->cy = bm->cy;
    FetchScans(*bm, lScanStart, cScans, pbBuffer, *pbmiInfoTable);
    return cScans;
}

LONG APIENTRY GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO pbmiInfoTable)
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    Bitmap *bm = BitmapOfPS(hps);
    if (bm == nullptr || pbBuffer == nullptr || !IsFormat(pbmiInfoTable))
        return GPI_ALTERROR;
    const LONG cScans = ScanCount(*bm, lScanStart, lScans);
    if (cScans < 0)
        return GPI_ALTERROR;
    // Where the depths match at four or eight bits, even a partial update replaces the whole
    // bitmap's table; pels already stored stay as they are, since they are held as colours and not
    // as indices.
    StoreScans(*bm, lScanStart, cScans, pbBuffer, *pbmiInfoTable);
    return cScans;
}
