// Stored ZIP (method 0), ARC (method 2) and LZH (-lh0-, level-0 header) archives, written byte by byte.
#include "archive_writer.h"

#include <strings.h>

#include <array>
#include <limits>
#include <set>

namespace quarn_tools {
namespace {

constexpr size_t kArcNameMax = 12;     // the 13-byte field keeps a NUL
constexpr size_t kLzhHeaderFixed = 22; // a level-0 header without its name
constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();

void AppendLe(std::string &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::array<uint32_t, 256> MakeTable(uint32_t polynomial)
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ polynomial : c >> 1;
        table[n] = c;
    }
    return table;
}

uint32_t Reflected(const std::array<uint32_t, 256> &table, uint32_t crc, const std::string &data)
{
    for (unsigned char c : data)
        crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Every member name must stay inside the folder it is extracted into, on every extractor.
std::string CheckRelative(const std::string &name, char separator)
{
    if (name.empty())
        return "empty member name";
    if (name.front() == separator || (name.size() > 1 && name[1] == ':'))
        return "member name is not relative: " + name;
    size_t start = 0;
    for (size_t end; start <= name.size(); start = end + 1) {
        end = name.find(separator, start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return "member name has an empty, '.' or '..' part: " + name;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || (c == '\\' && separator != '\\') || (c == '/' && separator != '/'))
            return "member name holds a control character or a foreign separator: " + name;
    return {};
}

std::string CheckOne(ArchiveKind kind, const StoredMember &m)
{
    if (m.data.size() > kMaxSize)
        return "member too large for the format: " + m.name;
    return CheckName(kind, m.name);
}

uint8_t DosAttributes(const StoredMember &m)
{
    return static_cast<uint8_t>(0x20 | (m.readOnly ? 0x01 : 0x00));  // archive bit, read-only
}

// The fields from the version needed to the extra field's length, shared by both ZIP headers.
std::string ZipCommonFields(const StoredMember &m)
{
    std::string f;
    AppendLe(f, 10, 2);  // version needed: 1.0, stored
    AppendLe(f, 0, 2);   // flags
    AppendLe(f, 0, 2);   // method 0
    AppendLe(f, m.dosTime, 2);
    AppendLe(f, m.dosDate, 2);
    AppendLe(f, Crc32(m.data), 4);
    AppendLe(f, static_cast<uint32_t>(m.data.size()), 4);
    AppendLe(f, static_cast<uint32_t>(m.data.size()), 4);
    AppendLe(f, static_cast<uint32_t>(m.name.size()), 2);
    AppendLe(f, 0, 2);  // extra field
    return f;
}

std::string WriteZip(const std::vector<StoredMember> &members)
{
    std::string out, central;
    for (const StoredMember &m : members) {
        uint32_t offset = static_cast<uint32_t>(out.size());
        std::string common = ZipCommonFields(m);
        out += "PK\3\4" + common + m.name + m.data;
        central += "PK\1\2";
        AppendLe(central, 10, 2);  // made by: MS-DOS, 1.0
        central += common;
        AppendLe(central, 0, 2);  // comment
        AppendLe(central, 0, 2);  // disk
        AppendLe(central, 0, 2);  // internal attributes
        AppendLe(central, DosAttributes(m), 4);
        AppendLe(central, offset, 4);
        central += m.name;
    }
    uint32_t centralAt = static_cast<uint32_t>(out.size());
    out += central + "PK\5\6";
    AppendLe(out, 0, 4);  // this disk, the central directory's disk
    AppendLe(out, static_cast<uint32_t>(members.size()), 2);
    AppendLe(out, static_cast<uint32_t>(members.size()), 2);
    AppendLe(out, static_cast<uint32_t>(central.size()), 4);
    AppendLe(out, centralAt, 4);
    AppendLe(out, 0, 2);  // comment
    return out;
}

std::string WriteArc(const std::vector<StoredMember> &members)
{
    std::string out;
    for (const StoredMember &m : members) {
        std::string field = m.name;
        field.resize(kArcNameMax + 1, '\0');
        out += std::string("\x1A\x02", 2) + field;
        AppendLe(out, static_cast<uint32_t>(m.data.size()), 4);  // stored size
        AppendLe(out, m.dosDate, 2);
        AppendLe(out, m.dosTime, 2);
        AppendLe(out, Crc16(m.data), 2);
        AppendLe(out, static_cast<uint32_t>(m.data.size()), 4);  // original size
        out += m.data;
    }
    return out + std::string("\x1A\x00", 2);
}

std::string WriteLzh(const std::vector<StoredMember> &members)
{
    std::string out;
    for (const StoredMember &m : members) {
        std::string h = "-lh0-";
        AppendLe(h, static_cast<uint32_t>(m.data.size()), 4);
        AppendLe(h, static_cast<uint32_t>(m.data.size()), 4);
        AppendLe(h, m.dosTime, 2);
        AppendLe(h, m.dosDate, 2);
        h.push_back(static_cast<char>(DosAttributes(m)));
        h.push_back('\0');  // header level 0
        h.push_back(static_cast<char>(m.name.size()));
        h += m.name;
        AppendLe(h, Crc16(m.data), 2);
        unsigned sum = 0;
        for (unsigned char c : h)
            sum += c;
        out.push_back(static_cast<char>(h.size()));
        out.push_back(static_cast<char>(sum & 0xFF));
        out += h + m.data;
    }
    return out + std::string(1, '\0');
}

}  // namespace

bool KindFromName(const std::string &archiveName, ArchiveKind &kind)
{
    static const std::pair<const char *, ArchiveKind> kKinds[] = {
        {".zip", ArchiveKind::Zip}, {".arc", ArchiveKind::Arc}, {".lzh", ArchiveKind::Lzh}};
    for (const auto &[ext, k] : kKinds)
        if (archiveName.size() > 4 && strcasecmp(archiveName.c_str() + archiveName.size() - 4, ext) == 0) {
            kind = k;
            return true;
        }
    return false;
}

std::string CheckName(ArchiveKind kind, const std::string &name)
{
    switch (kind) {
    case ArchiveKind::Zip:
        return name.size() > 0xFFFF ? "member name too long: " + name : CheckRelative(name, '/');
    case ArchiveKind::Lzh:
        return kLzhHeaderFixed + name.size() > 0xFF ? "member name too long: " + name : CheckRelative(name, '\\');
    case ArchiveKind::Arc:
        if (name.find_first_of("/\\") != std::string::npos)
            return "ARC keeps no folders: " + name;
        if (name.size() > kArcNameMax)
            return "member name longer than 12 characters: " + name;
        return CheckRelative(name, '/');
    }
    return {};
}

std::string CheckArchive(ArchiveKind kind, const std::vector<StoredMember> &members)
{
    if (kind == ArchiveKind::Zip && members.size() > 0xFFFF)
        return "too many members for a ZIP archive";
    uint64_t total = 0;
    std::set<std::string> seen;  // extractors of the time find names without regard to case
    for (const StoredMember &m : members) {
        std::string why = CheckOne(kind, m);
        if (!why.empty())
            return why;
        total += m.data.size() + 2 * m.name.size() + 128;
        std::string upper = m.name;
        for (char &c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (!seen.insert(upper).second)
            return "member name given twice: " + m.name;
    }
    // Offsets in every kind's headers are 32 bits wide.
    return total > kMaxSize ? "archive too large for the format" : std::string();
}

std::string WriteArchive(ArchiveKind kind, const std::vector<StoredMember> &members)
{
    switch (kind) {
    case ArchiveKind::Zip:
        return WriteZip(members);
    case ArchiveKind::Arc:
        return WriteArc(members);
    case ArchiveKind::Lzh:
        return WriteLzh(members);
    }
    return {};
}

uint32_t Crc32(const std::string &data)
{
    static const std::array<uint32_t, 256> kTable = MakeTable(0xEDB88320u);
    return ~Reflected(kTable, 0xFFFFFFFFu, data);
}

uint16_t Crc16(const std::string &data)
{
    static const std::array<uint32_t, 256> kTable = MakeTable(0xA001u);
    return static_cast<uint16_t>(Reflected(kTable, 0, data));
}

}  // namespace quarn_tools
