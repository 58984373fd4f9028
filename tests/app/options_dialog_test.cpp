/*
 * Drives the options dialog by filling its fields and sending button events, then checks the
 * settings in memory, the options file, the recorded message boxes and the return code. Settings,
 * thread count, language and program folder are shared by the whole process, so the fixture puts
 * the options back to their defaults around its tests, and a test that switches the language sets
 * it again at its end. State is prepared before a dialog is built, because the dialog fills its
 * fields from it. The last fields to be trusted are the texts themselves: how typed numbers are
 * read is checked separately, without a window.
 */
#include "app/options_dialog.h"
#include "app/text_utils.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "app/file_utils.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "open_collection_fixture.h"
#include "registers/temporary/aggregated_register.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/ui_dispatch.h"
#include "platform/program_folder.h"
#include "support/control_fit.h"
#include "support/private_display.h"
#include "support/temp_folder.h"
#include "wx_test_app.h"

namespace {

// Gives the dialog tests a program folder of their own, so that options.ini is read and written in
// a temporary folder and not beside the program.
class OptionsDialogTest : public TRecordedBoxesTest {
protected:
    void SetUp() override
    {
        // Without the toolkit nothing has been changed yet, and TearDown leaves early as well.
        if (ToolkitMissing())
            return;
        // The old folder has to be read before it is replaced, or TearDown would restore the
        // temporary one.
        m_savedFolder = platform::ProgramFolder();
        platform::SetProgramFolder(m_folder.Path());
        TRecordedBoxesTest::SetUp();
        ResetOptionsToDefaults();
    }
    void TearDown() override
    {
        // After an early return from SetUp the saved folder is still an empty path, which must not
        // be set as the program folder.
        if (!s_ready)
            return;
        TRecordedBoxesTest::TearDown();
        ResetOptionsToDefaults();
        // Resetting changes the settings only; publishing them hands the defaults on to the
        // engine, so that no later test runs with values a dialog took over here.
        PublishSettingsToEngine();
        platform::SetProgramFolder(m_savedFolder);
    }
    // Sends the button's event straight to the dialog, with no modal loop and no mouse. The
    // handler has run when this returns, so messages, settings and return code can be checked at
    // once.
    void Press(TOptionsDialog& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    // The default text tells a key that is absent from the file apart from one stored with an
    // empty value.
    std::string FileValue(const char* key) { return OptionsIni().ReadString(kOptionsSection, key, "<missing>"); }

    const support::TTempFolder m_folder{"tq_options"};
    std::filesystem::path m_savedFolder;
};

constexpr int kSave = 955;

} // namespace

TEST_F(OptionsDialogTest, EveryShownKeyRoundTripsThroughTheDialog)
{
    // Values away from the defaults, as the file stores them.
    const std::string ini = "[chess]\nMultithreadingLevels=3\nQuickMode=0\nMaxMemRatioForTempReg=33\n"
                            "SchedulerLevels=4\nCustomScheduler=0\nUseMainVariantAsSortIndications=1\n"
                            "ObserverLevels=2\nMaxMemRatioForPrecalculatedData=17\nLichessLevels=-1\n"
                            "ClearRegisterOnStartSolving=1\nPromptHeuristics=1\nShowMainVariant=0\n"
                            "MinimizeToTray=1\nLogMoves=1\nWarnAboutSecondInstanceOfProgram=0\n"
                            "EnableManualEngineControl=1\n";
    std::ofstream(m_folder.Path() / "options.ini") << ini;
    LoadOptions();
    // The thread count is not among the keys of the file, so it is chosen here. With three levels,
    // 4 threads make 4 + 16 + 64 = 84, which passes the check on the total.
    SolveShared().threadCount.Choose(4);
    // Boxes from loading must not count towards the single one expected from the save.
    messages.clear();
    {
        TOptionsDialog dialog(nullptr);
        Press(dialog, kSave);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    }
    // Only the logging warning (the scheduler is on): nothing was refused.
    EXPECT_EQ(messages.size(), 1u);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"MultithreadingLevels", "3"}, {"QuickMode", "0"}, {"MaxMemRatioForTempReg", "33"},
        {"SchedulerLevels", "4"}, {"CustomScheduler", "0"}, {"UseMainVariantAsSortIndications", "1"},
        {"ObserverLevels", "2"}, {"MaxMemRatioForPrecalculatedData", "17"}, {"LichessLevels", "-1"},
        {"ClearRegisterOnStartSolving", "1"}, {"PromptHeuristics", "1"}, {"ShowMainVariant", "0"},
        {"MinimizeToTray", "1"}, {"LogMoves", "1"}, {"WarnAboutSecondInstanceOfProgram", "0"},
        {"EnableManualEngineControl", "1"},
    };
    // The key is printed on failure, as the values alone repeat too often to tell which option
    // went wrong.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(FileValue(key), value) << key;
}

