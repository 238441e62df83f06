// Matching names against search patterns with '*' and '?', without regard to case.
#pragma once

#include <string_view>

namespace os2 {

// '*' matches any run of characters, '?' any one character, or none at the end of the name or
// before a '.' (so "FILE????.TXT" finds "FILE.TXT"). A pattern ending in ".*" also matches the
// names its front part matches: "*.*" matches every name, "NAME.*" also "NAME".
bool MatchPattern(std::string_view pattern, std::string_view name);

}  // namespace os2
