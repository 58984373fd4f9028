#include "app/inline_editors.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "app/board_painter.h"
#include "app/change_history.h"
#include "app/collection_questions.h"
#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_services.h"
#include "app/main_window_state.h"
#include "app/navigation.h"
#include "app/position_utilities.h"
#include "app/settings.h"
#include "app/stored_variants.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "resources/ids.h"

namespace {

constexpr int kDescriptionEditorId = 500;
constexpr int kProblemComboId = 501;
constexpr int kTagComboId = 503;
constexpr int kVariantComboId = 504;
constexpr int kCommentEditorId = 505;

int g_tagComboMode = 0;
// The list of the problem box or the tag box: dropped down now, and an entry chosen from it since
// it dropped.
struct TBoxList {
    bool dropped = false;
    bool chosen = false;
};
TBoxList g_problemList;
TBoxList g_tagList;
int g_variantComboMode = 0;
std::wstring g_renamedVariant;
// Weak: the main window takes its controls with it when it goes.
wxWeakRef<wxComboBox> g_variantCombo;
// The comment editor's move, as the editor was opened on it.
std::wstring g_commentVariant;
std::size_t g_commentIndex = 0;

// The control goes away after the event that closes it has been handled.
std::function<void()> Destroyer(wxWindow* control)
{
    // The main window may have taken the control with it already.
    return [weak = wxWeakRef<wxWindow>(control)] {
        wxWindow* control = weak.get();
        if (!control)
            return;
        control->Hide();
        control->SetId(wxID_ANY);
        if (wxTheApp)
            wxTheApp->ScheduleForDestruction(control);
        else
            control->Destroy();
    };
}

// The layout of the main window's last paint, which the editors are placed
// by; empty without a window.
const TMainWindowLayout& PaintedLayout()
{
    static const TMainWindowLayout kNone;
    const auto* window = dynamic_cast<const TMainWindowServices*>(MainWindowOrNull());
    return window ? window->Layout() : kNone;
}

wxWindow* FindControl(int id)
{
    wxWindow* window = MainWindowOrNull();
    return window ? window->FindWindow(id) : nullptr;
}

wxComboBox* NewCombo(int id, const wxPoint& at, const wxSize& size)
{
    wxWindow* parent = MainWindowOrNull();
    if (!parent)
        return nullptr;
    auto* combo = new wxComboBox(parent, id, wxEmptyString, at, size, 0, nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    combo->SetFont(*wxNORMAL_FONT);
    return combo;
}

// Closes the box after the event being handled, unless it has gone meanwhile or `stays` holds.
void CloseBoxAfterEvent(int id, void (*close)(), std::function<bool(wxWindow& box)> stays)
{
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter([id, close, stays = std::move(stays)] {
        wxWindow* box = FindControl(id);
        if (!box || stays(*box))
            return;
        close();
        RepaintMainWindow(false);
    });
}

// The problem box and the tag box close when the keyboard focus leaves them for another window
// or the program, as the edits do, and when their list closes without a choice (a click beside
// it, Escape). The toolkit may tell the list dropping down as a focus loss of the edit part, and
// it tells the choice that closes the list just after the close itself, so both tests come once
// the event has been handled: a box whose list is down, or that holds the focus again, stays on a
// focus loss; a box whose list closed with a choice stays.
void CloseWhenLeft(wxComboBox* combo, int id, TBoxList& list, void (*close)())
{
    combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [&list](wxCommandEvent& event) {
        list.dropped = true;
        list.chosen = false;
        event.Skip();
    });
    combo->Bind(wxEVT_COMBOBOX, [&list](wxCommandEvent& event) {
        list.chosen = true;
        event.Skip();
    });
    combo->Bind(wxEVT_COMBOBOX_CLOSEUP, [id, &list, close](wxCommandEvent& event) {
        list.dropped = false;
        event.Skip();
        CloseBoxAfterEvent(id, close, [&list](wxWindow&) { return list.chosen; });
    });
    combo->Bind(wxEVT_KILL_FOCUS, [id, &list, close](wxFocusEvent& event) {
        event.Skip();
        CloseBoxAfterEvent(id, close, [&list](wxWindow& box) {
            if (list.dropped)
                return true;
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == &box || box.IsDescendant(focus));
        });
    });
}

