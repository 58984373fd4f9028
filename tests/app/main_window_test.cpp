#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <bit>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "app/app.h"
#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/settings.h"
#include "app/signal_close.h"
#include "app/shell_bitmaps.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "app/tray_icon.h"
#include "app/ui_dispatch.h"
#include "board/chessboard.h"
#include "engine/engine_settings.h"
#include "platform/program_folder.h"
#include "registers/global/global_register.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/variants.h"
#include "resources/bitmaps.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"
#include "tablebase/tablebase_requests.h"
#include "tablebase/tablebase_test_support.h"
#include "shell_window_fixture.h"
#include "wx_test_app.h"

namespace {

// ---- pure layout and start-up rules ----

TEST(BoardGeometry, SquaresSitWhereTheBoardOrientationPutsThem)
{
    struct Case {
        int square;
        bool flipped;
        int x, y;
    };
    const Case cases[] = {
        {MakeSquare(0, 0), false, 0, 380},   // a1 bottom left
        {MakeSquare(7, 0), false, 350, 380}, // h1 bottom right
        {MakeSquare(0, 7), false, 0, 30},    // a8 top left
        {MakeSquare(7, 0), true, 0, 30},     // flipped: h1 top left
        {MakeSquare(0, 7), true, 350, 380},  // flipped: a8 bottom right
        {MakeSquare(2, 5), true, 350 - 100, 30 + 250},
    };
    for (const Case& c : cases) {
        const wxPoint at = SquareOrigin(c.square, c.flipped);
        EXPECT_EQ(at, wxPoint(c.x, c.y)) << "square " << c.square << " flipped " << c.flipped;
    }
}

TEST(BoardGeometry, HitAreaStartsBelowTheHeaderAndIncludesItsFarEdges)
{
    struct Case {
        int x, y;
        bool flipped;
        int square;
    };
    const Case cases[] = {
        {10, 30, false, -1},                // the row y = 30 is outside
        {10, 31, false, MakeSquare(0, 7)},  // a8
        {400, 430, false, MakeSquare(7, 0)}, // far corner is h1
        {401, 200, false, -1},
        {0, 430, true, MakeSquare(7, 7)},   // flipped: bottom left is h8
        {25, 405, false, MakeSquare(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SquareAtPoint(c.x, c.y, c.flipped), c.square) << c.x << "," << c.y;
}

TEST(DefaultThreading, LargeMachinesGetTheSquareRootOfTheirCoresOnTwoLevels)
{
    struct Case {
        std::uint64_t cores, logical;
        int levels;
        int threads, expectedLevels;
    };
    const Case cases[] = {
        {8, 8, 1, 4, 2},    // sqrt(8) = 2, raised to 4
        {6, 12, 1, 4, 2},   // 6 cores with 12 logical processors
        {6, 6, 3, 6, 3},    // keeps the cores and the settings' levels
        {4, 8, 1, 4, 1},
        {36, 72, 1, 6, 2},  // sqrt(36)
        {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const TDefaultThreading t = ComputeDefaultThreading(c.cores, c.logical, c.levels);
        EXPECT_EQ(t.threads, c.threads) << c.cores << "/" << c.logical;
        EXPECT_EQ(t.levels, c.expectedLevels) << c.cores << "/" << c.logical;
    }
}

TEST(Menus, EveryItemHasItsThreeLabelsAndTheBarItsNineMenus)
{
    for (const res::TMenuText& text : res::MenuItemTexts()) {
        EXPECT_NE(text.id, 0);
        ASSERT_NE(text.polish, nullptr);
        ASSERT_NE(text.english, nullptr);
        ASSERT_NE(text.ukrainian, nullptr);
        EXPECT_FALSE(std::wstring(text.polish).empty()) << text.id;
        EXPECT_FALSE(std::wstring(text.english).empty()) << text.id;
        EXPECT_FALSE(std::wstring(text.ukrainian).empty()) << text.id;
    }
    const res::TMenuText* save = res::FindMenuText(res::CMD_SAVE);
    ASSERT_NE(save, nullptr);
    EXPECT_STREQ(res::TextForLanguage(*save, 0), L"&Zapisz zmiany\tCtrl+S");
    EXPECT_STREQ(res::TextForLanguage(*save, 1), L"&Save changes\tCtrl + S");
    EXPECT_STREQ(res::TextForLanguage(*save, 2), L"Зберегти зміни\tCtrl+S");
    EXPECT_STREQ(res::TextForLanguage(*save, 7), L"&Save changes\tCtrl + S"); // unknown ids show English
}

TEST(Menus, ShortcutTextStaysVisibleWithoutBindingAKey)
{
    const wxString label = res::ToMenuLabel(L"Copy\tCtrl+C");
    EXPECT_EQ(label.Find('\t'), wxNOT_FOUND);
    EXPECT_TRUE(label.StartsWith("Copy"));
    EXPECT_TRUE(label.EndsWith("Ctrl+C"));
}

TEST(Menus, AcceleratorTableSendsTheCommandsOfItsKeys)
{
    const auto entries = res::MainAcceleratorEntries();
    EXPECT_EQ(entries.size(), 37u);
    struct Case {
        int flags, key, command;
    };
    const Case cases[] = {
        {wxACCEL_NORMAL, WXK_F5, res::ACC_SOLVE},
        {wxACCEL_SHIFT, WXK_F5, res::ACC_ALL_SOLUTIONS},
        {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_F5, res::CMD_HEURISTICS_AND_ALL_SOLUTIONS},
        {wxACCEL_CTRL, 'S', res::ACC_SAVE},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'D', res::ACC_DOUBTFUL_CHECK},
        {wxACCEL_CTRL, 'D', res::CMD_SHIFT_DOWN},
        {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_RIGHT, res::CMD_NEXT_PROBLEM},
    };
    for (const Case& c : cases) {
        bool found = false;
        for (const wxAcceleratorEntry& e : entries)
            if (e.GetFlags() == c.flags && e.GetKeyCode() == c.key) {
                EXPECT_EQ(e.GetCommand(), c.command);
                found = true;
            }
        EXPECT_TRUE(found) << "key " << c.key;
    }
}

// ---- the window on a display ----

// A collection whose first problem has a white rook on a1, the white king on
// e1 and the black king on e8 (h1 stays empty).
constexpr const char* kFixtureCollection =
    "UTF-8\n\n"
    "1 #2\n{\n\tDescription: Fixture\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
    "2 #2\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";

class MainWindowTest : public TShellWindowTest {
protected:
    MainWindowTest() : TShellWindowTest("tq_app") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_answer = [](const std::wstring&, long) { return wxOK; };
        // The positions shown would be asked of the online tablebase: never from a test.
        EditSettings().tablebaseHost.clear();
        PublishSettingsToEngine();
        SetLanguageId(0);
        m_collection = m_dir / "fixture.cp";
        std::ofstream(m_collection) << kFixtureCollection;
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(std::chrono::seconds(10));
        SetLanguageId(1);
    }

    void OpenWindow()
    {
        m_frame = new MainFrame(m_collection.wstring(), m_displayed);
        m_frame->Show();
        m_frame->StartStartup();
        ASSERT_TRUE(Pump([this] { return m_frame->IsStartupFinished(); }, std::chrono::seconds(20)));
    }

    // True when the 50 x 50 square at the point shows exactly the image.
    static bool SquareShows(const wxImage& shot, wxPoint at, const wxBitmap& expected)
    {
        const wxImage want = expected.ConvertToImage();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                if (shot.GetRed(at.x + x, at.y + y) != want.GetRed(x, y) ||
                    shot.GetGreen(at.x + x, at.y + y) != want.GetGreen(x, y) ||
                    shot.GetBlue(at.x + x, at.y + y) != want.GetBlue(x, y))
                    return false;
        return true;
    }

    static bool PixelIs(const wxImage& shot, int x, int y, const unsigned char (&rgb)[3])
    {
        return shot.GetRed(x, y) == rgb[0] && shot.GetGreen(x, y) == rgb[1] && shot.GetBlue(x, y) == rgb[2];
    }

    wxString TopTitle(std::size_t position) const
    {
        return m_frame->Menus().menus.menuBar->GetMenuLabel(position);
    }
    wxString ItemLabel(int id) const
    {
        wxMenuItem* item = m_frame->Menus().menus.menuBar->FindItem(id);
        return item ? item->GetItemLabel() : wxString();
    }

    std::filesystem::path m_collection;
};

TEST_F(MainWindowTest, StartsOnTheFirstProblemOfTheCollection)
{
    OpenWindow();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : WideToNarrow(m_boxes.front()));
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->GetNumber(), 1);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), problem->GetStartPosition());
    // The start-up ends with the enlarged panel: 82 pixels more for a #2, in
    // the window's outer size, corrected for its frame.
    EXPECT_TRUE(m_frame->View().window.panelEnlarged);
    const int correction = m_frame->FrameSizeCorrection();
    EXPECT_EQ(m_frame->GetSize(), wxSize(640 + correction, 557 + 82 + correction));
    EXPECT_NE(m_frame->Menus().menus.menuBar, nullptr);
    EXPECT_EQ(m_frame->Menus().menus.menuBar->GetMenuCount(), 9u);
}

