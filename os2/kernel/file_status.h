// Host file status with the creation time, and the FILESTATUS record made from it.
#pragma once

#include "os2_dos.h"

#include <sys/stat.h>

#include <ctime>
#include <string>

namespace os2 {

struct HostStatus {
    struct stat st {};
    timespec birth{};  // creation time; zero where the host does not keep it
};

bool StatFd(int fd, HostStatus &status);
// The status of the entry name of folder dir itself (a link is not followed), in one call.
bool StatAt(int dir, const char *name, HostStatus &status);

// Reads the time zone (TZ, else the host's) afresh: once for each call that converts times, so
// that a change of TZ counts from the next call on and the entries of one search read it once.
void RefreshTimeZone();

// Packed DOS date and time of a host time, local time in the zone last read; 0 and 0 for a zero time.
void ToDos(const timespec &ts, FDATE &fdate, FTIME &ftime);
// The host time of a DOS date and time taken as local time; false when they are no date.
bool FromDos(FDATE fdate, FTIME ftime, time_t &t);

// Dates and times, sizes and attributes as FILESTATUS and FILEFINDBUF begin.
void FillStatus(const HostStatus &status, USHORT usAttr, FILESTATUS &fst);

}  // namespace os2
