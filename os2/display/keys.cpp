// The key names of the script language and the strokes a keyboard of the time gave for them.
#include "display/keys.h"

#include <array>
#include <cctype>
#include <strings.h>

namespace os2::display {

namespace {

// Turns a key name such as Ctrl+Shift+Home into the flags, character and virtual key of one
// stroke. ParseKey takes the modifier names off the front and gathers their flags; BaseKey then
// resolves what remains, first as a single printable character, otherwise through the table of
// named keys. No state is kept, and a part that neither stage knows gives no stroke.
struct NamedKey {
    const char *pszName;
    USHORT vkey;
    // 0 stands for a key without a character; BaseKey then leaves KC_CHAR off.
    USHORT chr;
};

constexpr std::array<NamedKey, 28> kNamedKeys = {{
    {"Enter", VK_NEWLINE, '\r'}, {"Esc", VK_ESC, 0x1B},       {"Tab", VK_TAB, '\t'},
    {"Backtab", VK_BACKTAB, 0},  {"Backspace", VK_BACKSPACE, 0x08}, {"Space", VK_SPACE, ' '},
    {"Up", VK_UP, 0},            {"Down", VK_DOWN, 0},        {"Left", VK_LEFT, 0},
    {"Right", VK_RIGHT, 0},      {"Home", VK_HOME, 0},        {"End", VK_END, 0},
    {"PageUp", VK_PAGEUP, 0},    {"PageDown", VK_PAGEDOWN, 0}, {"Insert", VK_INSERT, 0},
    {"Delete", VK_DELETE, 0},    {"F1", VK_F1, 0},            {"F2", VK_F2, 0},
    {"F3", VK_F3, 0},            {"F4", VK_F4, 0},            {"F5", VK_F5, 0},
    {"F6", VK_F6, 0},            {"F7", VK_F7, 0},            {"F8", VK_F8, 0},
    {"F9", VK_F9, 0},            {"F10", VK_F10, 0},          {"F11", VK_F11, 0},
    {"F12", VK_F12, 0},
}};

std::optional<USHORT> ModifierOf(const std::string &name)
{
    if (strcasecmp(name.c_str(), "Alt") == 0)
        return KC_ALT;
    if (strcasecmp(name.c_str(), "Ctrl") == 0)
        return KC_CTRL;
    if (strcasecmp(name.c_str(), "Shift") == 0)
        return KC_SHIFT;
    return std::nullopt;
}

std::optional<KeyStroke> BaseKey(const std::string &name, USHORT fsModifiers)
{
    if (name.size() == 1 && std::isgraph(static_cast<unsigned char>(name[0]))) {
        const bool fShift = (fsModifiers & KC_SHIFT) != 0;
        const int ch = static_cast<unsigned char>(name[0]);
        // Shift alone decides the case of a letter, not the way the name is written: Alt+R gives
        // 'r', Shift+r gives 'R'.
        return KeyStroke{static_cast<USHORT>(KC_CHAR | fsModifiers),
                         static_cast<USHORT>(fShift ? std::toupper(ch) : std::tolower(ch)), 0};
    }
    for (const NamedKey &key : kNamedKeys) {
        if (strcasecmp(name.c_str(), key.pszName) != 0)
            continue;
        KeyStroke stroke{static_cast<USHORT>(KC_VIRTUALKEY | fsModifiers), key.chr, key.vkey};
        // Shift+Tab and Backtab end as the same stroke: VK_BACKTAB with KC_SHIFT and no character.
        if (key.vkey == VK_BACKTAB || (key.vkey == VK_TAB && (fsModifiers & KC_SHIFT) != 0)) {
            stroke.vkey = VK_BACKTAB;
            stroke.chr = 0;
            stroke.fs |= KC_SHIFT;
        }
        if (stroke.chr != 0)
            stroke.fs |= KC_CHAR;
        return stroke;
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> ParseKey(const std::string &name)
{
    USHORT fsModifiers = 0;
    // Start of the part not yet read. In "Ctrl+Shift+Home" the separators at 4 and 10 move it to 5
    // and then 11, leaving "Home" for BaseKey.
    size_t start = 0;
    // "Ctrl++" names the plus key: a '+' right after a separator is the key itself.
    for (size_t plus = name.find('+', 1); plus != std::string::npos && plus + 1 < name.size();
         plus = name.find('+', start + 1)) {
        std::optional<USHORT> fs = ModifierOf(name.substr(start, plus - start));
        if (!fs)
            return std::nullopt;
        fsModifiers |= *fs;
        start = plus + 1;
    }
    return BaseKey(name.substr(start), fsModifiers);
}

}  // namespace os2::display
