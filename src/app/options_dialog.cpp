/*
 * Shows the engine and program options in a modal dialog and carries the user's choices into the
 * shared settings. The constructor creates the controls, lays them out, fills them from Settings()
 * and only then binds the handlers. OK and Save both go through ValidateOptionsDialog, which
 * writes to the settings field by field as it checks them and rolls back through a snapshot when
 * it refuses a value. After that OK publishes the settings to the engine, while Save stores them.
 * The thread count is kept in SolveShared() and not in Settings(), and a changed limit for
 * temporary data is passed on to the registers of the problems in the open collection.
 */
#include "app/options_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <limits>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/dialog_units.h"
#include "app/file_utils.h"
#include "platform/invariant_check.h"
#include "app/language_texts.h"
#include "app/main_window_owner.h"
#include "app/main_window_services.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/register_environment.h"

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
    // An id of a static text, like OD_PRECALC_MEMORY: it is there so that the figure beside a
    // ratio can be found and relabelled while the user types.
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

// Caps the thread count, and ValidateOptionsDialog uses the same number to cap the multithreading
// levels.
constexpr int kMaxThreads = 64;

constexpr int kMaxLichessLevels = 255;
// Upper bound for the sum threads + threads^2 + ... up to the chosen number of levels. Two threads
// with 14 levels give exactly 32766 and pass; with 15 levels they give 65534 and are refused.
constexpr long kMaxThreadBudget = 32766;
constexpr const wchar_t* kTablebaseAddress = L"https://tablebase.lichess.ovh";

// Without the spaces that begin and end it (tabs stay).
std::wstring Trim(const std::wstring& s) { return TrimWideChar(s, L' '); }

// Every setting the validation may take over, so that a refused field puts them all back.
struct TOptionsSnapshot {
    // The member initialisers take the values at the moment of construction, so the snapshot has
    // to be created before the first write to the settings. A setting that is written ahead of a
    // possible refusal needs a member here and a line in Restore; those written after the last
    // refusal do not.
    std::uint8_t precalcRatio = Settings().maxMemRatioForPrecalculatedData;
    std::uint64_t precalcQuota = Settings().precalcDataMemoryQuota;
    std::uint8_t tempRatio = Settings().maxMemRatioForTempReg;
    std::int16_t schedulerLevels = Settings().schedulerLevels;
    std::int16_t lichessLevels = Settings().lichessLevels;
    // The thread count comes from the solve state, so Restore puts it back with Choose and not
    // through EditSettings.
    int threads = SolveShared().threadCount.Count();
    std::uint8_t levels = Settings().multithreadingLevels;

    void Restore() const
    {
        EditSettings().maxMemRatioForPrecalculatedData = precalcRatio;
        EditSettings().precalcDataMemoryQuota = precalcQuota;
        EditSettings().maxMemRatioForTempReg = tempRatio;
        EditSettings().schedulerLevels = schedulerLevels;
        EditSettings().lichessLevels = lichessLevels;
        SolveShared().threadCount.Choose(threads);
        EditSettings().multithreadingLevels = levels;
    }
};

// Whole megabytes up to 999, above that gigabytes with one decimal. The switch is at 1000 but the
// divisor is 1024, so 999 MB reads "999 MB", 1000 MB reads "1.0 GB" and 16384 MB reads "16.0 GB".
std::wstring MemoryText(std::uint64_t bytes)
{
    const std::uint64_t mb = bytes >> 20;
    if (mb < 1000)
        return std::to_wstring(mb) + L" MB";
    wchar_t text[32];
    std::swprintf(text, 32, L"%0.1f GB", static_cast<double>(mb) / 1024);
    return text;
}

// The help texts are English in every language: they name settings by their English names.
constexpr const wchar_t* kThreadsHelp =
    L"Number of threads of the analysis. The count applies to the first move of the analysis only: the other moves "
    L"run in one thread on the temporary data of that analysis, which is removed when you navigate away from the "
    L"problem. It is chosen automatically from the number of processors and cores; the engine may force a larger "
    L"number.";
constexpr const wchar_t* kLevelsHelp =
    L"Number of levels of multithreading - which means how many of the first moves of white will be analyzed in "
    L"multiple threads.\n1 = only the first move of White is analysed in several threads, 2 = also the second one. "
    L"4^2 means up to 16 threads at once (more through the scheduler).\nThe default is 1 level with at most 4 "
    L"processors or cores, else 2; the engine may force the levels.";
constexpr const wchar_t* kQuickModeHelp =
    L"* Safe mode means that position repetition will not trigger adding this position to temporary register of "
    L"positions in which checkmate is doubtful.\n* Quick mode is an implicit heuristics, never relaxed: every "
    L"position reached after a repetition is added to the register of doubtful positions.\nThe engine forces safe "
    L"mode in some position types.";
// The limits named in the text are plain words. The check in ValidateOptionsDialog uses
// kMaxSchedulerLevels, so a change of that constant has to be carried into this text by hand.
constexpr const wchar_t* kSchedulerHelp =
    L"Scheduler is a mechanism to 'juggle' threads (switch between threads) and this way it extends the standard "
    L"multithreading capabilities.\nIt serves the moves of White outside the multithreading levels (up to the 8th "
    L"move by default); the default is 6 levels and no more than 9. It is idle in passes with FindForcedMate "
    L"heuristics and breaks the linearity of logs. Some sample positions are solved faster without it.";
constexpr const wchar_t* kCustomSchedulerHelp =
    L"Custom scheduler is a possibility to use the scheduler in specific positions outside the range defined by "
    L"scheduler levels.\nThis option should be on.";
constexpr const wchar_t* kTempRatioHelp =
    L"This field contains percentage ratio that specifies how much RAM can be occupied by temporary data (solved "
    L"subproblems) of currently solved problem.\nBeyond this ratio the solutions of the simplest positions (usually "
    L"#2 sub-problems) are removed.";
