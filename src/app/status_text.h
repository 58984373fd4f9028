// The status line of the main window: the text the progress panel shows in
// its message mode.
#pragma once

#include <string>

// The lock that guards the status text and the panel's lists is solve
// control's shared state's statusTextLock (app/solve_thread_services.h).

// Shows the text in the progress panel (message mode), dropping the line
// under analysis and the hover mark of the pass chip; the caller repaints.
// Any thread. The progress panel (app/progress_panel.cpp) holds the state it writes.
void SetStatusText(const std::wstring& text);
