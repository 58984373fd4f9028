// Editing on the board as a user does it: the position-setting mode with the
// palette and the mouse, the inline description editor and the stipulation
// box with undo and redo, stored variants stepped on the board, copy and
// paste through the clipboard (texts and pictures of a diagram).
#include <gtest/gtest.h>

#include <chrono>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "app/board_gestures.h"
#include "app/board_painter.h"
#include "app/change_history.h"
#include "app/clipboard_commands.h"
#include "app/collection_commands.h"
#include "app/description_links.h"
#include "app/diagram_recognizer.h"
#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/main_frame.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/progress_panel.h"
#include "app/menu_state.h"
#include "app/moves_made.h"
#include "app/position_setting.h"
#include "app/position_utilities.h"
#include "app/problem_clocks.h"
#include "app/settings.h"
#include "app/shell_bitmaps.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/stored_variants.h"
#include "app/text_utils.h"
#include "app/undo_redo.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/problem_text.h"
#include "registers/global/global_register.h"
#include "resources/ids.h"
#include "tablebase/lichess_cache.h"
#include "support/private_display.h"
#include "support/temp_folder.h"
#include "shell_window_fixture.h"
#include "wx_test_app.h"

namespace {

using namespace std::chrono_literals;

// Problem 1: a mate in two with a description, a tag and two variants (the
// moves are legal: the rook waits, the king steps aside, the rook checks).
constexpr const char* kCollection = "UTF-8\n\n"
                                    "1 #2\n"
                                    "//#TAGS\n"
                                    "//#miniature\n"
                                    "//!VARIANTS\n"
                                    "//!{Main variant} Ra1-a7 Ke8-f8 Ra7-a8\n"
                                    "//!{Try} Ra1-b1 Ke8-f8\n"
                                    "//!ENDVARIANTS\n"
                                    "{ Description: Rook and king\n"
                                    "  FEN: 4k3/8/4K3/8/8/8/8/R7\n"
                                    "}\n\n"
                                    "2 #3\n"
                                    "{ Description: Another\n"
                                    "  FEN: 7k/8/8/8/8/8/8/K6Q\n"
                                    "}\n";
constexpr const char* kOtherCollection = "UTF-8\n\n"
                                         "5 #2\n"
                                         "{ Description: Something else\n"
                                         "  FEN: 8/8/8/8/8/8/k7/2K4Q\n"
                                         "}\n";

std::wstring StatusText()
{
    return SolveShared().status.Message();
}

int Sq(const char* name)
{
    return MakeSquare(name[0] - 'a', name[1] - '1');
}

// The picture as the clipboard would hand it over: 32-bit pixels, rows bottom-up.
TClipboardContent PictureContent(const wxImage& image)
{
    TClipboardContent content;
    content.kind = TClipboardContent::TKind::Bitmap;
    content.width = image.GetWidth();
    content.height = image.GetHeight();
    content.depth = 32;
    content.pixels.resize(static_cast<std::size_t>(content.width) * content.height);
    for (int y = 0; y < content.height; ++y)
        for (int x = 0; x < content.width; ++x)
            content.pixels[static_cast<std::size_t>(content.height - 1 - y) * content.width + x] =
                static_cast<std::uint32_t>(image.GetBlue(x, y)) | (static_cast<std::uint32_t>(image.GetGreen(x, y)) << 8) |
                (static_cast<std::uint32_t>(image.GetRed(x, y)) << 16);
    return content;
}

class BoardEditingTest : public TShellWindowTest {
protected:
    BoardEditingTest() : TShellWindowTest("tq_board_editing") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetClipboardBackend({[this](const std::wstring& text, bool bUnicode) {
                                 m_clipboard = {};
                                 m_clipboard.kind = TClipboardContent::TKind::Text;
                                 m_clipboard.text = text;
                                 m_clipboard.bUnicode = bUnicode;
                                 return true;
                             },
                             [this](TClipboardContent& content) {
                                 content = m_clipboard;
                                 return true;
                             }});
        m_first = m_dir / "first.cp";
        std::ofstream(m_first) << kCollection;
        m_other = m_dir / "other.cp";
        std::ofstream(m_other) << kOtherCollection;
    }

    void TearDown() override
    {
        if (!s_ready)
            return;
        StopVariantPresentation();
        WaitForVariantPresentation();
        CloseShell(10s);
        DisplayedProblem().changes.undo.clear();
        DisplayedProblem().changes.redo.clear();
        SetClipboardBackend({});
    }

    void OpenWindow()
    {
        m_frame = new MainFrame(m_first.wstring(), m_displayed);
        m_frame->Show();
        m_frame->StartStartup();
        ASSERT_TRUE(PumpUntil([this] { return m_frame->IsStartupFinished(); }, 20s));
        ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
        m_boxes.clear();
        Render();
    }

    void Click(wxPoint at)
    {
        StartBoardDrag(at.x, at.y, m_frame->Layout(), m_frame->View());
        BoardClickHandler(at.x, at.y, false, m_frame->Layout(), m_frame->View());
        Render();
    }
    void Drag(wxPoint from, wxPoint to)
    {
        StartBoardDrag(from.x, from.y, m_frame->Layout(), m_frame->View());
        BoardClickHandler(to.x, to.y, false, m_frame->Layout(), m_frame->View());
        Render();
    }
    // Client pixel of the centre of a square on the board as drawn.
    wxPoint SquareCentre(int square) const
    {
        const wxPoint at = SquareOrigin(square, m_frame->View().board.boardFlipped);
        return {at.x + 25, at.y + 25};
    }
    wxPoint Centre(const wxRect& r) const { return {r.x + r.width / 2, r.y + r.height / 2}; }
    wxPoint HandTool() const { return Centre(m_frame->Layout().hand); }
    // A palette cell: column 0 king .. 5 pawn, white row or black row.
    static wxPoint PaletteCell(int column, bool white) { return {430 + 32 * column + 16, white ? 44 : 72}; }

    bool BoxSaid(const std::wstring& part) const
    {
        for (const std::wstring& box : m_boxes)
            if (box.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    TChessProblem& Current() { return *DisplayedProblem().currentProblem.load(); }

    // The board part of the window (with its coordinate strips) as a picture.
    wxImage BoardPicture() { return Render().GetSubImage(wxRect(0, 30, 430, 440)); }

    std::filesystem::path m_first, m_other;
    TClipboardContent m_clipboard;
};

TEST_F(BoardEditingTest, ATextOnlyStepStaysUndoableWhileTheMainVariantIsShown)
{
    OpenWindow();
    ASSERT_FALSE(HasFatalFailure());
    auto enabled = [this](int id) {
        RefreshMenuStateNow(m_frame->Menus());
        wxMenuItem* item = m_frame->Menus().menus.menuBar ? m_frame->Menus().menus.menuBar->FindItem(id) : nullptr;
        return item != nullptr && item->IsEnabled();
    };
    BeginDescriptionEdit({});
    Current().m_description = L"Changed";
    CloseDescriptionEditor(false);
    ASSERT_TRUE(IsUndoLimitedToTextAndTags());
    struct TCase {
        bool mainVariant;
        bool presentation;
    };
    auto run = [](TBoardPlayRun& play, bool running) { running ? play.Start() : play.End(); };
    for (const TCase c : {TCase{false, false}, TCase{true, false}, TCase{false, true}}) {
        run(SolveShared().mainVariantPlay, c.mainVariant);
        run(SolveShared().variantPresentation, c.presentation);
        EXPECT_TRUE(enabled(res::CMD_UNDO_CHANGE)) << c.mainVariant << c.presentation;
    }
    SolveShared().mainVariantPlay.End();
    SolveShared().variantPresentation.End();
}

TEST_F(BoardEditingTest, APositionSetWithThePaletteAndTheMouseValidatesWhenTheModeIsLeft)
{
    OpenWindow();
    TChessboard* start = Current().GetStartPosition();
    Click(HandTool());
    ASSERT_TRUE(IsSettingAtStart());

    // The rook dragged off the board is gone, with one change recorded.
    const std::size_t changes = DisplayedProblem().changes.undo.size();
    Drag(SquareCentre(Sq("a1")), {520, 300});
    EXPECT_EQ(start->m_aBoard[Sq("a1")], PIECE_EMPTY);
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), changes + 1);
    // A white queen from the palette onto d1, the white king moved e6-e5.
    Click(PaletteCell(1, true));
    EXPECT_EQ(m_frame->View().board.paletteSelection, WHITE_QUEEN);
    Click(SquareCentre(Sq("d1")));
    EXPECT_EQ(start->m_aBoard[Sq("d1")], WHITE_QUEEN);
    // The window's cursor during the drag is the hand; the one before comes back.
    const wxCursor before(wxCURSOR_CROSS);
    m_frame->SetCursor(before);
    StartBoardDrag(SquareCentre(Sq("e6")).x, SquareCentre(Sq("e6")).y, m_frame->Layout(), m_frame->View());
    EXPECT_FALSE(m_frame->GetCursor().IsSameAs(before));
    BoardClickHandler(SquareCentre(Sq("e5")).x, SquareCentre(Sq("e5")).y, false, m_frame->Layout(), m_frame->View());
    EXPECT_TRUE(m_frame->GetCursor().IsSameAs(before));
    EXPECT_EQ(start->m_aBoard[Sq("e5")], WHITE_KING);
    EXPECT_EQ(start->m_aBoard[Sq("e6")], PIECE_EMPTY);
    // A right click takes a man away; undo puts it back.
    BoardRightClick(SquareCentre(Sq("d1")).x, SquareCentre(Sq("d1")).y, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(start->m_aBoard[Sq("d1")], PIECE_EMPTY);
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);
    EXPECT_EQ(start->m_aBoard[Sq("d1")], WHITE_QUEEN);
    Render();