// The window's request for a displayed position waits at the tablebase gate on the window's thread: while
// another request holds the gate past its 1.5 s, the window's request is not started, so none is left
// waiting to go once the gate opens.
TEST_F(MainWindowTest, TheWindowsTablebaseRequestWaitsAtTheGateItself)
{
    OpenWindow();
    TLoopbackHttpServer server([](const TLoopbackRequest&) {
        return TLoopbackReply{200, R"({"category":"win","dtz":1,"dtm":1,"moves":[]})"};
    });
    tbtest::TTablebaseScope scope(server.Address());
    SetLichessClientLimits(ShortLimits());
    ++PendingLichessRequests();
    GetDisplayHooks().startTablebaseQuery(tbtest::Position("k7/8/1QK5/8/8/8/8/8"));
    --PendingLichessRequests();
    // A request left waiting at the gate would go within 50 ms now.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server.Requests().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    StopTablebaseRequests();
    SetLichessClientLimits(DefaultHttpConnectLimits());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(PendingLichessRequests().load(), 0);
}

TEST_F(MainWindowTest, TheWindowShowsTheDisplayedProblemItWasGiven)
{
    OpenWindow();
    // The window hands its commands the test's displayed problem, which the
    // start-up filled: the first problem is current in it.
    EXPECT_EQ(&m_frame->Displayed(), &m_displayed);
    EXPECT_EQ(&DisplayedProblem(), &m_displayed);
    TChessProblem* problem = m_displayed.currentProblem.load();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(m_displayed.currentProblemNumber.load(), problem->GetNumber());
    EXPECT_EQ(m_displayed.displayedPosition.load(), problem->GetStartPosition());
}

