// A long run of independent host calls shared out to a few threads, so that a folder of thousands
// of entries is read in the time of a fraction of them.
#pragma once

#include <cstddef>
#include <functional>

namespace os2 {

using Work = std::function<void(size_t item)>;

// Calls work for every item below n and returns when all calls have returned. The caller's
// thread takes part; with more than a few dozen items, up to seven more threads (one fewer than
// the CPUs this process may run on) take the rest in small runs. work must be safe to call from
// any thread and must not call ShareWork itself.
void ShareWork(size_t n, const Work &work);

}  // namespace os2
