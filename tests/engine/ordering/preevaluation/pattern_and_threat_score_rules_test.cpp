// Score rules B of the white-move evaluation pass, one behaviour at a time on
// positions made for it. Each test sets the move's record and the pass's
// values as the evaluator and the pass would, plays the move on the node's
// child slot, and checks the working score the rules leave. The chess facts
// each position relies on are given beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/preevaluation/evaluation_pass.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "board/king_field_checks.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/evaluator/heuristic_short_mates.h"
#include "engine/ordering/pretests/king_near_pair.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/ordering/pretests/king_zone_measures.h"

namespace {

// One white node, one candidate move and the state the rules read.
struct TRuleBench {
    perft::TRoot root;
    TMove moves[kMaxMoves] = {};
    std::unique_ptr<TWhiteMoveSortCall> call;
    TEvaluationPass pass;
    TWhiteMoveEvaluation record;

    // False when the position does not set up or the move is refused.
    // bUnreachable: the position is one no game reaches, set up unchecked.
    bool SetUp(const char* fen, const char* move, WORD plies = 9, bool bUnreachable = false)
    {
        if (!(bUnreachable ? matesearch::SetUpWithPliesUnchecked(root, fen, plies) : matesearch::SetUpWithPlies(root, fen, plies)))
            return false;
        return Play(root.board, move);
    }

    // The node may be a position below the root (its own slot); the move is made in its child slot.
    bool Play(TChessboard& node, const char* move)
    {
        moves[0] = matesearch::ParseCoordinates(move);
        call = std::make_unique<TWhiteMoveSortCall>(node, 1, moves, false);
        TChessboard* after = PrepareChildSlot(node);
        TMove played = moves[0];
        if (!MakeWhiteMove(*after, played))
            return false;
        record.m_move = moves[0];
        record.m_pAfter = after;
        record.m_bCheck = after->m_chBlackKingChecker != NO_CHECKER ? 1 : 0;
        pass.pRecord = &record;
        pass.move = moves[0];
        pass.nKingFieldCount = CountWhiteAttacksOnBlackKingField(node);
        return true;
    }

    int Apply(int s)
    {
        pass.s = s;
        ApplyPatternAndThreatScoreRules(*call, pass, 0);
        return pass.s;
    }
};

// A rook move with nothing around: no rule of B applies.
constexpr const char* kQuietRook = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";

} // namespace

TEST(PatternAndThreatScoreRules, NoRuleTouchesAQuietRookMove)
{
    TRuleBench bench;
    ASSERT_TRUE(bench.SetUp(kQuietRook, "a1a2"));
    for (int s : {-7, 0, 1, 9, 40})
        EXPECT_EQ(bench.Apply(s), s);
}

TEST(PatternAndThreatScoreRules, SingleDefenceWithoutForcedMateRaisesTheScoreTwoAndAHalfTimes)
{
    struct TCase {
        int s;
        int expected;
    };
    // 2s plus s halved by an arithmetic shift: -3 >> 1 is -2.
    const TCase cases[] = {{7, 17}, {-3, -8}, {0, 0}, {4, 10}};
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp(kQuietRook, "a1a2"));
        bench.pass.bSingleDefence = true;
        bench.pass.nReplyMate = 0;
        EXPECT_EQ(bench.Apply(c.s), c.expected) << c.s;
        bench.pass.nReplyMate = 1; // a forced mate after the reply: no change
        EXPECT_EQ(bench.Apply(c.s), c.s) << c.s;
    }
}

