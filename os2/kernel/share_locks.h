// Sharing modes across processes, kept as open file description locks on the host.
#pragma once

#include "handle_table.h"

namespace os2 {

// Records what a new descriptor of a file does and denies, after checking that no descriptor
// of another open (in any process) denies it or is denied. False on such a conflict. Files
// on hosts without these locks are shared freely across processes.
bool ClaimShare(int fd, const ShareFacts &facts);

}  // namespace os2
