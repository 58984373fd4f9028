// The window that owns the shell's message boxes. The main frame installs
// itself here; every unit that shows a box asks this unit, the lowest of the
// shell, and never the main frame.
#pragma once

class wxWindow;

// The window that owns message boxes, or null (none installed).
wxWindow* MainWindowOrNull();
// Installs the owner (the main frame, when it is made; null when it goes).
void SetMainWindowOwner(wxWindow* window);