TEST(PatternAndThreatScoreRules, CheckingReplyAndUncapturablePromotion)
{
    // a7-a8=Q: Kh5 is far from a8 and nothing black can reach it; the new queen
    // gives no check (the long diagonal a8-h1 misses h5).
    struct TCase {
        bool bCheckReply;
        bool bPromotionKeep;
        int s;
        int expected;
    };
    const TCase cases[] = {
        {true, false, 5, 3},  // (5 + 1) / 2
        {false, false, 5, 2}, // 5 / 2
        {true, true, 5, 6},   // White promotes again after every reply: not halved
        {false, false, -5, -2},
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp("8/P7/8/7k/8/8/8/4K3 w - - 0 1", "a7a8q"));
        ASSERT_EQ(bench.record.m_bCheck, 0);
        bench.record.m_bCheckReply = c.bCheckReply;
        bench.record.m_bPromotionKeep = c.bPromotionKeep;
        EXPECT_EQ(bench.Apply(c.s), c.expected) << c.s << c.bCheckReply << c.bPromotionKeep;
    }
    // A quiet move only adds the checking reply.
    TRuleBench quiet;
    ASSERT_TRUE(quiet.SetUp(kQuietRook, "a1a2"));
    quiet.record.m_bCheckReply = 1;
    EXPECT_EQ(quiet.Apply(5), 6);
}

TEST(PatternAndThreatScoreRules, AZeroScoreCanOnlyRiseThroughAnAddition)
{
    // The pass's zero-score branch hands a move over with s = 0, the lone
    // defence set and the single defence cleared. Ra8 mates: Kh8 with Kg6 in
    // front; g7, h7 are the king's, g8 the rook's.
    const auto zeroBranch = [](TRuleBench& bench) {
        bench.pass.bZeroScoreBranch = true;
        bench.pass.bLoneDefence = true;
        bench.pass.bSingleDefence = false;
        bench.pass.nReplyMate = 1;
    };
    TRuleBench mate;
    ASSERT_TRUE(mate.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", "a1a8"));
    ASSERT_EQ(mate.record.m_bCheck, 1);
    mate.record.m_bMate = 1;
    zeroBranch(mate);
    mate.call->setUp.bKingRouteBit = true; // a route rule that multiplies leaves 0 alone
    EXPECT_EQ(mate.Apply(0), 0);

    TRuleBench rising;
    ASSERT_TRUE(rising.SetUp(kQuietRook, "a1a2"));
    zeroBranch(rising);
    rising.record.m_bCheckReply = 1;
    rising.record.m_bQueenWatch = 1; // doubles, but 0 stays 0
    EXPECT_EQ(rising.Apply(0), 1);
}

TEST(PatternAndThreatScoreRules, RookLiftOntoTheLineNextToTheKing)
{
    // Kd8 with five black pawns on the king side. Ra6 holds the sixth rank (c6,
    // d6, e6 reachable) two lines from the king; on a7 it holds the seventh
    // right beside it. From a1 it held nothing. The rook stood neither within a
    // file nor within a rank of the king, so it was not ready.
    const char* fen6 = "3k4/8/R7/8/5ppp/6pp/8/4K3 w - - 0 1";
    const char* fen1 = "3k4/8/8/8/5ppp/6pp/8/R3K3 w - - 0 1";
    struct TCase {
        const char* fen;
        const char* move;
        bool bStatus;
        int expected;
    };
    const TCase cases[] = {
        {fen6, "a6a7", true, 9},  // two lines off to beside: a0 = 2, b0 = 1 leaves it
        {fen1, "a1a7", true, 3},  // a new rank cut, no new file hold: s / 3
        {fen1, "a1a7", false, 9}, // without the status bit the rule is off
        {fen1, "a1a3", true, 9},  // a3 holds nothing against Kd8
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp(c.fen, c.move)) << c.fen << c.move;
        if (c.bStatus)
            SetStatus(bench.root.board, kStatusEarlyMultithreading);
        EXPECT_EQ(bench.Apply(9), c.expected) << c.fen << " " << c.move;
    }
}