TEST_F(OptionsDialogTest, OutOfRangeValueIsRefusedAndNeverWritten)
{
    struct TCase {
        int id;
        const wchar_t* text;
        std::wstring message;
    };
    // Each row breaks one limit: 12 is above 9, "x" is no number but gets the same message as a
    // number out of range, 101 is above a full hundred per cent, and -2 is just below the -1 that
    // field 987 still accepts.
    const TCase cases[] = {
        {925, L"12", L"Invalid number of scheduler levels (min=0, max=9)."},
        {925, L"x", L"Invalid number of scheduler levels (min=0, max=9)."},
        {951, L"101", L"Improper value in field with memory ratio for temporary data."},
        {969, L"-5", L"Improper value in field with memory ratio for precalculated data."},
        {987, L"-2", L"Invalid number of levels of analysis with solutions dowanloaded from "
                     L"https://tablebase.lichess.ovh (min=-1, max=255)."},
    };
    for (const auto& c : cases) {
        // Every case starts from the defaults, and the dialog is built only afterwards so that its
        // other fields hold valid values and just the one bad field can be refused.
        ResetOptionsToDefaults();
        const auto precalcBefore = Settings().maxMemRatioForPrecalculatedData;
        messages.clear();
        TOptionsDialog dialog(nullptr);
        dialog.Field(969)->SetValue(L"42"); // taken over before the bad field, then put back
        dialog.Field(c.id)->SetValue(c.text);
        Press(dialog, kSave);
        // An assertion and not an expectation, because the next line reads the first message.
        ASSERT_EQ(messages.size(), 1u) << c.id;
        EXPECT_EQ(messages[0], c.message);
        // A dialog that was never ended still has the return code 0, whereas an accepted one gives
        // wxID_OK.
        EXPECT_EQ(dialog.GetReturnCode(), 0); // still open
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "options.ini"));
        // In the row for 969 the bad text replaces the 42 typed before it, so there the field has
        // no accepted value to put back.
        if (c.id != 969) {
            EXPECT_EQ(Settings().maxMemRatioForPrecalculatedData, precalcBefore);
        }
    }
}

TEST_F(OptionsDialogTest, ThreadFieldsAreAdjustedNotRefused)
{
    // Validation is called directly here, so the dialog stays open and the same one can be tried
    // again with other values.
    TOptionsDialog dialog(nullptr);
    dialog.Field(861)->SetValue(L"200");
    dialog.Field(866)->SetValue(L"0");
    bool changed = false;
    // 64 threads on one level pass the budget; the level's adjustment is told.
    EXPECT_TRUE(dialog.ValidateOptionsDialog(changed));
    // The 200 typed is cut to 64 without a message of its own; the first box is about the levels,
    // where 0 became 1.
    EXPECT_EQ(SolveShared().threadCount.Count(), 64);
    EXPECT_EQ(Settings().multithreadingLevels, 1);
    EXPECT_EQ(messages.at(0), L"Improper value in multithreading levels option: value truncated/adjusted");
    dialog.Field(866)->SetValue(L"3");
    messages.clear();
    // The sum is 64 + 4096 + 262144 = 266304 threads. This is refused outright, unlike a single
    // value out of range, which is adjusted.
    EXPECT_FALSE(dialog.ValidateOptionsDialog(changed)); // 64 + 64^2 + 64^3 threads
    EXPECT_EQ(messages.at(0), L"Too many threads and/or multithreading levels.");
}

