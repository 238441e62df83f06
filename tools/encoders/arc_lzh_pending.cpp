// Placeholders for the ARC and LZH methods until they are written; this file goes when they exist.
#include "encoders.h"

namespace quarn_tools {
std::string ArcPack(std::string_view) { return {}; }
std::string ArcSqueeze(std::string_view) { return {}; }
std::string ArcCrunchOld(std::string_view, int) { return {}; }
std::string ArcCrunch(std::string_view) { return {}; }
std::string ArcSquash(std::string_view) { return {}; }
std::string LzhFreeze1(std::string_view) { return {}; }
}  // namespace quarn_tools
