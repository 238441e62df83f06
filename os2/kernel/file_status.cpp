// Host status (statx for the creation time) and DOS dates and times in local time.
#include "file_status.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace os2 {
namespace {

constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;
constexpr off_t kAllocUnit = 512;  // the allocation unit DosQFSInfo reports for host folders

void FromStatx(const struct statx &sx, HostStatus &status)
{
    struct stat &st = status.st;
    st = {};
    st.st_mode = sx.stx_mode;
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_nlink = sx.stx_nlink;
    st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
    st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    st.st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
    status.birth = {};
    if (sx.stx_mask & STATX_BTIME)
        status.birth = {sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
}

bool Statx(int dirfd, const char *path, int flags, HostStatus &status)
{
    struct statx sx {};
    if (statx(dirfd, path, flags, kWanted, &sx) != 0)
        return false;
    FromStatx(sx, status);
    return true;
}

template <typename T> T FromWord(USHORT w)
{
    T v;
    std::memcpy(&v, &w, sizeof v);
    return v;
}

template <typename T> USHORT ToWord(T v)
{
    USHORT w;
    std::memcpy(&w, &v, sizeof w);
    return w;
}

}  // namespace

bool StatFd(int fd, HostStatus &status) { return Statx(fd, "", AT_EMPTY_PATH, status); }

bool StatAt(int dir, const char *name, HostStatus &status) { return Statx(dir, name, AT_SYMLINK_NOFOLLOW, status); }

// One lock keeps two threads from re-reading the time zone at once.
static std::mutex &TimeZoneLock()
{
    static std::mutex lock;
    return lock;
}

// Counts the readings of the zone, so that a time converted in an older zone is not reused.
static std::atomic<unsigned long> g_zoneReadings{0};

// Reads the zone; the caller holds the lock.
static void ReadZone()
{
    tzset();
    g_zoneReadings.fetch_add(1, std::memory_order_relaxed);
}

void RefreshTimeZone()
{
    std::lock_guard hold(TimeZoneLock());
    ReadZone();
}

void ToDos(const timespec &ts, FDATE &fdate, FTIME &ftime)
{
    fdate = FromWord<FDATE>(0);
    ftime = FromWord<FTIME>(0);
    if (ts.tv_sec == 0 && ts.tv_nsec == 0)
        return;
    // An entry's creation, access and write times are often the same second, and so are the
    // entries of one folder that were made together: the last conversion is kept.
    struct Converted {
        unsigned long zoneReading = 0;
        time_t t = 0;
        FDATE fdate;
        FTIME ftime;
        bool valid = false;
    };
    thread_local Converted last;
    unsigned long zoneReading = g_zoneReadings.load(std::memory_order_relaxed);
    if (last.valid && last.t == ts.tv_sec && last.zoneReading == zoneReading) {
        fdate = last.fdate;
        ftime = last.ftime;
        return;
    }
    tm local{};
    time_t t = ts.tv_sec;
    // localtime_r keeps to the zone last read, without looking at the host's zone file again.
    if (localtime_r(&t, &local) == nullptr)
        return;
    // A DOS date holds 1980 to 2107; times outside are shown at the nearest end.
    if (local.tm_year < 80)
        local = tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    if (local.tm_year > 207)
        local = tm{58, 59, 23, 31, 11, 207, 0, 0, 0, 0, nullptr};
    fdate = FromWord<FDATE>(static_cast<USHORT>(local.tm_mday | (local.tm_mon + 1) << 5 | (local.tm_year - 80) << 9));
    ftime = FromWord<FTIME>(static_cast<USHORT>(local.tm_sec / 2 | local.tm_min << 5 | local.tm_hour << 11));
    last = {zoneReading, t, fdate, ftime, true};
}

bool FromDos(FDATE fdate, FTIME ftime, time_t &t)
{
    USHORT d = ToWord(fdate), w = ToWord(ftime);
    int day = d & 0x1F, month = (d >> 5) & 0x0F, year = (d >> 9) + 80;
    int sec = (w & 0x1F) * 2, min = (w >> 5) & 0x3F, hour = w >> 11;
    if (day < 1 || day > 31 || month < 1 || month > 12 || sec > 59 || min > 59 || hour > 23)
        return false;
    std::lock_guard hold(TimeZoneLock());
    ReadZone();
    tm local{};
    local.tm_year = year;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = min;
    local.tm_sec = sec;
    local.tm_isdst = -1;
    t = mktime(&local);
    return t != static_cast<time_t>(-1);
}

void FillStatus(const HostStatus &status, USHORT usAttr, FILESTATUS &fst)
{
    const struct stat &st = status.st;
    ToDos(status.birth, fst.fdateCreation, fst.ftimeCreation);
    ToDos(st.st_atim, fst.fdateLastAccess, fst.ftimeLastAccess);
    ToDos(st.st_mtim, fst.fdateLastWrite, fst.ftimeLastWrite);
    off_t size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    // Rounds up to whole units: 513 bytes take 1024, and 0 take 0.
    off_t alloc = (size + kAllocUnit - 1) / kAllocUnit * kAllocUnit;
    fst.cbFile = size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<ULONG>(size);
    fst.cbFileAlloc = alloc > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<ULONG>(alloc);
    fst.attrFile = usAttr;
}

}  // namespace os2
