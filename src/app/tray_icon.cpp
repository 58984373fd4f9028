/*
 * Drives the notification-area icon and the processor items of a menu. Both clicks on the icon end
 * in the same freshly built menu, whose commands are queued to the frame instead of being handled
 * here. The affinity half treats the menu's check marks as a copy of the process mask: one
 * function fills the items and marks them, the other rebuilds a mask from those marks and writes a
 * new one only if the copy still matches the system.
 */
#include "app/tray_icon.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include "app/language_texts.h"
#include "app/menu_state.h"
#include "app/processor_affinity.h"
#include "app/shell_bitmaps.h"
#include "app/ui_dispatch.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "resources/ids.h"
#include "resources/menus.h"

TTrayIcon::TTrayIcon(wxFrame* frame) : m_frame(frame)
{
    Bind(wxEVT_TASKBAR_LEFT_DOWN, &TTrayIcon::OnLeftDown, this);
}

void TTrayIcon::ShowIcon(int icon, const wxString& tooltip)
{
    if (!IsIconInstalled()) {
        // Forgetting the id keeps the test below from skipping the first call after the icon is
        // installed again.
        m_shownIcon = 0;
        return;
    }
    if (icon == m_shownIcon)
        return;
    // The id is remembered only on success, so a failed attempt is repeated by the next call.
    if (SetIcon(wxBitmapBundle(ShellBitmap(icon)), tooltip))
        m_shownIcon = icon;
}

wxMenu* TTrayIcon::CreatePopupMenu()
{
    // The toolkit deletes the menu after showing it: a fresh copy each time,
    // labelled in the current language, its commands sent to the frame.
    wxMenu* menu = res::CreatePopupMenuById(res::MENU_TRAY);
    for (int id : {res::CMD_TRAY_SHOW, res::CMD_TRAY_CLOSE})
        if (const res::TMenuText* text = res::FindMenuText(id))
            menu->SetLabel(id, res::ToMenuLabel(res::TextForLanguage(*text, CurrentLanguageId())));
    wxFrame* frame = m_frame;
    menu->Bind(wxEVT_MENU, [frame](wxCommandEvent& event) {
        // Only the command id is carried over. Posting queues the event, so the frame handles it
        // after this handler has returned.
        wxCommandEvent forwarded(wxEVT_MENU, event.GetId());
        wxPostEvent(frame, forwarded);
    });
    return menu;
}

void TTrayIcon::OnLeftDown(wxTaskBarIconEvent&)
{
    // A left click opens the menu too, as a right click does.
    wxMenu* menu = CreatePopupMenu();
    PopupMenu(menu);
    // A menu passed to PopupMenu directly stays the caller's, so it is freed here.
    delete menu;
}

bool IsTrayAvailable()
{
    return wxTaskBarIcon::IsAvailable();
}

// Call it once per menu bar: items are appended without looking for earlier ones.
void PopulateAffinitySubmenu(wxMenuBar* menuBar)
{
    wxMenu* affinity = res::FindAffinitySubmenu(menuBar);
    if (!affinity)
        return;
    std::uint64_t processMask = 0, systemMask = 0;
    const bool masks = GetAffinityMasks(processMask, systemMask);
    if (platform::GetProcessorCount(true) > 1 && masks) {
        // Starts at 1 because item 0 is already in the submenu. A system mask of 1011 binary adds
        // items 1 and 3.
        for (int i = 1; i < res::kMaxAffinityProcessors; ++i)
            if ((systemMask >> i) & 1)
                affinity->AppendCheckItem(res::CMD_AFFINITY_FIRST + i, wxString(res::AffinityItemText(i)));
    } else {
        affinity->Check(res::CMD_AFFINITY_FIRST, true);
        affinity->Enable(res::CMD_AFFINITY_FIRST, false);
    }
    if (masks)
        for (int i = 0; i < res::kMaxAffinityProcessors; ++i)
            if (affinity->FindItem(res::CMD_AFFINITY_FIRST + i))
                affinity->Check(res::CMD_AFFINITY_FIRST + i, ((processMask >> i) & 1) != 0);
}

void SetProcessorAffinity(TShellMenuState& menus, std::uint16_t n, bool bMarkToggled)
{
    std::uint64_t processMask = 0, systemMask = 0;
    if (!GetAffinityMasks(processMask, systemMask))
        return;
    wxMenu* affinity = res::FindAffinitySubmenu(menus.menus.menuBar);
    std::uint64_t marks = 0, wanted = 0;
    // The cap of 64 keeps the shifts below within the width of the mask.
    const std::uint64_t logical = std::min<std::uint64_t>(platform::GetProcessorCount(true), 64);
    for (std::uint64_t i = 0; i < logical; ++i) {
        const int id = res::CMD_AFFINITY_FIRST + static_cast<int>(i);
        bool checked = affinity && affinity->FindItem(id) && affinity->IsChecked(id);
        if (bMarkToggled && i == n)
            checked = !checked;
        if (checked)
            marks |= std::uint64_t{1} << i;
        // Flips bit n and copies the others. With process mask 5 and a click on item 1, the menu
        // shows 0, 1 and 2 checked; undoing the click gives marks 5, and wanted becomes 7.
        if (checked != (i == n))
            wanted |= std::uint64_t{1} << i;
    }
    if (marks == processMask) {
        // The system refuses an empty mask; the refresh below then restores the marks.
        SetProcessAffinityBits(wanted);
    } else {
        ShowMessageBoxByLanguage(nullptr,
                                 SelectTextByLanguage(
                                     L"Ustawienia zostały zmienione poza programem.\nPonów próbę zmiany ustawień.",
                                     L"Settings were changed outside the program.\nRetry the attempt to change settings.",
                                     L"Налаштування змінено поза програмою.\nПовторіть спробу змінити налаштування."),
                                 TCaption::Information, wxOK | wxICON_INFORMATION);
    }
    RefreshMenuStateNow(menus);
}
