// The Sea snake descriptor, its analysis and the detection over legal
// positions of random games from the fixture positions (deep enough for the
// type) and over the pendulum positions: none changes the position asked
// about or the positions above it on the context's ply stack, the SH_ mask and
// HeurParams come back, and every square answered is a square or none.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/sea_snake_records.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "sea_snake_setup.h"
#include "support/position_walk.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/sea_snake/black_figure_blockade.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"

namespace {

using positionwalk::SameRecord;
using positionwalk::PathSlots;
using positionwalk::SamePath;

constexpr int kPositions = 2000;
// Detection runs on at most this many White positions of the walk, while the other questions are
// put to each position visited.
constexpr int kDetections = 300;

bool IsSquareOrNone(BYTE s) { return s < 64 || s == NO_SQUARE; }

// A descriptor may leave any of these six fields at NO_SQUARE, so the check accepts none as well
// as 0 to 63. The FEN in the message lets a failing position be set up again.
void ExpectDescriptorInRange(const TSeaSnakeDescriptor& d, const TChessboard& b)
{
    for (const BYTE s : {d.m_ucPendulumSquare2, d.m_ucPendulumSquare1, d.m_ucApproachSquare, d.m_ucTurnBackSquare,
                         d.m_ucRoutedWhiteMan, d.m_ucPawnHoldSquare})
        EXPECT_TRUE(IsSquareOrNone(s)) << b.GetFENString(false);
    EXPECT_LE(d.m_ucBishopRegionCount, 23);
}

// Asks the Sea snake of the position; checks it changed nothing.
void AskSeaSnake(TChessboard& b, bool bDetect)
{
    // Both copies are taken before the first question, because the calls get the live board and
    // its ply stack, and the comparison at the end needs the state from before all of them.
    const TChessboard before = b;
    const std::vector<TChessboard> path = PathSlots(b);
    TSeaSnakeKingTable table;
    TSeaSnakeRoute route;
    ExpectDescriptorInRange(ComputeSeaSnakeDescriptor(b, table, route), b);
    TSeaSnakeLists lists;
    ExpectDescriptorInRange(AnalyseBlackFigureBlockade(b, lists, false), b);
    // The counts are expected to stop at two: a random position with many mobile black men must
    // still answer 2 or less.
    EXPECT_LE(CountMobileBlackMenAfterPass(b), 2);
    EXPECT_LE(CountMobileBlackFigures(b), 2);
    (void)IsSeaSnakeCandidate(b);
    (void)HasRunningBlackPawn(b);
    EXPECT_TRUE(IsSquareOrNone(FindZugzwangTriangleSquare(b)));
    // The reply questions are for Black to move. Detection needs the list of legal white moves, so
    // it is asked in the other branch.
    if (!b.IsWhiteToMove()) {
        TMove reply{};
        EXPECT_LE(FindSingleBlackReplyAvoidingShortMate(b, reply), 2);
        (void)HasBlackRefutingReplyAtOnce(b);
        (void)HasSingleSafeBlackReplyAvoidingShortMate(b, reply);
    } else if (bDetect) {
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalWhiteMoves(b, moves);
        (void)DetectSeaSnake(b, n, moves);
    }
    // A failed ASSERT leaves only this helper, so the walk goes on to its next position.
    ASSERT_TRUE(SameRecord(before, b)) << b.GetFENString(false);
    ASSERT_TRUE(SamePath(b, path)) << b.GetFENString(false);
}

} // namespace

TEST(SeaSnakeProperty, TheSeaSnakeChangesNoPositionOfRandomGames)
{
    TChessProblem problem;
    problem.m_shPlies = problem.m_shStartPlies = 17;
    problem.GetTemporaryRegister()->ResizeBuckets(RegisterBucketsForPlies(17), false);
    int detections = 0;
    const int visited = positionwalk::Walk(
        kPositions, 2305,
        [&](TChessboard& b) {
            // The walk owns the board and its problem pointer, so the pointer is kept here and put
            // back once the inner block has ended the binding.
            TChessProblem* own = b.m_pProblem;
            {
                const TSearchRunBinding binding(b.m_pSearchContext, &problem);
                b.m_pProblem = &problem;
                // The mask is set before ComputeHeurParams, which gets nothing but the board, and
                // the same order is kept when the mask is cleared below.
                b.m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK;
                b.m_dwHeurParams = ComputeHeurParams(b);
                // The && counts White positions alone: with Black to move the counter is not
                // touched, and from the 301st White position on bDetect is false.
                AskSeaSnake(b, b.IsWhiteToMove() && detections++ < kDetections);
                b.m_dwSpecialHeuristics = 0;
                b.m_dwHeurParams = ComputeHeurParams(b);
            }
            b.m_pProblem = own;
        },
        8);
    // At least 1000 of the 2000 positions must be visited, so a walk that stops early cannot pass
    // on a handful of boards.
    EXPECT_GE(visited, kPositions / 2);
}

TEST(SeaSnakeProperty, ThePendulumPositionsStayAsTheyWere)
{
    // Rows with either side to move take both branches of AskSeaSnake. SetUp keeps the 17 plies
    // for White to move and makes them 18 for Black.
    for (const char* fen : {"8/8/8/7p/5K2/3p3P/pp1P4/kb6 b - - 0 1", "8/8/8/7p/4K3/3p3P/pp1P4/kb6 w - - 0 1",
                            "7b/8/5p2/5P1p/5K2/3p3P/pp1P4/kb6 b - - 0 1"}) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, fen, 17)) << fen;
        AskSeaSnake(s.root, true);
    }
}
