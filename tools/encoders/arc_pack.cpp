// ARC method 3: runs of one byte coded with the marker 0x90 and a count.
#include "encoders.h"

#include <algorithm>

namespace quarn_tools {
namespace {

constexpr char kMarker = '\x90';
constexpr size_t kCountMax = 255;  // a count holds the copy already written
constexpr size_t kRunMin = 4;      // shorter runs cost no more as plain bytes

// A run of the marker itself cannot repeat: the unpacker repeats the last byte other than the
// marker, so every 0x90 is written as 0x90 0.
void PutRun(std::string &out, char c, size_t n)
{
    if (c == kMarker) {
        for (; n != 0; --n)
            out += std::string("\x90\x00", 2);
        return;
    }
    out.push_back(c);
    for (--n; n >= kRunMin - 1; n -= std::min(n, kCountMax - 1)) {
        out.push_back(kMarker);
        out.push_back(static_cast<char>(std::min(n, kCountMax - 1) + 1));
    }
    out.append(n, c);
}

}  // namespace

std::string ArcPack(std::string_view data)
{
    std::string out;
    out.reserve(data.size() + data.size() / 64 + 2);
    for (size_t i = 0; i < data.size();) {
        size_t j = i + 1;
        while (j < data.size() && data[j] == data[i])
            ++j;
        PutRun(out, data[i], j - i);
        i = j;
    }
    return out;
}

}  // namespace quarn_tools
