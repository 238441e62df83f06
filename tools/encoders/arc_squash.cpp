// ARC method 9: LZW of 9 to 13 bits with the clear code, straight on the data.
#include "arc_lzw.h"
#include "encoders.h"

namespace quarn_tools {

std::string ArcSquash(std::string_view data) { return ArcLzwCodes(data, 13); }

}  // namespace quarn_tools
