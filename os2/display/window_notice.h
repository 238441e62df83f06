// The short notices the window display draws over the desktop, such as a diskette change.
#pragma once

#include <cstdint>
#include <string>

namespace os2::display {

// Draws the code page 850 text in a box along the top of a top-down 0x00RRGGBB image.
void DrawNotice(uint32_t *pixels, int32_t cx, int32_t cy, const std::string &text);

// What the hotkeys did, as the notice says it: medium 0 for an empty drive.
std::string MediumNotice(char drive, int medium, const std::string &label);

}  // namespace os2::display
