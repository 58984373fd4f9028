// The program's menus and keyboard accelerators, built in code with the
// Polish labels of the resources; the English and Ukrainian labels are kept
// beside them for the relabelling at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/bitmap.h>
#include <wx/menu.h>

namespace res {

// Labels of one menu item, a top-level menu or a submenu header. "\t"
// separates the shortcut text.
struct TMenuText {
    int id;
    const wchar_t* polish;
    const wchar_t* english;
    const wchar_t* ukrainian;
};

// Texts of every relabelled item of the menu bar and of the popups 105, 110,
// 115, 117 and 118, in menu order.
const std::vector<TMenuText>& MenuItemTexts();
// Popup 115 in menu order (separators have id 0): some of the items it
// shares with the Variant menu are labelled in its own words.
const std::vector<TMenuText>& VariantPopupTexts();
// The labels of one command id, or null when no menu holds it.
const TMenuText* FindMenuText(int id);
// The text of the language id: 0 Polish, 2 Ukrainian, any other English.
const wchar_t* TextForLanguage(const TMenuText& text, std::int32_t languageId);

// The eight relabelled top-level menus (File .. Help) by position; the ninth,
// Language, keeps its title.
inline constexpr std::size_t kRelabelledTopMenus = 8;
const TMenuText& TopMenuTitle(std::size_t position);
inline constexpr std::size_t kLanguageMenuPosition = 8;
inline constexpr std::size_t kPriorityMenuPosition = 6;
inline constexpr std::size_t kHelpMenuPosition = 7;
// Headers of the two submenus: "Problem type" (first item of Problem) and
// "Processor affinity" (seventh item of Priority).
const TMenuText& ProblemTypeSubmenuTitle();
const TMenuText& AffinitySubmenuTitle();
inline constexpr std::size_t kProblemMenuPosition = 2;
inline constexpr std::size_t kProblemTypeSubmenuPosition = 0;
inline constexpr std::size_t kAffinitySubmenuPosition = 6;

// A label as the toolkit shows it. The shortcut after "\t" stays visible but
// is set off by blanks instead of a tab: a tab would make the toolkit bind the
// key to this item beside table 600 (and some texts, "Click arrow up", are no
// keys at all).
wxString ToMenuLabel(const wchar_t* text);

// The image of a menu bitmap id (invalid when there is none).
using TMenuBitmapSource = std::function<wxBitmap(int bitmapId)>;
// The bitmap id shown beside a command in the menus, 0 for none.
int MenuItemBitmapId(int command);

// Menu bar 100 with its nine menus, labelled in Polish, with the items'
// images from the source when one is given.
wxMenuBar* CreateMainMenuBar(const TMenuBitmapSource& bitmaps = {});
// Popup menus 105, 110, 115, 117, 118 and 119 (null for another id).
wxMenu* CreatePopupMenuById(int menuId);
// The processor-affinity submenu of a menu bar, or null.
wxMenu* FindAffinitySubmenu(wxMenuBar* menuBar);

// Bonus item 166 of the Help menu (customised version only).
inline constexpr const wchar_t* kBonusItemText = L"&Bonus dla trzecioklasistów :)";
// The affinity item text: "Procesor " and the index.
std::wstring AffinityItemText(int processor);

// Accelerator table 600.
std::vector<wxAcceleratorEntry> MainAcceleratorEntries();
wxAcceleratorTable CreateMainAcceleratorTable();

} // namespace res
