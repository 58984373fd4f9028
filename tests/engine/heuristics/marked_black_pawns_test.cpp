// A black pawn marked as unable to advance straight (its byte carries
// BLACK_PAWN_NO_PUSH) is still a black pawn: it blocks, guards, captures and
// takes en passant. Each row puts such a pawn into a position whose answer is
// worked out by hand and asks one of the questions that look for black pawns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/move_list.h"
#include "engine/heuristics/sea_snake/forcing_move_collectors.h"
#include "engine/heuristics/sea_snake/king_walk_plan.h"
#include "engine/heuristics/verdict/keep_king_on_edge_predicates.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/search_context.h"
#include "sea_snake/sea_snake_setup.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

constexpr BYTE kMarkedBlackPawn = BLACK_PAWN | BLACK_PAWN_NO_PUSH;

void Mark(TChessboard& board, const std::vector<const char*>& squares)
{
    for (const char* s : squares) {
        ASSERT_EQ(board.m_aBoard[Sq(s)], BLACK_PAWN) << s;
        board.m_aBoard[Sq(s)] = kMarkedBlackPawn;
    }
}

// The keep-king-on-the-edge push test after Black's straight pawn move.
int PushTest(const char* fen, const std::vector<const char*>& marked, const char* push)
{
    perft::TRoot root;
    if (!matesearch::SetUpWithPlies(root, fen, 6, 10))
        return -1;
    Mark(root.board, marked);
    TChessboard* after = PrepareChildSlot(root.board);
    TMove move = matesearch::ParseCoordinates(push);
    if (SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move)) == BLACK_MOVE_REFUSED)
        return -1;
    return IsDoubtfulKeepKingOnTheEdgeD(*after) ? 1 : 0;
}

int SecondRankCount(const char* fen, const std::vector<const char*>& marked)
{
    matesearch::TSearchSetup setup;
    if (!seasnake::SetUp(setup, fen, 9))
        return -1;
    Mark(setup.root, marked);
    return CountBlackPawnsNotBlockedOnSecondRank(setup.root);
}

// How many of the moves of the man on `square` the threat collector keeps.
int ThreateningMoves(const char* fen, const std::vector<const char*>& marked, const char* square)
{
    matesearch::TSearchSetup setup;
    if (!seasnake::SetUp(setup, fen, 7))
        return -1;
    Mark(setup.root, marked);
    TMove moves[kMaxMoves];
    return AddRookMovesThreateningMateInOne(setup.root, Sq(square), 0, moves);
}

// The refutations by a black pawn that the evaluator counts for the move,
// with a mate in two asked after each reply (pass mode 2 keeps the verdict out).
int PawnRefutations(const char* fen, const std::vector<const char*>& marked, const char* move)
{
    matesearch::TSearchSetup setup;
    if (!setup.SetUp(fen, 3, 2, 9))
        return -1;
    Mark(setup.root, marked);
    TWhiteMoveEvaluation record(matesearch::ParseCoordinates(move), 0, kNoPromotionPawn, 0);
    EvaluateWhiteMove(setup.root, record, 0, 0, 0, 0);
    return record.m_ucPawnReplies;
}

struct TMarkedPawnCase {
    const char* why;
    std::function<int()> ask;
    int expected;
};

} // namespace

TEST(MarkedBlackPawns, AnswerAsBlackPawns)
{
    const TMarkedPawnCase cases[] = {
        // d5-d4 with a white pawn on e3: the black pawn on e5, marked or not,
        // is free to take back on d4, so the walk ends; the king on h8 has
        // g8, g7 and h7 and there is no mate in one.
        {"a guarding pawn on e5", [] { return PushTest("7k/8/8/3pp3/8/4P3/8/K7 b - - 0 1", {}, "d5d4"); }, 0},
        {"a marked guarding pawn on e5", [] { return PushTest("7k/8/8/3pp3/8/4P3/8/K7 b - - 0 1", {"e5"}, "d5d4"); }, 0},
        // d6-d5 with a black pawn on d3 in its path: the pushed pawn is held
        // for good, whether the pawn on d3 is marked or not.
        {"a pawn in the path", [] { return PushTest("K6k/8/3p4/8/8/3p4/8/8 b - - 0 1", {}, "d6d5"); }, 1},
        {"a marked pawn in the path", [] { return PushTest("K6k/8/3p4/8/8/3p4/8/8 b - - 0 1", {"d3"}, "d6d5"); }, 1},
        // b2 may advance to b1 or take the knight on a1; marked, only the capture
        // is left, and it still counts.
        {"b2 takes the knight on a1", [] { return SecondRankCount("4k3/8/8/8/8/8/1p6/N3K3 w - - 0 1", {}); }, 1},
        {"marked b2 takes the knight on a1", [] { return SecondRankCount("4k3/8/8/8/8/8/1p6/N3K3 w - - 0 1", {"b2"}); }, 1},
        // A marked pawn on a2 with a1 empty has nothing to take and may not advance.
        {"marked a2 is blocked", [] { return SecondRankCount("4k3/8/8/8/8/8/p1p5/4K3 w - - 0 1", {"a2"}); }, 1},
        // e2-e3 is taken by d4; e2-e4 is taken en passant by d4, marked or not
        // (the capture is diagonal), so neither pawn move is kept. Without the
        // black pawn both are, Ra8 mating after a black pass.
        {"no black pawn", [] { return ThreateningMoves("6k1/5ppp/8/8/8/8/4P3/R5K1 w - - 0 1", {}, "e2"); }, 2},
        {"d4 takes either way", [] { return ThreateningMoves("6k1/5ppp/8/8/3p4/8/4P3/R5K1 w - - 0 1", {}, "e2"); }, 0},
        {"marked d4 takes either way",
         [] { return ThreateningMoves("6k1/5ppp/8/8/3p4/8/4P3/R5K1 w - - 0 1", {"d4"}, "e2"); }, 0},
        // After Rb3 the king's only move Kg8 is met by Rb8 mate, and so is
        // c4-c3 of a pawn free to advance; cxb3 takes the rook and leaves
        // bishop and pawn, which mate in no two moves: it refutes.
        {"cxb3 refutes", [] { return PawnRefutations("7k/8/6K1/8/2p5/R7/P7/2B5 w - - 0 1", {}, "a3b3"); }, 1},
        {"marked cxb3 refutes", [] { return PawnRefutations("7k/8/6K1/8/2p5/R7/P7/2B5 w - - 0 1", {"c4"}, "a3b3"); }, 1},
    };
    for (const TMarkedPawnCase& c : cases)
        EXPECT_EQ(c.ask(), c.expected) << c.why;
}
