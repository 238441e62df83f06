// DosQSysInfo: the limits a program asks the system for.
#include "os2.h"

#include <cstring>

extern "C" USHORT APIENTRY DosQSysInfo(USHORT usIndex, PBYTE pbSysInfo, USHORT cbSysInfo)
{
    if (usIndex != Q_MAX_PATH_LENGTH)
        return ERROR_INVALID_PARAMETER;
    if (pbSysInfo == nullptr || cbSysInfo < sizeof(USHORT))
        return ERROR_BUFFER_OVERFLOW;
    USHORT usMaxPath = CCHMAXPATH;
    std::memcpy(pbSysInfo, &usMaxPath, sizeof usMaxPath);
    return NO_ERROR;
}
