// mkdrawing: writes drawing files (prolog, drawing data, preview image header and rows) from a sample picture or an image.
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char *kUsage =
    "usage: mkdrawing [OPTION...] OUT\n"
    "  Writes a drawing file whose preview shows a picture: a sample drawn here or an image.\n"
    "  --picture NAME      shapes, house, strokes or flower (default shapes)\n"
    "  --image FILE        a PNG or PBM picture instead, dark pixels as ink (threshold 50%)\n"
    "  --size WxH          the preview's size in pixels (default 96x64; an image keeps its own)\n"
    "  --version N         the prolog's format version (default 107)\n"
    "  --save-count N      the prolog's save count (default 1)\n"
    "  --no-preview        the prolog names no image header (offset 0)\n"
    "  --depth N           the preview's rows in 1, 4, 8 or 24 bits a pixel (default 1)\n"
    "  For files that lie (tests): the header fields as written, the rows stay as drawn\n"
    "  --bmp-type N        the image header's type (default 1)\n"
    "  --header-offset N   the prolog's image header offset (default: where it is)\n"
    "  --bits-offset N     the rows' offset in the header (default: where they are)\n"
    "  --width N  --height N  --width-bytes N  --planes N  --bits-pixel N\n"
    "  --truncate N        cut the file after N bytes\n";

// A one-bit picture, top row first, true where there is ink.
struct Picture {
    int cx = 0, cy = 0;
    std::vector<bool> ink;
    Picture(int w, int h) : cx(w), cy(h), ink(static_cast<size_t>(w) * h, false) {}
    // Points outside the picture are dropped, so the drawing code need not clip its shapes or wide
    // dots.
    void Set(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < cx && y < cy)
            ink[static_cast<size_t>(y) * cx + x] = true;
    }
    // Unlike Set this does not check the range; the caller keeps x and y inside the picture.
    bool At(int x, int y) const { return ink[static_cast<size_t>(y) * cx + x]; }
};

// Drawing in units of a 100 × 100 square stretched over the picture, y downwards.
class Pen {
public:
    explicit Pen(Picture &pic) : pic_(pic) {}
    // Maps 0 to 100 onto pixels 0 to cx - 1, rounding to the nearest. With 96 pixels, 50 gives
    // 47.5 + 0.5 = 48 and 100 gives 95, the last column.
    int X(double u) const { return static_cast<int>(u * (pic_.cx - 1) / 100.0 + 0.5); }
    int Y(double v) const { return static_cast<int>(v * (pic_.cy - 1) / 100.0 + 0.5); }
    // Stamps a square of width_ pixels a side. An even width has no middle pixel and leans to the
    // left and top: width 2 covers x - 1 and x.
    void Dot(int x, int y)
    {
        for (int dy = 0; dy < width_; ++dy)
            for (int dx = 0; dx < width_; ++dx)
                pic_.Set(x + dx - width_ / 2, y + dy - width_ / 2);
    }
    // Bresenham's line in whole pixels, stamping a Dot at each step. From (0,0) to (2,1) err
    // starts at 2 - 1 = 1 and the dots fall on (0,0), (1,1) and (2,1).
    void Line(double u0, double v0, double u1, double v1)
    {
        int x0 = X(u0), y0 = Y(v0), x1 = X(u1), y1 = Y(v1);
        // dy is kept negative so that one error sum can serve both axes and all directions; the
        // signs sx and sy carry the direction.
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            Dot(x0, y0);
            // The end is tested after the dot is set, so both end points are drawn and a line of
            // no length still gives one dot.
            if (x0 == x1 && y0 == y1)
                break;
            // Taken once before either step, so that both tests judge the same error and a
            // diagonal move can change x and y together.
            const int e2 = 2 * err;
            if (e2 >= dy)
                err += dy, x0 += sx;
            if (e2 <= dx)
                err += dx, y0 += sy;
        }
    }
    void Box(double u0, double v0, double u1, double v1)
    {
        Line(u0, v0, u1, v0), Line(u1, v0, u1, v1), Line(u1, v1, u0, v1), Line(u0, v1, u0, v0);
    }
    // Both edges are included and the pen's width plays no part. The corners must be given top
    // left first; in the other order the loops do not run.
    void Fill(double u0, double v0, double u1, double v1)
    {
        for (int y = Y(v0); y <= Y(v1); ++y)
            for (int x = X(u0); x <= X(u1); ++x)
                pic_.Set(x, y);
    }
    // Tests every pixel of the picture against the ellipse equation instead of tracing the
    // outline. The centre and radii are scaled but not rounded to pixels.
    void Ellipse(double uc, double vc, double ru, double rv, bool fill = false)
    {
        const double cx = uc * (pic_.cx - 1) / 100.0, cy = vc * (pic_.cy - 1) / 100.0;
        const double rx = ru * (pic_.cx - 1) / 100.0, ry = rv * (pic_.cy - 1) / 100.0;
        // The outline's thickness as a share of the smaller radius. Width 2 and a smaller radius
        // of 10 pixels give 2.5 / 10 = 0.25; the lower bound of 1 keeps tiny radii from blowing it
        // up.
        const double rim = (width_ + 0.5) / std::max(1.0, std::min(rx, ry));
        for (int y = 0; y < pic_.cy; ++y)
            for (int x = 0; x < pic_.cx; ++x) {
                // The squared distance from the centre in units of the radii, 1 on the edge. The
                // inner limit is squared to match: a rim of 0.25 inks values from 0.5625 to 1.
                const double d = ((x - cx) / rx) * ((x - cx) / rx) + ((y - cy) / ry) * ((y - cy) / ry);
                if (fill ? d <= 1.0 : (d <= 1.0 && d >= (1.0 - rim) * (1.0 - rim)))
                    pic_.Set(x, y);
            }
    }
    void Width(int w) { width_ = w; }

