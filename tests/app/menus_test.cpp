#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <cwctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/defs.h>

#include "resources/ids.h"
#include "resources/menus.h"

namespace {

TEST(VariantPopup, ListsItsItemsInOrderWithItsOwnWordingWhereItHasOne)
{
    struct Case {
        int id;
        const wchar_t* english; // null for a separator
    } expected[] = {
        {res::CMD_SAVE_MAIN_VARIANT, L"Save as main variant"},
        {res::CMD_SAVE_VARIANT, L"Save variant as..."},
        {0, nullptr},
        {res::CMD_SHOW_MAIN_VARIANT, L"Show main variant"},
        {res::CMD_SHOW_VARIANT, L"Show variant..."},
        {0, nullptr},
        {res::CMD_ANIMATE_MAIN_VARIANT, L"Animate main variant (move by move)"},
        {res::CMD_ANIMATE_VARIANT, L"Animate variant..."},
        {res::CMD_STOP_VARIANT_ANIMATION, L"Stop animating variant"},
        {0, nullptr},
        {res::CMD_RENAME_VARIANT, L"Rename this variant..."},
        {res::CMD_REMOVE_VARIANT, L"Remove variant..."},
    };
    const auto& texts = res::VariantPopupTexts();
    ASSERT_EQ(texts.size(), std::size(expected));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].id, expected[i].id) << i;
        if (!expected[i].english) {
            EXPECT_EQ(texts[i].english, nullptr) << i;
            continue;
        }
        ASSERT_NE(texts[i].english, nullptr) << i;
        EXPECT_EQ(std::wstring(texts[i].english), expected[i].english) << i;
        EXPECT_NE(texts[i].polish, nullptr) << i;
        EXPECT_NE(texts[i].ukrainian, nullptr) << i;
    }
}

// A shortcut as a menu label shows it: the modifier flags and the key.
struct TShownKey {
    int flags = wxACCEL_NORMAL;
    int key = 0;
    bool operator<(const TShownKey& other) const
    {
        return flags != other.flags ? flags < other.flags : key < other.key;
    }
};

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring Trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// The key of a shortcut's last part, by the names the three languages use; 0 for a text
// that names no key (a mouse click).
int KeyNamed(const std::wstring& name)
{
    static const std::map<std::wstring, int> names = {
        {L"minus", '-'},          {L"plus", '='},          {L"home", WXK_HOME},
        {L"end", WXK_END},        {L"right arrow", WXK_RIGHT}, {L"left arrow", WXK_LEFT},
        {L"стрілка вправо", WXK_RIGHT}, {L"стрілка вліво", WXK_LEFT}, {L"strzałka w prawo", WXK_RIGHT},
        {L"strzałka w lewo", WXK_LEFT},
    };
    const std::wstring lower = Lower(name);
    if (const auto it = names.find(lower); it != names.end())
        return it->second;
    if (lower.size() >= 2 && lower[0] == L'f' && std::all_of(lower.begin() + 1, lower.end(), ::iswdigit))
        return WXK_F1 + std::stoi(lower.substr(1)) - 1;
    if (lower.size() == 1 && std::iswalpha(lower[0]))
        return static_cast<int>(std::towupper(lower[0]));
    return 0;
}

// The first shortcut of a label's text after the tab ("Alt+F5 or middle-click" names Alt+F5);
// nullopt for a label without a key.
std::optional<TShownKey> ShownKey(const std::wstring& label)
{
    const auto tab = label.find(L'\t');
    if (tab == std::wstring::npos)
        return std::nullopt;
    std::wstring text = label.substr(tab + 1);
    for (const wchar_t* alternative : {L" or ", L" lub ", L" або "})
        if (const auto at = text.find(alternative); at != std::wstring::npos)
            text = text.substr(0, at);
    TShownKey shown;
    std::wstring rest = Trimmed(text);
    static const std::pair<const wchar_t*, int> modifiers[] = {
        {L"ctrl", wxACCEL_CTRL}, {L"shift", wxACCEL_SHIFT}, {L"alt", wxACCEL_ALT}};
    for (bool bFound = true; bFound;) {
        bFound = false;
        for (const auto& [name, flag] : modifiers) {
            const std::wstring lower = Lower(rest);
            const std::size_t length = std::wcslen(name);
            if (lower.rfind(name, 0) == 0 && lower.size() > length && (lower[length] == L'+' || lower[length] == L' ')) {
                shown.flags |= flag;
                rest = Trimmed(rest.substr(length));
                if (!rest.empty() && rest[0] == L'+')
                    rest = Trimmed(rest.substr(1));
                bFound = true;
            }
        }
    }
    shown.key = KeyNamed(rest);
    if (shown.key == 0)
        return std::nullopt;
    return shown;
}