TEST_F(OptionsDialogTest, ThreadFieldsWithoutANumberReadZeroAndAreNeverRefused)
{
    struct TCase {
        const wchar_t* threads;
        const wchar_t* levels;
        int threadCount;
        int multithreadingLevels;
        bool bAdjustedBox;
    };
    // A thread count of 0 decides the outcome before the levels matter: the first row ends with
    // one level although 2 was typed, and the second shows no box although "abc" is no number.
    const TCase cases[] = {
        {L"abc", L"2", 1, 1, false}, // 0 threads: one thread, one level, the levels not read
        {L"", L"abc", 1, 1, false},
        {L"4", L"abc", 4, 1, true}, // 0 levels: one, with the adjustment box
        {L"4", L"", 4, 1, true},
    };
    for (const auto& c : cases) {
        // Starting from 6 threads and 2 levels, which no row expects, shows that both results come
        // from the dialog and are not left over.
        SolveShared().threadCount.Choose(6);
        EditSettings().multithreadingLevels = 2;
        messages.clear();
        TOptionsDialog dialog(nullptr);
        dialog.Field(861)->SetValue(c.threads);
        dialog.Field(866)->SetValue(c.levels);
        Press(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << c.threads << " ^ " << c.levels;
        EXPECT_EQ(SolveShared().threadCount.Count(), c.threadCount);
        EXPECT_EQ(Settings().multithreadingLevels, c.multithreadingLevels);
        const std::vector<std::wstring> adjusted{L"Improper value in multithreading levels option: value truncated/adjusted"};
        // Comparing whole lists checks the text and also that no second box appeared.
        EXPECT_EQ(messages, c.bAdjustedBox ? adjusted : std::vector<std::wstring>{}) << c.threads << " ^ " << c.levels;
    }
}

TEST_F(OptionsDialogTest, TheMemoryFiguresFollowTheRatiosAsTyped)
{
    TOptionsDialog dialog(nullptr);
    // Reads the label anew at each call, since the figure changes while the dialog is open.
    auto figure = [&](int id) { return dialog.FindWindow(id)->GetLabel().ToStdWstring(); };
    EXPECT_EQ(figure(952), FormatTempRegisterMemory(-1));
    EXPECT_EQ(figure(970), FormatPrecalcDataMemory(-1));
    // SetValue sends a text event as typing does, and that event brings the figure up to date; no
    // button is pressed in this test.
    dialog.Field(951)->SetValue(L"50");
    EXPECT_EQ(figure(952), FormatTempRegisterMemory(50));
    dialog.Field(969)->SetValue(L"150"); // no range check while typing
    EXPECT_EQ(figure(970), FormatPrecalcDataMemory(150));
    dialog.Field(969)->SetValue(L"15x"); // not a number: the figure stays
    EXPECT_EQ(figure(970), FormatPrecalcDataMemory(150));

    // Half of the physical memory, in GB from 1000 MB on, one decimal.
    const std::uint64_t halfMB = (GetTotalPhysicalMemory() * 50 / 100) >> 20;
    const std::wstring half = FormatTempRegisterMemory(50);
    // The unit changes at 1000 MB but the division is by 1024: 999 gives "999 MB", 1000 gives 0.98
    // and so "1.0 GB", and 8192 gives "8.0 GB".
    if (halfMB < 1000) {
        EXPECT_EQ(half, std::to_wstring(halfMB) + L" MB");
    } else {
        wchar_t expected[32];
        std::swprintf(expected, 32, L"%0.1f GB", static_cast<double>(halfMB) / 1024);
        EXPECT_EQ(half, expected);
    }
}

TEST_F(OptionsDialogTest, EveryControlWithHelpCarriesItsText)
{
    TOptionsDialog dialog(nullptr);
    const int ids[] = {861, 866, 921, 922, 925, 972, 951, 969, 976, 987, 966,
                       940, 973, 986, 982, 983, 984, 989, 990, 991, 995, 994};
    for (int id : ids)
        EXPECT_FALSE(dialog.FindWindow(id)->GetToolTipText().empty()) << id;
    // Keeps the list from shrinking unnoticed: an id dropped from it would otherwise just go
    // unchecked.
    EXPECT_EQ(std::size(ids), 22u);
    EXPECT_TRUE(dialog.FindWindow(861)->GetToolTipText().StartsWith(L"Number of threads of the analysis"));
    EXPECT_EQ(dialog.FindWindow(982)->GetToolTipText(), dialog.FindWindow(984)->GetToolTipText());
}

namespace {

// Clicks and keys of the mouse and keyboard simulator need a display of their own.
class OptionsDialogKeysTest : public TOnPrivateDisplay<OptionsDialogTest> {};

} // namespace

// The help of each number field is made anew, as at the start, whenever the
// field loses the focus; the help of the other controls stays as it is.
TEST_F(OptionsDialogKeysTest, ANumberFieldsHelpIsMadeAnewWhenItLosesTheFocus)
{
    TOptionsDialog dialog(nullptr);
    // Simulated clicks land on whatever window is on the screen at that point, so the dialog has
    // to be visible and on top.
    dialog.Show();
    dialog.Raise();
    // The condition is never true, so this simply handles events for 300 ms while the window comes
    // up.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    wxUIActionSimulator simulator;
    for (const int id : {861, 866, 925, 951, 969, 987}) {
        wxWindow* field = dialog.FindWindow(id);
        // The help as first made is the text that must come back once the mark is gone.
        const wxString help = field->GetToolTipText();
        ASSERT_FALSE(help.empty()) << id;
        ASSERT_TRUE(ClickInto(simulator, field)) << id;
        // A mark on the help as it stands: it goes once the help is made anew.
        field->GetToolTip()->SetTip(L"marked");
        // Clicking another number field takes the focus away. Field 987 serves for that, except
        // for its own turn, when 861 does.
        ASSERT_TRUE(ClickInto(simulator, id == 987 ? dialog.FindWindow(861) : dialog.FindWindow(987))) << id;
        EXPECT_EQ(field->GetToolTipText(), help) << id;
    }
    // A check box's help is not made anew.
    wxWindow* check = dialog.FindWindow(966);
    check->GetToolTip()->SetTip(L"marked");
    ASSERT_TRUE(ClickInto(simulator, check));
    ASSERT_TRUE(ClickInto(simulator, dialog.FindWindow(861)));
    EXPECT_EQ(check->GetToolTipText(), L"marked");
    // The box was marked before it got the focus, so the mark has outlived both gaining and losing
    // it.
    dialog.Hide();
}

TEST_F(OptionsDialogTest, ANewTemporaryRatioLimitsTheOpenProblemsRegisters)
{
    // The open collection is shared too, so the test starts with it empty and empties it again at
    // the end.
    ResetOpenCollectionState();
    TChessProblem* problem = AddProblemToOpenCollection(3);
    TAggregatedTemporaryChessboardRegister* reg = problem->GetTemporaryRegister();
    // The limit is noted before validation, as the same register is expected to change in place.
    const DWORD before = reg->GetEntryLimit();
    TOptionsDialog dialog(nullptr);
    // Half of the present ratio is a lower one whatever the default is.
    dialog.Field(951)->SetValue(std::to_wstring(Settings().maxMemRatioForTempReg / 2));
    bool changed = false;
    ASSERT_TRUE(dialog.ValidateOptionsDialog(changed));
    // The ratio read here is already the halved one. Bytes become whole megabytes first and the
    // percentage is cut to an integer: 8192 MB at 25 give 2048.
    EXPECT_EQ(Settings().tempRegisterMemoryLimitMB,
              (GetTotalPhysicalMemory() >> 20) * Settings().maxMemRatioForTempReg / 100);
    // The new ratio reaches a register that already exists, not just those made later.
    EXPECT_LT(reg->GetEntryLimit(), before);
    ResetOpenCollectionState();
}

TEST(OptionsTextNumbers, ReadAsTheDialogReadsThem)
{
    // This reader is lenient: it skips leading spaces and stops at the first character that is no
    // digit, so " 7x" is 7.
    EXPECT_EQ(ReadOptionsTextNumber(L" 7x"), 7);
    EXPECT_EQ(ReadOptionsTextNumber(L"0"), 0);
    EXPECT_EQ(ReadOptionsTextNumber(L"-1"), -1);
    // No number at all gives an empty result, which is different from the 0 read from "0" above.
    EXPECT_FALSE(ReadOptionsTextNumber(L""));
    EXPECT_FALSE(ReadOptionsTextNumber(L"abc"));
    // The unsigned reader is strict: after trimming spaces, digits must make up the whole text, so
    // "12a" and "-1" are refused.
    EXPECT_EQ(ReadUnsignedDialogField(L"007"), 7u);
    EXPECT_EQ(ReadUnsignedDialogField(L" 42 "), 42u);
    EXPECT_FALSE(ReadUnsignedDialogField(L"12a"));
    EXPECT_FALSE(ReadUnsignedDialogField(L"-1"));
    EXPECT_FALSE(ReadUnsignedDialogField(L" "));
    // Only spaces are trimmed: a tab is no digit.
    EXPECT_FALSE(ReadUnsignedDialogField(L"42\t"));
    EXPECT_FALSE(ReadUnsignedDialogField(L"\t42"));
    // Any run of digits: ten characters with leading zeros, and a value past
    // 32 bits, which reads as the largest and is refused by every range check.
    EXPECT_EQ(ReadUnsignedDialogField(L"0000000050"), 50u);
    // The value is 2^32 + 50. Cut to 32 bits it would read as 50, a perfectly valid ratio, hence
    // the largest value in its place.
    EXPECT_EQ(ReadUnsignedDialogField(L"4294967346"), 0xFFFFFFFFu);
}

// The precalculated-data ratio typed with leading zeros beyond nine characters is taken.
TEST_F(OptionsDialogTest, ARatioWithManyLeadingZerosIsTaken)
{
    TOptionsDialog dialog(nullptr);
    // Ten characters, but the value is 50, so it is the number and not the length of the text that
    // counts.
    dialog.Field(969)->SetValue(L"0000000050");
    Press(dialog, wxID_OK);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : WideToNarrow(messages[0]));
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(OptionsDialogTest, TextsAndMessagesFollowTheLanguage)
{
    // Id 0 selects Polish, 2 Ukrainian and 1 English. The language is set before each dialog is
    // built, as the title and labels are expected in it from the start.
    SetLanguageId(0);
    {
        TOptionsDialog dialog(nullptr);
        EXPECT_EQ(dialog.GetTitle(), L"Opcje");
        EXPECT_EQ(dialog.FindWindow(kSave)->GetLabel(), L"&Zapisz ustawienia");
        dialog.Field(925)->SetValue(L"12");
        Press(dialog, wxID_OK);
        EXPECT_EQ(messages, std::vector<std::wstring>{L"Niepoprawna liczba poziomów harmonogramu (min=0, max=9)."});
        // Translated texts differ in length, so the size is checked again for each language.
        EXPECT_LE(dialog.GetSize().x, 1280);
    }
    SetLanguageId(2);
    TOptionsDialog dialog(nullptr);
    EXPECT_EQ(dialog.FindWindow(kSave)->GetLabel(), L"&Зберегти налаштування");
    EXPECT_LE(dialog.GetSize().x, 1280);
    EXPECT_LE(dialog.GetSize().y, 1024);
    // The other tests of this fixture expect English messages.
    SetLanguageId(1);
}

// Each row's first control stands where the template places it, in dialog
// units of the dialog's font: from x 270 on the row's top; the push buttons
// from x 270 at y 250. Nothing is cut, in any language.
TEST_F(OptionsDialogTest, TheControlsStandAtTheirTemplatePositions)
{
    const int language = CurrentLanguageId();
    const struct {
        int id;
        int top;
    } firsts[] = {{861, 10},  {921, 25},  {951, 40},  {925, 55},  {976, 70},  {926, 85},  {969, 100}, {987, 115},
                  {966, 140}, {940, 155}, {973, 170}, {982, 185}, {986, 200}, {989, 215}, {995, 230}, {kSave, 250}};
    // The positions must hold in each language, so longer translations may not push a row out of
    // place.
    for (const int id : {0, 1, 2}) {
        SetLanguageId(id);
        TOptionsDialog dialog(nullptr);
        for (const auto& c : firsts) {
            const wxWindow* control = dialog.FindWindow(c.id);
            ASSERT_NE(control, nullptr) << c.id;
            EXPECT_EQ(control->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(270, c.top)))
                << "language " << id << ", control " << c.id;
        }
        dialog.Show();
        // Handles events for 200 ms so that the layout and painting can settle before the
        // screenshot and the measuring.
        PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        support::SaveScreenshot(&dialog, "options_dialog_" + std::to_string(id));
        const wxSize client = dialog.GetClientSize();
        const wxSize templateSize = dialog.ConvertDialogToPixels(wxSize(430, 280));
        EXPECT_GE(client.x, templateSize.x);
        EXPECT_GE(client.y, templateSize.y);
        // The lines are gathered first so that one failure names all cut controls of a language
        // together.
        std::string clipped;
        for (const std::string& line : support::ClippedControls(&dialog))
            clipped += line + "\n";
        EXPECT_TRUE(clipped.empty()) << "language " << id << ":\n" << clipped;
    }
    SetLanguageId(language);
}

