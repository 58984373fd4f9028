// The fixture of the tests that open the main window on a collection: a
// program folder of their own, message boxes recorded (and answered by the
// test when it sets m_answer), file dialogs answered with m_nextPath, options
// at their defaults, and everything the window left behind cleared after.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include "app/collection_commands.h"
#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/settings.h"
#include "app/shell_bitmaps.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "app/ui_dispatch.h"
#include "board/square_geometry.h"
#include "platform/program_folder.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "support/temp_folder.h"
#include "wx_test_app.h"

// The folder of the sample collections shipped with the program.
inline std::filesystem::path ShippedDataFolder()
{
    return std::filesystem::path(TQ_FIXTURES_DIR).parent_path().parent_path() / "data";
}

class TShellWindowTest : public TWxAppTest<> {
protected:
    // folderName: the test's own folder below the temporary one. The test
    // runs with a displayed problem of its own, which its window shows.
    explicit TShellWindowTest(const char* folderName)
        : m_folder(folderName), m_dir(m_folder.Path()), m_displayedBefore(InstallDisplayedProblem(&m_displayed))
    {
    }
    ~TShellWindowTest() override { InstallDisplayedProblem(m_displayedBefore); }

    // A fixture's own SetUp calls this first and returns when the test is
    // skipped or has failed.

    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        platform::SetProgramFolder(m_dir);
        // The tags read or added by an earlier test of the process would be
        // known tags to this one's window, as they are to no fresh program.
        ForgetCollectionTags();
        SetMessageBoxHandler([this](wxWindow* owner, const std::wstring& text, const std::wstring& caption, long style) {
            m_boxes.push_back(text);
            m_boxCaptions.push_back(caption);
            m_boxStyles.push_back(style);
            m_boxOwned.push_back(owner != nullptr);
            if (m_answer)
                return m_answer(text, style);
            return (style & wxYES_NO) ? wxYES : wxOK;
        });
        SetFileDialogHandler([this](bool, const std::wstring&) { return m_nextPath.wstring(); });
        ResetOptionsToDefaults();
        EditSettings().scalingWarningDismissed = true;
        SetLanguageId(1);
        ASSERT_TRUE(LoadBitmaps());
    }

    // The shipped sample collection ("sample_problems.cp") and the collection
    // the window opens with ("start.cp", of the text given), in the test's folder.
    void WriteSampleAndStart(const char* startCollection)
    {
        m_sample = m_dir / "sample_problems.cp";
        std::filesystem::copy_file(ShippedDataFolder() / "sample_problems.cp", m_sample);
        m_start = m_dir / "start.cp";
        std::ofstream(m_start) << startCollection;
    }

    // Writes the collection text as the file named in the test's folder and
    // opens the window on it (never asking the online tablebase), waiting
    // for the start-up to end.
    void OpenShellOn(const char* collectionText, const char* fileName)
    {
        EditSettings().tablebaseHost.clear();
        PublishSettingsToEngine();
        const std::filesystem::path path = m_dir / fileName;
        std::ofstream(path) << collectionText;
        m_frame = new MainFrame(path.wstring(), m_displayed);
        m_frame->Show();
        m_frame->StartStartup();
        ASSERT_TRUE(Pump([this] { return m_frame->IsStartupFinished(); }, std::chrono::seconds(20)));
    }

    // Stops the solves (waiting at most solveWait for their threads), closes
    // the window and the collection and puts the options back.
    void CloseShell(std::chrono::milliseconds solveWait)
    {
        StopAllSolves();
        const bool bEnded = WaitForSolveThreads(solveWait);
        // Every solve that ended took its busy and paused counts back; the
        // next test starts from none either way.
        if (bEnded) {
            EXPECT_EQ(SolveShared().jobs.Busy(), 0) << "busy jobs left counted after the solves ended";
            EXPECT_EQ(SolveShared().jobs.Paused(), 0) << "paused jobs left counted after the solves ended";
        }
        SolveShared().jobs.Forget();
        if (m_frame) {
            m_frame->Destroy();
            wxTheApp->ProcessIdle();
        }
        ClearDisplayedProblem();
        g_openCollection.DeleteAllProblems();
        g_openCollection.CloseChangeNotification();
        g_openCollection.m_path.clear();
        ForgetCollectionTags();
        DisplayedProblem().redoLists.clear();
        SolveShared().startUp.ForgetShellInitialised();
        SetMessageBoxHandler({});
        SetFileDialogHandler({});
        ResetOptionsToDefaults();
        PublishSettingsToEngine();
    }

    // The tag list of the collections read (the tag box's and Find's choices) emptied.
    static void ForgetCollectionTags()
    {
        TCriticalSectionLock lock(CollectionTagListLock);
        CollectionTagList.clear();
    }

    // Runs the event loop until the condition holds or the time is up.
    template <class F>
    static bool Pump(F&& done, std::chrono::milliseconds limit)
    {
        return PumpUntil(done, limit);
    }

    // The window raised and the pointer moved into it, then the keyboard
    // focus taken back: without a window manager the keyboard goes to the
    // window under the pointer.
    void TakeKeyboardFocus(wxUIActionSimulator& simulator)
    {
        m_frame->Raise();
        simulator.MouseMove(m_frame->ClientToScreen(wxPoint(200, 200)));
        Pump([] { return false; }, std::chrono::milliseconds(200));
        m_frame->ReclaimKeyboardFocus();
        Pump([] { return false; }, std::chrono::milliseconds(100));
    }

    // A real drag of the man on one square to another.
    void DragPieceWith(wxUIActionSimulator& simulator, const char* from, const char* to)
    {
        simulator.MouseMove(m_frame->ClientToScreen(SquareCentre(from)));
        Pump([] { return false; }, std::chrono::milliseconds(50));
        simulator.MouseDown();
        Pump([] { return false; }, std::chrono::milliseconds(50));
        simulator.MouseMove(m_frame->ClientToScreen(SquareCentre(to)));
        Pump([] { return false; }, std::chrono::milliseconds(50));
        simulator.MouseUp();
        Pump([] { return false; }, std::chrono::milliseconds(300));
    }

    // The centre of a board square ("e4"), in client coordinates, as the
    // board is drawn now (flipped or not).
    wxPoint SquareCentre(const char* name) const
    {
        const wxPoint at = SquareOrigin(MakeSquare(name[0] - 'a', name[1] - '1'), m_frame->View().board.boardFlipped);
        return {at.x + 25, at.y + 25};
    }

    // Paints the client area (the layout the mouse handlers use) and returns it.
    wxImage Render()
    {
        const wxSize size = m_frame->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            m_frame->RenderClientArea(dc);
        }
        return bitmap.ConvertToImage();
    }

    const support::TTempFolder m_folder;
    const std::filesystem::path m_dir;
    TDisplayedProblem m_displayed;
    TDisplayedProblem* const m_displayedBefore;
    std::filesystem::path m_sample;
    std::filesystem::path m_start;
    std::filesystem::path m_nextPath;
    MainFrame* m_frame = nullptr;
    std::vector<std::wstring> m_boxes;
    // The caption of each box, and whether it had an owner window.
    std::vector<std::wstring> m_boxCaptions;
    std::vector<long> m_boxStyles;
    std::vector<bool> m_boxOwned;
    std::function<int(const std::wstring&, long)> m_answer;
};
