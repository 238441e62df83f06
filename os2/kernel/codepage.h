// Code page 850 and UTF-8: the conversions at the host boundary, and 850's letter case.
#pragma once

#include <string>
#include <string_view>

namespace os2 {

// Code page 850 text as UTF-8; every byte has a character, so this never fails.
std::string Cp850ToUtf8(std::string_view cp850);

// What a UTF-8 text becomes in code page 850. cUnmapped replaces each character 850 lacks.
// Bytes that are not valid UTF-8 are taken as code page 850 characters one by one, so
// that a host name of another encoding still gets a stable name the programs can use.
std::string Utf8ToCp850(std::string_view utf8, char cUnmapped);

// The upper-case form of a code page 850 character, as the file systems of the time compared names.
unsigned char Cp850Upper(unsigned char ch);

// True when two code page 850 names are equal without regard to letter case.
bool Cp850EqualNoCase(std::string_view a, std::string_view b);

}  // namespace os2
