// Moves from text: reading long and short notation against a position,
// playing a move or a numbered move list, and the legality tests of moves
// that come from outside (members declared in board/chessboard.h).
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
// or null when a move fails or a token is 15 characters or longer.
TChessboard* ReplayMoveText(const TChessboard& position, const std::string& text,
                            const TMovePlayedCallback& played = {});
