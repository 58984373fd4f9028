#include "app/options_dialog.h"

#include <cstdint>
#include <cwchar>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/file_utils.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"

namespace {

// Control ids of the options dialog (the numbers its tooltips and texts are keyed by).
enum : int {
    OD_THREADS = 861,
    OD_LEVELS = 866,
    OD_QUICK_MODE = 921,
    OD_SAFE_MODE = 922,
    OD_SCHEDULER_LEVELS = 925,
    OD_OBSERVER_LEVELS = 926,
    OD_TEMP_RATIO = 951,
    OD_TEMP_MEMORY = 952,
    OD_SAVE = 955,
    OD_CLEAR_ON_START = 966,
    OD_PRECALC_RATIO = 969,
    OD_PRECALC_MEMORY = 970,
    OD_CUSTOM_SCHEDULER = 972,
    OD_SHOW_MAIN_VARIANT = 973,
    OD_MAIN_VARIANT_SORT = 976,
    OD_LICHESS_LEVELS = 987,
    OD_PROMPT_HEURISTICS = 940,
    OD_TRAY_NO = 982,
    OD_TRAY_YES = 983,
    OD_TRAY_CTRL = 984,
    OD_LOG_MOVES = 986,
    OD_WARN_NO = 989,
    OD_WARN_YES = 990,
    OD_WARN_STATUS = 991,
    OD_MANUAL_YES = 994,
    OD_MANUAL_NO = 995,
};

constexpr int kMaxThreads = 64;
constexpr int kMaxSchedulerLevels = 9;
constexpr int kMaxLichessLevels = 255;
constexpr long kMaxThreadBudget = 32766;
constexpr const wchar_t* kTablebaseAddress = L"https://tablebase.lichess.ovh";

std::wstring Trim(std::wstring s)
{
    const auto first = s.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

// Every setting the validation may take over, so that a refused field puts them all back.
struct TOptionsSnapshot {
    std::uint8_t precalcRatio = MaxMemRatioForPrecalculatedData;
    std::uint64_t precalcQuota = PrecalcDataMemoryQuota;
    std::uint8_t tempRatio = MaxMemRatioForTempReg;
    std::int16_t schedulerLevels = SchedulerLevels;
    std::int16_t lichessLevels = LichessLevels;
    int threads = ThreadCount.load();
    std::uint8_t levels = MultithreadingLevels;

    void Restore() const
    {
        MaxMemRatioForPrecalculatedData = precalcRatio;
        PrecalcDataMemoryQuota = precalcQuota;
        MaxMemRatioForTempReg = tempRatio;
        SchedulerLevels = schedulerLevels;
        LichessLevels = lichessLevels;
        ThreadCount = threads;
        MultithreadingLevels = levels;
    }
};

std::wstring MemoryText(std::uint64_t bytes)
{
    const std::uint64_t mb = bytes >> 20;
    return mb < 1000 ? std::to_wstring(mb) + L" MB" : std::to_wstring(mb / 1024) + L"." +
                                                          std::to_wstring((mb % 1024) * 10 / 1024) + L" GB";
}

} // namespace

std::optional<long> ReadOptionsTextNumber(const std::wstring& text)
{
    const std::wstring s = Trim(text.substr(0, 14));
    if (s.empty())
        return std::nullopt;
    const long value = std::wcstol(s.c_str(), nullptr, 10);
    if (value == 0 && s[0] != L'0')
        return std::nullopt;
    return value;
}

std::optional<unsigned long> ReadUnsignedField(const std::wstring& text)
{
    const std::wstring s = Trim(text.substr(0, 254));
    if (s.empty() || s.size() > 9 || s.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    return std::wcstoul(s.c_str(), nullptr, 10);
}

TOptionsDialog::TOptionsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, SelectTextByLanguage(L"Opcje", L"Options", L"Параметри"))
{
    BuildControls();
    FillControls();
    Bind(wxEVT_BUTTON, &TOptionsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TOptionsDialog::OnSave, this, OD_SAVE);
    Bind(wxEVT_BUTTON, &TOptionsDialog::OnCancel, this, wxID_CANCEL);
}

void TOptionsDialog::BuildControls()
{
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    auto label = [&](const std::wstring& text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    auto cells = [&](std::initializer_list<wxWindow*> windows) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* w : windows)
            line->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        grid->Add(line);
    };
    auto field = [&](int id) { return new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 8, -1)); };
    auto radio = [&](int id, const wchar_t* text, bool first = false) {
        return new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
    };
    auto check = [&](int id, const wchar_t* text = L"") { return new wxCheckBox(this, id, text); };

    label(L"Num.of threads ^ num.of multithreading levels");
    cells({field(OD_THREADS), new wxStaticText(this, wxID_ANY, L"^"), field(OD_LEVELS)});
    label(L"Add repeated positions to temporary data");
    cells({radio(OD_QUICK_MODE, L"Yes (quick mode)", true), radio(OD_SAFE_MODE, L"No (safe mode)")});
    label(L"Max. % of RAM that temporary data of a problem can occupy");
    cells({field(OD_TEMP_RATIO), new wxStaticText(this, OD_TEMP_MEMORY, wxEmptyString)});
    label(L"Num.of scheduler levels (default=6, off=0)");
    cells({field(OD_SCHEDULER_LEVELS), new wxStaticText(this, wxID_ANY, L"Custom scheduler"), check(OD_CUSTOM_SCHEDULER)});
    label(L"Use main variant as sort indications for engine");
    cells({check(OD_MAIN_VARIANT_SORT, L" (can speed up solving)")});
    label(L"Num.of observer levels (default=0, off=0)");
    cells({field(OD_OBSERVER_LEVELS)});
    Field(OD_OBSERVER_LEVELS)->Disable();
    label(L"Max. % of memory that precalculated/Nalimov data can occupy");
    cells({field(OD_PRECALC_RATIO), new wxStaticText(this, OD_PRECALC_MEMORY, wxEmptyString)});
    label(std::wstring(L"Num.of move levels with solutions taken from ") + kTablebaseAddress +
          L" (default=1, off=0, even in GUI off=-1)");
    cells({field(OD_LICHESS_LEVELS)});
    label(L"Always clear temporary data when starting solving");
    cells({check(OD_CLEAR_ON_START)});
    label(L"Always display heuristics selection dialog");
    cells({check(OD_PROMPT_HEURISTICS)});
    label(L"Always display main variant when navigating to a problem");
    cells({check(OD_SHOW_MAIN_VARIANT)});
    label(L"Minimize program to notification area (sys.tray)");
    cells({radio(OD_TRAY_NO, L"No", true), radio(OD_TRAY_YES, L"Yes"), radio(OD_TRAY_CTRL, L"Only with Ctrl key")});
    label(L"Write full log of analysis (unrecommended)");
    cells({check(OD_LOG_MOVES)});
    label(L"Warn if not the first instance of program");
    cells({radio(OD_WARN_NO, L"No", true), radio(OD_WARN_YES, L"Yes"), radio(OD_WARN_STATUS, L"Only info in status bar")});
    label(L"Enable manual engine control");
    cells({radio(OD_MANUAL_NO, L"No", true), radio(OD_MANUAL_YES, L"Yes (not recommended)")});

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, OD_SAVE, L"&Save settings"), 0, wxRIGHT, 6);
    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"&Cancel"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL, 8);
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    SetSizerAndFit(top);
}

