// os2profile: prints the user profile as INI text, or with --groups the program entries, in UTF-8.
#include "os2.h"
#include "os2_host.h"
#include "os2_shell.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Prints profile contents to standard output, converting names and text from code page 850 to
// UTF-8 and keeping the original bytes if the conversion fails. Without arguments it lists the
// applications, then the keys of each, and fetches every value by asking for its size first. With
// --groups an enumeration calls back once per program entry, and each becomes a line of five
// fields separated by tabs.
std::string Utf8(std::string_view cp850)
{
    std::string in(cp850);
    std::vector<char> out(in.size() * 3 + 1);  // no code page 850 character needs more
    return Os2Cp850ToUtf8(in.c_str(), out.data(), static_cast<ULONG>(out.size())) < 0 ? in : out.data();
}

std::vector<std::string> Split(const std::string &list)
{
    std::vector<std::string> names;
    // Each step passes a name and its NUL, and an empty name ends the list: "AB", NUL, "C", NUL,
    // NUL is read at 0 and 3 and stops at 5.
    for (size_t pos = 0; pos < list.size() && list[pos] != '\0'; pos += names.back().size() + 1)
        names.emplace_back(list.c_str() + pos);
    return names;
}

// The names the profile lists for an application (or, with none, the applications).
std::vector<std::string> Names(PCSZ pszApp)
{
    USHORT cb = 0;
    if (!WinQueryProfileSize(NULLHANDLE, pszApp, nullptr, &cb) || cb == 0)
        return {};
    std::string list(cb, '\0');
    WinQueryProfileString(NULLHANDLE, pszApp, nullptr, nullptr, list.data(), cb);
    return Split(list);
}

// A line of text as it is; anything else (binary data, line breaks) as '#' and hexadecimal.
std::string ValueText(const std::string &value)
{
    // Text must hold exactly one NUL, at its end. "Hi" with its NUL prints as Hi, without it as
    // #4869, and an empty value as a lone #.
    bool fText = !value.empty() && value.back() == '\0' && value.find('\0') == value.size() - 1 &&
                 value.find_first_of("\r\n") == std::string::npos;
    if (fText)
        return Utf8(std::string_view(value.data(), value.size() - 1));
    std::string hex = "#";
    for (unsigned char ch : value) {
        // Two digits and the NUL; the unsigned loop variable keeps bytes from 0x80 up from being
        // sign-extended to more digits.
        char sz[3];
        std::snprintf(sz, sizeof sz, "%02x", ch);
        hex += sz;
    }
    return hex;
}

std::string Value(const std::string &app, const std::string &key)
{
    USHORT cb = 0;
    WinQueryProfileSize(NULLHANDLE, app.c_str(), key.c_str(), &cb);
    std::string value(cb, '\0');
    WinQueryProfileData(NULLHANDLE, app.c_str(), key.c_str(), value.data(), &cb);
    // The call takes the buffer size in cb and gives back the length, so the value is cut to that.
    value.resize(cb);
    return value;
}

int PrintProfile()
{
    // Puts a blank line between sections but none before the first.
    bool fFirst = true;
    for (const std::string &app : Names(nullptr)) {
        std::printf("%s[%s]\n", fFirst ? "" : "\n", Utf8(app).c_str());
        fFirst = false;
        for (const std::string &key : Names(app.c_str()))
            std::printf("%s=%s\n", Utf8(key).c_str(), ValueText(Value(app, key)).c_str());
    }
    return 0;
}

BOOL APIENTRY PrintEntry(PCSZ pszGroup, const PIBSTRUCT *ppib, PVOID)
{
    std::printf("%s\t%s\t%s\t%s\t%s\n", Utf8(pszGroup).c_str(), Utf8(ppib->szTitle).c_str(),
                Utf8(ppib->szExecutable).c_str(), Utf8(ppib->szStartupDir).c_str(),
                Utf8(ppib->pchProgramParameter).c_str());
    return TRUE;
}

int PrintGroups()
{
    if (Os2EnumProgramEntries(PrintEntry, nullptr) == NO_ERROR)
        return 0;
    std::fprintf(stderr, "os2profile: the program groups cannot be read\n");
    return 1;
}

}  // namespace

// A damaged database is said so, never shown as an empty profile.
bool ProfileReadable()
{
    char szWhy[1024];
    if (Os2CheckProfile(szWhy, sizeof szWhy) == NO_ERROR)
        return true;
    std::fprintf(stderr, "os2profile: the profile database %s\n", Utf8(szWhy).c_str());
    return false;
}

int main(int argc, char **argv)
{
    if ((argc == 1 || (argc == 2 && std::strcmp(argv[1], "--groups") == 0)) && !ProfileReadable())
        return 1;
    if (argc == 1)
        return PrintProfile();
    if (argc == 2 && std::strcmp(argv[1], "--groups") == 0)
        return PrintGroups();
    std::fprintf(stderr, "usage: os2profile [--groups]\n");
    return 2;
}
