// White bishops, knights and rooks shut in by Black's pawns, and the band of
// files below a square that White must keep clear.
#include <gtest/gtest.h>

#include "board/locked_positions.h"
#include "board/white_figure_locks.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {

enum class TFigure { Bishop, Knight, Rook };

// why goes into the failure message only; placement, figure and square make up the question.
struct LockCase {
    const char* placement;
    TFigure figure;
    const char* square;
    bool bLocked;
    const char* why;
};

bool AskLock(const TChessboard& b, TFigure figure, int square)
{
    switch (figure) {
    case TFigure::Bishop: return IsWhiteBishopLockedIn(b, square);
    case TFigure::Knight: return IsWhiteKnightLockedIn(b, square);
    case TFigure::Rook: return IsWhiteRookLockedIn(b, square);
    }
    // No enumerator gets this far; the return gives the function a value on every path.
    return false;
}

} // namespace

TEST(WhiteFigureLocks, FiguresShutInByBlackPawns)
{
    // Neighbouring rows often differ by one man, so that a single rule decides. With the bishop on
    // b2, the black pawn on d2 guards c1; without it the bishop gets out there. With the knight on
    // a1, the d3 pawn guards c2 until the black king on h3 puts it in a pin by the rook on a3. In
    // the first row the black king stands on g8, as on h8 it would be in check from d4.
    const LockCase cases[] = {
        {"6k1/8/8/8/3B4/8/8/7K", TFigure::Bishop, "d4", false, "an open inner neighbour"},
        {"7k/8/8/8/8/2p5/1n6/B6K", TFigure::Bishop, "a1", false, "a knight is never a blocked square, even guarded"},
        {"7k/8/8/8/8/2p5/1p6/B6K", TFigure::Bishop, "a1", true, "the only neighbour holds a guarded pawn"},
        {"7k/8/8/8/p1p5/P1P5/1B1p4/7K", TFigure::Bishop, "b2", true, "a1 is free, but a corner leads nowhere"},
        {"7k/8/8/8/p1p5/P1P5/1B6/7K", TFigure::Bishop, "b2", false, "c1 is free and the bishop bounces off to d2"},
        {"7k/8/8/8/1p1p4/1P1P4/2B1p3/7K", TFigure::Bishop, "c2", false, "from b1 the way back to c2 is open"},
        {"7k/8/8/8/1p2p3/1P1p4/2B1p3/7K", TFigure::Bishop, "c2", true, "from b1 the way back to c2 is guarded by d3"},
        {"7k/8/8/8/2p5/R2p4/8/N6K", TFigure::Knight, "a1", true, "b3 and c2 guarded by unpinned pawns"},
        {"8/8/8/8/2p5/R2p3k/8/N6K", TFigure::Knight, "a1", false, "the d3 pawn is pinned along the rank, c2 is free"},
        {"7k/8/8/8/8/1p6/b1p5/RN5K", TFigure::Rook, "a1", true, "a black bishop guarded by a pawn"},
        {"7k/8/8/8/8/8/b1p5/RN5K", TFigure::Rook, "a1", false, "the same bishop unguarded"},
        {"7k/8/8/8/1n6/8/p1p5/RN5K", TFigure::Rook, "a1", true, "a pawn defended by a knight, only the rook attacks it"},
        {"7k/8/8/8/1n6/2N5/p1p5/RN5K", TFigure::Rook, "a1", false, "a second white attacker on the pawn"},
        {"7k/8/8/8/8/3p2n1/1p1Pp3/2BRK3", TFigure::Rook, "d1", true, "the king on e1 faces a defended pawn on e2"},
        {"7k/8/8/8/8/3p2n1/1p1Pp3/2BRK1N1", TFigure::Rook, "d1", false, "the knight on g1 also attacks e2"},
    };
    for (const LockCase& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        const TChessboard before = b;
        EXPECT_EQ(AskLock(b, c.figure, Sq(c.square)), c.bLocked) << c.placement << ": " << c.why;
        // Byte for byte, so that a man put back in another list entry would show as well, not just
        // a changed square.
        EXPECT_TRUE(placement::SameBytes(b, before)) << c.placement << ": the position changed";
    }
}

