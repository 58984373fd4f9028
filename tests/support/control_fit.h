// Whether a window's controls show all they hold: each control at least as
// large as the toolkit asks for its text, and inside its parent. Also a
// screenshot of a window on the display, written as PNG into the folder that
// the variable TQ_SCREENSHOT_DIR names (nothing without it), for a person to
// look at.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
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

// Pixels a text field's frame and margins take around its text.
inline constexpr int kFieldFrame = 6;

// One line per control that shows less than it holds: its kind, its label or
// text, its size and the size it asks for.
inline std::vector<std::string> ClippedControls(wxWindow* top)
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
            if (field)
                best = field->GetTextExtent(field->GetValue().empty() ? wxString("W") : field->GetValue()) +
                       wxSize(kFieldFrame, kFieldFrame);
            else if (combo)
                best = wxSize(combo->GetSizeFromTextSize(combo->GetTextExtent(
                                  combo->GetValue().empty() ? wxString("W") : combo->GetValue())).x,
                              combo->GetCharHeight() + kFieldFrame);
            const bool tooSmall = rect.height < best.y || rect.width < best.x || rect.width <= 0;
            const bool outside = rect.x < 0 || rect.y < 0 || rect.GetRight() >= room.x || rect.GetBottom() >= room.y;
            if ((tooSmall || outside) && !dynamic_cast<wxStaticBox*>(child)) {
                const wxString text = field ? static_cast<wxTextCtrl*>(child)->GetValue() : child->GetLabel();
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
// top-level window, its frame) as NAME.png, when TQ_SCREENSHOT_DIR is set.
// The caller lets the window paint first.
inline void SaveScreenshot(wxWindow* window, const std::string& name)
{
    const char* folder = std::getenv("TQ_SCREENSHOT_DIR");
    if (!folder || !*folder)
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

// Saves a window that paints its own client area: the painting as paint()
// draws it, with the window's shown controls copied from the display over it.
inline void SaveScreenshotOverPainting(wxWindow* window, const std::function<void(wxDC&)>& paint,
                                       const std::string& name)
{
    const char* folder = std::getenv("TQ_SCREENSHOT_DIR");
    if (!folder || !*folder)
        return;
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    {
        wxMemoryDC memory(shot);
        paint(memory);
        wxScreenDC screen;
        for (wxWindow* child : window->GetChildren()) {
            if (!child->IsShown() || child->IsTopLevel())
                continue;
            const wxRect at = child->GetRect();
            const wxPoint onScreen = window->ClientToScreen(at.GetPosition());
            memory.Blit(at.x, at.y, at.width, at.height, &screen, onScreen.x, onScreen.y);
        }
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(folder);
    shot.ConvertToImage().SaveFile(wxString((std::filesystem::path(folder) / (name + ".png")).string()),
                                   wxBITMAP_TYPE_PNG);
}

} // namespace support