    // Leaving the mode validates: the position is good.
    m_boxes.clear();
    Click(HandTool());
    EXPECT_FALSE(m_frame->View().board.positionSettingMode);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(start->GetFENString(true), "4k3/8/8/4K3/8/8/8/3Q4");
    EXPECT_EQ(start->m_shPliesLeft, 3);

    // Entering the mode shows the men counted ("white+black"), and so does leaving it.
    SetStatusText(L"Try");
    Click(HandTool());
    ASSERT_TRUE(IsSettingAtStart());
    EXPECT_EQ(StatusText(), L"2+1");
    SetStatusText(L"Try");
    Click(HandTool());
    EXPECT_EQ(StatusText(), L"2+1");

    // A second white king: leaving the mode says what is wrong, leaves it all
    // the same and answers false, so that no solve starts.
    Click(HandTool());
    ASSERT_TRUE(IsSettingAtStart());
    Click(PaletteCell(0, true));
    Click(SquareCentre(Sq("a1")));
    EXPECT_EQ(start->m_aBoard[Sq("a1")], WHITE_KING);
    m_boxes.clear();
    EXPECT_FALSE(TogglePositionSettingMode());
    EXPECT_FALSE(IsPositionSettingMode());
    EXPECT_EQ(StatusText(), L"3+1");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(L"king"), std::wstring::npos) << WideToNarrow(m_boxes[0]);
    // Once the extra king is taken off, the mode ends with true.
    EXPECT_FALSE(TogglePositionSettingMode());
    ASSERT_TRUE(IsSettingAtStart());
    BoardRightClick(SquareCentre(Sq("a1")).x, SquareCentre(Sq("a1")).y, m_frame->Layout(), m_frame->View());
    m_boxes.clear();
    EXPECT_TRUE(TogglePositionSettingMode());
    EXPECT_FALSE(m_frame->View().board.positionSettingMode);
    EXPECT_TRUE(m_boxes.empty());
}

// A save in the position-setting mode writes the position as it stands, legal
// or not (the user may be half-way through setting it); leaving the mode is
// what checks it.
TEST_F(BoardEditingTest, AStartPositionWithTheBlackKingInCheckIsSavedFromTheModeAndLeavingItSaysWhatIsWrong)
{
    OpenWindow();
    TChessboard* start = Current().GetStartPosition();
    const std::string before = start->GetFENString(true);
    Click(HandTool());
    ASSERT_TRUE(IsSettingAtStart());
    // A white knight that checks the black king on e8 from f6.
    Click(PaletteCell(4, true));
    Click(SquareCentre(Sq("f6")));
    ASSERT_EQ(start->m_aBoard[Sq("f6")], WHITE_KNIGHT);
    const std::wstring path = g_openCollection.m_path;
    const auto savedText = [&] {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string file = savedText();
    const std::string written = start->GetFENString(true);

    m_boxes.clear();
    m_frame->RunCommand(res::ACC_SAVE);
    EXPECT_TRUE(IsSettingAtStart()) << "the save keeps the mode";
    EXPECT_TRUE(m_boxes.empty()) << WideToNarrow(m_boxes.empty() ? L"" : m_boxes[0]);
    EXPECT_NE(savedText(), file);
    EXPECT_NE(savedText().find(written), std::string::npos) << "the position is written as set";
    EXPECT_FALSE(IsCurrentProblemModified());

    m_boxes.clear();
    Click(HandTool());
    EXPECT_FALSE(IsSettingAtStart()) << "the hand leaves the mode";
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_NE(m_boxes[0].find(L"Black king cannot be checked"), std::wstring::npos) << WideToNarrow(m_boxes[0]);
    // Dropping the change gives the legal position back, and the mode can end.
    Click(HandTool());
    ASSERT_TRUE(IsSettingAtStart());
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);
    EXPECT_EQ(start->GetFENString(true), before);
    EXPECT_TRUE(TogglePositionSettingMode());
    EXPECT_FALSE(m_frame->View().board.positionSettingMode);
}

// A move taken back is replayed whatever the engine's cut-offs say of it:
// Rxh2 leaves White king, dark bishop and an a-pawn against the king on a8, a
// draw the black make-move cuts off, yet the move stands and was made.
TEST_F(BoardEditingTest, RedoReplaysABlackMoveThatTheDrawCutOffAnswers)
{
    OpenWindow();
    m_clipboard = {};
    m_clipboard.kind = TClipboardContent::TKind::Text;
    m_clipboard.text = L"k7/7r/8/8/P7/8/7N/2B3K1 w - - 0 1";
    m_frame->RunCommand(res::ACC_PASTE);
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), Current().GetStartPosition());
    Drag(SquareCentre(Sq("g1")), SquareCentre(Sq("f2")));
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->m_aBoard[Sq("f2")], WHITE_KING);
    TRedoList& redo = DisplayedProblem().redoLists[1];
    redo.moves.clear();
    redo.moves.push_back({TMove{BYTE(Sq("h7")), BYTE(Sq("h2")), 0, 0}, "Rh7xh2"});
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_REDO_MOVE);
    EXPECT_TRUE(m_boxes.empty()) << WideToNarrow(m_boxes.empty() ? L"" : m_boxes[0]);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "k7/8/8/8/P7/8/5K1r/2B5");
    EXPECT_TRUE(redo.moves.empty());
}

TEST_F(BoardEditingTest, DragsInPlayModeMakeOnlyLegalMovesAndPromoteByTheQuarterOfTheSquare)
{
    OpenWindow();
    EXPECT_TRUE(IsLegalDragTarget(Sq("a1"), Sq("a7")));
    EXPECT_FALSE(IsLegalDragTarget(Sq("a1"), Sq("b2")));
    EXPECT_FALSE(IsLegalDragTarget(Sq("e6"), Sq("e7"))) << "next to the black king";
    // An illegal drop changes nothing.
    Drag(SquareCentre(Sq("a1")), SquareCentre(Sq("b2")));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), Current().GetStartPosition());
    EXPECT_EQ(m_frame->View().board.dragOriginSquare, -1);
    // A black man cannot be picked up while White is to move.
    StartBoardDrag(SquareCentre(Sq("e8")).x, SquareCentre(Sq("e8")).y, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(m_frame->View().board.dragOriginSquare, -1);
    Drag(SquareCentre(Sq("a1")), SquareCentre(Sq("a7")));
    ASSERT_NE(DisplayedProblem().displayedPosition.load(), Current().GetStartPosition());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->m_aBoard[Sq("a7")], WHITE_ROOK);

    // After Black's move the status tells a mate in one.
    m_clipboard = {};
    m_clipboard.kind = TClipboardContent::TKind::Text;
    m_clipboard.text = L"k7/8/1K6/8/8/8/8/7R w - - 0 1";
    m_frame->RunCommand(res::ACC_PASTE);
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), Current().GetStartPosition());
    Drag(SquareCentre(Sq("h1")), SquareCentre(Sq("h2")));
    Drag(SquareCentre(Sq("a8")), SquareCentre(Sq("b8")));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "1k6/8/1K6/8/8/8/7R/8");
    EXPECT_EQ(StatusText(), L"#1 in current position");

    // Quarters of a square, on screen: upper left queen, upper right rook,
    // lower left bishop, lower right knight.
    const wxPoint c = SquareCentre(Sq("c8"));
    EXPECT_EQ(PromotionTypeAtPoint(c.x - 10, c.y - 10), TYPE_QUEEN);
    EXPECT_EQ(PromotionTypeAtPoint(c.x + 10, c.y - 10), TYPE_ROOK);
    EXPECT_EQ(PromotionTypeAtPoint(c.x - 10, c.y + 10), TYPE_BISHOP);
    EXPECT_EQ(PromotionTypeAtPoint(c.x + 10, c.y + 10), TYPE_KNIGHT);
}