TEST_F(MainWindowTest, BoardShowsLightAndDarkSquaresAndThePiecesOfTheFirstProblem)
{
    OpenWindow();
    const wxImage shot = Render();
    // a1 is dark, h1 light; both corners hold the square colour.
    EXPECT_TRUE(PixelIs(shot, 350 + 2, 380 + 2, res::kLightSquare));
    EXPECT_TRUE(PixelIs(shot, 0 + 2, 380 + 2, res::kDarkSquare));
    EXPECT_TRUE(SquareShows(shot, wxPoint(350, 380), PieceBitmap(PIECE_EMPTY, true)));
    EXPECT_TRUE(SquareShows(shot, wxPoint(0, 380), PieceBitmap(WHITE_ROOK, false)));
    EXPECT_TRUE(SquareShows(shot, wxPoint(200, 380), PieceBitmap(WHITE_KING, false))); // e1 is dark
    EXPECT_TRUE(SquareShows(shot, wxPoint(200, 30), PieceBitmap(BLACK_KING, true)));  // e8 is light
    // Every square of the position, as the problem holds it.
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(position, nullptr);
    for (int square = 0; square < 64; ++square) {
        const bool light = (SquareFile(square) + SquareRank(square)) % 2 == 1;
        EXPECT_TRUE(SquareShows(shot, SquareOrigin(square, false), PieceBitmap(position->m_aBoard[square], light)))
            << "square " << square;
    }
    // The rook image is no empty square: a piece is really drawn there.
    EXPECT_FALSE(SquareShows(shot, wxPoint(0, 380), PieceBitmap(PIECE_EMPTY, false)));
}

TEST_F(MainWindowTest, RotatedBoardDrawsH1AtTheTopLeft)
{
    OpenWindow();
    m_frame->RunCommand(res::CMD_ROTATE_BOARD);
    const wxImage shot = Render();
    EXPECT_TRUE(SquareShows(shot, wxPoint(0, 30), PieceBitmap(PIECE_EMPTY, true)));           // h1
    EXPECT_TRUE(SquareShows(shot, wxPoint(350, 30), PieceBitmap(WHITE_ROOK, false)));         // a1
    m_frame->View().board.boardFlipped = false;
}

