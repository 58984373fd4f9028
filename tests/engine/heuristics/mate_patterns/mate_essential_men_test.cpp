// The white men a mate depends on: the mating man, the checkers and the only
// guard of each flight square of the black king. Each listed man is checked
// by brute force (the mating man aside): with it taken off the mated position, Black is no longer
// mated (not in check, or the king steps to a square no white man attacks).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "engine/heuristics/mate_patterns/mate_essential_men.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

bool IsBlackMatedOnSquares(const TChessboard& pos)
{
    const int king = pos.BlackKingSquare();
    TChessboard lifted = pos;
    lifted.m_aBoard[king] = PIECE_EMPTY;
    if (!bruteforce::IsAttackedByWhite(lifted, king))
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = king % 8 + df, r = king / 8 + dr;
            if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7)
                continue;
            const int to = r * 8 + f;
            if (!IsBlackPiece(lifted.m_aBoard[to]) && !bruteforce::IsAttackedByWhite(lifted, to))
                return false;
        }
    return true;
}

} // namespace

TEST(MateEssentialMen, MatingManCheckersAndSoleGuards)
{
    struct Case {
        const char* fen;
        const char* mate;
        std::set<int> expected;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", {Sq("a1")}, "the rook alone guards the back rank"},
        {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "b1b8", {Sq("b1"), Sq("g6")}, "the king alone guards g7 and h7"},
        {"7k/8/5NK1/8/8/8/8/Q7 w - - 0 1", "a1a8", {Sq("a1"), Sq("g6")}, "g8 and h7 are guarded twice: not the knight"},
        {"6rk/6pp/7N/8/8/8/8/6K1 w - - 0 1", "h6f7", {Sq("h6")}, "a smothered mate needs the knight only"},
        {"k7/2K5/8/8/8/8/B7/R7 w - - 0 1", "a2b1", {Sq("a2"), Sq("a1"), Sq("c7")},
         "the discovering rook checks and guards a7, the king b7 and b8"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 1, 1)) << c.fen;
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalWhiteMoves(setup.root, moves);
        TMove mate{};
        for (BYTE i = 0; i < n; ++i)
            if (moves[i].from == Sq(c.mate) && moves[i].to == Sq(c.mate + 2))
                mate = moves[i];
        ASSERT_EQ(mate.to, Sq(c.mate + 2)) << c.fen;
        TChessboard* after = PrepareChildSlot(setup.root);
        TMove played = mate;
        ASSERT_TRUE(MakeWhiteMove(*after, played));
        const TChessboard mated = *after;
        ASSERT_TRUE(IsBlackMatedOnSquares(mated)) << c.fen << " " << c.mate << " is not mate";

        TSquareList24 list;
        CollectMateEssentialWhiteMen(setup.root, mate, list);
        std::set<int> got(list.begin(), list.end());
        EXPECT_EQ(got, c.expected) << c.fen << ": " << c.why;
        for (const int s : got) {
            if (s == mate.from)
                continue; // the mating man is listed whatever it does after its move
            TChessboard without = mated;
            without.m_aBoard[s == mate.from ? mate.to : s] = PIECE_EMPTY;
            EXPECT_FALSE(IsBlackMatedOnSquares(without)) << c.fen << ": the mate stands without the man from " << s;
        }
    }
}

TEST(MateEssentialMen, WithoutAContextOnlyTheMatingMan)
{
    TChessboard board;
    bool bCastlingDenied = false, bEnPassantGiven = false;
    ASSERT_TRUE(board.SetFromFEN("7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", bCastlingDenied, bEnPassantGiven));
    board.m_shPliesLeft = board.m_shPliesAtStart = 1;
    TSquareList24 list;
    CollectMateEssentialWhiteMen(board, TMove{static_cast<BYTE>(Sq("b1")), static_cast<BYTE>(Sq("b8")), 0, 0}, list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], Sq("b1"));
}
