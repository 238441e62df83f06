// Host file names seen as code page 850 names, and finding them without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace os2 {

// A host name as the programs see it. Characters 850 lacks become '_', bytes that are not
// UTF-8 are taken as 850 characters; the lookup below compares these forms, so a name that
// a search returned always finds its file again.
std::string HostNameToCp850(std::string_view host);

// Finds the entry of host folder dir whose name is cp850Name: the entry spelt exactly so wins,
// else the first (in byte order) equal without regard to case. False when there is none.
bool FindHostName(const std::string &dir, std::string_view cp850Name, std::string &host);

// The same lookup among the entries of an open host folder, for a name not spelt exactly so
// there: the first (in byte order) equal without regard to case. False when there is none.
bool FindHostNameAt(int dir, std::string_view cp850Name, std::string &host);

// dir and name joined with one '/'.
std::string JoinHost(const std::string &dir, std::string_view name);

}  // namespace os2
