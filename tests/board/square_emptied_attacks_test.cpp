// The attack questions asked with one square read as empty answer exactly as
// the same questions asked of a copy with that square emptied (counts and
// piece-square lists as they stand), and, where the lists play no part, as the
// man-by-man reference. The copies a read-only question asks are the position
// with the square emptied and nothing else changed; the scoped lifts, which
// write, take the position writable only.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <type_traits>

#include "attack_reference.h"
#include "board/attacks.h"
#include "board/position_restore.h"
#include "board/square_lists.h"

using namespace testboard;

namespace {

// The scoped lifts write to the position and put it back at the end of their scope, so a const
// position must not be accepted. The positive check beside it keeps the first line honest: without
// it, a changed argument list would also make TSquareLift unconstructible, and the first line
// would hold for the wrong reason.
static_assert(!std::is_constructible_v<TSquareLift, const TChessboard&, int>);
static_assert(std::is_constructible_v<TSquareLift, TChessboard&, int>);
static_assert(!std::is_constructible_v<TBlackKingLift, const TChessboard&>);
static_assert(!std::is_constructible_v<TPositionRestore, const TChessboard&>);
static_assert(!std::is_constructible_v<TPieceLiftGuard, const TChessboard&, int>);

// Only the square's byte is written: a white rook taken off here still stands in the copy's counts
// and lists. The square must lie in 0 to 63, as it indexes m_aBoard unchecked.
TChessboard Emptied(const TChessboard& b, int square)
{
    TChessboard copy = b;
    copy.m_aBoard[square] = PIECE_EMPTY;
    return copy;
}

TEST(SquareEmptiedAttacks, AnswerAsTheQuestionsOnACopyWithTheSquareEmptied)
{
    std::mt19937 rng(8484);
    int differing = 0;
    for (int i = 0; i < 600; ++i) {
        const TChessboard b = RandomPosition(rng);
        // Squares that are empty already are asked about too; there lifted equals b, so the
        // special question has to give the plain answer.
        for (int e = 0; e < 64; ++e) {
            const TChessboard lifted = Emptied(b, e);
            const TWhiteAttackView view(b, e);
            const TWhiteAttackView liftedView(lifted);
            for (int t = 0; t < 64; ++t) {
                const int f = SquareFile(t), r = SquareRank(t);
                ASSERT_EQ(b.IsSquareAttackedByWhiteWithSquareEmptied(f, r, e), lifted.IsSquareAttackedByWhite(f, r))
                    << i << " " << e << " " << t;
                ASSERT_EQ(b.IsSquareAttackedByWhiteIgnoringSquare(f, r, e), lifted.IsSquareAttackedByWhiteScanningLines(f, r));
                ASSERT_EQ(b.IsSquareAttackedByBlackWithSquareEmptied(f, r, e), lifted.IsSquareAttackedByBlack(f, r));
                ASSERT_EQ(b.IsSquareAttackedByBlackExceptKingWithSquareEmptied(f, r, e),
                          lifted.IsSquareAttackedByBlackExceptKing(f, r));
                ASSERT_EQ(view.IsAttacked(f, r), liftedView.IsAttacked(f, r)) << i << " " << e << " " << t;
                // Adds 1 for each answer the lift changes, out of 600 * 64 * 64 = 2457600. If the
                // lifted board never answered differently, a question that ignores e would pass
                // every comparison above, hence the check at the end.
                differing += b.IsSquareAttackedByWhite(f, r) != lifted.IsSquareAttackedByWhite(f, r);
            }
        }
    }
    EXPECT_GT(differing, 1000) << "the emptied squares do open and close lines";
}

TEST(SquareEmptiedAttacks, WithABlackManEmptiedAgreeWithManByManAnswers)
{
    std::mt19937 rng(4848);
    bool white[64], blackNoKing[64];
    for (int i = 0; i < 800; ++i) {
        const TChessboard b = RandomPosition(rng);
        for (int e = 0; e < 64; ++e) {
            // White men are left out: Emptied keeps a lifted white man in White's counts and
            // lists, while the reference goes by the men on the squares. Lifting a black man or
            // nothing leaves White's lists true to the board.
            if (!IsBlackPiece(b.m_aBoard[e]) && b.m_aBoard[e] != PIECE_EMPTY)
                continue;
            const TChessboard lifted = Emptied(b, e);
            MarkAttackedSquares(lifted, true, true, white);
            for (int t = 0; t < 64; ++t)
                ASSERT_EQ(b.IsSquareAttackedByWhiteWithSquareEmptied(SquareFile(t), SquareRank(t), e), white[t])
                    << i << " " << e << " " << t;
        }
        for (int e = 0; e < 64; ++e) {
            // The other way round for Black's attacks: only white men and empty squares are
            // lifted.
            if (IsBlackPiece(b.m_aBoard[e]))
                continue;
            MarkAttackedSquares(Emptied(b, e), false, false, blackNoKing);
            for (int t = 0; t < 64; ++t)
                ASSERT_EQ(b.IsSquareAttackedByBlackExceptKingWithSquareEmptied(SquareFile(t), SquareRank(t), e),
                          blackNoKing[t])
                    << i << " " << e << " " << t;
        }
    }
}

struct TEmptiedCase {
    const char* what;
    int emptied;
};

TEST(SquareEmptiedAttacks, ACopyWithASquareEmptiedChangesThatSquareAlone)
{
    std::mt19937 rng(1984);
    const TChessboard b = RandomPosition(rng);
    // For -1 and 64 no s equals the emptied square, so the loop below expects all 64 squares
    // unchanged.
    const TEmptiedCase cases[] = {{"a square on the board", 27}, {"the first square", 0}, {"the last square", 63},
                                  {"no square", -1},             {"past the board", 64}};
    for (const TEmptiedCase& c : cases) {
        const TChessboard copy = CopyWithSquareEmptied(b, c.emptied);
        for (int s = 0; s < 64; ++s)
            EXPECT_EQ(copy.m_aBoard[s], s == c.emptied ? BYTE{PIECE_EMPTY} : b.m_aBoard[s]) << c.what << " " << s;
        // Starting 64 bytes in relies on m_aBoard being the first member with one byte a square; a
        // field placed before it would shift the range into the squares.
        EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&copy) + 64, reinterpret_cast<const char*>(&b) + 64,
                              sizeof b - 64),
                  0)
            << c.what << ": only the squares differ";
    }
    const TChessboard kingless = CopyWithBlackKingLifted(b);
    EXPECT_EQ(kingless.m_aBoard[b.BlackKingSquare()], PIECE_EMPTY);
    EXPECT_EQ(kingless.BlackKingSquare(), b.BlackKingSquare()) << "the king's square is still known";
}

TEST(SquareEmptiedAttacks, ACopyWithAManLiftedKeepsCountsAndListsInStep)
{
    std::mt19937 rng(2084);
    for (int i = 0; i < 200; ++i) {
        TChessboard b = RandomPosition(rng);
        for (int s = 0; s < 64; ++s) {
            if (b.m_aBoard[s] == PIECE_EMPTY)
                continue;
            const TChessboard copy = CopyWithManLifted(b, s);
            // A fresh copy for each man, since a guard may put a man back in the other list entry
            // and the bytes would then differ for the next square.
            TChessboard guarded = b;
            {
                const TPieceLiftGuard lifted(guarded, s);
                // Has to be compared inside the guard's scope, as the end of it puts the man back.
                ASSERT_EQ(std::memcmp(&copy, &guarded, sizeof copy), 0) << i << " " << s;
            }
        }
    }
}

} // namespace
