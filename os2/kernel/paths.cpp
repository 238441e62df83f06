// Path resolution: syntax first (drive, separators, ".", ".."), then the host lookups.
#include "paths.h"

#include "codepage.h"
#include "host_names.h"
#include "image_files.h"
#include "machine.h"

#include "os2.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace os2 {
namespace {

// Turns an OS/2 path into a ResolvedPath in two passes. ResolvePath takes the drive's view, and
// Walk applies the text to a list of names that starts as the current directory or, after a
// leading separator, empty. Once CheckLength accepts the list, LookUp follows it folder by folder
// on the host, or LookUpImage takes over for a drive with an image. ResolvedPath's methods then
// rebuild a host path, a status or a current directory from the fields filled in.
constexpr size_t kMaxHostName = 255;  // bytes of one host name (NAME_MAX)

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters no name of the file systems of the time could hold.
bool IsBadChar(unsigned char c, bool wildcardsAllowed)
{
    if (c < 0x20)
        return true;
    if (c == '*' || c == '?')
        return !wildcardsAllowed;
    // strchr would also match the closing NUL of its list, but c is at least 0x20 by now.
    return std::strchr("<>:\"|", c) != nullptr;
}

USHORT CheckName(const std::string &name, bool wildcardsAllowed)
{
    for (char c : name)
        if (IsBadChar(static_cast<unsigned char>(c), wildcardsAllowed))
            return ERROR_INVALID_NAME;
    // The host limit counts UTF-8 bytes, not characters: 100 line-drawing characters take three
    // bytes each, so 300 bytes, and are refused.
    return Cp850ToUtf8(name).size() > kMaxHostName ? ERROR_FILENAME_EXCED_RANGE : NO_ERROR;
}

// Applies the parts of text to names: "." stays, ".." goes up but never above the root. Each
// name given is checked; only the last part of a pattern may hold wildcards.
USHORT Walk(const char *text, Leaf leaf, std::vector<std::string> &names)
{
    while (*text != '\0') {
        while (IsSeparator(*text))
            ++text;
        const char *end = text;
        while (*end != '\0' && !IsSeparator(*end))
            ++end;
        std::string part(text, static_cast<size_t>(end - text));
        text = end;
        // With trailing separators skipped too, *text == '\0' means "last part" even in "A\B*\",
        // where B* may still hold wildcards.
        while (IsSeparator(*text))
            ++text;
        if (part == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!part.empty() && part != ".") {
            if (USHORT rc = CheckName(part, leaf == Leaf::Pattern && *text == '\0'); rc != NO_ERROR)
                return rc;
            names.push_back(std::move(part));
        }
    }
    return NO_ERROR;
}

// The whole path as "X:\A\B" must stay within the limit.
USHORT CheckLength(const std::vector<std::string> &names)
{
    // Starts with the 3 of "X:\" and adds each name with a separator: A and B give 3 + 2 + 2 = 7,
    // less the one separator too many, 6 for "X:\A\B". A root stays at 3. Reaching CCHMAXPATH is
    // already too long, which leaves room for a NUL.
    size_t cch = 3;
    for (const std::string &name : names)
        cch += name.size() + 1;
    return cch - (names.empty() ? 0 : 1) >= CCHMAXPATH ? ERROR_FILENAME_EXCED_RANGE : NO_ERROR;
}

// Finds each folder on the way beneath the drive's root; the last name is looked up but may be
// missing. A name spelt exactly so wins, else the first equal without regard to case.
USHORT LookUp(std::vector<std::string> names, const std::string &root, Leaf leaf, ResolvedPath &out)
{
    out.image.reset();
    out.dirHost = root;
    out.dirs.clear();
    out.leaf.clear();
    out.leafHost.clear();
    out.exists = true;
    if (USHORT rc = out.walk.Open(root); rc != NO_ERROR) {
        // A folder that is not there has nothing in it; the host path is still the one named.
        for (size_t i = 0; i + 1 < names.size(); ++i)
            out.dirHost = JoinHost(out.dirHost, Cp850ToUtf8(names[i]));
        if (!names.empty()) {
            out.leaf = names.back();
            out.leafHost = Cp850ToUtf8(out.leaf);
        }
        out.exists = false;
        return rc;
    }
    if (names.empty()) {
        out.target = out.walk.Self();
        return NO_ERROR;
    }
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        std::string host = Cp850ToUtf8(names[i]);
        EntryKind kind = out.walk.Enter(host);
        if (kind == EntryKind::Missing && FindHostNameAt(out.walk.Folder(), names[i], host))
            kind = out.walk.Enter(host);
        if (kind != EntryKind::Folder)
            return ERROR_PATH_NOT_FOUND;
        out.dirHost = JoinHost(out.dirHost, host);
        out.dirs.push_back(HostNameToCp850(host));
    }
    out.leaf = names.back();
    std::string spelt = Cp850ToUtf8(out.leaf);
    out.leafHost = spelt;
    out.target = {};
    if (leaf == Leaf::Pattern && HasWildcards(out.leaf)) {
        out.exists = false;
        return NO_ERROR;
    }
    out.target = out.walk.Look(spelt);
    std::string host;
    if (out.target.kind == EntryKind::Missing && FindHostNameAt(out.walk.Folder(), out.leaf, host)) {
        out.leafHost = host;
        out.target = out.walk.Look(host);
    }
    out.exists = out.target.kind != EntryKind::Missing;
    return NO_ERROR;
}

}  // namespace

