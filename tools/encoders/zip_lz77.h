// The sliding-window parse the dictionary methods share: literals and matches by lazy evaluation.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarn_tools {

// One step of a parse: a literal (length 0) of the byte at the step's position, or a copy of
// `length` bytes from `distance` bytes back.
struct LzStep {
    uint32_t length;
    uint32_t distance;
};

struct LzRules {
    uint32_t window;     // farthest distance, at most 8192
    uint32_t minLength;  // shortest match the method codes (2 or more)
    uint32_t maxLength;
};

// The steps that cover data from start to end.
std::vector<LzStep> ParseLz77(std::string_view data, const LzRules &rules);

}  // namespace quarn_tools
