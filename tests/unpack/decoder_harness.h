// Runs one of the extractor's decoders in-process on packed bytes and returns what it produced.
#pragma once

#include <string>

#include "test_machine.h"
#include "unpack.h"

namespace quarn_test {

struct DecodeResult {
    std::string output;    // every byte the decoder produced, as the output file would hold them
    USHORT crc16 = 0;      // crc16_register after decoding, the unflushed bytes counted
    ULONG crc32 = 0;       // crc32_register likewise (not inverted)
    SHORT endOfInput = 0;  // end_of_input after decoding
};

// Feeds `packed` to `decode` through the real member reader (from a temporary archive file) and
// collects its output through the real writer into a temporary output file.
inline DecodeResult RunDecoder(const std::string &packed, void (*decode)(void), ULONG length = 0,
                               USHORT flags = 0, USHORT method = 0)
{
    static BYTE inputBlock[INPUT_BUFFER_SIZE];
    static BYTE outputBlock[OUTPUT_BUFFER_SIZE];
    TempDir dir;
    WriteFile(dir / "in.bin", packed);

    USHORT action = 0;
    HFILE hfIn = 0, hfOut = 0;
    std::string inPath = (dir / "in.bin").string(), outPath = (dir / "out.bin").string();
    if (DosOpen(inPath.c_str(), &hfIn, &action, 0, FILE_NORMAL, FILE_OPEN,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0) != NO_ERROR)
        std::abort();
    if (DosOpen(outPath.c_str(), &hfOut, &action, 0, FILE_NORMAL, FILE_CREATE | FILE_TRUNCATE,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, 0) != NO_ERROR)
        std::abort();

    input_buffer = inputBlock;
    output_buffer = outputBlock;
    run_mode = 'X';
    archive_handle = hfIn;
    output_handle = hfOut;
    member_job job{};
    job.ulPackedSize = static_cast<ULONG>(packed.size());
    job.ulLength = length;
    job.fsFlags = flags;
    job.usMethod = method;
    begin_member_io(&job);

    decode();

    USHORT written = 0;
    if (output_fill != 0)
        DosWrite(hfOut, output_buffer, output_fill, &written);
    DosClose(hfOut);
    DosClose(hfIn);

    DecodeResult result;
    result.output = ReadFile(outPath);
    // The bytes since the last flush count in the mode the decoder wrote; the other register is meaningless.
    result.crc16 = crc16_update(crc16_register, output_buffer + output_crc_mark, output_fill - output_crc_mark);
    result.crc32 = crc32_update(crc32_register, output_buffer + output_crc_mark, output_fill - output_crc_mark);
    result.endOfInput = end_of_input;
    return result;
}

}  // namespace quarn_test
