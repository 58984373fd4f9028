/*
 * A recording launcher stands in for the desktop here, so that opening the shipped help and readme
 * files, or starting a second instance, can be checked by what would have been launched. The tests
 * point the program folder at a temporary folder, call the function and compare the recorded
 * paths, arguments and message boxes. The launcher takes two callbacks, one for a document and one
 * for an argument list with its working folder, and the answer of the first decides whether the
 * program's own window has to step in. Launcher, box handler and program folder outlast a test, so
 * they are put back before it ends.
 */
#include "app/external_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "app/document_window.h"
#include "app/main_window_state.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"
#include "open_collection_fixture.h"
#include "platform/program_folder.h"
#include "support/temp_folder.h"
#include "wx_test_app.h"

using ExternalPrograms = TWxAppTest<>;

// The path given to the new instance holds blanks and a semicolon, characters a shell would split
// on, and it must still arrive as a single element of the argument list.
TEST_F(ExternalPrograms, DocumentsAndTheNewInstanceGetWholePaths)
{
    if (ToolkitMissing())
        return;
    // The callbacks write into these by reference, so the launcher has to be cleared before they
    // go out of scope.
    std::vector<std::filesystem::path> opened;
    std::vector<std::vector<std::wstring>> runs;
    std::vector<std::filesystem::path> folders;
    SetProcessLauncher({[&](const std::filesystem::path& document) {
                            opened.push_back(document);
                            return true;
                        },
                        [&](const std::vector<std::wstring>& argv, const std::filesystem::path& folder) {
                            runs.push_back(argv);
                            folders.push_back(folder);
                            return true;
                        }});
    const support::TTempFolder folder("tq_external_programs");
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    std::ofstream(folder.Path() / "help.png") << "png";
    std::ofstream(folder.Path() / "readme.txt") << "text";
    EXPECT_TRUE(OpenHelpPicture());
    EXPECT_TRUE(OpenReadme());
    EXPECT_TRUE(StartNewInstanceWithPath("/tmp/a folder/12_1.cp; rm -rf x"));
    SetProcessLauncher({});

    // Read back instead of taken from the temporary folder object, so that the comparison uses the
    // path in the form the program holds it. The saved folder returns before the first ASSERT,
    // since a failing ASSERT leaves the test at once and would pass this folder on to later tests.
    const auto base = platform::ProgramFolder();
    platform::SetProgramFolder(savedFolder);
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{base / "help.png", base / "readme.txt"}));
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[0][1], L"/tmp/a folder/12_1.cp; rm -rf x"); // one argument, as given
    EXPECT_EQ(folders[0], base);
}

// A file that is not there has to be noticed before the launcher is asked, and the caller learns
// of it only through the false result.
TEST_F(ExternalPrograms, AMissingHelpFileIsPassedOverWithoutABox)
{
    if (!s_ready)
        GTEST_SKIP() << "no display";
    std::vector<std::wstring> boxes;
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, long) {
        boxes.push_back(text);
        return wxOK;
    });
    int opened = 0;
    // This launcher would report success, so a count of 0 shows that it was not called, not that
    // it refused. The comma expression counts the call and then returns true.
    SetProcessLauncher({[&](const std::filesystem::path&) { return ++opened, true; }, {}});
    const support::TTempFolder folder("tq_external_missing");
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    // The test program's own folder ships neither file.
    EXPECT_FALSE(OpenHelpPicture());
    EXPECT_FALSE(OpenReadme());
    platform::SetProgramFolder(savedFolder);
    SetProcessLauncher({});
    SetMessageBoxHandler({});
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(boxes.empty());
}