TEST_F(BoardEditingTest, TheDescriptionAndTheStipulationAreEditedInPlaceWithUndoAndRedo)
{
    OpenWindow();
    TChessProblem& problem = Current();
    Click(Centre(m_frame->Layout().description));
    ASSERT_TRUE(IsDescriptionEditorOpen());
    SetInlineControlText(500, L"Rook and king, edited");
    EXPECT_EQ(problem.m_description, L"Rook and king, edited") << "the description follows the typing";
    CloseDescriptionEditor(false);
    EXPECT_FALSE(IsDescriptionEditorOpen());
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);
    EXPECT_EQ(problem.m_description, L"Rook and king");
    m_frame->RunCommand(res::CMD_REDO_CHANGE);
    EXPECT_EQ(problem.m_description, L"Rook and king, edited");

    // The stipulation box changes the length only in the position-setting mode.
    Render();
    const wxRect box = m_frame->Layout().stipulation;
    Click({box.x + box.width / 2, box.y + 3});
    EXPECT_EQ(problem.m_shPlies, 3);
    EXPECT_TRUE(BoxSaid(L"Tool to change stipulation"));
    Click(HandTool());
    Render();
    const wxRect settingBox = m_frame->Layout().stipulation;
    Click({settingBox.x + settingBox.width / 2, settingBox.y + 3});
    EXPECT_EQ(problem.m_shPlies, 5);
    m_frame->RunCommand(res::CMD_STIPULATION_DOWN10);
    EXPECT_EQ(problem.m_shPlies, 1);
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);
    EXPECT_EQ(problem.m_shPlies, 5);
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);
    EXPECT_EQ(problem.m_shPlies, 3);
    m_frame->RunCommand(res::CMD_REDO_CHANGE);
    EXPECT_EQ(problem.m_shPlies, 5);
    EXPECT_EQ(problem.m_description, L"Rook and king, edited");

    // The right button: ten moves more in the box's upper half, ten less in
    // its lower half; a right click on an empty square records nothing.
    Render();
    const wxRect tens = m_frame->Layout().stipulation;
    BoardRightClick(tens.x + 5, tens.y + 3, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(problem.m_shPlies, 25);
    BoardRightClick(tens.x + 5, tens.GetBottom() - 2, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(problem.m_shPlies, 5);
    const std::size_t changes = DisplayedProblem().changes.undo.size();
    BoardRightClick(SquareCentre(Sq("c4")).x, SquareCentre(Sq("c4")).y, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), changes);
    Click(HandTool());
    Render();
    BoardRightClick(tens.x + 5, tens.y + 3, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(problem.m_shPlies, 5) << "not in play mode";
}

TEST_F(BoardEditingTest, StoredVariantsStepForwardAndBackOnTheBoard)
{
    OpenWindow();
    TChessProblem& problem = Current();
    TChessboard* start = problem.GetStartPosition();
    // The main variant waits in the redo list from the start (ShowMainVariant).
    m_frame->RunCommand(res::CMD_SHOW_MAIN_VARIANT);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    ASSERT_EQ(DisplayedProblem().redoLists[1].moves.size(), 3u);
    for (int i = 0; i < 3; ++i)
        m_frame->RunCommand(res::CMD_REDO_MOVE);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "R4k2/8/4K3/8/8/8/8/8");
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "5k2/R7/4K3/8/8/8/8/8");
    EXPECT_EQ(DisplayedProblem().redoLists[1].moves.size(), 1u);

    // The variant box shows another variant by its name.
    m_frame->RunCommand(res::CMD_SHOW_VARIANT);
    ASSERT_TRUE(IsVariantComboOpen());
    SetInlineControlText(504, L"Try");
    ASSERT_TRUE(HandleComboEnterKey());
    EXPECT_FALSE(IsVariantComboOpen());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    ASSERT_EQ(DisplayedProblem().redoLists[1].moves.size(), 2u);
    m_frame->RunCommand(res::CMD_REDO_MOVE);
    m_frame->RunCommand(res::CMD_REDO_MOVE);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "5k2/8/4K3/8/8/8/8/1R6");

    // The moves made stored under a new name; an identical save asks nothing.
    m_frame->RunCommand(res::CMD_SAVE_VARIANT);
    SetInlineControlText(504, L" {Copy} ");
    HandleComboEnterKey();
    ASSERT_TRUE(problem.m_variants.count(L"Copy"));
    EXPECT_TRUE(problem.m_variants[L"Copy"].IsEqual(problem.m_variants[L"Try"], false));
    m_boxes.clear();
    TProblemVariant again(L"Copy");
    BuildVariantFromMovesMade(again);
    EXPECT_FALSE(StoreVariant(again));
    EXPECT_TRUE(m_boxes.empty());

    // A variant longer than the stipulation stops where the plies end.
    TProblemVariant longer(L"Longer");
    for (const char* text : {"Ra1-a7", "Ke8-f8", "Ra7-a8", "Kf8-g7"}) {
        TVariantMove move;
        move.m_text = text;
        move.m_move.from = static_cast<BYTE>(Sq(text + 1));
        move.m_move.to = static_cast<BYTE>(Sq(text + 4));
        longer.m_moves.push_back(move);
    }
    EXPECT_TRUE(PlayVariantOnBoard(longer, false, false, true));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "R4k2/8/4K3/8/8/8/8/8");
    EXPECT_NE(StatusText().find(L"The stored variant is too long: 2 moves"), std::wstring::npos);
}

TEST_F(BoardEditingTest, ACopiedProblemPastedIntoAnotherCollectionReadsBackEqual)
{
    OpenWindow();
    const std::wstring original = WriteProblemText(*Current().GetStartPosition(), true, 1, true);
    m_frame->RunCommand(res::ACC_COPY);
    ASSERT_EQ(m_clipboard.kind, TClipboardContent::TKind::Text);
    EXPECT_EQ(m_clipboard.text.rfind(L"1 #2", 0), 0u) << WideToNarrow(m_clipboard.text);

    m_nextPath = m_other;
    m_frame->RunCommand(res::ACC_OPEN_FILE);
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 5);
    m_frame->RunCommand(res::ACC_PASTE);
    TChessProblem& pasted = Current();
    EXPECT_EQ(pasted.m_nNumber, 5);
    EXPECT_EQ(pasted.m_description, L"Rook and king");
    EXPECT_EQ(pasted.m_shPlies, 3);
    EXPECT_EQ(pasted.GetStartPosition()->GetFENString(true), "4k3/8/4K3/8/8/8/8/R7");
    EXPECT_TRUE(pasted.m_tags.count(L"miniature"));
    EXPECT_EQ(pasted.m_variants.size(), 2u);
    EXPECT_EQ(WriteProblemText(*pasted.GetStartPosition(), true, 1, true), original);
    // The paste is one change: undo brings the other collection's problem back.
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);
    EXPECT_EQ(pasted.GetStartPosition()->GetFENString(true), "8/8/8/8/8/8/k7/2K4Q");
    EXPECT_EQ(pasted.m_description, L"Something else");
}

TEST_F(BoardEditingTest, PastedFenMovesListingAndBadTextEachGiveTheirResult)
{
    OpenWindow();
    TChessProblem& problem = Current();
    TChessboard* start = problem.GetStartPosition();
    auto paste = [this](const std::wstring& text, bool bUnicode) {
        m_clipboard = {};
        m_clipboard.kind = TClipboardContent::TKind::Text;
        m_clipboard.text = text;
        m_clipboard.bUnicode = bUnicode;
        m_boxes.clear();
        m_frame->RunCommand(res::ACC_PASTE);
    };

    // A numbered move list is played from the displayed position.
    paste(L"1. Ra1-a7 Ke8-f8 2. Ra7-a8", false);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "R4k2/8/4K3/8/8/8/8/8");
    EXPECT_EQ(start->GetFENString(true), "4k3/8/4K3/8/8/8/8/R7");

    // A FEN without castling or en passant fields is taken silently.
    paste(L"  8/8/8/8/8/1k6/8/K1Q5 w - - 0 1 ", false);
    EXPECT_EQ(start->GetFENString(true), "8/8/8/8/8/1k6/8/K1Q5");
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    EXPECT_TRUE(m_boxes.empty());

    // A listing of a problem database.
    paste(L"> P1234567\r\nJohn Smith\n\tDie Schwalbe 1998\n1st Prize\n#2\n8/8/8/3P4/3R4/K7/8/1k6\nPDB: P1234567\n",
          true);
    EXPECT_EQ(start->GetFENString(true), "8/8/8/3P4/3R4/K7/8/1k6");
    EXPECT_EQ(problem.m_description, L"John Smith, 1998, P1234567, P1234567");
    EXPECT_TRUE(problem.m_tags.count(L"1st prize"));

    // A listing without a placement line still gives what it names (an author
    // line and a mate in three: 5 plies); the position stays, and no box.
    paste(L"Listing\nSmith, John\n#3\n", true);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(start->GetFENString(true), "8/8/8/3P4/3R4/K7/8/1k6");
    EXPECT_EQ(problem.m_shPlies, 5);
    EXPECT_EQ(problem.m_description, L"John Smith");

    // A listing whose placement line holds a letter that names no man fails the
    // paste with the FEN reader's words, and its author and stipulation are not
    // taken either (the failed paste keeps no undo step to bring them back).
    const std::size_t listingChanges = DisplayedProblem().changes.undo.size();
    paste(L"Listing\nDoe, Jane\n#4\nk7/8/8/8/8/8/8/X3K3\n", true);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind(L"Operation failed:\n", 0), 0u) << WideToNarrow(m_boxes[0]);
    EXPECT_EQ(start->GetFENString(true), "8/8/8/3P4/3R4/K7/8/1k6");
    EXPECT_EQ(problem.m_shPlies, 5);
    EXPECT_EQ(problem.m_description, L"John Smith");
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), listingChanges);

    // A FEN of a position that is not legal (two white kings) fails the paste with the
    // FEN reader's own words; nothing changes.
    const std::size_t changes = DisplayedProblem().changes.undo.size();
    std::string illegal;
    try {
        TChessboard scratch;
        bool castling = false, enPassant = false;
        scratch.SetFromFEN("4k3/8/8/8/8/8/8/K3K3 w - - 0 1", castling, enPassant);
    } catch (const ChessException& e) {
        illegal = e.m_strMessage;
    }
    ASSERT_FALSE(illegal.empty());
    paste(L"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", false);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"Operation failed:\n" + NarrowToWide(illegal));
    EXPECT_EQ(start->GetFENString(true), "8/8/8/3P4/3R4/K7/8/1k6");
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), changes);

    // Text that is nothing of these: the reader's message, nothing changed.
    paste(L"this is no chess at all", false);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].rfind(L"Operation failed:\n", 0), 0u) << WideToNarrow(m_boxes[0]);
    EXPECT_EQ(start->GetFENString(true), "8/8/8/3P4/3R4/K7/8/1k6");
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), changes);

    // While a line is played on the board nothing is pasted.
    SolveShared().mainVariantPlay.Start();
    paste(L"8/8/8/8/8/1k6/8/K1Q5 w - - 0 1", false);
    SolveShared().mainVariantPlay.End();
    EXPECT_TRUE(BoxSaid(L"Analysis pending - position cannot be modified"));
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), changes);
}

