// The path and message calls of the library in-process, on a machine of their own whose drive C: is a test folder.
#pragma once

#include "quafile.h"

#include "pm_session.h"

namespace paths_test {

namespace fs = std::filesystem;
using quarn_test::Automation;
using quarn_test::StepResult;

using PmTest = quarn_test::PmSession;

}  // namespace paths_test