TEST(PatternAndThreatScoreRules, RookLinesAgainstTheKing)
{
    perft::TRoot root;
    // Kd8 in check from Rh8 (e8-g8 empty); white rooks a6 (two ranks off, c6-e6
    // open) and b7 (beside, c7-e7 open; on its file b8 lies two files off), and
    // a queen on c1 whose file runs open up to c7 and c8 beside the king.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "3k3R/1R6/R7/8/8/8/8/2Q1K3 b - - 0 1", 10));
    const TChessboard& p = root.board;
    EXPECT_EQ(ClassifyRookLines(p, 0, 5) & 0x3F, 1 | (1 << 2) | (0 << 4));
    EXPECT_EQ(ClassifyRookLines(p, 1, 6) & 0x3F, 2 | (2 << 2) | (1 << 4));
    EXPECT_EQ(ClassifyRookLines(p, 7, 7) & 0x3F, 3 | (3 << 2) | (0 << 4));
    EXPECT_EQ(ClassifyRookLines(p, 2, 0) & 0x3F, 2 | (0 << 2) | (2 << 4));
    // Out of the king's reach and taken by no black man.
    EXPECT_EQ(ClassifyRookLines(p, 0, 5) >> 6, 2);
    EXPECT_EQ(ClassifyRookLines(p, 4, 0), 0); // the white king is no rook
}

TEST(PatternAndThreatScoreRules, KingRouteStepComesFirst)
{
    struct TCase {
        const char* move;
        BYTE kingStep;
        bool bCheckReply;
        int expected;
    };
    const BYTE e2 = static_cast<BYTE>(Sq("e2"));
    const TCase cases[] = {
        {"e1e2", e2, false, 0},          // the route's step itself
        {"a1a2", e2, false, 10},         // any other move: one more
        {"e1e2", e2, true, 36},          // a reply checks: four times
        {"a1a2", kNoSetUpSquare, false, 18}, // no step known: twice, unless it checks
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp(kQuietRook, c.move));
        bench.call->setUp.bKingRouteBit = true;
        bench.call->setUp.kingStep = c.kingStep;
        bench.record.m_bCheckReply = c.bCheckReply;
        // The checking reply adds its point at the end.
        EXPECT_EQ(bench.Apply(9), c.expected + (c.bCheckReply ? 1 : 0)) << c.move;
    }
    // Without the route bit nothing changes.
    TRuleBench off;
    ASSERT_TRUE(off.SetUp(kQuietRook, "e1e2"));
    off.call->setUp.kingStep = e2;
    EXPECT_EQ(off.Apply(9), 9);
}

TEST(PatternAndThreatScoreRules, KingNearPairFollowsTheRouteLength)
{
    // The two bytes of the route in the after-position come from the route
    // finder; the rule's arithmetic is checked against them.
    TRuleBench probe;
    ASSERT_TRUE(probe.SetUp("8/8/8/3k4/8/8/8/K7 w - - 0 1", "a1b2"));
    BYTE step = 0, length = 0;
    const auto pair = EvaluateKingNearPair(*probe.record.m_pAfter, step, length);
    ASSERT_LT(static_cast<signed char>(pair.first), 64);
    ASSERT_GE(static_cast<signed char>(pair.first), 0);
    const int b = pair.second;
    ASSERT_GE(b, 2);
    struct TCase {
        int k;
        int expected; // from s = 6
    };
    const TCase cases[] = {
        {b - 2, 6 * 4 * 3},         // b above k: times b - k + 1 after the fourfold rise
        {b, 6 * 4},                 // equal: times 1
        {b + 2, 6 * 4 / 3},         // b below k: divided by k - b + 1
        {-1, 6 * 4 / 4},            // the node had no route
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp("8/8/8/3k4/8/8/8/K7 w - - 0 1", "a1b2"));
        bench.root.board.m_dwSpecialHeuristics |= SH_AREKINGSNEAR | SH_ONECOLORPLAYPOSSIBLE;
        bench.pass.secondKingNear = static_cast<BYTE>(c.k);
        EXPECT_EQ(bench.Apply(6), c.expected) << c.k;
    }
    // One heuristic alone: off.
    TRuleBench one;
    ASSERT_TRUE(one.SetUp("8/8/8/3k4/8/8/8/K7 w - - 0 1", "a1b2"));
    one.root.board.m_dwSpecialHeuristics |= SH_AREKINGSNEAR;
    EXPECT_EQ(one.Apply(6), 6);
}

