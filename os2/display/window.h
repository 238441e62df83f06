// The window display: the desktop shown in an SDL2 window by a thread of its own.
#pragma once

#include "os2_win.h"

#include <string>

namespace os2::display {

// Where the desktop is shown, from OS2_DISPLAY and the host's DISPLAY / WAYLAND_DISPLAY.
struct DisplayChoice {
    bool fWindow = false;  // else headless
    bool fForced = false;  // OS2_DISPLAY=window: a window that cannot open is an error worth telling
    std::string warning;   // an OS2_DISPLAY value that names no display
};
DisplayChoice ChooseDisplay(const char *pszOs2Display, const char *pszDisplay, const char *pszWaylandDisplay);

// The whole multiple the desktop is shown at: OS2_SCALE when it is a number from 1 to 16, else the
// largest that fits the screen, at least 1.
int ChooseScale(int cxDesktop, int cyDesktop, int cxScreen, int cyScreen, const char *pszScale);

// Called by WinInitialize: opens the window when the environment asks for one; true when it is
// open. A forced window that cannot open is reported on standard error and the desktop stays headless.
bool StartWindowDisplayIfAvailable();

// WinAlarm's tone (WA_ERROR, WA_NOTE, WA_WARNING); nothing without a window or an audio device.
void SoundAlarm(USHORT fsType);

}  // namespace os2::display
