// What the black man a reply has just moved attacks, pins and still
// controls: hand-made positions checked on the board, and over walked legal
// positions the attack tests against a target-by-target look of their own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/square_geometry.h"
#include "engine/ordering/reply_predicates/black_figure_attacks.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

// A position with Black to move and the reply played on the next ply.
struct TReply {
    perft::TRoot root;
    // Points to the child board once the position is set up. Before that, or when the set-up
    // fails, it stays null.
    TChessboard* after = nullptr;
    TMove move{};

    // False means that the position or the reply was refused, and the questions may only be asked
    // after true.
    bool Play(const char* fen, const char* reply)
    {
        if (!perft::SetUp(root, fen, 3))
            return false;
        after = PrepareChildSlot(root.board);
        move = matesearch::ParseCoordinates(reply);
        // Make works on a copy, so that move keeps the squares as parsed for the questions that
        // take the move as well.
        TMove m = move;
        return perft::Make(*after, m);
    }
};

// The black man on `from` reaches `target` by its own geometry, looking only
// for black men in between (the target-side twin of the ray walk).
bool ReachesIgnoringWhiteMen(const TChessboard& b, int from, int target)
{
    const BYTE man = b.m_aBoard[from];
    const int df = SquareFile(target) - SquareFile(from), dr = SquareRank(target) - SquareRank(from);
    switch (PieceType(man)) {
    // A black pawn takes one rank down on a neighbouring file. The square straight ahead is no
    // target.
    case TYPE_PAWN: return dr == -1 && std::abs(df) == 1;
    // The product of the two distances is 2 only for one by two squares, the knight's jump.
    case TYPE_KNIGHT: return std::abs(df * dr) == 2;
    case TYPE_BISHOP:
    case TYPE_ROOK:
    case TYPE_QUEEN: break;
    default: return false;
    }
    const bool bStraight = AreOnFileOrRank(from, target), bDiagonal = AreOnDiagonal(from, target);
    // The line has to fit the man: a rook needs file or rank, a bishop a diagonal, and a queen
    // carries both bits. Past this point the target is sure to lie on a line, so the stepping
    // below arrives at it.
    if (!(bStraight && (man & TYPE_ROOK)) && !(bDiagonal && (man & TYPE_BISHOP)))
        return false;
    const int step = LineStep(from, target);
    // White men in between are passed over on purpose, the white king included; only a black man
    // closes the line.
    for (int s = from + step; s != target; s += step)
        if (IsBlackPiece(b.m_aBoard[s]))
            return false;
    return true;
}

TEST(MovedManAttacks, TablesOfMenAndTargets)
{
    struct Case {
        const char* fen;
        const char* man;
        bool bFigure;
        bool bNearKing;
        const char* why;
    };
    // Figure here leaves out pawns and the king. The bishop on c4 reaches the pawn on f7, which is
    // no figure but stands two files from the king on h8, so only the second answer is true. The
    // pawn on c4 is four files from the king on g8, so both are false.
    const Case cases[] = {
        {"7k/8/8/8/3R4/5n2/8/K7 w - - 0 1", "f3", true, false, "a knight next to a white rook"},
        {"7k/8/8/8/3P4/5n2/8/K7 w - - 0 1", "f3", false, false, "next to a white pawn only"},
        {"7k/8/8/8/3p4/5n2/8/K7 w - - 0 1", "f3", false, false, "next to a black man only"},
        {"7k/8/8/r1P1N3/8/8/8/7K w - - 0 1", "a5", true, false, "the rook looks past the pawn to the knight"},
        {"7k/8/8/r1PnN3/8/8/8/7K w - - 0 1", "a5", false, false, "a black man between the pawn and the knight"},
        {"7k/8/8/r1K2N2/8/8/8/8 w - - 0 1", "a5", true, false, "the white king is looked through as well"},
        {"7k/5P2/8/8/2b5/8/8/K7 w - - 0 1", "c4", false, true, "the bishop hits the pawn on f7 near the king"},
        {"6k1/8/8/8/2P5/3b4/8/K7 w - - 0 1", "d3", false, false, "a pawn on c4 is far from the king"},
        {"6k1/8/8/8/8/8/3p4/2N1B2K w - - 0 1", "d2", true, false, "a pawn takes towards rank 1"},
        {"6k1/8/8/8/8/8/3p4/2N1B2K w - - 0 1", "c1", false, false, "a white man attacks nothing here"},
        {"6k1/8/8/8/8/8/3p4/2N1B2K w - - 0 1", "g8", false, false, "nor does the black king"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 3)) << c.fen;
        EXPECT_EQ(DoesBlackPieceAttackWhiteFigure(root.board, Sq(c.man)), c.bFigure) << c.fen << ": " << c.why;
        EXPECT_EQ(DoesBlackPieceAttackWhitePieceNearBlackKing(root.board, Sq(c.man)), c.bNearKing) << c.fen << ": " << c.why;
    }
}

