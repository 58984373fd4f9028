// The candidate step of the white nodes: which moves a node gets, in one
// batch or one white man at a time, and the marks it leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/search/nodes/candidate_moves.h"
#include "engine/search/search_context.h"
#include "board/special_heuristics.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "support/squares.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// White: Ra1, Kg6; Black: Kh8.
const char* const kRookEnding = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";

bool HasMove(const TWhiteCandidateBatch& batch, const std::string& text)
{
    return std::any_of(batch.moves, batch.moves + batch.count, [&](const TMove& m) { return MoveCoordinates(m) == text; });
}

TEST(CandidateMoves, DeepNodeWithoutHeuristicsGetsEveryMoveAtOnce)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kRookEnding, 8, 1)); // 15 plies
    TWhiteCandidateBatch batch;
    BYTE cursor = 0;
    PrepareWhiteCandidates(setup.root, 0, cursor, batch);
    EXPECT_FALSE(batch.bMoreBatches);
    EXPECT_FALSE(batch.bPruned);
    EXPECT_FALSE(batch.bMateFound);
    EXPECT_TRUE(HasMove(batch, "a1a8"));
    EXPECT_TRUE(HasMove(batch, "g6f6"));
    EXPECT_EQ(batch.savedCount, batch.count);
}

TEST(CandidateMoves, ShallowNodeGetsOneWhiteManAtATime)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kRookEnding, 3, 1)); // 5 plies
    TWhiteCandidateBatch batch;
    BYTE cursor = 0;
    PrepareWhiteCandidates(setup.root, 0, cursor, batch);
    ASSERT_TRUE(batch.bMoreBatches);
    EXPECT_EQ(batch.count, 14) << "the rook on a1: seven squares up the file, seven along the rank";
    EXPECT_TRUE(std::all_of(batch.moves, batch.moves + batch.count, [](const TMove& m) { return m.from == 0; }));
    PrepareWhiteCandidates(setup.root, 0, cursor, batch);
    EXPECT_TRUE(batch.count > 0 && batch.moves[0].from == 46) << "then the king on g6";
    PrepareWhiteCandidates(setup.root, 0, cursor, batch);
    EXPECT_FALSE(batch.bMoreBatches);
    EXPECT_EQ(batch.count, 0);
}

TEST(CandidateMoves, WhiteInCheckGetsEveryEvasionInOneBatch)
{
    TSearchSetup setup;
    // The black rook on a1 checks the white king on g1.
    ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/8/r5K1 w - - 0 1", 3, 1));
    TWhiteCandidateBatch batch;
    BYTE cursor = 0;
    PrepareWhiteCandidates(setup.root, 0, cursor, batch);
    EXPECT_FALSE(batch.bMoreBatches);
    for (const char* evasion : {"g1f2", "g1g2", "g1h2"})
        EXPECT_TRUE(HasMove(batch, evasion)) << evasion;
}

TEST(CandidateMoves, CandidateHeuristicsMarkRestrictedLists)
{
    struct Case {
        DWORD mask;
        int moves; // plies 2 * moves - 1
        bool bPruned;
        bool bEmpty;
        DWORD maskAfter;
    } cases[] = {
        // No zugzwang-triangle queen move without a queen: every move, unmarked,
        // and the manoeuvre is off for this line.
        {SH_ZUGZWANGTRIANGLES, 8, false, false, 0},
        // No map position to steer toward at 15 plies: nothing to try, doubtful.
        {SH_ZUGZWANG, 8, true, true, SH_ZUGZWANG},
        // At 13 plies the heuristic is dropped and every move is tried.
        {SH_ZUGZWANG, 7, false, false, 0},
        // The key figure pins nothing: the normal list, still marked.
        {SH_KEYWHITEFIGURE, 8, true, false, SH_KEYWHITEFIGURE},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(kRookEnding, c.moves, 1));
        setup.root.m_dwSpecialHeuristics = c.mask;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        TWhiteCandidateBatch batch;
        BYTE cursor = 0;
        PrepareWhiteCandidates(setup.root, 0, cursor, batch);
        EXPECT_EQ(batch.bPruned, c.bPruned) << std::hex << c.mask;
        EXPECT_EQ(batch.count == 0, c.bEmpty) << std::hex << c.mask;
        EXPECT_EQ(setup.root.m_dwSpecialHeuristics & c.mask, c.maskAfter) << std::hex << c.mask;
        EXPECT_FALSE(batch.bMoreBatches);
    }
}

