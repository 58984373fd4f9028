// The commands that browse the positions of the displayed position's type,
// driven through the window's keys and menu as a user does, over
// precalculated data that the test writes into the program folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include <wx/clipbrd.h>

#include "app/board_gestures.h"
#include "app/main_window_state.h"
#include "app/positions_of_type.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "board/position_flags.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "registers/global/global_register.h"
#include "registers/global/max_mate_cache.h"
#include "support/precalc_files.h"
#include "support/private_display.h"

namespace {

// King a1, queen h8 against king c3: index 40500 of the type Q (a queen and the kings).
constexpr const char* kQueenCollection = "UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n";
constexpr std::uint64_t kStartIndex = 40500;
constexpr std::uint64_t kIndexCount = 40960;
constexpr BYTE kTriangle[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
// King a1 and king c3 with the queen on e4, e5, e6 or f4 (queen square * 640 + 18 * 10 + 0).
constexpr std::uint64_t kQueenE4Index = 28 * 640 + 180;
constexpr std::uint64_t kQueenE5Index = 36 * 640 + 180;
constexpr std::uint64_t kQueenE6Index = 44 * 640 + 180;
constexpr std::uint64_t kQueenF4Index = 29 * 640 + 180;

// The pastes go through the system clipboard, which the tests beside these on a
// shared display may write at the same moment.
class PositionsOfTypeTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    PositionsOfTypeTest() : TOnPrivateDisplay("tq_types") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EditSettings().tablebaseHost.clear();
        PublishSettingsToEngine();
        TGlobalRegisterManager::Instance().Reset(false);
        ForgetMaxMateWalk();
        // Mates of 2 everywhere, 4 at the start position, the longest (10) at three positions.
        m_table.assign(kIndexCount, 2);
        m_table[0] = 0;
        m_table[kStartIndex] = 4;
        // d1 d8 queen e4; a1 h1 queen c5; a1 d3 queen h8.
        for (const std::uint64_t i : {18513u, 21830u, 40510u})
            m_table[i] = 10;
        // Queen e4: mate in 7; queen e6 (and e5, checking the king): no mate; queen f4: nothing known.
        m_table[kQueenE4Index] = 7;
        m_table[kQueenE5Index] = 0;
        m_table[kQueenE6Index] = 0;
        m_table[kQueenF4Index] = 255;
        std::filesystem::create_directories(m_dir / "Precalc");
        std::filesystem::create_directories(m_dir / "MaxMateIndexesCache");
        precalc::WriteSealedBytes(m_dir / "Precalc" / "Q.precalc", m_table);
        m_collection = m_dir / "queen.cp";
        std::ofstream(m_collection) << kQueenCollection;
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(std::chrono::seconds(10));
        TGlobalRegisterManager::Instance().Reset(false);
        ForgetMaxMateWalk();
    }

    void OpenWindow()
    {
        m_frame = new MainFrame(m_collection.wstring(), m_displayed);
        m_frame->Show();
        m_frame->Raise();
        m_frame->SetFocus();
        m_frame->StartStartup();
        ASSERT_TRUE(Pump([this] { return m_frame->IsStartupFinished(); }, std::chrono::seconds(20)));
    }