// A placement with every man replaced by his colour (W or B): where the men
// stand and of which side they are.
std::string MenAndColours(const std::string& placement)
{
    std::string out;
    for (const char c : placement)
        out += std::isupper(static_cast<unsigned char>(c)) ? 'W' : std::islower(static_cast<unsigned char>(c)) ? 'B' : c;
    return out;
}

// A move list that fails half-way changes neither the board nor the moves
// waiting to be redone, though its first move differs from the first of them.
TEST_F(BoardEditingTest, AMoveListFailingHalfWayLeavesTheRedoMovesAsTheyWere)
{
    OpenWindow();
    TChessboard* start = Current().GetStartPosition();
    m_frame->RunCommand(res::CMD_SHOW_MAIN_VARIANT);
    ASSERT_EQ(DisplayedProblem().redoLists[1].moves.size(), 3u);
    m_clipboard = {};
    m_clipboard.kind = TClipboardContent::TKind::Text;
    m_clipboard.text = L"1. Ra1-a2 Ke8-f8 2. Ra2-a9";
    m_frame->RunCommand(res::ACC_PASTE);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    EXPECT_EQ(DisplayedProblem().redoLists[1].moves.size(), 3u);
}

// A picture is read as it shows the board, top row as rank 8: a board painted
// turned round reads turned round, and a position with the black king low and
// the white one high (Kc6, Qa1 against Ke4) keeps its place.
TEST_F(BoardEditingTest, ABoardPaintedByTheProgramIsReadAsThePictureShowsIt)
{
    OpenWindow();
    // A position with every kind of man of both colours, and a miniature.
    for (const std::string placement : {"r1bqk2r/pp3ppp/2n2n2/3pp3/1b1PP3/2N2N2/PPPB1PPP/R2QKB1R", "8/8/2K5/8/4k3/8/8/Q7"}) {
        for (const bool flipped : {false, true}) {
            m_boxes.clear();
            m_clipboard = {};
            m_clipboard.kind = TClipboardContent::TKind::Text;
            m_clipboard.text = NarrowToWide(placement + " w - - 0 1");
            m_frame->RunCommand(res::ACC_PASTE);
            ASSERT_EQ(Current().GetStartPosition()->GetFENString(true), placement);
            m_frame->View().board.boardFlipped = flipped;
            const wxImage picture = BoardPicture();
            m_frame->View().board.boardFlipped = false;
            // Another position first, so that the picture is what sets it back.
            m_clipboard.text = L"8/8/8/8/8/1k6/8/K1Q5 w - - 0 1";
            m_frame->RunCommand(res::ACC_PASTE);
            m_boxes.clear();
            m_clipboard = PictureContent(picture);
            m_frame->RunCommand(res::ACC_PASTE);
            EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : WideToNarrow(m_boxes[0]));
            // Turned half round, a placement reads backwards. The figure table reads
            // the program's own men by its fixed rules, whatever they show (its king
            // is no king to it), so each square is compared for a man and his colour.
            const std::string shown = flipped ? std::string(placement.rbegin(), placement.rend()) : placement;
            EXPECT_EQ(MenAndColours(Current().GetStartPosition()->GetFENString(true)), MenAndColours(shown))
                << placement << " flipped " << flipped;
        }
    }
}

TEST_F(BoardEditingTest, PicturesWithoutABoardAreRefused)
{
    OpenWindow();
    const std::string before = Current().GetStartPosition()->GetFENString(true);
    std::mt19937 random(7);
    wxImage noise(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            noise.SetRGB(x, y, random() & 255, random() & 255, random() & 255);
    struct Case {
        TClipboardContent content;
        const wchar_t* message;
    };
    TClipboardContent tooSmall = PictureContent(noise.GetSubImage(wxRect(0, 0, 40, 40)));
    TClipboardContent tooLarge;
    tooLarge.kind = TClipboardContent::TKind::Bitmap;
    tooLarge.width = kMaxPastedImageSide + 1;
    tooLarge.height = 100;
    tooLarge.depth = 24;
    TClipboardContent plain = PictureContent(wxImage(400, 400));
    const Case cases[] = {
        {PictureContent(noise), L"Image was not recognized properly"},
        {plain, L"Image was not recognized properly"},
        {tooSmall, L"Image was not recognized properly"},
        {tooLarge, L"Program is unable handle this format"},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        m_clipboard = c.content;
        m_frame->RunCommand(res::ACC_PASTE);
        EXPECT_TRUE(BoxSaid(c.message)) << WideToNarrow(c.message);
        EXPECT_EQ(Current().GetStartPosition()->GetFENString(true), before);
    }
}

TEST_F(BoardEditingTest, TagsAreAddedAndRemovedThroughTheTagBox)
{
    OpenWindow();
    TChessProblem& problem = Current();
    std::vector<long> styles;
    m_answer = [&styles](const std::wstring&, long style) {
        styles.push_back(style);
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    m_frame->RunCommand(res::CMD_ADD_TAG);
    ASSERT_TRUE(IsTagComboOpen());
    SetInlineControlText(503, L"endgame");
    HandleComboEnterKey();
    EXPECT_TRUE(BoxSaid(L"Are you sure you want to create a new tag:\nendgame"));
    ASSERT_EQ(styles.size(), 1u);
    // No icon flag at all: the box draws a picture for the explicit "none" too.
    EXPECT_EQ(styles[0] & wxICON_MASK, 0) << "no icon";
    EXPECT_TRUE(problem.m_tags.count(L"endgame"));
    EXPECT_FALSE(IsTagComboOpen());
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);
    EXPECT_FALSE(problem.m_tags.count(L"endgame"));
    m_frame->RunCommand(res::CMD_REDO_CHANGE);

    m_boxes.clear();
    m_frame->RunCommand(res::CMD_REMOVE_TAG);
    SetInlineControlText(503, L"no such tag");
    HandleComboEnterKey();
    EXPECT_TRUE(BoxSaid(L"Select the tag to delete from the list"));
    EXPECT_TRUE(IsTagComboOpen());
    SetInlineControlText(503, L"endgame");
    styles.clear();
    HandleComboEnterKey();
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_TRUE(styles[0] & wxICON_QUESTION) << "the delete question has the question icon";
    EXPECT_FALSE(problem.m_tags.count(L"endgame"));
    TCriticalSectionLock lock(CollectionTagListLock);
    EXPECT_FALSE(CollectionTagList.count(L"endgame")) << "its last use is gone";
    EXPECT_TRUE(CollectionTagList.count(L"miniature"));
}

TEST_F(BoardEditingTest, TheProblemBoxJumpsToTheChosenProblem)
{
    OpenWindow();
    m_frame->RunCommand(res::ACC_SELECT_FROM_LIST);
    ASSERT_TRUE(IsProblemComboOpen());
    SetInlineControlText(501, L"2. #3 Another");
    ASSERT_TRUE(HandleComboEnterKey());
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    EXPECT_FALSE(IsProblemComboOpen());
}

TEST_F(BoardEditingTest, WholeBoardEditsLeaveOneChangeEachAndAreRefusedWhileALineIsPlayed)
{
    OpenWindow();
    TChessProblem& problem = Current();
    TChessboard* start = problem.GetStartPosition();
    const std::size_t changes = DisplayedProblem().changes.undo.size();
    m_frame->RunCommand(res::CMD_SHIFT_RIGHT);
    EXPECT_EQ(start->GetFENString(true), "5k2/8/5K2/8/8/8/8/1R6");
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), changes + 1);
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);
    EXPECT_EQ(start->GetFENString(true), "4k3/8/4K3/8/8/8/8/R7");

    for (int turn = 0; turn < 4; ++turn)
        m_frame->RunCommand(res::CMD_ROTATE_POSITION);
    EXPECT_EQ(start->GetFENString(true), "4k3/8/4K3/8/8/8/8/R7");
    EXPECT_EQ(problem.m_description, L"Rook and king");
    m_frame->RunCommand(res::CMD_SWAP_COLOURS);
    EXPECT_EQ(start->GetFENString(true), "r7/8/8/8/8/4k3/8/4K3");
    EXPECT_EQ(problem.m_description, L"B&Wh.swapped: Rook and king");
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);

    // With moves made the edit asks first and works on the start position.
    Drag(SquareCentre(Sq("a1")), SquareCentre(Sq("a7")));
    ASSERT_NE(DisplayedProblem().displayedPosition.load(), start);
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_SHIFT_UP);
    EXPECT_TRUE(BoxSaid(L"Operacja będzie wykonana na pozycji startowej problemu."));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    EXPECT_EQ(start->GetFENString(true), "8/4K3/8/8/8/8/R7/8");
    m_frame->RunCommand(res::CMD_UNDO_CHANGE);

    // While a variant is presented nothing changes.
    SolveShared().variantPresentation.Start();
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_SHIFT_LEFT);
    SolveShared().variantPresentation.End();
    EXPECT_TRUE(BoxSaid(L"Analiza problemu w toku - modyfikacja pozycji nie jest możliwa."));
    EXPECT_EQ(start->GetFENString(true), "4k3/8/4K3/8/8/8/8/R7");
}

