// Test helpers for the bitmap layer: pictures as rows of text, one-bit rows, and a colour canvas to blit on.
#pragma once

#include "pm_bmp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bmp_test {

// A picture top row first: '#' black, '.' white, '?' any other colour.
using Picture = std::vector<std::string>;

inline size_t RowBytes(int bits, int cx) { return (static_cast<size_t>(bits) * cx + 31) / 32 * 4; }

// PM's one-bit rows of a picture: bottom row first, padded to 32 bits, 1 for black.
inline std::vector<BYTE> MonoRows(const Picture &pic)
{
    const int cx = static_cast<int>(pic[0].size()), cy = static_cast<int>(pic.size());
    std::vector<BYTE> rows(RowBytes(1, cx) * cy, 0);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (pic[cy - 1 - y][x] == '#')
                rows[y * RowBytes(1, cx) + x / 8] |= BYTE(0x80 >> (x % 8));
    return rows;
}

// A header with room for a 256-entry table.
struct Info {
    alignas(4) BYTE bytes[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGB)] = {};
    Info(int cx, int cy, int bits)
    {
        get()->cbFix = sizeof(BITMAPINFOHEADER);
        get()->cx = USHORT(cx);
        get()->cy = USHORT(cy);
        get()->cPlanes = 1;
        get()->cBitCount = USHORT(bits);
    }
    BITMAPINFO *get() { return reinterpret_cast<BITMAPINFO *>(bytes); }
};

// The pels of the bitmap selected in a memory space.
inline Picture ReadPels(HPS hps, int cx, int cy)
{
    std::vector<BYTE> data(RowBytes(24, cx) * cy);
    Info info(cx, cy, 24);
    EXPECT_EQ(GpiQueryBitmapBits(hps, 0, cy, data.data(), info.get()), cy);
    Picture pic(static_cast<size_t>(cy), std::string(static_cast<size_t>(cx), '?'));
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            const BYTE *p = &data[y * RowBytes(24, cx) + 3 * x];
            const uint32_t rgb = uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
            pic[cy - 1 - y][x] = rgb == 0 ? '#' : rgb == 0xFFFFFF ? '.' : '?';
        }
    return pic;
}

// A white 24-bit bitmap in a memory space of its own, made with the plain graphics calls.
class Canvas {
public:
    Canvas(int cx, int cy) : cx_(cx), cy_(cy)
    {
        hdc_ = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
        SIZEL size{0, 0};
        hps_ = GpiCreatePS(0, hdc_, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
        GpiCreateLogColorTable(hps_, 0, LCOLF_RGB, 0, 0, nullptr);
        BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), USHORT(cx), USHORT(cy), 1, 24};
        hbm_ = GpiCreateBitmap(hps_, &h, 0, nullptr, nullptr);
        EXPECT_EQ(GpiSetBitmap(hps_, hbm_), HBITMAP(NULLHANDLE));
    }
    ~Canvas()
    {
        GpiSetBitmap(hps_, NULLHANDLE);
        GpiDeleteBitmap(hbm_);
        GpiDestroyPS(hps_);
        DevCloseDC(hdc_);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    operator HPS() const { return hps_; }
    Picture Pels() const { return ReadPels(hps_, cx_, cy_); }

private:
    int cx_, cy_;
    HDC hdc_;
    HPS hps_;
    HBITMAP hbm_;
};

// A one-bit bitmap made by the layer from a picture, and given back at the end.
class LayerBitmap {
public:
    LayerBitmap(HPS hpsCompatible, const Picture &pic)
        : cx_(SHORT(pic[0].size())), cy_(SHORT(pic.size())), rows_(MonoRows(pic))
    {
        hbm_ = QuaCreateBitmap2(hpsCompatible, &hps_, cx_, cy_, 1, 1, rows_.data());
        EXPECT_NE(hbm_, HBITMAP(NULLHANDLE));
    }
    ~LayerBitmap()
    {
        DeleteDC(hps_);
        GpiDeleteBitmap(hbm_);
    }
    LayerBitmap(const LayerBitmap &) = delete;
    LayerBitmap &operator=(const LayerBitmap &) = delete;
    HPS hps() const { return hps_; }
    HBITMAP hbm() const { return hbm_; }
    Picture Pels() const { return ReadPels(hps_, cx_, cy_); }

private:
    SHORT cx_, cy_;
    std::vector<BYTE> rows_;
    HPS hps_ = NULLHANDLE;
    HBITMAP hbm_ = NULLHANDLE;
};

// The error the layer kept from its last failed call, as WinGetLastError gives it.
inline ERRORID KeptError() { return perrinfoQuarn != nullptr ? perrinfoQuarn->idError : 0; }
inline ERRORID GpiError(USHORT usCode) { return MAKEULONG(usCode, SEVERITY_ERROR); }

}  // namespace bmp_test