TEST(PatternAndThreatScoreRules, KingFieldPressure)
{
    // Ke8's field is d8, f8, d7, e7, f7. A rook on a7 bears on d7, e7, f7
    // (three attacks); on a1 on none; on d7, beside the king and undefended,
    // on d8, e7 and f7.
    struct TCase {
        const char* fen;
        const char* move;
        int s;
        int expected;
    };
    const TCase cases[] = {
        {"4k3/8/8/8/8/8/8/R6K w - - 0 1", "a1a7", 12, 11}, // d = 3: 3*12/4 = 9, + 3 - 1
        {"4k3/R7/8/8/8/8/8/7K w - - 0 1", "a7a1", 12, 13}, // d = -3: 5*12/4 = 15, - 3 + 1
        // Rd1 already bears on d7 and d8 (two), so d = 1; beside the king and
        // undefended: max(12 / 2, 12 - 1).
        {"4k3/8/8/8/8/8/8/3R3K w - - 0 1", "d1d7", 12, 11},
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp(c.fen, c.move)) << c.move;
        bench.call->setUp.nWhitePieces = 4;
        EXPECT_EQ(bench.Apply(c.s), c.expected) << c.move;
        // With SH_FINDFORCEDMATE (and White not in check) the rule is off.
        TRuleBench off;
        ASSERT_TRUE(off.SetUp(c.fen, c.move));
        off.call->setUp.nWhitePieces = 4;
        off.root.board.m_dwSpecialHeuristics |= SH_FINDFORCEDMATE;
        EXPECT_EQ(off.Apply(c.s), c.s) << c.move;
    }
}

TEST(PatternAndThreatScoreRules, CheckThatForksTheLoneFigure)
{
    // Nc7+ attacks Ke8 and Ra8: nothing black guards c7 or a8, and a8 stands
    // four steps from the king.
    TRuleBench fork;
    ASSERT_TRUE(fork.SetUp("r3k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5c7"));
    ASSERT_EQ(fork.record.m_bCheck, 1);
    EXPECT_EQ(fork.Apply(9), 4);
    // A second black figure (a knight on h1): no lone figure, no change.
    TRuleBench two;
    ASSERT_TRUE(two.SetUp("r3k3/8/8/1N6/8/8/8/4K2n w - - 0 1", "b5c7"));
    EXPECT_EQ(two.Apply(9), 9);
    // The rook on b8 instead: Nc7 does not attack it.
    TRuleBench miss;
    ASSERT_TRUE(miss.SetUp("1r2k3/8/8/1N6/8/8/8/4K3 w - - 0 1", "b5c7"));
    EXPECT_EQ(miss.Apply(9), 9);
    // e7-e8=Q+ checks along the eighth rank and the new queen sees the knight
    // on c6, but the man that moved is a pawn, and no white pawn attacks c6: no
    // fork. The score is halved once, by the rule for a promotion Black cannot
    // take (the queen judged as the mover would have halved it twice, to 2).
    TRuleBench promotion;
    ASSERT_TRUE(promotion.SetUp("7k/4P3/2n5/8/8/8/8/4K3 w - - 0 1", "e7e8q"));
    ASSERT_EQ(promotion.record.m_bCheck, 1);
    EXPECT_EQ(promotion.Apply(9), 4);
}

TEST(PatternAndThreatScoreRules, KingStepsAsideForThePromotion)
{
    // Kc6-b7 comes next to a8, which only the rook on h8 watches and no other
    // black man can come to watch: the pawn a7 promotes with the king's support.
    // In the twin the knight b6 watches a8 too.
    TRuleBench free;
    ASSERT_TRUE(free.SetUp("7r/P7/2K5/8/8/8/8/7k w - - 0 1", "c6b7"));
    EXPECT_EQ(free.Apply(9), 4);
    TRuleBench guarded;
    ASSERT_TRUE(guarded.SetUp("7r/P7/1nK5/8/8/8/8/7k w - - 0 1", "c6b7"));
    EXPECT_EQ(guarded.Apply(9), 9);
    TRuleBench replyChecks;
    ASSERT_TRUE(replyChecks.SetUp("7r/P7/2K5/8/8/8/8/7k w - - 0 1", "c6b7"));
    replyChecks.record.m_bCheckReply = 1;
    EXPECT_EQ(replyChecks.Apply(9), 10); // only the final point
}

