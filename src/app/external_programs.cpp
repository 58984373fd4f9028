#include "app/external_programs.h"

#include <algorithm>
#include <system_error>

#include <wx/mimetype.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "app/displayed_problem.h"
#include "app/document_window.h"
#include "app/file_utils.h"
#include "app/main_window_state.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/problem_text.h"

namespace {

TProcessLauncher& Launcher()
{
    static TProcessLauncher launcher;
    return launcher;
}

bool OpenWithViewer(const std::filesystem::path& document)
{
    if (Launcher().openDocument)
        return Launcher().openDocument(document);
    if (!std::filesystem::exists(document))
        return false;
    return wxLaunchDefaultApplication(wxString(document.wstring()));
}

// A document shipped with the program opened with its viewer, else in the program's own
// window (with the text beside it, when there is one): a desktop need not have a viewer for
// either. A missing file, or one that nothing could open, is passed over without a word.
bool OpenShippedDocument(const char* name, const char* accompanyingText = nullptr)
{
    const std::filesystem::path document = platform::ShippedFilePath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(document, ec))
        return false;
    if (OpenWithViewer(document))
        return true;
    std::filesystem::path text;
    if (accompanyingText) {
        text = platform::ShippedFilePath(accompanyingText);
        if (!std::filesystem::is_regular_file(text, ec))
            text.clear();
    }
    return ShowDocumentWindow(MainWindowOrNull(), document, text);
}

} // namespace

void SetProcessLauncher(TProcessLauncher launcher) { Launcher() = std::move(launcher); }

bool OpenHelpPicture() { return OpenShippedDocument(kHelpPictureFile, kHelpTextFile); }

bool OpenReadme() { return OpenShippedDocument(kReadmeFile); }

bool StartNewInstanceWithPath(const std::filesystem::path& collection)
{
    const std::vector<std::wstring> argv = {wxStandardPaths::Get().GetExecutablePath().ToStdWstring(),
                                            collection.wstring()};
    const std::filesystem::path folder = platform::DataFolder();
    if (Launcher().run)
        return Launcher().run(argv, folder);
    // An argument array (not a command line) reaches the program unsplit and unquoted.
    std::vector<const wchar_t*> args;
    for (const auto& arg : argv)
        args.push_back(arg.c_str());
    args.push_back(nullptr);
    wxExecuteEnv env;
    env.cwd = wxString(folder.wstring());
    return wxExecute(args.data(), wxEXEC_ASYNC, nullptr, &env) > 0;
}

bool OpenPositionInNewInstance(const TBoardView& board)
{
    const int hovered = board.progressPreviewIndex;
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (hovered < 0 || problem == nullptr)
        return false;
    BYTE squares[64];
    std::copy(board.progressPreviewPlacement.begin(), board.progressPreviewPlacement.end(), squares);
    const int startPlies = problem->GetStartPosition()->m_shPliesAtStart;
    const std::wstring text =
        WriteProblemTextFromCurrentPosition(hovered + 1, startPlies - hovered - 1, problem->m_description, squares);
    if (text.empty())
        return false;
    // A collection of one problem, numbered 1.
    const std::wstring file = L"1 " + text;
    std::string path = std::to_string(problem->m_nNumber) + "_";
    if (!WriteTextToTmpFile(path, &file, Settings().commentCompatibilityMode))
        return false;
    return StartNewInstanceWithPath(path);
}