wxCheckBox* TOptionsDialog::Check(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }
wxRadioButton* TOptionsDialog::Radio(int id) const { return static_cast<wxRadioButton*>(FindWindow(id)); }
wxTextCtrl* TOptionsDialog::Field(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

void TOptionsDialog::FillControls()
{
    Field(OD_THREADS)->SetValue(std::to_wstring(ThreadCount.load()));
    Field(OD_LEVELS)->SetValue(std::to_wstring(MultithreadingLevels));
    Field(OD_SCHEDULER_LEVELS)->SetValue(std::to_wstring(SchedulerLevels));
    Field(OD_OBSERVER_LEVELS)->SetValue(std::to_wstring(ObserverLevels));
    Field(OD_PRECALC_RATIO)->SetValue(std::to_wstring(MaxMemRatioForPrecalculatedData));
    Field(OD_TEMP_RATIO)->SetValue(std::to_wstring(MaxMemRatioForTempReg));
    Field(OD_LICHESS_LEVELS)->SetValue(std::to_wstring(LichessLevels));
    static_cast<wxStaticText*>(FindWindow(OD_PRECALC_MEMORY))->SetLabel(MemoryText(PrecalcDataMemoryQuota));
    static_cast<wxStaticText*>(FindWindow(OD_TEMP_MEMORY))
        ->SetLabel(MemoryText(std::uint64_t{TempRegisterMemoryLimitMB} << 20));
    Radio(QuickMode ? OD_QUICK_MODE : OD_SAFE_MODE)->SetValue(true);
    Check(OD_CUSTOM_SCHEDULER)->SetValue(CustomScheduler);
    Check(OD_MAIN_VARIANT_SORT)->SetValue(UseMainVariantAsSortIndications);
    Check(OD_CLEAR_ON_START)->SetValue(ClearRegisterOnStartSolving);
    Check(OD_PROMPT_HEURISTICS)->SetValue(PromptHeuristics);
    Check(OD_SHOW_MAIN_VARIANT)->SetValue(ShowMainVariant);
    Check(OD_LOG_MOVES)->SetValue(LogMoves);
    Radio(MinimizeToTray == 0 ? OD_TRAY_NO : MinimizeToTray == 1 ? OD_TRAY_YES : OD_TRAY_CTRL)->SetValue(true);
    Radio(WarnAboutSecondInstanceOfProgram == 0   ? OD_WARN_NO
          : WarnAboutSecondInstanceOfProgram == 2 ? OD_WARN_YES
                                                  : OD_WARN_STATUS)
        ->SetValue(true);
    Radio(EnableManualEngineControl ? OD_MANUAL_YES : OD_MANUAL_NO)->SetValue(true);
}

bool TOptionsDialog::ValidateOptionsDialog(bool& threadSettingsChanged)
{
    const TOptionsSnapshot before;
    auto refuse = [&](const std::wstring& message) {
        before.Restore();
        ShowMessageBoxByLanguage(this, message, TCaption::Information, wxOK | wxICON_INFORMATION);
        return false;
    };
    const std::uint64_t memory = GetTotalPhysicalMemory();

    const auto precalc = ReadUnsignedField(Field(OD_PRECALC_RATIO)->GetValue().ToStdWstring());
    if (!precalc || *precalc > 100)
        return refuse(L"Improper value in field with memory ratio for precalculated data.");
    MaxMemRatioForPrecalculatedData = static_cast<std::uint8_t>(*precalc);
    PrecalcDataMemoryQuota = *precalc * memory / 100;

    const auto temp = ReadUnsignedField(Field(OD_TEMP_RATIO)->GetValue().ToStdWstring());
    if (!temp || *temp > 100)
        return refuse(L"Improper value in field with memory ratio for temporary data.");
    MaxMemRatioForTempReg = static_cast<std::uint8_t>(*temp);

    const auto scheduler = ReadOptionsTextNumber(Field(OD_SCHEDULER_LEVELS)->GetValue().ToStdWstring());
    if (!scheduler || *scheduler < 0 || *scheduler > kMaxSchedulerLevels)
        return refuse(L"Invalid number of scheduler levels (min=0, max=" + std::to_wstring(kMaxSchedulerLevels) + L").");
    SchedulerLevels = static_cast<std::int16_t>(*scheduler);

    const auto lichess = ReadOptionsTextNumber(Field(OD_LICHESS_LEVELS)->GetValue().ToStdWstring());
    if (!lichess || *lichess < -1 || *lichess > kMaxLichessLevels)
        return refuse(std::wstring(L"Invalid number of levels of analysis with solutions dowanloaded from ") +
                      kTablebaseAddress + L" (min=-1, max=" + std::to_wstring(kMaxLichessLevels) + L").");
    LichessLevels = static_cast<std::int16_t>(*lichess);

    long threads = ReadOptionsTextNumber(Field(OD_THREADS)->GetValue().ToStdWstring()).value_or(0);
    threads = threads < 0 || threads > kMaxThreads ? kMaxThreads : threads == 0 ? 1 : threads;
    ThreadCount = static_cast<int>(threads);

    long levels = 1;
    if (threads >= 2) {
        levels = ReadOptionsTextNumber(Field(OD_LEVELS)->GetValue().ToStdWstring()).value_or(0);
        if (levels < 0)
            levels = 1;
        else if (levels == 0 || levels > kMaxThreads) {
            levels = levels == 0 ? 1 : kMaxThreads;
            ShowMessageBoxByLanguage(this, L"Improper value in multithreading levels option: value truncated/adjusted",
                                     TCaption::Information, wxOK | wxICON_INFORMATION);
        }
    }
    MultithreadingLevels = static_cast<std::uint8_t>(levels);

    long budget = 0;
    for (long power = 1, level = 0; level < levels && budget <= kMaxThreadBudget; ++level) {
        power *= threads;
        budget += power;
    }
    if (budget > kMaxThreadBudget)
        return refuse(L"Too many threads and/or multithreading levels.");
    threadSettingsChanged = threads != before.threads || levels != before.levels;

    const bool manual = Radio(OD_MANUAL_YES)->GetValue();
    if (manual != EnableManualEngineControl) {
        if (manual)
            ShowMessageBoxByLanguage(this,
                                     L"Note that manual engine control (reachable from context menu in progress info "
                                     L"area) should be used very carefully, otherwise can result in skipping "
                                     L"solutions or false positives.",
                                     TCaption::Warning, wxOK | wxICON_INFORMATION);
        EnableManualEngineControl = manual;
        bool updated = false;
        SetAnalysisOrderMenuTexts(updated);
    }
    QuickMode = Radio(OD_QUICK_MODE)->GetValue();
    PromptHeuristics = Check(OD_PROMPT_HEURISTICS)->GetValue();
    ShowMainVariant = Check(OD_SHOW_MAIN_VARIANT)->GetValue();
    LogMoves = Check(OD_LOG_MOVES)->GetValue();
    MinimizeToTray = Radio(OD_TRAY_NO)->GetValue() ? 0 : Radio(OD_TRAY_YES)->GetValue() ? 1 : 2;
    WarnAboutSecondInstanceOfProgram = Radio(OD_WARN_NO)->GetValue() ? 0 : Radio(OD_WARN_YES)->GetValue() ? 2 : 1;
    ClearRegisterOnStartSolving = Check(OD_CLEAR_ON_START)->GetValue();
    CustomScheduler = Check(OD_CUSTOM_SCHEDULER)->GetValue();
    UseMainVariantAsSortIndications = Check(OD_MAIN_VARIANT_SORT)->GetValue();

    if (LogMoves && SchedulerLevels != 0)
        ShowMessageBoxByLanguage(this,
                                 L"Full analysis logging is on. It is highly recommended to switch off scheduler for "
                                 L"readability/linearity of log records.",
                                 TCaption::Warning, wxOK | wxICON_INFORMATION);
    if (SchedulerLevels == 0 && CustomScheduler)
        ShowMessageBoxByLanguage(this, L"Note: Due to SchedulerLevels=0, Custom scheduler will be off",
                                 TCaption::Warning, wxOK | wxICON_INFORMATION);
    TempRegisterMemoryLimitMB = static_cast<std::uint32_t>((memory >> 20) * MaxMemRatioForTempReg / 100);
    return true;
}

void TOptionsDialog::Finish(int result)
{
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

void TOptionsDialog::OnOk(wxCommandEvent&)
{
    bool threadsChanged = false;
    if (!ValidateOptionsDialog(threadsChanged))
        return;
    PublishSettingsToEngine();
    Finish(wxID_OK);
}

void TOptionsDialog::OnSave(wxCommandEvent&)
{
    bool threadsChanged = false;
    if (!ValidateOptionsDialog(threadsChanged))
        return;
    if (threadsChanged)
        ShowMessageBoxByLanguage(this, L"Note that thread settings will not be saved", TCaption::Information,
                                 wxOK | wxICON_INFORMATION);
    SaveOptions();
    Finish(wxID_OK);
}

void TOptionsDialog::OnCancel(wxCommandEvent&) { Finish(wxID_CANCEL); }

void ShowOptionsDialog(wxWindow* owner)
{
    TOptionsDialog dialog(owner);
    if (dialog.ShowModal() == wxID_OK && owner != nullptr)
        owner->Refresh(false);
}
