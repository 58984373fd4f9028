// The evaluation pass of the white-move pre-evaluation: keys from scores,
// the order and exit of the pass, the preamble's direct keys and the base
// score on positions made for them. Chess facts are checked with the test's
// own legal move generator.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/ordering/preevaluation/evaluation_pass_steps.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

using matesearch::ParseCoordinates;

TMove MoveOf(const char* text) { return ParseCoordinates(text); }

int LegalCount(const TChessboard& position)
{
    TMove moves[kMaxMoves];
    return perft::LegalMoves(position, moves);
}

// A call on a real position with the moves given, its pass values taken.
struct TPassFixture {
    perft::TRoot root;
    std::vector<TMove> moves;
    std::unique_ptr<TWhiteMoveSortCall> call;
    TEvaluationPass pass;

    TPassFixture(const std::string& fen, std::vector<TMove> list, WORD plies = 9, WORD pliesAtStart = 0)
        : moves(std::move(list))
    {
        EXPECT_TRUE(matesearch::SetUpWithPlies(root, fen, plies, pliesAtStart)) << fen;
        call = std::make_unique<TWhiteMoveSortCall>(root.board, static_cast<int>(moves.size()), moves.data(), false);
        WorkOutEvaluationNodeValues(*call, pass);
    }
    TChessboard& node() { return root.board; }
    BYTE Key(int i) const { return EvaluationKey(moves[i]); }
};

// A call on an empty board with moves whose keys are given (no position needed).
struct TKeyFixture {
    TChessboard board;
    std::vector<TMove> moves;
    TWhiteMoveSortCall call;
    TEvaluationPass pass;
    explicit TKeyFixture(const std::vector<int>& keys)
        : moves(keys.size()), call(board, static_cast<int>(keys.size()), moves.data(), false)
    {
        board.m_shPliesLeft = 9;
        board.m_shPliesAtStart = 11; // not the root
        for (std::size_t i = 0; i < keys.size(); ++i) {
            moves[i] = TMove{static_cast<BYTE>(i), static_cast<BYTE>(i + 8), 0, 0};
            SetEvaluationKey(moves[i], static_cast<BYTE>(keys[i]));
        }
    }
};

TEST(EvaluationPassKey, ScoresBecomeUnsignedKeysAndANegativeOneIsNeverTheDroppedMark)
{
    const struct {
        int s;
        bool bOffset;
        int tablebaseKey;
        BYTE key;
    } cases[] = {
        {0, false, kNoTablebaseKey, 0},   {7, false, kNoTablebaseKey, 7},    {400, false, kNoTablebaseKey, 253},
        {253, true, kNoTablebaseKey, 253}, {252, true, kNoTablebaseKey, 253}, {5, true, kNoTablebaseKey, 6},
        {5, false, 7, 10},                {5, false, 2, 0},                  {-3, false, kNoTablebaseKey, 253},
        // The low byte of -1 would be 255, the dropped mark: the move stays kept behind the scored ones.
        {-1, false, kNoTablebaseKey, kEvaluationKeyLast},
    };
    for (const auto& c : cases) {
        TKeyFixture f({0});
        f.call.bKeyOffset = c.bOffset;
        f.call.bTablebaseOrdered = c.tablebaseKey != kNoTablebaseKey;
        SetEvaluationKey(f.moves[0], static_cast<BYTE>(c.tablebaseKey));
        f.call.AttachTablebaseKeys();
        f.pass.s = c.s;
        WriteEvaluationScoreKey(f.call, f.pass, 0);
        EXPECT_EQ(EvaluationKey(f.moves[0]), c.key) << c.s;
    }
}

