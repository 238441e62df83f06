// Drawing helpers the window manager and its controls paint with, in RGB colours.
#pragma once

#include "os2_win.h"

#include <string>

namespace os2::win {

constexpr ULONG kRgbDesktop = 0x3A6E8F;
constexpr ULONG kRgbWindow = 0xFFFFFF;      // dialog and client background
constexpr ULONG kRgbText = 0x000000;
constexpr ULONG kRgbFace = 0xD4D4D4;        // push button face
constexpr ULONG kRgbLight = 0xFFFFFF;
constexpr ULONG kRgbShadow = 0x808080;
constexpr ULONG kRgbDisabledText = 0x909090;
constexpr ULONG kRgbActiveTitle = 0x000080;
constexpr ULONG kRgbActiveTitleText = 0xFFFFFF;
constexpr ULONG kRgbInactiveTitle = 0xD4D4D4;
constexpr ULONG kRgbInactiveTitleText = 0x606060;
constexpr ULONG kRgbBorder = 0x000000;
constexpr ULONG kRgbHilite = 0x000080;      // list box selection
constexpr ULONG kRgbHiliteText = 0xFFFFFF;

void UseRgb(HPS hps);  // colours given to the space are RGB values from now on
void FillBox(HPS hps, const RECTL &rcl, ULONG rgb);
void FrameBox(HPS hps, const RECTL &rcl, ULONG rgb, LONG cThick);
void DrawLine(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb);
void DottedFrame(HPS hps, const RECTL &rcl, ULONG rgb);
void Bevel(HPS hps, const RECTL &rcl, bool fSunken);  // a 3-D edge two pixels wide
RECTL Shrink(const RECTL &rcl, LONG d);

// Draws a text of several lines as a static shows it: WinDrawText line after line.
void DrawTextBlock(HPS hps, const std::string &text, const RECTL &rcl, ULONG rgbFore, ULONG rgbBack,
                   USHORT fsFlags);

}  // namespace os2::win