    // A key pressed with modifiers: the key event goes through the window's own
    // accelerator table to its command, as the toolkit does with a key press.
    // (Keys injected through the X test extension reach no window under Xvfb
    // without a window manager.)
    void Press(int key, int modifiers)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = key;
        down.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        down.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        down.SetEventObject(m_frame);
        const wxAcceleratorTable* keys = m_frame->GetAcceleratorTable();
        ASSERT_TRUE(keys && keys->IsOk());
        const int command = keys->GetCommand(down);
        ASSERT_NE(command, -1) << "no command on key " << key;
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
        Pump([] { return false; }, std::chrono::milliseconds(50));
    }
    // A click on a menu item: the command the toolkit sends for it.
    void ChooseMenuItem(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
        Pump([] { return false; }, std::chrono::milliseconds(50));
    }
    // A click of the left button on the window's client point, as the mouse
    // handler passes it on (a press starts a drag, the release ends it).
    void Click(wxPoint at)
    {
        StartBoardDrag(at.x, at.y, m_frame->Layout(), m_frame->View());
        BoardClickHandler(at.x, at.y, false, m_frame->Layout(), m_frame->View());
        Pump([] { return false; }, std::chrono::milliseconds(50));
    }
    void Drag(wxPoint from, wxPoint to)
    {
        StartBoardDrag(from.x, from.y, m_frame->Layout(), m_frame->View());
        BoardClickHandler(to.x, to.y, false, m_frame->Layout(), m_frame->View());
        Pump([] { return false; }, std::chrono::milliseconds(50));
    }
    wxPoint SquareCentre(int square) const
    {
        const wxPoint at = SquareOrigin(square, m_frame->View().board.boardFlipped);
        return {at.x + 25, at.y + 25};
    }
    wxPoint HandTool() const
    {
        const wxRect& hand = m_frame->Layout().hand;
        return {hand.x + hand.width / 2, hand.y + hand.height / 2};
    }
    // A palette cell: column 0 king .. 5 pawn, white row or black row.
    static wxPoint PaletteCell(int column, bool white) { return {430 + 32 * column + 16, white ? 44 : 72}; }

    void SetClipboard(const char* text)
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
        wxTheClipboard->Close();
    }
    static std::wstring Status()
    {
        return SolveShared().status.Message();
    }
    // The men of an index of the type, worked out from the layout.
    static std::vector<std::pair<int, BYTE>> MenOfIndex(std::uint64_t index)
    {
        return {{kTriangle[index % 10], WHITE_KING},
                {static_cast<int>((index / 10) % 64), BLACK_KING},
                {static_cast<int>(index / 640), WHITE_QUEEN}};
    }
    static void ExpectBoardShows(std::uint64_t index)
    {
        const TChessboard* board = DisplayedProblem().displayedPosition.load();
        ASSERT_NE(board, nullptr);
        int men = 0;
        for (const BYTE square : board->m_aBoard)
            men += square != PIECE_EMPTY;
        EXPECT_EQ(men, 3);
        for (const auto& [square, piece] : MenOfIndex(index))
            EXPECT_EQ(board->m_aBoard[square], piece) << "square " << square << " of index " << index;
    }

    std::vector<std::uint8_t> m_table;
    std::filesystem::path m_collection;
};

TEST_F(PositionsOfTypeTest, CtrlIShowsTheStoredMateAndTheIndex)
{
    OpenWindow();
    Press('I', wxMOD_CONTROL);
    EXPECT_EQ(Status(), L"#4 (indeks tej pozycji: 40500)");
}

