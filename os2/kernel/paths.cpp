// Path resolution: syntax first (drive, separators, ".", ".."), then the host lookups.
#include "paths.h"

#include "codepage.h"
#include "host_names.h"
#include "machine.h"

#include "os2.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace os2 {
namespace {

constexpr size_t kMaxHostName = 255;  // bytes of one host name (NAME_MAX)

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters no name of the file systems of the time could hold.
bool IsBadChar(unsigned char c, bool wildcardsAllowed)
{
    if (c < 0x20)
        return true;
    if (c == '*' || c == '?')
        return !wildcardsAllowed;
    return std::strchr("<>:\"|", c) != nullptr;
}

USHORT CheckName(const std::string &name, bool wildcardsAllowed)
{
    for (char c : name)
        if (IsBadChar(static_cast<unsigned char>(c), wildcardsAllowed))
            return ERROR_INVALID_NAME;
    return Cp850ToUtf8(name).size() > kMaxHostName ? ERROR_FILENAME_EXCED_RANGE : NO_ERROR;
}

// Applies the parts of text to names: "." stays, ".." goes up but never above the root.
void Walk(const char *text, std::vector<std::string> &names)
{
    while (*text != '\0') {
        while (IsSeparator(*text))
            ++text;
        const char *end = text;
        while (*end != '\0' && !IsSeparator(*end))
            ++end;
        std::string part(text, static_cast<size_t>(end - text));
        if (part == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!part.empty() && part != ".") {
            names.push_back(std::move(part));
        }
        text = end;
    }
}

// Checks every name and the length of the whole path as "X:\A\B".
USHORT CheckNames(const std::vector<std::string> &names, Leaf leaf)
{
    size_t cch = 3;
    for (size_t i = 0; i < names.size(); ++i) {
        bool last = i + 1 == names.size();
        if (USHORT rc = CheckName(names[i], last && leaf == Leaf::Pattern); rc != NO_ERROR)
            return rc;
        cch += names[i].size() + (last ? 0 : 1);
    }
    return cch >= CCHMAXPATH ? ERROR_FILENAME_EXCED_RANGE : NO_ERROR;
}

// Finds each folder on the way on the host; the last name is looked up but may be missing.
USHORT LookUp(std::vector<std::string> names, const std::string &root, Leaf leaf, ResolvedPath &out)
{
    out.dirHost = root;
    out.dirs.clear();
    out.leaf.clear();
    out.leafHost.clear();
    out.exists = true;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string host;
        bool found = !(leaf == Leaf::Pattern && HasWildcards(names[i])) && FindHostName(out.dirHost, names[i], host);
        if (i + 1 == names.size()) {
            out.leaf = names[i];
            out.leafHost = found ? host : Cp850ToUtf8(names[i]);
            out.exists = found;
            break;
        }
        struct stat st {};
        std::string path = JoinHost(out.dirHost, host);
        if (!found || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return ERROR_PATH_NOT_FOUND;
        out.dirHost = std::move(path);
        out.dirs.push_back(HostNameToCp850(host));
    }
    return NO_ERROR;
}

}  // namespace

std::string ResolvedPath::Host() const { return leaf.empty() ? dirHost : JoinHost(dirHost, leafHost); }

std::vector<std::string> ResolvedPath::AsDir() const
{
    std::vector<std::string> names = dirs;
    if (!leaf.empty())
        names.push_back(exists ? HostNameToCp850(leafHost) : leaf);
    return names;
}

bool HasWildcards(const std::string &name) { return name.find_first_of("*?") != std::string::npos; }

USHORT ResolvePath(PCSZ pszPath, Leaf leaf, ResolvedPath &out)
{
    if (pszPath == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (std::strlen(pszPath) >= CCHMAXPATH)
        return ERROR_FILENAME_EXCED_RANGE;
    int drive = 0;
    if (std::isalpha(static_cast<unsigned char>(pszPath[0])) && pszPath[1] == ':') {
        drive = std::toupper(static_cast<unsigned char>(pszPath[0])) - 'A' + 1;
        pszPath += 2;
    }
    DriveView view;
    USHORT rc = Machine::Get().drives().View(drive, view);
    std::vector<std::string> names;
    if (!IsSeparator(pszPath[0]))
        names = view.cwd;
    Walk(pszPath, names);
    if (USHORT rcName = CheckNames(names, leaf); rcName != NO_ERROR)
        return rcName;
    if (rc != NO_ERROR)
        return rc;
    out.drive = view.drive;
    out.readonly = view.readonly;
    return LookUp(std::move(names), view.root, leaf, out);
}

}  // namespace os2
