// Screenshots: the desktop framebuffer written as a PNG image.
#pragma once

#include <string>

namespace os2::display {

// Writes the desktop as an RGB PNG file; false (and nothing left behind) when it cannot.
bool WriteScreenshot(const std::string &path);

}  // namespace os2::display
