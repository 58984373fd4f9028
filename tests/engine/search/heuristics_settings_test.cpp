// The heuristics snapshot: captured on a problem's start position, applied to later positions
// of the same problem and refused once the start position has changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "engine/search/heur_params.h"
#include "engine/search/heuristics_settings.h"

namespace {

// A problem whose start position is the FEN's, with a line of "e2e4" moves played from it on
// the search context's ply slots.
struct TProblemLine {
    TChessProblem problem;
    perft::TRoot root;
    TChessboard* last = nullptr;

    TProblemLine(const std::string& fen, const std::vector<const char*>& moves)
    {
        EXPECT_TRUE(perft::SetUp(root, fen, 4)) << fen;
        std::copy(root.board.m_aBoard, root.board.m_aBoard + 64, problem.GetStartPosition()->m_aBoard);
        root.board.m_pProblem = &problem;
        last = &root.board;
        for (const char* text : moves) {
            TChessboard* child = PrepareChildSlot(*last);
            TMove m{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0};
            EXPECT_TRUE(perft::Make(*child, m)) << text;
            last = child;
        }
    }
};

// Black's bishop a5 and knight c3 are the listed men: the rook takes the bishop, the knight moves.
constexpr const char* kFen = "4k3/8/8/b7/8/2n5/8/R3K3 w - - 0 1";

void ListBlockingMen(TChessboard& position, std::initializer_list<const char*> squares)
{
    TSearchContext& x = *position.m_pSearchContext;
    x.m_unblockState.SetBlockingFigureCount(0);
    for (const char* square : squares) {
        x.m_unblockState.ListBlockingFigure(x.m_unblockState.BlockingFigureCount(), static_cast<BYTE>(Sq(square)), static_cast<BYTE>(Sq(square)));
        x.m_unblockState.CountOneMoreBlockingFigure();
    }
}

} // namespace

TEST(HeuristicsSettings, AnEmptyRecordAppliesNothing)
{
    TProblemLine line(kFen, {});
    TChessboard& position = line.root.board;
    position.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    const THeuristicsSettings empty;
    EXPECT_FALSE(ApplyToPosition(empty, position));
    EXPECT_EQ(position.m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE});
}

TEST(HeuristicsSettings, CapturedAtTheStartAppliesToALaterPositionFollowingTheListedMen)
{
    TProblemLine line(kFen, {"a1a5", "c3d5"});
    TChessboard& start = line.root.board;
    start.m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK | SH_FINDFORCEDMATE;
    start.m_dwHeurParams = ComputeHeurParams(start);
    TSearchContext& x = *start.m_pSearchContext;
    ListBlockingMen(start, {"a5", "c3"});
    x.m_forcedMateState.SetForcedMateLevel(7);
    x.m_forcedMateState.SetVerifyHeuristicsSource(0);
    x.m_solveFlags.ChooseHeuristicsFallback(0);
    line.problem.m_byKeyLineFile = 3;

    THeuristicsSettings snapshot;
    CaptureFromPosition(snapshot, start, 0);
    EXPECT_EQ(snapshot.valid, 1);
    EXPECT_EQ(snapshot.blockingSquares[2], NO_SQUARE);

    // Everything changes before the later position takes the settings back.
    const DWORD params = start.m_dwHeurParams;
    x.m_forcedMateState.SetForcedMateLevel(2);
    x.m_forcedMateState.SetVerifyHeuristicsSource(-1);
    x.m_solveFlags.ChooseHeuristicsFallback(1);
    x.m_unblockState.SetBlockingFigureCount(0);
    line.problem.m_byKeyLineFile = 255;
    TChessboard& later = *line.last;
    later.m_dwSpecialHeuristics = 0;
    ASSERT_TRUE(ApplyToPosition(snapshot, later));
    EXPECT_EQ(later.m_dwSpecialHeuristics, DWORD{SH_DONTLETFIGUREUNBLOCK | SH_FINDFORCEDMATE});
    EXPECT_EQ(later.m_dwHeurParams, params);
    EXPECT_EQ(later.m_aBlockingFigureSquares[0], NO_SQUARE); // the bishop was taken
    EXPECT_EQ(later.m_aBlockingFigureSquares[1], Sq("d5"));  // the knight moved
    EXPECT_EQ(later.m_aBlockingFigureSquares[2], NO_SQUARE);
    EXPECT_EQ(x.m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(x.m_unblockState.BlockingFigureSquares()[1], Sq("c3")); // the context keeps the captured squares
    EXPECT_EQ(x.m_forcedMateState.ForcedMateLevel(), 7);
    EXPECT_EQ(x.m_forcedMateState.VerifyHeuristicsSource(), 0);
    // The fallback choice comes back whole: the king-move special case goes with it.
    EXPECT_EQ(x.m_solveFlags.HeuristicsFallback(), 0);
    EXPECT_EQ(x.m_solveFlags.KingMoveSpecialCaseEnabled(), 0);
    EXPECT_EQ(line.problem.m_byKeyLineFile, 3);

    THeuristicsSettings fromLater;
    CaptureFromPosition(fromLater, later, 1);
    EXPECT_EQ(fromLater.valid, -1);
}

// The record keeps the dialog's fallback choice as one flag; putting it back
// switches the black node's king-move special case with it, as the dialog does.
TEST(HeuristicsSettings, TheFallbackChoiceComesBackWithTheKingMoveSpecialCase)
{
    TProblemLine line(kFen, {"a1a5"});
    TChessboard& start = line.root.board;
    TSearchContext& x = *start.m_pSearchContext;
    for (const BYTE fallback : {BYTE{0}, BYTE{1}}) {
        x.m_solveFlags.SetHeuristicsFallback(1);
        x.m_solveFlags.SetKingMoveSpecialCase(1);
        THeuristicsSettings snapshot;
        CaptureFromPosition(snapshot, start, 0);
        snapshot.bHeuristicsFallback = fallback;
        x.m_solveFlags.SetHeuristicsFallback(1 - fallback);
        x.m_solveFlags.SetKingMoveSpecialCase(1 - fallback);
        ASSERT_TRUE(ApplyToPosition(snapshot, *line.last));
        EXPECT_EQ(x.m_solveFlags.HeuristicsFallback(), fallback);
        EXPECT_EQ(x.m_solveFlags.KingMoveSpecialCaseEnabled(), fallback);
    }
}

TEST(HeuristicsSettings, TheRelaxationStepComesBackOnApply)
{
    TProblemLine line(kFen, {"a1a5"});
    TChessboard& start = line.root.board;
    TSearchContext& x = *start.m_pSearchContext;
    x.m_choiceState.RestoreRelaxationStep(5);
    THeuristicsSettings snapshot;
    CaptureFromPosition(snapshot, start, 0);
    EXPECT_EQ(snapshot.nRelaxationStep, 5);

    x.m_choiceState.RestoreRelaxationStep(0);
    ASSERT_TRUE(ApplyToPosition(snapshot, *line.last));
    EXPECT_EQ(x.m_choiceState.RelaxationStep(), 5);
}

TEST(HeuristicsSettings, AChangedStartPositionRefusesTheRecord)
{
    TProblemLine line(kFen, {});
    THeuristicsSettings snapshot;
    CaptureFromPosition(snapshot, line.root.board, 0);
    line.problem.GetStartPosition()->m_aBoard[Sq("h8")] = BLACK_ROOK;
    line.root.board.m_dwSpecialHeuristics = SH_KEYLINE;
    EXPECT_FALSE(ApplyToPosition(snapshot, line.root.board));
    EXPECT_EQ(line.root.board.m_dwSpecialHeuristics, DWORD{SH_KEYLINE});
}

TEST(HeuristicsSettings, TheKeyFigureRookFlagFollowsThePieceOnItsSquare)
{
    // A white queen on e1 pins the bishop on e5 against the king on e8.
    TProblemLine line("4k3/8/8/4b3/8/8/8/4QK2 w - - 0 1", {});
    TChessboard& position = line.root.board;
    position.m_dwSpecialHeuristics = SH_KEYWHITEFIGURE;
    position.m_pSearchContext->m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(Sq("e1")));
    position.m_pSearchContext->m_heuristicParams.SetKeyFigureIsRook(1);
    THeuristicsSettings snapshot;
    CaptureFromPosition(snapshot, position, 0);
    ASSERT_TRUE(ApplyToPosition(snapshot, position));
    EXPECT_EQ(position.m_pSearchContext->m_heuristicParams.KeyFigureIsRook(), 0);
}

