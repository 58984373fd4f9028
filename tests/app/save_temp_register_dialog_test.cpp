/*
 * Checks the saving of a problem's temporary register at three levels: the size dialog alone, the
 * function that writes the file, and the whole command with its dialog and questions. The dialog
 * tests send button events to a dialog that is not shown; the file tests fill a register, write it
 * and load the dump into a fresh one to compare; the command tests click OK in the real dialog.
 * Message texts gather in a list of the fixture, compared as a whole, so a test clears it between
 * steps.
 */
#include "app/save_temp_register_dialog.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/ui_dispatch.h"
#include "board/position_id.h"
#include "open_collection_fixture.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "registers/register_test_util.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/lz4_codec.h"
#include "support/control_fit.h"
#include "support/private_display.h"
#include "support/temp_folder.h"
#include "wx_test_app.h"

using SaveTempRegisterDialog = TRecordedBoxesTest;

TEST_F(SaveTempRegisterDialog, SizeMustBePositiveAndOkStoresTheChoice)
{
    // Without a toolkit no window can be made, so the test ends here and passes with nothing
    // checked.
    if (ToolkitMissing())
        return;
    TSaveTempRegisterDialog dialog(nullptr);
    EXPECT_EQ(dialog.SizeField()->GetValue(), L"32");
    EXPECT_FALSE(dialog.CompressBox()->GetValue());
    // The event goes straight to the dialog's handlers with no modal loop running, so the return
    // code alone tells whether OK was accepted: it stays 0 after a refusal.
    auto ok = [&] {
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(event);
    };
    for (const wchar_t* bad : {L"0", L"-3", L"abc", L""}) {
        dialog.SizeField()->SetValue(bad);
        ok();
        EXPECT_EQ(dialog.GetReturnCode(), 0) << bad;
    }
    // One message for each of the four bad texts, the empty one included; a second message for the
    // same click would fail here too.
    EXPECT_EQ(messages, std::vector<std::wstring>(4, L"Invalid value"));
    for (const TBox& box : boxes) {
        EXPECT_EQ(box.caption, L"Information");
        EXPECT_FALSE(box.HasIcon());
    }
    // The choice starts at 10 although the field shows 32: the field's text reaches the choice
    // only through an accepted OK.
    EXPECT_EQ(dialog.Choice().limitMB, 10); // untouched until a good value
    // A leading space and a unit after the digits are both accepted: " 64MB" gives 64.
    dialog.SizeField()->SetValue(L" 64MB");
    dialog.CompressBox()->SetValue(true);
    ok();
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog.Choice().limitMB, 64);
    EXPECT_TRUE(dialog.Choice().bCompress);
}

// A number larger than the 32-bit limit can hold is its largest value, not a refusal and not
// a number cut to other digits.
TEST_F(SaveTempRegisterDialog, ASizeBeyondThe32BitRangeIsTheLargestLimit)
{
    if (ToolkitMissing())
        return;
    // The first is one more than 2^31 - 1, the second is 2^32 + 1 and would become 1 if cut to 32
    // bits, and the third does not fit 64 bits either.
    for (const wchar_t* large : {L"2147483648", L"4294967297", L"99999999999999999999999"}) {
        TSaveTempRegisterDialog dialog(nullptr);
        dialog.SizeField()->SetValue(large);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << large;
        EXPECT_EQ(dialog.Choice().limitMB, 2147483647) << large;
    }
    EXPECT_TRUE(messages.empty());
}