TEST_F(MainWindowTest, ANewWindowStartsWithItsOwnViewAndMenus)
{
    OpenWindow();
    m_frame->RunCommand(res::CMD_ROTATE_BOARD);
    ASSERT_TRUE(m_frame->View().board.boardFlipped);
    ASSERT_NE(m_frame->Menus().menus.menuBar, nullptr);
    m_frame->Destroy();
    wxTheApp->ProcessIdle();
    m_frame = new MainFrame(m_collection.wstring(), m_displayed);
    // Nothing of the window before is left: no turned board, no menus until its own start-up builds them.
    EXPECT_FALSE(m_frame->View().board.boardFlipped);
    EXPECT_FALSE(m_frame->Menus().ready);
    EXPECT_EQ(m_frame->Menus().menus.menuBar, nullptr);
    m_frame->Show();
    m_frame->StartStartup();
    ASSERT_TRUE(Pump([this] { return m_frame->IsStartupFinished(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(SquareShows(Render(), wxPoint(0, 380), PieceBitmap(WHITE_ROOK, false))); // a1, White's side down
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsChecked(res::CMD_LANGUAGE_POLISH));
}

// The window offers no maximise box and no sizing border: only the window manager
// could maximise it, and no maximised size of its own is set.
TEST_F(MainWindowTest, TheWindowHasNoMaximiseBoxNorASizingBorder)
{
    OpenWindow();
    EXPECT_FALSE(m_frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_FALSE(m_frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(m_frame->HasFlag(wxMINIMIZE_BOX));
}

// The frame's adjustment gives the window the normal form's outer size, 640 x 557, corrected for the
// frame (2b - 5 for a left border of b pixels other than 5), whatever size it had.
TEST_F(MainWindowTest, TheFrameAdjustmentSetsTheNormalFormsOuterSize)
{
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    m_frame->SetSize(700, 900);
    Pump([this] { return m_frame->GetSize() == wxSize(700, 900); }, std::chrono::seconds(2));
    m_frame->AdjustWindowForFrame();
    const int border = m_frame->ClientToScreen(wxPoint(0, 0)).x - m_frame->GetScreenPosition().x;
    const int extra = border != 5 ? 2 * border - 5 : 0;
    const wxSize want(640 + extra, 557 + extra);
    Pump([this, want] { return m_frame->GetSize() == want; }, std::chrono::seconds(2));
    EXPECT_EQ(m_frame->GetSize(), want);
}

// The menus are relabelled in the saved language at the first refresh once they are ready,
// never before.
TEST_F(MainWindowTest, TheMenusTakeTheLanguageOnlyOnceTheyAreReady)
{
    SetLanguageId(1);
    OpenWindow();
    EXPECT_EQ(TopTitle(0), "&File");
    EXPECT_EQ(OptionsIni().ReadInt(kOptionsSection, "LanguageId", -1), 1);

    SetLanguageId(2);
    m_frame->Menus().ready = false;
    ApplyLanguage(m_frame->Menus());
    EXPECT_EQ(TopTitle(0), "&File");
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsChecked(res::CMD_LANGUAGE_ENGLISH));
    m_frame->Menus().ready = true;
    ApplyLanguage(m_frame->Menus());
    EXPECT_EQ(TopTitle(0), wxString::FromUTF8("Ф&айл"));
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsChecked(res::CMD_LANGUAGE_UKRAINIAN));
}

TEST_F(MainWindowTest, LanguageSwitchRelabelsTheMenusAndIsStored)
{
    OpenWindow();
    EXPECT_EQ(TopTitle(0), wxString::FromUTF8("&Plik"));
    EXPECT_EQ(ItemLabel(res::CMD_EXIT), wxString::FromUTF8("Za&kończ"));
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsChecked(res::CMD_LANGUAGE_POLISH));
    // The Polish next-problem text names the plain arrow, which runs the item too.
    EXPECT_EQ(ItemLabel(res::CMD_NEXT_PROBLEM), res::ToMenuLabel(L"N&astępny problem\tStrzałka w prawo"));

    m_frame->RunCommand(res::CMD_LANGUAGE_ENGLISH);
    EXPECT_EQ(TopTitle(0), "&File");
    EXPECT_EQ(ItemLabel(res::CMD_EXIT), "E&xit");
    EXPECT_EQ(ItemLabel(res::CMD_SAVE), res::ToMenuLabel(L"&Save changes\tCtrl + S"));
    EXPECT_EQ(ItemLabel(res::CMD_PREVIOUS_PROBLEM), res::ToMenuLabel(L"&Previous problem\tLeft arrow"));
    // The item's own text names Ctrl+M, as the item above it does, though Ctrl+Shift+M runs it.
    EXPECT_EQ(ItemLabel(res::CMD_MAX_MATE_PREVIOUS),
              res::ToMenuLabel(L"Show max #n for positions of this type - previous position\tCtrl+M"));
    EXPECT_TRUE(ItemLabel(res::CMD_SOLVE).StartsWith("&Solve problem"));
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsChecked(res::CMD_LANGUAGE_ENGLISH));
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsChecked(res::CMD_LANGUAGE_POLISH));
    EXPECT_EQ(OptionsIni().ReadInt(kOptionsSection, "LanguageId", -1), 1);

    m_frame->RunCommand(res::CMD_LANGUAGE_UKRAINIAN);
    EXPECT_EQ(TopTitle(0), wxString::FromUTF8("Ф&айл"));
    EXPECT_EQ(OptionsIni().ReadInt(kOptionsSection, "LanguageId", -1), 2);
    // The Language menu keeps its own title.
    EXPECT_EQ(TopTitle(res::kLanguageMenuPosition), wxString::FromUTF8("&Language/Język/Mова"));
    // The tips get the chosen language as their title.
    EXPECT_EQ(m_frame->Menus().tips[static_cast<std::size_t>(TTip::NextProblem)].title, L"Наступна проблема");

    m_frame->RunCommand(res::CMD_LANGUAGE_POLISH);
    EXPECT_EQ(TopTitle(0), wxString::FromUTF8("&Plik"));
    EXPECT_TRUE(m_frame->Menus().tips[static_cast<std::size_t>(TTip::NextProblem)].title.empty());
}

TEST_F(MainWindowTest, LanguageSwitchReachesTheEngine)
{
    OpenWindow();
    TChessProblem* problem = g_openCollection.m_problems.at(1);
    problem->m_variants[MainVariantName(0)] = TProblemVariant(MainVariantName(0));
    struct Case {
        int command;
        std::int32_t language;
    };
    for (const Case& c : {Case{res::CMD_LANGUAGE_UKRAINIAN, 2}, Case{res::CMD_LANGUAGE_ENGLISH, 1},
                          Case{res::CMD_LANGUAGE_POLISH, 0}}) {
        m_frame->RunCommand(c.command);
        EXPECT_EQ(engine_settings::LanguageId.load(), c.language);
        // The engine looks the main variant up under the name the shell has just given it.
        EXPECT_NE(problem->FindMainVariant(), nullptr) << c.language;
    }
}

TEST_F(MainWindowTest, SolveItemsFollowTheSideToMove)
{
    OpenWindow();
    // White to move in a #2: solve enabled, the defence for Black grayed.
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_SOLVE));
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_BEST_DEFENCE));
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_STOP));
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_PREVIOUS_PROBLEM)); // the first problem
    // Without manual engine control the analysis-order items stay grayed.
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_SKIP_FIRST_MOVE));
}

