// ZIP, ARC and LZH (level-0 header) archives, written byte by byte, each member packed by its method.
#include "archive_writer.h"

#include "encoders.h"

#include <strings.h>

#include <array>
#include <limits>
#include <random>
#include <set>

namespace quarn_tools {
namespace {

constexpr size_t kArcNameMax = 12;     // the 13-byte field keeps a NUL
constexpr size_t kLzhHeaderFixed = 22; // a level-0 header without its name
// The largest value a 32-bit size or offset field can hold, 4294967295.
constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();
constexpr size_t kZipCipherHeader = 12;

// Turns a kind into one bit so that a table row can name several. A new kind must also join
// kAllKinds, or stored and best would be refused for it.
constexpr unsigned KindBit(ArchiveKind kind) { return 1u << static_cast<unsigned>(kind); }
constexpr unsigned kAllKinds = KindBit(ArchiveKind::Zip) | KindBit(ArchiveKind::Arc) | KindBit(ArchiveKind::Lzh);

using PackFunction = std::string (*)(std::string_view);

// One row per method: the kinds that hold it, its number in their headers (for Stored the kind
// decides), the ZIP flags it sets, and its packer (none for the stored forms and for Best).
struct MethodRow {
    ArchiveMethod method;
    const char *name;
    unsigned kinds;
    // Written as it stands for ZIP. ARC uses it only when there is a packer, and LZH picks its
    // method text without it.
    uint8_t number;
    uint16_t zipFlags;
    // Null means the data goes in unchanged. The ARC and LZH writers also test it to choose the
    // stored form's mark.
    PackFunction pack;
};

// Stored must stay the first row: Row falls back to it and Best starts from it. Order also settles
// ties under Best, since an equal size does not replace an earlier row. The implode rows share
// number 6 and differ in flags, 2 for the first option and 4 for the second, so both together give
// 6.
const MethodRow kMethods[] = {
    {ArchiveMethod::Stored, "stored", kAllKinds, 0, 0, nullptr},
    {ArchiveMethod::Lh0, "lh0", KindBit(ArchiveKind::Lzh), 0, 0, nullptr},
    {ArchiveMethod::Shrink, "shrink", KindBit(ArchiveKind::Zip), 1, 0, ZipShrink},
    {ArchiveMethod::Reduce1, "reduce1", KindBit(ArchiveKind::Zip), 2, 0, [](std::string_view d) { return ZipReduce(d, 1); }},
    {ArchiveMethod::Reduce2, "reduce2", KindBit(ArchiveKind::Zip), 3, 0, [](std::string_view d) { return ZipReduce(d, 2); }},
    {ArchiveMethod::Reduce3, "reduce3", KindBit(ArchiveKind::Zip), 4, 0, [](std::string_view d) { return ZipReduce(d, 3); }},
    {ArchiveMethod::Reduce4, "reduce4", KindBit(ArchiveKind::Zip), 5, 0, [](std::string_view d) { return ZipReduce(d, 4); }},
    {ArchiveMethod::Implode4k, "implode4k", KindBit(ArchiveKind::Zip), 6, 0,
     [](std::string_view d) { return ZipImplode(d, {false, false}); }},
    {ArchiveMethod::Implode8k, "implode8k", KindBit(ArchiveKind::Zip), 6, 2,
     [](std::string_view d) { return ZipImplode(d, {true, false}); }},
    {ArchiveMethod::Implode4kLit, "implode4k-lit", KindBit(ArchiveKind::Zip), 6, 4,
     [](std::string_view d) { return ZipImplode(d, {false, true}); }},
    {ArchiveMethod::Implode8kLit, "implode8k-lit", KindBit(ArchiveKind::Zip), 6, 6,
     [](std::string_view d) { return ZipImplode(d, {true, true}); }},
    {ArchiveMethod::Pack, "pack", KindBit(ArchiveKind::Arc), 3, 0, ArcPack},
    {ArchiveMethod::Squeeze, "squeeze", KindBit(ArchiveKind::Arc), 4, 0, ArcSqueeze},
    {ArchiveMethod::Crunch5, "crunch5", KindBit(ArchiveKind::Arc), 5, 0, [](std::string_view d) { return ArcCrunchOld(d, 5); }},
    {ArchiveMethod::Crunch6, "crunch6", KindBit(ArchiveKind::Arc), 6, 0, [](std::string_view d) { return ArcCrunchOld(d, 6); }},
    {ArchiveMethod::Crunch7, "crunch7", KindBit(ArchiveKind::Arc), 7, 0, [](std::string_view d) { return ArcCrunchOld(d, 7); }},
    {ArchiveMethod::Crunch8, "crunch8", KindBit(ArchiveKind::Arc), 8, 0, ArcCrunch},
    {ArchiveMethod::Squash, "squash", KindBit(ArchiveKind::Arc), 9, 0, ArcSquash},
    {ArchiveMethod::Lh1, "lh1", KindBit(ArchiveKind::Lzh), 1, 0, LzhFreeze1},
    {ArchiveMethod::Best, "best", kAllKinds, 0, 0, nullptr},
};

const MethodRow &Row(ArchiveMethod method)
{
    for (const MethodRow &row : kMethods)
        if (row.method == method)
            return row;
    // Reached only by a value without a row, which is then treated as stored.
    return kMethods[0];
}

const char *KindName(ArchiveKind kind)
{
    return kind == ArchiveKind::Zip ? "ZIP" : kind == ArchiveKind::Arc ? "ARC" : "LZH";
}

// A member as it goes into its archive: the row of the method used and the bytes it packed to.
struct PackedMember {
    // Points into the static table, so it stays valid however long the member is kept.
    const MethodRow *row;
    // WriteZip replaces these bytes when there is a password, so a size must be read after that
    // step.
    std::string packed;
    uint32_t crc;  // CRC-32 for ZIP, CRC-16 for the others
};

// Best tries every method of the kind, the stored form first, and keeps the first smallest.
PackedMember Pack(ArchiveKind kind, const ArchiveMember &m)
{
    // Taken over the unpacked data, so it does not depend on the method chosen.
    uint32_t crc = kind == ArchiveKind::Zip ? Crc32(m.data) : Crc16(m.data);
    if (m.method != ArchiveMethod::Best) {
        const MethodRow &row = Row(m.method);
        return {&row, row.pack ? row.pack(m.data) : m.data, crc};
    }
    PackedMember best{&kMethods[0], m.data, crc};
    // Rows without a packer are passed over, which keeps Best from considering itself.
    for (const MethodRow &row : kMethods)
        if (row.pack && (row.kinds & KindBit(kind))) {
            std::string packed = row.pack(m.data);
            // Strictly smaller, so a 100-byte member that packs to 100 bytes stays stored.
            if (packed.size() < best.packed.size())
                best = {&row, std::move(packed), crc};
        }
    return best;
}

// Writes the low byte first: 0x1234 in two bytes becomes 34 12. Bits above the requested width are
// dropped silently, so callers must have checked the range, and the count must not exceed 4
// because of the shift.
void AppendLe(std::string &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Steps each byte value through eight bits, low bit first. For 128, seven shifts bring it to 1 and
// the eighth yields the polynomial itself. A 16-bit polynomial works too, as the upper half of
// each entry simply stays zero.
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

// The shared loop of both checksums. It neither presets nor inverts the value; the callers do
// that, because the two sums differ there.
uint32_t Reflected(const std::array<uint32_t, 256> &table, uint32_t crc, std::string_view data)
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
    // A colon in second place is a DOS drive prefix such as "C:", which would lead out of the
    // target folder without any separator.
    if (name.front() == separator || (name.size() > 1 && name[1] == ':'))
        return "member name is not relative: " + name;
    size_t start = 0;
    // Running while start equals the size gives a trailing separator its own empty part: for "a/"
    // the second round starts at 2, finds nothing and refuses the name. Without a trailing
    // separator, start ends one past the size and the loop stops.
    for (size_t end; start <= name.size(); start = end + 1) {
        end = name.find(separator, start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return "member name has an empty, '.' or '..' part: " + name;
    }
    // The other system's separator is refused because an extractor there would split the name at
    // it, after the parts were checked without that split. Bytes from 0x80 up are accepted.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || (c == '\\' && separator != '\\') || (c == '/' && separator != '/'))
            return "member name holds a control character or a foreign separator: " + name;
    return {};
}

// Returns the first problem found, or an empty string. The method and password messages lack the
// member's name, so it is added at the end; the name checks already include it.
std::string CheckOne(ArchiveKind kind, const ArchiveMember &m)
{
    if (m.data.size() > kMaxSize)
        return "member too large for the format: " + m.name;
    std::string why = CheckMethod(kind, m.method);
    // Only WriteZip enciphers, so a password on another kind would otherwise be ignored without
    // notice.
    if (why.empty() && !m.password.empty() && kind != ArchiveKind::Zip)
        why = std::string(KindName(kind)) + " members cannot be enciphered";
    return why.empty() ? CheckName(kind, m.name) : why + ": " + m.name;
}

// No packer makes more than four bytes of one: squeeze, the worst, spends at most 16 bits on each
// byte of a run stage that at most doubles its input. Best stores what nothing packs smaller.
uint64_t WorstPackedSize(const ArchiveMember &m)
{
    // A packed member of 100 bytes is counted as 1424 and a stored one as 100. Best has no packer
    // in its row, so it also counts as its plain size.
    return Row(m.method).pack ? 4 * uint64_t{m.data.size()} + 1024 : m.data.size();
}

uint8_t DosAttributes(const ArchiveMember &m)
{
    return static_cast<uint8_t>(0x20 | (m.readOnly ? 0x01 : 0x00));  // archive bit, read-only
}

// The seed of a member's cipher header: its bytes must not be guessable.
uint32_t CipherSeed()
{
    // Opened once and kept; each call draws a new value.
    static std::random_device device;
    return device();
}

// The fields from the version needed to the extra field's length, shared by both ZIP headers.
std::string ZipCommonFields(const ArchiveMember &m, const PackedMember &p)
{
    // The fields add up to 26 bytes, so a local header with its signature has 30 before the name.
    std::string f;
    AppendLe(f, 10, 2);  // version needed: 1.0
    // Bit 0 marks an enciphered member and is added to the method's own flags.
    AppendLe(f, p.row->zipFlags | (m.password.empty() ? 0 : 1), 2);
    AppendLe(f, p.row->number, 2);
    AppendLe(f, m.dosTime, 2);
    AppendLe(f, m.dosDate, 2);
    AppendLe(f, p.crc, 4);
    AppendLe(f, static_cast<uint32_t>(p.packed.size()), 4);
    AppendLe(f, static_cast<uint32_t>(m.data.size()), 4);
    AppendLe(f, static_cast<uint32_t>(m.name.size()), 2);
    AppendLe(f, 0, 2);  // extra field
    return f;
}

// Local members go straight into the output while their directory entries collect in a second
// string, appended once all offsets are known.
std::string WriteZip(const std::vector<ArchiveMember> &members)
{
    std::string out, central;
    for (const ArchiveMember &m : members) {
        // Must be read before the member is appended. A first member with a one-letter name and 5
        // stored bytes puts the second at 30 + 1 + 5 = 36.
        uint32_t offset = static_cast<uint32_t>(out.size());
        PackedMember p = Pack(ArchiveKind::Zip, m);
        // Has to come before the common fields are built, since enciphering changes the packed
        // size they record. The CRC remains that of the plain data.
        if (!m.password.empty())
            p.packed = ZipEncrypt(p.packed, m.password, p.crc, CipherSeed());
        std::string common = ZipCommonFields(m, p);
        out += "PK\3\4" + common + m.name + p.packed;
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
    // Read before the directory is appended, as the end record needs its start and its length
    // separately.
    uint32_t centralAt = static_cast<uint32_t>(out.size());
    out += central + "PK\5\6";
    AppendLe(out, 0, 4);  // this disk, the central directory's disk
    // The count goes in twice, for this disk and for the whole archive; they agree because there
    // is a single disk.
    AppendLe(out, static_cast<uint32_t>(members.size()), 2);
    AppendLe(out, static_cast<uint32_t>(members.size()), 2);
    AppendLe(out, static_cast<uint32_t>(central.size()), 4);
    AppendLe(out, centralAt, 4);
    AppendLe(out, 0, 2);  // comment
    return out;
}

std::string WriteArc(const std::vector<ArchiveMember> &members)
{
    std::string out;
    for (const ArchiveMember &m : members) {
        PackedMember p = Pack(ArchiveKind::Arc, m);
        std::string field = m.name;
        // Pads with zero bytes to the fixed 13. A name over 12 characters would lose its closing
        // zero or be cut, which CheckName prevents.
        field.resize(kArcNameMax + 1, '\0');
        out.push_back('\x1A');
        // Stored members get 2 here, not the row's 0, because a zero in this place marks the end
        // of the archive.
        out.push_back(static_cast<char>(p.row->pack ? p.row->number : 2));
        out += field;
        AppendLe(out, static_cast<uint32_t>(p.packed.size()), 4);
        // ARC puts the date before the time, the reverse of ZIP and LZH.
        AppendLe(out, m.dosDate, 2);
        AppendLe(out, m.dosTime, 2);
        AppendLe(out, p.crc, 2);
        AppendLe(out, static_cast<uint32_t>(m.data.size()), 4);  // original size
        out += p.packed;
    }
    // The length is given because the second byte is zero and would otherwise be left out.
    return out + std::string("\x1A\x00", 2);
}

std::string WriteLzh(const std::vector<ArchiveMember> &members)
{
    std::string out;
    for (const ArchiveMember &m : members) {
        PackedMember p = Pack(ArchiveKind::Lzh, m);
        // Stored and lh0 both come out as -lh0-; lh1 is the one packed form for this kind.
        std::string h = p.row->pack ? "-lh1-" : "-lh0-";
        AppendLe(h, static_cast<uint32_t>(p.packed.size()), 4);
        AppendLe(h, static_cast<uint32_t>(m.data.size()), 4);
        AppendLe(h, m.dosTime, 2);
        AppendLe(h, m.dosDate, 2);
        h.push_back(static_cast<char>(DosAttributes(m)));
        h.push_back('\0');  // header level 0
        h.push_back(static_cast<char>(m.name.size()));
        h += m.name;
        AppendLe(h, p.crc, 2);
        // The sum covers the header from the method text to the CRC, not the two bytes put in
        // front of it, and only its low 8 bits are kept.
        unsigned sum = 0;
        for (unsigned char c : h)
            sum += c;
        // The size also excludes those two bytes. It is 22 plus the name length and must fit one
        // byte, so CheckName stops names at 233 characters.
        out.push_back(static_cast<char>(h.size()));
        out.push_back(static_cast<char>(sum & 0xFF));
        out += h + p.packed;
    }
    // A zero header size ends the archive.
    return out + std::string(1, '\0');
}

}  // namespace

// Matches the last four characters without regard to case. The length test keeps the pointer
// inside the string and refuses a bare ".zip". On failure kind is left as it was.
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

// Accepts any name in the table, even one the chosen kind cannot hold; CheckMethod decides that.
// On failure method is left unchanged.
bool MethodFromName(const std::string &methodName, ArchiveMethod &method)
{
    for (const MethodRow &row : kMethods)
        if (strcasecmp(methodName.c_str(), row.name) == 0) {
            method = row.method;
            return true;
        }
    return false;
}

const char *MethodName(ArchiveMethod method) { return Row(method).name; }

std::string CheckMethod(ArchiveKind kind, ArchiveMethod method)
{
    if (Row(method).kinds & KindBit(kind))
        return {};
    return std::string(KindName(kind)) + " archives cannot hold method " + MethodName(method);
}

// An empty result means the name is accepted. The length limits come from each header's field: 16
// bits for ZIP, the one-byte header size for LZH and 13 bytes for ARC. ARC names still pass
// through CheckRelative, which catches ".", "..", drive prefixes and control characters.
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

// To be called before WriteArchive, whose writers narrow counts, sizes and offsets without
// checking them. It reports the first problem, or an empty string, and packs nothing: sizes are
// upper estimates.
std::string CheckArchive(ArchiveKind kind, const std::vector<ArchiveMember> &members)
{
    if (kind == ArchiveKind::Zip && members.size() > 0xFFFF)
        return "too many members for a ZIP archive";
    uint64_t total = 0;
    std::set<std::string> seen;  // extractors of the time find names without regard to case
    for (const ArchiveMember &m : members) {
        std::string why = CheckOne(kind, m);
        if (!why.empty())
            return why;
        // The name counts twice because ZIP stores it in both headers. Their fixed parts take 30 +
        // 46 = 76 bytes, which the 128 covers. The sum is 64 bits wide, so it can pass the limit
        // and be noticed.
        total += WorstPackedSize(m) + kZipCipherHeader + 2 * m.name.size() + 128;
        std::string upper = m.name;
        // Folds only a to z, independent of the locale, so "a.txt" and "A.TXT" count as the same
        // name.
        for (char &c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (!seen.insert(upper).second)
            return "member name given twice: " + m.name;
    }
    // Offsets and sizes in every kind's headers are 32 bits wide.
    return total > kMaxSize ? "archive too large for the format" : std::string();
}

// Best has no packer, so here it returns the data unchanged; trying the methods in turn happens
// only in Pack.
std::string PackData(ArchiveMethod method, std::string_view data)
{
    const MethodRow &row = Row(method);
    return row.pack ? row.pack(data) : std::string(data);
}

// Checks nothing itself and relies on CheckArchive having accepted the same kind and members.
std::string WriteArchive(ArchiveKind kind, const std::vector<ArchiveMember> &members)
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

uint32_t Crc32(std::string_view data)
{
    static const std::array<uint32_t, 256> kTable = MakeTable(0xEDB88320u);
    // Starts from all ones and inverts the result, so empty data gives 0.
    return ~Reflected(kTable, 0xFFFFFFFFu, data);
}

uint16_t Crc16(std::string_view data)
{
    static const std::array<uint32_t, 256> kTable = MakeTable(0xA001u);
    // Starts from 0 without inversion. Every table entry fits 16 bits, so the cast loses nothing.
    return static_cast<uint16_t>(Reflected(kTable, 0, data));
}

}  // namespace quarn_tools
