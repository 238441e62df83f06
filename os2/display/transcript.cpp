// The transcript writer and its quoting of texts.
#include "display/transcript.h"

#include "kernel/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace os2::display {

void TranscriptLine(const std::string &line)
{
    static std::mutex mutex;
    const char *pszPath = std::getenv("OS2_TRANSCRIPT");
    if (pszPath == nullptr || *pszPath == '\0')
        return;
    std::lock_guard<std::mutex> lock(mutex);
    // Opened per line in append mode, so that a child process writing the same file interleaves
    // whole lines and a crash loses nothing written before it.
    FILE *f = std::fopen(pszPath, "a");
    if (f == nullptr)
        return;
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

std::string TranscriptQuote(const std::string &cp850Text)
{
    std::string quoted = "\"";
    for (char c : cp850Text) {
        switch (c) {
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\%03o", static_cast<unsigned char>(c));
                quoted += esc;
            } else {
                quoted += Cp850ToUtf8(std::string_view(&c, 1));
            }
        }
    }
    return quoted + "\"";
}

}  // namespace os2::display
