// Each large host folder's names kept by folded form, so a lookup in any case is not a folder scan.
#pragma once

#include <string>
#include <string_view>

namespace os2 {

enum class CachedAnswer { Found, None, Unknown };

// The lookup FindHostNameAt makes, answered from this process's copy of the folder's names:
// the entry whose 850 form is cp850Name, else the first in byte order equal without regard to
// case. Unknown when the copy cannot answer as a scan would (no change notice for the folder,
// or two entries whose 850 form is cp850Name, where the scan takes the first the host lists):
// then the caller scans. The copy follows every change to the folder, this process's own and
// any other's, through the host's change notices, read before each answer.
CachedAnswer FindCachedName(int dir, std::string_view cp850Name, std::string &host);

}  // namespace os2
