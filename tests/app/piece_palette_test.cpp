/*
 * Checks the mapping between palette columns and pieces in both directions, including its
 * irregular ends: two columns give a pawn, and codes outside the mapping throw a text.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/piece_palette.h"
#include "board/chessboard.h"

namespace {

TEST(PiecePalette, ColumnsGivePieces)
{
    const std::uint8_t expected[] = {TYPE_KING, TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP, TYPE_KNIGHT, TYPE_PAWN, TYPE_PAWN};
    for (std::uint8_t column = 0; column < 7; ++column)
        EXPECT_EQ(ColumnToPiece(column), expected[column]) << int(column);
    // A click at the palette's left edge is a king, one at its right edge a pawn.
    EXPECT_EQ(ColumnToPiece((430 - kPaletteLeft) / kPaletteCellWidth), TYPE_KING);
    EXPECT_EQ(ColumnToPiece((622 - kPaletteLeft) / kPaletteCellWidth), TYPE_PAWN);
    // Column 7 is the first one past the mapping.
    EXPECT_THROW(ColumnToPiece(7), std::string);
}

TEST(PiecePalette, PiecesGiveColumnsWhateverTheirColour)
{
    // An empty square belongs to no column, which 255 reports without throwing.
    EXPECT_EQ(PieceToColumn(0), 255);
    EXPECT_EQ(PieceToColumn(BLACK_QUEEN), 1);
    EXPECT_EQ(PieceToColumn(WHITE_QUEEN), 1);
    // Stops before column 6: it gives a pawn too, and a pawn leads back to 5.
    for (std::uint8_t column = 0; column < 6; ++column) {
        EXPECT_EQ(PieceToColumn(ColumnToPiece(column) | COLOR_WHITE), column);
        EXPECT_EQ(PieceToColumn(ColumnToPiece(column) | COLOR_BLACK), column);
    }
    try {
        PieceToColumn(0x43);
        FAIL() << "no exception";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Unknown figure code passed to PieceToColumn.");
    }
}

} // namespace
