// Writing and reading the inheritance variables: media, current drive and directories.
#include "inheritance.h"

#include "machine.h"
#include "paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os2 {
namespace {

// Carries the state of the drives from a parent to its child as environment text, with a writing
// half and a reading half that must agree on the format. InheritedVariables asks the machine for
// media and directories and escapes each directory name; TakeInheritance reads the variables back,
// media first, then directories, and hands them to a DriveState. Media and directory items that do
// not parse are dropped rather than reported. Both halves pick a variable by its position in this
// array, so its order is part of the code.
constexpr const char *kNames[] = {"OS2_PREFIX", "OS2_STARTDIR", "OS2_MEDIA", "OS2_CURDIRS"};

// Bytes are taken as unsigned so that 0x82 counts as above '~' and prints as "%82"; a negative
// char would be widened and print more than two digits.
std::string Escape(const std::string &name)
{
    std::string text;
    for (unsigned char c : name) {
        if (c <= ' ' || c > '~' || std::strchr("%;\\,", c) != nullptr) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            text += hex;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 folds 'A' to 'F' onto 'a' to 'f', so both cases are read.
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// False for a text that is no escaped name, or a name that could climb out of a drive.
bool Unescape(std::string_view text, std::string &name)
{
    name.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" fails here, while "%2C" goes on to give 2 *
        // 16 + 12 = 44, a comma.
        if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0)
            return false;
        name += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
        i += 2;
    }
    return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string::npos;
}

// The parts are views into s, whose text must outlive them. An empty part between separators is
// kept, but none follows a trailing separator, and empty text gives no parts.
std::vector<std::string_view> Split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    while (!s.empty()) {
        size_t end = s.find(sep);
        parts.push_back(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view() : s.substr(end + 1);
    }
    return parts;
}

// "X:" or "X:\NAME\NAME"; drive 0 when the text is neither.
int ParseDir(std::string_view item, std::vector<std::string> &names)
{
    names.clear();
    int drive = item.size() >= 2 && item[1] == ':' ? DriveOfLetter(item[0]) : 0;
    // "C:" and "C:\" both mean the root and leave names empty; "C:SUB" is refused.
    if (drive == 0 || (item.size() > 2 && item[2] != '\\'))
        return 0;
    for (std::string_view part : Split(item.substr(item.size() > 2 ? 3 : 2), '\\')) {
        names.emplace_back();
        if (!Unescape(part, names.back()))
            return 0;
    }
    return drive;
}

std::vector<std::pair<int, size_t>> ParseMedia(std::string_view text)
{
    std::vector<std::pair<int, size_t>> media;
    for (std::string_view item : Split(text, ',')) {
        int drive = item.size() >= 3 && item[1] == ':' ? DriveOfLetter(item[0]) : 0;
        char *end = nullptr;
        // The copy ends the digits with a NUL for strtoul, since the view itself runs on into the
        // next item.
        std::string number(item.substr(item.size() >= 2 ? 2 : 0));
        unsigned long n = std::strtoul(number.c_str(), &end, 10);
        if (drive != 0 && end != nullptr && *end == '\0')
            media.emplace_back(drive, n);
    }
    return media;
}

void TakeDirs(DriveState &drives, std::string_view text)
{
    std::vector<std::string_view> items = Split(text, ';');
    std::vector<std::string> names;
    // Without a bare "X:" in front, the whole text is ignored and drives stays untouched.
    int current = items.empty() || items[0].size() != 2 ? 0 : ParseDir(items[0], names);
    if (current == 0)
        return;
    // A drive with no valid item keeps an empty list, which stands for its root; of two items for
    // one drive the later wins.
    std::vector<std::vector<std::string>> dirs(26);
    for (size_t i = 1; i < items.size(); ++i)
        if (int drive = ParseDir(items[i], names); drive != 0)
            dirs[static_cast<size_t>(drive - 1)] = names;
    drives.TakeOver(current, dirs);
}

}  // namespace

std::vector<std::string> InheritedVariables()
{
    Machine &machine = Machine::Get();
    std::string media, dirs;
    for (auto [drive, n] : machine.drives().InsertedMedia())
        media += std::string(media.empty() ? "" : ",") + char('A' + drive - 1) + ":" + std::to_string(n);
    int current = 0;
    std::vector<std::vector<std::string>> all = machine.drives().Dirs(current);
    if (current != 0)
        dirs = std::string(1, char('A' + current - 1)) + ":";
    // Drives at their root are left out. With C: current and A: in SUB the text becomes
    // "C:;A:\SUB".
    for (size_t d = 0; d < all.size(); ++d) {
        if (all[d].empty())
            continue;
        dirs += std::string(";") + char('A' + d) + ":";
        for (const std::string &name : all[d])
            dirs += "\\" + Escape(name);
    }
    return {std::string(kNames[0]) + "=" + machine.prefix(), std::string(kNames[1]) + "=" + machine.startDir(),
            std::string(kNames[2]) + "=" + media, std::string(kNames[3]) + "=" + dirs};
}

bool IsInheritedVariable(const std::string &nameValue)
{
    // The '=' must follow at once, so a longer name that merely starts with one of these does not
    // match.
    for (const char *name : kNames)
        if (nameValue.compare(0, std::strlen(name), name) == 0 && nameValue[std::strlen(name)] == '=')
            return true;
    return false;
}

std::vector<std::pair<int, size_t>> InheritedMedia()
{
    const char *media = std::getenv(kNames[2]);
    return media != nullptr ? ParseMedia(media) : std::vector<std::pair<int, size_t>>{};
}

void TakeInheritance(DriveState &drives)
{
    for (auto [drive, n] : InheritedMedia())
        drives.ChangeMedium(drive, n);
    if (const char *dirs = std::getenv(kNames[3]))
        TakeDirs(drives, dirs);
}

}  // namespace os2
