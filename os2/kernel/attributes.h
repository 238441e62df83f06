// OS/2 file attributes on the host: read-only as the write bits, the rest in user.DOSATTRIB.
#pragma once

#include "os2_types.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace os2 {

// The attributes of a host file, from its status, its name and (path or fd) its extended attribute.
USHORT AttributesOfPath(const std::string &path, std::string_view name, const struct stat &st);
USHORT AttributesOfFd(int fd, std::string_view name, const struct stat &st);

// Sets the attributes of a host file: the write bits for read-only on files, the extended
// attribute for the rest (kept only where the host file system has extended attributes).
USHORT SetAttributes(const std::string &path, const struct stat &st, USHORT usAttr);

// True when a file's mode lets nobody write it: read-only even for the superuser.
bool IsReadOnlyMode(const struct stat &st);

}  // namespace os2
