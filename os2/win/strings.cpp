// WinLoadString: a string of a module's table, cut to the caller's buffer.
#include "win/resources.h"
#include "win/wm.h"

#include <algorithm>
#include <cstring>

using namespace os2::win;

SHORT APIENTRY WinLoadString(HAB, HMODULE hmod, USHORT id, SHORT cchMax, PSZ pchBuffer)
{
    if (cchMax <= 0 || !pchBuffer) {
        SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
        return 0;
    }
    // Emptied before the lookup, so a missing string leaves an empty text behind.
    pchBuffer[0] = '\0';
    const RESSTRING *pString = FindString(hmod, id);
    if (!pString || !pString->pszText) {
        SetError(ErrorId(PMERR_RESOURCE_NOT_FOUND));
        return 0;
    }
    // cchMax includes the closing zero: "Hello" with cchMax 4 gives "Hel" and returns 3, and
    // cchMax 1 gives an empty text.
    size_t cch = std::min<size_t>(std::strlen(pString->pszText), static_cast<size_t>(cchMax - 1));
    std::memcpy(pchBuffer, pString->pszText, cch);
    pchBuffer[cch] = '\0';
    return static_cast<SHORT>(cch);
}
