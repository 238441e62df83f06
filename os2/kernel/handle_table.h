// The file handles of the process: 0, 1 and 2 are the standard ones, the rest are opened files.
#pragma once

#include "image_files.h"

#include "os2_types.h"

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os2 {

// The parts of a DosOpen open mode: access (OPEN_ACCESS_*) and sharing (OPEN_SHARE_*).
constexpr USHORT kAccessMask = 0x0007;
constexpr USHORT kShareMask = 0x0070;

struct OpenFile {
    enum class Kind { File, Console, Image };

    OpenFile(Kind kind, int fd, USHORT fsOpenMode) : kind(kind), fd(fd), fsOpenMode(fsOpenMode) {}
    ~OpenFile();
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    bool CanRead() const;
    bool CanWrite() const;
    // Closes the host descriptor now, so that its failure can be reported.
    USHORT Close();

    Kind kind;
    int fd;              // host descriptor; a console handle does not own it
    USHORT fsOpenMode;   // access and sharing as DosOpen got them
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;    // host name, for the attributes a leading '.' gives
    std::shared_ptr<ImageFile> image;  // the file an image handle reads; it has no descriptor
};

class HandleTable {
public:
    HandleTable();

    // Gives the file the lowest free handle, unless sharing forbids it: an open handle of the
    // same file denies what this one wants, or this one denies what an open one does.
    USHORT Add(std::shared_ptr<OpenFile> file, HFILE &hf);
    std::shared_ptr<OpenFile> Get(HFILE hf) const;
    std::shared_ptr<OpenFile> Take(HFILE hf);
    // True when the process has the file open.
    bool IsOpen(dev_t dev, ino_t ino) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<OpenFile>> slots_;
};

// Access and sharing of an open mode as four facts.
struct ShareFacts {
    bool reads, writes, deniesRead, deniesWrite;
    explicit ShareFacts(USHORT fsOpenMode);
    // True when one of the two denies what the other does.
    bool ConflictsWith(const ShareFacts &other) const;
};

}  // namespace os2
