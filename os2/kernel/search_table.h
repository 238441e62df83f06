// Directory searches in progress, by search handle: HDIR_SYSTEM always, others on request.
#pragma once

#include "file_status.h"

#include "os2_types.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os2 {

struct FoundEntry {
    std::string name;  // code page 850
    USHORT usAttr;
    FILESTATUS fst;    // dates, sizes and attributes as the entry is handed out
};

// The entries a search found, handed out in order.
struct Search {
    std::mutex mutex;
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

class SearchTable {
public:
    // Puts the search under hdir: HDIR_CREATE takes a new handle and writes it back, HDIR_SYSTEM
    // or a handle in use is taken over. ERROR_NO_MORE_SEARCH_HANDLES when all are in use.
    USHORT Start(HDIR &hdir, std::shared_ptr<Search> search);
    // Null for a handle that names no search.
    std::shared_ptr<Search> Get(HDIR hdir) const;
    USHORT Close(HDIR hdir);

private:
    mutable std::mutex mutex_;
    std::map<HDIR, std::shared_ptr<Search>> searches_;
};

}  // namespace os2
