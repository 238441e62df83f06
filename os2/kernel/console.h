// Standard output and error: code page 850 text written to the host as UTF-8.
#pragma once

#include "os2_types.h"

#include <mutex>
#include <string>

namespace os2 {

// Standard output is buffered (line by line on a terminal) and flushed at exit; standard error
// is written at once, after what standard output holds, so that the two keep their order.
class Console {
public:
    static Console &Get();

    // Converts and writes cb bytes to host descriptor fd (1 or 2). Control bytes other than the
    // layout ones (line end, carriage return, tab, bell, backspace) are shown as glyphs; with
    // allGlyphs every one is.
    USHORT Write(int fd, const void *pv, USHORT cb, bool allGlyphs = false);
    // Writes what standard output holds; before exit, exec and fork.
    void Flush();

private:
    Console();
    USHORT FlushLocked();

    std::mutex mutex_;
    std::string pending_;  // UTF-8 for descriptor 1
    bool lineBuffered_;
};

}  // namespace os2