constexpr const wchar_t* kPrecalcRatioHelp =
    L"This field contains percentage ratio that specifies how much RAM can be occupied by precalculated data "
    L"(Nalimov endgame tablebases) loaded from local disk drive.\nBeyond this ratio the least recently used data is "
    L"removed. The data is in the program's own format (.lz4 and .lzw files under the folder Precalc); 4-piece "
    L"data comes with the standard installation.";
constexpr const wchar_t* kMainVariantSortHelp =
    L"This option has a direct effect on how engine analyzes position: moves in variant saved as 'Main variant' "
    L"will be treated as an indication for the engine how to sort moves - white moves from this variant will be "
    L"sorted as the best ones.\nIt can speed solving up considerably.";
constexpr const wchar_t* kTablebaseHelp =
    L"The engine can automatically take advantage of 7-piece Syzygy tablebases available online.\nThe value is "
    L"the number of first moves of White whose positions are queried online; 1 (the default) queries only the "
    L"position of the problem. The answers are stored per problem in the folder SavedTmpSyzygyData.";
constexpr const wchar_t* kClearOnStartHelp =
    L"This option applies only to first move of analysis and lets force analyzing position once again (all the "
    L"internal temporary data in memory are removed).\nIt is useful for testing the engine and normally off.";
constexpr const wchar_t* kPromptHeuristicsHelp =
    L"This option, when set on, causes to display heuristics selection dialog any time a search for mate (main "
    L"problem/first move) is started.\nWhen it is off, the dialog opens only when Ctrl is held while starting.";
constexpr const wchar_t* kShowMainVariantHelp =
    L"This option should usually be set on.\nThe main variant shown on navigation may spoil your own solving.";
constexpr const wchar_t* kLogMovesHelp =
    L"Setting this option on is not recommented and should be used with caution: it causes to a write log file (one "
    L"log file for each thread of analysis).\nThe logs are slow to write and huge; the scheduler should be off "
    L"while logging.";
constexpr const wchar_t* kTrayHelp =
    L"This option lets customize behaviour of program when user clicks Minimize button or uses Minimize from system "
    L"menu.\nNo = normal minimise; Yes = always to the notification area; Only with Ctrl key = to the notification "
    L"area when Ctrl is held (the default).";
constexpr const wchar_t* kSecondInstanceHelp =
    L"This option lets specify if (and how) to warn when starting a second (or further) instance of this "
    L"program:\nNo; Yes (a warning box); Only info in status bar.\nTwo instances solving at once share the "
    L"processor and the memory, and may overwrite each other's files.";
constexpr const wchar_t* kManualControlHelp =
    L"This options lets switch on/off possibility to manually change behaviour of the engine.\nIt is off by "
    L"default: skipping moves of White can cause false negatives, skipping moves of Black false positives.";

// The text must have static lifetime: the focus handlers set in AttachTooltips keep the bare
// pointer for as long as their field exists.
struct TOptionsTooltip {
    int id;
    const wchar_t* text;
};
// Each id listed must belong to a control made in BuildControls, because AttachTooltips uses the
// window it finds without testing it. The buttons of one radio group repeat the same help, so it
// appears whichever button the mouse is over. The six number fields that renew their tip must have
// an entry here.
constexpr TOptionsTooltip kTooltips[] = {
    {OD_THREADS, kThreadsHelp},
    {OD_LEVELS, kLevelsHelp},
    {OD_QUICK_MODE, kQuickModeHelp},
    {OD_SAFE_MODE, kQuickModeHelp},
    {OD_SCHEDULER_LEVELS, kSchedulerHelp},
    {OD_CUSTOM_SCHEDULER, kCustomSchedulerHelp},
    {OD_TEMP_RATIO, kTempRatioHelp},
    {OD_PRECALC_RATIO, kPrecalcRatioHelp},
    {OD_MAIN_VARIANT_SORT, kMainVariantSortHelp},
    {OD_LICHESS_LEVELS, kTablebaseHelp},
    {OD_CLEAR_ON_START, kClearOnStartHelp},
    {OD_PROMPT_HEURISTICS, kPromptHeuristicsHelp},
    {OD_SHOW_MAIN_VARIANT, kShowMainVariantHelp},
    {OD_LOG_MOVES, kLogMovesHelp},
    {OD_TRAY_NO, kTrayHelp},
    {OD_TRAY_YES, kTrayHelp},
    {OD_TRAY_CTRL, kTrayHelp},
    {OD_WARN_NO, kSecondInstanceHelp},
    {OD_WARN_YES, kSecondInstanceHelp},
    {OD_WARN_STATUS, kSecondInstanceHelp},
    {OD_MANUAL_NO, kManualControlHelp},
    {OD_MANUAL_YES, kManualControlHelp},
};

// The memory a ratio of the physical memory stands for; -1 describes the current limit.
std::wstring RatioMemoryText(long ratio, std::uint64_t currentLimit)
{
    // A negative ratio is the request for the limit in force; FillControls uses it when the dialog
    // opens.
    if (ratio < 0)
        return MemoryText(currentLimit);
    // Multiplied before the division so that the percentage loses nothing to rounding: 25 of 16384
    // MB gives 4096 MB, shown as "4.0 GB". The ratio is not held to 100 here, so typing 150 shows
    // one and a half times the physical memory; the range is enforced on OK or Save.
    return MemoryText(static_cast<std::uint64_t>(ratio) * GetTotalPhysicalMemory() / 100);
}

} // namespace

