// Search handles: the system one and up to a fixed number made by HDIR_CREATE.
#include "search_table.h"

#include "os2_dos.h"

namespace os2 {
namespace {

constexpr HDIR kFirstCreated = 2;
constexpr HDIR kLastCreated = 128;  // as many as a process of the time could hold open

}  // namespace

USHORT SearchTable::Start(HDIR &hdir, std::shared_ptr<Search> search)
{
    std::lock_guard lock(mutex_);
    if (hdir == HDIR_SYSTEM || searches_.count(hdir) != 0) {
        searches_[hdir] = std::move(search);
        return NO_ERROR;
    }
    if (hdir != HDIR_CREATE)
        return ERROR_INVALID_HANDLE;
    for (HDIR h = kFirstCreated; h <= kLastCreated; ++h) {
        if (searches_.count(h) == 0) {
            searches_[h] = std::move(search);
            hdir = h;
            return NO_ERROR;
        }
    }
    return ERROR_NO_MORE_SEARCH_HANDLES;
}

std::shared_ptr<Search> SearchTable::Get(HDIR hdir) const
{
    std::lock_guard lock(mutex_);
    auto it = searches_.find(hdir);
    return it == searches_.end() ? nullptr : it->second;
}

USHORT SearchTable::Close(HDIR hdir)
{
    std::lock_guard lock(mutex_);
    if (searches_.erase(hdir) == 0 && hdir != HDIR_SYSTEM)
        return ERROR_INVALID_HANDLE;
    return NO_ERROR;
}

}  // namespace os2