// The tag and variant boxes lie at x 462, 5 pixels below the right panel's
// tag icon, 20 pixels high, and reach the right edge of the area the header
// lays the description out in, x 640 (the drawn description's own rectangle
// ends at 540 or before, which would leave a short description's box no
// width). A prompt longer than the box scrolls in its edit part.
constexpr int kPanelBoxLeft = 462;
constexpr int kDescriptionAreaRight = 640;
constexpr int kPanelBoxHeight = 20;

wxComboBox* NewPanelBox(int id)
{
    const wxRect field = PaintedLayout().tag;
    return NewCombo(id, wxPoint(kPanelBoxLeft, field.GetBottom() + 5),
                    wxSize(kDescriptionAreaRight - kPanelBoxLeft, kPanelBoxHeight));
}

wxTextCtrl* NewEditor(int id, const wxRect& rect)
{
    wxWindow* parent = MainWindowOrNull();
    if (!parent)
        return nullptr;
    auto* edit = new wxTextCtrl(parent, id, wxEmptyString, rect.GetPosition(), rect.GetSize(), wxBORDER_SIMPLE);
    edit->SetFont(*wxNORMAL_FONT);
    return edit;
}

// The caret at the start of the text, nothing selected, the text's start in
// view: the toolkit selects the whole text of an edit that takes the focus,
// and the first key typed would replace it.
void FocusAtStart(wxTextCtrl* edit)
{
    edit->SetFocus();
    edit->SetInsertionPoint(0);
    edit->ShowPosition(0);
}

// The whole text selected with the caret at its start, so that a long entry
// shows its beginning (the toolkit selects with the caret at the end when the
// box takes the focus).
void SelectAllAndFocus(wxComboBox* combo)
{
    combo->SetFocus();
    combo->SelectAll();
}

// Closes the tag box and shows what changed.
void FinishTagCombo()
{
    CloseTagCombo();
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

bool AnyProblemCarriesTag(const std::wstring& tag)
{
    TCriticalSectionLock lock(g_collectionLock);
    for (const auto& [number, problem] : g_openCollection.m_problems)
        if (problem && problem->m_tags.count(tag))
            return true;
    return false;
}

bool IsKnownTag(const std::wstring& tag)
{
    TCriticalSectionLock lock(CollectionTagListLock);
    return CollectionTagList.count(tag) != 0;
}

void RecordChangeOfCurrentProblem()
{
    if (TChessProblem* problem = DisplayedProblem().currentProblem.load())
        // The shown copy while the problem is solved: the solve thread writes
        // the start position itself.
        RecordProblemChange(*ShownStartPosition(problem), true, nullptr, nullptr);
}

} // namespace

void OpenDescriptionEditor()
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (IsDescriptionEditorOpen() || !problem)
        return;
    const TMainWindowLayout& layout = PaintedLayout();
    wxRect rect = layout.description;
    while (rect.width > 490) {
        rect.x += 10;
        rect.width -= 20;
    }
    while (rect.height < 20) {
        rect.y -= 1;
        rect.height += 2;
    }
    wxTextCtrl* edit = NewEditor(kDescriptionEditorId, rect);
    if (!edit)
        return;
    BeginDescriptionEdit(Destroyer(edit));
    edit->ChangeValue(wxString(problem->m_description));
    edit->Bind(wxEVT_TEXT, [](wxCommandEvent&) { ApplyDescriptionEdit(); });
    edit->Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent& event) {
        event.Skip();
        if (wxTheApp)
            wxTheApp->CallAfter([] { CloseDescriptionEditor(false); });
    });
    FocusAtStart(edit);
}

void ApplyDescriptionEdit()
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(kDescriptionEditorId));
    if (!problem || !edit || !IsDescriptionEditorOpen())
        return;
    problem->m_description = edit->GetValue().ToStdWstring();
    RepaintMainWindow(false);
}