TEST_F(BoardEditingTest, TheProblemTypeKeepsTheLengthInMovesAndFreePlayStartsFromTheInitialPosition)
{
    OpenWindow();
    TChessProblem& problem = Current();
    m_frame->RunCommand(res::CMD_TYPE_SELFMATE);
    EXPECT_EQ(problem.GetType(), 2);
    EXPECT_EQ(problem.m_shPlies, 5);
    m_frame->RunCommand(res::CMD_TYPE_DIRECT_MATE);
    EXPECT_EQ(problem.GetType(), 1);
    EXPECT_EQ(problem.m_shPlies, 3);
    EXPECT_EQ(problem.GetStartPosition()->m_shPliesLeft, 3);

    m_frame->RunCommand(res::CMD_BONUS);
    TChessProblem& game = Current();
    EXPECT_EQ(game.m_nNumber, 3);
    EXPECT_EQ(game.GetType(), 4);
    EXPECT_EQ(game.GetStartPosition()->GetFENString(true), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_TRUE(IsSettingAtStart());
}

// A change between direct mate and selfmate clears the temporary register and frees the precalculated
// registers that a running solve reads: it is not made while the problem is solved, either way. Choosing the type the
// problem has touches neither, and brings the board back to the start position while it is solved too.
TEST_F(BoardEditingTest, TheProblemTypeStaysWhileTheProblemIsSolved)
{
    OpenWindow();
    TChessProblem& problem = Current();
    ASSERT_TRUE(MakeMoveOnBoard(TMove{static_cast<BYTE>(Sq("a1")), static_cast<BYTE>(Sq("a7")), 0, 0}));
    MarkProblemPending(true, problem.m_nNumber);
    m_frame->RunCommand(res::CMD_TYPE_SELFMATE);
    EXPECT_EQ(problem.GetType(), 1);
    EXPECT_EQ(problem.m_shPlies, 3);
    EXPECT_NE(DisplayedProblem().displayedPosition.load(), problem.GetStartPosition());
    m_frame->RunCommand(res::CMD_TYPE_DIRECT_MATE);
    EXPECT_EQ(problem.GetType(), 1);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), problem.GetStartPosition());
    MarkProblemPending(false, problem.m_nNumber);

    m_frame->RunCommand(res::CMD_TYPE_SELFMATE);
    ASSERT_EQ(problem.GetType(), 2);
    MarkProblemPending(true, problem.m_nNumber);
    m_frame->RunCommand(res::CMD_TYPE_DIRECT_MATE);
    MarkProblemPending(false, problem.m_nNumber);
    EXPECT_EQ(problem.GetType(), 2);
    EXPECT_EQ(problem.m_shPlies, 5);
    m_frame->RunCommand(res::CMD_TYPE_DIRECT_MATE);
    EXPECT_EQ(problem.GetType(), 1);
    EXPECT_EQ(problem.m_shPlies, 3);
}

// While the problem is solved the solve thread works in its start position and the window shows its own
// copy. Choosing the type the problem has recomputes the plies of the start position the window shows; the
// position being searched keeps what the solve gave it.
TEST_F(BoardEditingTest, ChoosingTheTypeItHasDuringASolveRecomputesThePliesOfTheShownStartOnly)
{
    OpenWindow();
    TChessProblem& problem = Current();
    TChessboard* start = problem.GetStartPosition();
    MarkProblemPending(true, problem.m_nNumber);
    const std::uint64_t solveId = NewSolveId();
    BeginStartPositionCopy(problem, solveId);
    TChessboard* shown = ShownStartPosition(&problem);
    ASSERT_NE(shown, start);
    shown->m_shPliesLeft = shown->m_shPliesAtStart = 7; // not yet what the mate in two gives
    start->m_shPliesLeft = 1;                           // the solve's own depth
    m_frame->RunCommand(res::CMD_TYPE_DIRECT_MATE);
    const WORD solvedPlies = start->m_shPliesLeft;
    const WORD shownPlies = shown->m_shPliesLeft;
    const WORD shownAtStart = shown->m_shPliesAtStart;
    const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    start->m_shPliesLeft = 3;
    EndStartPositionCopy(problem, solveId, start);
    MarkProblemPending(false, problem.m_nNumber);
    EXPECT_EQ(solvedPlies, 1) << "the position being searched is left alone";
    EXPECT_EQ(shownPlies, 3);
    EXPECT_EQ(shownAtStart, 3);
    EXPECT_EQ(displayed, shown);
}

// A solve leaves its pending state a moment before the window gives up its copy of the start position. A
// change from selfmate to direct mate in that moment gives its plies to the start position as well, which
// the window shows once the copy goes.
TEST_F(BoardEditingTest, ATypeChangeJustAfterASolveGivesItsPliesToTheStartPositionBehindTheCopy)
{
    OpenWindow();
    TChessProblem& problem = Current();
    TChessboard* start = problem.GetStartPosition();
    m_frame->RunCommand(res::CMD_TYPE_SELFMATE);
    ASSERT_EQ(problem.GetType(), 2);
    ASSERT_EQ(start->m_shPliesLeft, 5);
    const std::uint64_t solveId = NewSolveId();
    BeginStartPositionCopy(problem, solveId);
    ASSERT_NE(ShownStartPosition(&problem), start);
    m_frame->RunCommand(res::CMD_TYPE_DIRECT_MATE);
    const WORD shownPlies = ShownStartPosition(&problem)->m_shPliesLeft;
    EndStartPositionCopy(problem, solveId, start);
    EXPECT_EQ(problem.GetType(), 1);
    EXPECT_EQ(problem.m_shPlies, 3);
    EXPECT_EQ(shownPlies, 3);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    EXPECT_EQ(start->m_shPliesLeft, 3);
    EXPECT_EQ(start->m_shPliesAtStart, 3);
}

// A change between direct mate and selfmate frees the loaded precalculated registers, but not while
// another problem's solve may be reading them.
TEST_F(BoardEditingTest, ATypeChangeKeepsThePrecalculatedRegistersWhileAnotherProblemIsSolved)
{
    OpenWindow();
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    constexpr std::uint64_t kKey = 0x5151;
    ASSERT_NE(manager.Adopt(std::make_unique<TGlobalRegister>(kKey)), nullptr);
    MarkProblemPending(true, 2);
    m_frame->RunCommand(res::CMD_TYPE_SELFMATE);
    const bool bKeptDuringSolve = manager.FindRegister(kKey) != nullptr;
    MarkProblemPending(false, 2);
    m_frame->RunCommand(res::CMD_TYPE_DIRECT_MATE);
    const bool bKeptAfter = manager.FindRegister(kKey) != nullptr;
    manager.Reset(false);
    EXPECT_EQ(Current().GetType(), 1);
    EXPECT_TRUE(bKeptDuringSolve);
    EXPECT_FALSE(bKeptAfter) << "with no solve running the change frees them";
}

// The hidden free-play command shows a new game, which is no visit of the navigation history.
TEST_F(BoardEditingTest, AFreePlayGameIsNoVisitOfTheNavigationHistory)
{
    OpenWindow();
    m_frame->RunCommand(res::CMD_NEXT_PROBLEM);
    m_frame->RunCommand(res::CMD_PREVIOUS_PROBLEM);
    const std::vector<std::int32_t> visits = DisplayedProblem().navigationHistory;
    const std::int32_t index = DisplayedProblem().navigationIndex;
    ASSERT_GE(visits.size(), 2u);
    m_frame->RunCommand(res::CMD_BONUS);
    EXPECT_EQ(Current().GetType(), 4);
    EXPECT_EQ(DisplayedProblem().navigationHistory, visits);
    EXPECT_EQ(DisplayedProblem().navigationIndex, index);
}

TEST_F(BoardEditingTest, MovesMadeAreCopiedNumberedWithTheirMarksAndTakenBackByTheRightButton)
{
    OpenWindow();
    for (const auto& [from, to] : {std::pair{"a1", "a7"}, std::pair{"e8", "f8"}, std::pair{"a7", "a8"}})
        Drag(SquareCentre(Sq(from)), SquareCentre(Sq(to)));
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "R4k2/8/4K3/8/8/8/8/8");
    EXPECT_TRUE(CopyMovesMadeCommand(false));
    EXPECT_EQ(WideToNarrow(m_clipboard.text), "1. Ra1-a7 Ke8-f8 2. Ra7-a8+ ");
    EXPECT_FALSE(m_clipboard.bUnicode);
    m_frame->RunCommand(res::CMD_COPY_FULL_FEN);
    EXPECT_EQ(WideToNarrow(m_clipboard.text).rfind("R4k2/8/4K3/8/8/8/8/8 b", 0), 0u) << WideToNarrow(m_clipboard.text);
    m_frame->View().board.progressPreviewIndex = 0;
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_COPY_FULL_FEN);
    m_frame->View().board.progressPreviewIndex = -1;
    EXPECT_TRUE(BoxSaid(L"FEN code is unavailable"));

    // The moves follow the main variant: the main-variant mark stores them, a
    // comment goes to the last one ("]" is not kept).
    EXPECT_TRUE(MovesMadeEqualMainVariant(Current()));
    m_frame->RunCommand(res::CMD_MOVE_COMMENT);
    ASSERT_TRUE(IsCommentEditorOpen());
    SetInlineControlText(505, L"a]b");
    m_boxes.clear();
    CloseCommentEditor(false);
    EXPECT_EQ(Current().m_variants[L"Main variant"].m_moves[2].m_annotation, L"ab");
    EXPECT_TRUE(BoxSaid(L"Komentarze nie mogą zawierać znaku ']'"));
    Render();
    const int rowHeight = m_frame->Layout().movesRowHeight;
    EXPECT_EQ(MovesListTooltipAt(480, 130 + rowHeight + 5, m_frame->Layout(), m_frame->View()), L"ab") << "the third move's comment";
    EXPECT_NE(MovesListTooltipAt(480, 135, m_frame->Layout(), m_frame->View()).find(L"Press the right mouse button"), std::wstring::npos);
    EXPECT_EQ(MovesListTooltipAt(560, 130 + 5 * rowHeight, m_frame->Layout(), m_frame->View()), L"") << "no move listed there";

    // The right button on the undo icon takes back up to ten moves, on the redo icon replays them;
    // the online tablebase is asked about the position each ends on, and about none on the way.
    const TDisplayHooks windowHooks = GetDisplayHooks();
    std::vector<std::string> queried;
    TDisplayHooks counting = windowHooks;
    counting.startTablebaseQuery = [&queried](const TChessboard& position) {
        queried.push_back(position.GetFENString(true));
    };
    SetDisplayHooks(counting);
    Render();
    const wxPoint undo = Centre(m_frame->Layout().undo);
    BoardRightClick(undo.x, undo.y, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), Current().GetStartPosition());
    EXPECT_EQ(DisplayedProblem().redoLists[1].moves.size(), 3u);
    EXPECT_EQ(queried, std::vector<std::string>{Current().GetStartPosition()->GetFENString(true)})
        << "three moves taken back: one query, for the start position";
    queried.clear();
    const wxPoint redo = Centre(m_frame->Layout().redo);
    BoardRightClick(redo.x, redo.y, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "R4k2/8/4K3/8/8/8/8/8");
    EXPECT_EQ(queried, std::vector<std::string>{"R4k2/8/4K3/8/8/8/8/8"});
    SetDisplayHooks(windowHooks);
}