TEST(MovedManAttacks, AMarkedPawnStillTakesDiagonally)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "6k1/8/8/8/8/8/3p4/2N4K w - - 0 1", 3));
    // The mark changes the byte on the board, so it no longer equals plain BLACK_PAWN. The attack
    // test must still know the man as a pawn, because the mark concerns pushes and not captures.
    root.board.m_aBoard[Sq("d2")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
    EXPECT_TRUE(DoesBlackPieceAttackWhiteFigure(root.board, Sq("d2"))); // d2xc1 is a legal capture
    EXPECT_FALSE(DoesBlackPieceAttackWhitePieceNearBlackKing(root.board, Sq("d2")));
}

TEST(MovedManAttacks, AgreeWithATargetByTargetLookOnWalkedPositions)
{
    int asked = 0, figures = 0, near = 0;
    positionwalk::Walk(4000, 126, [&](TChessboard& b) {
        const TPositionSnapshot before(b);
        const int king = b.BlackKingSquare();
        for (int s = 0; s < 64; ++s) {
            // The black king is asked as well. The look above has no reach for a king, so false is
            // expected for him on both questions.
            if (!IsBlackPiece(b.m_aBoard[s]))
                continue;
            bool bFigure = false, bNear = false;
            for (int t = 0; t < 64; ++t) {
                const BYTE target = b.m_aBoard[t];
                if (!IsWhitePiece(target) || !ReachesIgnoringWhiteMen(b, s, t))
                    continue;
                bFigure |= PieceType(target) != TYPE_KING && PieceType(target) != TYPE_PAWN;
                // Near means at most two king steps from the black king, and any white man counts
                // here, pawns and king included.
                bNear |= KingDistance(t, king) <= 2;
            }
            EXPECT_EQ(DoesBlackPieceAttackWhiteFigure(b, s), bFigure) << b.GetFENString(false) << " " << s;
            EXPECT_EQ(DoesBlackPieceAttackWhitePieceNearBlackKing(b, s), bNear) << b.GetFENString(false) << " " << s;
            ++asked;
            figures += bFigure;
            near += bNear;
        }
        // In a callback this assertion only leaves the callback, so the walk goes on with the next
        // position.
        ASSERT_TRUE(before.Matches(b));
    });
    EXPECT_GT(asked, 10000);
    // Agreement on nothing but false would prove little, so both questions must have been true
    // often enough.
    EXPECT_GT(figures, 500);
    EXPECT_GT(near, 500);
}

TEST(MovedManPins, TheMovedLinePieceAgainstTheWhiteKing)
{
    struct Case {
        const char* fen;
        const char* reply;
        bool bPins;
        const char* why;
    };
    // A pin takes exactly one white man between, no pawn and none that can move along the line. It
    // need not be new: in the first case the rook already pinned the knight from b8 and still does
    // from b4.
    const Case cases[] = {
        {"1r5k/8/8/8/8/8/1N6/1K6 b - - 0 1", "b8b4", true, "a rook on the king's file, a knight between"},
        {"1r5k/8/8/8/8/8/1R6/1K6 b - - 0 1", "b8b4", false, "a white rook between moves along the file"},
        {"1r4k1/8/8/8/8/1N6/1B6/1K6 b - - 0 1", "b8b4", false, "two white men between"},
        {"7k/8/8/8/r7/8/8/1K6 b - - 0 1", "a4b4", false, "nothing between: check"},
        {"1r5k/8/8/8/8/8/1P6/1K6 b - - 0 1", "b8b4", false, "a pawn is not counted"},
        {"1r4k1/8/8/8/8/8/1B6/1K6 b - - 0 1", "b8b4", true, "a bishop on a straight line"},
        {"7k/8/8/8/8/2q5/1n6/K7 b - - 0 1", "c3d4", false, "a black man between"},
        {"7k/8/8/b7/8/8/5R2/6K1 b - - 0 1", "a5c7", false, "not on a line with the king"},
        {"7k/8/8/b7/8/8/8/6K1 b - - 0 1", "a5b6", false, "a diagonal with nothing between: check"},
        {"7k/8/8/8/1b6/4R3/8/6K1 b - - 0 1", "b4c5", true, "a bishop on g1's diagonal, a rook between"},
        {"7k/8/8/8/1b6/4B3/8/6K1 b - - 0 1", "b4c5", false, "a white bishop between moves along the diagonal"},
        {"7k/8/8/8/1r6/4N3/8/6K1 b - - 0 1", "b4c5", false, "a rook on a diagonal pins nothing"},
        {"7k/8/8/8/1q6/8/8/3N2K1 b - - 0 1", "b4b1", true, "a queen along the rank, a knight between"},
        {"7k/8/8/8/8/8/8/n5K1 b - - 0 1", "a1c2", false, "a knight pins nothing"},
    };
    for (const Case& c : cases) {
        TReply r;
        ASSERT_TRUE(r.Play(c.fen, c.reply)) << c.fen << " " << c.reply;
        const TPositionSnapshot before(*r.after);
        EXPECT_EQ(DoesLastMovePinWhitePiece(*r.after), c.bPins) << c.fen << " " << c.reply << ": " << c.why;
        EXPECT_TRUE(before.Matches(*r.after));
    }
}