private:
    Picture &pic_;
    int width_ = 1;
};

void DrawShapes(Pen &pen)
{
    pen.Width(2);
    pen.Box(4, 6, 44, 56);
    pen.Ellipse(72, 32, 22, 26);
    pen.Line(8, 94, 50, 64), pen.Line(50, 64, 92, 94), pen.Line(92, 94, 8, 94);
    pen.Fill(14, 20, 34, 42);
}

void DrawHouse(Pen &pen)
{
    pen.Width(2);
    pen.Line(10, 45, 50, 6), pen.Line(50, 6, 90, 45);          // roof
    pen.Box(18, 45, 82, 94);                                   // walls
    pen.Fill(44, 64, 58, 94);                                  // door
    pen.Box(25, 54, 38, 68), pen.Line(31.5, 54, 31.5, 68);     // windows
    pen.Box(64, 54, 77, 68), pen.Line(70.5, 54, 70.5, 68);
    pen.Fill(68, 12, 76, 30);                                  // chimney
    // The width stays set until changed, so the ground line needs its own call to be thinner than
    // the rest.
    pen.Width(1);
    pen.Line(0, 96, 100, 96);                                  // ground
}

// Three lines of letter-like strokes (ascenders, rounds and arches), as a page of text looks from afar.
void DrawStrokes(Pen &pen)
{
    // Each row holds three words as pairs of left and right edges, which is why the loop over w
    // goes in steps of 2.
    static const double kWords[3][6] = {{6, 24, 30, 52, 58, 88}, {6, 34, 40, 64, 70, 94}, {6, 18, 24, 58, 64, 80}};
    static const int kLetters[] = {0, 1, 2, 2, 1, 0, 1, 2, 0, 2, 1, 1, 0, 2, 2, 1};
    size_t iLetter = 0;
    for (int line = 0; line < 3; ++line) {
        // The baselines fall at 28, 58 and 88, and the tallest strokes start 18 units above them.
        const double baseline = 28 + line * 30, xheight = baseline - 10, ascender = baseline - 18;
        for (int w = 0; w < 6; w += 2)
            for (double u = kWords[line][w]; u + 4 <= kWords[line][w + 1]; u += 6) {
                // The index runs on across words and lines, so the lines do not repeat the same
                // letters. Letters are 4 units wide and 6 apart: the word from 6 to 24 gets three,
                // at 6, 12 and 18.
                switch (kLetters[iLetter++ % std::size(kLetters)]) {
                case 0: pen.Line(u + 2, ascender, u + 2, baseline); break;
                case 1: pen.Ellipse(u + 2, baseline - 5, 2.2, 5); break;
                default:
                    pen.Line(u, xheight, u, baseline), pen.Line(u, xheight, u + 4, xheight);
                    pen.Line(u + 4, xheight, u + 4, baseline);
                }
            }
    }
}

