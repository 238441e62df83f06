// The console streams: conversion to UTF-8 and a buffer for standard output.
#include "console.h"

#include "codepage.h"
#include "errors.h"
#include "machine.h"

#include "os2.h"
#include "os2_host.h"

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

// Control bytes other than the layout ones are shown as the glyphs a text screen had for them, so
// that names from outside (an archive's, say) cannot steer the terminal.
const char *const kControlGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
    "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
    "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

bool IsLayoutByte(unsigned char ch) { return ch == '\n' || ch == '\r' || ch == '\t' || ch == '\a' || ch == '\b'; }

// With allGlyphs (a name from outside), the layout bytes are shown as glyphs too: a name must not
// break a line or move back over what was printed.
bool IsShownAsGlyph(unsigned char ch, bool allGlyphs)
{
    return (ch < 0x20 && (allGlyphs || !IsLayoutByte(ch))) || ch == 0x7F;
}

std::string ConsoleText(std::string_view cp850, bool allGlyphs)
{
    bool plain = true;
    for (unsigned char ch : cp850)
        plain = plain && !IsShownAsGlyph(ch, allGlyphs);
    if (plain)
        return Cp850ToUtf8(cp850);
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i < cp850.size(); i++) {
        unsigned char ch = static_cast<unsigned char>(cp850[i]);
        if (!IsShownAsGlyph(ch, allGlyphs))
            continue;
        out += Cp850ToUtf8(cp850.substr(start, i - start));
        out += ch == 0x7F ? "\u2302" : kControlGlyphs[ch];
        start = i + 1;
    }
    out += Cp850ToUtf8(cp850.substr(start));
    return out;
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

USHORT Console::Write(int fd, const void *pv, USHORT cb, bool allGlyphs)
{
    std::string text = ConsoleText(std::string_view(static_cast<const char *>(pv), cb), allGlyphs);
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

using namespace os2;

extern "C" USHORT APIENTRY Os2WriteGlyphs(HFILE hf, const void *pBuf, USHORT cbBuf, PUSHORT pcbBytesWritten)
{
    std::shared_ptr<OpenFile> file = Machine::Get().handles().Get(hf);
    if (file == nullptr || file->kind != OpenFile::Kind::Console || pcbBytesWritten == nullptr)
        return DosWrite(hf, pBuf, cbBuf, pcbBytesWritten);
    if (pBuf == nullptr && cbBuf > 0)
        return ERROR_INVALID_PARAMETER;
    USHORT rc = Console::Get().Write(file->fd, pBuf, cbBuf, true);
    *pcbBytesWritten = rc == NO_ERROR ? cbBuf : 0;
    return rc;
}
