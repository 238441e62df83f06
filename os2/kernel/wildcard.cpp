// Wildcard matching by rows of a table: time bounded by pattern times name, never exponential.
#include "wildcard.h"

#include "codepage.h"

#include <vector>

namespace os2 {
namespace {

bool MatchPlain(std::string_view pattern, std::string_view name)
{
    const size_t n = name.size();
    // row[j]: the pattern read so far matches the first j characters of the name.
    std::vector<char> row(n + 1, 0), next(n + 1, 0);
    row[0] = 1;
    for (char pc : pattern) {
        for (size_t j = 0; j <= n; ++j) {
            bool m;
            if (pc == '*')
                m = row[j] || (j > 0 && next[j - 1]);
            else if (pc == '?')
                m = (j > 0 && row[j - 1]) || (row[j] && (j == n || name[j] == '.'));
            else
                m = j > 0 && row[j - 1] &&
                    Cp850Upper(static_cast<unsigned char>(pc)) == Cp850Upper(static_cast<unsigned char>(name[j - 1]));
            next[j] = m;
        }
        row.swap(next);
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