// The commands a key runs: the accelerator table's, and the main window's plain arrows.
std::map<TShownKey, int> KeysAndCommands()
{
    std::map<TShownKey, int> keys;
    for (const wxAcceleratorEntry& entry : res::MainAcceleratorEntries())
        keys[{entry.GetFlags(), entry.GetKeyCode()}] = entry.GetCommand();
    keys[{wxACCEL_NORMAL, WXK_RIGHT}] = res::ACC_NEXT_PROBLEM;
    keys[{wxACCEL_NORMAL, WXK_LEFT}] = res::ACC_PREVIOUS_PROBLEM;
    return keys;
}

// The menu items a key's command stands for: its own id, and the items the accelerators
// of the table repeat.
std::set<int> ItemsOfCommand(int command)
{
    static const std::map<int, std::set<int>> repeated = {
        {res::ACC_COPY, {res::CMD_COPY}},
        {res::ACC_PASTE, {res::CMD_PASTE}},
        {res::ACC_FIND, {res::CMD_FIND}},
        {res::ACC_SELECT_NUMBER, {res::CMD_SELECT_NUMBER}},
        {res::ACC_SELECT_FROM_LIST, {res::CMD_SELECT_FROM_LIST}},
        {res::ACC_NEW_PROBLEM, {res::CMD_NEW_PROBLEM}},
        {res::ACC_OPEN_FILE, {res::CMD_OPEN_FILE}},
        {res::ACC_SAVE, {res::CMD_SAVE}},
        {res::ACC_FIND_NEXT, {res::CMD_FIND_NEXT}},
        {res::ACC_FIND_PREVIOUS, {res::CMD_FIND_PREVIOUS}},
        {res::ACC_SOLVE, {res::CMD_SOLVE, res::CMD_BEST_DEFENCE}}, // F5 defends when Black is to move
        {res::ACC_ALL_SOLUTIONS, {res::CMD_ALL_SOLUTIONS}},
        {res::ACC_SOLVE_SHOW_MAIN_VARIANT, {res::CMD_SOLVE_SHOW_MAIN_VARIANT}},
        {res::ACC_FIRST_PROBLEM, {res::CMD_FIRST_PROBLEM}},
        {res::ACC_LAST_PROBLEM, {res::CMD_LAST_PROBLEM}},
        {res::ACC_NEXT_PROBLEM, {res::CMD_NEXT_PROBLEM}},
        {res::ACC_PREVIOUS_PROBLEM, {res::CMD_PREVIOUS_PROBLEM}},
    };
    std::set<int> items{command};
    if (const auto it = repeated.find(command); it != repeated.end())
        items.insert(it->second.begin(), it->second.end());
    return items;
}

// The item whose own text names the key of another item: the previous-position item of the
// longest mates shows Ctrl+M, the key of the next-position item above it, while the table runs
// it with Ctrl+Shift+M.
int ItemRunByShownKey(int item)
{
    return item == res::CMD_MAX_MATE_PREVIOUS ? res::CMD_MAX_MATE_NEXT : item;
}

// Every shortcut a menu label shows, in each language, is a key that runs that item (or, for the
// one item above, the item its text names the key of); and every item that a key of the table
// runs shows one in each language.
TEST(MenuShortcuts, EveryShownKeyRunsItsItemInEveryLanguage)
{
    const std::map<TShownKey, int> keys = KeysAndCommands();
    std::set<int> itemsWithKeys;
    for (const auto& [key, command] : keys)
        for (int item : ItemsOfCommand(command))
            itemsWithKeys.insert(item);
    int checked = 0;
    for (const res::TMenuText& text : res::MenuItemTexts()) {
        for (int language : {0, 1, 2}) {
            const wchar_t* label = res::TextForLanguage(text, language);
            if (label == nullptr)
                continue;
            const std::optional<TShownKey> shown = ShownKey(label);
            const std::string where = "item " + std::to_string(text.id) + ", language " + std::to_string(language);
            if (!shown) {
                EXPECT_EQ(itemsWithKeys.count(text.id), 0u) << where << " shows no key, but one runs it";
                continue;
            }
            ++checked;
            const auto it = keys.find(*shown);
            ASSERT_NE(it, keys.end()) << where << " shows a key that runs nothing";
            EXPECT_EQ(ItemsOfCommand(it->second).count(ItemRunByShownKey(text.id)), 1u)
                << where << " shows the key of command " << it->second;
        }
    }
    EXPECT_GT(checked, 90);
}

