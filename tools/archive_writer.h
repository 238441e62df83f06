// Writers of ZIP, ARC and LZH archives from members held in memory, each member packed by its own method.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn_tools {

enum class ArchiveKind { Zip, Arc, Lzh };

// Stored is every kind's uncompressed form (ZIP 0, ARC 2, -lh0-), Lh0 the same for LZH alone; Best packs
// a member by every method its kind holds, storing included, and keeps the smallest.
enum class ArchiveMethod {
    Stored, Lh0,
    Shrink, Reduce1, Reduce2, Reduce3, Reduce4, Implode4k, Implode8k, Implode4kLit, Implode8kLit,  // ZIP
    Pack, Squeeze, Crunch5, Crunch6, Crunch7, Crunch8, Squash,                                   // ARC
    Lh1,                                                                                         // LZH
    Best,
};

struct ArchiveMember {
    std::string name;      // as stored: ZIP separates folders with '/', LZH with '\'
    std::string data;
    uint16_t dosDate = 0;  // packed DOS date and time, local time
    uint16_t dosTime = 0;
    bool readOnly = false;
    ArchiveMethod method = ArchiveMethod::Stored;
    std::string password{};  // ZIP only: not empty enciphers the member with the traditional cipher
};

// The kind an archive file name asks for by its extension (any case); false for another one.
bool KindFromName(const std::string &archiveName, ArchiveKind &kind);

// The method a name such as "stored", "reduce3", "implode8k-lit", "crunch8", "lh0" or "best" gives
// (any case); false for an unknown name.
bool MethodFromName(const std::string &methodName, ArchiveMethod &method);

// The method's name as MethodFromName reads it.
const char *MethodName(ArchiveMethod method);

// Empty when the kind can hold members packed by this method, else why not.
std::string CheckMethod(ArchiveKind kind, ArchiveMethod method);

// Empty when the kind can hold a member of this name, else why not.
std::string CheckName(ArchiveKind kind, const std::string &name);

// Empty when the kind can hold these members as they are (names, methods, passwords), else why not.
std::string CheckArchive(ArchiveKind kind, const std::vector<ArchiveMember> &members);

// The packed bytes of data by one method (not Best); Stored gives the data itself.
std::string PackData(ArchiveMethod method, std::string_view data);

// The whole archive, for members CheckArchive accepted: every member packed by its method, its header
// holding the real method and packed size and the CRC its kind carries.
std::string WriteArchive(ArchiveKind kind, const std::vector<ArchiveMember> &members);

uint32_t Crc32(std::string_view data);
uint16_t Crc16(std::string_view data);

}  // namespace quarn_tools