// The toolkit's clipboard is the display's: the tests running beside this one
// on a shared display would put their own contents there. The suite runs on a
// display of its own.
class BoardEditingClipboardTest : public TOnPrivateDisplay<BoardEditingTest> {};

TEST_F(BoardEditingClipboardTest, TheToolkitClipboardCarriesACopiedFenToThePaste)
{
    OpenWindow();
    SetClipboardBackend({});
    DisplayedProblem().displayedPosition.load()->m_aBoard[Sq("a1")] = PIECE_EMPTY;
    DisplayedProblem().displayedPosition.load()->m_aBoard[Sq("h1")] = WHITE_ROOK;
    m_frame->RunCommand(res::ACC_COPY_FEN);
    DisplayedProblem().displayedPosition.load()->m_aBoard[Sq("h1")] = PIECE_EMPTY;
    DisplayedProblem().displayedPosition.load()->m_aBoard[Sq("a1")] = WHITE_ROOK;
    m_boxes.clear();
    m_frame->RunCommand(res::ACC_PASTE);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : WideToNarrow(m_boxes[0]));
    EXPECT_EQ(Current().GetStartPosition()->GetFENString(true), "4k3/8/4K3/8/8/8/8/7R");

    // A picture of the board put on the clipboard as the toolkit offers it.
    const wxImage picture = BoardPicture();
    m_frame->RunCommand(res::ACC_COPY_FEN);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture)));
    wxTheClipboard->Close();
    Current().GetStartPosition()->m_aBoard[Sq("h1")] = PIECE_EMPTY;
    m_boxes.clear();
    m_frame->RunCommand(res::ACC_PASTE);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : WideToNarrow(m_boxes[0]));
    // The reader's fixed table judges the men by their outlines, not by the
    // program's own pictures: where the men stand and their colours are what
    // the picture must give back.
    EXPECT_EQ(MenAndColours(Current().GetStartPosition()->GetFENString(true)), MenAndColours("4k3/8/4K3/8/8/8/8/7R"));
}

TEST_F(BoardEditingTest, AMarkerWhereAStoredVariantLeavesTheMovesMadeShowsThatVariant)
{
    OpenWindow();
    Drag(SquareCentre(Sq("a1")), SquareCentre(Sq("a7")));
    ASSERT_EQ(m_frame->Layout().markers.size(), 1u) << "the try leaves the main line at the first move";
    const TVariantMarker marker = m_frame->Layout().markers[0];
    EXPECT_EQ(marker.branching, std::vector<std::wstring>{L"Try"});
    const wxPoint at = Centre(marker.rect);
    TMarkerHit hit;
    ASSERT_TRUE(VariantMarkerHitTest(at.x, at.y, m_frame->Layout(), hit));
    EXPECT_EQ(hit.following.size(), 2u);
    EXPECT_EQ(MovesListTooltipAt(at.x, at.y, m_frame->Layout(), m_frame->View()), L"Right click to display context menu with variants/branches");
    BoardClickHandler(at.x, at.y, false, m_frame->Layout(), m_frame->View());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "5k2/8/4K3/8/8/8/8/1R6");
    EXPECT_EQ(StatusText(), L"Try");

    // Back at the start with nothing to redo, the marker after the last move
    // offers both first moves.
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    DisplayedProblem().redoLists[1].moves.clear();
    Render();
    ASSERT_EQ(m_frame->Layout().markers.size(), 1u);
    EXPECT_TRUE(m_frame->Layout().markers[0].bNextMoves);
    EXPECT_EQ(m_frame->Layout().markers[0].branching.size(), 2u);
}

// The variants menu of a marker: an item labelled with a move plays the variant and
// takes the board back to that move; the status then names the variant.
TEST_F(BoardEditingTest, AVariantItemWithAMoveLabelStopsAfterThatMoveAndNamesTheVariant)
{
    OpenWindow();
    Drag(SquareCentre(Sq("a1")), SquareCentre(Sq("a7")));
    ASSERT_EQ(m_frame->Layout().markers.size(), 1u);
    const wxPoint at = Centre(m_frame->Layout().markers[0].rect);
    TMarkerHit hit;
    ASSERT_TRUE(VariantMarkerHitTest(at.x, at.y, m_frame->Layout(), hit));
    ASSERT_TRUE(BuildVariantsThroughMoveMenu(at.x, at.y, hit, m_frame->Layout()));
    wxMenu* menu = m_frame->Menus().menus.popups.at(res::MENU_STORED_VARIANTS);
    int chosen = -1;
    for (std::size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        if (!item->IsSeparator() && item->GetItemLabelText() == "Try (1. Ra1-b1)")
            chosen = item->GetId();
    }
    std::string labels;
    for (std::size_t i = 0; i < menu->GetMenuItemCount(); ++i)
        labels += std::string(menu->FindItemByPosition(i)->GetItemLabelText().utf8_str()) + "|";
    ASSERT_NE(chosen, -1) << "the labelled item of the try: " << labels;
    SetStatusText(L"before");
    m_frame->RunCommand(chosen);
    // The whole try was played (Ra1-b1 Ke8-f8) and taken back to White's first move.
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "4k3/8/4K3/8/8/8/8/1R6");
    EXPECT_EQ(StatusText(), L"Try");
}

TEST_F(BoardEditingTest, TheProgressPanelSizeFollowsThePliesAndTogglesBack)
{
    OpenWindow();
    const int normal = m_frame->GetClientSize().y;
    const bool enlarged = m_frame->View().window.panelEnlarged;
    EXPECT_TRUE(m_frame->ResizeForProgressPanel(true));
    EXPECT_NE(m_frame->GetClientSize().y, normal);
    EXPECT_TRUE(m_frame->ResizeForProgressPanel(true));
    EXPECT_EQ(m_frame->GetClientSize().y, normal);
    EXPECT_EQ(m_frame->View().window.panelEnlarged, enlarged);
    if (m_frame->View().window.panelEnlarged)
        m_frame->ResizeForProgressPanel(true);
    EXPECT_FALSE(m_frame->ResizeForProgressPanel(false)) << "the normal form is not sized again";
    // The enlarged form grows with the plies of the displayed position.
    Click(HandTool());
    for (int i = 0; i < 3; ++i)
        m_frame->RunCommand(res::CMD_STIPULATION_UP10);
    Click(HandTool());
    ASSERT_EQ(Current().GetStartPosition()->m_shPliesAtStart, 63);
    m_frame->ResizeForProgressPanel(true);
    EXPECT_EQ(m_frame->GetSize(), wxSize(640, kClientHeight + 152) + wxSize(1, 1) * m_frame->FrameSizeCorrection())
        << "the outer size";
}

TEST_F(BoardEditingTest, DatabaseReferencesOfTheDescriptionBecomeLinksWithTheirAreas)
{
    OpenWindow();
    Current().m_description = L"P1234567 and https://example.org/x";
    Render();
    const TMainWindowLayout& layout = m_frame->Layout();
    ASSERT_FALSE(layout.links[0].IsEmpty());
    ASSERT_GE(m_frame->Layout().linkTargets.size(), 1u);
    EXPECT_EQ(m_frame->Layout().linkTargets[0].rfind("http", 0), 0u) << m_frame->Layout().linkTargets[0];
    EXPECT_TRUE(layout.description.Contains(Centre(layout.links[0])));
    Current().m_description = L"No links here";
    Render();
    EXPECT_TRUE(m_frame->Layout().links[0].IsEmpty());
    EXPECT_TRUE(m_frame->Layout().linkTargets.empty());
}

TEST_F(BoardEditingTest, CopyAddressPutsTheChosenLinkOnTheClipboardThroughItsWriter)
{
    OpenWindow();
    Current().m_description = L"See https://example.org/x";
    Render();
    ASSERT_GE(m_frame->Layout().linkTargets.size(), 1u);
    m_frame->View().chosenDescriptionLink = 0; // as the right click on the link chooses it
    m_frame->RunCommand(res::CMD_LINK_COPY);
    EXPECT_EQ(m_clipboard.kind, TClipboardContent::TKind::Text);
    EXPECT_EQ(m_clipboard.text, L"https://example.org/x");
}