TEST(EvaluationPassExit, TheOffsetIsTakenBackTheListSortedAndTheDroppedMovesLast)
{
    // Keys as written with the offset: 253 (a score of 252), 255 dropped, 1 (a score of 0), 0 (a score of -1).
    TKeyFixture f({253, 255, 1, 0});
    f.call.bKeyOffset = true;
    f.pass.nDropped = 1;
    EXPECT_TRUE(FinishEvaluationPass(f.call, f.pass));
    EXPECT_EQ(f.call.nKept, 3);
    // The move scored -1 goes behind every other kept move, ahead of the dropped one.
    const std::vector<std::pair<int, int>> expected = {{2, 0}, {0, 252}, {3, 253}, {1, 254}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.moves[i].from, expected[i].first) << i;
        EXPECT_EQ(EvaluationKey(f.moves[i]), expected[i].second) << i;
    }
}

TEST(EvaluationPassExit, AFirstKeyGivenKeepsEveryKey)
{
    TKeyFixture f({4, 0, 253});
    f.call.bKeyOffset = true;
    f.call.bFirstKeyGiven = true;
    EXPECT_TRUE(FinishEvaluationPass(f.call, f.pass));
    EXPECT_EQ(EvaluationKey(f.moves[0]), 0);
    EXPECT_EQ(EvaluationKey(f.moves[1]), 4);
    EXPECT_EQ(EvaluationKey(f.moves[2]), 253);
}

TEST(EvaluationPassExit, TheWorstMovesAreTrimmedOnlyUnderTheHeuristic)
{
    const struct {
        DWORD sh;
        int kept, expected;
    } cases[] = {{SH_SKIPWORSTWHITEMOVES, 40, 32}, {SH_SKIPWORSTWHITEMOVES, 24, 24}, {0, 40, 40}};
    for (const auto& c : cases) {
        std::vector<int> keys(static_cast<std::size_t>(c.kept));
        for (int i = 0; i < c.kept; ++i)
            keys[static_cast<std::size_t>(i)] = i % 4; // no large tie at the head
        TKeyFixture f(keys);
        f.board.m_dwSpecialHeuristics = c.sh;
        EXPECT_TRUE(FinishEvaluationPass(f.call, f.pass));
        EXPECT_EQ(f.call.nKept, c.expected) << c.kept;
    }
}

TEST(EvaluationPassExit, TheStoredMatingMoveGoesFirstAmongTheLeadingZeros)
{
    TKeyFixture f({0, 0, 0, 3});
    f.pass.bMatingMove = true;
    f.pass.matingMove = f.moves[2];
    EXPECT_TRUE(FinishEvaluationPass(f.call, f.pass));
    EXPECT_EQ(f.moves[0].from, 2);
    EXPECT_EQ(f.moves[2].from, 0);
    EXPECT_EQ(f.moves[3].from, 3);
}

TEST(EvaluationPassExit, ALargeTieIsEvaluatedAgainAndKeepsItsOrderWhenEqual)
{
    // Six quiet rook moves share key 9; the key evaluator gives each the same
    // count of safe landings (Black has only the king), so the order stays.
    TPassFixture f("7k/8/8/8/8/8/8/R3K3 w - - 0 1",
                   {MoveOf("a1a2"), MoveOf("a1a3"), MoveOf("a1a4"), MoveOf("a1a5"), MoveOf("a1a6"), MoveOf("a1b1"),
                    MoveOf("e1d1")},
                   9, 11);
    for (int i = 0; i < 6; ++i)
        SetEvaluationKey(f.moves[static_cast<std::size_t>(i)], 9);
    SetEvaluationKey(f.moves[6], 12);
    const std::vector<TMove> before = f.moves;
    EXPECT_TRUE(FinishEvaluationPass(*f.call, f.pass));
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(IsSameMove(f.moves[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)])) << i;
        EXPECT_EQ(f.Key(i), f.Key(0)) << i;
    }
    EXPECT_EQ(f.Key(6), 12);
}

