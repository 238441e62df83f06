// Screenshots: the PNG read back with libpng holds the framebuffer's pixels, top row first.
#include "display/framebuffer.h"
#include "display/screenshot.h"
#include "test_machine.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

namespace {

using os2::display::Framebuffer;

// Known pixels go into the desktop framebuffer, WriteScreenshot saves them, and ReadPng decodes
// the file into an Image for comparison. The remaining tests cover failed writes, the parsing of
// screen sizes, and the size the desktop takes from OS2_SCREEN. The framebuffer is shared by the
// whole process, so the environment tests run in child processes of their own.
struct Image {
    png_uint_32 cx = 0, cy = 0;
    int colorType = -1, bitDepth = 0;
    std::vector<uint32_t> pixels; // top row first, 0xRRGGBB
};

// Returns false when the file can't be opened or libpng reports an error. For a colour type other
// than RGB it still returns true but leaves pixels empty, so callers check colorType before
// indexing. Pixels are appended, so the caller passes a fresh Image.
bool ReadPng(const std::string &path, Image &image)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero. It
    // has to stand before the reading calls, and this branch frees what the normal path would have
    // freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // The identity transform asks for no conversion, so the colour type and bit depth checked
    // later are those stored in the file.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    image.cx = png_get_image_width(png, info);
    image.cy = png_get_image_height(png, info);
    image.colorType = png_get_color_type(png, info);
    image.bitDepth = png_get_bit_depth(png, info);
    png_bytepp rows = png_get_rows(png, info);
    for (png_uint_32 y = 0; y < image.cy && image.colorType == PNG_COLOR_TYPE_RGB; ++y)
        for (png_uint_32 x = 0; x < image.cx; ++x) {
            const png_byte *p = rows[y] + x * 3;
            // Red comes first in the file and goes to the high byte: bytes 12 34 56 (hex) give
            // 0x123456.
            image.pixels.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
    // The rows belong to libpng's structures and go with them, which is why the pixels were copied
    // out first.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

// Every pixel a different colour, so that a swapped channel, a flipped row or a shifted column shows.
uint32_t Pattern(int32_t x, int32_t y) { return static_cast<uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF); }

TEST(Screenshot, PngHoldsTheFramebufferPixels)
{
    Framebuffer &desktop = Framebuffer::Desktop();
    {
        // The lock is released at the end of this block, before the screenshot is taken.
        auto lock = desktop.Lock();
        for (int32_t y = 0; y < desktop.cy(); ++y)
            for (int32_t x = 0; x < desktop.cx(); ++x)
                desktop.Row(y)[x] = Pattern(x, y);
    }
    quarn_test::TempDir dir;
    const std::string path = (dir / "desk.png").string();
    ASSERT_TRUE(os2::display::WriteScreenshot(path));
    Image image;
    ASSERT_TRUE(ReadPng(path, image));
    ASSERT_EQ(image.colorType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(image.bitDepth, 8);
    // Equal sizes keep the index below within the image: at 640 × 480, x 5 of desktop row 0 is
    // found at 479 * 640 + 5 = 306565.
    ASSERT_EQ(image.cx, static_cast<png_uint_32>(desktop.cx()));
    ASSERT_EQ(image.cy, static_cast<png_uint_32>(desktop.cy()));
    // Desktop row 0 is the bottom one; the image's first row is the top one.
    for (int32_t y = 0; y < desktop.cy(); ++y)
        for (int32_t x = 0; x < desktop.cx(); ++x)
            ASSERT_EQ(image.pixels[static_cast<size_t>((desktop.cy() - 1 - y) * desktop.cx() + x)], Pattern(x, y))
                << "at " << x << "," << y;
}

TEST(Screenshot, UnwritablePlaceFailsAndLeavesNothing)
{
    quarn_test::TempDir dir;
    // The first path lacks its parent folder and the second is itself a folder. The folder must
    // still be empty afterwards, so neither a partial file nor the missing parent may be created.
    EXPECT_FALSE(os2::display::WriteScreenshot((dir / "no such folder" / "x.png").string()));
    EXPECT_FALSE(os2::display::WriteScreenshot(dir.path().string()));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ScreenSize, ParsesWidthByHeight)
{
    // Both limits are tested from each side: 64 and 8192 pass, 63 and 8193 fail.
    const struct {
        const char *text;
        bool ok;
        int32_t cx, cy;
    } cases[] = {
        {"640x480", true, 640, 480}, {"800X600", true, 800, 600}, {"1024x768", true, 1024, 768},
        {"64x64", true, 64, 64},     {"8192x8192", true, 8192, 8192},
        {"", false, 0, 0},           {"640", false, 0, 0},        {"640x", false, 0, 0},
        {"x480", false, 0, 0},       {"640x480x2", false, 0, 0},  {"-640x480", false, 0, 0},
        {"63x480", false, 0, 0},     {"640x8193", false, 0, 0},   {"99999999999x480", false, 0, 0},
        {" 640x480", false, 0, 0},   {"640 x 480", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The -1 values show that a failed parse leaves both outputs untouched.
        int32_t cx = -1, cy = -1;
        EXPECT_EQ(os2::display::ParseScreenSize(c.text, cx, cy), c.ok);
        EXPECT_EQ(cx, c.ok ? c.cx : -1);
        EXPECT_EQ(cy, c.ok ? c.cy : -1);
    }
    int32_t cx = 0, cy = 0;
    EXPECT_FALSE(os2::display::ParseScreenSize(nullptr, cx, cy));
}

// OS2_SCREEN sizes the desktop of a new process; a bad value keeps 640 × 480 and says so.
TEST(ScreenSize, EnvironmentSizesTheDesktop)
{
    // A fresh process for each: the desktop is made once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports its result by exit code, and its setenv doesn't reach the parent's
    // environment.
    EXPECT_EXIT(
        {
            setenv("OS2_SCREEN", "800x600", 1);
            Framebuffer &d = Framebuffer::Desktop();
            std::exit(d.cx() == 800 && d.cy() == 600 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The last argument is a pattern that the child's standard error must match, so the message
    // has to name the variable and its bad value.
    EXPECT_EXIT(
        {
            setenv("OS2_SCREEN", "huge", 1);
            Framebuffer &d = Framebuffer::Desktop();
            std::exit(d.cx() == 640 && d.cy() == 480 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "OS2_SCREEN=huge");
}

}  // namespace
