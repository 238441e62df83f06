// Drawing calls the window manager makes directly on a presentation space (internal to libos2pm).
#pragma once

#include "os2_gpi.h"

namespace os2::gpi {

// Fills a rectangle (window coordinates, right and top exclusive) with a colour index of the PS's
// colour table, as WinFillRect does. False for a bad handle or colour.
bool FillRect(HPS hps, const RECTL &rcl, COLOR color);

// Limits drawing on the PS to a rectangle in window coordinates (right and top exclusive), within
// the surface's visible rectangles; nullptr draws on everything visible again.
void SetClipRect(HPS hps, const RECTL *prcl);

// The RGB value (0xRRGGBB) a colour index stands for on the PS, or -1 when it stands for none.
LONG ColorToRgb(HPS hps, LONG lColor);

}  // namespace os2::gpi
