// Forsyth-Edwards text of positions: piece letters, placement parsing and the
// placement shifts used by the position editor and the search for similar
// positions. The reading and writing of whole positions are members of
// TChessboard (declared in board/chessboard.h, defined in fen.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "board/chessboard.h"

// Piece type of a letter of either case: K 1, P 2, B or G 4, R or W 8, Q or H 12,
// N or S 16. Throws the std::string "Unknown figure letter: " plus the letter.
BYTE FigureLetterToType(char letter);

// Whether the text reads as a position (SetFromFEN on a scratch position);
// the exceptions of SetFromFEN pass through.
bool IsValidFEN(const std::string& text);

// Decodes a position-id text into 64 squares; false when the text is no id
// or cannot be decoded. Throws nothing; the squares change only on success.
bool SetPositionFromIdText(BYTE (&squares)[64], std::string_view text);

// Reads one rank group of a placement from index start into out (piece codes,
// 0 for empty; never more than 8 squares; unknown characters are skipped).
// Returns the index after the group, and after its '/' when one follows.
std::size_t ParseFenRank(std::string_view placement, std::size_t start, BYTE (&out)[8]);

// Placement shifted by one rank or file; lost receives the men pushed off the
// board. The vertical shifts of a text without '/' give an empty text.
std::string ShiftFenUp(std::string_view placement, BYTE& lost);
std::string ShiftFenDown(std::string_view placement, BYTE& lost);
std::string ShiftFenRight(std::string_view placement, BYTE& lost);
std::string ShiftFenLeft(std::string_view placement, BYTE& lost);
