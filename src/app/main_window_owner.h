// The window that owns the shell's message boxes.
#pragma once

class wxWindow;

// The window that owns message boxes, or null (no hook installed).
wxWindow* MainWindowOrNull();
