// The status line of the main window: the text the progress panel shows in
// its message mode.
#pragma once

#include <string>

// The status text and the panel's lists are reached only under the status-text
// lock, through solve control's shared state's status (TStatusPanel::Lock,
// app/progress_panel_state.h).

// Shows the text in the progress panel (message mode), dropping the line
// under analysis and the hover mark of the pass chip; the caller repaints.
// Any thread. The progress panel (app/progress_panel.cpp) holds the state it writes.
void SetStatusText(const std::wstring& text);
