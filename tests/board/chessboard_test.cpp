/*
 * Checks the basic bookkeeping of TChessboard, the piece letter tables and the move comparisons.
 * Each test builds its own records, sets fields by hand or through PutPiece, and reads back
 * counters, squares and results. No state is shared, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/chessboard.h"
#include "board/move_marks.h"

TEST(PositionRecord, NewRecordDefaults)
{
    TChessboard b;
    EXPECT_EQ(b.m_wPositionBits, 4);
    EXPECT_EQ(b.m_byPassMode, 1);
    EXPECT_EQ(b.m_byWhiteKingFile, NO_SQUARE);
    EXPECT_EQ(b.m_aBlockingFigureSquares[7], NO_SQUARE);
    EXPECT_EQ(b.m_pParent, nullptr);
}

TEST(PositionRecord, PutPieceKeepsCountsAndLists)
{
    TChessboard b;
    // Set by hand so that the check after the third rook shows PutPiece leaving the flag at 1
    // although that rook is in no list slot.
    b.m_bPieceSquaresValid = 1;
    b.PutPiece(0, WHITE_ROOK);
    b.PutPiece(7, WHITE_ROOK);
    b.PutPiece(20, WHITE_ROOK); // a third rook: counted, lists untouched
    EXPECT_EQ(b.m_nWhiteRooks, 3);
    EXPECT_EQ(b.m_aWhiteRookSquares[0], 0);
    EXPECT_EQ(b.m_aWhiteRookSquares[1], 7);
    EXPECT_EQ(b.m_bPieceSquaresValid, 1);

    b.PutPiece(3, WHITE_QUEEN);
    b.PutPiece(40, WHITE_QUEEN); // a second queen keeps the first queen's square
    EXPECT_EQ(b.m_nWhiteQueens, 2);
    EXPECT_EQ(b.m_byWhiteQueenSquare, 3);

    // The rook counter stays at 3 after a1 is cleared, so it no longer matches the men on the
    // board.
    b.PutPiece(0, PIECE_EMPTY); // empties the square only
    EXPECT_EQ(b.m_aBoard[0], 0);
    EXPECT_EQ(b.m_nWhiteRooks, 3);

    b.PutPiece(62, BLACK_KING);
    EXPECT_EQ(b.BlackKingSquare(), 62);
}

TEST(PositionRecord, CheckStateOfTheSideToMove)
{
    TChessboard b;
    b.m_chWhiteKingChecker = 10;
    b.m_chBlackKingChecker = DOUBLE_CHECK;
    b.m_shPliesLeft = 3;
    // An odd number of plies left means White to move, so the white king's checker decides: square
    // 10 is a single check, giving 1. With 2 plies left the black king's field is used instead.
    EXPECT_EQ(b.GetCheckState(), 1);
    b.m_shPliesLeft = 2;
    EXPECT_EQ(b.GetCheckState(), 2);
    b.m_chBlackKingChecker = NO_CHECKER;
    EXPECT_EQ(b.GetCheckState(), 0);
}

TEST(PositionRecord, RangeTest)
{
    TChessboard b;
    SetupInitialPosition(b);
    EXPECT_TRUE(b.IsRecordSane());
    b.m_nWhitePawns = 65; // pawns are not part of the test
    EXPECT_TRUE(b.IsRecordSane());
    b.m_chBlackKingChecker = 65;
    EXPECT_FALSE(b.IsRecordSane());
    b.m_chBlackKingChecker = static_cast<signed char>(0x80);
    EXPECT_FALSE(b.IsRecordSane());
}

TEST(PieceTables, LettersAndCodes)
{
    struct Case { BYTE code; char letter; };
    const Case cases[] = {{0, 'E'}, {0x80, 'e'}, {0xA2, 'e'}, {WHITE_QUEEN, 'Q'}, {BLACK_KNIGHT, 'n'}, {TYPE_ROOK, 'R'}};
    for (const auto& c : cases)
        EXPECT_EQ(PieceToLetter(c.code), c.letter) << int(c.code);
    EXPECT_EQ(LetterToPiece('x'), 0);
    EXPECT_EQ(LetterToPiece('k'), BLACK_KING);
    EXPECT_EQ(LetterToPiece('N'), WHITE_KNIGHT);
    EXPECT_EQ(BitCount(0xFF), 8);
}

TEST(MoveRecord, SameMoveAndComparators)
{
    const TMove queen{52, 60, TYPE_QUEEN, 0};
    const TMove knight{52, 60, TYPE_KNIGHT, 0};
    const TMove marked{52, 60, static_cast<BYTE>(TYPE_QUEEN | kMoveMarkBit7), 7};
    EXPECT_FALSE(IsSameMove(queen, knight));
    EXPECT_TRUE(IsSameMove(queen, marked));

    TMove a{0, 1, 0, -1}, b{0, 2, 0, 5};
    // Read as unsigned, the key -1 is the largest value and beats 5; read as signed it is below 5.
    EXPECT_GT(CompareMoveOrderKeyUnsigned(&a, &b), 0);
    EXPECT_LT(CompareMoveOrderKeySigned(&a, &b), 0);
}