// A description longer than the header can show is cut for display only, and
// its text stays in its own box: the number, the stipulation arrows and the
// next-problem button look as they do without a description.
TEST_F(MainWindowTest, LongDescriptionStaysInsideItsHeaderBox)
{
    OpenWindow();
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    problem->GetDescription().clear();
    const wxImage plain = Render();
    const wxRect stipulation = m_frame->Layout().stipulation;
    for (const std::size_t length : {std::size_t{3000}, std::size_t{10000}}) {
        const std::wstring text(length, L'W');
        problem->GetDescription() = text;
        const wxImage shown = Render();
        EXPECT_EQ(problem->GetDescription(), text);
        auto sameColumns = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < 30; ++y)
                    if (plain.GetRed(x, y) != shown.GetRed(x, y) || plain.GetGreen(x, y) != shown.GetGreen(x, y) ||
                        plain.GetBlue(x, y) != shown.GetBlue(x, y))
                        return false;
            return true;
        };
        EXPECT_TRUE(sameColumns(0, stipulation.GetRight() + 1)) << length;
        EXPECT_TRUE(sameColumns(599, std::min(640, shown.GetWidth()))) << length;
        EXPECT_FALSE(sameColumns(stipulation.GetRight() + 1, 599)) << "the text is drawn";
    }
}

TEST_F(MainWindowTest, MissingCollectionGivesAnErrorAndANewProblemWithTwoKings)
{
    m_collection = m_dir / "missing.cp";
    OpenWindow();
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_collection));
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->m_aBoard[MakeSquare(4, 0)], WHITE_KING);
    EXPECT_EQ(position->m_aBoard[MakeSquare(4, 7)], BLACK_KING);
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 1);
}

// A read-only install without a usable home: the shipped collection opens where it
// lies, and the start-up shows no box of its own about the folder.
TEST_F(MainWindowTest, WithoutAWritableFolderTheShippedCollectionOpensWithoutABox)
{
    const auto unwritable = m_dir / "read-only-install";
    platform::SetProgramFolder(unwritable);
    SetLanguageId(1);
    m_collection.clear();
    OpenWindow();
    EXPECT_TRUE(m_boxes.empty()) << WideToNarrow(m_boxes.front());
    EXPECT_EQ(g_openCollection.m_path, DefaultCollectionTemplate().wstring());
    EXPECT_GT(g_openCollection.m_problems.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    platform::SetProgramFolder(m_dir);
}

TEST_F(MainWindowTest, PictureShowsUntilTheCollectionIsLoaded)
{
    m_frame = new MainFrame(m_collection.wstring(), m_displayed);
    SolveShared().startUp.ForgetShellInitialised();
    const wxImage shot = Render();
    EXPECT_EQ(shot.GetRed(2, 2), 173);
    EXPECT_EQ(shot.GetGreen(2, 2), 216);
    EXPECT_EQ(shot.GetBlue(2, 2), 230);
}

TEST_F(MainWindowTest, TooltipFollowsTheMouseOverThePaintedAreas)
{
    OpenWindow();
    SetLanguageId(1);
    m_frame->RunCommand(res::CMD_LANGUAGE_ENGLISH);
    Render();
    auto moveTo = [this](int x, int y) {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(wxPoint(x, y));
        move.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(move);
    };
    moveTo(612, 12); // the next-problem arrow
    const wxString tip = m_frame->GetToolTipText();
    EXPECT_EQ(tip, "Next problem") << "in English alone";
    moveTo(200, 200); // the board has no tip
    EXPECT_TRUE(m_frame->GetToolTipText().empty());
}

TEST_F(MainWindowTest, ATipDoesNotOutliveThePointerLeavingTheWindowOrAMenu)
{
    OpenWindow();
    Render();
    auto send = [this](wxEvent& event) {
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    };
    auto moveTo = [&](int x, int y) {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(wxPoint(x, y));
        send(move);
    };
    moveTo(612, 12); // the next-problem arrow
    ASSERT_FALSE(m_frame->GetToolTipText().empty());
    // The pointer goes to a dialog or another window: no tip is left behind.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    send(leave);
    EXPECT_TRUE(m_frame->GetToolTipText().empty());
    // Back over the arrow, the tip comes back; a menu opened drops it.
    moveTo(612, 12);
    ASSERT_FALSE(m_frame->GetToolTipText().empty());
    wxMenuEvent menu(wxEVT_MENU_OPEN);
    send(menu);
    EXPECT_TRUE(m_frame->GetToolTipText().empty());
}

TEST_F(MainWindowTest, BlackToMoveEnablesTheDefenceSearchInsteadOfTheSolve)
{
    OpenWindow();
    TChessboard* start = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(start, nullptr);
    TChessboard afterMove = *start;
    afterMove.m_pParent = start;
    afterMove.m_shPliesLeft = static_cast<WORD>(start->m_shPliesLeft - 1);
    DisplayedProblem().displayedPosition = &afterMove;
    RefreshMenuStateNow(m_frame->Menus());
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_SOLVE));
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_BEST_DEFENCE));
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_ALL_SOLUTIONS));
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_MOVE_BACK));
    DisplayedProblem().displayedPosition = start;
    RefreshMenuStateNow(m_frame->Menus());
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_ALL_SOLUTIONS));
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_MOVE_BACK));
}

