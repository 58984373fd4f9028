#include "app/heuristics_dialog.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/ui_dispatch.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "problems/collection_writer.h"
#include "board/special_heuristics.h"
#include "resources/ids.h"
#include "wx_test_app.h"

namespace {

constexpr const char* kProblemText = "UTF-8\n\n7 #2\n{\n\tDescription: White to move mates in 2\n"
                                     "\tFEN: r3kB2/8/1N3K2/8/8/7b/1p6/RQN4n\n}\n";

class HeuristicsDialogTest : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        if (!s_ready)
            GTEST_SKIP() << "no display";
        LoadProblemText(kProblemText, L"test.cp", problems);
        problem = problems.at(7);
        position = problem->GetStartPosition();
        context = std::make_unique<TSearchContext>(position);
        position->m_pSearchContext = context.get();
        position->m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE | SH_FINDFORCEDMATE;
        context->m_bEdgeStrict = 1;
        context->m_nFFMLevel = 5;
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, long) {
            messages.push_back(text);
            return wxOK;
        });
        dialog = new THeuristicsDialog(nullptr, *position);
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        dialog->Destroy();
        SetMessageBoxHandler({});
        position->m_pSearchContext = nullptr;
        for (auto& [number, p] : problems)
            delete p;
    }
    void Press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->ProcessWindowEvent(event);
    }
    void SetCheck(int id, bool on) { dialog->Check(id)->SetValue(on); }

    std::map<std::int32_t, TChessProblem*> problems;
    TChessProblem* problem = nullptr;
    TChessboard* position = nullptr;
    std::unique_ptr<TSearchContext> context;
    THeuristicsDialog* dialog = nullptr;
    std::vector<std::wstring> messages;
};

} // namespace

TEST_F(HeuristicsDialogTest, OpensShowingThePositionsSettings)
{
    EXPECT_EQ(dialog->GetTitle(), L"Selection of heuristics");
    EXPECT_TRUE(dialog->Check(res::HD_DONT_LET_KING_MOVE)->GetValue());
    EXPECT_FALSE(dialog->Check(res::HD_KING_ON_EDGE)->GetValue());
    EXPECT_TRUE(dialog->Check(res::HD_FIND_FORCED_MATE)->GetValue());
    EXPECT_TRUE(dialog->Radio(res::HD_FFM_2)->GetValue());
    EXPECT_FALSE(dialog->Check(res::HD_SAVE_QUEEN_ROOK)->GetValue());
    // Laid out by sizers: the whole dialog fits the smallest screen the program supports.
    EXPECT_LE(dialog->GetSize().x, 1280);
    EXPECT_LE(dialog->GetSize().y, 1024);
}

TEST_F(HeuristicsDialogTest, ConflictingChoicesAreRefusedWithTheirMessage)
{
    struct TCase {
        std::vector<int> checks;
        const wchar_t* message;
    };
    const TCase cases[] = {
        {{res::HD_DONT_LET_KING_MOVE, res::HD_KING_ON_EDGE},
         L"Conflict of heuristics (\"Don't let black king move\" and \"Don't let black king out of band and/or "
         L"subband\") "},
        {{res::HD_INCL_PAWNS, res::HD_INCL_PROMOTABLE_PAWNS},
         L"Only one of additional options of Don't lose any figures (incl. pawns + incl.promotable pawns) can be "
         L"selected."},
    };
    for (const auto& c : cases) {
        dialog->FillHeuristicsDialog();
        messages.clear();
        for (int id : c.checks)
            SetCheck(id, true);
        Press(wxID_OK);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(dialog->GetReturnCode(), 0); // still open
    }
    // Allow exceptions without its heuristic, then the corrected choice closes with OK.
    dialog->FillHeuristicsDialog();
    messages.clear();
    SetCheck(res::HD_DONT_LET_KING_MOVE, false);
    SetCheck(res::HD_ALLOW_EXCEPTIONS, true);
    Press(wxID_OK);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Heuristics 'Don't let black king move' is off, while 'allow exc' is on.\nIt requires correction.");
    SetCheck(res::HD_ALLOW_EXCEPTIONS, false);
    Press(wxID_OK);
    EXPECT_EQ(dialog->GetReturnCode(), kHeuristicsAccepted);
}

TEST_F(HeuristicsDialogTest, BothExtEdgeVariantsWarnButPass)
{
    SetCheck(res::HD_DONT_LET_KING_MOVE, false);
    SetCheck(res::HD_OUT_OF_EXT_EDGE, true);
    SetCheck(res::HD_MOVE_UNLESS_ON_EDGE, true);
    Press(wxID_OK);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(dialog->GetReturnCode(), kHeuristicsAccepted);
    EXPECT_TRUE(position->m_dwSpecialHeuristics & SH_KEEPKINGWITHINEXTEDGE);
    EXPECT_EQ(context->m_bExtEdgeStrict, 1);
}

