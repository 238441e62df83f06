// The transcript: one line per thing the user would notice, appended to OS2_TRANSCRIPT.
#pragma once

#include <string>

namespace os2::display {

// Appends one line to the file OS2_TRANSCRIPT names (nothing when it is unset; a relative name
// from the folder the program started in). The file is opened once, for appending, and each
// line is one write, so threads and child processes on the same file keep their lines whole.
void TranscriptLine(const std::string &line);

// A code page 850 text as a quoted UTF-8 string with C escapes (\n \t \" \\).
std::string TranscriptQuote(const std::string &cp850Text);

}  // namespace os2::display
