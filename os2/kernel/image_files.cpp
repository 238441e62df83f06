// Files and folders of a FAT image: found by name without regard to case, opened for reading only.
#include "image_files.h"

#include "codepage.h"
#include "paths.h"
#include "wildcard.h"

#include <algorithm>
#include <cstring>

namespace os2 {
namespace {

// Resolves names on a FAT image, then opens, reads, seeks and lists what was found, refusing opens
// that would change the image. LookUpImage walks down folder by folder and leaves its result in a
// ResolvedPath. OpenImageFile turns that into an ImageFile with its own cluster chain and
// position, while CollectImage uses it to list matches. Reads and seeks on one ImageFile share
// ulPos under its mutex.
constexpr USHORT kIfExistsMask = 0x000F;
// The low four bits of the open flags choose the action for an existing file, the next four the
// action for a missing one.
constexpr USHORT kIfNewMask = 0x00F0;

FatEntry RootEntry()
{
    FatEntry root;
    root.bAttr = FILE_DIRECTORY;
    return root;
}

const FatEntry *FindEntry(const std::vector<FatEntry> &entries, const std::string &name)
{
    for (const FatEntry &e : entries)
        if (Cp850EqualNoCase(e.name, name))
            return &e;
    return nullptr;
}

// memcpy moves the bits of a packed date or time without the aliasing trouble of a pointer cast. T
// may be at most two bytes long, because sizeof v bytes are read from w.
template <typename T> T FromWord(USHORT w)
{
    T v;
    std::memcpy(&v, &w, sizeof v);
    return v;
}

}  // namespace

USHORT LookUpImage(const std::vector<std::string> &names, std::shared_ptr<const FatImage> image, Leaf leaf,
                   ResolvedPath &out)
{
    out.image = std::move(image);
    out.dirHost.clear();
    out.dirs.clear();
    out.leaf.clear();
    out.leafHost.clear();
    out.dirCluster = 0;
    // With no names the loop never runs and this stays the answer: the root folder, existing, with
    // an empty leaf.
    out.entry = RootEntry();
    out.exists = true;
    std::vector<FatEntry> entries;
    for (size_t i = 0; i < names.size(); ++i) {
        if (USHORT rc = out.image->List(out.dirCluster, entries); rc != NO_ERROR)
            return rc;
        // A pattern is not looked up: as the last part it leaves exists false and its text in leaf
        // for CollectImage to match. In an earlier part it finds nothing and ends in
        // ERROR_PATH_NOT_FOUND.
        bool pattern = leaf == Leaf::Pattern && HasWildcards(names[i]);
        const FatEntry *found = pattern ? nullptr : FindEntry(entries, names[i]);
        if (i + 1 == names.size()) {
            out.leaf = names[i];
            out.leafHost = found ? found->name : names[i];
            out.exists = found != nullptr;
            out.entry = found ? *found : FatEntry{};
            break;
        }
        if (found == nullptr || !found->IsDir())
            return ERROR_PATH_NOT_FOUND;
        // dirCluster 0 stands for the root, so going on would list the root as if it were this
        // subfolder.
        if (found->ulCluster == 0)  // only ".." may point at the root, and it never gets here
            return ERROR_READ_FAULT;
        out.dirCluster = found->ulCluster;
        out.dirs.push_back(found->name);
    }
    return NO_ERROR;
}

USHORT OpenImageFile(const ResolvedPath &path, USHORT fsOpenFlags, USHORT fsOpenMode, std::shared_ptr<ImageFile> &file)
{
    bool writes = (fsOpenMode & 0x0007) != OPEN_ACCESS_READONLY;
    if (!path.exists)
        return (fsOpenFlags & kIfNewMask) == OPEN_ACTION_FAIL_IF_NEW ? ERROR_FILE_NOT_FOUND : ERROR_WRITE_PROTECT;
    if (path.entry.IsDir())
        return ERROR_ACCESS_DENIED;
    if ((fsOpenFlags & kIfExistsMask) == OPEN_ACTION_FAIL_IF_EXISTS)
        return ERROR_OPEN_FAILED;
    // Replacing would rewrite the file, so it is refused even with read-only access. The
    // fail-if-exists test above comes first and gives ERROR_OPEN_FAILED whatever the access.
    if (writes || (fsOpenFlags & kIfExistsMask) == OPEN_ACTION_REPLACE_IF_EXISTS)
        return ERROR_WRITE_PROTECT;
    auto opened = std::make_shared<ImageFile>();
    opened->image = path.image;
    opened->entry = path.entry;
    // The caller's pointer is set only after the chain is read, so a failed open leaves it as it
    // was.
    if (USHORT rc = path.image->FileChain(path.entry, opened->chain); rc != NO_ERROR)
        return rc;
    file = std::move(opened);
    return NO_ERROR;
}

USHORT ReadImageFile(ImageFile &file, PVOID pBuf, USHORT cbBuf, USHORT &cbRead)
{
    std::lock_guard lock(file.mutex);
    ULONG cb = 0;
    USHORT rc = file.image->Read(file.entry, file.chain, file.ulPos, pBuf, cbBuf, cb);
    // The position moves by the count Read reports, even when it also returns an error.
    file.ulPos += cb;
    cbRead = static_cast<USHORT>(cb);
    return rc;
}

USHORT SeekImageFile(ImageFile &file, LONG lOffset, USHORT fsMethod, ULONG &ulNewOffset)
{
    std::lock_guard lock(file.mutex);
    // Any method other than FILE_BEGIN and FILE_CURRENT counts from the end of the file. The sum
    // is made in 64 bits: position 10 with offset -20 gives -10 and an error instead of wrapping,
    // and ulPos stays 10.
    int64_t base = fsMethod == FILE_BEGIN ? 0 : fsMethod == FILE_CURRENT ? file.ulPos : file.entry.cbFile;
    int64_t pos = base + lOffset;
    if (pos < 0)
        return ERROR_NEGATIVE_SEEK;
    if (pos > 0xFFFFFFFF)
        return ERROR_SEEK;
    file.ulPos = static_cast<ULONG>(pos);
    ulNewOffset = file.ulPos;
    return NO_ERROR;
}

void FillImageStatus(const FatImage &image, const FatEntry &entry, FILESTATUS &fst)
{
    ULONG cbCluster = image.bytesPerSector() * image.sectorsPerCluster();
    fst = {};
    fst.fdateCreation = FromWord<FDATE>(entry.usCreateDate);
    fst.ftimeCreation = FromWord<FTIME>(entry.usCreateTime);
    fst.fdateLastAccess = FromWord<FDATE>(entry.usAccessDate);
    fst.fdateLastWrite = FromWord<FDATE>(entry.usWriteDate);
    fst.ftimeLastWrite = FromWord<FTIME>(entry.usWriteTime);
    fst.cbFile = entry.cbFile;
    // Rounds up to whole clusters: with 1024-byte clusters, 1025 bytes take 2048 and an empty file
    // takes 0. Rounding a size near 4 GB can pass 32 bits, hence the 64-bit sum and the cap below.
    uint64_t cbAlloc = (uint64_t(entry.cbFile) + cbCluster - 1) / cbCluster * cbCluster;
    fst.cbFileAlloc = static_cast<ULONG>(std::min<uint64_t>(cbAlloc, 0xFFFFFFFF));
    fst.attrFile = entry.bAttr;
}

std::vector<FoundEntry> CollectImage(const ResolvedPath &path)
{
    std::vector<FoundEntry> found;
    std::vector<FatEntry> entries;
    if (path.leaf.empty())
        return found;
    // A plain name uses the entry LookUpImage already found; only a pattern reads the folder.
    if (!HasWildcards(path.leaf)) {
        if (path.exists)
            entries.push_back(path.entry);
    } else if (path.image->List(path.dirCluster, entries) != NO_ERROR) {
        return found;
    }
    for (const FatEntry &e : entries) {
        if (!MatchPattern(path.leaf, e.name))
            continue;
        FoundEntry f{e.name, e.bAttr, {}};
        FillImageStatus(*path.image, e, f.fst);
        found.push_back(std::move(f));
    }
    return found;
}

}  // namespace os2