// Makes a new ratio take effect at once for the problems of the open collection, not just for
// later ones. ValidateOptionsDialog calls it when the limit in megabytes has changed.
void LimitOpenRegisters(std::uint8_t ratio)
{
    // The registers read their ratio from the register settings: hand the new one over first.
    TRegisterSettings settings = GetRegisterSettings();
    // Only the ratio is replaced in the copy just read, so the other register settings go back as
    // they were.
    settings.nMaxMemRatioForTempReg = ratio;
    SetRegisterSettings(settings);
    // Held for the whole walk, since the map of problems is shared and must not change under the
    // iteration.
    TCriticalSectionLock lock(g_collectionLock);
    // An entry of the map can be null, and so can a problem's register; both are passed over.
    for (const auto& [number, problem] : g_openCollection.m_problems)
        if (problem != nullptr && problem->GetTemporaryRegister() != nullptr)
            problem->GetTemporaryRegister()->SetMemoryLimits();
}

// Lenient reader for the fields where a sign is allowed: it takes the leading number and ignores
// what follows, so "6 levels" gives 6 and "-1" gives -1. Only the first 14 characters count. Empty
// text or text without a leading number gives no value, which lets the caller tell it from a typed
// 0.
std::optional<long> ReadOptionsTextNumber(const std::wstring& text)
{
    const std::wstring s = Trim(text.substr(0, 14));
    if (s.empty())
        return std::nullopt;
    // A number too large for long comes back as the largest or smallest long, so the range checks
    // of the callers still catch it.
    const long value = std::wcstol(s.c_str(), nullptr, 10);
    // wcstol returns 0 both for "0" and for text it cannot read, and the first character decides
    // between them: "0" and "00" are numbers, "abc" is not. A zero with a sign, such as "-0", also
    // counts as no number.
    if (value == 0 && s[0] != L'0')
        return std::nullopt;
    return value;
}

// Strict counterpart of ReadOptionsTextNumber for the percentages: apart from surrounding spaces
// nothing but digits is accepted. "007" gives 7, while "-5", "25%" and an empty field give no
// value.
std::optional<unsigned long> ReadUnsignedDialogField(const std::wstring& text)
{
    const std::wstring s = Trim(text.substr(0, 254));
    if (s.empty() || s.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    // Any run of digits is read, leading zeros and all; a value beyond 32 bits
    // reads as the largest one, which every range check refuses, never as what
    // a wrapped remainder would give.
    unsigned long long value = 0;
    // The cap is applied after each digit, so the product stays far inside 64 bits however long
    // the text is. For "4294967296" the first nine digits give 429496729, the last step gives
    // 4294967296, and that is cut to 4294967295; further digits leave it there.
    for (const wchar_t c : s)
        value = std::min<unsigned long long>(value * 10 + static_cast<unsigned long long>(c - L'0'), 0xFFFFFFFFull);
    return static_cast<unsigned long>(value);
}

// This and FormatTempRegisterMemory share one signature so that the constructor can pass either as
// a plain function pointer.
std::wstring FormatPrecalcDataMemory(long ratio) { return RatioMemoryText(ratio, Settings().precalcDataMemoryQuota); }

std::wstring FormatTempRegisterMemory(long ratio)
{
    // The setting is in megabytes and is widened to 64 bits before the shift: 4096 MB is already
    // 2^32 bytes, more than 32 bits can hold.
    return RatioMemoryText(ratio, std::uint64_t{Settings().tempRegisterMemoryLimitMB} << 20);
}

// The order of the steps matters. The controls must exist before they are filled or looked up by
// id, and the filling comes before the text handlers are bound, because SetValue raises wxEVT_TEXT
// too and the figures should first show the limits in force.
TOptionsDialog::TOptionsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, SelectTextByLanguage(L"Opcje", L"Options", L"Параметри"))
{
    BuildControls();
    PlaceOverOwnerAtDialogUnits(this, parent, wxPoint(20, 20));
    FillControls();
    Bind(wxEVT_BUTTON, &TOptionsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TOptionsDialog::OnSave, this, OD_SAVE);
    // Escape and the close box of a wxDialog also arrive as wxID_CANCEL, so they end in the same
    // handler as the button.
    Bind(wxEVT_BUTTON, &TOptionsDialog::OnCancel, this, wxID_CANCEL);
    // The figure beside a ratio follows the typing; a text that is no number leaves it.
    auto follow = [this](int field, int figure, std::wstring (*format)(long)) {
        // Everything is captured by value because the handler outlives this constructor; the
        // dialog pointer stays valid since the handler is bound to the dialog itself. The id
        // passed as the last argument limits it to the one field.
        Bind(
            wxEVT_TEXT,
            [this, field, figure, format](wxCommandEvent&) {
                // The strict reader is the one the validation uses for the ratios, so the figure
                // moves only for text made of digits. The range is not tested here.
                if (const auto ratio = ReadUnsignedDialogField(Field(field)->GetValue().ToStdWstring()))
                    static_cast<wxStaticText*>(FindWindow(figure))->SetLabel(format(static_cast<long>(*ratio)));
            },
            field);
    };
    // Each pair ties a ratio field to the static text beside it and to the function that words the
    // amount.
    follow(OD_TEMP_RATIO, OD_TEMP_MEMORY, &FormatTempRegisterMemory);
    follow(OD_PRECALC_RATIO, OD_PRECALC_MEMORY, &FormatPrecalcDataMemory);
    AttachTooltips();
}

// Must run after BuildControls, as it finds the controls by id.
void TOptionsDialog::AttachTooltips()
{
    // Each tip is the toolkit's own: its shape, width and window are the theme's (no balloon
    // or maximum width to set here), its text shown as it stands, with no mnemonic prefix.
    for (const auto& tip : kTooltips)
        FindWindow(tip.id)->SetToolTip(tip.text);
    // The help of each number field is made anew whenever the field loses the focus. (The
    // toolkit tells nobody when a tip hides, so nothing is made anew then.)
    for (const int id : {OD_THREADS, OD_LEVELS, OD_SCHEDULER_LEVELS, OD_TEMP_RATIO, OD_PRECALC_RATIO, OD_LICHESS_LEVELS}) {
        wxWindow* field = FindWindow(id);
        const auto tip = std::find_if(std::begin(kTooltips), std::end(kTooltips),
                                      [id](const TOptionsTooltip& t) { return t.id == id; });
        // Stops a number field added to the list above without a control or a tooltip entry,
        // before either is dereferenced below.
        TQ_CHECK(field != nullptr && tip != std::end(kTooltips));
        // The handler is bound to the field it captures, so it cannot outlive that pointer. The
        // text is copied as a pointer into a static string.
        field->Bind(wxEVT_KILL_FOCUS, [field, text = tip->text](wxFocusEvent& event) {
            field->UnsetToolTip();
            field->SetToolTip(text);
            // Lets the control go on with its own handling of the lost focus, which a bound
            // handler would otherwise swallow.
            event.Skip();
        });
    }
}

