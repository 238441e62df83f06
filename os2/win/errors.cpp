// Errors per thread: the last PMERR_* a failing call left, for WinGetLastError and WinGetErrorInfo.
#include "win/wm.h"

#include <cstdlib>
#include <cstring>

namespace os2::win {
namespace {

thread_local ERRORID tidLastError = 0;

}  // namespace

void SetError(ERRORID id) { tidLastError = id; }

ERRORID ErrorId(USHORT code, USHORT severity) { return MAKEULONG(code, severity); }

}  // namespace os2::win

using namespace os2::win;

ERRORID APIENTRY WinGetLastError(HAB)
{
    ERRORID id = tidLastError;
    tidLastError = 0;
    return id;
}

// The record is followed by one message offset and an empty text, as PM lays it out.
PERRINFO APIENTRY WinGetErrorInfo(HAB)
{
    if (!tidLastError)
        return nullptr;
    size_t cb = sizeof(ERRINFO) + sizeof(USHORT) + 1;
    auto *pInfo = static_cast<PERRINFO>(std::calloc(1, cb));
    if (!pInfo)
        return nullptr;
    pInfo->cbFixedErrInfo = sizeof(ERRINFO);
    pInfo->idError = tidLastError;
    pInfo->cDetailLevel = 1;
    pInfo->offaoffszMsg = sizeof(ERRINFO);
    pInfo->offBinaryData = static_cast<USHORT>(cb - 1);
    USHORT offText = static_cast<USHORT>(sizeof(ERRINFO) + sizeof(USHORT));
    std::memcpy(reinterpret_cast<BYTE *>(pInfo) + sizeof(ERRINFO), &offText, sizeof offText);
    tidLastError = 0;
    return pInfo;
}

BOOL APIENTRY WinFreeErrorInfo(PERRINFO perrinfo)
{
    std::free(perrinfo);
    return TRUE;
}