TEST_F(HeuristicsDialogTest, CornerDistanceAndFfmRelaxationLimits)
{
    struct TCase {
        const wchar_t* distance;
        bool squares;
        bool ok;
        signed char stored;
    };
    const TCase cases[] = {{L"5", true, true, 5}, {L"3", false, false, 0}, {L"2", false, true, -2},
                           {L"0", true, false, 0}, {L"0", false, false, 0}};
    for (const auto& c : cases) {
        dialog->FillHeuristicsDialog();
        messages.clear();
        SetCheck(res::HD_NEAR_CORNER, true);
        dialog->Field(res::HD_NEAR_CORNER_DISTANCE)->SetValue(c.distance);
        dialog->Radio(c.squares ? res::HD_NEAR_CORNER_SQUARES : res::HD_NEAR_CORNER_MOVES)->SetValue(true);
        EXPECT_EQ(dialog->ApplyHeuristicsDialog(), c.ok) << c.distance;
        if (c.ok)
            EXPECT_EQ(context->m_cNearCornerLimit, c.stored);
        else
            EXPECT_EQ(messages.at(0), L"Invalid maximum distance from corner in the parameter of heuristics 'Keep king "
                                      L"near corner'");
    }
    dialog->FillHeuristicsDialog();
    dialog->Radio(res::HD_FFM_3)->SetValue(true);
    messages.clear();
    dialog->Field(res::HD_FFM_RELAXATIONS)->SetValue(L"3");
    EXPECT_FALSE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(messages.at(0), L"Number of heuristics relaxations for FFM is too large (max = 2 => #5)");
    dialog->Field(res::HD_FFM_RELAXATIONS)->SetValue(L"2 ");
    EXPECT_FALSE(dialog->ApplyHeuristicsDialog());
    dialog->Field(res::HD_FFM_RELAXATIONS)->SetValue(L"2");
    EXPECT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(context->m_nFFMLevel, 7);
    EXPECT_EQ(context->m_nFFMRelaxCount, 2);
}

TEST_F(HeuristicsDialogTest, OkAppliesTheMaskAndTheCollectionEntryReadsBackEqual)
{
    SetCheck(res::HD_DONT_LET_KING_MOVE, false);
    SetCheck(res::HD_KING_ON_EDGE, true);
    SetCheck(res::HD_SAVE_QUEEN_ROOK, true);
    SetCheck(res::HD_FIND_FORCED_MATE, false);
    Press(wxID_OK);
    ASSERT_EQ(dialog->GetReturnCode(), kHeuristicsAccepted);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(position->m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE | SH_SAVEQUEENROOK});
    EXPECT_EQ(context->m_bEdgeStrict, 0);
    EXPECT_EQ(position->m_dwHeurParams, position->ComputeHeurParams());

    WriteHeuristicOptionsBack(*problem, *position, dialog->MaskAtOpen());
    EXPECT_EQ(problem->m_heuristicOptions.at(SH_FINDFORCEDMATE), "OFF");
    EXPECT_TRUE(problem->m_heuristicOptions.count(SH_KEEPKINGONTHEEDGE));
    EXPECT_FALSE(problem->m_heuristicOptions.count(SH_SAVEQUEENROOK)); // the format cannot name it

    std::map<std::int32_t, TChessProblem*> reread;
    LoadProblemText("UTF-8\n" + WriteProblemEntry(*problem, false), L"again.cp", reread);
    ASSERT_EQ(reread.size(), 1u);
    TChessProblem* again = reread.begin()->second;
    EXPECT_EQ(again->m_heuristicOptions, problem->m_heuristicOptions);
    TChessboard fresh = *again->GetStartPosition();
    fresh.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    TChessProblem::ApplyHeuristicOptions(again, &fresh);
    EXPECT_EQ(fresh.m_dwSpecialHeuristics, position->m_dwSpecialHeuristics & ~DWORD{SH_SAVEQUEENROOK});
    delete again;
}