void DrawFlower(Pen &pen)
{
    pen.Width(2);
    for (int i = 0; i < 6; ++i) {
        static const double kPetals[6][2] = {{50, 14}, {70, 24}, {70, 44}, {50, 54}, {30, 44}, {30, 24}};
        pen.Ellipse(kPetals[i][0], kPetals[i][1], 11, 12);
    }
    pen.Ellipse(50, 34, 8, 9, true);
    pen.Line(50, 54, 50, 96);
    pen.Ellipse(38, 76, 10, 5, true), pen.Ellipse(62, 84, 10, 5, true);
}

const std::map<std::string, std::function<void(Pen &)>> &Samples()
{
    // Built at the first call and kept, so the returned reference and iterators into it stay
    // valid. A new sample needs an entry here and its name in the usage text.
    static const std::map<std::string, std::function<void(Pen &)>> samples = {
        {"shapes", DrawShapes}, {"house", DrawHouse}, {"strokes", DrawStrokes}, {"flower", DrawFlower}};
    return samples;
}

std::optional<Picture> ReadPng(const std::string &path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified API refuses an image structure whose version is not set before reading
    // begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    // Asks for two bytes a pixel, grey then alpha, whatever the PNG holds. It must be set before
    // PNG_IMAGE_SIZE, which computes the buffer from it.
    image.format = PNG_FORMAT_GA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return std::nullopt;
    Picture pic(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < pic.cy; ++y)
        for (int x = 0; x < pic.cx; ++x) {
            const png_byte *p = &pixels[(static_cast<size_t>(y) * pic.cx + x) * 2];
            // Grey 127 at full alpha is ink and 128 is not; black with alpha 127 counts as paper.
            if (p[1] >= 128 && p[0] < 128) // transparent pixels are paper
                pic.Set(x, y);
        }
    return pic;
}

// PBM, plain (P1) or raw (P4): 1 is ink.
std::optional<Picture> ReadPbm(const std::string &bytes)
{
    // Starts behind the two format characters, which ReadImage has already checked.
    size_t pos = 2;
    auto number = [&]() -> long {
        // Skips blanks and comments up to the line's end. A comment without a newline moves pos to
        // npos, which ends both loops and gives -1.
        while (pos < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[pos])) || bytes[pos] == '#'))
            pos = bytes[pos] == '#' ? bytes.find('\n', pos) : pos + 1;
        // Stays -1 when no digit follows, so a missing number differs from a zero.
        long n = -1;
        while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos])))
            n = (n < 0 ? 0 : n * 10) + (bytes[pos++] - '0');
        return n;
    };
    const bool raw = bytes[1] == '4';
    const long w = number(), h = number();
    // Also catches the -1 of a missing number, before pos is used again.
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767)
        return std::nullopt;
    Picture pic(static_cast<int>(w), static_cast<int>(h));
    ++pos; // the one blank after the header of a raw file
    for (int y = 0; y < pic.cy; ++y)
        for (int x = 0; x < pic.cx; ++x) {
            bool one;
            if (raw) {
                // Raw rows start on a whole byte: a width of 10 takes 2 bytes a row, and x = 9 is
                // bit 6 of the second, the highest bit being leftmost.
                const size_t at = pos + static_cast<size_t>(y) * ((w + 7) / 8) + x / 8;
                if (at >= bytes.size())
                    return std::nullopt;
                one = (static_cast<unsigned char>(bytes[at]) >> (7 - x % 8)) & 1;
            } else {
                // Plain pixels may stand side by side or apart, so whatever is not a 0 or 1 is
                // passed over.
                while (pos < bytes.size() && bytes[pos] != '0' && bytes[pos] != '1')
                    ++pos;
                if (pos >= bytes.size())
                    return std::nullopt;
                one = bytes[pos++] == '1';
            }
            if (one)
                pic.Set(x, y);
        }
    return pic;
}