void AddMoveCommentCommand()
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    if (!problem || !position || position->m_shPliesLeft == position->m_shPliesAtStart ||
        position == problem->GetStartPosition())
        return;
    const auto& redo = DisplayedProblem().redoLists[problem->m_nNumber].moves;
    const int a = MainVariantMatchLength(*problem, *position, redo);
    const TProblemVariant* best = nullptr;
    const int b = LongestVariantMatch(*problem, *position, redo, &best);
    const int c = static_cast<int>(MovesMade(*position).size()) - 1;
    if (c < a)
        OpenCommentEditor(MainVariantName(CurrentLanguageId()), static_cast<std::size_t>(c));
    else if (c < b && best)
        OpenCommentEditor(best->GetName(), static_cast<std::size_t>(c));
    else
        InformUser(SelectTextByLanguage(L"Komentarze można dodawać tylko do posunięć należących do wariantu",
                                    L"You can add comments only to moves that belong to a variant",
                                    L"Коментарі можна додавати лише до ходів, що належать варіанту"));
}

void OpenCommentEditor(const std::wstring& variantName, std::size_t moveIndex)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (IsCommentEditorOpen() || !problem)
        return;
    const auto it = problem->m_variants.find(variantName);
    if (it == problem->m_variants.end() || moveIndex >= it->second.m_moves.size())
        return;
    wxTextCtrl* edit = NewEditor(kCommentEditorId, wxRect(50, 470, 570, 23));
    if (!edit)
        return;
    g_commentVariant = variantName;
    g_commentIndex = moveIndex;
    BeginCommentEdit(variantName, moveIndex, Destroyer(edit));
    edit->ChangeValue(wxString(it->second.m_moves[moveIndex].m_annotation));
    edit->Bind(wxEVT_TEXT, [](wxCommandEvent&) { ApplyCommentEdit(); });
    edit->Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent& event) {
        event.Skip();
        if (wxTheApp)
            wxTheApp->CallAfter([] { CloseCommentEditor(false); });
    });
    FocusAtStart(edit);
}

void ApplyCommentEdit()
{
    SetCommentBracketRemoved(false);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(kCommentEditorId));
    if (!problem || !edit || !IsCommentEditorOpen())
        return;
    std::wstring text = edit->GetValue().ToStdWstring();
    if (text.find(L']') != std::wstring::npos) {
        RemoveWideChar(text, L']');
        SetCommentBracketRemoved(true);
    }
    const auto it = problem->m_variants.find(g_commentVariant);
    if (it != problem->m_variants.end() && g_commentIndex < it->second.m_moves.size())
        it->second.m_moves[g_commentIndex].m_annotation = text;
    RepaintMainWindow(false);
}

void ShowProblemCombo(int mode)
{
    if (AskSaveChangesOfProblem(false) != 0 || IsProblemComboOpen())
        return;
    const wxRect field = PaintedLayout().problemNumber;
    const int digits = static_cast<int>(std::to_string(std::max(0, GetLastProblemNumber())).size());
    wxRect rect;
    if (mode == 0)
        rect = wxRect(field.x, field.y + 2, std::max(field.width, (5 * digits + 10) * 2), 150 + field.height);
    else
        rect = wxRect(400, field.y + 27, 234, 300 + field.height - 27);
    wxComboBox* combo = NewCombo(kProblemComboId, rect.GetPosition(), wxSize(rect.width, -1));
    if (!combo)
        return;
    int selected = -1;
    {
        TCriticalSectionLock lock(g_collectionLock);
        for (const auto& [number, problem] : g_openCollection.m_problems) {
            std::wstring entry = std::to_wstring(number);
            if (mode == 1 && problem)
                entry += L". #" + std::to_wstring((problem->m_shPlies + 1) / 2) + L" " +
                         problem->m_description.substr(0, 1000);
            if (number == DisplayedProblem().currentProblemNumber.load())
                selected = static_cast<int>(combo->GetCount());
            combo->Append(wxString(entry));
        }
    }
    if (selected >= 0)
        combo->SetSelection(selected);
    BeginProblemCombo(Destroyer(combo));
    // While the box is open its choices are previews: no tablebase query
    // starts until it closes.
    DisplayedProblem().previewActive.store(1);
    // Moving through the list shows each problem; an entry chosen from the
    // dropped-down list (which has closed with the choice) ends the box there.
    g_problemList = {};
    CloseWhenLeft(combo, kProblemComboId, g_problemList, &CloseProblemCombo);
    combo->Bind(wxEVT_COMBOBOX, [](wxCommandEvent& event) {
        event.Skip(); // the box's list notes the choice too
        ApplyComboSelection(false);
        if (wxTheApp)
            wxTheApp->CallAfter([] {
                if (!g_problemList.dropped)
                    ApplyComboSelection(true);
            });
    });
    SelectAllAndFocus(combo);
}

