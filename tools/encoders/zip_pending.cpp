// Placeholders for the ZIP methods until they are written; this file goes when they exist.
#include "encoders.h"

namespace quarn_tools {
std::string ZipShrink(std::string_view) { return {}; }
std::string ZipReduce(std::string_view, int) { return {}; }
std::string ZipImplode(std::string_view, ImplodeOptions) { return {}; }
std::string ZipEncrypt(std::string_view, std::string_view, uint32_t, uint32_t) { return {}; }
}  // namespace quarn_tools
