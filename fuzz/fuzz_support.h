// What every fuzz target shares: the extractor's work blocks, and the file each input becomes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "unpack.h"

namespace quarn_fuzz {

// Inputs longer than this are cut: the decoders meet several input blocks well before it.
constexpr size_t kMaxInput = 4 * INPUT_BUFFER_SIZE;

// Makes the input the packed bytes of a fresh member in test mode, read through the real
// member reader from a file, with the member header values a decoder looks at.
void StartMember(const uint8_t *data, size_t size, ULONG length, USHORT flags, USHORT method);

// Writes the input as an archive file and runs the driver on it as `unpack -t` would.
void TestArchive(const uint8_t *data, size_t size);

// The first bytes of an input as header values for a decoder target; moves past them.
struct InputCursor {
    const uint8_t *data;
    size_t size;
    uint8_t Byte()
    {
        if (size == 0)
            return 0;
        size--;
        return *data++;
    }
};

}  // namespace quarn_fuzz