// The content decides the reader, not the file's name. A file that cannot be opened gives no bytes
// and ends up in ReadPng, which fails on it.
std::optional<Picture> ReadImage(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == '1' || bytes[1] == '4'))
        return ReadPbm(bytes);
    return ReadPng(path);
}

// What the options ask for.
struct Options {
    std::string out, picture = "shapes", image;
    int cx = 96, cy = 64;
    long version = 107, saveCount = 1, bmpType = 1, depth = 1;
    bool preview = true;
    // Unset means the true value is used; an optional is needed because 0 is a value one may ask
    // for.
    std::optional<long> headerOffset, bitsOffset, width, height, widthBytes, planes, bitsPixel, truncate;
};

// Low byte first; higher bits are dropped, so 70000 (0x11170) is stored as 70 11. Both bytes must
// already exist in the string.
void Put16(std::string &s, size_t at, long v)
{
    s[at] = static_cast<char>(v & 0xFF), s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string &s, size_t at, long v)
{
    Put16(s, at, v & 0xFFFF), Put16(s, at + 2, (v >> 16) & 0xFFFF);
}

// The rows as the preview reads them: top row first, 32-bit padded, colour 0 (white) for ink and
// colour 1 (black) for paper, so that turned upside down and inverted they show the picture
// upright, black on white. At 24 bits a pixel the colours are white and black themselves.
std::string Rows(const Picture &pic, size_t cbRow, int depth)
{
    std::string rows(cbRow * pic.cy, '\0');
    for (int y = 0; y < pic.cy; ++y)
        for (int x = 0; x < pic.cx; ++x) {
            const bool ink = pic.At(x, y);
            char *row = &rows[y * cbRow];
            switch (depth) {
            case 1: row[x / 8] = static_cast<char>(row[x / 8] | (ink ? 0 : 0x80 >> (x % 8))); break;
            case 4: row[x / 2] = static_cast<char>(row[x / 2] | (ink ? 0 : (x % 2 ? 0x01 : 0x10))); break;
            case 8: row[x] = ink ? 0 : 1; break;
            default: row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = ink ? '\xFF' : '\0'; break;
            }
        }
    return rows;
}

// Prolog (69 bytes), drawing data, the image header (type and 14-byte bitmap) and the rows.
std::string DrawingFile(const Options &o, const Picture &pic)
{
    const std::string data = "QuarnDraw drawing data: 3 layers, 12 nodes, 1 font (stand-in records)\r\n";
    const size_t cbRow = (static_cast<size_t>(pic.cx) * o.depth + 31) / 32 * 4;
    const size_t offData = 69, offHeader = offData + data.size(), offRows = offHeader + 16;
    std::string file(69, '\0');
    file[0] = 'K', file[1] = 'S';
    Put16(file, 2, o.version);
    Put32(file, 4, static_cast<long>(offData));      // configuration
    Put32(file, 8, static_cast<long>(offData));      // drawing data
    Put32(file, 28, o.preview ? o.headerOffset.value_or(static_cast<long>(offHeader)) : 0);
    file[32] = 1;                                    // include display
    file[57] = static_cast<char>(o.saveCount);
    file += data;
    std::string header(16, '\0');
    Put16(header, 0, o.bmpType);
    Put16(header, 4, o.width.value_or(pic.cx));
    Put16(header, 6, o.height.value_or(pic.cy));
    Put16(header, 8, o.widthBytes.value_or(static_cast<long>(cbRow)));
    header[10] = static_cast<char>(o.planes.value_or(1));
    header[11] = static_cast<char>(o.bitsPixel.value_or(o.depth));
    Put32(header, 12, o.bitsOffset.value_or(static_cast<long>(offRows)));
    file += header + Rows(pic, cbRow, static_cast<int>(o.depth));
    if (o.truncate && static_cast<size_t>(*o.truncate) < file.size())
        file.resize(static_cast<size_t>(*o.truncate));
    return file;
}

