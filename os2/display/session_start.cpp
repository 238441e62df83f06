// What a Presentation Manager program gets as it loads, before main: a boot drive with its system folders.
#include "kernel/start_paths.h"

namespace os2::display {
namespace {

// Runs after the kernel's own start-up (this library depends on it), so the host paths are
// already fixed and a boot drive that is no folder has already ended the program.
__attribute__((constructor)) void AtSessionStart() { PrepareSessionBootDrive(); }

}  // namespace
}  // namespace os2::display
