// The status line of the main window: the text the progress panel shows in
// its message mode.
#pragma once

#include <string>

#include "platform/critical_section.h"

// Taken by the painter for its whole paint, by the mouse handler and by every
// thread that changes the status text or the lists the panel shows.
platform::CriticalSection& StatusTextLock();

// Shows the text in the progress panel (message mode), dropping the line
// under analysis and the hover mark of the pass chip; the caller repaints.
// Any thread. The progress panel (app/progress_panel.cpp) holds the state it writes.
void SetStatusText(const std::wstring& text);