// The size field, the check box and the buttons stand where the template
// places them, in dialog units of the dialog's font; the client area is 130 x 80.
TEST_F(SaveTempRegisterDialog, ControlsStandAtTheirTemplatePositions)
{
    if (ToolkitMissing())
        return;
    TSaveTempRegisterDialog dialog(nullptr);
    EXPECT_EQ(dialog.SizeField()->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(35, 20)));
    // Only the width is compared, so the field's height may differ from the template's.
    EXPECT_EQ(dialog.SizeField()->GetSize().x, dialog.ConvertDialogToPixels(wxSize(30, 0)).x);
    EXPECT_EQ(dialog.CompressBox()->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(30, 40)));
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(20, 60)));
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(60, 60)));
    const wxSize templateSize = dialog.ConvertDialogToPixels(wxSize(130, 80));
    // The client area may be larger than the template, never smaller, which leaves room for fonts
    // whose texts need more.
    EXPECT_GE(dialog.GetClientSize().x, templateSize.x);
    EXPECT_GE(dialog.GetClientSize().y, templateSize.y);
    // Nothing is cut: each control as large as its text needs, inside the client area.
    EXPECT_TRUE(support::ClippedControls(&dialog).empty());
}

TEST(SavedTempRegisterPath, NamedAfterTheStartPositionsId)
{
    TChessProblem problem;
    bool castling = false, enPassant = false;
    ASSERT_TRUE(problem.m_pStartPosition->SetFromFEN(kTwoKingsAndRook, castling, enPassant));
    const auto path = SavedTempRegisterPath(*problem.m_pStartPosition);
    EXPECT_EQ(path.parent_path(), platform::DataFolder() / "SavedTmpRegisterData");
    const std::string name = path.filename().string();
    const std::string id = TChessboardId(problem.m_pStartPosition->m_aBoard).ToAlphanum6();
    // A search with rfind from position 0 can match only at the start, so the name must begin with
    // the id, and the dot rules out further characters right after it.
    EXPECT_EQ(name.rfind(id + ".", 0), 0u);
    EXPECT_EQ(path.extension(), ".tmpReg");
}

namespace {

// Reads a dump file (plain or packed) into a fresh register.
regtest::TContents LoadedContents(const std::filesystem::path& file)
{
    TAggregatedTemporaryChessboardRegister loaded;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    // An ASSERT cannot be used in a function that returns a value, so the failure is noted and
    // empty contents are returned by hand; the caller's comparison with a filled register then
    // fails as well.
    EXPECT_NE(f, nullptr);
    if (f == nullptr)
        return {};
    EXPECT_TRUE(loaded.Load(f, 1024, std::filesystem::file_size(file)));
    std::fclose(f);
    return regtest::Contents(loaded);
}

class SaveTempRegisterFile : public TRecordedBoxesTest {
protected:
    void SetUp() override
    {
        TRecordedBoxesTest::SetUp();
        // Seven plies are four moves of the attacker and three replies, hence (7 + 1) / 2 = 4.
        problem.m_shPlies = 7; // #4: the dump starts with the mates in 4
        reg = problem.GetTemporaryRegister();
        reg->ResizeBuckets(0x4000, true);
    }

    TChessProblem problem;
    // Set in SetUp to the register the problem hands out; the fixture does not free it.
    TAggregatedTemporaryChessboardRegister* reg = nullptr;
    support::TTempFolder folder{"tq_tmpreg"};
};

} // namespace

TEST_F(SaveTempRegisterFile, PlainAndCompressedFilesLoadBackTheWholeRegister)
{
    for (int i = 0; i < 2000; ++i)
        reg->InsertLoaded(static_cast<WORD>(1 + 2 * (i % 4)), regtest::NthPosition(i).m_aBoard, (i % 3) != 0);
    const auto expected = regtest::Contents(*reg);
    // Confirms that the 2000 insertions stayed 2000 separate records. The levels 1, 3, 5 and 7
    // take turns, 500 records each, and the flag is false for every third one, so a level or flag
    // lost in the file shows up in the comparison.
    ASSERT_EQ(expected.size(), 2000u);
    for (bool compress : {false, true}) {
        messages.clear();
        const auto file = folder.Path(compress ? "packed.tmpReg" : "plain.tmpReg");
        // At 68 bytes a record, 2000 records take 136,000 bytes, far below the 10 MB limit, so
        // nothing is left out and the message names the file only.
        ASSERT_TRUE(WriteTemporaryRegisterFile(problem, file, 10, compress));
        EXPECT_EQ(messages, std::vector<std::wstring>{L"File created: " + file.wstring()});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, L"Information");
        EXPECT_FALSE(boxes[0].HasIcon());
        boxes.clear();
        EXPECT_EQ(LoadedContents(file), expected) << compress;
        std::FILE* f = std::fopen(file.c_str(), "rb");
        char magic[4] = {};
        ASSERT_EQ(std::fread(magic, 1, 4, f), 4u);
        std::fclose(f);
        // Holds in both directions: the packed file must start with the three letters and the
        // plain one must not. The fourth byte read is not compared.
        EXPECT_EQ(std::string(magic, 3) == "LZ4", compress);
    }
}

