// The notification-area icon with its menu, and the processor-affinity items
// of the Priority menu.
#pragma once

#include <cstdint>

#include <wx/taskbar.h>

#include "app/processor_affinity.h"

struct TShellMenuState;

class wxFrame;
class wxMenuBar;

// The icon shown while the window is minimised to the notification area. Its
// menu (105: show program, close program) sends the commands to the frame.
class TTrayIcon : public wxTaskBarIcon {
public:
    explicit TTrayIcon(wxFrame* frame);

    // Shows the icon of that resource id while the icon is installed; nothing
    // when it is shown already.
    void ShowIcon(int icon, const wxString& tooltip);

protected:
    wxMenu* CreatePopupMenu() override;

private:
    void OnLeftDown(wxTaskBarIconEvent& event);
    wxFrame* m_frame;
    int m_shownIcon = 0;
};

// True when the desktop offers a notification area.
bool IsTrayAvailable();

// Fills the affinity submenu: "Procesor n" for every processor 1..63 of the
// system mask beside item 2000, checked as the process mask says; with one
// processor or unreadable masks item 2000 is checked and disabled.
void PopulateAffinitySubmenu(wxMenuBar* menuBar);

// Toggles processor n in the process affinity mask, when the menu's marks
// still agree with the mask in force (else tells the user and changes
// nothing); then refreshes the menus. bMarkToggled: the toolkit has already
// flipped item n's check mark (a click on the menu item), so its mark is read
// as it was before the click. The menus are those of the window the command
// came from.
void SetProcessorAffinity(TShellMenuState& menus, std::uint16_t n, bool bMarkToggled);
