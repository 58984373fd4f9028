// Captures and men en prise: the edge cases as tables of positions, checked
// by hand against the board; over random legal positions the tests leave
// the position as it was and the list and its yes/no twin agree.
#include <gtest/gtest.h>

#include "board/square_lists.h"
#include "engine/ordering/reply_predicates/black_figure_attacks.h"
#include "engine/ordering/pretests/men_en_prise.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

// The rule depends on the checks against White: in double check only the king's captures count, in
// single check only the capture of the checker, and otherwise captures of other black men are
// weighed too.
TEST(MenEnPrise, WinningCapturesForWhite)
{
    struct Case {
        const char* fen;
        bool bWins;
        const char* why;
    };
    // In the last row the rook on d1 could reach the knight on d5, but that would leave the check
    // from e8 standing, so the row is false. Where the rook on a1 gives the check, Rxa1 removes it
    // and wins the rook, so that row is true.
    const Case cases[] = {
        {"7k/8/8/3r4/8/8/8/3RK3 w - - 0 1", true, "the undefended rook falls to a rook"},
        {"8/8/8/3rk3/8/8/8/3RK3 w - - 0 1", false, "one attacker, and the black king stands next to the rook"},
        {"7k/8/8/3q4/8/8/8/3RK3 w - - 0 1", true, "a rook takes a queen whatever defends it"},
        {"7k/8/8/3q4/4p3/8/8/3RK3 w - - 0 1", true, "a cheaper attacker wins even against a defender"},
        {"7k/8/4p3/3n4/8/8/8/3QK3 w - - 0 1", false, "a queen for a defended knight"},
        {"4r2k/8/8/8/7b/8/3n4/4K3 w - - 0 1", true, "double check: the king takes the undefended knight"},
        {"4r2k/8/8/8/7b/2p5/3n4/R3K3 w - - 0 1", false, "double check: the rook's capture of the knight does not count"},
        {"4r2k/8/8/8/7b/2p5/3n4/4K3 w - - 0 1", false, "double check: the knight is defended"},
        {"7k/R7/8/8/8/8/8/r3K3 w - - 0 1", true, "single check: the rook takes the checker"},
        {"4r2k/8/8/3n4/8/8/8/3RK3 w - - 0 1", false, "in check, the knight is not looked at"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 5)) << c.fen;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(CanWhiteWinMaterialByCapture(s.root), c.bWins) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}

// The move is given by its two squares and judged as if it had been played. The question is
// whether Black can then take a white piece, and the FENs have Black to move throughout.
TEST(MenEnPrise, CapturesLeavingAPieceHanging)
{
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        bool bHangs;
        const char* why;
    };
    // The target square need not hold a black man: the second and third rows move to an empty b3
    // and d5. The second shows that a piece elsewhere counts too, as the rook on d1 is attacked
    // from d8 whatever the knight does.
    const Case cases[] = {
        {"3r3k/8/8/8/8/8/8/3RK2B b - - 0 1", "d1", "d8", false, "the rook takes the rook, nothing hangs"},
        {"3r3k/8/8/8/8/8/8/2NRK3 b - - 0 1", "c1", "b3", true, "the rook on d1 stays attacked, defended or not"},
        {"6rk/8/8/8/8/8/8/1B1RK3 b - - 0 1", "d1", "d5", false, "no black man bears on d5 or b1"},
        {"r6k/8/8/8/8/8/8/R2NK3 b - - 0 1", "a1", "a8", false, "Rxa8 check: the rook cannot be taken"},
        {"rk6/1P6/8/8/8/8/8/4K3 b - - 0 1", "b7", "a8", false, "the new queen next to the king is not examined"},
        {"r6k/1P6/8/8/8/8/5B2/4K1n1 b - - 0 1", "b7", "a8", false, "no black man bears on the bishop"},
        {"r6k/1P6/8/8/8/8/7n/4KB2 b - - 0 1", "b7", "a8", true, "after the promotion the knight still hits the bishop"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 4)) << c.fen;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(DoesWhiteCaptureLeavePieceEnPrise(s.root, Sq(c.from), Sq(c.to)), c.bHangs) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}

