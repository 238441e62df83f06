// Member contents of many shapes, for round trips through the encoders and the extractor.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quarn_test {

struct SampleShape {
    std::string name;
    std::string data;
};

// English-like text: words from a small vocabulary, lines of varying length.
inline std::string SampleText(size_t size, uint32_t seed = 1)
{
    static const char *const kWords[] = {"the", "drawing", "file", "of", "a", "diskette", "QuarnDraw", "and",
                                         "install", "to", "directory", "program", "group", "with", "line",
                                         "C:\\QUARN", "is", "in", "font", "sample", "filter", "print", "page"};
    std::mt19937 rng(seed);
    std::string s;
    size_t column = 0;
    while (s.size() < size) {
        std::string word = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
        if (column + word.size() > 20 + rng() % 60) {
            s += "\r\n";
            column = 0;
        } else if (column) {
            s += ' ';
            ++column;
        }
        s += word;
        column += word.size();
    }
    s.resize(size);
    return s;
}

inline std::string SampleRandom(size_t size, uint32_t seed = 7)
{
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char &c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Runs of repeated bytes of random lengths, with the run-length marker 0x90 and DLE (0x10) among them.
inline std::string SampleRuns(size_t size, uint32_t seed = 3)
{
    static const unsigned char kBytes[] = {0x00, 0x90, 0x10, 'A', 0xFF, 0x90, ' '};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size)
        s.append(1 + rng() % 300, static_cast<char>(kBytes[rng() % sizeof kBytes]));
    s.resize(size);
    return s;
}

// The shapes every method must carry byte for byte; several MiB only when fLarge.
inline std::vector<SampleShape> SampleShapes(bool fLarge)
{
    std::vector<SampleShape> shapes = {
        {"empty", ""},
        {"one byte", "x"},
        {"one 0x90", "\x90"},
        {"0x90 pairs", std::string("\x90\x90\x00\x90\x01\x90", 6)},
        {"DLE bytes", std::string(100, '\x10') + "\x10\x90\x10"},
        {"long run", std::string(70000, 'z')},
        {"runs", SampleRuns(50000)},
        {"random 5000", SampleRandom(5000)},
        {"text 30000", SampleText(30000)},
    };
    for (size_t size : {4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 24576u, 32768u, 65535u, 65536u, 65537u})
        shapes.push_back({"text " + std::to_string(size), SampleText(size, static_cast<uint32_t>(size))});
    shapes.push_back({"random 65536", SampleRandom(65536)});
    if (fLarge) {
        shapes.push_back({"text 3 MiB", SampleText(3u << 20)});
        shapes.push_back({"random 2 MiB", SampleRandom(2u << 20)});
    }
    return shapes;
}

}  // namespace quarn_test