// The launcher refuses every document, yet the calls succeed as long as a TDocumentWindow can show
// something. The help shows a picture together with its text, the readme a text alone.
TEST_F(ExternalPrograms, WithoutAViewerTheHelpAndTheReadmeOpenInTheProgramsOwnWindow)
{
    if (!s_ready)
        GTEST_SKIP() << "no display";
    std::vector<std::wstring> boxes;
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, long) {
        boxes.push_back(text);
        return wxOK;
    });
    // A desktop with no program for pictures or texts.
    SetProcessLauncher({[](const std::filesystem::path&) { return false; }, {}});
    const support::TTempFolder folder("tq_external_own_viewer");
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    const std::filesystem::path shipped = std::filesystem::path(TQ_SOURCE_DIR) / "resources" / "help";
    for (const char* name : {kHelpPictureFile, kHelpTextFile, kReadmeFile})
        std::filesystem::copy_file(shipped / name, folder.Path() / name);
    // Finds a window by type, visibility and the bare file name of its document, without looking
    // at the folder, and gives nullptr when none matches.
    auto shownFor = [](const char* name) -> TDocumentWindow* {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* shown = dynamic_cast<TDocumentWindow*>(window);
                shown && shown->IsShown() && shown->Document().filename() == name)
                return shown;
        return nullptr;
    };
    // Binary mode keeps the bytes as stored, so the comparison with the control's UTF-8 text also
    // covers line ends.
    auto fileText = [&](const char* name) {
        std::ifstream in(folder.Path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    EXPECT_TRUE(OpenHelpPicture());
    TDocumentWindow* help = shownFor(kHelpPictureFile);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->Picture(), nullptr);
    // Tied to the pixel size of the shipped picture: a replacement of another size needs new
    // numbers here.
    EXPECT_EQ(help->Picture()->GetBitmap().GetSize(), wxSize(972, 708));
    ASSERT_NE(help->Text(), nullptr);
    EXPECT_EQ(help->Text()->GetValue().utf8_string(), fileText(kHelpTextFile));
    // Asked again, the same window comes to the front.
    EXPECT_TRUE(OpenHelpPicture());
    EXPECT_EQ(shownFor(kHelpPictureFile), help);

    EXPECT_TRUE(OpenReadme());
    TDocumentWindow* readme = shownFor(kReadmeFile);
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(readme->Picture(), nullptr);
    ASSERT_NE(readme->Text(), nullptr);
    EXPECT_EQ(readme->Text()->GetValue().utf8_string(), fileText(kReadmeFile));
    EXPECT_TRUE(boxes.empty());
    // Destroy only queues a top-level window for deletion; the idle pass carries it out, so the
    // next attempt does not start with the old windows still around.
    help->Destroy();
    readme->Destroy();
    wxTheApp->ProcessIdle();

    // A picture that nothing can read, without its text: nothing is shown.
    std::filesystem::remove(folder.Path() / kHelpTextFile);
    // Truncating leaves a file that exists but holds no image. With the text file gone as well,
    // neither half of the help window has any content, and the call has to fail without a box.
    std::ofstream(folder.Path() / kHelpPictureFile, std::ios::trunc) << "no picture";
    EXPECT_FALSE(OpenHelpPicture());
    EXPECT_TRUE(boxes.empty());
    wxTheApp->ProcessIdle();
    platform::SetProgramFolder(savedFolder);
    SetProcessLauncher({});
    SetMessageBoxHandler({});
}

namespace {

// Binary mode matters to the caller, which checks for \r\n in the header. A file that cannot be
// opened yields an empty string.
std::string ReadFileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Problem 12 hands over files named after its number plus a running one, while the problem inside
// the file is numbered 1.
TEST_F(ExternalPrograms, TheHoveredPositionGoesToANewInstanceInANumberedHandOverFile)
{
    if (ToolkitMissing())
        return;
    ResetOpenCollectionState();
    support::TTempFolder folder("tq_handover");
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    TChessProblem* problem = AddProblemToOpenCollection(12, kTwoKingsAndRook, 3);
    problem->m_description = L"Rook ending";
    SetCurrentProblem(problem);
    std::vector<std::vector<std::wstring>> runs;
    SetProcessLauncher({{}, [&](const std::vector<std::wstring>& argv, const std::filesystem::path&) {
                            runs.push_back(argv);
                            return true;
                        }});

    TBoardView board; // the view of a window whose progress panel previews nothing yet
    EXPECT_FALSE(OpenPositionInNewInstance(board)); // nothing hovered
    // After White's rook went to h7 (the position of the hovered first move).
    TChessboard after;
    bool castling = false, enPassant = false;
    ASSERT_TRUE(after.SetFromFEN("4k3/7R/8/8/8/8/8/4K3 b - - 0 1", castling, enPassant));
    // The preview is the 64 squares plus an index; the placement is filled in before the index
    // says that a move is hovered.
    std::copy(after.m_aBoard, after.m_aBoard + 64, board.progressPreviewPlacement.begin());
    board.progressPreviewIndex = 0;
    // The same position is sent twice on purpose: the second call must take 12_2.cp and leave the
    // first file for the instance already given it.
    EXPECT_TRUE(OpenPositionInNewInstance(board));
    EXPECT_TRUE(OpenPositionInNewInstance(board));
    // This setting turns the extension into .cpx. Numbers are counted per extension, so the result
    // is 12_1.cpx although 12_1.cp exists.
    EditSettings().commentCompatibilityMode = true;
    EXPECT_TRUE(OpenPositionInNewInstance(board));
    EditSettings().commentCompatibilityMode = false;
    SetProcessLauncher({});

    const auto tmp = folder.Path("tmp");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0][1], (tmp / "12_1.cp").wstring());
    EXPECT_EQ(runs[1][1], (tmp / "12_2.cp").wstring());
    EXPECT_EQ(runs[2][1], (tmp / "12_1.cpx").wstring());
    // The file is a collection of one problem numbered 1, on the hovered position.
    std::map<std::int32_t, TChessProblem*> read;
    const std::string text = ReadFileText(tmp / "12_1.cp");
    // rfind with position 0 can match only at the start, which makes this a test of the prefix: an
    // encoding line, an empty line, then the problem number.
    EXPECT_EQ(text.rfind("UTF-8\r\n\r\n1 ", 0), 0u) << text;
    LoadProblemText(text, L"12_1.cp", read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first, 1);
    EXPECT_TRUE(std::equal(after.m_aBoard, after.m_aBoard + 64, read.begin()->second->GetStartPosition()->m_aBoard));
    EXPECT_NE(read.begin()->second->m_description.find(L"Rook ending"), std::wstring::npos);
    // The problems read from the text belong to this test, not to the open collection, so they are
    // deleted here.
    for (auto& [number, p] : read)
        delete p;
    ResetOpenCollectionState();
    platform::SetProgramFolder(savedFolder);
}
