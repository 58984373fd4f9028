// The filters the refutation-search and root-filter white nodes apply around
// each of White's moves: store with purge, scheduler poll, king recession,
// repetition and post-move cuts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/search/search_results.h"
#include "engine/search/nodes/white_move_filters.h"
#include "board/pawn_races.h"
#include "board/special_heuristics.h"
#include "support/board_builder.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/white_node.h"

using enum TSearchResult;


namespace {

TMove Move(const char* text) { return TMove{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0}; }

} // namespace

TEST(WhiteMoveFilters, KingRecessionPrunesOnlyQuietStepsAway)
{
    struct Case {
        const char* move;
        DWORD mask;
        BYTE passMode;
        TMoveTestOutcome expected;
        const char* why;
    };
    const Case cases[] = {
        {"e4d3", SH_DONTRECEDEBLACKKING, 1, TMoveTestOutcome::Prune, "one square farther from h8"},
        {"e4f5", SH_DONTRECEDEBLACKKING, 1, TMoveTestOutcome::Keep, "closer"},
        {"e4d5", SH_DONTRECEDEBLACKKING, 1, TMoveTestOutcome::Keep, "the same distance"},
        {"e4e3", SH_DONTRECEDEBLACKKING, 1, TMoveTestOutcome::Keep, "a capture is kept"},
        {"e4d3", 0, 1, TMoveTestOutcome::Keep, "without the heuristic"},
        {"e4d3", SH_DONTRECEDEBLACKKING, 2, TMoveTestOutcome::Keep, "outside pass mode 1"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/8/8/8/4K3/4p3/8/R7 w - - 0 1", 3, c.passMode));
        setup.root.m_dwSpecialHeuristics = c.mask;
        EXPECT_EQ(ApplyKingRecessionFilter(setup.root, Move(c.move)), c.expected) << c.move << ": " << c.why;
    }
}

TEST(WhiteMoveFilters, StoreWithPurgeRespectsTheEntryLimit)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 6, 1));
    auto* reg = setup.problem->GetTemporaryRegister();
    reg->SetEntryLimit(0);
    const DWORD before = reg->GetCount();
    StoreWithPurge(setup.root, 11, true);
    EXPECT_EQ(reg->GetCount(), before) << "a limit of 0 stores nothing";
    reg->SetEntryLimit(1000);
    StoreWithPurge(setup.root, 11, true);
    EXPECT_EQ(reg->GetCount(), before + 1);
    EXPECT_EQ(setup.root.m_aBoard[Sq("a1")], WHITE_ROOK) << "the position is as it was";
}

// The white node stores its verdicts by the same rule: nothing while the
// register's entry limit is 0.
TEST(WhiteMoveFilters, TheWhiteNodeStoresNothingUnderAnEntryLimitOfZero)
{
    for (const DWORD limit : {DWORD{0}, DWORD{1000}}) {
        matesearch::TSearchSetup setup;
        // Ra8 mates; three plies left deep in an eleven-ply search.
        ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 2, 1, 11));
        auto* reg = setup.problem->GetTemporaryRegister();
        reg->SetEntryLimit(limit);
        const DWORD before = reg->GetCount();
        EXPECT_TRUE(IsMateResult(FindWhiteMate(setup.root))) << limit;
        if (limit == 0)
            EXPECT_EQ(reg->GetCount(), before) << "a limit of 0 stores nothing";
        else
            EXPECT_GT(reg->GetCount(), before) << "the mate is stored";
    }
}