TEST(CandidateMoves, KingZoneHeuristicsCountTheKingsDistanceAtNinePlies)
{
    // Rooks c1, d1 and bishop e1 are three white officers; a white king
    // within three steps of the black king counts as a fourth, and only with
    // four is the whole list generated and pre-scored at once.
    struct Case {
        const char* fen;
        bool bOneManAtATime;
    } cases[] = {
        {"7k/8/8/8/8/8/8/K1RRB3 w - - 0 1", true},  // kings seven steps apart
        {"7k/8/5K2/8/8/8/8/2RRB3 w - - 0 1", false}, // kings two steps apart
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 5, 1)) << c.fen; // 9 plies
        setup.root.m_dwSpecialHeuristics = SH_ASSERTBLACKKINGSURROUNDED;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        TWhiteCandidateBatch batch;
        BYTE cursor = 0;
        PrepareWhiteCandidates(setup.root, 0, cursor, batch);
        EXPECT_EQ(batch.bMoreBatches, c.bOneManAtATime) << c.fen;
        EXPECT_FALSE(batch.bPruned) << c.fen;
        EXPECT_GT(batch.count, 0) << c.fen;
    }
}

// The Sea snake of the candidate tests: the bishop b1 swings to c2 and back
// (the pawn d3, guarded by e2, stops it), the black king a1 and the pawns a2,
// b2 cannot move, h5-h4 runs into h3; SH_SEASNAKE on with the detected
// descriptor, 7 plies left and the given plies at the start.
void SetUpSeaSnake(TSearchSetup& setup, int pliesAtStart)
{
    ASSERT_TRUE(setup.SetUp("8/8/8/7p/5K2/3P3P/pp2P3/kb6 w - - 0 1", 11, 1));
    TSeaSnakeKingTable table;
    TSeaSnakeRoute route;
    const TSeaSnakeDescriptor d = ComputeSeaSnakeDescriptor(setup.root, table, route);
    ASSERT_TRUE(d.IsSet());
    setup.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
    setup.root.m_shPliesLeft = 7;
    setup.root.m_shPliesAtStart = static_cast<WORD>(pliesAtStart);
    setup.root.m_dwSpecialHeuristics = SH_SEASNAKE;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
}