TEST_F(PositionsOfTypeTest, NextAndPreviousPositionOfTheTypeStepOverNonPositions)
{
    OpenWindow();
    Press('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ExpectBoardShows(40501);
    EXPECT_EQ(Status(), L"#2 (indeks tej pozycji: 40501)");
    Press('P', wxMOD_CONTROL | wxMOD_SHIFT);
    ExpectBoardShows(kStartIndex);
    EXPECT_EQ(Status(), L"#4 (indeks tej pozycji: 40500)");
    // From d1 the white king's next codes stand beside or on the black king on c3.
    SetClipboard("40503");
    ChooseMenuItem(res::CMD_PASTE_POSITION_BY_INDEX);
    ExpectBoardShows(40503);
    Press('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ExpectBoardShows(40510);
    EXPECT_EQ(Status(), L"#10 (indeks tej pozycji: 40510)");
}

TEST_F(PositionsOfTypeTest, PastedIndexSetsTheBoardAndBadTextsLeaveItAlone)
{
    OpenWindow();
    for (const char* bad : {"", "12a", "-5", "99999999999999999999999", "40960"}) {
        SCOPED_TRACE(bad);
        m_boxes.clear();
        SetClipboard(bad);
        ChooseMenuItem(res::CMD_PASTE_POSITION_BY_INDEX);
        EXPECT_EQ(m_boxes.size(), 1u);
        ExpectBoardShows(kStartIndex);
    }
    // d1, d8, queen e4.
    SetClipboard(" 18513 ");
    ChooseMenuItem(res::CMD_PASTE_POSITION_BY_INDEX);
    ExpectBoardShows(18513);
    Press('I', wxMOD_CONTROL);
    EXPECT_EQ(Status(), L"#10 (indeks tej pozycji: 18513)");
}

TEST_F(PositionsOfTypeTest, CtrlMStepsThroughTheLongestMates)
{
    OpenWindow();
    const std::wstring before = Status();
    Press('M', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(Status(), before) << "previous before any next does nothing";
    ExpectBoardShows(kStartIndex);
    Press('M', wxMOD_CONTROL);
    EXPECT_EQ(Status(), L"#10 (1/3)");
    ExpectBoardShows(18513);
    Press('M', wxMOD_CONTROL);
    EXPECT_EQ(Status(), L"#10 (2/3)");
    ExpectBoardShows(21830);
    Press('M', wxMOD_CONTROL);
    EXPECT_EQ(Status(), L"#10 (3/3)");
    ExpectBoardShows(40510);
    // At the end the user is asked whether to start again; No keeps the board.
    m_answer = [](const std::wstring&, long) { return wxNO; };
    m_boxes.clear();
    Press('M', wxMOD_CONTROL);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"Nie ma więcej takich pozycji. Czy zacząć poszukiwanie od początku?");
    ExpectBoardShows(40510);
    Press('M', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(Status(), L"#10 (2/3)");
    ExpectBoardShows(21830);
}

// Data that hold no mate (only "no mate" and unknown values): Ctrl+M shows mate
// length 0. Read from disk, the walk holds every index whose value is that
// largest value, 0 (all but index 0 and the unknown one); loaded into memory,
// the walk's set is empty, and the status shows the first of none.
TEST_F(PositionsOfTypeTest, CtrlMOnDataWithoutAMateShowsMateLengthZero)
{
    struct TCase {
        bool bDiskAccess;
        const wchar_t* status;
    };
    const TCase cases[] = {
        {true, L"#0 (1/40958)"},
        {false, L"#0 (1/0)"},
    };
    std::fill(m_table.begin(), m_table.end(), 0);
    m_table[kQueenF4Index] = 255;
    precalc::WriteSealedBytes(m_dir / "Precalc" / "Q.precalc", m_table);
    const TSettings before = Settings();
    EditSettings().useDataPackedForRandomAccess = 0;
    EditSettings().precalcDataMemoryQuota = std::uint64_t{1} << 30; // room for the type in memory
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.bDiskAccess);
        EditSettings().globalRegisterForceDiskAccess = c.bDiskAccess;
        PublishSettingsToEngine();
        TGlobalRegisterManager::Instance().Reset(false);
        ForgetMaxMateWalk();
        std::filesystem::remove_all(m_dir / "MaxMateIndexesCache");
        std::filesystem::create_directories(m_dir / "MaxMateIndexesCache");
        if (!m_frame)
            OpenWindow();
        m_boxes.clear();
        Press('M', wxMOD_CONTROL);
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(Status(), c.status);
    }
    EditSettings().globalRegisterForceDiskAccess = before.globalRegisterForceDiskAccess;
    EditSettings().useDataPackedForRandomAccess = before.useDataPackedForRandomAccess;
    EditSettings().precalcDataMemoryQuota = before.precalcDataMemoryQuota;
    PublishSettingsToEngine();
}

TEST_F(PositionsOfTypeTest, WithoutDataTheCommandsSaySo)
{
    std::filesystem::remove(m_dir / "Precalc" / "Q.precalc");
    OpenWindow();
    m_boxes.clear();
    Press('I', wxMOD_CONTROL);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"No information about positions of this type");
    // A step is followed by the position's information: two boxes.
    Press('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(m_boxes[1], L"No info on positions of this type");
    EXPECT_EQ(m_boxes[2], L"No information about positions of this type");
    ExpectBoardShows(kStartIndex);
}

// A load refused by the memory quota while a tool is at work says so in an
// information box captioned "Warning" in every language.
TEST_F(PositionsOfTypeTest, TheQuotaRefusalIsCaptionedWarningInEveryLanguage)
{
    OpenWindow();
    m_boxes.clear();
    m_boxCaptions.clear();
    SetLanguageId(0);
    const TGlobalRegisterSettings saved = GetGlobalRegisterSettings();
    TGlobalRegisterSettings tight = saved;
    tight.nMemoryQuota = 100;
    SetGlobalRegisterSettings(tight);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    // The program's own boxes for the register's messages.
    InstallGlobalRegisterUserInterface();
    manager.AddFileUser("Q", true);
    bool bFits = true;
    {
        const TInteractiveGlobalRegisterScope scope;
        bFits = manager.CheckMemoryQuotaForLoad(kIndexCount, precalc::KeyOf("Q"));
    }
    manager.AddFileUser("Q", false);
    SetGlobalRegisterUserInterface({});
    SetGlobalRegisterSettings(saved);
    SetLanguageId(1);
    EXPECT_FALSE(bFits);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"Cannot load subregister: memory quota for data generation exceeded");
    EXPECT_EQ(m_boxCaptions[0], L"Warning");
}

