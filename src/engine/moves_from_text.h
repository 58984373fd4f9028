// Moves from text: reading long and short notation against a position,
// playing a move or a numbered move list, and the legality tests of moves
// that come from outside.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "board/chessboard.h"

// Throws ChessException "Short notation not supported.".
[[noreturn]] void ThrowShortNotationNotSupported();

// The square of the man of the given piece byte (a bare type takes the colour
// of the side to move) that can move to `destination`; the disambiguation
// character (a file letter or rank digit, space for none) picks among several.
// Throws the std::string "Error in FindPosFrom()" unless exactly one is found.
int FindPosFrom(const TChessboard& position, BYTE piece, int destination, char disambiguation);

// Called with the played move as a word and -1.
using TMovePlayedCallback = std::function<void(DWORD, int)>;

// Plays one move in long or short notation on the position's next slot; the
// new position, or null for any failure (nothing is thrown).
TChessboard* MakeMove(const TChessboard& position, const std::string& text, const TMovePlayedCallback& played = {});

// Plays a numbered move list ("1. e2-e4 e7-e5 2. Ng1-f3"); the last position,
// or null when a move fails or a token is 15 characters or longer. The position
// itself is the answer to a text without moves.
TChessboard* ReplayMoveText(TChessboard& position, const std::string& text,
                            const TMovePlayedCallback& played = {});

// Moves from text (engine/moves_from_text.cpp). ParseMoveDescription reads a
// long-notation move legal here and throws ChessException saying why not;
// ParseShortMoveText gives the long form of a short one, nothing for text
// already long (FindPosFrom's string passes through).
TMove ParseMoveDescription(const TChessboard& board, TMove& move, const char* text);
std::optional<std::string> ParseShortMoveText(const TChessboard& board, const std::string& text);

// The move is among the man's moves and the board's make-move accepts it. The
// move is taken by value: it may be the last move of a position standing in
// the very slot the copy is played on (a solve's key in the child slot).
bool IsLegalMove(const TChessboard& board, TMove move);

// A stored variant move fits the man its text names and the board.
bool IsStoredVariantMoveValid(const TChessboard& board, const struct TVariantMove& stored);
