// System values: the screen from the desktop framebuffer, the metrics of frames and controls.
#include "win/wm.h"
#include "display/framebuffer.h"

namespace os2::win {

int32_t ScreenWidth() { return display::Framebuffer::Desktop().cx(); }
int32_t ScreenHeight() { return display::Framebuffer::Desktop().cy(); }

// Horizontal units are quarters of the average character width. Multiplying first keeps precision:
// 10 units at width 6 give 60 / 4 = 15, while dividing first would give 12.
int32_t DlgUnitsToPixelsX(int32_t units) { return units * gpi::SystemFont().aveCharWidth / 4; }
// Vertical units are eighths of the font height: 12 units at height 16 give 24 pixels.
int32_t DlgUnitsToPixelsY(int32_t units) { return units * gpi::SystemFont().maxBaselineExtent / 8; }

}  // namespace os2::win

using namespace os2::win;

LONG APIENTRY WinQuerySysValue(HWND, SHORT iSysValue)
{
    LONG cyFont = os2::gpi::SystemFont().maxBaselineExtent;
    switch (iSysValue) {
    case SV_SWAPBUTTON: return 0;
    case SV_DBLCLKTIME: return 500;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK: return 4;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return 4;
    case SV_ALARM: return 1;
    case SV_CURSORRATE: return 500;
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN: return ScreenWidth();
    case SV_CYSCREEN: return ScreenHeight();
    // The screen less one title bar: at 480 lines and a font height of 16, 480 - 20 = 460.
    case SV_CYFULLSCREEN: return ScreenHeight() - (cyFont + 4);
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return 14;
    case SV_CXBORDER:
    case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return 4;
    case SV_CYTITLEBAR:
    case SV_CYMENU:
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON: return cyFont + 4;
    case SV_CXICON:
    case SV_CYICON: return 32;
    case SV_CXPOINTER:
    case SV_CYPOINTER: return 32;
    default:
        // 0 is also a valid answer, as for SV_SWAPBUTTON, so only the error tells the two apart.
        SetError(ErrorId(PMERR_PARAMETER_OUT_OF_RANGE));
        return 0;
    }
}
