// The exit status a run of the extractor must end with, read from the lines it printed.
#pragma once

#include <string>

namespace quarn_test {

// 2 when a line says a member or an archive could not be read, tested or written; else 3 when a
// file named was no archive; else 0. A folder entry's "Unable to create output file DIR\" and
// "not overwritten" are no failures.
inline int StatusFromLines(const std::string &output)
{
    static const char *const failures[] = {"Fails CRC check", "Unknown method", " - skipped.\n",
                                           " writing file\n", " closing file\n", "Invalid header detected",
                                           "Unable to open input file", "Overlapping member",
                                           "were not processed"};
    for (const char *failure : failures)
        if (output.find(failure) != std::string::npos)
            return 2;
    const std::string create = "Unable to create output file ";
    for (size_t at = output.find(create); at != std::string::npos; at = output.find(create, at + 1)) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos || output[end - 1] != '\\')
            return 2;
    }
    return output.find("is not an .ARC, .ZIP, or .LZH file") != std::string::npos ? 3 : 0;
}

}  // namespace quarn_test
