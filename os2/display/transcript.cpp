// The transcript writer and its quoting of texts.
#include "display/transcript.h"

#include "kernel/codepage.h"
#include "kernel/console.h"
#include "kernel/start_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace os2::display {

namespace {

// The one transcript file of the process, opened once for appending. A file that is also this
// process's standard output or error is written through that handle, so that the two share one
// position and neither writes over the other.
class TranscriptFile {
public:
    void Write(const std::string &path, const std::string &line)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (path != path_)
            Open(path);
        if (fd_ < 0)
            return;
        if (fd_ <= 2) {
            Console::Get().Flush();
            std::fflush(fd_ == 1 ? stdout : stderr);
        }
        std::string text = line + "\n";
        // One write per line: lines of threads and of child processes stay whole.
        for (size_t done = 0; done < text.size();) {
            ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }

private:
    void Open(const std::string &path)
    {
        if (fd_ > 2)
            ::close(fd_);
        path_ = path;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        struct stat st {}, stStd {};
        if (fd_ < 0 || fstat(fd_, &st) != 0)
            return;
        for (int fdStd : {1, 2})
            if (fstat(fdStd, &stStd) == 0 && stStd.st_dev == st.st_dev && stStd.st_ino == st.st_ino) {
                ::close(fd_);
                fd_ = fdStd;
                return;
            }
    }

    std::mutex mutex_;
    std::string path_;
    int fd_ = -1;
};

}  // namespace

void TranscriptLine(const std::string &line)
{
    // Never destroyed: threads may still write while the process exits.
    static TranscriptFile *pFile = new TranscriptFile;
    const char *pszPath = std::getenv("OS2_TRANSCRIPT");
    if (pszPath == nullptr || *pszPath == '\0')
        return;
    pFile->Write(FromStartDirectory(pszPath), line);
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