TEST_F(HeuristicsDialogTest, CancelChangesNothing)
{
    const DWORD mask = position->m_dwSpecialHeuristics;
    const DWORD params = position->m_dwHeurParams;
    SetCheck(res::HD_DONT_LET_KING_MOVE, false);
    SetCheck(res::HD_SURROUNDED, true);
    SetCheck(res::HD_INCL_CORNER, true);
    Press(wxID_CANCEL);
    EXPECT_EQ(dialog->GetReturnCode(), kHeuristicsCancelled);
    EXPECT_EQ(position->m_dwSpecialHeuristics, mask);
    EXPECT_EQ(position->m_dwHeurParams, params);
    EXPECT_EQ(context->m_bEdgeStrict, 1);
    EXPECT_EQ(context->m_bEdgeInclCorner, 0);
    EXPECT_TRUE(problem->m_heuristicOptions.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(HeuristicsDialogTest, SquareFieldsReadInEitherCaseWithAPieceLetter)
{
    struct TCase {
        const wchar_t* text;
        bool emptyAllowed;
        BYTE square;
    };
    const TCase cases[] = {{L"e4", false, 28},  {L"E4", false, 28},  {L" Ne4 ", false, 28},
                           {L"e9", false, 254}, {L"i1", false, 254}, {L"e44", false, 254},
                           {L"", true, 255},    {L"", false, 254}};
    for (const auto& c : cases) {
        messages.clear();
        dialog->Field(res::HD_KEY_LINE_FILE)->SetValue(c.text);
        EXPECT_EQ(dialog->ReadSquareField(res::HD_KEY_LINE_FILE, L"Key white figure", c.emptyAllowed), c.square)
            << c.text;
        EXPECT_EQ(messages, c.square == 254 ? std::vector<std::wstring>{L"Invalid piece (Key white figure)"}
                                            : std::vector<std::wstring>{});
    }
}

TEST_F(HeuristicsDialogTest, MainDiagonalKeyLineAndKeyDiagonalFields)
{
    // Black men of the position: a8 rook, e8 king, h3 bishop, b2 pawn, h1 knight; a1 holds a white rook.
    struct TCase {
        int check;
        std::vector<std::pair<int, const wchar_t*>> fields;
        const wchar_t* message; // null: the choice passes
    };
    const TCase cases[] = {
        {res::HD_MAIN_DIAGONAL, {{res::HD_MAIN_DIAGONAL_SQUARE, L""}}, nullptr},
        {res::HD_MAIN_DIAGONAL, {{res::HD_MAIN_DIAGONAL_SQUARE, L"b2"}}, nullptr},
        {res::HD_MAIN_DIAGONAL, {{res::HD_MAIN_DIAGONAL_SQUARE, L"a1"}},
         L"Improper field (Black figure not let leave main diagonal)"},
        {res::HD_MAIN_DIAGONAL, {{res::HD_MAIN_DIAGONAL_SQUARE, L"h3"}},
         L"Improper field (Black figure not let leave main diagonal)"},
        {res::HD_KEY_LINE, {{res::HD_KEY_LINE_FILE, L"h"}}, nullptr},
        {res::HD_KEY_LINE, {{res::HD_KEY_LINE_FILE, L"i"}}, L"Invalid field Key line"},
        {res::HD_KEY_LINE, {{res::HD_KEY_LINE_FILE, L"ab"}}, L"Invalid field Key line"},
        {res::HD_KEY_DIAGONAL, {{res::HD_KEY_DIAGONAL_FIRST, L"a1"}, {res::HD_KEY_DIAGONAL_SECOND, L"h8"}}, nullptr},
        {res::HD_KEY_DIAGONAL, {{res::HD_KEY_DIAGONAL_FIRST, L"a1"}, {res::HD_KEY_DIAGONAL_SECOND, L"b3"}},
         L"Invalid field Key diagonal"},
    };
    const DWORD mask = position->m_dwSpecialHeuristics;
    for (const auto& c : cases) {
        position->m_dwSpecialHeuristics = mask; // a failed check leaves what it had written
        dialog->FillHeuristicsDialog();
        messages.clear();
        SetCheck(c.check, true);
        for (const auto& [id, text] : c.fields)
            dialog->Field(id)->SetValue(text);
        EXPECT_EQ(dialog->ApplyHeuristicsDialog(), c.message == nullptr) << c.check;
        if (c.message)
            EXPECT_EQ(messages.at(0), c.message);
    }
    // The last passing values of each kind were stored.
    dialog->FillHeuristicsDialog();
    SetCheck(res::HD_MAIN_DIAGONAL, true);
    dialog->Field(res::HD_MAIN_DIAGONAL_SQUARE)->SetValue(L"b2");
    SetCheck(res::HD_KEY_LINE, true);
    dialog->Field(res::HD_KEY_LINE_FILE)->SetValue(L"h");
    SetCheck(res::HD_KEY_DIAGONAL, true);
    dialog->Field(res::HD_KEY_DIAGONAL_FIRST)->SetValue(L"a1");
    dialog->Field(res::HD_KEY_DIAGONAL_SECOND)->SetValue(L"h8");
    ASSERT_TRUE(dialog->ApplyHeuristicsDialog());
    EXPECT_EQ(context->m_sqMainDiagonal, 9);
    EXPECT_EQ(problem->m_byKeyLineFile, 7);
    EXPECT_EQ(static_cast<std::uint16_t>(problem->m_shKeyDiagonal), 0 | (63 << 8));
    // And shown again at the next opening.
    dialog->FillHeuristicsDialog();
    EXPECT_EQ(dialog->Field(res::HD_MAIN_DIAGONAL_SQUARE)->GetValue(), L"b2");
    EXPECT_EQ(dialog->Field(res::HD_KEY_LINE_FILE)->GetValue(), L"H");
    EXPECT_EQ(dialog->Field(res::HD_KEY_DIAGONAL_SECOND)->GetValue(), L"h8");
}