// Creates the controls row by row and hands them to PlaceAsTheTemplate. The order of the calls
// fixes both the row a control lands in and the tab order. All windows have the dialog as parent,
// which destroys them, so the raw pointers need no delete.
void TOptionsDialog::BuildControls()
{
    std::vector<TOptionsRow> rows;
    // Opens a new row. The rows must come out as many as the tops listed in PlaceAsTheTemplate.
    auto label = [&](const std::wstring& text) { rows.push_back({new wxStaticText(this, wxID_ANY, text), {}}); };
    // Fills the row opened last, so a label call has to come before it; with no row there is
    // nothing for back() to return.
    auto cells = [&](std::initializer_list<wxWindow*> windows) { rows.back().controls.assign(windows); };
    auto field = [&](int id) {
        // Eight average characters wide; the layout keeps at least this width.
        return new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 8, -1));
    };
    auto radio = [&](int id, const wchar_t* text, bool first = false) {
        // wxRB_GROUP starts a new group, and the buttons created after it join that group until
        // the next one that carries it. Leaving it off the first button would merge two rows, and
        // a choice in one would clear the other.
        return new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
    };
    auto check = [&](int id, const wchar_t* text = L"") { return new wxCheckBox(this, id, text); };

    label(SelectTextByLanguage(L"Liczba wątków ^ liczba poziomów wielowątkowości",
                               L"Num.of threads ^ num.of multithreading levels",
                               L"Кількість потоків ^ кількість рівнів багатопотоковості"));
    cells({field(OD_THREADS), new wxStaticText(this, wxID_ANY, L"^"), field(OD_LEVELS)});
    label(SelectTextByLanguage(L"Dodawaj powtórzone pozycje do danych tymczasowych",
                               L"Add repeated positions to temporary data",
                               L"Додавати повторені позиції до тимчасових даних"));
    cells({radio(OD_QUICK_MODE, SelectTextByLanguage(L"Tak (tryb szybki)", L"Yes (quick mode)", L"Так (швидкий режим)"),
                 true),
           radio(OD_SAFE_MODE,
                 SelectTextByLanguage(L"Nie (tryb bezpieczny)", L"No (safe mode)", L"Ні (безпечний режим)"))});
    label(SelectTextByLanguage(L"Maks. % pamięci RAM, jaki mogą zająć dane tymczasowe problemu",
                               L"Max. % of RAM that temporary data of a problem can occupy",
                               L"Макс. % оперативної пам'яті, який можуть займати тимчасові дані задачі"));
    cells({field(OD_TEMP_RATIO), new wxStaticText(this, OD_TEMP_MEMORY, wxEmptyString)});
    label(SelectTextByLanguage(L"Liczba poziomów harmonogramu (domyślnie=6, wył.=0)",
                               L"Num.of scheduler levels (default=6, off=0)",
                               L"Кількість рівнів планувальника (типово=6, вимк.=0)"));
    cells({field(OD_SCHEDULER_LEVELS),
           new wxStaticText(
               this, wxID_ANY,
               SelectTextByLanguage(L"Harmonogram niestandardowy", L"Custom scheduler", L"Нестандартний планувальник")),
           check(OD_CUSTOM_SCHEDULER)});
    label(SelectTextByLanguage(L"Używaj wariantu głównego jako wskazówek sortowania dla silnika",
                               L"Use main variant as sort indications for engine",
                               L"Використовувати головний варіант як вказівки сортування для рушія"));
    cells({check(OD_MAIN_VARIANT_SORT,
                 SelectTextByLanguage(L" (może przyspieszyć rozwiązywanie)", L" (can speed up solving)",
                                      L" (може пришвидшити розв'язування)"))});
    label(SelectTextByLanguage(L"Liczba poziomów obserwatora (domyślnie=0, wył.=0)",
                               L"Num.of observer levels (default=0, off=0)",
                               L"Кількість рівнів спостерігача (типово=0, вимк.=0)"));
    cells({field(OD_OBSERVER_LEVELS)});
    // Display only: FillControls shows the setting, but the user cannot edit it and
    // ValidateOptionsDialog does not read it.
    Field(OD_OBSERVER_LEVELS)->Disable();
    label(SelectTextByLanguage(L"Maks. % pamięci, jaki mogą zająć dane przeliczone/Nalimova",
                               L"Max. % of memory that precalculated/Nalimov data can occupy",
                               L"Макс. % пам'яті, який можуть займати попередньо обчислені дані/Налімова"));
    cells({field(OD_PRECALC_RATIO), new wxStaticText(this, OD_PRECALC_MEMORY, wxEmptyString)});
    label(std::wstring(SelectTextByLanguage(L"Liczba poziomów ruchów z rozwiązaniami pobieranymi z ",
                                            L"Num.of move levels with solutions taken from ",
                                            L"Кількість рівнів ходів із розв'язками, взятими з ")) +
          kTablebaseAddress +
          SelectTextByLanguage(L" (domyślnie=1, wył.=0, także w GUI wył.=-1)",
                               L" (default=1, off=0, even in GUI off=-1)",
                               L" (типово=1, вимк.=0, навіть у GUI вимк.=-1)"));
    cells({field(OD_LICHESS_LEVELS)});
    label(SelectTextByLanguage(L"Zawsze czyść dane tymczasowe przy rozpoczęciu rozwiązywania",
                               L"Always clear temporary data when starting solving",
                               L"Завжди очищати тимчасові дані на початку розв'язування"));
    cells({check(OD_CLEAR_ON_START)});
    label(SelectTextByLanguage(L"Zawsze wyświetlaj okno wyboru heurystyk",
                               L"Always display heuristics selection dialog",
                               L"Завжди показувати вікно вибору евристик"));
    cells({check(OD_PROMPT_HEURISTICS)});
    label(SelectTextByLanguage(L"Zawsze wyświetlaj wariant główny przy przejściu do problemu",
                               L"Always display main variant when navigating to a problem",
                               L"Завжди показувати головний варіант при переході до задачі"));
    cells({check(OD_SHOW_MAIN_VARIANT)});
    label(SelectTextByLanguage(L"Minimalizuj program do obszaru powiadomień (zasobnik)",
                               L"Minimize program to notification area (sys.tray)",
                               L"Згортати програму в область сповіщень (трей)"));
    // Used by the tray, second instance and manual control rows; the manual row takes only the
    // "No" and has a longer text for its "Yes".
    const wchar_t* no = SelectTextByLanguage(L"Nie", L"No", L"Ні");
    const wchar_t* yes = SelectTextByLanguage(L"Tak", L"Yes", L"Так");
    cells({radio(OD_TRAY_NO, no, true), radio(OD_TRAY_YES, yes),
           radio(OD_TRAY_CTRL,
                 SelectTextByLanguage(L"Tylko z klawiszem Ctrl", L"Only with Ctrl key", L"Лише з клавішею Ctrl"))});
    label(SelectTextByLanguage(L"Zapisuj pełny dziennik analizy (niezalecane)",
                               L"Write full log of analysis (unrecommended)",
                               L"Записувати повний журнал аналізу (не рекомендовано)"));
    cells({check(OD_LOG_MOVES)});
    label(SelectTextByLanguage(L"Ostrzegaj, gdy to nie pierwsza kopia programu",
                               L"Warn if not the first instance of program",
                               L"Попереджати, якщо це не перший екземпляр програми"));
    cells({radio(OD_WARN_NO, no, true), radio(OD_WARN_YES, yes),
           radio(OD_WARN_STATUS, SelectTextByLanguage(L"Tylko informacja na pasku stanu", L"Only info in status bar",
                                                      L"Лише повідомлення в рядку стану"))});
    label(SelectTextByLanguage(L"Włącz ręczne sterowanie silnikiem", L"Enable manual engine control",
                               L"Увімкнути ручне керування рушієм"));
    cells({radio(OD_MANUAL_NO, no, true),
           radio(OD_MANUAL_YES,
                 SelectTextByLanguage(L"Tak (niezalecane)", L"Yes (not recommended)", L"Так (не рекомендовано)"))});

    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    // Makes Enter press OK.
    ok->SetDefault();
    // The buttons appear from left to right in the order of this list: save, OK, cancel.
    PlaceAsTheTemplate(rows, {new wxButton(this, OD_SAVE, SelectTextByLanguage(L"&Zapisz ustawienia", L"&Save settings",
                                                                               L"&Зберегти налаштування")),
                              ok, new wxButton(this, wxID_CANCEL, SelectTextByLanguage(L"&Anuluj", L"&Cancel", L"&Скасувати"))});
}

