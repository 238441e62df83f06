// Bitmaps and memory presentation spaces: the records the bitmap calls and blits share (internal).
#pragma once

#include "display/framebuffer.h"
#include "os2_gpi.h"

#include <memory>
#include <mutex>
#include <vector>

namespace os2::gpi {

// Pixels are kept as 0xRRGGBB whatever the depth; a one-bit bitmap keeps white for 0 and black
// for 1, so that the meaning of its bits survives drawing on it.
struct Bitmap {
    USHORT cx = 0, cy = 0, cBitCount = 0;
    std::vector<uint32_t> palette; // the colour table of its depth (none for 24 bits)
    std::unique_ptr<display::Framebuffer> pixels;
    HPS hpsSelected = NULLHANDLE;
};

constexpr uint32_t kMonoZero = 0xFFFFFF;
constexpr uint32_t kMonoOne = 0x000000;

// One lock for the device contexts, memory spaces and bitmaps; taken before any space's lock.
std::mutex &MemoryMutex();

// With MemoryMutex held: the bitmap of a handle, the bitmap selected in a memory space.
Bitmap *FindBitmap(HBITMAP hbm);
Bitmap *BitmapOfPS(HPS hps);
bool IsMemoryPS(HPS hps);

// How many bitmaps exist now (takes MemoryMutex): what tests of bitmap owners check for leaks.
size_t LiveBitmapCount();

// The index of the table entry nearest to a colour.
size_t NearestEntry(const std::vector<uint32_t> &table, uint32_t rgb);
// The bit a colour gives in a one-bit bitmap: 1 where it is nearer black than white.
inline uint32_t MonoBit(uint32_t rgb) { return NearestEntry({kMonoZero, kMonoOne}, rgb) == 1 ? 1 : 0; }

}  // namespace os2::gpi
