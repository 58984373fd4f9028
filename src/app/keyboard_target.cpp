/*
 * Turns plain Left and Right presses into menu commands for the parent window, and takes the
 * keyboard focus unless a control inside the parent already has it.
 */
#include "app/keyboard_target.h"

#include <wx/dcclient.h>

#include "resources/ids.h"

TKeyboardTarget::TKeyboardTarget(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(1, 1), wxWANTS_CHARS | wxBORDER_NONE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_KEY_DOWN, &TKeyboardTarget::OnKeyDown, this);
    Bind(wxEVT_PAINT, &TKeyboardTarget::OnPaint, this);
}

void TKeyboardTarget::ReclaimFocus()
{
    // Focus on this child itself also counts as a descendant, so a repeated call changes nothing;
    // no focus at all falls through to SetFocus.
    wxWindow* focus = FindFocus();
    // A control of the window (an editor, a box) keeps what it has.
    if (focus && focus != GetParent() && GetParent()->IsDescendant(focus))
        return;
    SetFocus();
}

void TKeyboardTarget::OnKeyDown(wxKeyEvent& event)
{
    int command = 0;
    if (event.GetModifiers() == wxMOD_NONE) {
        if (event.GetKeyCode() == WXK_LEFT)
            command = res::ACC_PREVIOUS_PROBLEM;
        else if (event.GetKeyCode() == WXK_RIGHT)
            command = res::ACC_NEXT_PROBLEM;
    }
    // Zero means a modifier was held or the key is another one: skipping leaves it to further
    // handling.
    if (command == 0) {
        event.Skip();
        return;
    }
    wxCommandEvent menu(wxEVT_MENU, command);
    menu.SetEventObject(GetParent());
    GetParent()->GetEventHandler()->ProcessEvent(menu);
}

void TKeyboardTarget::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
}