// The box of a failed unpacking of random-access data is captioned "Error"
// in every language.
TEST_F(PositionsOfTypeTest, AnUnpackingFailureIsCaptionedErrorInEveryLanguage)
{
    OpenWindow();
    // The program's own boxes for the register's messages.
    InstallGlobalRegisterUserInterface();
    for (const int language : {0, 1}) {
        SetLanguageId(language);
        m_boxes.clear();
        m_boxCaptions.clear();
        {
            const TInteractiveGlobalRegisterScope scope;
            TellGlobalRegisterUser(TGlobalRegisterCaption::ErrorWord,
                                   GlobalRegisterText("Błąd podczas rozpakowywania danych LZW do pamięci",
                                                      "Error unpacking LZW data"));
        }
        ASSERT_EQ(m_boxes.size(), 1u) << language;
        EXPECT_EQ(m_boxCaptions[0], L"Error") << language;
    }
    SetGlobalRegisterUserInterface({});
    SetLanguageId(1);
}

// The notice of unfinished data is an information box under the warning caption of the language; the size
// warning a warning box under the same caption.
TEST_F(PositionsOfTypeTest, TheUnfinishedDataNoticeIsAnInformationBoxUnderTheWarningCaption)
{
    OpenWindow();
    InstallGlobalRegisterUserInterface();
    for (const int language : {0, 1}) {
        SetLanguageId(language);
        m_boxes.clear();
        m_boxCaptions.clear();
        m_boxStyles.clear();
        {
            const TInteractiveGlobalRegisterScope scope;
            TellGlobalRegisterUser(TGlobalRegisterCaption::WarningNotice, "notice");
            TellGlobalRegisterUser(TGlobalRegisterCaption::Warning, "warning");
        }
        ASSERT_EQ(m_boxes.size(), 2u) << language;
        EXPECT_EQ(m_boxCaptions[0], language == 0 ? L"Ostrzeżenie" : L"Warning") << language;
        EXPECT_EQ(m_boxCaptions[1], m_boxCaptions[0]) << language;
        EXPECT_NE(m_boxStyles[0] & wxICON_INFORMATION, 0) << language;
        EXPECT_NE(m_boxStyles[1] & wxICON_WARNING, 0) << language;
    }
    SetGlobalRegisterUserInterface({});
    SetLanguageId(1);
}

// The stored data's boxes, of every caption, and its questions open without an owner window.
TEST_F(PositionsOfTypeTest, TheStoredDatasBoxesAndQuestionsHaveNoOwner)
{
    OpenWindow();
    InstallGlobalRegisterUserInterface();
    m_boxes.clear();
    m_boxOwned.clear();
    m_answer = [](const std::wstring&, long) { return wxNO; };
    constexpr TGlobalRegisterCaption kCaptions[] = {
        TGlobalRegisterCaption::Information, TGlobalRegisterCaption::Info,          TGlobalRegisterCaption::Warning,
        TGlobalRegisterCaption::WarningNotice, TGlobalRegisterCaption::QuotaWarning, TGlobalRegisterCaption::Error,
        TGlobalRegisterCaption::ErrorWord};
    {
        const TInteractiveGlobalRegisterScope scope;
        for (const TGlobalRegisterCaption caption : kCaptions)
            TellGlobalRegisterUser(caption, "box");
        EXPECT_FALSE(AskGlobalRegisterUser("question", TGlobalRegisterCaption::Question));
        EXPECT_FALSE(AskGlobalRegisterUser("question", TGlobalRegisterCaption::Information));
    }
    m_answer = nullptr;
    ASSERT_EQ(m_boxOwned.size(), std::size(kCaptions) + 2);
    for (std::size_t i = 0; i < m_boxOwned.size(); ++i)
        EXPECT_FALSE(m_boxOwned[i]) << wxString(m_boxes[i]).ToStdString() << " " << i;
    SetGlobalRegisterUserInterface({});
}