void ApplyComboSelection(bool bFinal)
{
    auto* combo = dynamic_cast<wxComboBox*>(FindControl(kProblemComboId));
    if (!combo || !IsProblemComboOpen())
        return;
    // The entry chosen in the list, whatever the edit part holds; without one nothing happens.
    const int selection = combo->GetSelection();
    if (selection < 0)
        return;
    std::wstring text = combo->GetString(static_cast<unsigned>(selection)).ToStdWstring();
    if (text.size() > 1023)
        text.resize(1023);
    const std::int32_t number = std::atoi(WideToNarrow(text).c_str());
    {
        TCriticalSectionLock lock(g_collectionLock);
        if (g_openCollection.m_problems.count(number) == 0)
            return;
    }
    NavigateToProblem(number, true, true, true);
    if (bFinal && IsProblemComboOpen()) {
        CloseProblemCombo();
        if (TChessboard* shown = DisplayedProblem().displayedPosition.load())
            SetDisplayedPosition(shown, false);
    }
}

void ShowTagCombo(int mode)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (IsTagComboOpen() || !problem)
        return;
    wxComboBox* combo = NewPanelBox(kTagComboId);
    if (!combo)
        return;
    const std::wstring prompt = mode == 0 ? SelectTextByLanguage(L"Wybierz lub wpisz tag/etykietę",
                                                                 L"Select or enter tag/label",
                                                                 L"Виберіть або введіть мітку")
                                          : SelectTextByLanguage(L"Wybierz tag/etykietę do usunięcia",
                                                                 L"Select tag/label to remove",
                                                                 L"Виберіть мітку для видалення");
    g_tagComboMode = mode;
    {
        TCriticalSectionLock lock(CollectionTagListLock);
        for (const std::wstring& tag : CollectionTagList)
            if ((problem->m_tags.count(tag) != 0) == (mode == 1))
                combo->Append(wxString(tag));
    }
    // Nothing to remove: the box says so over the empty tag box, which goes once it is answered.
    if (mode == 1 && combo->GetCount() == 0) {
        const wxWeakRef<wxComboBox> empty(combo); // the window may take it with it meanwhile
        InformUser(SelectTextByLanguage(L"Do tego problemu nie przypisano żadnych tagów",
                                        L"No tags are assigned to this problem",
                                        L"Цій задачі не призначено жодних міток"));
        if (empty)
            empty->Destroy();
        return;
    }
    combo->ChangeValue(wxString(prompt));
    BeginTagCombo(Destroyer(combo));
    g_tagList = {};
    CloseWhenLeft(combo, kTagComboId, g_tagList, &CloseTagCombo);
    SelectAllAndFocus(combo);
}

void TagComboCommand()
{
    auto* combo = dynamic_cast<wxComboBox*>(FindControl(kTagComboId));
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!combo || !problem || !IsTagComboOpen())
        return;
    std::wstring tag = combo->GetValue().ToStdWstring();
    if (tag.size() > 512)
        tag.resize(512);
    const bool bKnown = IsKnownTag(tag);
    if (g_tagComboMode == 1 && !bKnown) {
        InformUser(SelectTextByLanguage(L"Wybierz z listy tag do usunięcia", L"Select the tag to delete from the list",
                                    L"Виберіть зі списку мітку для видалення"));
        return;
    }
    if (g_tagComboMode == 0 && bKnown) {
        RecordChangeOfCurrentProblem();
        problem->m_tags.insert(tag);
        FinishTagCombo();
        return;
    }
    const std::wstring question =
        g_tagComboMode == 1
            ? SelectTextByLanguage(L"Czy na pewno chcesz usunąć poniższy tag z tego problemu?\n",
                                   L"Are you sure you want to delete the following tag from this problem?\n",
                                   L"Ви впевнені, що бажаєте видалити з цієї задачі таку мітку?\n") +
                  tag
            : SelectTextByLanguage(L"Czy na pewno chcesz utworzyć nowy, poniższy tag?\n",
                                   L"Are you sure you want to create a new tag:\n",
                                   L"Ви впевнені, що бажаєте створити нову мітку:\n") +
                  tag;
    // The delete question carries the question icon; the question about a new tag none (no icon flag).
    const long icon = g_tagComboMode == 1 ? wxICON_QUESTION : 0;
    if (ShowMessageBoxByLanguage(MainWindowOrNull(), question, TCaption::Question, wxOK | wxCANCEL | icon) != wxOK)
        return;
    RecordChangeOfCurrentProblem();
    if (g_tagComboMode == 1) {
        problem->m_tags.erase(tag);
        if (!AnyProblemCarriesTag(tag)) {
            TCriticalSectionLock lock(CollectionTagListLock);
            CollectionTagList.erase(tag);
        }
    } else {
        problem->m_tags.insert(tag);
        AddToCollectionTagList(tag);
    }
    FinishTagCombo();
}

