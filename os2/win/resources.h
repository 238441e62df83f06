// Looking up a module's dialog templates, strings and icons.
#pragma once

#include "os2_resources.h"

namespace os2::win {

const RESDIALOG *FindDialogTemplate(HMODULE hmod, USHORT id);
const RESSTRING *FindString(HMODULE hmod, USHORT id);
const RESICON *FindIcon(HMODULE hmod, USHORT id);

}  // namespace os2::win