// The pin test against the legal moves: after a reply that pins, the pinned
// man may not leave the line, which the move generator confirms.
TEST(MovedManPins, APinnedManHasNoMoveOffTheLineOnWalkedPositions)
{
    int pins = 0;
    positionwalk::Walk(6000, 1260, [&](TChessboard& b) {
        if (b.IsWhiteToMove())
            return;
        TMove replies[kMaxMoves];
        const BYTE n = perft::LegalMoves(b, replies);
        for (BYTE i = 0; i < n; ++i) {
            TChessboard* after = PrepareChildSlot(b);
            TMove m = replies[i];
            // The order matters: the pin is only asked of a reply that was really made.
            if (!perft::Make(*after, m) || !DoesLastMovePinWhitePiece(*after))
                continue;
            ++pins;
            const int king = after->WhiteKingSquare(), s = m.to;
            const int step = LineStep(s, king);
            int x = s + step;
            // From the moved piece towards the king the first man met is the pinned one. The king
            // stands on this line, so the steps end at him at the latest.
            while (after->m_aBoard[x] == PIECE_EMPTY)
                x += step;
            ASSERT_TRUE(IsWhitePiece(after->m_aBoard[x]) && x != king) << after->GetFENString(false);
            TMove answers[kMaxMoves];
            const BYTE k = perft::LegalMoves(*after, answers);
            // No move at all may start from x, not even one along the line, because a man that
            // could move along it is not reported as pinned.
            for (BYTE j = 0; j < k; ++j)
                EXPECT_NE(answers[j].from, x) << after->GetFENString(false) << ": the pinned man moves";
        }
    });
    EXPECT_GT(pins, 5);
}

TEST(MovedLinePiece, RestrictedPieceTable)
{
    struct Case {
        const char* fen;
        const char* reply;
        bool bRestricted;
        const char* why;
    };
    // On a1 the rook is hit by the bishop on d4. The knight on b3 covers it, and a2 is a safe
    // square, so it counts as restricted. With a black pawn on a2 the only way left leads back to
    // b1, and the answer turns to false.
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/b5K1 b - - 0 1", "a1d4", false, "two free diagonal runs from d4"},
        {"6k1/8/8/8/3B4/8/8/1rB4K b - - 0 1", "b1a1", false, "one free run, attacked by White and not covered"},
        {"6k1/8/8/8/3B4/1n6/8/1rB4K b - - 0 1", "b1a1", true, "covered by the knight; a2 is empty and safe"},
        {"6k1/8/8/8/3B4/8/8/NrB4K b - - 0 1", "b1a1", true, "it took a knight: no cheap loss, a2 is safe"},
        {"6k1/8/8/8/3B4/1n6/p7/1rB4K b - - 0 1", "b1a1", false, "only the ray back to b1 has a safe square"},
        {"6k1/8/8/8/p7/1rB5/1P6/7K b - - 0 1", "b3a3", false, "a white pawn hits a3"},
        {"6k1/8/8/8/p7/1rB5/8/7K b - - 0 1", "b3a3", true, "no pawn: a2 is empty and safe"},
        {"7k/8/8/8/8/1n6/2p5/7K b - - 0 1", "b3a1", false, "a boxed knight has no rays"},
    };
    for (const Case& c : cases) {
        TReply r;
        ASSERT_TRUE(r.Play(c.fen, c.reply)) << c.fen << " " << c.reply;
        const TPositionSnapshot before(*r.after);
        // The move goes in beside the board, since the board after the reply does not show by
        // itself which square the piece came from.
        EXPECT_EQ(IsMovedBlackLinePieceRestricted(*r.after, r.move), c.bRestricted) << c.fen << " " << c.reply << ": " << c.why;
        EXPECT_TRUE(before.Matches(*r.after));
    }
}

} // namespace
