// Pins and attacks with a square emptied, against answers worked out man by
// man on random positions.
#include <gtest/gtest.h>

#include <random>

#include "attack_reference.h"
#include "board/attacks.h"

using namespace testboard;

namespace {

// The man on s stands between its king and an enemy slider that would reach
// the king were s empty (and s is the first man seen from the king).
bool PinnedByReference(const TChessboard& b, int s)
{
    const BYTE man = b.m_aBoard[s];
    const bool white = IsWhitePiece(man);
    const int k = white ? b.WhiteKingSquare() : b.BlackKingSquare();
    const int df = SquareFile(s) - SquareFile(k), dr = SquareRank(s) - SquareRank(k);
    if (k < 0 || s == k || !(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    TChessboard lifted = b;
    lifted.m_aBoard[s] = 0;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    bool beyond = false;
    for (int f = SquareFile(k) + sf, r = SquareRank(k) + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr) {
        const int sq = MakeSquare(f, r);
        if (sq == s) {
            beyond = true;
            continue;
        }
        const BYTE p = b.m_aBoard[sq];
        if (p == 0)
            continue;
        if (!beyond)
            return false; // another man shields the king first
        return IsWhitePiece(p) != white && PieceType(p) != TYPE_KING && PieceType(p) != TYPE_PAWN &&
               PieceType(p) != TYPE_KNIGHT && ManAttacks(lifted, sq, k);
    }
    return false;
}

} // namespace

TEST(PinsRandom, PinnedToEitherKingAgreesWithManByManAnswers)
{
    std::mt19937 rng(777);
    int pinned = 0;
    for (int i = 0; i < 3000; ++i) {
        const TChessboard b = RandomPosition(rng);
        for (int s = 0; s < 64; ++s) {
            const BYTE p = b.m_aBoard[s];
            if (p == 0 || PieceType(p) == TYPE_KING)
                continue;
            const bool expected = PinnedByReference(b, s);
            pinned += expected;
            const int f = SquareFile(s), r = SquareRank(s);
            const bool got = IsWhitePiece(p) ? b.IsPinnedToWhiteKing(f, r) : b.IsPinnedToBlackKing(f, r);
            ASSERT_EQ(got, expected) << i << " square " << s;
            if (!IsWhitePiece(p)) {
                ASSERT_EQ(b.IsSquarePinnedToBlackKing(s), expected) << i << " square " << s;
            }
        }
    }
    EXPECT_GT(pinned, 100); // the positions do hold pins
}

TEST(PinsRandom, AttacksWithAnEnemySquareEmptiedAgreeWithManByManAnswers)
{
    std::mt19937 rng(4242);
    bool attacked[64];
    for (int i = 0; i < 1500; ++i) {
        const TChessboard b = RandomPosition(rng);
        for (int e = 0; e < 64; ++e) {
            const BYTE p = b.m_aBoard[e];
            if (p == 0)
                continue;
            TChessboard lifted = b;
            lifted.m_aBoard[e] = 0;
            MarkAttackedSquares(lifted, !IsWhitePiece(p), true, attacked);
            for (int t = 0; t < 64; ++t) {
                const int f = SquareFile(t), r = SquareRank(t);
                const bool got = IsWhitePiece(p) ? b.IsSquareAttackedByBlackWithSquareEmptied(f, r, e)
                                                 : b.IsSquareAttackedByWhiteIgnoringSquare(f, r, e);
                ASSERT_EQ(got, attacked[t]) << i << " " << e << " " << t;
            }
        }
    }
}
