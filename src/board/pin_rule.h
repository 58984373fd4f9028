// The pin rule the legality filters share with the move generators: a
// non-king move from -> to of a man of the given side exposes its king when
// the man stands on a line of the king, the move leaves that line and the man
// is pinned there.
#pragma once

#include "board/chessboard.h"

bool IsWhiteMoveBlockedByPin(const TChessboard& pos, int from, int to);
bool IsBlackMoveBlockedByPin(const TChessboard& pos, int from, int to);
