// mkarchive: writes files from disk as members of a ZIP, ARC or LZH archive, each packed by a method.
#include "archive_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quarn_tools::ArchiveKind;
using quarn_tools::ArchiveMember;

constexpr const char *kUsage =
    "usage: mkarchive [-C DIR] [-m METHOD] [-s PASSWORD] ARCHIVE.{zip,arc,lzh} [-m METHOD] [-s PASSWORD] FILE...\n"
    "  Writes each FILE (a path relative to DIR, default the working directory) under that name.\n"
    "  The extension of ARCHIVE chooses the kind; ARC members cannot be in folders.\n"
    "  -m and -s apply to the files after them. -s enciphers ZIP members (an empty PASSWORD stops).\n"
    "  METHOD (default stored):\n"
    "    any kind: stored, best (the smallest of the kind's methods)\n"
    "    ZIP: shrink, reduce1 to reduce4, implode4k, implode8k, implode4k-lit, implode8k-lit\n"
    "    ARC: pack, squeeze, crunch5, crunch6, crunch7, crunch8, squash\n"
    "    LZH: lh0, lh1\n";

// What the options before a file ask for it.
struct Options {
    // Holds until the first -m; an empty password leaves ZIP members unenciphered.
    quarn_tools::ArchiveMethod method = quarn_tools::ArchiveMethod::Stored;
    std::string password;
};

int Usage()
{
    std::fputs(kUsage, stderr);
    // Misuse gives 2, while a file or archive that fails gives 1.
    return 2;
}

// The packed DOS date and time of a host time, in local time; DOS dates run from 1980 to 2107.
void DosDateTime(time_t when, uint16_t &date, uint16_t &time)
{
    struct tm t {};
    localtime_r(&when, &t);
    // tm_year counts from 1900, so 80 is 1980 and 207 is 2107. Times outside are clamped to the
    // first or last moment the format can hold, because the year has seven bits and would
    // otherwise spill or go negative.
    if (t.tm_year < 80)
        t = tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    else if (t.tm_year > 207)
        t = tm{58, 59, 23, 31, 11, 207, 0, 0, 0, 0, nullptr};
    // Year from 1980 in the top seven bits, month in four, day in five: 15 March 2024 gives 44 <<
    // 9 | 3 << 5 | 15 = 0x586F.
    date = static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    // Seconds are kept in steps of two to fit five bits, so odd ones round down: 13:45:31 gives 13
    // << 11 | 45 << 5 | 15 = 0x6DAF.
    time = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

// The member a file on disk becomes; false, with a message printed, when it cannot be read.
bool ReadMember(const std::string &dir, const std::string &name, ArchiveKind kind, ArchiveMember &m)
{
    m.name = name;
    // Only the stored name gets backslashes; the path opened below is built from the unchanged
    // name.
    if (kind == ArchiveKind::Lzh)
        for (char &c : m.name)
            c = c == '/' ? '\\' : c;
    // The name is checked in its converted form, as it will stand in the archive.
    std::string why = quarn_tools::CheckName(kind, m.name);
    if (!why.empty()) {
        std::fprintf(stderr, "mkarchive: %s\n", why.c_str());
        return false;
    }
    // DIR serves to find the file and never becomes part of the member's name.
    std::string path = dir.empty() ? name : dir + "/" + name;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted; folders, devices and
    // pipes are refused before any attempt to open them.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "mkarchive: %s: not a readable file\n", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    if (in.is_open())
        data << in.rdbuf();
    // An empty file passes: copying no characters sets the fail bit of data, not of in, and the
    // member simply has no bytes.
    if (!in.is_open() || in.bad()) {
        std::fprintf(stderr, "mkarchive: %s: cannot be read\n", path.c_str());
        return false;
    }
    m.data = data.str();
    // Only the owner's write permission counts, not whether this process could write the file.
    m.readOnly = (st.st_mode & S_IWUSR) == 0;
    DosDateTime(st.st_mtime, m.dosDate, m.dosTime);
    return true;
}

// Written beside the archive first, so that a failure never leaves half an archive under its name.
bool WriteFileWhole(const std::string &path, const std::string &bytes)
{
    // The same folder means the same file system, which rename needs in order to replace the
    // archive in one step.
    std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show up only here; the stream is
        // therefore tested after the close.
        out.close();
        if (!out) {
            unlink(part.c_str());
            return false;
        }
    }
    if (rename(part.c_str(), path.c_str()) == 0)
        return true;
    // An archive already under the final name stays as it was.
    unlink(part.c_str());
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("mkarchive (QuarnDraw) %s\n", QUARN_VERSION);
        return 0;
    }
    std::string dir, archive;
    if (args.size() >= 2 && args[0] == "-C") {
        dir = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    ArchiveKind kind{};
    Options options;
    std::vector<std::pair<std::string, Options>> files;
    bool fOptionUnused = false;  // an option after the last file would apply to none
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-m" || args[i] == "-s") {
            if (i + 1 == args.size())
                return Usage();
            bool fPassword = args[i] == "-s";
            const std::string &value = args[++i];
            fOptionUnused = true;
            if (fPassword) {
                options.password = value;
            } else if (!quarn_tools::MethodFromName(value, options.method)) {
                std::fprintf(stderr, "mkarchive: unknown method: %s\n", value.c_str());
                return Usage();
            }
        } else if (archive.empty()) {
            archive = args[i];
        } else {
            files.emplace_back(args[i], options);
            fOptionUnused = false;
        }
    }
    if (files.empty() || fOptionUnused || !quarn_tools::KindFromName(archive, kind))
        return Usage();
    std::vector<ArchiveMember> members(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ReadMember(dir, files[i].first, kind, members[i]))
            return 1;
        members[i].method = files[i].second.method;
        members[i].password = files[i].second.password;
    }
    std::string why = quarn_tools::CheckArchive(kind, members);
    if (!why.empty()) {
        std::fprintf(stderr, "mkarchive: %s: %s\n", archive.c_str(), why.c_str());
        return 1;
    }
    if (!WriteFileWhole(archive, quarn_tools::WriteArchive(kind, members))) {
        std::fprintf(stderr, "mkarchive: %s: cannot be written\n", archive.c_str());
        return 1;
    }
    return 0;
}