TEST(WhiteMoveFilters, SchedulerPollStopsReordersAndLetsOtherBranchesGo)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 3, 1)); // 5 plies left
    TSchedulerState& state = setup.problem->Run().m_schedulerState;
    TMove moves[3] = {Move("a1a2"), Move("a1a3"), Move("a1a4")};
    int index = 1;
    TSearchResult result = AsSearchResult(77);

    EXPECT_EQ(PollSchedulerBeforeWhiteMove(setup.root, index, 3, moves, result), TMoveTestOutcome::Keep);

    state.Set(3, static_cast<std::int16_t>(setup.context->m_placement.BranchId() + 1));
    EXPECT_EQ(PollSchedulerBeforeWhiteMove(setup.root, index, 3, moves, result), TMoveTestOutcome::Keep)
        << "a stop of another branch";
    state.Set(3, -1);
    EXPECT_EQ(PollSchedulerBeforeWhiteMove(setup.root, index, 3, moves, result), TMoveTestOutcome::Return);
    EXPECT_EQ(result, SEARCH_NO_MATE);

    // A reorder request one level up: the node gives up with no verdict, neither
    // a mate nor a refutation of the reply above.
    state.SetNormal();
    state.RequestReorder(-1, 6, 0);
    EXPECT_EQ(PollSchedulerBeforeWhiteMove(setup.root, index, 3, moves, result), TMoveTestOutcome::Return);
    EXPECT_EQ(result, SEARCH_INTERRUPTED);
    // The thread keeps giving up below that level until the node there has served it.
    ASSERT_EQ(setup.context->m_abandonedReorder.Level(), 6);
    state.SetNormal();
    EXPECT_EQ(PollSchedulerBeforeWhiteMove(setup.root, index, 3, moves, result), TMoveTestOutcome::Return)
        << "the request was consumed elsewhere meanwhile";
    EXPECT_EQ(result, SEARCH_INTERRUPTED);
    setup.context->m_abandonedReorder.Forget();

    // A reorder request at this level swaps the move just searched with the next.
    state.RequestReorder(-1, 5, 1);
    EXPECT_EQ(PollSchedulerBeforeWhiteMove(setup.root, index, 3, moves, result), TMoveTestOutcome::Keep);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(moves[0].to, Sq("a3"));
    EXPECT_EQ(moves[1].to, Sq("a2"));
    EXPECT_EQ(state.State(), 0) << "the saved state is back";
    EXPECT_EQ(setup.context->m_plyMoves.MoveList(5), moves);
}

TEST(WhiteMoveFilters, RepetitionRaisesTheResultWord)
{
    // Rook a1-a2, king h8-g8, rook a2-a1, king g8-h8: the child repeats the root.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/5K2/8/8/8/8/R7 w - - 0 1", 5, 1));
    TChessboard line[4];
    const TChessboard* parent = &setup.root;
    const char* moves[4] = {"a1a2", "h8g8", "a2a1", "g8h8"};
    for (int i = 0; i < 4; ++i) {
        line[i] = *parent;
        line[i].m_pParent = parent;
        TMove m = Move(moves[i]);
        if (i % 2 == 0) {
            ASSERT_TRUE(MakeWhiteMove(line[i], m));
        } else {
            ASSERT_EQ(SettleOwedBlackMoveCuts(line[i], MakeBlackMove(line[i], m)), BLACK_MOVE_MADE);
        }
        parent = &line[i];
    }
    // The node is line[3] (the root's placement again); its child after Ra2
    // repeats line[0], four plies above it.
    TChessboard child = line[3];
    child.m_pParent = &line[3];
    TMove again = Move("a1a2");
    ASSERT_TRUE(MakeWhiteMove(child, again));
    WORD resultWord = 0;
    EXPECT_EQ(ApplyRepetitionTest(line[3], child, resultWord), TMoveTestOutcome::Repetition);
    EXPECT_EQ(resultWord, line[0].m_shPliesLeft);

    // In safe mode a repetition this close to the leaves is searched again.
    setup.problem->m_bFullSearch = 1;
    WORD safeWord = 0;
    EXPECT_EQ(ApplyRepetitionTest(line[3], child, safeWord), TMoveTestOutcome::Keep);
    EXPECT_EQ(safeWord, 0);
    setup.problem->m_bFullSearch = 0;

    // Another rook move reaches a placement the path has not seen.
    TChessboard other = line[3];
    other.m_pParent = &line[3];
    TMove elsewhere = Move("a1a3");
    ASSERT_TRUE(MakeWhiteMove(other, elsewhere));
    WORD untouched = 0;
    EXPECT_EQ(ApplyRepetitionTest(line[3], other, untouched), TMoveTestOutcome::Keep);
    EXPECT_EQ(untouched, 0);
}

