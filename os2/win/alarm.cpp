// WinAlarm: the tone sounds in the window display and is written to the transcript as the user would hear it.
#include "win/wm.h"
#include "display/transcript.h"
#include "display/window.h"

using namespace os2::win;

BOOL APIENTRY WinAlarm(HWND, USHORT rgfType)
{
    const char *pszKind = nullptr;
    switch (rgfType) {
    case WA_WARNING: pszKind = "WARNING"; break;
    case WA_NOTE: pszKind = "NOTE"; break;
    case WA_ERROR: pszKind = "ERROR"; break;
    default:
        SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
        return FALSE;
    }
    os2::display::TranscriptLine(std::string("alarm ") + pszKind);
    os2::display::SoundAlarm(rgfType);
    return TRUE;
}
