// Dialogs built from a template whose places are given in dialog units: the
// units of the dialog's own font (a quarter of its average character width
// across, an eighth of its height down), as the toolkit converts them.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// Places a control of the dialog at its template rectangle (x, y, width,
// height in dialog units), never smaller than its text needs in this toolkit's
// font and theme: a cut label or button would hide what it says. A text field
// keeps the template's width.
void PlaceAtDialogUnits(wxWindow* dialog, wxWindow* control, const wxRect& units);

// The dialog's client area: the template's size in dialog units, grown where a
// control placed above reaches beyond it.
void SizeToDialogUnits(wxWindow* dialog, const wxSize& units);

// Moves the dialog to its template's place over its owner's client area (in
// dialog units), kept inside the owner's display: a dialog partly off the
// screen could not be answered. Nothing without an owner.
void PlaceOverOwnerAtDialogUnits(wxWindow* dialog, wxWindow* owner, const wxPoint& units);