// A plain left or right arrow: the window's own keys for the previous and next problem.
bool IsPlainArrow(const TShownKey& key)
{
    return key.flags == wxACCEL_NORMAL && (key.key == WXK_LEFT || key.key == WXK_RIGHT);
}

// One key per item: every language shows the same key, and where the accelerator table binds
// the item, the key the table binds; only the next and previous problem items may name the
// plain arrow the window also takes for them.
TEST(MenuShortcuts, EveryLanguageShowsTheTablesKeyOrTheProblemItemsPlainArrow)
{
    std::map<int, TShownKey> tableKeys;
    for (const wxAcceleratorEntry& entry : res::MainAcceleratorEntries())
        for (int item : ItemsOfCommand(entry.GetCommand()))
            tableKeys.emplace(item, TShownKey{entry.GetFlags(), entry.GetKeyCode()});
    const std::set<int> arrowItems = {res::CMD_NEXT_PROBLEM, res::CMD_PREVIOUS_PROBLEM};
    int compared = 0;
    for (const res::TMenuText& text : res::MenuItemTexts()) {
        const std::optional<TShownKey> english = ShownKey(res::TextForLanguage(text, 1));
        for (int language : {0, 2}) {
            const std::optional<TShownKey> shown = ShownKey(res::TextForLanguage(text, language));
            ASSERT_EQ(shown.has_value(), english.has_value()) << "item " << text.id << ", language " << language;
            if (shown && arrowItems.count(text.id) != 0) {
                EXPECT_EQ(shown->key, english->key) << "item " << text.id << ", language " << language;
                continue;
            }
            if (shown) {
                EXPECT_EQ(shown->flags, english->flags) << "item " << text.id << ", language " << language;
                EXPECT_EQ(shown->key, english->key) << "item " << text.id << ", language " << language;
            }
        }
        const auto bound = tableKeys.find(ItemRunByShownKey(text.id));
        if (english && bound != tableKeys.end()) {
            if (arrowItems.count(text.id) != 0 && IsPlainArrow(*english))
                continue;
            ++compared;
            EXPECT_EQ(english->flags, bound->second.flags) << "item " << text.id;
            EXPECT_EQ(english->key, bound->second.key) << "item " << text.id;
        }
    }
    EXPECT_GT(compared, 30);
    // A text that names the bound key keeps its own spelling: the English save item writes "Ctrl + S".
    const res::TMenuText* save = res::FindMenuText(res::CMD_SAVE);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(std::wstring(res::TextForLanguage(*save, 1)), L"&Save changes\tCtrl + S");
    for (int language : {0, 2})
        EXPECT_NE(std::wstring(res::TextForLanguage(*save, language)).find(L"\tCtrl+S"), std::wstring::npos);
    // The problem items: the Polish next-problem text and every previous-problem text name the
    // plain arrow; the table binds Ctrl+Shift+arrow to both items.
    const struct {
        int id;
        const wchar_t* texts[3];
    } arrows[] = {
        {res::CMD_NEXT_PROBLEM,
         {L"N&astępny problem\tStrzałka w prawo", L"&Next problem\tCtrl+Shift+Right arrow",
          L"Наступна проблема\tCtrl+Shift+стрілка вправо"}},
        {res::CMD_PREVIOUS_PROBLEM,
         {L"&Poprzedni problem\tStrzałka w lewo", L"&Previous problem\tLeft arrow",
          L"Попередня проблема\tстрілка вліво"}},
    };
    for (const auto& item : arrows) {
        const res::TMenuText* text = res::FindMenuText(item.id);
        ASSERT_NE(text, nullptr);
        for (int language : {0, 1, 2})
            EXPECT_EQ(std::wstring(res::TextForLanguage(*text, language)), item.texts[language])
                << "item " << item.id << ", language " << language;
    }
    // The previous-position item of the longest mates names Ctrl+M in every language; the table
    // binds Ctrl+Shift+M to it.
    const res::TMenuText* previousPosition = res::FindMenuText(res::CMD_MAX_MATE_PREVIOUS);
    ASSERT_NE(previousPosition, nullptr);
    EXPECT_EQ(std::wstring(res::TextForLanguage(*previousPosition, 1)),
              L"Show max #n for positions of this type - previous position\tCtrl+M");
    for (int language : {0, 2}) {
        const std::wstring label = res::TextForLanguage(*previousPosition, language);
        EXPECT_EQ(label.substr(label.find(L'\t')), L"\tCtrl+M") << "language " << language;
    }
    EXPECT_EQ(tableKeys.at(res::CMD_MAX_MATE_PREVIOUS).flags, wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_EQ(tableKeys.at(res::CMD_MAX_MATE_PREVIOUS).key, 'M');
    EXPECT_EQ(tableKeys.at(res::CMD_NEXT_PROBLEM).flags, wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_EQ(tableKeys.at(res::CMD_NEXT_PROBLEM).key, WXK_RIGHT);
    EXPECT_EQ(tableKeys.at(res::CMD_PREVIOUS_PROBLEM).flags, wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_EQ(tableKeys.at(res::CMD_PREVIOUS_PROBLEM).key, WXK_LEFT);
}

TEST(MenuShortcuts, TheShownKeysAreReadAsTheLabelsWriteThem)
{
    struct TCase {
        const wchar_t* label;
        int flags;
        int key;
    };
    const TCase cases[] = {
        {L"a\tCtrl + S", wxACCEL_CTRL, 'S'},
        {L"a\tShift+Ctrl+F5", wxACCEL_CTRL | wxACCEL_SHIFT, WXK_F5},
        {L"a\tAlt+F5 or middle-click", wxACCEL_ALT, WXK_F5},
        {L"a\tCtrl Minus", wxACCEL_CTRL, '-'},
        {L"a\tCtrl+Shift+стрілка вправо", wxACCEL_CTRL | wxACCEL_SHIFT, WXK_RIGHT},
        {L"a\tLeft arrow", wxACCEL_NORMAL, WXK_LEFT},
    };
    for (const auto& c : cases) {
        const auto shown = ShownKey(c.label);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->flags, c.flags);
        EXPECT_EQ(shown->key, c.key);
    }
    EXPECT_FALSE(ShownKey(L"a\tClick arrow up").has_value());
    EXPECT_FALSE(ShownKey(L"a").has_value());
}

// The readme names the menus as the menu bar titles them in English: "File > Open",
// "the Problem menu".
TEST(MenuNamesInTheReadme, AreTheTitlesOfTheMenuBar)
{
    std::set<std::string> titles;
    for (std::size_t i = 0; i < res::kRelabelledTopMenus; ++i) {
        std::wstring title = res::TopMenuTitle(i).english;
        title.erase(std::remove(title.begin(), title.end(), L'&'), title.end());
        titles.insert(std::string(title.begin(), title.end()));
    }
    std::ifstream in(std::filesystem::path(TQ_SOURCE_DIR) / "README.md", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::regex named(R"(\b([A-Za-z]+) (menu\b|> [A-Z]))");
    int seen = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it) {
        const std::string menu = (*it)[1];
        if (menu == "the" || menu == "a" || menu == "each" || menu == "context" || menu == "popup")
            continue;
        ++seen;
        EXPECT_EQ(titles.count(menu), 1u) << "the readme names a \"" << menu << "\" menu";
    }
    EXPECT_GE(seen, 3);
}

} // namespace

namespace {

// The precalculated-data items keep their own spelling, "precalulcated", which users know them by.
TEST(MenuTexts, ThePrecalculatedDataItemsKeepTheirOwnSpelling)
{
    std::map<int, std::wstring> english;
    for (const res::TMenuText& text : res::MenuItemTexts())
        if (text.english)
            english[text.id] = text.english;
    EXPECT_EQ(english[res::CMD_VERIFY_PRECALC_FILES], L"Verify files of precalulcated data (global register) on disk");
    EXPECT_EQ(english[res::CMD_VERIFY_PRECALC_FILES_RESUME],
              L"Verify files of precalulcated data on disk - resume from cur.pos.type");
}

} // namespace
