// The corpus tables: MANIFEST.tsv (a row a member, with its true contents) and ARCHIVES.tsv (a row an archive).
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quarn_test::corpus {

// Whether the corpus folder is there: without it the tests that read it are skipped, all with the
// same message (QUARN_SKIP_WITHOUT_CORPUS).
inline bool Missing() { return !std::filesystem::is_regular_file(std::filesystem::path(QUARN_CORPUS_DIR) / "MANIFEST.tsv"); }

#define QUARN_SKIP_WITHOUT_CORPUS()                                                                          \
    do {                                                                                                     \
        if (quarn_test::corpus::Missing())                                                                   \
            GTEST_SKIP() << "the archive corpus " QUARN_CORPUS_DIR " is missing (configure with "            \
                            "-DQUARN_CORPUS_DIR=FOLDER)";                                                    \
    } while (0)

// The cells of every row of a table of the corpus folder, after the line of column names.
inline std::vector<std::vector<std::string>> ReadTsv(const std::string &file)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(std::filesystem::path(QUARN_CORPUS_DIR) / file);
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, '\t');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The manifest writes name bytes outside printable ASCII as \xNN.
inline std::string Unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "\\x") == 0 && i + 4 <= s.size()) {
            out.push_back(static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else
            out.push_back(s[i]);
    }
    return out;
}

// One member, column by column as written; a row cut short leaves the later fields empty.
struct ManifestRow {
    std::string archive, format;
    std::string member;  // the name with bytes outside printable ASCII as \xNN
    std::string stored;  // the name's bytes as stored (member unescaped)
    std::string method;  // number or "-lhN-" first, e.g. "1 shrunk (flags 0x0000)"
    std::string packedSize, length, crc;
    std::string sha256;  // of the true contents; "-" where there are none (folders, cut members)
    std::string source, peers, notes;
};

// One archive, column by column as written.
struct ArchiveRow {
    std::string name, format, size, sha256, members, source, license, maker;
    std::string password;  // empty where the table has "-"
    std::string notes;
};

inline std::string Cell(const std::vector<std::string> &cells, size_t i) { return i < cells.size() ? cells[i] : ""; }

// Every member, in manifest order.
inline const std::vector<ManifestRow> &Manifest()
{
    static const std::vector<ManifestRow> rows = [] {
        std::vector<ManifestRow> all;
        for (const auto &c : ReadTsv("MANIFEST.tsv"))
            all.push_back({Cell(c, 0), Cell(c, 1), Cell(c, 2), Unescape(Cell(c, 2)), Cell(c, 3), Cell(c, 4),
                           Cell(c, 5), Cell(c, 6), Cell(c, 7), Cell(c, 8), Cell(c, 9), Cell(c, 10)});
        return all;
    }();
    return rows;
}

// Every archive, in table order.
inline const std::vector<ArchiveRow> &Archives()
{
    static const std::vector<ArchiveRow> rows = [] {
        std::vector<ArchiveRow> all;
        for (const auto &c : ReadTsv("ARCHIVES.tsv"))
            all.push_back({Cell(c, 0), Cell(c, 1), Cell(c, 2), Cell(c, 3), Cell(c, 4), Cell(c, 5), Cell(c, 6),
                           Cell(c, 7), Cell(c, 8) == "-" ? "" : Cell(c, 8), Cell(c, 9)});
        return all;
    }();
    return rows;
}

// The archives of one format ("ZIP", "ARC", "LZH") that the manifest lists, by name, each with its
// members in manifest order.
inline std::map<std::string, std::vector<ManifestRow>> MembersByArchive(const std::string &format)
{
    std::map<std::string, std::vector<ManifestRow>> archives;
    for (const ManifestRow &row : Manifest())
        if (row.format == format)
            archives[row.archive].push_back(row);
    return archives;
}

// The member of `archive` whose name's bytes are `stored`; nullptr where the manifest has none.
inline const ManifestRow *FindMember(const std::string &archive, const std::string &stored)
{
    for (const ManifestRow &row : Manifest())
        if (row.archive == archive && row.stored == stored)
            return &row;
    return nullptr;
}

}  // namespace quarn_test::corpus
