/*
 * Checks which squares TChessboard reports as attacked by either colour, and also the knight jump
 * table and the pin tests. Ask turns a Query into the matching call for both the random comparison
 * and the table of picked cases. The random test measures the queries against maps from
 * MarkAttackedSquares. Further tests put a board and its piece lists out of step, or have a square
 * treated as empty, to show what each query reads and that the board is left as it was.
 */
#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "attack_reference.h"
#include "support/board_builder.h"

using namespace testboard;

namespace {

// White and WhiteScanning must agree whenever board and lists are in step; they differ in where
// they look for line pieces.
enum class Query { White, WhiteScanning, WhiteExceptKing, Black, BlackExceptKing };

// Splits the square number into the file and rank the members take: g7 is 54, so file 6 and rank
// 6.
bool Ask(const TChessboard& b, Query q, int sq)
{
    const int f = SquareFile(sq), r = SquareRank(sq);
    switch (q) {
    case Query::White: return b.IsSquareAttackedByWhite(f, r);
    case Query::WhiteScanning: return b.IsSquareAttackedByWhiteScanningLines(f, r);
    case Query::WhiteExceptKing: return b.IsSquareAttackedByWhiteExceptKing(f, r);
    case Query::Black: return b.IsSquareAttackedByBlack(f, r);
    case Query::BlackExceptKing: return b.IsSquareAttackedByBlackExceptKing(f, r);
    }
    return false;
}

} // namespace

TEST(SquareAttacked, AgreesWithManByManAttacksOnRandomPositions)
{
    std::mt19937 rng(12345);
    // Four maps per position, filled once and then read for all 64 squares. The maps with the king
    // also hold the king's own square, because the queries count it as attacked.
    bool white[64], whiteNoKing[64], black[64], blackNoKing[64];
    for (int i = 0; i < 3000; ++i) {
        const TChessboard b = RandomPosition(rng);
        MarkAttackedSquares(b, true, true, white);
        MarkAttackedSquares(b, true, false, whiteNoKing);
        MarkAttackedSquares(b, false, true, black);
        MarkAttackedSquares(b, false, false, blackNoKing);
        for (int s = 0; s < 64; ++s) {
            ASSERT_EQ(Ask(b, Query::White, s), white[s]) << i << " " << s;
            ASSERT_EQ(Ask(b, Query::WhiteScanning, s), white[s]) << i << " " << s;
            ASSERT_EQ(Ask(b, Query::WhiteExceptKing, s), whiteNoKing[s]) << i << " " << s;
            ASSERT_EQ(Ask(b, Query::Black, s), black[s]) << i << " " << s;
            ASSERT_EQ(Ask(b, Query::BlackExceptKing, s), blackNoKing[s]) << i << " " << s;
        }
    }
}

