// Code page 850 to and from UTF-8, and the upper-case table used to compare names.
#include "codepage.h"

#include "os2_host.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace os2 {
namespace {

// Unicode of the characters 0x80 to 0xFF; below 0x80 code page 850 is ASCII.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

char16_t ToUnicode(unsigned char ch) { return ch < 0x80 ? ch : kHighHalf[ch - 0x80]; }

// The reverse table, sorted by code point for a binary search.
class ReverseTable {
public:
    ReverseTable()
    {
        for (unsigned i = 0; i < 128; ++i)
            entries_[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
        // Pairs compare by code point first, which is the order that the search in Find relies on.
        std::sort(entries_.begin(), entries_.end());
    }
    // The 850 byte of a code point, or -1 when 850 lacks it.
    int Find(char32_t cp) const
    {
        if (cp < 0x80)
            return static_cast<int>(cp);
        // The byte 0 in the probe sorts before the real bytes, which start at 0x80, so the search
        // stops at the entry of this code point if there is one. The cast shortens 0x100E9 to
        // 0x00E9, and the test against the full cp below rejects that false match.
        auto it = std::lower_bound(entries_.begin(), entries_.end(), std::pair<char16_t, unsigned char>{
                                                                         static_cast<char16_t>(cp), 0});
        return (cp <= 0xFFFF && it != entries_.end() && it->first == cp) ? it->second : -1;
    }

private:
    std::array<std::pair<char16_t, unsigned char>, 128> entries_{};
};

const ReverseTable &Reverse()
{
    // Built on the first call, which also lets UpperTable use it while it is being built itself.
    static const ReverseTable table;
    return table;
}

// Upper case follows Unicode: Latin-1 small letters are 0x20 below their capitals.
class UpperTable {
public:
    UpperTable()
    {
        for (unsigned ch = 0; ch < 256; ++ch) {
            char16_t u = ToUnicode(static_cast<unsigned char>(ch));
            // Stays -1 for characters without a capital in the table. In the Latin-1 range 0xF7,
            // the division sign, is left out because 0x20 below it lies the multiplication sign.
            // 0xFF is outside too, as its capital is not in Latin-1.
            int upper = -1;
            if (u >= 'a' && u <= 'z')
                upper = static_cast<int>(u - 0x20);
            else if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
                upper = Reverse().Find(u - 0x20);
            // A character without a capital maps to itself. Byte 0x82 is U+00E9, its capital is
            // U+00C9, and that is byte 0x90.
            table_[ch] = static_cast<unsigned char>(upper >= 0 ? upper : static_cast<int>(ch));
        }
    }
    unsigned char operator[](unsigned char ch) const { return table_[ch]; }

private:
    std::array<unsigned char, 256> table_{};
};

void AppendUtf8(std::string &out, char32_t cp)
{
    // Three bytes are enough, because the code points come from a table of 16-bit values. U+00E9
    // becomes C3 A9 and U+2591 becomes E2 96 91.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 character at s[i]; returns its length, or 0 when the bytes are not valid
// UTF-8 (overlong forms, surrogates and truncated sequences included).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t &cp)
{
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char lead = b(0);
    // Leads 0xC0 and 0xC1 could only start overlong forms and those above 0xF4 only values beyond
    // 0x10FFFF, so they get length 0, as do continuation bytes.
    size_t len = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                                              : 0;
    // Must come before the loop, which reads up to len bytes from i without a check of its own.
    if (len == 0 || i + len > s.size())
        return 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    cp = len == 1 ? lead : lead & (0xFF >> (len + 1));
    for (size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    // The smallest code point for each length, indexed by len. E0 80 80 decodes to 0, which is
    // below 0x800 and so refused as overlong.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Copies a result into a caller's buffer as the C interface promises.
LONG CopyOut(const std::string &text, PSZ pszOut, ULONG cbOut)
{
    if (pszOut == nullptr || cbOut == 0)
        return -1;
    // The text is never cut: 5 bytes need a buffer of 6, and with less the caller gets an empty
    // string and -1.
    if (text.size() + 1 > cbOut) {
        pszOut[0] = '\0';
        return -1;
    }
    std::memcpy(pszOut, text.c_str(), text.size() + 1);
    return static_cast<LONG>(text.size());
}

}  // namespace

std::string Cp850ToUtf8(std::string_view cp850)
{
    std::string out;
    // Just an estimate. The string grows when most characters need two or three bytes.
    out.reserve(cp850.size() + cp850.size() / 2);
    for (char c : cp850)
        AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp850(std::string_view utf8, char cUnmapped)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        size_t len = DecodeUtf8(utf8, i, cp);
        if (len == 0) {
            // An invalid byte is copied unchanged and decoding starts again at the next one, so
            // text that is already in code page 850 can largely pass through.
            out += utf8[i++];
            continue;
        }
        int ch = Reverse().Find(cp);
        // One replacement stands for a whole character, however many UTF-8 bytes it had.
        out += ch >= 0 ? static_cast<char>(ch) : cUnmapped;
        i += len;
    }
    return out;
}

unsigned char Cp850Upper(unsigned char ch)
{
    static const UpperTable table;
    return table[ch];
}

bool Cp850EqualNoCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first, because std::equal reads as many bytes from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Cp850Upper(static_cast<unsigned char>(x)) == Cp850Upper(static_cast<unsigned char>(y));
           });
}

}  // namespace os2

extern "C" {

LONG APIENTRY Os2Cp850ToUtf8(PCSZ pszIn, PSZ pszOut, ULONG cbOut)
{
    // A null input counts as an empty string and gives length 0, while a null or zero-sized output
    // gives -1.
    return os2::CopyOut(os2::Cp850ToUtf8(pszIn ? pszIn : ""), pszOut, cbOut);
}

LONG APIENTRY Os2Utf8ToCp850(PCSZ pszIn, PSZ pszOut, ULONG cbOut)
{
    return os2::CopyOut(os2::Utf8ToCp850(pszIn ? pszIn : "", '?'), pszOut, cbOut);
}
}