// The list must match in its squares, its flags and its length, and the yes/no predicate must
// agree with whether it is empty.
TEST(MenEnPrise, BlackPiecesEnPrise)
{
    struct Case {
        const char* fen;
        std::vector<std::pair<const char*, int>> listed; // square, flag
        const char* why;
    };
    // In these rows flag 1 goes with an attacker cheaper than the man attacked, such as rook
    // against queen or pawn against bishop, and then a defender does not matter. Flag 0 is a loose
    // man hit by the king or a dearer piece. A defended queen facing only a queen is not listed at
    // all.
    const Case cases[] = {
        {"7k/8/8/8/8/8/3n4/4K3 b - - 0 1", {{"d2", 0}}, "a knight attacked only by the king: flag 0"},
        {"7k/8/8/3n4/8/8/8/3RK3 b - - 0 1", {{"d5", 0}}, "a rook is not cheaper than nothing but it takes"},
        {"7k/8/4p3/3q4/8/8/8/3QK3 b - - 0 1", {}, "a defended queen attacked only by a queen"},
        {"7k/8/4p3/3q4/8/8/8/3RK3 b - - 0 1", {{"d5", 1}}, "a defended queen attacked by a rook"},
        {"7k/8/2p5/3b4/4P3/8/8/4K3 b - - 0 1", {{"d5", 1}}, "a defended bishop a pawn can take"},
        {"7k/8/8/3b4/8/8/8/2R1K2N b - - 0 1", {}, "nothing attacks the bishop"},
        {"7k/8/8/3r4/8/8/8/3BK2B b - - 0 1", {{"d5", 1}}, "the bishop on h1 takes the undefended rook"},
        {"7k/8/8/3r4/5N2/8/8/4K3 b - - 0 1", {{"d5", 1}}, "a knight takes the undefended rook"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 4)) << c.fen;
        BYTE squares[kMaxBlackPiecesEnPrise], flags[kMaxBlackPiecesEnPrise];
        const BYTE n = ListBlackPiecesEnPrise(s.root, squares, flags);
        std::vector<std::pair<int, int>> got, expected;
        // Only the first n entries were filled by the call; the rest of both arrays is
        // uninitialised and must not be read.
        for (BYTE i = 0; i < n; ++i)
            got.emplace_back(squares[i], flags[i]);
        for (const auto& [square, flag] : c.listed)
            expected.emplace_back(Sq(square), flag);
        EXPECT_EQ(got, expected) << c.fen << ": " << c.why;
        EXPECT_EQ(IsAnyBlackPieceEnPrise(s.root), n > 0) << c.fen;
    }
}

// A pawn's attack is enough by itself, while an attack by a piece of equal or higher value counts
// only if the white piece is undefended.
TEST(MenEnPrise, WhitePiecesBlackCanWin)
{
    struct Case {
        const char* fen;
        const char* square; // nullptr: none
        const char* why;
    };
    // The second and third rows differ by the rook on d1: once it backs the queen on d5, an
    // exchange of queens wins nothing and no square is reported. A queen that is hit is reported
    // here like any other piece.
    const Case cases[] = {
        {"7k/8/4p3/3Q4/8/8/8/4K3 w - - 0 1", "d5", "a pawn hits the queen"},
        {"7k/8/8/3Q4/4q3/8/8/4K3 w - - 0 1", "d5", "the queen hit by the queen, undefended"},
        {"7k/8/8/3Q4/4q3/8/8/3RK3 w - - 0 1", nullptr, "the queen defended by the rook"},
        {"7k/8/8/3R4/8/8/8/3rK3 w - - 0 1", "d5", "a rook hit by a rook, undefended"},
        {"3r3k/8/8/3N4/8/8/8/4K3 w - - 0 1", "d5", "a knight hit by a rook, undefended"},
        {"7k/8/8/3N4/4P3/8/8/3rK3 w - - 0 1", nullptr, "the knight defended by a pawn"},
        {"7k/8/4p3/3B4/8/8/8/4K3 w - - 0 1", "d5", "a pawn hits the bishop, defended or not"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 5)) << c.fen;
        // No piece is expressed by NO_SQUARE here, not by 0, since 0 is a1 and a white piece may
        // stand there.
        const BYTE expected = c.square == nullptr ? NO_SQUARE : static_cast<BYTE>(Sq(c.square));
        EXPECT_EQ(FindWhitePieceEnPriseUnlessQueenHit(s.root), expected) << c.fen << ": " << c.why;
    }
}