TEST(PatternAndThreatScoreRules, ReplyThreatsMultiply)
{
    TRuleBench bench;
    ASSERT_TRUE(bench.SetUp(kQuietRook, "a1a2"));
    bench.record.m_bQueenWatch = 1;
    bench.record.m_ucUnblockingReplies = 2;
    EXPECT_EQ(bench.Apply(3), 3 * 2 * 3);
    bench.root.board.m_dwSpecialHeuristics |= SH_SWEEPINGWHITEROOK;
    EXPECT_EQ(bench.Apply(3), 3 * 2);
}

TEST(PatternAndThreatScoreRules, LeaveTheNodeTheAfterPositionAndThePathUnchanged)
{
    int moves = 0;
    positionwalk::Walk(120, 118u, [&](TChessboard& node) {
        if (!node.IsWhiteToMove() || node.m_shPliesLeft < 3 || node.BlackKingSquare() < 0)
            return;
        TMove legal[kMaxMoves];
        const BYTE n = perft::LegalMoves(node, legal);
        for (int i = 0; i < n; ++i) {
            TRuleBench bench;
            bench.moves[0] = legal[i];
            bench.call = std::make_unique<TWhiteMoveSortCall>(node, 1, bench.moves, false);
            bench.call->setUp.nWhitePieces = 4;
            bench.call->setUp.bKingRouteBit = (i & 1) != 0;
            TChessboard* after = PrepareChildSlot(node);
            TMove played = legal[i];
            ASSERT_TRUE(MakeWhiteMove(*after, played));
            bench.record.m_pAfter = after;
            bench.record.m_bCheck = after->m_chBlackKingChecker != NO_CHECKER;
            bench.pass.pRecord = &bench.record;
            bench.pass.wBackAndForth = 0x0102;
            const TChessboard nodeBefore = node, afterBefore = *after;
            const auto path = positionwalk::PathSlots(node);
            const WORD heuristics = static_cast<WORD>(i * 37);
            node.m_dwSpecialHeuristics ^= heuristics;
            bench.pass.s = 20;
            ApplyPatternAndThreatScoreRules(*bench.call, bench.pass, 0);
            node.m_dwSpecialHeuristics ^= heuristics;
            EXPECT_TRUE(positionwalk::SameRecord(nodeBefore, node));
            EXPECT_TRUE(positionwalk::SameRecord(afterBefore, *after));
            EXPECT_TRUE(positionwalk::SamePath(node, path));
            ++moves;
        }
    });
    EXPECT_GT(moves, 300);
}

TEST(PatternAndThreatScoreRules, QueenEdgePattern)
{
    struct TCase {
        const char* fen;
        const char* move;
        int expected; // from s = 32
    };
    const TCase cases[] = {
        // Qa8 on the eighth rank; the black bishop d5 is the only black man on its long diagonal.
        {"Q7/8/8/3b4/8/7k/8/4K3 w - - 0 1", "a8d5", 2},  // takes the blocker
        {"Q7/8/8/3b4/8/7k/8/4K3 w - - 0 1", "e1e2", 32}, // leaves it
        // Nothing black on the diagonal (Kh3 is off it): a short diagonal queen step.
        {"Q7/8/8/8/8/7k/8/4K3 w - - 0 1", "a8b7", 2},
        {"Q7/8/8/8/8/7k/8/4K3 w - - 0 1", "a8c6", 2},
        {"Q7/8/8/8/8/7k/8/4K3 w - - 0 1", "a8d5", 32}, // three squares
        // The queen below the eighth rank: a move to the eighth rank of its own file.
        {"8/8/8/8/8/7k/8/Q3K3 w - - 0 1", "a1a8", 2},
        {"8/8/8/8/8/7k/8/Q3K3 w - - 0 1", "a1a7", 32},
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp(c.fen, c.move)) << c.move;
        bench.call->setUp.queenEdgePattern = true;
        EXPECT_EQ(bench.Apply(32), c.expected) << c.fen << " " << c.move;
    }
}

