// The shared part of the fuzz targets: one machine, one input file, the work blocks allocated once.
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quarn_fuzz {
namespace {

// Feeds each fuzz input to the extractor through a real file, so that its own reading code is
// exercised. Setup builds one InputFile on first use, and both entry points share it for the life
// of the process. WriteInput replaces the file's contents and points the extractor's globals at
// the work blocks. StartMember then opens a member job for a decoder the caller runs next, while
// TestArchive runs the driver itself on the file's path.
struct InputFile {
    std::string path;
    int fd = -1;           // the host side, rewritten for every input
    HFILE hfRead = 0;      // the extractor's side, for the decoder targets
    BYTE *pbInput = nullptr;
    BYTE *pbOutput = nullptr;
};

BYTE *AllocBlock(USHORT cb)
{
    SEL sel;
    if (DosAllocSeg(cb, &sel, SEG_NONSHARED) != NO_ERROR)
        std::abort();
    return static_cast<BYTE *>(MAKEP(sel, 0));
}

InputFile &Setup()
{
    // The lambda runs on the first call only. The host open comes before DosOpen because FILE_OPEN
    // needs a file that already exists.
    static InputFile file = [] {
        InputFile f;
        char achDir[] = "/tmp/quarn-fuzz-XXXXXX";
        if (mkdtemp(achDir) == nullptr)
            std::abort();
        // The machine lives in the same throw-away folder, never in the user's own.
        setenv("OS2_PREFIX", (std::string(achDir) + "/prefix").c_str(), 1);
        f.path = std::string(achDir) + "/INPUT.ZIP";
        f.fd = open(f.path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        USHORT usAction;
        if (f.fd < 0 || DosOpen(f.path.c_str(), &f.hfRead, &usAction, 0, FILE_NORMAL, FILE_OPEN,
                                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0) != NO_ERROR)
            std::abort();
        f.pbInput = AllocBlock(INPUT_BUFFER_SIZE);
        f.pbOutput = AllocBlock(OUTPUT_BUFFER_SIZE);
        return f;
    }();
    return file;
}

void WriteInput(InputFile &f, const uint8_t *data, size_t size)
{
    if (size > kMaxInput)
        size = kMaxInput;
    // Without the truncation a 10-byte input after a 100-byte one would leave 90 old bytes behind
    // it.
    if (ftruncate(f.fd, 0) != 0 || pwrite(f.fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    input_buffer = f.pbInput;
    output_buffer = f.pbOutput;
    run_mode = 'T';
}

}  // namespace

void StartMember(const uint8_t *data, size_t size, ULONG length, USHORT flags, USHORT method)
{
    InputFile &f = Setup();
    ULONG ulPos;
    WriteInput(f, data, size);
    // The handle is reused, so it still stands where the last input's reads ended.
    DosChgFilePtr(f.hfRead, 0, FILE_BEGIN, &ulPos);
    archive_handle = f.hfRead;
    member_job job{};
    job.ulPackedSize = static_cast<ULONG>(size < kMaxInput ? size : kMaxInput);
    job.ulLength = length;
    job.fsFlags = flags;
    job.usMethod = method;
    begin_member_io(&job);
}

void TestArchive(const uint8_t *data, size_t size)
{
    InputFile &f = Setup();
    WriteInput(f, data, size);
    if (password[0] == '\0') {
        snprintf(password, sizeof password, "fuzz");
        set_initial_zip_keys(password);
    }
    snprintf(archive_path, sizeof archive_path, "%s", f.path.c_str());
    // These totals are global and would otherwise carry over from the previous input.
    member_count = 0;
    total_packed = total_length = 0;
    process_archive();
}

}  // namespace quarn_fuzz
