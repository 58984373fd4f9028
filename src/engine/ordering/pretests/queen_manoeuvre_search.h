// The queen manoeuvre towards a target placement in which Black moves only
// its king at the black levels (queen_manoeuvre_search.cpp). Its white
// levels and deeper lines are those of the manoeuvre against every reply
// (engine/heuristics/manoeuvres/queen_manoeuvre.h), which calls back here for its
// tempo lines.
#pragma once

#include "board/chessboard.h"

struct TMoveTreeLevel;

// Plies odd: White to move, even: Black to move (0 fails). Only the 64
// squares of target are compared. At a black level every legal king move
// must be answered by a quick mate or a successful deeper search; no legal
// king move, or the king on the eighth rank in front of a white pawn, is a
// success. bKingMoved is handed on as set; with bTempo a single legal king
// move lets White try a pass at the next white level. On success the level
// holds the proved lines; a failing call leaves it as it was. Moves are
// made on the next nodes; false when the thread is to stop or pause.
bool SearchQueenManoeuvreToPosition(TChessboard& board, WORD plies, TMoveTreeLevel& level, const TChessboard& target,
                                    bool bKingMoved, bool bTempo);