// The dialog stands 20 x 20 dialog units into its owner's client area.
TEST_F(OptionsDialogTest, OpensOverItsOwnersClientArea)
{
    // A top-level window is made with new and ended with Destroy. The dialog sits in an inner
    // scope because a window deletes its children, and this child lives on the stack and must be
    // gone first.
    auto* owner = new wxFrame(nullptr, wxID_ANY, L"owner", wxPoint(40, 30), wxSize(300, 200));
    {
        TOptionsDialog dialog(owner);
        EXPECT_EQ(dialog.GetPosition(), owner->ClientToScreen(dialog.ConvertDialogToPixels(wxPoint(20, 20))));
    }
    owner->Destroy();
}

// After "Save settings" a note says that the thread settings are not saved
// whenever the thread count or the levels changed; the file is written all the same.
TEST_F(OptionsDialogTest, TheSaveNoteFollowsAChangeOfTheThreadSettings)
{
    constexpr const wchar_t* kThreadNote = L"Note that thread settings will not be saved";
    struct TCase {
        const wchar_t* threads;
        const wchar_t* levels;
        bool bNote;
        const char* levelsInFile;
    };
    const TCase cases[] = {
        {L"4", L"2", true, "2"}, // the levels changed
        {L"6", L"1", true, "1"}, // the thread count changed
        {L"4", L"1", false, "1"}, // nothing changed
    };
    for (const auto& c : cases) {
        // Every row is measured against 4 threads and 1 level, so both are set again after the
        // previous row has changed them.
        SolveShared().threadCount.Choose(4);
        EditSettings().multithreadingLevels = 1;
        messages.clear();
        TOptionsDialog dialog(nullptr);
        dialog.Field(861)->SetValue(c.threads);
        dialog.Field(866)->SetValue(c.levels);
        Press(dialog, kSave);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << c.threads << " " << c.levels;
        // Searches the list and does not compare it whole, because only the presence of the note
        // matters here, not other boxes.
        const bool bNote = std::find(messages.begin(), messages.end(), kThreadNote) != messages.end();
        EXPECT_EQ(bNote, c.bNote) << c.threads << " " << c.levels;
        EXPECT_EQ(FileValue("MultithreadingLevels"), c.levelsInFile);
    }
}
