// Which display shows the desktop, and at what scale.
#include "display/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace os2::display {

namespace {

// An empty value counts as unset, so "OS2_DISPLAY=" acts like no variable at all.
bool Set(const char *psz) { return psz != nullptr && *psz != '\0'; }

}  // namespace

DisplayChoice ChooseDisplay(const char *pszOs2Display, const char *pszDisplay, const char *pszWaylandDisplay)
{
    DisplayChoice choice;
    if (Set(pszOs2Display)) {
        if (std::strcmp(pszOs2Display, "headless") == 0)
            return choice;
        if (std::strcmp(pszOs2Display, "window") == 0) {
            choice.fWindow = choice.fForced = true;
            return choice;
        }
        // An unknown value only leaves a warning: the host's variables decide below, and fForced
        // stays false.
        choice.warning = std::string("OS2_DISPLAY=") + pszOs2Display + " is neither \"window\" nor \"headless\"";
    }
    choice.fWindow = Set(pszDisplay) || Set(pszWaylandDisplay);
    return choice;
}

int ChooseScale(int cxDesktop, int cyDesktop, int cxScreen, int cyScreen, const char *pszScale)
{
    constexpr int kMaxScale = 16;
    if (Set(pszScale)) {
        char *pEnd = nullptr;
        long n = std::strtol(pszScale, &pEnd, 10);
        // Text left after the number rejects it, so "2x", "0" and "17" all fall through to the fit
        // below.
        if (*pEnd == '\0' && n >= 1 && n <= kMaxScale)
            return static_cast<int>(n);
    }
    if (cxDesktop <= 0 || cyDesktop <= 0)
        return 1;
    // Division rounds down: 640x480 on 1920x1080 gives min(3, 2) = 2. A screen smaller than the
    // desktop gives 0, raised to 1.
    return std::clamp(std::min(cxScreen / cxDesktop, cyScreen / cyDesktop), 1, kMaxScale);
}

}  // namespace os2::display
