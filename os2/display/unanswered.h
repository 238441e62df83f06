// The headless desktop with nobody at it: a program that waits for a person who cannot come is ended.
#pragma once

#include <string>

namespace os2::display {

// Called by WinInitialize when no window shows the desktop: without OS2_SCRIPT, a program that
// shows a window and then waits, every thread idle and nothing posted for a while, can never get
// an answer. It is told on standard error and ends with kNoAnswerStatus. In-process automation
// (an Automation object, as tests make) switches the watch off.
void WatchForUnansweredWindows();

// Marks that something in the process plays the person (the C++ automation API).
void NoteAutomation();

constexpr int kNoAnswerStatus = 69;

// The line told when nothing can answer the window described (for example dialog "TITLE").
std::string NoAnswerLine(const std::string &program, const std::string &window);

}  // namespace os2::display
