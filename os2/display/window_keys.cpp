// Host key presses as the script language names them, so that one table gives the strokes.
#include "display/window_keys.h"

#include "kernel/codepage.h"

#include <array>
#include <utility>

namespace os2::display {

namespace {

constexpr std::array<std::pair<SDL_Keycode, const char *>, 28> kNamedKeys = {{
    {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Esc"},     {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"}, {SDLK_SPACE, "Space"}, {SDLK_UP, "Up"},         {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},     {SDLK_RIGHT, "Right"},    {SDLK_HOME, "Home"},       {SDLK_END, "End"},
    {SDLK_PAGEUP, "PageUp"}, {SDLK_PAGEDOWN, "PageDown"}, {SDLK_INSERT, "Insert"}, {SDLK_DELETE, "Delete"},
    {SDLK_F1, "F1"},         {SDLK_F2, "F2"},          {SDLK_F3, "F3"},           {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},         {SDLK_F6, "F6"},          {SDLK_F7, "F7"},           {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},         {SDLK_F10, "F10"},        {SDLK_F11, "F11"},         {SDLK_F12, "F12"},
}};

// Returns nullptr for a key outside the table, which StrokeOfKey takes as the sign to try it as a
// character.
const char *NameOf(SDL_Keycode sym)
{
    for (const auto &[key, pszName] : kNamedKeys)
        if (key == sym)
            return pszName;
    return nullptr;
}

// The order is fixed whatever order the keys went down in: Ctrl and Shift with F1 give
// "Ctrl+Shift+F1".
std::string Modifiers(Uint16 mod)
{
    std::string prefix;
    if (mod & KMOD_ALT)
        prefix += "Alt+";
    if (mod & KMOD_CTRL)
        prefix += "Ctrl+";
    if (mod & KMOD_SHIFT)
        prefix += "Shift+";
    return prefix;
}

}  // namespace

std::optional<KeyStroke> StrokeOfKey(SDL_Keycode sym, Uint16 mod)
{
    // Named keys come first, with or without modifiers. Space needs this, as the character range
    // below starts after it.
    if (const char *pszName = NameOf(sym))
        return ParseKey(Modifiers(mod) + pszName);
    // A character key gives a stroke of its own only with Alt or Ctrl (a mnemonic, Ctrl+X).
    if (sym > ' ' && sym < 0x7F && (mod & (KMOD_ALT | KMOD_CTRL)))
        return ParseKey(Modifiers(mod) + static_cast<char>(sym));
    // No stroke here leaves a plain character to the text event, which HandleText drops when the
    // key press already gave one.
    return std::nullopt;
}

std::vector<KeyStroke> StrokesOfText(const char *pszUtf8)
{
    std::vector<KeyStroke> strokes;
    // The cast keeps codes above 0x7F positive where char is signed: 0x82 goes on as 130, not
    // -126.
    for (char ch : Utf8ToCp850(pszUtf8, '?'))
        strokes.push_back(KeyStroke{KC_CHAR, static_cast<UCHAR>(ch), 0});
    return strokes;
}

Hotkey HotkeyOf(SDL_Keycode sym, Uint16 mod)
{
    // Ctrl must be held without Alt or Shift; Ctrl+Shift+F11 stays an ordinary stroke. Lock keys
    // are not looked at, so Num Lock does not get in the way.
    if ((mod & KMOD_CTRL) == 0 || (mod & (KMOD_ALT | KMOD_SHIFT)) != 0)
        return Hotkey::None;
    if (sym == SDLK_F11)
        return Hotkey::NextMedium;
    return sym == SDLK_F12 ? Hotkey::Eject : Hotkey::None;
}

}  // namespace os2::display