TEST(SquareAttacked, HandPickedCases)
{
    struct Case {
        const char* what;
        TChessboard board;
        Query query;
        const char* square;
        bool attacked;
    };
    // The king is White's sole man here, so the query without it must deny even d2, right next to
    // it.
    const TChessboard whiteKing = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}});
    const TChessboard pawnB2 = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"b2", WHITE_PAWN}});
    // A man other than the king does not attack the square it stands on, and no other white man
    // guards d4, so the queen's own square is false.
    const TChessboard rookA1 = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"a1", WHITE_ROOK}, {"d4", WHITE_QUEEN}});
    // A ray takes in the first man it meets and ends there: a5 is attacked, a6 is not.
    const TChessboard rookBlocked = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"a1", WHITE_ROOK}, {"a5", BLACK_PAWN}});
    // The rook d6, put last, is the one that reaches d1. With the flag cleared the query has to
    // find it on the board and not in the lists.
    TChessboard threeRooks = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"b3", WHITE_ROOK}, {"c4", WHITE_ROOK}, {"d6", WHITE_ROOK}});
    threeRooks.m_bPieceSquaresValid = 0;
    const TChessboard blackKing = MakeBoard({{"a1", WHITE_KING}, {"e5", BLACK_KING}});
    // The pawn a7 (48) takes on b6 (41) alone; a step of -9 would give 39, which is h5 on the far
    // side of the board.
    const TChessboard blackPawns = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"b7", BLACK_PAWN}, {"a7", BLACK_PAWN}, {"e3", BLACK_PAWN | BLACK_PAWN_NO_PUSH}});
    const TChessboard rookH1 = MakeBoard({{"h8", WHITE_KING}, {"a8", BLACK_KING}, {"h1", BLACK_ROOK}});
    const TChessboard rookH1Blocked = MakeBoard({{"h8", WHITE_KING}, {"a8", BLACK_KING}, {"h1", BLACK_ROOK}, {"c1", WHITE_KNIGHT}});
    // The queen's diagonal from g7 takes in f6 and ends at the white bishop e5. The squares c3 and
    // b2 are attacked all the same, by the black bishop d4.
    const TChessboard queenBehind = MakeBoard({{"h1", WHITE_KING}, {"a8", BLACK_KING}, {"g7", BLACK_QUEEN}, {"e5", WHITE_BISHOP}, {"d4", BLACK_BISHOP}});

    const Case cases[] = {
        {"king's own square", whiteKing, Query::White, "e1", true},
        {"next to the king", whiteKing, Query::White, "f2", true},
        {"two steps from the king", whiteKing, Query::White, "e3", false},
        {"except king: next to it", whiteKing, Query::WhiteExceptKing, "d2", false},
        {"pawn b2 takes a3", pawnB2, Query::White, "a3", true},
        {"pawn b2 takes c3", pawnB2, Query::White, "c3", true},
        {"pawn b2 does not attack b3", pawnB2, Query::White, "b3", false},
        {"pawn b2 does not attack a1", pawnB2, Query::White, "a1", false},
        {"rook a1 up the empty file", rookA1, Query::White, "a8", true},
        {"queen on the target itself", rookA1, Query::White, "d4", false},
        {"queen d4 to h8 diagonal", rookA1, Query::White, "g7", true},
        {"rook stops at the pawn", rookBlocked, Query::White, "a6", false},
        {"rook attacks the blocker", rookBlocked, Query::White, "a5", true},
        {"third rook found by scanning", threeRooks, Query::White, "d1", true},
        {"black king's square", blackKing, Query::Black, "e5", true},
        {"next to the black king", blackKing, Query::Black, "f6", true},
        {"next to the black king, except king", blackKing, Query::BlackExceptKing, "f6", false},
        {"pawn b7 takes a6", blackPawns, Query::Black, "a6", true},
        {"pawn b7 takes c6", blackPawns, Query::Black, "c6", true},
        {"pawn a7 takes b6", blackPawns, Query::Black, "b6", true},
        {"nothing attacks b8 from below", blackPawns, Query::Black, "a8", false},
        {"barred pawn still takes", blackPawns, Query::Black, "d2", true},
        {"rook h1 along the first rank", rookH1, Query::Black, "a1", true},
        {"rook h1 stopped by a knight", rookH1Blocked, Query::Black, "a1", false},
        {"queen behind a white bishop", queenBehind, Query::Black, "c3", true /* the bishop d4 */},
        {"queen behind a white bishop, past it", queenBehind, Query::Black, "f6", true},
        {"queen g7 blocked by white e5", queenBehind, Query::BlackExceptKing, "b2", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.board, c.query, Sq(c.square)), c.attacked) << c.what;

    // A black queen behind a white man on a diagonal does not attack beyond it.
    const TChessboard onlyQueen = MakeBoard({{"h1", WHITE_KING}, {"a8", BLACK_KING}, {"g7", BLACK_QUEEN}, {"e5", WHITE_BISHOP}});
    EXPECT_FALSE(onlyQueen.IsSquareAttackedByBlack(Sq("d4") % 8, Sq("d4") / 8));
    EXPECT_TRUE(onlyQueen.IsSquareAttackedByBlack(Sq("e5") % 8, Sq("e5") / 8));
}

// Code that writes m_aBoard directly has to update the lists or clear m_bPieceSquaresValid before
// it asks IsSquareAttackedByWhite, which otherwise answers from the old squares.
TEST(SquareAttacked, ScanningFollowsTheSquaresNotTheLists)
{
    TChessboard b = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"a1", WHITE_ROOK}});
    ASSERT_EQ(b.m_aWhiteRookSquares[0], Sq("a1"));
    b.m_aBoard[Sq("a1")] = 0; // lifted by hand, lists untouched
    EXPECT_FALSE(b.IsSquareAttackedByWhiteScanningLines(0, 7));
    EXPECT_TRUE(b.IsSquareAttackedByWhite(0, 7)); // the lists still hold the rook
}

// This matters for king moves: a king stepping back along a checking line still blocks that line
// on the board, so its target looks free until its old square is treated as empty.
TEST(SquareAttacked, SquareTreatedAsEmpty)
{
    // White rook a8 checks the black king on d8: e8 is covered once the king is gone.
    TChessboard w = MakeBoard({{"h1", WHITE_KING}, {"d8", BLACK_KING}, {"a8", WHITE_ROOK}});
    EXPECT_FALSE(w.IsSquareAttackedByWhite(4, 7));
    EXPECT_TRUE(w.IsSquareAttackedByWhiteIgnoringSquare(4, 7, Sq("d8")));
    // The square is empty for the query alone; the king must stand on it again once the call
    // returns.
    EXPECT_EQ(w.m_aBoard[Sq("d8")], BLACK_KING);

    // Black rook a1 checks the white king on e1: f1 is covered once the king is gone.
    TChessboard b = MakeBoard({{"e1", WHITE_KING}, {"h8", BLACK_KING}, {"a1", BLACK_ROOK}});
    EXPECT_FALSE(b.IsSquareAttackedByBlack(5, 0));
    EXPECT_TRUE(b.IsSquareAttackedByBlackWithSquareEmptied(5, 0, Sq("e1")));
    EXPECT_EQ(b.m_aBoard[Sq("e1")], WHITE_KING);
}