TEST_F(BoardEditingTest, ClicksOnTheMovesListAndTheThreadIconStepMovesAndCountThreads)
{
    OpenWindow();
    for (const auto& [from, to] : {std::pair{"a1", "a7"}, std::pair{"e8", "f8"}, std::pair{"a7", "a8"}})
        Drag(SquareCentre(Sq(from)), SquareCentre(Sq(to)));
    const int rowHeight = m_frame->Layout().movesRowHeight;
    Click({480, 135});
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "4k3/R7/4K3/8/8/8/8/8")
        << "back to the first move";
    EXPECT_EQ(m_frame->Layout().movesToRedoListed, 2);
    Click({480, 130 + rowHeight + 5});
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "R4k2/8/4K3/8/8/8/8/8")
        << "forward to the last listed";
    Click({560, 130 + 3 * rowHeight + 5});
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "R4k2/8/4K3/8/8/8/8/8")
        << "nothing listed there";

    m_frame->RunCommand(res::CMD_MOVE_BACK);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    Render();
    const wxRect icon = m_frame->Layout().threads;
    const wxPoint upper{icon.x + icon.width / 2, icon.y + 2};
    const wxPoint lower{icon.x + icon.width / 2, icon.GetBottom() - 2};
    EditSettings().multithreadingLevels = 3;
    struct Case {
        int before;
        wxPoint at;
        int after;
    };
    const Case cases[] = {{30, upper, 31}, {31, upper, 31}, {31, lower, 30}, {1, lower, 1}, {32, upper, 32}};
    for (const Case& c : cases) {
        SolveShared().threadCount.Choose(c.before);
        Click(c.at);
        EXPECT_EQ(SolveShared().threadCount.Count(), c.after) << c.before;
    }
}

TEST_F(BoardEditingTest, APresentationPlaysTheMainVariantMoveByMoveAndStopsOnRequest)
{
    OpenWindow();
    TChessboard* start = Current().GetStartPosition();
    m_frame->RunCommand(res::CMD_ANIMATE_MAIN_VARIANT);
    EXPECT_TRUE(SolveShared().variantPresentation.IsRunning());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    m_clipboard.text = L"8/8/8/8/8/1k6/8/K1Q5 w - - 0 1";
    m_clipboard.kind = TClipboardContent::TKind::Text;
    m_boxes.clear();
    m_frame->RunCommand(res::ACC_PASTE);
    EXPECT_TRUE(BoxSaid(L"Analysis pending - position cannot be modified")) << "nothing is pasted meanwhile";
    ASSERT_TRUE(PumpUntil([] { return !SolveShared().variantPresentation.IsActive(); }, 10s));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "R4k2/8/4K3/8/8/8/8/8");

    m_frame->RunCommand(res::CMD_MOVE_BACK);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    DisplayedProblem().redoLists[1].moves.clear();
    m_frame->RunCommand(res::CMD_ANIMATE_MAIN_VARIANT);
    ASSERT_TRUE(PumpUntil([start] { return DisplayedProblem().displayedPosition.load() != start; }, 5s));
    m_frame->RunCommand(res::CMD_STOP_VARIANT_ANIMATION);
    ASSERT_TRUE(PumpUntil([] { return !SolveShared().variantPresentation.IsActive(); }, 5s));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "4k3/R7/4K3/8/8/8/8/8")
        << "stopped after the first move";
}

// The presentation of a main variant whose third move cannot be made (the rook
// left a1 on the first move) says which move and animates nothing.
TEST_F(BoardEditingTest, APresentationOfAMainVariantWithAnInvalidMoveNamesItAndAnimatesNothing)
{
    OpenWindow();
    TChessboard* start = Current().GetStartPosition();
    TProblemVariant& main = Current().m_variants.at(L"Main variant");
    ASSERT_EQ(main.m_moves.size(), 3u);
    main.m_moves[2] = main.m_moves[0];
    m_boxes.clear();
    m_frame->RunCommand(res::CMD_ANIMATE_MAIN_VARIANT);
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"Move " + NarrowToWide(main.m_moves[0].m_text) +
                                                 L" in the stored variant is invalid"});
    EXPECT_FALSE(SolveShared().variantPresentation.IsActive());
    EXPECT_FALSE(PumpUntil([start] { return DisplayedProblem().displayedPosition.load() != start; }, 2s));
}

TEST_F(BoardEditingTest, APositionTheTablebaseAnsweredShowsItsDetailsWhoseMovesArePlayed)
{
    OpenWindow();
    m_clipboard = {};
    m_clipboard.kind = TClipboardContent::TKind::Text;
    m_clipboard.text = L"k7/8/1K6/8/8/8/8/7R w - - 0 1";
    m_frame->RunCommand(res::ACC_PASTE);
    TChessboard* start = Current().GetStartPosition();
    {
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers()[LichessKeyOfFen(start->GetFENString(false))] = ReadLichessAnswer(
            R"({"category":"win","dtz":1,"dtm":1,"moves":[)"
            R"({"uci":"h1h8","category":"loss","dtz":0,"dtm":0},)"
            R"({"uci":"h1h2","category":"loss","dtz":-2,"dtm":-2}]})");
    }
    Render();
    const TMainWindowLayout& layout = m_frame->Layout();
    ASSERT_FALSE(layout.detailsTab.IsEmpty()) << "the tabs replace the palette";
    Click(Centre(layout.detailsTab));
    EXPECT_EQ(m_frame->View().window.rightPanelTab, 1);
    Render();
    ASSERT_EQ(m_frame->Layout().details.size(), 2u);
    EXPECT_EQ(m_frame->Layout().mainVariantMark, wxRect(607, 131, 16, 16)) << "the mark is drawn over the details too";
    // White to move: ascending values, the mate at distance 0 counting as a win.
    const auto mate = m_frame->Layout().details[1];
    EXPECT_EQ(TMove::FromWord(m_frame->Layout().details[0].move).to, Sq("h2"));
    EXPECT_EQ(TMove::FromWord(mate.move).to, Sq("h8"));
    Click(Centre(mate.rect));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "k6R/8/1K6/8/8/8/8/8");
    // A move of the details names a stalemate or the threats only: after a mate there is neither.
    EXPECT_EQ(StatusText(), L"");
    Click(Centre(m_frame->Layout().movesTab));
    EXPECT_EQ(m_frame->View().window.rightPanelTab, 0);
    Render();
    EXPECT_FALSE(m_frame->Layout().mainVariantMark.IsEmpty()) << "the mark stands beside the moves made";
    {
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers().clear();
    }
    Render();
    EXPECT_TRUE(m_frame->Layout().detailsTab.IsEmpty());
}

// The board step of a found move's showing leaves the flag as it stands too.
TEST_F(BoardEditingTest, AShownMoveLeavesThePositionSettingFlagAsItWas)
{
    OpenWindow();
    m_clipboard = {};
    m_clipboard.kind = TClipboardContent::TKind::Text;
    m_clipboard.text = L"k7/8/1K6/8/8/8/8/7R w - - 0 1";
    m_frame->RunCommand(res::ACC_PASTE);
    m_clipboard.text = L"1. Rh1-h2";
    m_frame->RunCommand(res::ACC_PASTE);
    Render();
    m_frame->View().board.positionSettingMode = true;
    ASSERT_TRUE(MakeMoveOnBoard(TMove{static_cast<BYTE>(Sq("a8")), static_cast<BYTE>(Sq("b8")), 0, 0}));
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "1k6/8/1K6/8/8/8/7R/8");
    EXPECT_TRUE(m_frame->View().board.positionSettingMode);
}

// A black move of the details that the board's make-move answers with its draw cut-off is played
// as the details list it: Rxh2 takes the knight and leaves White king, dark bishop and a-pawn, the
// rook pawn promoting on the light a8 where the black king stands with none of his men beside him
// (the wrong-bishop draw; the black rook on h2 does not count for it). Kf2 and Rxh2 are legal by hand.
TEST_F(BoardEditingTest, ABlackMoveOfTheDetailsAfterWhichNoMateIsLeftIsPlayed)
{
    OpenWindow();
    m_clipboard = {};
    m_clipboard.kind = TClipboardContent::TKind::Text;
    m_clipboard.text = L"k7/7r/8/8/P7/8/7N/2B3K1 w - - 0 1";
    m_frame->RunCommand(res::ACC_PASTE);
    const auto answer = [](const TChessboard& position, const char* body) {
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers()[LichessKeyOfFen(position.GetFENString(false))] = ReadLichessAnswer(body);
    };
    answer(*Current().GetStartPosition(),
           R"({"category":"draw","dtz":0,"dtm":null,"moves":[{"uci":"g1f2","category":"draw","dtz":0,"dtm":null}]})");
    Render();
    ASSERT_FALSE(m_frame->Layout().detailsTab.IsEmpty());
    Click(Centre(m_frame->Layout().detailsTab));
    Render();
    ASSERT_EQ(m_frame->Layout().details.size(), 1u);
    Click(Centre(m_frame->Layout().details[0].rect));
    const TChessboard* afterKing = DisplayedProblem().displayedPosition.load();
    ASSERT_EQ(afterKing->GetFENString(true), "k7/7r/8/8/P7/8/5K1N/2B5");
    answer(*afterKing, R"({"category":"draw","dtz":0,"dtm":null,"moves":[{"uci":"h7h2","category":"draw","dtz":0,"dtm":null}]})");
    Render();
    ASSERT_EQ(m_frame->View().window.rightPanelTab, 1);
    ASSERT_EQ(m_frame->Layout().details.size(), 1u);
    EXPECT_EQ(TMove::FromWord(m_frame->Layout().details[0].move).to, Sq("h2"));
    Click(Centre(m_frame->Layout().details[0].rect));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->GetFENString(true), "k7/8/8/8/P7/8/5K1r/2B5");
    {
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers().clear();
    }
}

} // namespace

