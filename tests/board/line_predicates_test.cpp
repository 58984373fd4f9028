/*
 * Puts small hand-built boards to line questions: whether the way between two squares is open,
 * which man a white slider holds against the black king, whether a diagonal run is empty, and
 * whether the last move hit the black queen. Three of the tests walk a table, turning square names
 * into numbers with Sq and printing the row's text on failure. Two tests write a member first, the
 * rook counter or the last move, because the question turns on whether that member is read.
 */
#include <gtest/gtest.h>

#include "board/line_predicates.h"
#include "support/board_builder.h"

using namespace testboard;

TEST(LinePredicates, LineOrKnightJumpClear)
{
    // The six squares e2, d2, f2, d1, f1 and e4 are filled so that the king on e1 has no free
    // neighbour. Only a jump gets from e1 to f3.
    const TChessboard b = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"e4", WHITE_PAWN}, {"d2", BLACK_PAWN},
                                     {"f2", BLACK_PAWN}, {"e2", BLACK_PAWN}, {"d1", BLACK_PAWN}, {"f1", BLACK_PAWN}});
    struct Case {
        // The square in empty is judged as if nobody stood on it. Rows that need no such exception
        // name a1, which is empty anyway.
        const char *empty, *from, *to;
        bool clear;
    };
    // Only the squares strictly between the ends count. From e3 to e8 the way is clear once e4 is
    // ignored, although the black king stands on e8 itself. Ignoring e2 instead changes nothing,
    // as e2 is not on that stretch.
    const Case cases[] = {
        {"a1", "e2", "e2", true},  // a square to itself
        {"a1", "e1", "f3", true},  // knight's jump, surrounded
        {"a1", "e1", "e8", false}, // e2 and e4 between
        {"e2", "e3", "e8", false}, // e4 still between
        {"e4", "e3", "e8", true},  // e4 treated as empty
        {"a1", "a2", "g8", true},  // the long diagonal is empty
        {"a1", "b2", "c5", false}, // no common line
        {"a1", "c3", "g3", true},
    };
    for (const auto& c : cases) {
        const int e = Sq(c.empty), f = Sq(c.from), t = Sq(c.to);
        EXPECT_EQ(b.IsLineOrKnightJumpClear(SquareFile(e), SquareRank(e), SquareFile(f), SquareRank(f), SquareFile(t), SquareRank(t)), c.clear)
            << c.empty << " " << c.from << " " << c.to;
    }
    // Treating e4 as empty must not lift the pawn from the board.
    EXPECT_EQ(b.m_aBoard[Sq("e4")], WHITE_PAWN);
}

TEST(LinePredicates, SliderAimedAndPinnedBySlider)
{
    struct Case {
        const char* what;
        TChessboard board;
        const char* slider;
        // The wider of the two answers: one man between slider and king is enough, unless it is a
        // black man that itself moves along that line. A pawn or a white man gives true here but 0
        // in pinned.
        bool aimed;
        int pinned; // square of the pinned man, 0 none
    };
    // The man between decides. On the e-file a black bishop cannot answer the rook and is pinned,
    // while a black rook could take it, so that row is neither aimed nor pinned. With nobody
    // between, or two men, both answers are negative as well.
    const Case cases[] = {
        {"through a black rook", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_ROOK}, {"e1", WHITE_ROOK}}), "e1", false, 0},
        {"through a black pawn", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_PAWN}, {"e1", WHITE_ROOK}}), "e1", true, 0},
        {"through a black knight", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_KNIGHT}, {"e1", WHITE_QUEEN}}), "e1", true, Sq("e5")},
        {"through a black bishop on a file", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_BISHOP}, {"e1", WHITE_ROOK}}), "e1", true, Sq("e5")},
        {"through a black queen on a diagonal", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"e5", BLACK_QUEEN}, {"b2", WHITE_BISHOP}}), "b2", false, 0},
        {"through a white man (battery)", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"e5", WHITE_KNIGHT}, {"b2", WHITE_BISHOP}}), "b2", true, 0},
        {"direct check", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e1", WHITE_ROOK}}), "e1", false, 0},
        {"two men between", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_KNIGHT}, {"e3", BLACK_KNIGHT}, {"e1", WHITE_ROOK}}), "e1", false, 0},
        {"wrong kind of slider", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_KNIGHT}, {"e1", WHITE_BISHOP}}), "e1", false, 0},
        {"not on a line", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"f5", BLACK_KNIGHT}, {"d1", WHITE_QUEEN}}), "d1", false, 0},
    };
    for (const auto& c : cases) {
        const int s = Sq(c.slider);
        EXPECT_EQ(c.board.IsSliderAimedAtBlackKingThroughOnePiece(s), c.aimed) << c.what;
        EXPECT_EQ(c.board.FindBlackPiecePinnedBySlider(s), c.pinned) << c.what;
        // The yes-or-no form must agree with the finder, so it is checked against the same
        // expected square.
        EXPECT_EQ(c.board.IsBlackPiecePinnedBySlider(s), c.pinned != 0) << c.what;
    }
}

