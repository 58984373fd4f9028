// The pattern mate search's move checks: every checking move of a rook,
// bishop or knight over random legal positions against a brute force, with
// the position left byte for byte as it was; and the double-check and pin
// cases worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/short_mates/mate_by_move.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

using TTry = bool (*)(TChessboard&, int, int, int, int);

TTry TryFor(BYTE man)
{
    switch (man) {
    case WHITE_ROOK: return TryPatternMateByRook;
    case WHITE_BISHOP: return TryPatternMateByBishop;
    case WHITE_KNIGHT: return TryPatternMateByKnight;
    default: return TryPatternMateMove;
    }
}

// The move is legal, checks, and leaves Black no legal reply.
bool IsMateByBruteForce(const TChessboard& b, const TMove& m)
{
    TMove legal[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(b, legal);
    bool bLegal = false;
    for (BYTE i = 0; i < n; ++i)
        bLegal = bLegal || IsSameMove(legal[i], m);
    if (!bLegal)
        return false;
    TChessboard* after = PrepareChildSlot(b);
    TMove move = m;
    if (!MakeWhiteMove(*after, move) || after->m_chBlackKingChecker == NO_CHECKER)
        return false;
    TMove replies[kMaxMoves];
    return GenerateLegalBlackMoves(*after, replies) == 0;
}

// The moved man checks the black king from its target square by itself (the
// callers' promise; a discovered check alone does not count).
bool ChecksByItself(const TChessboard& b, const TMove& m)
{
    const int king = b.BlackKingSquare(), to = m.to;
    const int df = std::abs(SquareFile(king) - SquareFile(to)), dr = std::abs(SquareRank(king) - SquareRank(to));
    BYTE board[64];
    std::copy(std::begin(b.m_aBoard), std::end(b.m_aBoard), board);
    board[m.from] = PIECE_EMPTY;
    switch (PieceType(b.m_aBoard[m.from])) {
    case TYPE_KNIGHT: return df * dr == 2;
    case TYPE_BISHOP: return df == dr && IsPathClear(board, to, king);
    case TYPE_ROOK: return (df == 0 || dr == 0) && IsPathClear(board, to, king);
    case TYPE_QUEEN: return (df == dr || df == 0 || dr == 0) && IsPathClear(board, to, king);
    default: return false;
    }
}

bool Try(TChessboard& b, const char* from, const char* to)
{
    const int f = Sq(from), t = Sq(to);
    return TryFor(b.m_aBoard[f])(b, SquareFile(f), SquareRank(f), SquareFile(t), SquareRank(t));
}

} // namespace

TEST(PatternMateMoves, CheckingMovesAgreeWithABruteForceAndLeaveThePosition)
{
    int asked = 0, mates = 0;
    positionwalk::Walk(3000, 215, [&](TChessboard& b) {
        if (!b.IsWhiteToMove() || b.m_chWhiteKingChecker != NO_CHECKER || b.m_chBlackKingChecker != NO_CHECKER)
            return;
        TMove checks[kMaxMoves];
        const BYTE n = b.GenerateWhiteCheckingMoves(checks);
        for (BYTE i = 0; i < n; ++i) {
            const TMove m = checks[i];
            const BYTE man = b.m_aBoard[m.from];
            if (m.flags != 0 || (man != WHITE_ROOK && man != WHITE_BISHOP && man != WHITE_KNIGHT && man != WHITE_QUEEN) ||
                !ChecksByItself(b, m))
                continue;
            const TPositionSnapshot before(b);
            b.m_pSearchContext->m_notedMoves.ForgetPatternMate();
            const bool bMate =
                TryFor(man)(b, SquareFile(m.from), SquareRank(m.from), SquareFile(m.to), SquareRank(m.to));
            EXPECT_TRUE(before.Matches(b)) << b.GetFENString(false);
            EXPECT_EQ(bMate, IsMateByBruteForce(b, m)) << b.GetFENString(false) << " " << matesearch::MoveCoordinates(m);
            if (bMate) {
                EXPECT_TRUE(IsSameMove(b.m_pSearchContext->m_notedMoves.PatternMate(), m));
                ++mates;
            }
            ++asked;
        }
    });
    EXPECT_GT(asked, 200);
    EXPECT_GT(mates, 5);
}

TEST(PatternMateMoves, DoubleCheckAndPin)
{
    // Rd4-d8+ uncovers the a1 bishop on h8: double check, so the black rook
    // on d2 taking d8 does not help; g7 is the bishop's, h7 the g6 pawn's.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/6P1/8/3R4/8/3r4/B3K3 w - - 0 1", 3));
    TPositionSnapshot before(root.board);
    EXPECT_TRUE(Try(root.board, "d4", "d8"));
    EXPECT_TRUE(before.Matches(root.board));
    EXPECT_EQ(matesearch::MoveCoordinates(root.board.m_pSearchContext->m_notedMoves.PatternMate()), "d4d8");
    // Without the bishop the rook is taken.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/6P1/8/3R4/8/3r4/4K3 w - - 0 1", 3));
    EXPECT_FALSE(Try(root.board, "d4", "d8"));
    // The e4 rook is pinned on the e-file: Ra4+ is refused, the board untouched.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4r3/8/8/k7/4R3/8/8/4K3 w - - 0 1", 3));
    const TPositionSnapshot pinned(root.board);
    EXPECT_FALSE(Try(root.board, "e4", "a4"));
    EXPECT_TRUE(pinned.Matches(root.board));
}