// Rows hold offsets to add to a square number, in ascending order, with the last real one repeated
// to fill eight places. From a1 (0) they are 10 (c2) and 17 (b3); from b8 (57) they are -17 (a6),
// -15 (c6) and -6 (d7).
TEST(KnightJumpTable, RowsAndClasses)
{
    EXPECT_EQ(KnightJumpCount(Sq("c3")), 8);
    EXPECT_EQ(g_KnightJumps.classOf[Sq("f6")], 0);
    EXPECT_EQ(KnightJumpCount(Sq("a1")), 2);
    EXPECT_EQ(KnightJumpRow(Sq("a1"))[0], 10);
    EXPECT_EQ(KnightJumpRow(Sq("a1"))[7], 17);
    EXPECT_EQ(KnightJumpCount(Sq("b8")), 3);
    EXPECT_EQ(KnightJumpRow(Sq("b8"))[0], -17);
    EXPECT_EQ(KnightJumpRow(Sq("b8"))[1], -15);
    EXPECT_EQ(KnightJumpRow(Sq("b8"))[2], -6);
    EXPECT_EQ(KnightJumpRow(Sq("b8"))[7], -6);
    int classes = 0;
    // Which jumps stay on the board depends on whether the file is a, b, c to f, g or h, and
    // likewise on the rank: 5 * 5 = 25 classes. Indexing this array relies on classOf staying
    // within 0 to 24.
    bool seen[25] = {};
    for (int s = 0; s < 64; ++s)
        if (!seen[g_KnightJumps.classOf[s]]) {
            seen[g_KnightJumps.classOf[s]] = true;
            ++classes;
        }
    EXPECT_EQ(classes, 25);
}

// Pinned means that nothing stands between king and square, and that the first man beyond is an
// enemy queen, a rook on a rank or file, or a bishop on a diagonal.
TEST(PinTests, PinnedToEitherKing)
{
    struct Case {
        const char* what;
        TChessboard board;
        bool black;
        const char* square;
        bool pinned;
    };
    // What stands on the square is not part of the question: in the last row e4 is empty and still
    // counts as pinned, since a man there would shield e1 from the queen e8. In the h4 row the
    // line from e7 ends at the edge, so nothing can pin.
    const Case cases[] = {
        {"knight e5 between king e8 and rook e1", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_KNIGHT}, {"e1", WHITE_ROOK}}), true, "e5", true},
        {"a black man on e3 shields it", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_KNIGHT}, {"e3", BLACK_PAWN}, {"e1", WHITE_ROOK}}), true, "e5", false},
        {"a bishop on the file does not pin", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e5", BLACK_KNIGHT}, {"e1", WHITE_BISHOP}}), true, "e5", false},
        {"a man between king and square", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"e6", BLACK_PAWN}, {"e5", BLACK_KNIGHT}, {"e1", WHITE_ROOK}}), true, "e5", false},
        {"queen pins on a diagonal", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"f6", BLACK_ROOK}, {"c3", WHITE_QUEEN}}), true, "f6", true},
        {"rook does not pin on a diagonal", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"f6", BLACK_ROOK}, {"c3", WHITE_ROOK}}), true, "f6", false},
        {"nothing beyond", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"f6", BLACK_ROOK}}), true, "f6", false},
        {"square on the edge beyond nothing", MakeBoard({{"a1", WHITE_KING}, {"e7", BLACK_KING}, {"a3", WHITE_ROOK}, {"h4", WHITE_BISHOP}}), true, "h4", false},
        {"not on a line with the king", MakeBoard({{"a1", WHITE_KING}, {"e8", BLACK_KING}, {"d6", BLACK_KNIGHT}, {"c4", WHITE_BISHOP}}), true, "d6", false},
        {"white pawn pinned on the rank", MakeBoard({{"a4", WHITE_KING}, {"h8", BLACK_KING}, {"d4", WHITE_PAWN}, {"h4", BLACK_ROOK}}), false, "d4", true},
        {"white pawn pinned by a bishop", MakeBoard({{"e1", WHITE_KING}, {"h8", BLACK_KING}, {"f2", WHITE_PAWN}, {"h4", BLACK_BISHOP}}), false, "f2", true},
        {"own man beyond does not pin", MakeBoard({{"e1", WHITE_KING}, {"h8", BLACK_KING}, {"e2", WHITE_PAWN}, {"e5", WHITE_ROOK}, {"e8", BLACK_ROOK}}), false, "e2", false},
        {"no black line piece at all", MakeBoard({{"e1", WHITE_KING}, {"h8", BLACK_KING}, {"e2", WHITE_PAWN}, {"e8", BLACK_BISHOP}}), false, "e2", false},
        {"empty square shielding the king", MakeBoard({{"e1", WHITE_KING}, {"h8", BLACK_KING}, {"e8", BLACK_QUEEN}}), false, "e4", true},
    };
    for (const auto& c : cases) {
        const int f = SquareFile(Sq(c.square)), r = SquareRank(Sq(c.square));
        EXPECT_EQ(c.black ? c.board.IsPinnedToBlackKing(f, r) : c.board.IsPinnedToWhiteKing(f, r), c.pinned) << c.what;
    }
}
