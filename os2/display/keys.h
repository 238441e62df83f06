// Key names of the script language (Enter, Tab, F1, Alt+R, Ctrl+Shift+Home ...) as WM_CHAR contents.
#pragma once

#include "os2_win.h"

#include <optional>
#include <string>

namespace os2::display {

struct KeyStroke {
    USHORT fs = 0; // KC_* flags
    USHORT chr = 0;
    USHORT vkey = 0;
};

// The stroke a key name stands for; none for a name the language lacks. Names ignore case.
std::optional<KeyStroke> ParseKey(const std::string &name);

}  // namespace os2::display