TEST_F(SaveTempRegisterFile, ASmallLimitKeepsTheDeepestMatesAndSaysWhereItStopped)
{
    // 20,000 records of 68 bytes at the deepest level alone exceed 1 MB.
    for (int i = 0; i < 20000; ++i)
        reg->InsertLoaded(7, regtest::NthPosition(i).m_aBoard, true);
    // Guards the test's own setup: 1 MB holds 15,420 records of 68 bytes, so if insertions were
    // merged or dropped down to that number, nothing would have to be cut.
    ASSERT_GT(std::uint64_t{reg->GetCount()} * 68, std::uint64_t{1} << 20) << reg->GetCount();
    const auto file = folder.Path("cut.tmpReg");
    ASSERT_TRUE(WriteTemporaryRegisterFile(problem, file, 1, false));
    ASSERT_EQ(messages.size(), 1u);
    // Every record was stored at level 7, a mate in 4, so both ends of the range are #4 even
    // though part of that level did not fit.
    EXPECT_EQ(messages[0], L"File created: " + file.wstring() +
                               L"\n\nPositions that fitted in the required size start from #4 to #4.");
    // The limit counts in units of 2^20 bytes and covers the whole file, not just the records.
    EXPECT_LE(std::filesystem::file_size(file), std::uintmax_t{1} << 20);
}

TEST_F(SaveTempRegisterFile, AnEmptyRegisterGivesAnEmptyFileAndAFolderThatIsMissingAnError)
{
    const auto file = folder.Path("empty.tmpReg");
    ASSERT_TRUE(WriteTemporaryRegisterFile(problem, file, 5, true));
    // Compression was asked for, yet with no records not even a header is written.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    messages.clear();
    // The writing function does not make a missing folder. The command does that for its default
    // file, as the last test shows.
    const auto nowhere = folder.Path("missing") / "x.tmpReg";
    EXPECT_FALSE(WriteTemporaryRegisterFile(problem, nowhere, 5, false));
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Error opening file " + nowhere.wstring()});
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(SaveTempRegisterFile, ARunningSolveIsNotSavedUnlessPaused)
{
    if (ToolkitMissing())
        return;
    ResetOpenCollectionState();
    TChessProblem* shown = AddProblemToOpenCollection(5);
    SetCurrentProblem(shown);
    MarkProblemPending(true, 5);
    SaveTemporaryRegisterCommand(false);
    // This message is the only one, and the command returns without opening its size dialog, which
    // would wait here for a click.
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Analysis pending. Stop it or pause it before trying to save "
                                                  L"temporary data"});
    // The pending mark and the open collection outlive the test, so both are put back for the
    // tests that follow.
    MarkProblemPending(false, 5);
    ResetOpenCollectionState();
}