// Ra2 is played three times: the last child equals the positions four and
// eight plies above it. Only the nearer is judged; when its plies left do not
// count (here of the other parity, as a probe copy's own plies can be), no
// older position is tried and the move is no repetition.
TEST(WhiteMoveFilters, OnlyTheNearestEqualPositionIsJudged)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/5K2/8/8/8/8/R7 w - - 0 1", 7, 1));
    const char* moves[9] = {"a1a2", "h8g8", "a2a1", "g8h8", "a1a2", "h8g8", "a2a1", "g8h8", "a1a2"};
    TChessboard line[9];
    const TChessboard* parent = &setup.root;
    for (int i = 0; i < 9; ++i) {
        line[i] = *parent;
        line[i].m_pParent = parent;
        TMove m = Move(moves[i]);
        if (i % 2 == 0) {
            ASSERT_TRUE(MakeWhiteMove(line[i], m));
        } else {
            ASSERT_EQ(SettleOwedBlackMoveCuts(line[i], MakeBlackMove(line[i], m)), BLACK_MOVE_MADE);
        }
        parent = &line[i];
    }
    const TChessboard& child = line[8];
    ASSERT_EQ(std::memcmp(child.m_aBoard, line[4].m_aBoard, 64), 0);
    ASSERT_EQ(std::memcmp(child.m_aBoard, line[0].m_aBoard, 64), 0);
    WORD word = 0;
    EXPECT_EQ(ApplyRepetitionTest(line[7], child, word), TMoveTestOutcome::Repetition);
    EXPECT_EQ(word, line[4].m_shPliesLeft) << "the nearer equal position";
    line[4].m_shPliesLeft = static_cast<WORD>(line[4].m_shPliesLeft - 1);
    WORD nearerFails = 0;
    EXPECT_EQ(ApplyRepetitionTest(line[7], child, nearerFails), TMoveTestOutcome::Keep);
    EXPECT_EQ(nearerFails, 0) << "an older equal position was tried";
}

TEST(WhiteMoveFilters, PostMoveCutsRunOnlyUnderTheirHeuristicsInPassModeOne)
{
    // A white bishop leaving the black king's diagonal for a square off its diagonals.
    struct Case {
        DWORD mask;
        BYTE passMode;
        TMoveTestOutcome expected;
    };
    const Case cases[] = {
        {SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, 1, TMoveTestOutcome::Prune},
        {SH_KEEPKINGONTHEEDGE, 1, TMoveTestOutcome::Keep},
        {SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, 2, TMoveTestOutcome::Keep},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/6p1/8/8/3B4/8/8/6K1 w - - 0 1", 3, c.passMode));
        setup.root.m_dwSpecialHeuristics = c.mask;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        setup.context->m_heuristicParams.SetEdgeStrict(1);
        TChessboard* child = PrepareChildSlot(setup.root);
        TMove m = Move("d4c5");
        ASSERT_TRUE(MakeWhiteMove(*child, m));
        EXPECT_EQ(ApplyPostMoveCuts(setup.root, *child), c.expected) << c.mask << " " << int(c.passMode);
    }
}

