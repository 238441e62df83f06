// DosSetFileInfo and DosQFileInfo: a file's dates and times (local time), size and attributes.
#include "attributes.h"
#include "errors.h"
#include "file_status.h"
#include "machine.h"

#include "os2.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace os2 {
namespace {

constexpr USHORT kDatesSize = offsetof(FILESTATUS, cbFile);

bool IsZero(FDATE fdate, FTIME ftime)
{
    USHORT d, t;
    std::memcpy(&d, &fdate, sizeof d);
    std::memcpy(&t, &ftime, sizeof t);
    return d == 0 && t == 0;
}

// One host time from a date and time pair; a pair of zeros leaves the time as it is.
USHORT HostTime(FDATE fdate, FTIME ftime, timespec &ts)
{
    if (IsZero(fdate, ftime)) {
        ts = {0, UTIME_OMIT};
        return NO_ERROR;
    }
    time_t t;
    if (!FromDos(fdate, ftime, t))
        return ERROR_INVALID_PARAMETER;
    ts = {t, 0};
    return NO_ERROR;
}

std::shared_ptr<OpenFile> FileOf(HFILE hf) { return Machine::Get().handles().Get(hf); }

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

// The host keeps no settable creation time: that pair is accepted and left alone.
USHORT APIENTRY DosSetFileInfo(HFILE hf, USHORT usInfoLevel, PBYTE pInfoBuf, USHORT cbInfoBuf)
{
    std::shared_ptr<OpenFile> file = FileOf(hf);
    if (file == nullptr)
        return ERROR_INVALID_HANDLE;
    if (usInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (pInfoBuf == nullptr || cbInfoBuf < kDatesSize)
        return ERROR_INSUFFICIENT_BUFFER;
    if (!file->CanWrite())
        return ERROR_ACCESS_DENIED;
    FILESTATUS fst{};
    std::memcpy(&fst, pInfoBuf, kDatesSize);
    timespec times[2];
    if (USHORT rc = HostTime(fst.fdateLastAccess, fst.ftimeLastAccess, times[0]); rc != NO_ERROR)
        return rc;
    if (USHORT rc = HostTime(fst.fdateLastWrite, fst.ftimeLastWrite, times[1]); rc != NO_ERROR)
        return rc;
    return futimens(file->fd, times) == 0 ? NO_ERROR : ErrorFromErrno(errno);
}

USHORT APIENTRY DosQFileInfo(HFILE hf, USHORT usInfoLevel, PBYTE pInfoBuf, USHORT cbInfoBuf)
{
    std::shared_ptr<OpenFile> file = FileOf(hf);
    if (file == nullptr)
        return ERROR_INVALID_HANDLE;
    if (usInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (pInfoBuf == nullptr || cbInfoBuf < sizeof(FILESTATUS))
        return ERROR_BUFFER_OVERFLOW;
    FILESTATUS fst{};
    HostStatus status;
    RefreshTimeZone();
    if (file->kind == OpenFile::Kind::Image)
        FillImageStatus(*file->image->image, file->image->entry, fst);
    else if (!StatFd(file->fd, status))
        return ErrorFromErrno(errno);
    else
        FillStatus(status, AttributesOfFd(file->fd, file->name, status.st), fst);
    std::memcpy(pInfoBuf, &fst, sizeof fst);
    return NO_ERROR;
}
}
