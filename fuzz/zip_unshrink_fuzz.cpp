// Fuzz target: shrunk ZIP members.
#include "fuzz_support.h"
#include "zip_unshrink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quarn_fuzz::StartMember(data, size, 0, 0, 1);
    unshrink_member();
    return 0;
}