// A snapshot carries the parameters whole: each comes back on apply, but for
// what the position keeps of its own (the extended edge's strictness, the key
// field, the key figure's current square and, without SH_KEYWHITEFIGURE, its
// rook flag).
TEST(HeuristicsSettings, TheParametersComeBackWholeButForThePositionsOwn)
{
    TProblemLine line(kFen, {});
    TChessboard& position = line.root.board;
    THeuristicParameterState& params = position.m_pSearchContext->m_heuristicParams;
    params.SetEdgeStrict(0);
    params.SetEdgeAlmostStrict(1);
    params.SetExtendedEdgeStrict(1);
    params.SetSurroundedStrict(1);
    params.SetBandCaptureCount(2);
    params.SetBandExtendedEdgeOnly(0);
    params.SetBandAdvancedPawnTrigger(1);
    params.SetBandSkipDeferCheck(0);
    params.SetDynamicRelaxation(0);
    params.SetKeyFieldSquare(static_cast<BYTE>(Sq("c3")));
    params.SetKeyFigureSquare(static_cast<BYTE>(Sq("a1")));
    params.SetKeyFigurePinnedSquare(static_cast<BYTE>(Sq("a5")));
    params.SetKeyFigureCurrentSquare(static_cast<BYTE>(Sq("a2")));
    params.SetKeyFigureIsRook(1);
    params.SetBandDeferMoves(4);
    params.SetBandDeferCompanion(6);
    params.SetEdgeCornerIncluded(1);
    params.SetNearCornerLimit(3);
    params.SetLostFiguresMode(2);
    params.SetLostFiguresAllowance(1);
    params.SetMainDiagonalSquare(static_cast<BYTE>(Sq("d4")));
    params.SetPromotedStrict(1);
    params.SetSaveQueenRookGeneral(0);
    THeuristicsSettings snapshot;
    CaptureFromPosition(snapshot, position, 0);
    EXPECT_TRUE(snapshot.parameters == params);

    THeuristicParameterState expected = params;
    expected.SetExtendedEdgeStrict(0);
    expected.SetKeyFieldSquare(NO_SQUARE);
    expected.SetKeyFigureCurrentSquare(NO_SQUARE);
    expected.SetKeyFigureIsRook(0);
    params = THeuristicParameterState{};
    ASSERT_TRUE(ApplyToPosition(snapshot, position));
    EXPECT_TRUE(params == expected);
}
