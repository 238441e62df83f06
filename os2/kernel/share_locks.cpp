// Sharing across processes: one lock byte per fact, far beyond any data a file holds.
//
// Every open takes a shared lock on the bytes of what it does (reads, writes) and denies
// (reading, writing). A new open first asks whether anyone holds the bytes it conflicts with.
#include "share_locks.h"

#include <fcntl.h>

#include <cstdint>

namespace os2 {
namespace {

constexpr off_t kBase = INT64_MAX - 16;
enum Byte : off_t { kReads, kWrites, kDeniesRead, kDeniesWrite };

flock LockOf(short type, Byte b)
{
    flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + b;
    fl.l_len = 1;
    return fl;
}

// True when another open holds the byte; a host without these locks holds none.
bool Held(int fd, Byte b)
{
    flock fl = LockOf(F_WRLCK, b);
    return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

void Take(int fd, Byte b)
{
    flock fl = LockOf(F_RDLCK, b);
    (void)fcntl(fd, F_OFD_SETLK, &fl);
}

}  // namespace

bool ClaimShare(int fd, const ShareFacts &f)
{
    if ((f.reads && Held(fd, kDeniesRead)) || (f.writes && Held(fd, kDeniesWrite)) ||
        (f.deniesRead && Held(fd, kReads)) || (f.deniesWrite && Held(fd, kWrites)))
        return false;
    const std::pair<bool, Byte> facts[] = {
        {f.reads, kReads}, {f.writes, kWrites}, {f.deniesRead, kDeniesRead}, {f.deniesWrite, kDeniesWrite}};
    for (auto [on, b] : facts)
        if (on)
            Take(fd, b);
    return true;
}

}  // namespace os2