// The template's places in dialog units: the labels in a column at x 15, 250
// wide, the fields and buttons from x 270, one row at each of the tops below,
// the push buttons at y 250, the client area 430 x 280.
void TOptionsDialog::PlaceAsTheTemplate(const std::vector<TOptionsRow>& rows, const std::vector<wxButton*>& buttons)
{
    // One top for each label call in BuildControls. The eighth row, the online tablebase levels,
    // has 25 units before the next top where others have 15, which gives its label, long because
    // of the address in it, room to wrap.
    constexpr int kRowTops[] = {10, 25, 40, 55, 70, 85, 100, 115, 140, 155, 170, 185, 200, 215, 230};
    constexpr int kLabelLeft = 15, kLabelWidth = 250, kFieldsLeft = 270, kButtonsTop = 250;
    constexpr int kRowPitch = 15, kWidth = 430, kHeight = 280;
    // Pixels between the controls of one row (the template gives the first one's place only).
    constexpr int kGap = 6;
    // The loop below indexes kRowTops by row number, so a row added without a top would read past
    // the array.
    TQ_CHECK(rows.size() == std::size(kRowTops));
    const int labelWidth = ConvertDialogToPixels(wxSize(kLabelWidth, 0)).x;
    const int fieldsLeft = ConvertDialogToPixels(wxPoint(kFieldsLeft, 0)).x;
    const int pitch = ConvertDialogToPixels(wxSize(0, kRowPitch)).y;
    // Starts as the template's client area and only grows, so wide fonts or long translations
    // enlarge the dialog and do not cut off its controls.
    wxSize room = ConvertDialogToPixels(wxSize(kWidth, kHeight));
    // Each control at least as large as its text needs; in a row no higher than the row, so that rows do not overlap.
    const auto placeLeftToRight = [&](const std::vector<wxWindow*>& controls, int top, int highest) {
        int x = fieldsLeft;
        for (wxWindow* control : controls) {
            const wxSize best = control->GetBestSize();
            // The larger of the two widths: a control with a preset size, such as a number field,
            // keeps it, and one with a long text gets what the text needs.
            const int width = std::max(best.x, control->GetSize().x);
            control->SetSize(x, top, width, std::min(best.y, highest));
            x += width + kGap;
            // Pushes the client area out to the right and bottom edge of this control plus a gap;
            // IncTo never shrinks it.
            room.IncTo(wxSize(x, control->GetRect().GetBottom() + kGap));
        }
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int top = ConvertDialogToPixels(wxPoint(0, kRowTops[i])).y;
        // A label wider than its column breaks into lines within it.
        rows[i].label->Wrap(labelWidth);
        rows[i].label->SetSize(wxRect(ConvertDialogToPixels(wxPoint(kLabelLeft, kRowTops[i])),
                                      rows[i].label->GetBestSize()));
        // One pixel less than the row pitch, so the controls of neighbouring rows do not touch.
        placeLeftToRight(rows[i].controls, top, pitch - 1);
    }
    // No row follows the buttons, so their height is not limited. The list is copied because the
    // helper takes wxWindow pointers.
    placeLeftToRight(std::vector<wxWindow*>(buttons.begin(), buttons.end()),
                     ConvertDialogToPixels(wxPoint(0, kButtonsTop)).y, std::numeric_limits<int>::max());
    // Comes last, once every control has had its say in the size.
    SetClientSize(room);
}