TEST(CandidateMoves, RememberedSecondMovesGoFirstAtTheSecondWhiteMove)
{
    // Under SH_SEASNAKE the second white move (two plies below the start)
    // gets the remembered second moves that are legal there in front of the
    // candidates, whether or not first moves are remembered too; at the first
    // white move it does not. d3-d4 is legal (d4 empty, the pawn pins
    // nothing); Kf4-g4 is not (h5 guards g4).
    struct TCase {
        int pliesAtStart;
        bool bFirstMoves;
        bool bMerged;
    } const cases[] = {
        {9, false, true},
        {9, true, true},
        {7, false, false},
    };
    TMove push; // d3d4
    push.from = static_cast<BYTE>(Sq("d3"));
    push.to = static_cast<BYTE>(Sq("d4"));
    TMove kingStep; // f4g4
    kingStep.from = static_cast<BYTE>(Sq("f4"));
    kingStep.to = static_cast<BYTE>(Sq("g4"));
    for (const TCase& c : cases) {
        TSearchSetup bare;
        SetUpSeaSnake(bare, c.pliesAtStart);
        TWhiteCandidateBatch without;
        BYTE cursor = 0;
        PrepareWhiteCandidates(bare.root, 0, cursor, without);
        ASSERT_GT(without.count, 0);
        ASSERT_FALSE(HasMove(without, "d3d4")) << "the king walk alone does not push the pawn";

        TSearchSetup setup;
        SetUpSeaSnake(setup, c.pliesAtStart);
        setup.problem->SeaSnakeSecondMoves() = {push, kingStep};
        if (c.bFirstMoves)
            setup.problem->SeaSnakeFirstMoves() = {kingStep};
        TWhiteCandidateBatch batch;
        cursor = 0;
        PrepareWhiteCandidates(setup.root, 0, cursor, batch);
        EXPECT_TRUE(batch.bPruned) << c.pliesAtStart;
        ASSERT_EQ(batch.count, without.count + (c.bMerged ? 1 : 0)) << c.pliesAtStart << " " << c.bFirstMoves;
        if (c.bMerged) {
            EXPECT_EQ(MoveCoordinates(batch.moves[0]), "d3d4") << c.bFirstMoves;
        }
        EXPECT_EQ(HasMove(batch, "f4g4"), HasMove(without, "f4g4")) << "an illegal remembered move is not added";
    }
}

TEST(CandidateMoves, HandedOverListIsTakenOnce)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kRookEnding, 8, 1));
    TMove handed[2];
    handed[0].from = 0;
    handed[0].to = 56;
    handed[1].from = 46;
    handed[1].to = 45;
    setup.context->m_handOver.HandOverMoves(handed, 2, 1);
    TWhiteCandidateBatch batch;
    BYTE cursor = 0;
    PrepareWhiteCandidates(setup.root, 1, cursor, batch);
    EXPECT_EQ(setup.context->m_handOver.HandOverMode(), 0);
    ASSERT_EQ(batch.count, 2);
    EXPECT_EQ(MoveCoordinates(batch.moves[0]), "a1a8");
    EXPECT_EQ(MoveCoordinates(batch.moves[1]), "g6f6");
    EXPECT_FALSE(batch.bPruned);
    EXPECT_FALSE(batch.bMoreBatches);
}

} // namespace

namespace {

// A tracked white man near the file whose way up is free: empty squares or
// the white king, and from the second step on no black pawn beside the way.
TEST(TrackedPassedPawn, FreeWayUpTheFileNearTheGivenOne)
{
    struct Case {
        const char* fen;
        const char* tracked;
        int file;
        bool expected;
        const char* why;
    } cases[] = {
        {"7k/8/8/8/8/8/3P4/K7 w - - 0 1", "d2", 3, true, "nothing in the way"},
        {"7k/8/8/8/8/8/3P4/K7 w - - 0 1", "d2", 4, true, "a neighbouring file counts"},
        {"7k/8/8/8/8/8/3P4/K7 w - - 0 1", "d2", 5, false, "two files away"},
        {"7k/8/3K4/8/8/8/3P4/8 w - - 0 1", "d2", 3, true, "the white king may stand on the way"},
        {"7k/8/3n4/8/8/8/3P4/K7 w - - 0 1", "d2", 3, false, "a black knight on the way"},
        {"7k/8/8/8/2p5/8/3P4/K7 w - - 0 1", "d2", 3, false, "a black pawn beside the way from the second step"},
        {"7k/8/8/8/8/2p5/3P4/K7 w - - 0 1", "d2", 3, true, "beside the first step it does not stop the walk"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        TSearchContext& X = *root.board.m_pSearchContext;
        EXPECT_FALSE(HasPassedTrackedPawnNearFile(root.board, c.file)) << c.fen << ": nothing tracked";
        ASSERT_TRUE(X.m_trackedMen.Track(static_cast<BYTE>(Sq(c.tracked))));
        EXPECT_EQ(HasPassedTrackedPawnNearFile(root.board, c.file), c.expected) << c.fen << ": " << c.why;
    }
}

} // namespace
