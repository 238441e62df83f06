// Keys of the host keyboard as the strokes and hotkeys of the window display.
#pragma once

#include "display/keys.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace os2::display {

// The stroke a key press gives: named keys (Enter, Tab, arrows, F1 ...) and characters with Alt or
// Ctrl. Characters typed plainly come as text (StrokesOfText), which knows the keyboard's layout.
std::optional<KeyStroke> StrokeOfKey(SDL_Keycode sym, Uint16 mod);

// One WM_CHAR per character of the text, in code page 850.
std::vector<KeyStroke> StrokesOfText(const char *pszUtf8);

// Keys that dialogs never use, kept by the display: the next medium into the diskette drive and
// an eject.
enum class Hotkey { None, NextMedium, Eject };
Hotkey HotkeyOf(SDL_Keycode sym, Uint16 mod);

}  // namespace os2::display
