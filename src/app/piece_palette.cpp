/*
 * Maps palette columns to colourless piece codes and back, through a table and a switch that must
 * keep the kinds in the same order.
 */
#include "app/piece_palette.h"

#include <string>

#include "board/chessboard.h"

std::uint8_t ColumnToPiece(std::uint8_t column)
{
    static constexpr std::uint8_t kPieces[] = {TYPE_KING, TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP,
                                               TYPE_KNIGHT, TYPE_PAWN, TYPE_PAWN};
    // The entries are single bytes, so sizeof gives their number, 7, and column 7 is the first one
    // refused.
    if (column >= sizeof kPieces)
        throw std::string("Cannot convert column to piece.");
    return kPieces[column];
}

std::uint8_t PieceToColumn(std::uint8_t paletteSelection)
{
    switch (PieceType(paletteSelection)) {
    case PIECE_EMPTY: return 255;
    case TYPE_KING: return 0;
    case TYPE_QUEEN: return 1;
    case TYPE_ROOK: return 2;
    case TYPE_BISHOP: return 3;
    case TYPE_KNIGHT: return 4;
    case TYPE_PAWN: return 5;
    default: throw std::string("Unknown figure code passed to PieceToColumn.");
    }
}