TEST(PatternAndThreatScoreRules, SaveMaterialBishopTakesTheAdvancedPawnAndTheKingKeepsTheOpposition)
{
    // Black has just played d5-d4; Ba1 takes it.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/8/3p4/8/8/8/B3K3 b - - 0 1", 10));
    TChessboard* node = PrepareChildSlot(root.board);
    TMove push = matesearch::ParseCoordinates("d5d4");
    ASSERT_EQ(SettleOwedBlackMoveCuts(*node, MakeBlackMove(*node, push)), BLACK_MOVE_MADE);
    for (BYTE flag : {1, 0}) {
        TRuleBench bench;
        ASSERT_TRUE(bench.Play(*node, "a1d4"));
        root.context->m_choiceState.SetBlackPawnsHeldByBishop(flag);
        EXPECT_EQ(bench.Apply(8), flag ? 2 : 8);
    }
    // Ke6 against Ke8, a rook and no queen: Kd6 keeps two steps, Ke5 does not.
    for (const char* move : {"e6d6", "e6e5"}) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp("4k3/8/4K3/8/8/8/8/R7 w - - 0 1", move));
        bench.root.context->m_choiceState.SetBlackPawnsHeldByBishop(1);
        EXPECT_EQ(bench.Apply(8), std::strcmp(move, "e6d6") == 0 ? 4 : 8) << move;
    }
}

TEST(PatternAndThreatScoreRules, PawnDoubleStepPastTheLastDefender)
{
    // e2-e4 beside the black pawn f4, whose en passant capture was the one
    // surviving reply; d2 stands on the other side of e2 with d3 and d4 free.
    struct TCase {
        const char* fen;
        int expected;
    };
    const TCase cases[] = {
        {"4k3/8/8/8/5p2/8/3PP3/4K3 w - - 0 1", 4},
        {"4k3/8/8/8/3N1p2/8/3PP3/4K3 w - - 0 1", 8}, // d4 taken by a knight
        {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", 8},    // no pawn on d2
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp(c.fen, "e2e4")) << c.fen;
        bench.pass.bLoneDefence = true;
        bench.record.m_recordedReply = matesearch::ParseCoordinates("f4e3");
        EXPECT_EQ(bench.Apply(8), c.expected) << c.fen;
    }
}

TEST(PatternAndThreatScoreRules, MatingNetOnTheBlockadeSquaresLine)
{
    // Kh8 with Kf7 in front: g8 and g7 are White's, so the king cannot leave
    // the edge; after any quiet rook move White threatens Rh-file mate.
    struct TCase {
        BYTE net;
        bool bStatus;
        int expected;
    };
    const BYTE a8 = static_cast<BYTE>(Sq("a8")), h1 = static_cast<BYTE>(Sq("h1"));
    const TCase cases[] = {
        {a8, true, 4},      // a2 lies on a8's file
        {a8, false, 8},     // the status bit is off
        {h1, true, 8},      // a2 shares no line with h1
        {NO_SQUARE, true, 8},
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp("7k/5K2/8/8/8/8/8/R7 w - - 0 1", "a1a2"));
        if (c.bStatus)
            SetStatus(bench.root.board, kStatusPinnedRookZugzwang);
        bench.root.context->m_preEvaluationState.NameBlockadeNetSquare(c.net);
        EXPECT_EQ(bench.Apply(8), c.expected) << int(c.net) << c.bStatus;
    }
}

