// Fuzz target: LZH archives through the driver in test mode. Each header's checksum is made right,
// so that mutations reach the walk and the decoders, and unpacked lengths are kept under 128 KiB:
// an -lh1- member decodes its whole length however few bytes it has.
#include <string.h>

#include <vector>

#include "fuzz_support.h"

#define LZH_OFF_PACKED 7
#define LZH_OFF_LENGTH 11

static ULONG get32(const uint8_t *pb) { return pb[0] | (pb[1] << 8) | ((ULONG)pb[2] << 16) | ((ULONG)pb[3] << 24); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> archive(data, data + size);
    size_t pos = 0;
    while (pos + 2 <= archive.size()) {
        uint8_t *pb = archive.data() + pos;
        size_t cbHeader = pb[0];
        if (cbHeader == 0 || pos + 2 + cbHeader > archive.size())
            break;
        if (cbHeader >= LZH_OFF_LENGTH + 2) {
            pb[LZH_OFF_LENGTH + 2] &= 0x01;
            pb[LZH_OFF_LENGTH + 3] = 0;
        }
        BYTE bSum = 0;
        for (size_t i = 0; i < cbHeader; i++)
            bSum = (BYTE)(bSum + pb[2 + i]);
        pb[1] = bSum;
        if (cbHeader < LZH_OFF_PACKED + 2)
            break;
        size_t cbPacked = get32(pb + LZH_OFF_PACKED);
        if (cbPacked > archive.size())
            break;
        pos += 2 + cbHeader + cbPacked;
    }
    quarn_fuzz::TestArchive(archive.data(), archive.size());
    return 0;
}
