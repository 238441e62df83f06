// The LZW of ARC methods 8 and 9: codes of 9 bits and up in groups, a clear code when the table stops paying.
#pragma once

#include <string>
#include <string_view>

namespace quarn_tools {

// The code stream of data with codes up to maxBits (12 or 13) wide, without any leading byte.
std::string ArcLzwCodes(std::string_view data, int maxBits);

}  // namespace quarn_tools
