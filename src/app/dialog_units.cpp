/*
 * Template units become pixels through the dialog's font. Place controls first, then size the
 * dialog, then position it: each step reads geometry set by the one before.
 */
#include "app/dialog_units.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/window.h>

void PlaceAtDialogUnits(wxWindow* dialog, wxWindow* control, const wxRect& units)
{
    wxSize size = dialog->ConvertDialogToPixels(units.GetSize());
    const wxSize best = control->GetBestSize();
    // Passing the current width back leaves it unchanged, so only the height can grow.
    if (dynamic_cast<wxTextCtrl*>(control) != nullptr)
        size.IncTo(wxSize(size.x, best.y));
    else
        size.IncTo(best);
    control->SetSize(wxRect(dialog->ConvertDialogToPixels(units.GetPosition()), size));
}

void SizeToDialogUnits(wxWindow* dialog, const wxSize& units)
{
    // Pixels kept free beside a control that reaches past the template's edge.
    constexpr int kMargin = 6;
    wxSize room = dialog->ConvertDialogToPixels(units);
    // Top-level children are separate windows and take no room here; GetRight and GetBottom are
    // inclusive, hence the + 1.
    for (const wxWindow* child : dialog->GetChildren())
        if (!child->IsTopLevel())
            room.IncTo(wxSize(child->GetRect().GetRight() + 1 + kMargin, child->GetRect().GetBottom() + 1 + kMargin));
    dialog->SetClientSize(room);
}

void PlaceOverOwnerAtDialogUnits(wxWindow* dialog, wxWindow* owner, const wxPoint& units)
{
    if (!owner)
        return;
    wxPoint at = owner->ClientToScreen(dialog->ConvertDialogToPixels(units));
    const int display = wxDisplay::GetFromWindow(owner);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxSize size = dialog->GetSize();
    // The outer max wins when the dialog is larger than the screen, keeping its left edge visible.
    // On a screen spanning 0 to 1919, a 400-wide dialog wanted at 1700 lands at 1520.
    at.x = std::max(screen.x, std::min(at.x, screen.GetRight() + 1 - size.x));
    at.y = std::max(screen.y, std::min(at.y, screen.GetBottom() + 1 - size.y));
    dialog->SetPosition(at);
}
