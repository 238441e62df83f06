// Presentation parameters: kept per window, inherited from owners, read by the controls.
#include "win/presparam.h"
#include "win/wm.h"

#include <algorithm>
#include <cstring>

namespace os2::win {
namespace {

// Walks from the window up its chain of owners and stops at the first one that has the parameter;
// without fInherit it looks at the window alone. The result points into that window's own map, so
// the caller must hold the lock for as long as it uses it.
const std::vector<BYTE> *FindParam(HWND hwnd, ULONG id, bool fInherit)
{
    for (Window *pwnd = FindWindow(hwnd); pwnd; pwnd = fInherit ? FindWindow(pwnd->hwndOwner) : nullptr) {
        auto it = pwnd->presParams.find(id);
        if (it != pwnd->presParams.end())
            return &it->second;
        if (pwnd->hwndOwner == pwnd->hwnd)
            break;
    }
    return nullptr;
}

}  // namespace

// A colour of 4 bytes; all bits set, as some templates give it, means the default colour.
bool PresColor(HWND hwnd, ULONG id, ULONG *prgb)
{
    WmLock lock(WmMutex());
    const std::vector<BYTE> *pValue = FindParam(hwnd, id, true);
    // On failure *prgb is left alone, so a caller can load its default first. A short or all-ones
    // value also ends the search, even if an owner further up has a usable colour.
    if (!pValue || pValue->size() < 4)
        return false;
    ULONG rgb;
    std::memcpy(&rgb, pValue->data(), 4);
    if (rgb == 0xFFFFFFFFUL)
        return false;
    *prgb = rgb & 0xFFFFFF;
    return true;
}

}  // namespace os2::win

using namespace os2::win;

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG idAttrType, ULONG cbAttrValue, PVOID pAttrValue)
{
    {
        WmLock lock(WmMutex());
        Window *pwnd = FindWindow(hwnd);
        if (!pwnd || (!pAttrValue && cbAttrValue)) {
            SetError(ErrorId(pwnd ? PMERR_PARAMETER_OUT_OF_RANGE : PMERR_INVALID_HWND));
            return FALSE;
        }
        const BYTE *pb = static_cast<const BYTE *>(pAttrValue);
        // A null pointer with length 0 is accepted and stores an empty value, which still hides an
        // owner's value from FindParam.
        pwnd->presParams[idAttrType].assign(pb, pb + cbAttrValue);
        InvalidateLocked(pwnd, nullptr, true);
    }
    WinSendMsg(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(idAttrType), nullptr);
    return TRUE;
}

ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG idAttrType1, ULONG idAttrType2, PULONG pidAttrTypeFound,
                                 ULONG cbAttrValueLen, PVOID pAttrValue, USHORT fs)
{
    WmLock lock(WmMutex());
    if (!FindWindow(hwnd)) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return 0;
    }
    bool fInherit = !(fs & QPF_NOINHERIT);
    // The first type is looked up through all owners before the second is tried, so an inherited
    // idAttrType1 wins over an idAttrType2 set on the window itself. A type of 0 is skipped.
    for (ULONG id : {idAttrType1, idAttrType2}) {
        if (!id)
            continue;
        const std::vector<BYTE> *pValue = FindParam(hwnd, id, fInherit);
        if (!pValue)
            continue;
        if (pidAttrTypeFound)
            *pidAttrTypeFound = id;
        // Longer values are cut: 10 stored bytes and a 4 byte buffer copy 4 and return 4.
        ULONG cb = std::min<ULONG>(static_cast<ULONG>(pValue->size()), cbAttrValueLen);
        if (pAttrValue && cb)
            std::memcpy(pAttrValue, pValue->data(), cb);
        return cb;
    }
    return 0;
}