// Check, Radio and Field cast without testing, so the id passed must be that of a control of the
// matching kind made in BuildControls.
wxCheckBox* TOptionsDialog::Check(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }
wxRadioButton* TOptionsDialog::Radio(int id) const { return static_cast<wxRadioButton*>(FindWindow(id)); }
wxTextCtrl* TOptionsDialog::Field(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

// Reads the settings into the controls and changes no setting. ValidateOptionsDialog is its
// reverse, and a new option needs a line in both.
void TOptionsDialog::FillControls()
{
    Field(OD_THREADS)->SetValue(std::to_wstring(SolveShared().threadCount.Count()));
    Field(OD_LEVELS)->SetValue(std::to_wstring(Settings().multithreadingLevels));
    Field(OD_SCHEDULER_LEVELS)->SetValue(std::to_wstring(Settings().schedulerLevels));
    Field(OD_OBSERVER_LEVELS)->SetValue(std::to_wstring(Settings().observerLevels));
    Field(OD_PRECALC_RATIO)->SetValue(std::to_wstring(Settings().maxMemRatioForPrecalculatedData));
    Field(OD_TEMP_RATIO)->SetValue(std::to_wstring(Settings().maxMemRatioForTempReg));
    Field(OD_LICHESS_LEVELS)->SetValue(std::to_wstring(Settings().lichessLevels));
    // The -1 asks for the limits in force, not for the ratio times the physical memory. Once the
    // user edits a ratio, the figure beside it is computed from the typed number.
    static_cast<wxStaticText*>(FindWindow(OD_PRECALC_MEMORY))->SetLabel(FormatPrecalcDataMemory(-1));
    static_cast<wxStaticText*>(FindWindow(OD_TEMP_MEMORY))->SetLabel(FormatTempRegisterMemory(-1));
    // Setting one radio button clears the others of its group, so only the chosen one needs a
    // call.
    Radio(Settings().quickMode ? OD_QUICK_MODE : OD_SAFE_MODE)->SetValue(true);
    Check(OD_CUSTOM_SCHEDULER)->SetValue(Settings().customScheduler);
    Check(OD_MAIN_VARIANT_SORT)->SetValue(Settings().useMainVariantAsSortIndications);
    Check(OD_CLEAR_ON_START)->SetValue(Settings().clearRegisterOnStartSolving);
    Check(OD_PROMPT_HEURISTICS)->SetValue(Settings().promptHeuristics);
    Check(OD_SHOW_MAIN_VARIANT)->SetValue(Settings().showMainVariant);
    Check(OD_LOG_MOVES)->SetValue(Settings().logMoves);
    // 0 is No, 1 is Yes, and any other value selects the Ctrl choice.
    Radio(Settings().minimizeToTray == 0   ? OD_TRAY_NO
          : Settings().minimizeToTray == 1 ? OD_TRAY_YES
                                           : OD_TRAY_CTRL)
        ->SetValue(true);
    // The coding differs from the tray setting above: 2 is Yes, and 1, like any other value except
    // 0, is the status bar choice. ValidateOptionsDialog writes the same codes back.
    Radio(Settings().warnAboutSecondInstanceOfProgram == 0   ? OD_WARN_NO
          : Settings().warnAboutSecondInstanceOfProgram == 2 ? OD_WARN_YES
                                                  : OD_WARN_STATUS)
        ->SetValue(true);
    Radio(Settings().enableManualEngineControl ? OD_MANUAL_YES : OD_MANUAL_NO)->SetValue(true);
}

// Besides checking, this applies the settings. Each field is written as soon as it passes, and the
// first one refused rolls back the earlier ones, shows why and returns false with the dialog still
// open. The refusals all come before the check boxes and radio buttons are read; the later
// messages only inform. threadSettingsChanged is assigned only when no field was refused.
bool TOptionsDialog::ValidateOptionsDialog(bool& threadSettingsChanged)
{
    // Must stay ahead of the first EditSettings call, or a refusal would restore values that were
    // already new.
    const TOptionsSnapshot before;
    auto refuse = [&](const std::wstring& message) {
        // Restored before the message box opens, since the box serves events while it waits and
        // the half-applied settings should be gone by then.
        before.Restore();
        ShowMessageBoxByLanguage(this, message, TCaption::Information, wxOK | wxICON_INFORMATION);
        return false;
    };
    const std::uint64_t memory = GetTotalPhysicalMemory();

    const auto precalc = ReadUnsignedDialogField(Field(OD_PRECALC_RATIO)->GetValue().ToStdWstring());
    // An empty field, stray characters and anything above 100 all end here, and the cast to 8 bits
    // below relies on it.
    if (!precalc || *precalc > 100)
        return refuse(
            SelectTextByLanguage(L"Niepoprawna wartość w polu z udziałem pamięci dla danych przeliczonych.",
                                 L"Improper value in field with memory ratio for precalculated data.",
                                 L"Неправильне значення в полі з часткою пам'яті для попередньо обчислених даних."));
    EditSettings().maxMemRatioForPrecalculatedData = static_cast<std::uint8_t>(*precalc);
    // The quota in bytes, computed in 64 bits and multiplied first: 25 percent of 8 GB (8589934592
    // bytes) gives 2147483648, which is 2 GB.
    EditSettings().precalcDataMemoryQuota = *precalc * memory / 100;

    const auto temp = ReadUnsignedDialogField(Field(OD_TEMP_RATIO)->GetValue().ToStdWstring());
    if (!temp || *temp > 100)
        return refuse(SelectTextByLanguage(L"Niepoprawna wartość w polu z udziałem pamięci dla danych tymczasowych.",
                                           L"Improper value in field with memory ratio for temporary data.",
                                           L"Неправильне значення в полі з часткою пам'яті для тимчасових даних."));
    // Only the ratio is set here. The limit in megabytes that follows from it waits until nothing
    // can be refused any more, because the snapshot does not hold it.
    EditSettings().maxMemRatioForTempReg = static_cast<std::uint8_t>(*temp);

    const auto scheduler = ReadOptionsTextNumber(Field(OD_SCHEDULER_LEVELS)->GetValue().ToStdWstring());
    // The limits are tested on the long value, before it is narrowed to 16 bits. Text without a
    // number is refused as well and is not taken as 0.
    if (!scheduler || *scheduler < 0 || *scheduler > kMaxSchedulerLevels)
        return refuse(SelectTextByLanguage(L"Niepoprawna liczba poziomów harmonogramu (min=0, max=",
                                           L"Invalid number of scheduler levels (min=0, max=",
                                           L"Неправильна кількість рівнів планувальника (min=0, max=") +
                      std::to_wstring(kMaxSchedulerLevels) + L").");
    EditSettings().schedulerLevels = static_cast<std::int16_t>(*scheduler);

    const auto lichess = ReadOptionsTextNumber(Field(OD_LICHESS_LEVELS)->GetValue().ToStdWstring());
    // The lower bound is -1 and not 0, as -1 switches the online queries off in the user interface
    // too. That is why this field goes through the reader that accepts a sign.
    if (!lichess || *lichess < -1 || *lichess > kMaxLichessLevels)
        return refuse(std::wstring(SelectTextByLanguage(
                          L"Niepoprawna liczba poziomów analizy z rozwiązaniami pobieranymi z ",
                          L"Invalid number of levels of analysis with solutions dowanloaded from ",
                          L"Неправильна кількість рівнів аналізу з розв'язками, завантаженими з ")) +
                      kTablebaseAddress + L" (min=-1, max=" + std::to_wstring(kMaxLichessLevels) + L").");
    EditSettings().lichessLevels = static_cast<std::int16_t>(*lichess);

    // The thread fields are never refused: a number out of range is brought into range, and a
    // text that holds no number reads 0.
    long threads = ReadOptionsTextNumber(Field(OD_THREADS)->GetValue().ToStdWstring()).value_or(0);
    // A negative number or one above 64 becomes 64, and 0 becomes 1: -3 and 100 both give 64, an
    // empty field gives 1. The user is not told about it.
    threads = threads < 0 || threads > kMaxThreads ? kMaxThreads : threads == 0 ? 1 : threads;

    long levels = 1;
    // With a single thread the levels field is not even read and the level stays 1.
    if (threads >= 2) {
        levels = ReadOptionsTextNumber(Field(OD_LEVELS)->GetValue().ToStdWstring()).value_or(0);
        // A negative number quietly becomes 1. Zero, which also stands for unreadable text,
        // becomes 1 and a number above 64 becomes 64, both with a message.
        if (levels < 0)
            levels = 1;
        else if (levels == 0 || levels > kMaxThreads) {
            levels = levels == 0 ? 1 : kMaxThreads;
            ShowMessageBoxByLanguage(this, L"Improper value in multithreading levels option: value truncated/adjusted",
                                     TCaption::Information, wxOK | wxICON_INFORMATION);
        }
    }
    // Taken over before the total is checked; if the check below refuses, the snapshot puts back
    // the old count and levels.
    SolveShared().threadCount.Choose(static_cast<int>(threads));
    EditSettings().multithreadingLevels = static_cast<std::uint8_t>(levels);

    long budget = 0;
    // Sums the powers of the thread count over the levels: 4 threads on 2 levels give 4 + 16 = 20.
    // The loop ends as soon as the sum is over the limit, so the power cannot overflow: it grows
    // by a factor of at most 64 beyond an accepted sum.
    for (long power = 1, level = 0; level < levels && budget <= kMaxThreadBudget; ++level) {
        power *= threads;
        budget += power;
    }
    // For 64 threads, 2 levels give 64 + 4096 = 4160 and pass, while a third adds 262144 and is
    // refused. This is the last check that can refuse; settings written below it need no place in
    // the snapshot.
    if (budget > kMaxThreadBudget)
        return refuse(SelectTextByLanguage(L"Zbyt wiele wątków i/lub poziomów wielowątkowości.",
                                           L"Too many threads and/or multithreading levels.",
                                           L"Забагато потоків та/або рівнів багатопотоковості."));
    // Compares the adjusted numbers, not the typed text, with those from before, so typing 100
    // while 64 is in force counts as no change. OnSave uses the result for its note, OnOk ignores
    // it.
    threadSettingsChanged = threads != before.threads || levels != before.levels;

    const bool manual = Radio(OD_MANUAL_YES)->GetValue();
    if (manual != Settings().enableManualEngineControl) {
        // The warning appears only when the control is being switched on, but the setting and the
        // menu texts below follow a change in either direction.
        if (manual)
            ShowMessageBoxByLanguage(
                this,
                SelectTextByLanguage(L"Ręczne sterowanie silnikiem (dostępne z menu kontekstowego obszaru postępu) "
                                     L"należy stosować bardzo ostrożnie, w przeciwnym razie może prowadzić do "
                                     L"pominięcia rozwiązań lub fałszywych wyników.",
                                     L"Note that manual engine control (reachable from context menu in progress info "
                                     L"area) should be used very carefully, otherwise can result in skipping "
                                     L"solutions or false positives.",
                                     L"Ручне керування рушієм (доступне з контекстного меню області поступу) слід "
                                     L"використовувати дуже обережно, інакше воно може призвести до пропуску "
                                     L"розв'язків або хибних результатів."),
                TCaption::Warning, wxOK | wxICON_INFORMATION);
        EditSettings().enableManualEngineControl = manual;
        bool updated = false;
        // With no main window, or one that does not offer these services, the cast gives null and
        // the menu is left alone.
        if (auto* window = dynamic_cast<TMainWindowServices*>(MainWindowOrNull()))
            SetAnalysisOrderMenuTexts(window->Menus(), updated);
    }
    EditSettings().quickMode = Radio(OD_QUICK_MODE)->GetValue();
    EditSettings().promptHeuristics = Check(OD_PROMPT_HEURISTICS)->GetValue();
    EditSettings().showMainVariant = Check(OD_SHOW_MAIN_VARIANT)->GetValue();
    EditSettings().logMoves = Check(OD_LOG_MOVES)->GetValue();
    // The reverse of FillControls: No is 0, Yes is 1, Ctrl is 2.
    EditSettings().minimizeToTray = Radio(OD_TRAY_NO)->GetValue() ? 0 : Radio(OD_TRAY_YES)->GetValue() ? 1 : 2;
    // Here Yes is 2 and the status bar choice is 1, matching how FillControls reads the setting.
    EditSettings().warnAboutSecondInstanceOfProgram = Radio(OD_WARN_NO)->GetValue()    ? 0
                                                      : Radio(OD_WARN_YES)->GetValue() ? 2
                                                                                       : 1;
    EditSettings().clearRegisterOnStartSolving = Check(OD_CLEAR_ON_START)->GetValue();
    EditSettings().customScheduler = Check(OD_CUSTOM_SCHEDULER)->GetValue();
    EditSettings().useMainVariantAsSortIndications = Check(OD_MAIN_VARIANT_SORT)->GetValue();

    // This and the next message test the settings just written, so they have to stay below the
    // assignments. Neither changes a value or keeps the dialog open.
    if (Settings().logMoves && Settings().schedulerLevels != 0)
        ShowMessageBoxByLanguage(
            this,
            SelectTextByLanguage(L"Pełne rejestrowanie analizy jest włączone. Zaleca się wyłączenie harmonogramu dla "
                                 L"czytelności/liniowości zapisów dziennika.",
                                 L"Full analysis logging is on. It is highly recommended to switch off scheduler for "
                                 L"readability/linearity of log records.",
                                 L"Повне журналювання аналізу увімкнено. Наполегливо рекомендується вимкнути "
                                 L"планувальник для читабельності/лінійності записів журналу."),
            TCaption::Warning, wxOK | wxICON_INFORMATION);
    if (Settings().schedulerLevels == 0 && Settings().customScheduler)
        ShowMessageBoxByLanguage(
            this,
            SelectTextByLanguage(L"Uwaga: z powodu SchedulerLevels=0 harmonogram niestandardowy będzie wyłączony",
                                 L"Note: Due to SchedulerLevels=0, Custom scheduler will be off",
                                 L"Увага: через SchedulerLevels=0 нестандартний планувальник буде вимкнено"),
            TCaption::Warning, wxOK | wxICON_INFORMATION);
    // Reduced to megabytes first and then to the percentage: 16384 MB at 25 percent gives 4096.
    // FormatTempRegisterMemory shows this value when the dialog is next opened.
    const auto limit = static_cast<std::uint32_t>((memory >> 20) * Settings().maxMemRatioForTempReg / 100);
    // The open registers are touched only if the limit really moved, so pressing OK without a
    // change here does not walk the collection.
    if (limit != Settings().tempRegisterMemoryLimitMB) {
        EditSettings().tempRegisterMemoryLimitMB = limit;
        LimitOpenRegisters(Settings().maxMemRatioForTempReg);
    }
    return true;
}

// Closes the dialog whether it was opened modally or not. EndModal may be called only while the
// modal loop runs; otherwise the result is stored and the window is merely hidden, and its owner
// still has to destroy it.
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
    // After a refusal the dialog stays open with the typed values, so the user can correct the
    // field.
    if (!ValidateOptionsDialog(threadsChanged))
        return;
    // Only reached once every field has passed and the settings are complete.
    PublishSettingsToEngine();
    Finish(wxID_OK);
}