TEST(LinePredicates, SquarePinnedToBlackKing)
{
    // No piece-count shortcut: the counters say nothing here, the squares decide.
    TChessboard b = MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_KNIGHT}, {"e1", WHITE_ROOK}, {"h5", WHITE_BISHOP}});
    // The rook stays on e1 while its counter says there is none, so the answers show whether a
    // predicate reads squares or counters.
    b.m_nWhiteRooks = 0;
    EXPECT_TRUE(b.IsSquarePinnedToBlackKing(Sq("e5")));
    EXPECT_FALSE(b.IsSquarePinnedToBlackKing(Sq("e3"))); // the knight stands between
    // g6 and f7 lie on the bishop's diagonal h5-e8, which is what makes them pinned squares.
    EXPECT_TRUE(b.IsSquarePinnedToBlackKing(Sq("g6"))); // empty squares are judged the same way
    EXPECT_TRUE(b.IsSquarePinnedToBlackKing(Sq("f7")));
    // d5 shares no rank, file or diagonal with e8.
    EXPECT_FALSE(b.IsSquarePinnedToBlackKing(Sq("d5")));
    EXPECT_FALSE(b.IsSquarePinnedToBlackKing(Sq("e8")));
    // File 4, rank 4 is e5, the knight found pinned above. With the rook counter at 0 this
    // predicate answers no.
    EXPECT_TRUE(b.IsPinnedToBlackKing(4, 4) == false); // the counter shortcut of the other test
}

// Arguments are file, rank and length, counted from 0, so 2, 2 is c3. The run begins one step
// beyond the start square, which is not examined itself.
TEST(LinePredicates, DiagonalRuns)
{
    const TChessboard b = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"f6", BLACK_PAWN}});
    EXPECT_TRUE(IsDiagonalRunEmptyUpRight(b, 2, 2, 2)); // d4, e5
    EXPECT_FALSE(IsDiagonalRunEmptyUpRight(b, 2, 2, 3)); // f6 held
    // A run of length 0 counts as not empty, so a caller cannot treat it as trivially true.
    EXPECT_FALSE(IsDiagonalRunEmptyUpRight(b, 2, 2, 0));
    EXPECT_TRUE(IsDiagonalRunEmptyDownRight(b, 0, 7, 7)); // b7 ... h1
    EXPECT_FALSE(IsDiagonalRunEmptyDownRight(b, 0, 7, 8)); // past the edge
    // The same a8-h1 diagonal walked from the other end: g2 up to a8 is seven squares.
    EXPECT_TRUE(IsDiagonalRunEmptyUpLeft(b, 7, 0, 7));
    EXPECT_FALSE(IsDiagonalRunEmptyDownLeft(b, 2, 2, 2)); // a1 holds the king
    EXPECT_TRUE(IsDiagonalRunEmptyDownLeft(b, 2, 2, 1));
    EXPECT_FALSE(IsDiagonalRunEmptyDownLeft(b, 0, 0, 1));
}

TEST(LinePredicates, BlackQueenAttackedByLastMove)
{
    struct Case {
        const char* what;
        TChessboard board;
        // The board shows the position after the move: the moved man already stands on to, and
        // from is empty.
        const char *from, *to;
        bool attacked;
    };
    // An attack may come from the moved man or from a line it left. The rook going from d4 to d8
    // does not hit f6 itself but uncovers c3-d4-e5-f6 for the bishop. With a black bishop on c3
    // the same move attacks nothing.
    const Case cases[] = {
        {"knight jumps onto the queen's fork square", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"d5", BLACK_QUEEN}, {"f4", WHITE_KNIGHT}}), "g2", "f4", true},
        {"rook move opens the bishop's diagonal", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"f6", BLACK_QUEEN}, {"c3", WHITE_BISHOP}, {"d8", WHITE_ROOK}}), "d4", "d8", true},
        {"pawn push attacks the queen", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"e5", BLACK_QUEEN}, {"d4", WHITE_PAWN}}), "d3", "d4", true},
        {"quiet move", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"e5", BLACK_QUEEN}, {"a4", WHITE_PAWN}}), "a3", "a4", false},
        {"opened line with a black man beyond", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"f6", BLACK_QUEEN}, {"c3", BLACK_BISHOP}, {"d8", WHITE_ROOK}}), "d4", "d8", false},
        {"no black queen", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"f4", WHITE_KNIGHT}}), "g2", "f4", false},
    };
    for (const auto& c : cases) {
        // The table is const, so the last move goes into a copy.
        TChessboard b = c.board;
        b.m_LastMove = TMove{static_cast<BYTE>(Sq(c.from)), static_cast<BYTE>(Sq(c.to)), 0, 0};
        EXPECT_EQ(b.IsBlackQueenAttackedByLastMove(), c.attacked) << c.what;
    }
}
