// The Dos calls on a drive holding a FAT image: lookups, read-only open files, find entries.
#pragma once

#include "search_table.h"

#include "media/fat_image.h"

#include "os2_dos.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os2 {

struct ResolvedPath;
enum class Leaf;

// A file of an image opened for reading: its entry, its checked chain and the file pointer.
struct ImageFile {
    std::shared_ptr<const FatImage> image;
    FatEntry entry;
    FatChain chain;
    std::mutex mutex;  // guards ulPos for threads sharing the handle
    ULONG ulPos = 0;
};

// Finds the folders and the last part of names on the image, as LookUp does on a host folder.
USHORT LookUpImage(const std::vector<std::string> &names, std::shared_ptr<const FatImage> image, Leaf leaf,
                   ResolvedPath &out);

// Opens an existing image file for reading; anything that would change the medium gives
// ERROR_WRITE_PROTECT, a missing file ERROR_FILE_NOT_FOUND unless it was to be created.
USHORT OpenImageFile(const ResolvedPath &path, USHORT fsOpenFlags, USHORT fsOpenMode, std::shared_ptr<ImageFile> &file);
USHORT ReadImageFile(ImageFile &file, PVOID pBuf, USHORT cbBuf, USHORT &cbRead);
USHORT SeekImageFile(ImageFile &file, LONG lOffset, USHORT fsMethod, ULONG &ulNewOffset);

// Dates, size (allocated in whole clusters) and attributes of an image entry.
void FillImageStatus(const FatImage &image, const FatEntry &entry, FILESTATUS &fst);

// The entries of the image folder a search names, in the folder's own order as the FAT file
// system listed them, before the attribute filter.
std::vector<FoundEntry> CollectImage(const ResolvedPath &path);

}  // namespace os2
