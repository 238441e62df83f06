// Where the tests' pictures go: the folder QUARN_SCREENSHOT_DIR names (the docs are made so), else a temporary one.
#pragma once

#include "test_machine.h"

#include <cstdlib>

namespace quarn_test {

class Screens {
public:
    fs::path Path(const char *file) const
    {
        const char *psz = std::getenv("QUARN_SCREENSHOT_DIR");
        return ((psz != nullptr && *psz != '\0') ? fs::path(psz) : temp_.path()) / file;
    }

private:
    TempDir temp_;
};

}  // namespace quarn_test
