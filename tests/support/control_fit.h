// Whether a window's controls show all they hold: each control at least as
// large as the toolkit asks for its text, and inside its parent. Also a
// screenshot of a window on the display, written as PNG into the folder that
// the variable TQ_SCREENSHOT_DIR names (nothing without it), for a person to
// look at.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/combobox.h>
#include <wx/window.h>

namespace support {

// Pixels a text field's frame and margins take beside and above its text.
inline constexpr int kFieldFrame = 6;
inline constexpr int kFieldMargin = 2;
// Pixels at least that a combo box's drop-down button takes beside its text.
inline constexpr int kComboButton = 24;

// One line per control that shows less than it holds: its kind, its label or
// text, its size and the size it asks for.
// A text longer than maxTextChars scrolls in its field or box by design:
// then only its first maxTextChars characters need to show.
inline std::vector<std::string> ClippedControls(wxWindow* top, std::size_t maxTextChars = wxString::npos)
{
    std::vector<std::string> clipped;
    const auto check = [&](auto& self, wxWindow* parent) -> void {
        const wxSize room = parent->GetClientSize();
        for (wxWindow* child : parent->GetChildren()) {
            if (!child->IsShown() || child->IsTopLevel())
                continue;
            const wxRect rect = child->GetRect();
            // A text field needs room for the text it holds (at least one
            // letter) and a few pixels of frame, whatever larger size the
            // toolkit would like to give it; every other control needs the
            // size it asks for.
            // A combo box needs room for the text of its edit part and its
            // button (the list drops down as wide as it needs).
            auto* field = dynamic_cast<wxTextCtrl*>(child);
            auto* combo = dynamic_cast<wxComboBox*>(child);
            wxSize best = child->GetBestSize();
            const auto shown = [maxTextChars](const wxString& value) {
                return value.empty() ? wxString("W") : value.Left(maxTextChars);
            };
            if (field)
                best = field->GetTextExtent(shown(field->GetValue())) + wxSize(kFieldFrame, kFieldMargin);
            else if (combo)
                best = wxSize(combo->GetTextExtent(shown(combo->GetValue())).x + kFieldFrame + kComboButton,
                              combo->GetCharHeight() + kFieldMargin);
            const bool tooSmall = rect.height < best.y || rect.width < best.x || rect.width <= 0;
            const bool outside = rect.x < 0 || rect.y < 0 || rect.GetRight() >= room.x || rect.GetBottom() >= room.y;
            if ((tooSmall || outside) && !dynamic_cast<wxStaticBox*>(child)) {
                const wxString text = field ? field->GetValue() : combo ? combo->GetValue() : child->GetLabel();
                clipped.push_back(std::string(wxString(child->GetClassInfo()->GetClassName()).utf8_str()) + " \"" +
                                  std::string(text.utf8_str()) + "\" at " + std::to_string(rect.x) + "," +
                                  std::to_string(rect.y) + " is " + std::to_string(rect.width) + "x" +
                                  std::to_string(rect.height) + ", wants " + std::to_string(best.x) + "x" +
                                  std::to_string(best.y) + " in " + std::to_string(room.x) + "x" +
                                  std::to_string(room.y));
            }
            self(self, child);
        }
    };
    check(check, top);
    return clipped;
}

// Saves what the display shows of the window (its client area and, for a
// top-level window, its frame) as NAME.png, when TQ_SCREENSHOT_DIR is set
// (and, when TQ_SCREENSHOT_ONLY is set too, only the shot of that name: the
// display does not always show later changes of a window once it has been
// read, so a run takes one shot). The caller lets the window paint first.
inline void SaveScreenshot(wxWindow* window, const std::string& name)
{
    const char* folder = std::getenv("TQ_SCREENSHOT_DIR");
    const char* only = std::getenv("TQ_SCREENSHOT_ONLY");
    if (!folder || !*folder || (only && *only && name != only))
        return;
    const wxRect area = window->GetScreenRect();
    wxBitmap shot(area.width, area.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(folder);
    shot.ConvertToImage().SaveFile(wxString((std::filesystem::path(folder) / (name + ".png")).string()),
                                   wxBITMAP_TYPE_PNG);
}

} // namespace support