int Usage(const char *why = nullptr)
{
    if (why != nullptr)
        std::fprintf(stderr, "mkdrawing: %s\n", why);
    std::fputs(kUsage, stderr);
    return 2;
}

// Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, so 010 is 8. Empty text
// and trailing characters are refused, but v is overwritten even then.
bool ParseNumber(const char *psz, long &v)
{
    char *end = nullptr;
    v = std::strtol(psz, &end, 0);
    return *psz != '\0' && *end == '\0';
}

// Returns 0 when the options are good, else what Usage returns.
int ParseOptions(int argc, char **argv, Options &o)
{
    const std::map<std::string, std::optional<long> Options::*> lies = {
        {"--header-offset", &Options::headerOffset}, {"--bits-offset", &Options::bitsOffset},
        {"--width", &Options::width}, {"--height", &Options::height}, {"--width-bytes", &Options::widthBytes},
        {"--planes", &Options::planes}, {"--bits-pixel", &Options::bitsPixel}, {"--truncate", &Options::truncate}};
    const std::map<std::string, long Options::*> numbers = {
        {"--version", &Options::version}, {"--save-count", &Options::saveCount}, {"--bmp-type", &Options::bmpType},
        {"--depth", &Options::depth}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long v = 0;
        if (arg == "--no-preview") {
            o.preview = false;
        } else if (arg.rfind("--", 0) != 0) {
            if (!o.out.empty())
                return Usage("one output file only");
            o.out = arg;
        } else if (i + 1 >= argc) {
            return Usage(("missing value after " + arg).c_str());
        } else if (arg == "--picture") {
            o.picture = argv[++i];
        } else if (arg == "--image") {
            o.image = argv[++i];
        } else if (arg == "--size") {
            if (std::sscanf(argv[++i], "%dx%d", &o.cx, &o.cy) != 2 || o.cx < 1 || o.cy < 1 || o.cx > 4096 || o.cy > 4096)
                return Usage("--size takes WxH");
        } else if (numbers.count(arg) && ParseNumber(argv[++i], v)) {
            o.*numbers.at(arg) = v;
        } else if (lies.count(arg) && ParseNumber(argv[++i], v)) {
            o.*lies.at(arg) = v;
        } else {
            return Usage(("bad option or value: " + arg).c_str());
        }
    }
    if (o.depth != 1 && o.depth != 4 && o.depth != 8 && o.depth != 24)
        return Usage("--depth takes 1, 4, 8 or 24");
    return o.out.empty() ? Usage("no output file") : 0;
}

}  // namespace

int main(int argc, char **argv)
{
    Options o;
    if (int rc = ParseOptions(argc, argv, o); rc != 0)
        return rc;
    std::optional<Picture> pic;
    if (!o.image.empty()) {
        pic = ReadImage(o.image);
        if (!pic) {
            std::fprintf(stderr, "mkdrawing: %s: not a PNG or PBM picture that can be read\n", o.image.c_str());
            return 1;
        }
    } else if (auto it = Samples().find(o.picture); it != Samples().end()) {
        pic.emplace(o.cx, o.cy);
        // The pen keeps a reference into pic, so the picture has to be in place before the pen is
        // made.
        Pen pen(*pic);
        it->second(pen);
    } else {
        return Usage(("no sample picture " + o.picture).c_str());
    }
    const std::string file = DrawingFile(o, *pic);
    // Opened only once the whole file is built, so a bad option or unreadable image leaves an
    // existing output file untouched.
    std::ofstream out(o.out, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // Flushing here brings out write errors that would otherwise stay in the buffer until after
    // the exit code is chosen; a failed open is caught as well.
    if (!out.flush()) {
        std::fprintf(stderr, "mkdrawing: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