TEST(EvaluationPassPreamble, AStalematingMoveGetsTheLastKey)
{
    // Black: Ka8; White: Kb6, Qd7. Qc7 leaves Black no move and no check.
    TPassFixture f("k7/3Q4/1K6/8/8/8/8/8 w - - 0 1", {MoveOf("d7c7"), MoveOf("d7d8")});
    TChessboard* after = PrepareChildSlot(f.node());
    TMove stalemate = f.moves[0];
    ASSERT_TRUE(MakeWhiteMove(*after, stalemate));
    ASSERT_EQ(LegalCount(*after), 0);
    ASSERT_EQ(after->m_chBlackKingChecker, NO_CHECKER);
    EvaluateOneWhiteMove(*f.call, f.pass, 0);
    EXPECT_EQ(f.Key(0), kEvaluationKeyLast);
    // Qd8 mates (checked by the legal moves): not a stalemate, a mating move with no defence.
    TChessboard* mated = PrepareChildSlot(f.node());
    TMove mate = f.moves[1];
    ASSERT_TRUE(MakeWhiteMove(*mated, mate));
    ASSERT_EQ(LegalCount(*mated), 0);
    ASSERT_NE(mated->m_chBlackKingChecker, NO_CHECKER);
    EvaluateOneWhiteMove(*f.call, f.pass, 1);
    EXPECT_NE(f.Key(1), kEvaluationKeyLast);
    EXPECT_NE(f.moves[1].flags & kMoveMarkedByEvaluation, 0);
    EXPECT_EQ(f.call->order.nPreferred, 1);
}

TEST(EvaluationPassPreamble, AKeyFigureLeavingItsLineIsKeptAtTheRootAndDroppedBelow)
{
    // The white bishop on d5 pins the black rook on e6 to the king on f7:
    // Bc6 leaves the diagonal, Be6 (taking) stays on it.
    const char* fen = "8/5k2/4r3/3B4/8/8/8/K7 w - - 0 1";
    for (const bool bRoot : {true, false}) {
        TPassFixture f(fen, {MoveOf("d5c6"), MoveOf("d5e6")}, 9, bRoot ? 9 : 11);
        f.call->setUp.keyFigurePin = 35; // d5
        EvaluateOneWhiteMove(*f.call, f.pass, 0);
        EXPECT_EQ(f.Key(0), bRoot ? kEvaluationKeyRootKept : kEvaluationKeyDropped);
        EXPECT_EQ(f.pass.nDropped, bRoot ? 0 : 1);
        EvaluateOneWhiteMove(*f.call, f.pass, 1);
        EXPECT_LE(f.Key(1), kEvaluationKeyHighest); // scored, not dropped
        EXPECT_EQ(f.pass.nDropped, bRoot ? 0 : 1);
    }
}

TEST(EvaluationPassNodeValues, TheRecordedSquareSearchesWaitForTwentyThreePlies)
{
    // Black has a rook and the recorded square is set: at 21 plies (the last
    // white node below 23) no stored count is worked out.
    TPassFixture f("7k/8/8/3r4/8/8/8/1Q2K3 w - - 0 1", {MoveOf("b1b2")}, 21);
    f.node().m_pSearchContext->m_preEvaluationState.SetKeySquare(35);
    TEvaluationPass pass;
    WorkOutEvaluationNodeValues(*f.call, pass);
    EXPECT_TRUE(pass.bRookSquare);
    EXPECT_EQ(pass.nFirstStoredCount, 0);
    EXPECT_EQ(pass.nSecondStoredCount, 0);
    EXPECT_EQ(f.node().m_pSearchContext->m_preEvaluationState.EvaluationPassRunning(), 1);
    f.node().m_pSearchContext->m_preEvaluationState.SetKeySquare(-1);
}