std::string ResolvedPath::Host() const { return leaf.empty() ? dirHost : JoinHost(dirHost, leafHost); }

std::vector<std::string> ResolvedPath::AsDir() const
{
    std::vector<std::string> names = dirs;
    // A missing last part stays as given. An image's leafHost is used without conversion, a host
    // folder's goes back to code page 850.
    if (!leaf.empty())
        names.push_back(!exists ? leaf : image ? leafHost : HostNameToCp850(leafHost));
    return names;
}

bool ResolvedPath::Stat(HostStatus &status) const
{
    if (!image) {
        if (target.kind == EntryKind::File || target.kind == EntryKind::Folder) {
            status = target.status;
            return true;
        }
        errno = target.kind == EntryKind::Missing ? ENOENT : EACCES;
        return false;
    }
    if (!exists) {
        errno = ENOENT;
        return false;
    }
    status = {};
    bool readOnly = (entry.bAttr & FILE_READONLY) != 0;
    status.st.st_mode = entry.IsDir() ? S_IFDIR | 0777 : S_IFREG | (readOnly ? 0444 : 0666);
    status.st.st_size = entry.cbFile;
    return true;
}

USHORT ResolvedPath::Existing(HostStatus &status, USHORT missing) const
{
    if (!exists)
        return missing;
    if (Stat(status))
        return NO_ERROR;
    return errno == EACCES ? ERROR_ACCESS_DENIED : missing;
}

int DriveOfLetter(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 1;
    return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 1 : 0;
}

bool HasWildcards(const std::string &name) { return name.find_first_of("*?") != std::string::npos; }

USHORT ResolvePath(PCSZ pszPath, Leaf leaf, ResolvedPath &out)
{
    if (pszPath == nullptr)
        return ERROR_INVALID_PARAMETER;
    // Bounds the text as given. CheckLength is still needed later, because a short relative path
    // can grow too long behind the current directory.
    if (std::strlen(pszPath) >= CCHMAXPATH)
        return ERROR_FILENAME_EXCED_RANGE;
    int drive = 0;
    if (DriveOfLetter(pszPath[0]) != 0 && pszPath[1] == ':') {
        drive = DriveOfLetter(pszPath[0]);
        pszPath += 2;
    }
    DriveView view;
    USHORT rc = Machine::Get().drives().View(drive, view);
    std::vector<std::string> names;
    // "C:X" counts as relative as well, since the drive is already cut off. With A and B as
    // current directory, "..\C" gives A and C.
    if (!IsSeparator(pszPath[0]))
        names = view.cwd;
    if (USHORT rcName = Walk(pszPath, leaf, names); rcName != NO_ERROR)
        return rcName;
    if (USHORT rcLength = CheckLength(names); rcLength != NO_ERROR)
        return rcLength;
    // View's error waits until here, so a bad name on a missing drive reports ERROR_INVALID_NAME.
    if (rc != NO_ERROR)
        return rc;
    out.drive = view.drive;
    out.readonly = view.readonly;
    size_t cch = std::strlen(pszPath);
    // For a bare "C:" nothing is left of the text, and cch - 1 would wrap around without the first
    // test.
    out.folderOnly = cch > 0 && IsSeparator(pszPath[cch - 1]);
    if (view.image)
        return LookUpImage(names, std::move(view.image), leaf, out);
    return LookUp(std::move(names), view.root, leaf, out);
}

}  // namespace os2