TEST(PatternAndThreatScoreRules, BackAndForthBrokenByAThreat)
{
    // 1.Ra2 Kh8 from Kg8 (Kg6 holds g7 and h7); now Rb2 threatens Rb8 mate,
    // and the rook on a2 could not have played it two plies earlier (it stood on a1).
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "6k1/8/6K1/8/8/8/8/R7 w - - 0 1", 9));
    TChessboard* afterWhite = PrepareChildSlot(root.board);
    TMove lift = matesearch::ParseCoordinates("a1a2");
    ASSERT_TRUE(MakeWhiteMove(*afterWhite, lift));
    TChessboard* node = PrepareChildSlot(*afterWhite);
    TMove corner = matesearch::ParseCoordinates("g8h8");
    ASSERT_EQ(SettleOwedBlackMoveCuts(*node, MakeBlackMove(*node, corner)), BLACK_MOVE_MADE);
    struct TCase {
        const char* move;
        WORD shuffle;
        int expected; // from s = 12
    };
    const WORD elsewhere = static_cast<WORD>(Sq("c3") << 8 | Sq("c5"));
    const WORD fromA2 = static_cast<WORD>(Sq("a2") << 8 | Sq("c5"));
    const TCase cases[] = {
        {"a2b2", elsewhere, 2},  // 12 / 6
        {"a2b2", 0, 12},         // no shuffle in the line
        {"a2b2", fromA2, 12},    // the rook leaves one of the shuffle's squares
        {"g6f6", elsewhere, 12}, // Kf6 was playable from g6 already and threatens nothing
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.Play(*node, c.move)) << c.move;
        bench.pass.wBackAndForth = c.shuffle;
        EXPECT_EQ(bench.Apply(12), c.expected) << c.move << " " << c.shuffle;
    }
}

TEST(PatternAndThreatScoreRules, ServicesAgreeWithTheLegalMovesAndBruteForce)
{
    // Every reply runs into a mate in at most two (the heuristic mate in three
    // keeps every reply without heuristics, so it is the exact one here),
    // checked by plain minimax; and a black pawn
    // next to the king is active exactly when the legal generator moves it.
    int asked = 0;
    positionwalk::Walk(160, 29118u, [&](TChessboard& b) {
        if (b.IsWhiteToMove() || b.m_shPliesLeft < 4 || b.BlackKingSquare() < 0)
            return;
        const TChessboard before = b;
        const bool quick = DoAllBlackRepliesAllowMateInThree(b);
        EXPECT_EQ(quick, bruteforce::BlackLosesWithin(b, 3));
        ++asked;

        TMove legal[kMaxMoves];
        const BYTE n = perft::LegalMoves(b, legal);
        bool active = false;
        for (int i = 0; i < n; ++i)
            active |= b.m_aBoard[legal[i].from] == BLACK_PAWN && KingDistance(legal[i].from, b.BlackKingSquare()) == 1;
        EXPECT_EQ(HasActiveBlackPawnNextToKing(b), active);
        EXPECT_TRUE(positionwalk::SameRecord(before, b));
    });
    EXPECT_GT(asked, 50);

    // After the key of a mate in three every reply allows a mate in two.
    int keys = 0;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 5));
        TChessboard* afterKey = PrepareChildSlot(root.board);
        TMove key = matesearch::ParseCoordinates(*row.keys.begin());
        ASSERT_TRUE(MakeWhiteMove(*afterKey, key)) << row.fen;
        EXPECT_TRUE(DoAllBlackRepliesAllowMateInThree(*afterKey)) << row.fen;
        ++keys;
    }
    EXPECT_GT(keys, 20);
}

TEST(PatternAndThreatScoreRules, WrongBishopBacksItsCornerSquare)
{
    // Dark-squared bishops only against a black a-pawn, whose promotion square
    // a1 they can hold. Bb2-a1 with c3 and d4
    // behind it on the diagonal: three white attackers of a1 (two of them
    // through the bishop in front). Without d4 only two.
    struct TCase {
        const char* fen;
        int expected;
        bool bUnreachable = false;
    };
    const TCase cases[] = {
        // Positions unreachable in a game: the bishops check the king h8 with
        // White to move.
        {"7k/8/8/8/p2B4/2B5/1B6/7K w - - 0 1", 4, true},
        {"7k/8/8/8/p7/2B5/1B6/7K w - - 0 1", 8, true},
    };
    for (const auto& c : cases) {
        TRuleBench bench;
        ASSERT_TRUE(bench.SetUp(c.fen, "b2a1", 9, c.bUnreachable)) << c.fen;
        ASSERT_TRUE(bench.root.board.IsRoot());
        bench.pass.firstBlackPawn = static_cast<BYTE>(Sq("a4"));
        EXPECT_EQ(bench.Apply(8), c.expected) << c.fen;
    }
}