namespace {
// The command run with the user clicking OK in its size dialog (clicks made by the simulator
// need a display of their own).
class SaveTempRegisterCommand : public TOnPrivateDisplay<SaveTempRegisterFile> {
protected:
    // A click lost before the dialog took it is made again after a while, and after many the
    // dialog is closed (the test's expectations then fail rather than the test hanging).
    void RunClickingOk()
    {
        wxUIActionSimulator simulator;
        std::optional<std::chrono::steady_clock::time_point> clickedAt;
        int clicks = 0;
        // Runs inside the modal loop in which the command waits. Asking for more idle events keeps
        // the handler being called when nothing else happens; otherwise a lost click might never
        // be made again.
        auto clickOk = [&](wxIdleEvent& event) {
            event.Skip();
            event.RequestMore();
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<TSaveTempRegisterDialog*>(window);
                // The dialog must be on screen for its button's position to be meaningful, and
                // modal for EndModal to be allowed.
                if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen())
                    continue;
                if (clickedAt && std::chrono::steady_clock::now() - *clickedAt < std::chrono::milliseconds(400))
                    return;
                // The count runs over the whole call: after 20 clicks at least 400 ms apart, so no
                // sooner than about 8 seconds, the dialog is cancelled.
                if (++clicks > 20) {
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
                clickedAt = std::chrono::steady_clock::now();
                wxWindow* ok = dialog->FindWindow(wxID_OK);
                // The simulator takes screen coordinates, so the middle of the button is converted
                // from the button's own.
                simulator.MouseMove(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
                simulator.MouseClick();
            }
        };
        wxTheApp->Bind(wxEVT_IDLE, clickOk);
        SaveTemporaryRegisterCommand(false);
        // The handler refers to locals of this function and must be gone before it returns. Unbind
        // finds it by the same lambda object, which is why that has a name.
        wxTheApp->Unbind(wxEVT_IDLE, clickOk);
    }

    // The displayed problem and the default file of its temporary register.
    std::filesystem::path ShowProblemAndNameItsFile()
    {
        ResetOpenCollectionState();
        TChessProblem* shown = AddProblemToOpenCollection(5);
        SetCurrentProblem(shown);
        return SavedTempRegisterPath(*shown->GetStartPosition());
    }

    const support::TTempProgramFolder m_base{"tq_tmpreg_command"};
};
} // namespace

// Over a default file that exists, the question comes after OK in the size dialog, and the file
// is written again only when the answer is OK.
TEST_F(SaveTempRegisterCommand, AnExistingFileIsOverwrittenOnlyAfterOkInTheQuestion)
{
    if (ToolkitMissing())
        return;
    const auto file = ShowProblemAndNameItsFile();
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream is closed at the end of this statement, so the three bytes are on disk
    // before the command looks at the file.
    std::ofstream(file, std::ios::binary) << "old";
    const std::wstring question = L"The file already exists. Do you want to overwrite it?";
    answer = wxCANCEL;
    RunClickingOk();
    EXPECT_EQ(messages, std::vector<std::wstring>{question});
    // A single box means that no "File created" message followed the refused question.
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].caption, L"Question");
        EXPECT_FALSE(boxes[0].HasIcon());
    }
    EXPECT_EQ(std::filesystem::file_size(file), 3u) << "kept";
    // Only the messages are cleared, as the boxes are not looked at again.
    messages.clear();
    answer = wxOK;
    RunClickingOk();
    EXPECT_EQ(messages, (std::vector<std::wstring>{question, L"File created: " + file.wstring()}));
    std::ifstream in(file, std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}), "old") << "the register written over it";
    ResetOpenCollectionState();
}

// The default file's folder is made when the data folder does not hold it yet.
TEST_F(SaveTempRegisterCommand, TheDefaultFilesFolderIsMadeWhenMissing)
{
    if (ToolkitMissing())
        return;
    const auto file = ShowProblemAndNameItsFile();
    // Without this check a folder left from before would let the test pass without the command
    // making one.
    ASSERT_FALSE(std::filesystem::exists(file.parent_path()));
    RunClickingOk();
    // With no file there yet, the overwrite question is not asked.
    EXPECT_EQ(messages, std::vector<std::wstring>{L"File created: " + file.wstring()});
    EXPECT_TRUE(std::filesystem::exists(file));
    ResetOpenCollectionState();
}
