// Test helpers for bitmaps: a memory space with a bitmap of a depth, and its pels in and out as RGB.
#pragma once

#include "gpi_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace bitmap_test {

// Gives the bitmap tests a ready memory space and moves pels between it and plain lists of
// 0xRRGGBB values. MemPS builds the chain of context, space and selected bitmap; its Set and Get
// transfer 24-bit rows described by an Info, whatever depth the bitmap has. Both lay out their
// buffers with RowBytes, which rounds a row up to whole 4-byte words: 3 pels of 24 bits are 72
// bits, (72 + 31) / 32 = 3 words, 12 bytes.
inline size_t RowBytes(int bits, int cx) { return (static_cast<size_t>(bits) * cx + 31) / 32 * 4; }

// A BITMAPINFO with room for a 256-entry table.
struct Info {
    // The colour table follows the header directly, so the record is laid over one aligned byte
    // array with space for both. The zero fill makes unset entries black.
    alignas(4) BYTE bytes[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGB)] = {};
    Info(int cx, int cy, int bits, const std::vector<uint32_t> &table = {})
    {
        BITMAPINFO *p = get();
        p->cbFix = sizeof(BITMAPINFOHEADER);
        p->cx = static_cast<USHORT>(cx);
        p->cy = static_cast<USHORT>(cy);
        p->cPlanes = 1;
        p->cBitCount = static_cast<USHORT>(bits);
        // A table may have at most 256 entries, the room reserved in bytes. Entry puts the three
        // parts together again.
        for (size_t i = 0; i < table.size(); ++i)
            p->argbColor[i] = RGB{BYTE(table[i]), BYTE(table[i] >> 8), BYTE(table[i] >> 16)};
    }
    BITMAPINFO *get() { return reinterpret_cast<BITMAPINFO *>(bytes); }
    uint32_t Entry(size_t i) { const RGB &c = get()->argbColor[i]; return uint32_t(c.bRed) << 16 | c.bGreen << 8 | c.bBlue; }
};

// A memory DC, a micro space on it and a bitmap selected in it, all released at the end.
class MemPS {
public:
    MemPS(int cx, int cy, int bits) : cx_(cx), cy_(cy)
    {
        const char *token = "*";
        hdc_ = DevOpenDC(0, OD_MEMORY, token, 0, nullptr, NULLHANDLE);
        SIZEL size{0, 0};
        hps_ = GpiCreatePS(0, hdc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), USHORT(cx), USHORT(cy), 1, USHORT(bits)};
        hbm_ = GpiCreateBitmap(hps_, &h, 0, nullptr, nullptr);
        // EXPECT is used because a fatal assertion cannot return from a constructor. A new space
        // must have no previous bitmap to hand back.
        EXPECT_EQ(GpiSetBitmap(hps_, hbm_), HBITMAP(NULLHANDLE));
    }
    ~MemPS()
    {
        // The order matters: a selected bitmap cannot be deleted, and a context with a space on it
        // cannot be closed.
        GpiSetBitmap(hps_, NULLHANDLE);
        GpiDeleteBitmap(hbm_);
        GpiDestroyPS(hps_);
        DevCloseDC(hdc_);
    }
    MemPS(const MemPS &) = delete;
    MemPS &operator=(const MemPS &) = delete;
    operator HPS() const { return hps_; }
    HBITMAP hbm() const { return hbm_; }

    // Pels bottom row first, as 0xRRGGBB.
    void Set(const std::vector<uint32_t> &rgb)
    {
        std::vector<BYTE> data(RowBytes(24, cx_) * cy_);
        for (int y = 0; y < cy_; ++y)
            for (int x = 0; x < cx_; ++x) {
                // The list must hold cx_ * cy_ values. In a bitmap 4 pels wide, the pel at x = 2,
                // y = 1 is value 6 and starts at byte 12 + 6 = 18.
                uint32_t v = rgb[size_t(y * cx_ + x)];
                BYTE *p = &data[y * RowBytes(24, cx_) + 3 * x];
                p[0] = BYTE(v), p[1] = BYTE(v >> 8), p[2] = BYTE(v >> 16);
            }
        Info info(cx_, cy_, 24);
        ASSERT_EQ(GpiSetBitmapBits(hps_, 0, cy_, data.data(), info.get()), cy_);
    }
    std::vector<uint32_t> Get()
    {
        std::vector<BYTE> data(RowBytes(24, cx_) * cy_);
        Info info(cx_, cy_, 24);
        EXPECT_EQ(GpiQueryBitmapBits(hps_, 0, cy_, data.data(), info.get()), cy_);
        std::vector<uint32_t> rgb;
        for (int y = 0; y < cy_; ++y)
            for (int x = 0; x < cx_; ++x) {
                const BYTE *p = &data[y * RowBytes(24, cx_) + 3 * x];
                rgb.push_back(uint32_t(p[2]) << 16 | p[1] << 8 | p[0]);
            }
        return rgb;
    }

private:
    int cx_, cy_;
    HDC hdc_;
    HPS hps_;
    HBITMAP hbm_;
};

constexpr uint32_t W = 0xFFFFFF, K = 0x000000, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

}  // namespace bitmap_test
