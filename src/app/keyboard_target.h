// The main window's keyboard entry. The window paints all it shows and has no
// control of its own, and the toolkit hands keys (the char hook, the
// accelerators) only to a window that holds the focus inside it: this child,
// one pixel in the corner and painted in the window's background, holds the
// focus whenever no inline editor has it.
#pragma once

#include <wx/window.h>

class TKeyboardTarget : public wxWindow {
public:
    explicit TKeyboardTarget(wxWindow* parent);

    // Takes the focus back for the main window when nothing inside the
    // window holds it (an inline editor has just closed, say).
    void ReclaimFocus();

    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    // The plain arrow keys step through the collection as the Problem
    // menu's labels say: Left to the previous problem, Right to the next.
    void OnKeyDown(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);
};
