// OS/2 file attributes on the host: read-only as the write bits, the rest in user.DOSATTRIB.
#pragma once

#include "host_tree.h"

#include "os2_types.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace os2 {

// The attributes of a host file, from its status, its name and its extended attribute: of the
// file open as fd (opened with O_PATH or not), or of the entry name of the open folder dir
// itself (never through a link).
USHORT AttributesOfFd(int fd, std::string_view name, const struct stat &st);
USHORT AttributesAt(int dir, const std::string &name, const struct stat &st);
// The attributes of a file or folder the walk found, shown under name.
USHORT AttributesOfEntry(const HostEntry &entry, std::string_view name);

// Sets the attributes of the host file open as fd (with O_PATH or not): the write bits for
// read-only on files, the extended attribute for the rest (kept only where the host file
// system has extended attributes).
USHORT SetAttributes(int fd, const struct stat &st, USHORT usAttr);

// True when a file's mode lets nobody write it: read-only even for the superuser.
bool IsReadOnlyMode(const struct stat &st);

}  // namespace os2