TEST_F(MainWindowTest, ReloadReadsTheChangedFileAndKeepsTheOldOneOnFailure)
{
    OpenWindow();
    std::ofstream(m_collection) << kFixtureCollection << "3 #3\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";
    ReloadOpenCollection();
    EXPECT_EQ(g_openCollection.m_problems.size(), 3u);
    ASSERT_NE(DisplayedProblem().currentProblem.load(), nullptr);
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 1);
    EXPECT_TRUE(m_boxes.empty());

    EXPECT_EQ(DisplayedProblem().navigationHistory, (std::vector<std::int32_t>{1})) << "the reload visits its first problem";

    std::ofstream(m_collection) << "UTF-8\n\n";
    ReloadOpenCollection();
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(g_openCollection.m_problems.size(), 3u);
    ASSERT_NE(DisplayedProblem().currentProblem.load(), nullptr);
    EXPECT_EQ(DisplayedProblem().currentProblem.load()->GetNumber(), 1);
    EXPECT_EQ(g_openCollection.m_path, m_collection.wstring());
    EXPECT_TRUE(DisplayedProblem().navigationHistory.empty()) << "the failed reload cleared the history and records no visit";
}

TEST_F(MainWindowTest, ClosedWindowIsNotOfferedAReloadOfItsChangedFile)
{
    OpenWindow();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(m_collection) << kFixtureCollection << "3 #3\n{\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";
    m_frame->Close();
    ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(m_frame));
    // A box now would be owned by a window about to be deleted under it.
    PollOpenCollectionFile(m_frame);
    EXPECT_TRUE(m_boxes.empty());
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

TEST_F(MainWindowTest, MinimisingWithoutANotificationAreaSaysSoAndKeepsTheWindow)
{
    OpenWindow();
    if (IsTrayAvailable())
        GTEST_SKIP() << "the desktop has a notification area";
    EditSettings().minimizeToTray = 1;
    m_boxes.clear();
    m_frame->HideWindowToTray();
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_FALSE(m_frame->IsIconized());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.front(), L"Unable to Set Tray Icon");
    EditSettings().minimizeToTray = 0;
}

TEST_F(MainWindowTest, AffinityMarksOutOfDateOnlyRefreshTheMenu)
{
    OpenWindow();
    std::uint64_t before = 0, system = 0;
    ASSERT_TRUE(GetAffinityMasks(before, system));
    wxMenu* affinity = res::FindAffinitySubmenu(m_frame->Menus().menus.menuBar);
    ASSERT_NE(affinity, nullptr);
    const bool first = affinity->IsChecked(res::CMD_AFFINITY_FIRST);
    EXPECT_EQ(first, (before & 1) != 0);
    if (!affinity->IsEnabled(res::CMD_AFFINITY_FIRST))
        GTEST_SKIP() << "one processor: nothing to toggle";
    affinity->Check(res::CMD_AFFINITY_FIRST, !first);
    m_frame->RunCommand(res::CMD_AFFINITY_FIRST + 1);
    std::uint64_t after = 0;
    ASSERT_TRUE(GetAffinityMasks(after, system));
    EXPECT_EQ(after, before);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(affinity->IsChecked(res::CMD_AFFINITY_FIRST), first);
}

TEST_F(MainWindowTest, AffinityItemTogglesItsProcessor)
{
    OpenWindow();
    std::uint64_t before = 0, system = 0;
    ASSERT_TRUE(GetAffinityMasks(before, system));
    if (std::popcount(before) < 2)
        GTEST_SKIP() << "needs two processors in the mask";
    int last = 63;
    while (!((before >> last) & 1))
        --last;
    m_frame->RunCommand(res::CMD_AFFINITY_FIRST + last);
    std::uint64_t removed = 0;
    ASSERT_TRUE(GetAffinityMasks(removed, system));
    EXPECT_EQ(removed, before & ~(std::uint64_t{1} << last));
    m_frame->RunCommand(res::CMD_AFFINITY_FIRST + last);
    std::uint64_t restored = 0;
    ASSERT_TRUE(GetAffinityMasks(restored, system));
    EXPECT_EQ(restored, before);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainWindowTest, ExitStopsEverySolveAndClosesTheWindow)
{
    OpenWindow();
    m_frame->RunCommand(res::CMD_EXIT);
    for (const auto& [number, problem] : g_openCollection.m_problems)
        EXPECT_EQ(problem->Run().m_schedulerState.State(), 3) << number;
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(m_frame));
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