namespace {

// A pasted position of twenty white queens leaves the problem's plies as they
// were, and the window keeps its height: the enlarged panel is sized for them.
TEST_F(BoardEditingTest, APastedPositionOfTwentyQueensKeepsTheWindowHeight)
{
    OpenWindow();
    const wxSize before = m_frame->GetSize();
    const WORD plies = Current().m_shPlies;
    m_clipboard = {};
    m_clipboard.kind = TClipboardContent::TKind::Text;
    m_clipboard.text = L"QQQQQQQQ/QQQQQQQQ/QQQQ4/8/8/8/8/k3K3 w - - 0 1";
    m_frame->RunCommand(res::ACC_PASTE);
    Pump([] { return false; }, 300ms);
    EXPECT_EQ(Current().m_shPlies, plies);
    EXPECT_EQ(Current().GetStartPosition()->m_shPliesAtStart, plies)
        << WideToNarrow(m_boxes.empty() ? L"" : m_boxes[0]) << " " << Current().GetStartPosition()->GetFENString(true);
    EXPECT_EQ(m_frame->GetSize().y, before.y);
}

} // namespace

namespace {

// The window's width is the progress panel's 640 as an outer size corrected
// for the frame, from the start-up on: a change of language, which fits the
// menu bar to the width, and a paste, which sizes the enlarged panel again,
// leave it as it is.
TEST_F(BoardEditingTest, TheWindowWidthStaysThroughALanguageChangeAndAPaste)
{
    OpenWindow();
    const int width = 640 + m_frame->FrameSizeCorrection();
    ASSERT_EQ(m_frame->GetSize().x, width);
    for (int command : {res::CMD_LANGUAGE_POLISH, res::CMD_LANGUAGE_UKRAINIAN, res::CMD_LANGUAGE_ENGLISH}) {
        m_frame->RunCommand(command);
        Pump([] { return false; }, 100ms);
        EXPECT_EQ(m_frame->GetSize().x, width) << "language command " << command;
        m_clipboard = {};
        m_clipboard.kind = TClipboardContent::TKind::Text;
        m_clipboard.text = L"8/8/8/8/8/8/1Q6/k3K3 w - - 0 1";
        m_frame->RunCommand(res::ACC_PASTE);
        Pump([] { return false; }, 300ms);
        EXPECT_TRUE(m_frame->View().window.panelEnlarged);
        EXPECT_EQ(m_frame->GetSize().x, width) << "paste after language command " << command;
    }
}

} // namespace

namespace {

// A man of the side to move is picked up by the left button while a main
// variant is shown or a variant is presented, as at any other time in play.
TEST_F(BoardEditingTest, AManIsPickedUpWhileAVariantIsShownOrPresented)
{
    OpenWindow();
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(position, nullptr);
    int square = -1;
    for (int s = 0; s < 64 && square < 0; ++s)
        if ((position->m_aBoard[s] & COLOR_WHITE) != 0)
            square = s;
    ASSERT_GE(square, 0);
    ASSERT_TRUE(position->IsWhiteToMove());
    for (TBoardPlayRun* play : {&SolveShared().mainVariantPlay, &SolveShared().variantPresentation}) {
        m_frame->View().board.dragOriginSquare = -1;
        play->Start();
        const wxPoint at = SquareCentre(square);
        StartBoardDrag(at.x, at.y, m_frame->Layout(), m_frame->View());
        EXPECT_EQ(m_frame->View().board.dragOriginSquare, square);
        EXPECT_EQ(m_frame->View().board.highlightedSquare, square);
        BoardClickHandler(at.x, at.y, false, m_frame->Layout(), m_frame->View());
        play->End();
    }
}

} // namespace

namespace {

// Going to the next problem closes an open variant box: its names belong to
// the problem it was opened for.
TEST_F(BoardEditingTest, GoingToTheNextProblemClosesTheVariantBox)
{
    OpenWindow();
    m_frame->RunCommand(res::CMD_SHOW_VARIANT);
    Pump([] { return false; }, 100ms);
    ASSERT_TRUE(IsVariantComboOpen());
    m_frame->RunCommand(res::CMD_NEXT_PROBLEM);
    Pump([] { return false; }, 100ms);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    EXPECT_FALSE(IsVariantComboOpen());
}

} // namespace

namespace {

// A free-play problem (no stipulation): Black Ka8, White Kb6 and Rh1.
constexpr const char* kFreePlay = "UTF-8\n\n1\n{\n\tDescription: Free play\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n";

class PositionSettingFlagTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    PositionSettingFlagTest() : TOnPrivateDisplay("tq_setting_flag") {}
    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetClipboardBackend({[](const std::wstring&, bool) { return true; },
                             [this](TClipboardContent& content) {
                                 content = {};
                                 content.kind = TClipboardContent::TKind::Text;
                                 content.text = m_clipboardText;
                                 return true;
                             }});
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
        SetClipboardBackend({});
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers().clear();
    }
    void Click(const wxPoint& client)
    {
        Render();
        m_simulator.MouseMove(m_frame->ClientToScreen(client));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick(wxMOUSE_BTN_LEFT);
        Pump([] { return false; }, 200ms);
        Render();
    }
    static wxPoint Centre(const wxRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    static std::string Shown() { return DisplayedProblem().displayedPosition.load()->GetFENString(true); }
    // Ctrl+V (again, with the focus taken back, when it did not arrive) until the board shows the placement.
    bool PasteWithKeys(const wchar_t* text, const std::string& placement)
    {
        m_clipboardText = text;
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_simulator.Char('V', wxMOD_CONTROL);
            if (Pump([&placement] { return Shown() == placement; }, 1500ms))
                return true;
            m_frame->ReclaimKeyboardFocus();
        }
        return false;
    }
    // A click on the hand tool away from the start position of a free-play problem asks whether to
    // edit the position reached; Cancel keeps the position and leaves the flag raised beside it.
    void RaiseTheFlagBesideTheMovesMade()
    {
        m_answer = [](const std::wstring& text, long) {
            return text.find(L"start editting current position") != std::wstring::npos ? wxCANCEL : wxOK;
        };
        const std::string before = Shown();
        Click(Centre(m_frame->Layout().hand));
        ASSERT_TRUE(m_frame->View().board.positionSettingMode);
        ASSERT_EQ(Shown(), before);
        ASSERT_TRUE(IsMovePlayMode(m_frame->View().board)) << "another position than the start is shown";
    }

    std::wstring m_clipboardText;
    wxUIActionSimulator m_simulator;
};

} // namespace

// Moves pasted with Ctrl+V and a move dragged on the board leave the position-setting flag as it
// was: raised with the hand beside the moves made, it stays raised after each of them. Kb6-c6 is
// the white king's step to an empty square (the black king on b8 stands two files away); in free
// play the engine answers it with a move of Black's, which leaves White's king where it went.
TEST_F(PositionSettingFlagTest, PastedAndDraggedMovesLeaveThePositionSettingFlagAsItWas)
{
    OpenShellOn(kFreePlay, "free.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    ASSERT_TRUE(PasteWithKeys(L"1. Rh1-h2", "k7/8/1K6/8/8/8/7R/8"));
    RaiseTheFlagBesideTheMovesMade();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PasteWithKeys(L"Ka8-b8", "1k6/8/1K6/8/8/8/7R/8"));
    EXPECT_TRUE(m_frame->View().board.positionSettingMode) << "pasted moves";
    DragPieceWith(m_simulator, "b6", "c6");
    ASSERT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, 20s));
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    EXPECT_EQ(shown->m_aBoard[Sq("c6")], WHITE_KING) << Shown();
    EXPECT_TRUE(m_frame->View().board.positionSettingMode) << "a dragged move";
}

// Moves pasted with Ctrl+V and a move clicked in the position details leave
// the position-setting flag as it was: raised beside the moves made, it stays
// raised after each of them.
TEST_F(PositionSettingFlagTest, PastedMovesAndAMoveOfTheDetailsLeaveTheFlagAsItWas)
{
    OpenShellOn(kFreePlay, "free.cp");
    ASSERT_FALSE(HasFatalFailure());
    TakeKeyboardFocus(m_simulator);
    ASSERT_TRUE(PasteWithKeys(L"1. Rh1-h2", "k7/8/1K6/8/8/8/7R/8"));
    RaiseTheFlagBesideTheMovesMade();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PasteWithKeys(L"Ka8-b8", "1k6/8/1K6/8/8/8/7R/8"));
    EXPECT_TRUE(m_frame->View().board.positionSettingMode) << "pasted moves";

    // Rh2-h8 mates: the king on b8 has a8 and c8 on the rook's rank, a7, b7 and c7 beside White's king.
    {
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers()[LichessKeyOfFen(DisplayedProblem().displayedPosition.load()->GetFENString(false))] =
            ReadLichessAnswer(R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"h2h8","category":"loss","dtz":0,"dtm":0}]})");
    }
    RaiseTheFlagBesideTheMovesMade();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(m_frame->Layout().detailsTab.IsEmpty());
    Click(Centre(m_frame->Layout().detailsTab));
    ASSERT_EQ(m_frame->Layout().details.size(), 1u);
    Click(Centre(m_frame->Layout().details[0].rect));
    ASSERT_EQ(Shown(), "1k5R/8/1K6/8/8/8/8/8");
    EXPECT_TRUE(m_frame->View().board.positionSettingMode) << "a move of the details";
}