TEST(WhiteMoveFilters, TheBlackToMoveDoubtfulTestIsThePostMoveCutOnItsOwn)
{
    // The bishop leaving the black king's diagonal again: cut under both heuristics in any
    // pass mode (the check stands apart from the search's passes), kept under one, and a
    // position without the move that made it is never doubtful.
    struct Case {
        DWORD mask;
        BYTE passMode;
        bool expected;
    };
    const Case cases[] = {
        {SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, 1, true},
        {SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, 0, true},
        {SH_KEEPKINGONTHEEDGE, 1, false},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/6p1/8/8/3B4/8/8/6K1 w - - 0 1", 3, c.passMode));
        setup.root.m_dwSpecialHeuristics = c.mask;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        setup.context->m_heuristicParams.SetEdgeStrict(1);
        TChessboard* child = PrepareChildSlot(setup.root);
        TMove m = Move("d4c5");
        ASSERT_TRUE(MakeWhiteMove(*child, m));
        EXPECT_EQ(IsBlackToMoveDoubtful(*child), c.expected) << c.mask << " " << int(c.passMode);
        child->m_pParent = nullptr;
        EXPECT_FALSE(IsBlackToMoveDoubtful(*child));
    }
}

// The free-field count of the surrounded-king test takes mode 1 when White
// has two heavy pieces (every rook together counting as one) or one heavy
// piece and a pawn that promotes safely: a rook with such a pawn is enough.
TEST(WhiteMoveFilters, TheFreeFieldCountModeCountsARookLikeAQueen)
{
    const struct {
        const char* fen;
        bool bSafePawn;
        BYTE mode;
        const char* why;
    } cases[] = {
        {"7k/P7/8/8/8/8/8/R3K3 b - - 0 1", true, 1, "a rook and a pawn that promotes safely"},
        {"7k/P7/8/8/8/8/8/Q3K3 b - - 0 1", true, 1, "a queen and a pawn that promotes safely"},
        {"7k/8/8/8/8/8/8/R3K3 b - - 0 1", false, 0, "a rook alone"},
        {"7k/8/8/8/8/8/8/RR2K3 b - - 0 1", false, 0, "two rooks count as one heavy piece"},
        {"7k/8/8/8/8/8/8/QR2K3 b - - 0 1", false, 1, "a queen and a rook"},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        ASSERT_EQ(CanWhitePawnPromoteSafely(setup.root), c.bSafePawn) << c.fen;
        EXPECT_EQ(FreeFieldCountMode(setup.root), c.mode) << c.fen << ": " << c.why;
    }
}

// Black's ...Re5-e1+ and White's Bb4xe1: the bishop takes the rook on the
// first rank where nothing black can take back, the black king free to move,
// so the sweeping-rook heuristic is lifted from the child. Inside the
// white-move pre-evaluation the refutation and root-filter nodes keep it for
// a man Black's last move brought there; the solve's nodes lift it all the same.
TEST(WhiteMoveFilters, TheSweepingRookStaysInThePreEvaluationOnlyForTheRefutationNodes)
{
    const struct {
        bool bInPreEvaluation;
        TPostMoveCaller caller;
        bool bLifted;
    } cases[] = {
        {false, TPostMoveCaller::WhiteNode, true},
        {false, TPostMoveCaller::RefutationOrRootFilter, true},
        {true, TPostMoveCaller::WhiteNode, true},
        {true, TPostMoveCaller::RefutationOrRootFilter, false},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("k7/8/8/4r3/1B6/8/8/n6K b - - 0 1", 3, 1));
        TChessboard* P = PrepareChildSlot(setup.root);
        TMove rook = Move("e5e1");
        ASSERT_EQ(SettleOwedBlackMoveCuts(*P, MakeBlackMove(*P, rook)), BLACK_MOVE_MADE);
        TChessboard* child = PrepareChildSlot(*P);
        TMove bishop = Move("b4e1");
        ASSERT_TRUE(MakeWhiteMove(*child, bishop));
        child->m_dwSpecialHeuristics = SH_SWEEPINGWHITEROOK;
        if (c.bInPreEvaluation)
            setup.context->m_preEvaluationState.EnterPreEvaluation();
        EXPECT_FALSE(ApplyPostMoveHeuristics(*child, *P, nullptr, c.caller));
        if (c.bInPreEvaluation)
            setup.context->m_preEvaluationState.LeavePreEvaluation();
        EXPECT_EQ((child->m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) == 0, c.bLifted)
            << c.bInPreEvaluation << " " << static_cast<int>(c.caller);
    }
}
