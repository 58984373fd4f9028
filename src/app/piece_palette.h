// Columns of the piece palette shown in the position-setting mode.
#pragma once

#include <cstdint>

// Left edge and cell width of the palette in the right panel.
constexpr int kPaletteLeft = 430;
constexpr int kPaletteCellWidth = 32;

// Colourless piece code of a palette column (0 king .. 5 pawn; column 6, the
// palette's right edge, is a pawn too). Throws the text "Cannot convert
// column to piece." for a column above 6.
std::uint8_t ColumnToPiece(std::uint8_t column);

// Column of a piece chosen in the palette, by its low five bits (the colour
// is ignored); 255 for no piece. Throws "Unknown figure code passed to
// PieceToColumn." for any other code.
std::uint8_t PieceToColumn(std::uint8_t paletteSelection);
