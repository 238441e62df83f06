// PNG screenshots of the desktop through libpng.
#include "display/screenshot.h"

#include "display/framebuffer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace os2::display {

namespace {

// Saves the desktop as an RGB PNG file. WriteScreenshot works on a copy of the framebuffer, so
// drawing is not held up by encoding or disk writes; it unpacks the pixels into bytes and gives
// WritePng a pointer to each row. The deleter closes the file if the scope is left before the
// explicit close.
struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; this function keeps no object that needs a destructor
// between setjmp and the calls that may jump.
bool WritePng(FILE *f, int32_t cx, int32_t cy, std::vector<png_bytep> &rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass; a libpng error further down returns here with a nonzero
    // value, and the structures are freed.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(cx), static_cast<png_uint_32>(cy), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteScreenshot(const std::string &path)
{
    Framebuffer &desktop = Framebuffer::Desktop();
    const int32_t cx = desktop.cx(), cy = desktop.cy();
    std::vector<uint32_t> pixels = desktop.TopDownCopy();
    std::vector<png_byte> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The casts keep the low byte: 0x00123456 becomes 0x12, 0x34, 0x56.
        rgb[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
    }
    // These point into rgb, which must not be resized before WritePng returns.
    std::vector<png_bytep> rows(static_cast<size_t>(cy));
    for (int32_t y = 0; y < cy; ++y)
        rows[static_cast<size_t>(y)] = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(cx) * 3;

    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return false;
    bool ok = WritePng(f.get(), cx, cy, rows);
    // fclose stands first so that it runs even after a failed encoding; its result counts because
    // buffered data may fail to reach the disk only now. release() prevents a second close.
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

}  // namespace os2::display