// With Black to move a step is refused, and the position's information
// that follows it says why too: two boxes, the board as it was.
TEST_F(PositionsOfTypeTest, WithBlackToMoveAStepAndItsInformationAreRefused)
{
    OpenWindow();
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(displayed, nullptr);
    const WORD plies = displayed->m_shPliesLeft;
    displayed->m_shPliesLeft = static_cast<WORD>(plies + 1);
    m_boxes.clear();
    Press('N', wxMOD_CONTROL | wxMOD_SHIFT);
    displayed->m_shPliesLeft = plies;
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], L"No info about positions before Black's move");
    EXPECT_EQ(m_boxes[1], L"No information about positions before Black's move");
    ExpectBoardShows(kStartIndex);
}

TEST_F(PositionsOfTypeTest, BoardEditsShowTheMaterialAndTheStoredValue)
{
    OpenWindow();
    Click(HandTool());
    ASSERT_TRUE(m_frame->View().board.positionSettingMode);
    // The queen dragged from h8 to e4: king and queen against the king, mate in 7.
    Drag(SquareCentre(63), SquareCentre(28));
    ExpectBoardShows(kQueenE4Index);
    EXPECT_EQ(Status(), L"2+1  DB: #7");
    EXPECT_TRUE(HasStatus(*DisplayedProblem().displayedPosition.load(), kStatusGlobalRegister));
    // A white rook from the palette onto h1: a type without data, the counts alone.
    Click(PaletteCell(2, true));
    Click(SquareCentre(7));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->m_aBoard[7], WHITE_ROOK);
    EXPECT_EQ(Status(), L"3+1");
    EXPECT_FALSE(HasStatus(*DisplayedProblem().displayedPosition.load(), kStatusGlobalRegister));
    // The rook dragged off the board again, then the queen to e6: no mate stored.
    Drag(SquareCentre(7), {520, 300});
    EXPECT_EQ(Status(), L"2+1  DB: #7");
    Drag(SquareCentre(28), SquareCentre(44));
    EXPECT_EQ(Status(), L"2+1  DB: Brak mata w tej pozycji");
    // On e5 the queen checks the king: no lookup.
    Drag(SquareCentre(44), SquareCentre(36));
    EXPECT_EQ(Status(), L"2+1");
    // Leaving the mode shows the line of the position kept.
    Drag(SquareCentre(36), SquareCentre(28));
    Click(HandTool());
    ASSERT_FALSE(m_frame->View().board.positionSettingMode);
    EXPECT_EQ(Status(), L"2+1  DB: #7");
}

TEST_F(PositionsOfTypeTest, PastedPositionsShowTheMaterialAndTheStoredValue)
{
    OpenWindow();
    struct TCase {
        const char* fen;
        const wchar_t* status;
    };
    const TCase cases[] = {
        {"8/8/8/8/4Q3/2k5/8/K7 w - - 0 1", L"2+1  DB: #7"},
        {"8/8/4Q3/8/8/2k5/8/K7 w - - 0 1", L"2+1  DB: Brak mata w tej pozycji"},
        // Nothing known about the position: no value is shown.
        {"8/8/8/8/5Q2/2k5/8/K7 w - - 0 1", L"2+1"},
        // A rook and a black pawn: a type without data.
        {"8/8/4R3/8/p7/2k5/8/K7 w - - 0 1", L"2+2"},
        // Kings alone: nothing to look up.
        {"8/8/8/8/8/2k5/8/K7 w - - 0 1", L"1+1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fen);
        m_boxes.clear();
        SetClipboard(c.fen);
        Press('V', wxMOD_CONTROL);
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true),
                  std::string(c.fen).substr(0, std::string(c.fen).find(' ')));
        EXPECT_EQ(Status(), c.status);
    }
}

TEST_F(PositionsOfTypeTest, WithoutDataAPastedPositionShowsTheMaterialOnly)
{
    std::filesystem::remove(m_dir / "Precalc" / "Q.precalc");
    OpenWindow();
    m_boxes.clear();
    SetClipboard("8/8/8/8/4Q3/2k5/8/K7 w - - 0 1");
    Press('V', wxMOD_CONTROL);
    EXPECT_TRUE(m_boxes.empty());
    ExpectBoardShows(kQueenE4Index);
    EXPECT_EQ(Status(), L"2+1");
    EXPECT_FALSE(HasStatus(*DisplayedProblem().displayedPosition.load(), kStatusGlobalRegister));
}

} // namespace