void TOptionsDialog::OnSave(wxCommandEvent&)
{
    bool threadsChanged = false;
    if (!ValidateOptionsDialog(threadsChanged))
        return;
    // The thread count and levels chosen apply to this run; the note tells the user before the
    // saving that they are not stored.
    if (threadsChanged)
        ShowMessageBoxByLanguage(this,
                                 SelectTextByLanguage(L"Ustawienia wątków nie zostaną zapisane",
                                                      L"Note that thread settings will not be saved",
                                                      L"Налаштування потоків не буде збережено"),
                                 TCaption::Information, wxOK | wxICON_INFORMATION);
    SaveOptions();
    Finish(wxID_OK);
}

// Nothing has to be undone: the settings are written only in ValidateOptionsDialog, and a refused
// attempt there has already restored them.
void TOptionsDialog::OnCancel(wxCommandEvent&) { Finish(wxID_CANCEL); }

// Blocks until the dialog is closed; the dialog lives on the stack and is gone on return.
void ShowOptionsDialog(wxWindow* owner)
{
    TOptionsDialog dialog(owner);
    // Save also ends with wxID_OK, so the owner is repainted after either button but not after a
    // cancel. The background is not erased first, and without an owner there is nothing to
    // repaint.
    if (dialog.ShowModal() == wxID_OK && owner != nullptr)
        owner->Refresh(false);
}