// The records carry whether some candidate checks with a man Black cannot
// take: Rd1-d8+ on the back rank, which only a black rook on the rank takes.
TEST(EvaluationPassNodeValues, TheRecordsCarryTheUncapturableCheckOfTheCandidates)
{
    const struct {
        const char* fen;
        bool bUncapturable;
    } cases[] = {
        {"7k/6pp/8/8/8/8/8/3R2K1 w - - 0 1", true},
        {"r6k/6pp/8/8/8/8/8/3R2K1 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        TPassFixture f(c.fen, {MoveOf("g1f1"), MoveOf("d1d8")});
        EXPECT_EQ(f.pass.bUncapturableCheck, c.bUncapturable) << c.fen;
        EXPECT_EQ(MakeEvaluationRecord(f.pass, f.moves[0]).m_bNodeUncapturableCheck, c.bUncapturable ? 1 : 0) << c.fen;
        EXPECT_EQ(f.node().m_pSearchContext->m_preEvaluationState.CurrentMoves(), nullptr) << c.fen;
    }
}

// The base score on a quiet rook move, the record's counts made for the case.
struct TBaseScoreFixture : TPassFixture {
    TWhiteMoveEvaluation record;
    explicit TBaseScoreFixture(const char* fen, const char* move) : TPassFixture(fen, {MoveOf(move)}, 9, 11)
    {
        TakeEvaluationMoveValues(*call, pass, 0);
        record = MakeEvaluationRecord(pass, moves[0]);
        record.m_pAfter = PrepareChildSlot(node());
        TMove m = moves[0];
        EXPECT_TRUE(MakeWhiteMove(*record.m_pAfter, m)) << move;
        pass.pRecord = &record;
    }
};

// The king confinement counts every white attacker of the squares next to the
// black king, the white king, pinned men and x-rays included, and no square
// farther off; then the black men next to the king and the edge and corner.
TEST(EvaluationPassNodeValues, KingConfinementCountsTheAttackersOfTheKingsNeighbours)
{
    const struct {
        const char* fen;
        int confinement;
        const char* why;
    } cases[] = {
        {"k7/8/1K6/8/8/8/8/2R5 w - - 0 1", 2 + 4 + 1, "Kb6 takes a7 and b7; Rc1 reaches no neighbour of a8; corner"},
        {"1k6/8/8/8/8/8/2R5/2R4K w - - 0 1", 4 + 4, "Rc2 on c7 and c8, Rc1 behind it on both; edge"},
        {"1k6/1p6/8/8/8/8/8/7K w - - 0 1", 0 + 1 + 4, "the pawn b7 next to the king; edge"},
    };
    for (const auto& c : cases) {
        TPassFixture f(c.fen, {});
        EXPECT_EQ(f.pass.nKingConfinement, c.confinement) << c.why;
    }
}

TEST(EvaluationPassBaseScore, TheWeakCaseAddsTheMarginCapped)
{
    // King and rook against king and rook: no strong attack (flights left, no check).
    TBaseScoreFixture f("7k/8/8/8/8/2r5/8/R3K3 w - - 0 1", "a1a2");
    f.pass.nKingConfinement = 0;
    f.pass.nBlackKingFlights = 3;
    f.pass.v = 11;
    f.record.m_ucPawnReplies = 2; // margin 9
    f.record.m_bSafeLanding = 1;  // the margin is not cut to the king replies
    ComposeEvaluationBaseScore(*f.call, f.pass);
    EXPECT_EQ(f.pass.nMargin, 9);
    EXPECT_EQ(f.pass.s, 23); // d = 9, m = 4: 9 + 0 + 2 + 12
}

// Nh4-g2 uncovers the rook h1's check on h8 and lands six squares from the
// king: once the defence marks have marked the move, it scores 2 more.
TEST(EvaluationPassBaseScore, AMarkedDiscoveredKnightCheckFarFromTheKingScoresMore)
{
    TBaseScoreFixture f("7k/8/8/8/7N/8/8/K6R w - - 0 1", "h4g2");
    ASSERT_EQ(f.record.m_pAfter->m_chBlackKingChecker, 7) << "the rook h1 checks";
    f.record.m_bIndirectCheck = 1;
    f.pass.v = 4;
    ComposeEvaluationBaseScore(*f.call, f.pass);
    const int unmarked = f.pass.s;
    f.moves[0].flags |= kMoveMarkedByEvaluation; // as the marks of a move with few defences set it
    ComposeEvaluationBaseScore(*f.call, f.pass);
    EXPECT_EQ(f.pass.s - unmarked, (6 - 2) / 2);
}

TEST(EvaluationPassBaseScore, ASafeCheckingPromotionIsBetterByItsPiece)
{
    // Pg7 promotes on g8 with check along the eighth rank; the black king on a8 cannot take.
    const struct {
        const char* move;
        int s;
    } cases[] = {{"g7g8r", 6}, {"g7g8q", 2}};
    for (const auto& c : cases) {
        TBaseScoreFixture f("k7/6P1/8/8/8/8/8/4K3 w - - 0 1", c.move);
        ASSERT_NE(f.record.m_pAfter->m_chBlackKingChecker, NO_CHECKER) << c.move;
        f.pass.nBlackKingFlights = 0; // strong: s = 4 * margin + pawn replies
        f.pass.v = 4;
        f.record.m_ucPawnReplies = 3;  // margin 1, s = 7 before the promotion rule
        f.record.m_ucKingReplies = 1;
        ComposeEvaluationBaseScore(*f.call, f.pass);
        EXPECT_EQ(f.pass.s, c.s) << c.move;
    }
}

// Over walked positions, as every node that runs it: the pass keeps every move
// it is given (in place, only keys and its mark written), drops none of the
// legal ones, changes the position only in its rook-pair mark and leaves the
// path above it as it was.
TEST(EvaluationPass, KeepsEveryLegalMoveAndThePositionOnWalkedPositions)
{
    int checked = 0;
    for (const DWORD sh : {DWORD{0}, DWORD{SH_FINDFORCEDMATE}}) {
        positionwalk::Walk(200, 41, [&](TChessboard& node) {
            if (!node.IsWhiteToMove())
                return;
            TMove legal[kMaxMoves];
            const int n = perft::LegalMoves(node, legal);
            std::vector<TMove> moves(legal, legal + n);
            const TChessboard before = node;
            const std::vector<TChessboard> path = positionwalk::PathSlots(node);
            const DWORD savedMask = node.m_dwSpecialHeuristics;
            node.m_dwSpecialHeuristics = sh;
            TWhiteMoveSortCall call(node, n, moves.data(), false);
            const bool bReturned = RunWhiteMoveEvaluationPass(call);
            if (bReturned) {
                EXPECT_EQ(call.nKept, n);
            }
            EXPECT_LE(call.order.nPreferred, n);
            node.m_dwSpecialHeuristics = savedMask;
            // The rook-pair mark is the pass's to set.
            TChessboard restored = node;
            restored.m_wPositionBits = before.m_wPositionBits;
            EXPECT_TRUE(positionwalk::SameRecord(restored, before));
            // The first path slot holds the node itself (compared above); the
            // ancestors above it are untouched.
            const TChessboard* stack = node.m_pSearchContext->m_stacks.PlyStack();
            for (std::size_t k = 1; k < path.size(); ++k)
                EXPECT_TRUE(positionwalk::SameRecord(path[k], stack[node.m_shPliesLeft + 1 + k])) << k;
            const auto less = [](const TMove& a, const TMove& b) { return a.ToWord() < b.ToWord(); };
            for (TMove& m : moves) {
                m.key = 0;
                m.flags &= static_cast<BYTE>(~kMoveMarkedByEvaluation);
            }
            std::vector<TMove> expected(legal, legal + n);
            for (TMove& m : expected)
                m.key = 0;
            std::sort(moves.begin(), moves.end(), less);
            std::sort(expected.begin(), expected.end(), less);
            EXPECT_EQ(moves, expected);
            ++checked;
        });
    }
    EXPECT_GT(checked, 100);
}

} // namespace
