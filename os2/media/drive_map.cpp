// Parsing the drive map grammar, and choosing where the map comes from.
#include "drive_map.h"

#include "kernel/codepage.h"
#include "kernel/paths.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace os2 {
namespace {

// Turns drive map text into a table of up to 26 drives, indexed by letter. Load picks the text
// from the environment or the prefix's file, or falls back to a built-in map; Parse cuts it into
// entries, and ParseDrive, ParseMedium and ParseOption each take apart one level below. The views
// handed down point into one copy owned by Parse, so they must not outlive that call. A helper
// that fails returns false with a reason, which drops that entry while the others still count.
constexpr std::string_view kDiskette = "diskette:";
constexpr size_t kMaxLabel = 11;  // as a FAT volume label holds

// The casts matter: isspace is undefined for negative values, which bytes of a UTF-8 path can be
// where char is signed.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Empty pieces are kept, so "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result therefore has at least one element, which ParseMedium relies on for parts[0].
std::vector<std::string_view> Split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t end = s.find(sep, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Only s is folded, so tail must be given in lower case.
bool EndsWithNoCase(std::string_view s, std::string_view tail)
{
    if (s.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

std::string Absolute(std::string_view place, const std::string &baseDir)
{
    if (!place.empty() && place.front() == '/')
        return std::string(place);
    return baseDir + (baseDir.empty() || baseDir.back() != '/' ? "/" : "") + std::string(place);
}

bool ParseBytes(std::string_view text, uint64_t &value)
{
    // Nineteen nines are still below 2^64 (about 1.8e19), so the length limit alone keeps the sum
    // below from overflowing.
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

bool ParseOption(std::string_view option, Medium &medium, std::string &error)
{
    if (option == "readonly") {
        medium.readonly = true;
        return true;
    }
    if (option.substr(0, 6) == "label=") {
        // The length is checked after conversion, so the limit counts code page bytes and not the
        // UTF-8 bytes of the text.
        medium.label = Utf8ToCp850(option.substr(6), '_');
        if (medium.label.size() > kMaxLabel) {
            error = "label longer than 11 characters";
            return false;
        }
        return true;
    }
    if (option.substr(0, 5) == "free=") {
        uint64_t bytes = 0;
        if (!ParseBytes(option.substr(5), bytes)) {
            error = "free= wants a number of bytes";
            return false;
        }
        medium.free = bytes;
        return true;
    }
    error = "unknown option \"" + std::string(option) + "\"";
    return false;
}

bool ParseMedium(std::string_view text, const std::string &baseDir, Medium &medium, std::string &error)
{
    // The separators are cut before the path is looked at and have no escape, so a host path
    // cannot contain a comma.
    std::vector<std::string_view> parts = Split(text, ',');
    std::string_view place = Trim(parts[0]);
    if (place.empty()) {
        error = "missing host path";
        return false;
    }
    medium.place = Absolute(place, baseDir);
    // The name alone decides; the file is not opened here, so a missing or damaged image shows up
    // only when the drive is used.
    medium.image = EndsWithNoCase(place, ".img") || EndsWithNoCase(place, ".ima");
    for (size_t i = 1; i < parts.size(); ++i)
        if (!ParseOption(Trim(parts[i]), medium, error))
            return false;
    return true;
}

bool ParseDrive(std::string_view text, const std::string &baseDir, std::optional<Drive> &drive,
                std::string &error)
{
    if (text.substr(0, kDiskette.size()) != kDiskette) {
        Medium medium;
        if (!ParseMedium(text, baseDir, medium, error))
            return false;
        if (medium.image) {
            error = "an image belongs in a diskette drive";
            return false;
        }
        drive = Drive::Folder(std::move(medium));
        return true;
    }
    std::vector<Medium> media;
    std::string_view list = Trim(text.substr(kDiskette.size()));
    // A bare "diskette:" is a drive with no media. Without this test, Split would give one empty
    // piece and ParseMedium would reject it for its missing path.
    if (!list.empty()) {
        for (std::string_view part : Split(list, '|')) {
            media.emplace_back();
            // One bad medium rejects the whole drive, not just itself.
            if (!ParseMedium(part, baseDir, media.back(), error))
                return false;
        }
    }
    drive = Drive::Diskette(std::move(media));
    return true;
}

}  // namespace

// The letter must have passed DriveOfLetter: its 0 would wrap to a huge index here. A later entry
// for the same letter replaces the earlier one.
void DriveMap::Set(char letter, Drive drive) { drives_[static_cast<size_t>(DriveOfLetter(letter) - 1)] = std::move(drive); }

DriveMap DriveMap::Parse(std::string_view text, const std::string &baseDir, std::vector<std::string> *pErrors)
{
    DriveMap map;
    std::string normal(text);
    for (char &c : normal)
        if (c == '\n')
            c = ';';
    for (std::string_view raw : Split(normal, ';')) {
        std::string_view entry = Trim(raw);
        if (entry.empty())
            continue;
        std::string error;
        std::optional<Drive> drive;
        // The size test comes first, so that the first three characters exist. "A:=" passes here
        // and then fails in ParseMedium with an empty path.
        if (entry.size() < 3 || DriveOfLetter(entry[0]) == 0 || entry.substr(1, 2) != ":=")
            error = "an entry starts with a drive letter and \":=\"";
        else if (ParseDrive(Trim(entry.substr(3)), baseDir, drive, error))
            map.Set(entry[0], std::move(*drive));
        if (!error.empty() && pErrors != nullptr)
            pErrors->push_back("\"" + std::string(entry) + "\": " + error);
    }
    return map;
}

DriveMap DriveMap::Default(const std::string &prefix)
{
    DriveMap map;
    Medium c;
    c.place = prefix + "/drive_c";
    map.Set('C', Drive::Folder(std::move(c)));
    Medium z;
    z.place = "/";
    map.Set('Z', Drive::Folder(std::move(z)));
    map.fDefault_ = true;
    return map;
}

// The drives file: one entry a line, '#' to the end of a line is a comment.
static std::string ReadDrivesFile(std::ifstream &in)
{
    std::string text, line;
    // getline strips the newline, so it is put back for Parse to split on. Without a '#', find
    // returns npos and substr keeps the whole line.
    while (std::getline(in, line))
        text += line.substr(0, line.find('#')) + "\n";
    return text;
}

DriveMap DriveMap::Load(const std::string &prefix, const std::string &cwd, bool fQuiet)
{
    std::string text, source;
    // A variable that is set but empty counts as unset. A drives file that opens but holds no
    // entries still wins over the default and gives a map without drives.
    if (const char *env = std::getenv("OS2_DRIVES"); env != nullptr && *env != '\0') {
        text = env;
        source = "OS2_DRIVES";
    } else if (std::ifstream in(prefix + "/drives"); in) {
        text = ReadDrivesFile(in);
        source = prefix + "/drives";
    } else {
        return Default(prefix);
    }
    std::vector<std::string> errors;
    DriveMap map = Parse(text, cwd, &errors);
    map.source_ = source;
    for (const std::string &e : errors)
        if (!fQuiet)
            std::fprintf(stderr, "os2: %s: entry left out: %s\n", source.c_str(), e.c_str());
    return map;
}

Drive *DriveMap::Find(int drive)
{
    return drive >= 1 && drive <= 26 && drives_[static_cast<size_t>(drive - 1)] ? &*drives_[static_cast<size_t>(drive - 1)]
                                                                                : nullptr;
}

// The cast is sound because the other Find changes nothing; the result is const again.
const Drive *DriveMap::Find(int drive) const { return const_cast<DriveMap *>(this)->Find(drive); }

ULONG DriveMap::LogicalDrives() const
{
    // The default map, with C: at index 2 and Z: at index 25, gives 0x4 + 0x2000000 = 0x2000004.
    ULONG ul = 0;
    for (size_t i = 0; i < drives_.size(); ++i)
        if (drives_[i])
            ul |= 1UL << i;
    return ul;
}

}  // namespace os2
