// Which first moves does the tablebase keep, and which quiet mate threats are safe?
// Services of the root preparation: the tablebase cut of the first moves and
// the count of safe quiet mate threats.
#pragma once

#include "board/chessboard.h"

// Keeps, in order, the moves the tablebase scores win within the plies left,
// win without a distance, or leave unscored; when no move of the map
// qualifies the list stays whole. Moves match by from, to and promotion type.
// Answers the new count. Out of memory ends the solve with a ChessException.
BYTE KeepTablebaseWinningMoves(const TChessboard& board, TMove* moves, BYTE count, const TWhiteMoveScoreMap& map);

// White to move: the moves that threaten mate (in one, or after a black
// pass) without giving check and without leaving the moved man en prise.
BYTE CountSafeQuietMateThreats(TChessboard& board, BYTE count, const TMove* moves);

// Under SH_SEASNAKE, before the search starts: fills the problem's king
// field-set cache for the start position (unless it has an entry for the
// pendulum fields), replaces the problem's white-man target map and, when
// the context's Sea snake analysis flag is set, the advancing pawns, from
// the blockade analysis. Out of memory ends the solve with a ChessException;
// the problem's target map is replaced only once everything is built.
void PrepareSeaSnakeFieldSet(TChessboard& board);

// The tablebase levels are asked for, by the setting or the problem's option.
bool UsesTablebaseLevels(const TChessboard& board);
// The start position, with the tablebase levels asked for, fewer than six men
// besides the kings and at least 13 plies left, is covered by no global
// register and the online tablebase's answer (asked through the
// pre-evaluation's source) gives some move a definite distance to mate (a
// score other than draw, a win without distance, no score and a loss).
// Decides on the global register on the way.
bool HasTablebaseWinAtDistance(TChessboard& board);

// The cached tablebase answers as the root preparation reads them (no network
// request): the shell sets the reader; without one there is no answer.
void SetCachedTablebaseSource(TWhiteMoveTablebaseSource source);
bool ReadCachedTablebaseScores(const TChessboard& board, TWhiteMoveScoreMap& map);