void ShowVariantCombo(int mode, const std::wstring& renamed)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (IsVariantComboOpen() || !problem)
        return;
    // The variants have no field of their own on the right panel: the box
    // lies where the tag box does.
    wxComboBox* combo = NewPanelBox(kVariantComboId);
    if (!combo)
        return;
    const wxString prompt = mode == 4 ? wxString(renamed)
                                      : wxString(SelectTextByLanguage(L"Wybierz/wpisz nazwę", L"Select/enter name",
                                                                      L"Виберіть/введіть назву"));
    g_variantCombo = combo;
    g_variantComboMode = mode;
    g_renamedVariant = renamed;
    const std::wstring mainName = MainVariantName(CurrentLanguageId());
    if (mode == 0)
        combo->Append(wxString(mainName));
    for (const auto& [name, variant] : problem->m_variants)
        if (mode != 0 || name != mainName)
            combo->Append(wxString(name));
    combo->ChangeValue(prompt);
    SelectAllAndFocus(combo);
}

bool IsVariantComboOpen()
{
    return g_variantCombo.get() != nullptr;
}

void CloseVariantCombo()
{
    wxComboBox* combo = g_variantCombo.get();
    if (!combo)
        return;
    g_variantCombo = nullptr;
    Destroyer(combo)();
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void VariantComboCommand()
{
    if (!IsVariantComboOpen())
        return;
    std::wstring typed = g_variantCombo->GetValue().ToStdWstring();
    if (typed.size() > 512)
        typed.resize(512);
    // Show and present close the box before the variant is played.
    if (g_variantComboMode == 1 || g_variantComboMode == 2) {
        const int mode = g_variantComboMode;
        CloseVariantCombo();
        RunVariantBoxAction(mode, typed, g_renamedVariant);
        return;
    }
    if (RunVariantBoxAction(g_variantComboMode, typed, g_renamedVariant))
        CloseVariantCombo();
}

bool HandleComboEnterKey()
{
    // Each open box acts in turn: the problem number, the tag box, the variant box.
    bool bActed = false;
    if (IsProblemComboOpen()) {
        // Enter goes to the number typed, which closes the three boxes.
        GoToProblemNumberText(InlineControlText(kProblemComboId));
        bActed = true;
    }
    if (IsTagComboOpen()) {
        TagComboCommand();
        bActed = true;
    }
    if (IsVariantComboOpen()) {
        VariantComboCommand();
        bActed = true;
    }
    return bActed;
}

std::wstring InlineControlText(int controlId)
{
    wxWindow* control = FindControl(controlId);
    if (auto* text = dynamic_cast<wxTextCtrl*>(control))
        return text->GetValue().ToStdWstring();
    if (auto* combo = dynamic_cast<wxComboBox*>(control))
        return combo->GetValue().ToStdWstring();
    return {};
}

void SetInlineControlText(int controlId, const std::wstring& text)
{
    wxWindow* control = FindControl(controlId);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        edit->SetValue(wxString(text));
    else if (auto* combo = dynamic_cast<wxComboBox*>(control))
        combo->SetValue(wxString(text));
}