// SIGTERM and SIGINT close the window as its close button does (every solve
// asked to stop), on the user-interface thread; a request that comes while a
// message box is open waits for the box.
TEST_F(MainWindowTest, TerminationSignalsCloseTheWindowLikeItsCloseButton)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        OpenWindow();
        TSignalCloseRequests requests([this]() -> wxWindow* { return m_frame; });
        ASSERT_TRUE(requests.IsWatching());
        bool closedDuringBox = false;
        SetMessageBoxHandler([&](wxWindow*, const std::wstring&, const std::wstring&, long) {
            std::raise(signalNumber);
            Pump([] { return false; }, std::chrono::milliseconds(300));
            closedDuringBox = wxTheApp->IsScheduledForDestruction(m_frame);
            return wxOK;
        });
        ShowMessageBox(m_frame, L"box", L"", wxOK);
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, long) {
            m_boxes.push_back(text);
            return wxOK;
        });
        EXPECT_FALSE(closedDuringBox);
        EXPECT_TRUE(Pump([this] { return wxTheApp->IsScheduledForDestruction(m_frame); }, std::chrono::seconds(5)));
        for (const auto& [number, problem] : g_openCollection.m_problems)
            EXPECT_EQ(problem->Run().m_schedulerState.State(), 3) << number;
        wxTheApp->ProcessIdle();
        m_frame = nullptr;
    }
}

// A box on the screen when the signal comes (the start-up error box, say) is
// ended with its cancelling answer and the window closes within a few seconds.
TEST_F(MainWindowTest, ATerminationSignalEndsAnOpenBoxAndClosesTheWindow)
{
    OpenWindow();
    TSignalCloseRequests requests([this]() -> wxWindow* { return m_frame; });
    ASSERT_TRUE(requests.IsWatching());
    SetMessageBoxHandler({}); // a real box, as the user sees it
    bool raised = false;
    wxTimer signalTimer;
    signalTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        raised = IsMessageBoxOpen();
        std::raise(SIGTERM);
    });
    signalTimer.StartOnce(300);
    const auto shown = std::chrono::steady_clock::now();
    const int answer = ShowMessageBox(m_frame, L"Start-up error", L"An error occurred", wxYES_NO | wxICON_WARNING);
    EXPECT_TRUE(raised) << "the signal came while the box was open";
    EXPECT_EQ(answer, wxNO);
    EXPECT_LT(std::chrono::steady_clock::now() - shown, std::chrono::seconds(5));
    SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, long) {
        m_boxes.push_back(text);
        return wxOK;
    });
    EXPECT_TRUE(Pump([this] { return wxTheApp->IsScheduledForDestruction(m_frame); }, std::chrono::seconds(5)));
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

// Two boxes stacked (the second opened from the first one's loop): a signal ends both, the inner
// first, and the window closes; nothing is left waiting for a second signal.
TEST_F(MainWindowTest, ATerminationSignalEndsTwoStackedBoxesAndClosesTheWindow)
{
    OpenWindow();
    TSignalCloseRequests requests([this]() -> wxWindow* { return m_frame; });
    ASSERT_TRUE(requests.IsWatching());
    SetMessageBoxHandler({}); // real boxes, as the user sees them
    int inner = -1;
    bool raised = false;
    wxTimer innerTimer, signalTimer;
    innerTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        signalTimer.StartOnce(300);
        inner = ShowMessageBox(m_frame, L"Second question", L"Question", wxYES_NO | wxICON_QUESTION);
    });
    signalTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        raised = IsMessageBoxOpen();
        std::raise(SIGTERM);
    });
    innerTimer.StartOnce(300);
    const auto shown = std::chrono::steady_clock::now();
    const int outer = ShowMessageBox(m_frame, L"First question", L"Question", wxYES_NO | wxICON_QUESTION);
    EXPECT_TRUE(raised) << "the signal came while the boxes were open";
    EXPECT_EQ(inner, wxNO);
    EXPECT_EQ(outer, wxNO);
    EXPECT_LT(std::chrono::steady_clock::now() - shown, std::chrono::seconds(5));
    EXPECT_FALSE(IsMessageBoxOpen());
    SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, long) {
        m_boxes.push_back(text);
        return wxOK;
    });
    EXPECT_TRUE(Pump([this] { return wxTheApp->IsScheduledForDestruction(m_frame); }, std::chrono::seconds(5)));
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

// A dialog of the window's own (not a message box) open when the signal comes is cancelled, and
// the window closes.
TEST_F(MainWindowTest, ATerminationSignalCancelsAnOpenDialogAndClosesTheWindow)
{
    OpenWindow();
    TSignalCloseRequests requests([this]() -> wxWindow* { return m_frame; });
    ASSERT_TRUE(requests.IsWatching());
    wxDialog dialog(nullptr, wxID_ANY, L"Options");
    wxTimer signalTimer;
    signalTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { std::raise(SIGTERM); });
    signalTimer.StartOnce(300);
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_LT(std::chrono::steady_clock::now() - shown, std::chrono::seconds(5));
    EXPECT_TRUE(Pump([this] { return wxTheApp->IsScheduledForDestruction(m_frame); }, std::chrono::seconds(5)));
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

TEST_F(MainWindowTest, ClosingDuringStartUpWaitsForTheStartUpThread)
{
    m_frame = new MainFrame(m_collection.wstring(), m_displayed);
    m_frame->Show();
    m_frame->StartStartup();
    m_frame->Close();
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(m_frame));
    wxTheApp->ProcessIdle();
    m_frame = nullptr;
}

