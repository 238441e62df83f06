// Writers of stored (uncompressed) ZIP, ARC and LZH archives from members held in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarn_tools {

enum class ArchiveKind { Zip, Arc, Lzh };

struct StoredMember {
    std::string name;      // as stored: ZIP separates folders with '/', LZH with '\'
    std::string data;
    uint16_t dosDate = 0;  // packed DOS date and time, local time
    uint16_t dosTime = 0;
    bool readOnly = false;
};

// The kind an archive file name asks for by its extension (any case); false for another one.
bool KindFromName(const std::string &archiveName, ArchiveKind &kind);

// Empty when the kind can hold a member of this name, else why not.
std::string CheckName(ArchiveKind kind, const std::string &name);

// Empty when the kind can hold these members as they are, else why not.
std::string CheckArchive(ArchiveKind kind, const std::vector<StoredMember> &members);

// The whole archive, for members CheckArchive accepted: every member stored, with the CRC its kind carries.
std::string WriteArchive(ArchiveKind kind, const std::vector<StoredMember> &members);

uint32_t Crc32(const std::string &data);
uint16_t Crc16(const std::string &data);

}  // namespace quarn_tools