// The result grades the captures: 0 for none, 1 for inner squares only and 2 as soon as an edge
// square is among them.
TEST(MenEnPrise, CapturesOnListedSquares)
{
    matesearch::TPositionSetup s;
    // The rook on d1 can take both knights, on d5 up the file and on a1 along the rank, so the
    // results below depend only on which squares are listed.
    ASSERT_TRUE(s.SetUpWithPlies("7k/8/8/3n4/8/8/8/n2RK3 w - - 0 1", 5));
    TSquareList24 inner, both, none;
    inner.AddUnique(static_cast<BYTE>(Sq("d5")));
    // The inner square is entered first on purpose. A search that stopped at the first capture
    // would answer 1, and the expected 2 shows that it goes on to a1.
    both.AddUnique(static_cast<BYTE>(Sq("d5")));
    both.AddUnique(static_cast<BYTE>(Sq("a1")));
    none.AddUnique(static_cast<BYTE>(Sq("h8")));
    EXPECT_EQ(ClassifyWhiteCapturesOnListedSquares(s.root, inner), 1) << "an inner square";
    EXPECT_EQ(ClassifyWhiteCapturesOnListedSquares(s.root, both), 2) << "the edge square after an inner one";
    EXPECT_EQ(ClassifyWhiteCapturesOnListedSquares(s.root, none), 0) << "no capture on the king's square";
    // The last argument names a white man to leave out. Without the king on e1 the rook still
    // covers d5; without the rook on d1 nothing does.
    EXPECT_TRUE(IsSquareAttackedByWhiteBesides(s.root, Sq("d5"), Sq("e1"))) << "the rook still covers d5";
    EXPECT_FALSE(IsSquareAttackedByWhiteBesides(s.root, Sq("d5"), Sq("d1"))) << "only the rook covers d5";
    EXPECT_FALSE(IsSquareAttackedByWhiteBesides(s.root, Sq("h6"), Sq("d1"))) << "nothing covers h6";
}

TEST(MenEnPrise, LeaveRandomPositionsAsTheyWere)
{
    int visited = 0, lists = 0;
    // A failed ASSERT inside the lambda leaves only the lambda, so the walk itself goes on to its
    // next position.
    positionwalk::Walk(2000, 73, [&](TChessboard& b) {
        const TPositionSnapshot before(b);
        BYTE squares[kMaxBlackPiecesEnPrise], flags[kMaxBlackPiecesEnPrise];
        const BYTE n = ListBlackPiecesEnPrise(b, squares, flags);
        ASSERT_EQ(IsAnyBlackPieceEnPrise(b), n > 0) << b.GetFENString(false);
        // Without arrays this list still returns the full count, unlike the material-gain list,
        // which then answers only yes or no.
        ASSERT_EQ(ListBlackPiecesEnPrise(b, nullptr, nullptr), n) << b.GetFENString(false);
        lists += n;
        (void)IsAnyWhitePieceEnPrise(b);
        (void)FindWhitePieceEnPriseUnlessQueenHit(b);
        (void)CanWhiteCaptureOnAllowedColour(b);
        // The winning-capture predicate is asked only where White is to move, as in its table
        // above.
        if (b.IsWhiteToMove())
            (void)CanWhiteWinMaterialByCapture(b);
        // Each pair of a white man and a black man other than the king is tried, even if the white
        // man cannot reach the target, so the restoring of the board is also tested for captures
        // that are not legal.
        for (int from = 0; from < 64; ++from)
            if (IsWhitePiece(b.m_aBoard[from]))
                for (int to = 0; to < 64; ++to)
                    if (IsBlackPiece(b.m_aBoard[to]) && b.m_aBoard[to] != BLACK_KING)
                        (void)DoesWhiteCaptureLeavePieceEnPrise(b, from, to);
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false);
        // Reached only if the checks above passed, so the final count also falls short when too
        // many positions fail.
        ++visited;
    });
    EXPECT_GE(visited, 2000);
    // At least one piece must have been listed, otherwise the agreement of the list with its twin
    // would have been tested on empty lists alone.
    EXPECT_GT(lists, 0);
}

// Only the attack matters, not whether taking would win anything: the knight on d1 is defended by
// its king and still counts.
TEST(MenEnPrise, BlackManAttackingAWhiteFigure)
{
    struct Case {
        const char* fen;
        const char* man;
        bool bExpected;
        const char* why;
    };
    // The first two rows differ by the man on e3, which the knight on d5 hits both times; as a
    // bishop it counts and as a pawn it does not.
    const Case cases[] = {
        {"7k/8/8/3n4/8/4B3/8/4K3 b - - 0 1", "d5", true, "the knight hits the bishop"},
        {"7k/8/8/3n4/8/4P3/8/4K3 b - - 0 1", "d5", false, "a pawn is no figure"},
        {"7k/8/8/3n4/8/8/8/4K3 b - - 0 1", "d5", false, "nor is the king (and it is not attacked)"},
        {"7k/8/8/3r4/8/8/8/3NK3 b - - 0 1", "d5", true, "the rook down the file"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 4)) << c.fen;
        EXPECT_EQ(DoesBlackPieceAttackWhiteFigure(s.root, Sq(c.man)), c.bExpected) << c.fen << ": " << c.why;
    }
}