TEST_F(MainWindowTest, WindowClosedDuringStartUpGoesAwayWithoutFurtherEvents)
{
    // Closing serves the start-up thread through the event loop, which may
    // use up the loop's idle pass; the window must still be deleted (and the
    // program end) without waiting for some later event.
    m_frame = new MainFrame(m_collection.wstring(), m_displayed);
    m_frame->Show();
    m_frame->StartStartup();
    wxGUIEventLoop loop;
    std::atomic<bool> gone{false};
    m_frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == m_frame) {
            gone = true;
            loop.ScheduleExit();
        }
    });
    // Closed as by the title bar's button: through the toolkit's own event
    // queue, while the start-up thread is still at work.
    using TCloseWindow = void (*)(void*);
    const auto closeWindow = reinterpret_cast<TCloseWindow>(dlsym(RTLD_DEFAULT, "gtk_window_close"));
    if (!closeWindow)
        GTEST_SKIP() << "not the GTK toolkit";
    closeWindow(m_frame->GetHandle());
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !gone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!gone)
            wxTheApp->CallAfter([&loop] { loop.ScheduleExit(); });
    });
    const auto start = std::chrono::steady_clock::now();
    loop.Run();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    watchdog.join();
    const bool deleted = gone.load();
    if (!deleted)
        wxTheApp->ProcessIdle();
    m_frame = nullptr;
    EXPECT_TRUE(deleted);
    EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
}

TEST_F(MainWindowTest, AnalysisOrderItemsFollowManualEngineControl)
{
    OpenWindow();
    wxMenu* analysis = m_frame->Menus().menus.popups.at(res::MENU_ANALYSIS_LINE);
    EXPECT_FALSE(analysis->IsEnabled(res::CMD_ANALYSIS_SKIP_MOVE));
    EditSettings().enableManualEngineControl = true;
    m_frame->Menus().relabelRequested = true;
    RefreshMenuStateNow(m_frame->Menus());
    for (int id : {res::CMD_ANALYSIS_SKIP_MOVE, res::CMD_ANALYSIS_SWAP_WITH_NEXT, res::CMD_ANALYSIS_MOVE_TO_END})
        EXPECT_TRUE(analysis->IsEnabled(id)) << id;
    // Skipping the current first move still needs a running solve.
    EXPECT_FALSE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_SKIP_FIRST_MOVE));
    EditSettings().enableManualEngineControl = false;
}

TEST_F(MainWindowTest, LanguageSwitchRenamesTheMainVariantOfEveryProblem)
{
    OpenWindow();
    for (auto& [number, problem] : g_openCollection.m_problems)
        problem->m_variants.emplace(MainVariantName(0), TProblemVariant(MainVariantName(0)));
    m_frame->RunCommand(res::CMD_LANGUAGE_UKRAINIAN);
    for (const auto& [number, problem] : g_openCollection.m_problems) {
        EXPECT_EQ(problem->m_variants.count(MainVariantName(2)), 1u) << number;
        EXPECT_EQ(problem->m_variants.count(MainVariantName(0)), 0u) << number;
    }
    // With the main variant stored under the language's name, showing it is offered.
    EXPECT_TRUE(m_frame->Menus().menus.menuBar->IsEnabled(res::CMD_SHOW_MAIN_VARIANT));
}

TEST_F(MainWindowTest, PositionSettingModeShowsTheHelpBoxAndTheActivePalette)
{
    OpenWindow();
    m_frame->View().board.positionSettingMode = true;
    const wxImage shot = Render();
    m_frame->View().board.positionSettingMode = false;
    if (const char* keep = std::getenv("TQ_KEEP_SETTING_SHOT"))
        shot.SaveFile(keep, wxBITMAP_TYPE_PNG);
    // Inside the help box, clear of its text.
    EXPECT_EQ(shot.GetRed(445, 140), 195);
    EXPECT_EQ(shot.GetGreen(445, 140), 227);
    EXPECT_EQ(shot.GetBlue(445, 140), 235);
    // The dashed frame around the board starts with a blue dash.
    bool blue = false;
    for (int x = 0; x < 40; ++x)
        blue = blue || (shot.GetRed(x, 30) == 0 && shot.GetGreen(x, 30) == 0 && shot.GetBlue(x, 30) == 242);
    EXPECT_TRUE(blue);
}

} // namespace

TEST_F(MainWindowTest, GoingToAnotherProblemReleasesThePrecalculatedDataWhenNoSolveIsPending)
{
    OpenWindow();
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    manager.SetLoader([](TGlobalRegister&, bool, bool) { return true; });
    TGlobalRegisterRequest request;
    request.key = 0x24E; // QRr
    request.men = 5;
    TGlobalRegister* reg = manager.GetRegister(request);
    ASSERT_NE(reg, nullptr);
    MarkGlobalRegisterUsed(reg, false);
    ASSERT_TRUE(manager.HasEntry(request.key));
    m_frame->RunCommand(res::CMD_NEXT_PROBLEM);
    ASSERT_TRUE(Pump(
        [] {
            return DisplayedProblem().currentProblem.load() != nullptr &&
                   DisplayedProblem().currentProblem.load()->GetNumber() == 2;
        },
        std::chrono::seconds(10)));
    EXPECT_FALSE(manager.HasEntry(request.key));
    manager.SetLoader({});
    manager.Reset(false);
}

