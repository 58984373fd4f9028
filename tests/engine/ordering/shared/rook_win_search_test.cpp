// The forced rook-win search: its answers on small queen-against-rook
// positions, each success confirmed by a plain minimax over every legal
// defence that owes nothing to the search's move choice or ordering.
#include <gtest/gtest.h>

#include "engine/ordering/shared/rook_win_search.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

bool HasBlackRookOrQueen(const TChessboard& p)
{
    for (const BYTE man : p.m_aBoard)
        if (man == BLACK_ROOK || man == BLACK_QUEEN)
            return true;
    return false;
}

bool CanBlackTakeWhiteQueen(const TChessboard& p)
{
    TMove replies[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(p, replies);
    for (BYTE i = 0; i < n; ++i)
        if (p.m_aBoard[replies[i].to] == WHITE_QUEEN)
            return true;
    return false;
}

bool BlackLosesRookWithin(const TChessboard& pos, int n);

// White to move: within n white moves Black is mated or left without rook
// and queen, White keeping a queen Black cannot take at once when the last
// move takes the rook, against every legal defence.
bool WhiteWinsRookWithin(const TChessboard& pos, int n)
{
    if (!HasBlackRookOrQueen(pos))
        return true;
    if (n == 0)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove move = moves[i];
        if (!bruteforce::MakeMove(*child, move))
            continue;
        TMove replies[kMaxMoves];
        if (GenerateLegalBlackMoves(*child, replies) == 0 && bruteforce::IsAttackedByWhite(*child, child->BlackKingSquare()))
            return true;
        if (!HasBlackRookOrQueen(*child) && !CanBlackTakeWhiteQueen(*child))
            return true;
        if (n > 1 && BlackLosesRookWithin(*child, n - 1))
            return true;
    }
    return false;
}

// Black to move: every legal reply leaves a win of the rook within n; no reply is a mate or a stalemate.
bool BlackLosesRookWithin(const TChessboard& pos, int n)
{
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(pos, replies);
    if (count == 0)
        return bruteforce::IsAttackedByWhite(pos, pos.BlackKingSquare());
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove reply = replies[i];
        if (!bruteforce::MakeMove(*child, reply) || !WhiteWinsRookWithin(*child, n))
            return false;
    }
    return true;
}

struct TCase {
    const char* fen;
    WORD n;
    bool expected;
    const char* why;
};

TEST(RookWinSearch, WinsTheRookByChecksAndThreatsWithinTheBudget)
{
    const TCase cases[] = {
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 1, true, "Black has no rook to lose"},
        {"r3k2r/8/8/8/8/8/8/Q3K3 w - - 0 1", 1, false, "two black rooks with one move left"},
        {"4k3/8/8/8/8/8/8/R2rK3 w - - 0 1", 2, false, "no white queen, although the king can take"},
        {"7k/8/8/8/8/8/7K/r1N1Q3 w - - 0 1", 1, false, "the rook cannot be taken at once"},
        {"7k/8/8/8/8/8/7K/r1N1Q3 w - - 0 1", 2, true, "Qe5+ forks the king and the rook on the long diagonal"},
        {"7k/8/8/8/8/8/7K/r1N1Q3 w - - 0 1", 3, true, "the same with a move to spare"},
        {"6k1/6r1/4N3/8/8/8/8/K5Q1 w - - 0 1", 2, true, "Qxg7: the knight defends the queen next to the king"},
        // Kxg7 leaves White a lone king: the make-move judges the line lost.
        {"6k1/6r1/8/8/8/8/8/K5Q1 w - - 0 1", 2, false, "Qxg7+ undefended next to the king is no win by itself: Kxg7"},
        {"k7/8/1Q6/8/8/8/8/K6r w - - 0 1", 2, false, "Black is stalemated after a quiet queen move, else the rook runs"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 41)) << c.fen;
        const TPositionSnapshot before(root.board);
        const bool answer = CanWhiteWinBlackRook(root.board, c.n);
        EXPECT_EQ(answer, c.expected) << c.why << ": " << c.fen;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
        if (answer) {
            EXPECT_TRUE(WhiteWinsRookWithin(root.board, c.n)) << "no forced win over every defence: " << c.fen;
        }
    }
}

TEST(RookWinSearch, TheBlackNodeNeedsEveryReplyToLoseAndRejectsStalemate)
{
    const TCase cases[] = {
        // After Qe5+ both king moves leave the rook to Qxa1.
        {"7k/8/8/4Q3/8/8/7K/r1N5 b - - 0 1", 2, true, "every reply to the check loses the rook"},
        {"k7/8/1Q6/8/8/8/8/K7 b - - 0 1", 1, false, "stalemate is no win"},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 1, true, "mate: no legal reply, in check"},
        {"kQ6/8/1K6/8/8/8/8/8 b - - 0 1", 1, false, "Kxb8 leaves White no win"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 41)) << c.fen;
        const TPositionSnapshot before(root.board);
        const bool answer = DoAllBlackRepliesLoseRook(root.board, c.n);
        EXPECT_EQ(answer, c.expected) << c.why << ": " << c.fen;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
        if (answer) {
            EXPECT_TRUE(BlackLosesRookWithin(root.board, c.n - 1)) << "a defence keeps the rook: " << c.fen;
        }
    }
}

} // namespace
