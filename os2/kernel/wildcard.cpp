// Wildcard matching by rows of a table: time bounded by pattern times name, never exponential.
#include "wildcard.h"

#include "codepage.h"

#include <algorithm>
#include <vector>

namespace os2 {
namespace {

bool MatchPlain(std::string_view pattern, std::string_view name)
{
    // Stars alone match every name: the common "*" and "*.*" need no table.
    if (!pattern.empty() && pattern.find_first_not_of('*') == std::string_view::npos)
        return true;
    const size_t n = name.size();
    // row[j]: the pattern read so far matches the first j characters of the name. A host name
    // fits the buffers on the stack; a longer one takes them from the heap.
    constexpr size_t kOnStack = 256;
    char stackRows[2 * (kOnStack + 1)], stackUpper[kOnStack];
    std::vector<char> heap;
    char *row = stackRows, *upper = stackUpper;
    if (n > kOnStack) {
        heap.resize(3 * n + 2);
        row = heap.data();
        upper = row + 2 * (n + 1);
    }
    char *next = row + n + 1;
    for (size_t j = 0; j < n; ++j)
        upper[j] = static_cast<char>(Cp850Upper(static_cast<unsigned char>(name[j])));
    std::fill(row, row + n + 1, 0);
    row[0] = 1;
    for (char pc : pattern) {
        char up = static_cast<char>(Cp850Upper(static_cast<unsigned char>(pc)));
        for (size_t j = 0; j <= n; ++j) {
            bool m;
            if (pc == '*')
                m = row[j] || (j > 0 && next[j - 1]);
            else if (pc == '?')
                m = (j > 0 && row[j - 1]) || (row[j] && (j == n || name[j] == '.'));
            else
                m = j > 0 && row[j - 1] && up == upper[j - 1];
            next[j] = m;
        }
        std::swap(row, next);
    }
    return row[n] != 0;
}

}  // namespace

bool MatchPattern(std::string_view pattern, std::string_view name)
{
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        MatchPlain(pattern.substr(0, pattern.size() - 2), name))
        return true;
    return MatchPlain(pattern, name);
}

}  // namespace os2