TEST(WhiteFigureLocks, BandBelowSquare)
{
    struct Case {
        const char* placement;
        const char* square;
        bool bClear;
        const char* why;
    };
    // The king spoils the band from the square itself or from next to it, a pawn from a
    // neighbouring file. The last two rows turn on whether the bishop can get out: with black
    // pawns on b2 and c3 the bishop on a1 is locked in, as in the table above, and the band is not
    // clear; once it is free, the band is.
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/4K3", "e1", false, "the white king on the square"},
        {"7k/8/8/8/8/8/3K4/8", "e1", false, "the white king next to the square"},
        {"7k/8/8/8/8/2K5/8/8", "e1", true, "the white king two steps away"},
        {"7k/8/8/8/8/8/3P4/K7", "e5", false, "a white pawn on a file next to the square"},
        {"7k/8/8/8/8/8/6P1/K7", "e5", true, "a white pawn two files away"},
        {"7k/8/8/8/8/8/8/1K6", "e5", true, "nothing below the square"},
        {"7k/8/8/8/8/2p5/1p6/B6K", "a3", false, "a bishop on the file, shut in"},
        {"6k1/8/8/8/8/8/8/B6K", "a3", true, "the same bishop free"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        const TChessboard before = b;
        const int s = Sq(c.square);
        // The square is passed as file and rank: a3 is 16, so file 0 and rank 2.
        EXPECT_EQ(IsBandBelowSquareClearForWhite(b, s % 8, s / 8), c.bClear) << c.placement << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(b, before)) << c.placement;
    }
}

// A white pawn that promotes by force, in positions whose outcome is plain
// chess: the pawn on the seventh rank with a free, unguarded square ahead, a
// pawn outside the black king's square with enough moves left, a black king
// behind the pawn; and none with the king beside it, a black pawn in front,
// a black queen on the board or too few moves left for the race.
TEST(WhiteFigureLocks, PawnPromotionThreat)
{
    struct Case {
        const char* placement;
        // Counted in half-moves. A pawn on a5 needs three pushes to reach a8, and 5 plies with
        // White to begin hold just three white moves.
        WORD plies;
        const char* square;
        bool bThreat;
        const char* why;
    };
    // A pawn on g7 attacks h8, so that position needs Black to move and has 4 plies, where the
    // other rows have an odd number. In the race from a5 the pawn needs three steps to a8 and a
    // king on h8 seven, while a king on b7 needs one.
    const Case cases[] = {
        {"k7/6P1/8/8/8/8/8/K7", 1, "g7", true, "g8 is free and no black man guards it"},
        {"7k/6P1/8/8/8/8/8/K7", 4, "g7", false, "the black king guards g8 and takes the pawn (Black to move: the pawn has just checked)"},
        {"6rk/5P2/8/8/8/8/8/K7", 5, "f7", false, "f8 is guarded by the rook, g8 by the king"},
        {"7k/8/8/P7/8/8/8/K7", 13, "a5", true, "the black king is outside the pawn's square"},
        {"8/1k6/8/P7/8/8/8/K7", 13, "a5", false, "the black king stands beside the pawn's path"},
        {"8/8/8/P7/8/8/8/k6K", 5, "a5", true, "the black king stands behind the pawn"},
        {"8/p7/8/P7/8/8/8/K6k", 13, "a5", false, "a black pawn blocks the file"},
        {"q6k/8/8/P7/8/8/8/K7", 13, "a5", false, "the black queen covers the file"},
        {"7k/8/8/P7/8/8/8/K7", 13, "a1", false, "no pawn on the square"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement, c.plies);
        const TChessboard before = b;
        // In the last row a1 holds the white king, so the question has to look at the man on the
        // square and not only at the race.
        EXPECT_EQ(IsWhitePawnPromotionThreat(b, Sq(c.square)), c.bThreat) << c.placement << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(b, before)) << c.placement;
    }
}
