// The console streams: conversion to UTF-8 and a buffer for standard output.
#include "console.h"

#include "codepage.h"
#include "errors.h"

#include "os2_errors.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace os2 {
namespace {

constexpr size_t kBufferLimit = 16384;

USHORT WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ErrorFromErrno(n < 0 ? errno : EIO);
        text.remove_prefix(static_cast<size_t>(n));
    }
    return NO_ERROR;
}

}  // namespace

Console::Console() : lineBuffered_(isatty(1) == 1)
{
    std::atexit([] { Console::Get().Flush(); });
}

Console &Console::Get()
{
    // Never destroyed: it must outlive every exit handler that may still write.
    static Console *console = new Console;
    return *console;
}

USHORT Console::FlushLocked()
{
    USHORT rc = WriteAll(1, pending_);
    pending_.clear();
    return rc;
}

void Console::Flush()
{
    std::lock_guard lock(mutex_);
    FlushLocked();
}

USHORT Console::Write(int fd, const void *pv, USHORT cb)
{
    std::string text = Cp850ToUtf8(std::string_view(static_cast<const char *>(pv), cb));
    std::lock_guard lock(mutex_);
    if (fd != 1) {
        if (USHORT rc = FlushLocked(); rc != NO_ERROR)
            return rc;
        return WriteAll(fd, text);
    }
    pending_ += text;
    if (pending_.size() >= kBufferLimit || (lineBuffered_ && text.find('\n') != std::string::npos))
        return FlushLocked();
    return NO_ERROR;
}

}  // namespace os2
