// The hooks by which the position predicates ask the heuristics, the
// ordering and the forced-mate search above them: the blocking-figure counts,
// the safe moves and checks of a white man, White's mobility, the route
// tests, the pinning move's refutation, the forcing primitives, the piece
// wins and the pawn races. Declared here, below those areas, and defined by
// them (the file is named with each hook); each defining area's own header
// includes this one, so each call has one declaration and the predicates
// never include the area. The calls are direct, so they cost nothing. The
// plain board questions are the board's.
#pragma once

#include "board/chessboard.h"

// --- The blocking-figure list (engine/heuristics/blockades/blocking_figures.cpp) ---


// Drops the entry at the index from the context's blocking-figure list and
// lowers the count (the caller's, or with null the list's own).
void RemoveBlockingFigureEntry(TChessboard& board, BYTE index, BYTE* count);

// After White's move: a listed figure next to its destination along one of
// its lines.
bool IsSquareNearListedPiece(const TChessboard& board, int square);

// --- The evaluator's predicates (engine/ordering/evaluator/evaluator_predicates.cpp) ---

// A listed figure that attacks the square and is free to take there.
bool DoesUnpinnedListedFigureAttackSquare(const TChessboard& board, int target);

// --- Moves of one white man (engine/heuristics/checks/white_piece_checks.cpp) ---

// The white man on the square has a checking move, played on a child, after
// which Black cannot take it at once (with Black to move, not in check, the
// question is asked after Black's pass).
bool HasWhitePieceSafeMove(TChessboard& board, int square, BYTE unused = 0);

// White has a check whose checker Black cannot simply take (Black passes
// first when to move and not in check; false when Black is to move in check),
// skipping checks that repeat an earlier position of the line.
bool HasNonRepeatingWhiteSafeCheck(TChessboard& board);

// --- A safe checking move of one white man (engine/heuristics/checks/safe_checking_move.cpp) ---

// The white man on the square has a checking move Black cannot answer by
// taking it; the checks are built from the geometry of the two kings.
bool HasWhiteFigureDirectionalMove(const TChessboard& board, int square, BYTE unused = 0);

// --- White's mobility (engine/heuristics/mobility/mobility_counts.cpp) ---

// The white men that have a legal move (with Black to move, after Black's
// pass; 0 when Black is to move in check).
BYTE CountMobileWhiteMen(TChessboard& board);

// --- Route escapes (engine/heuristics/routes/route_escape_checks.cpp) ---

// White in check: the king steps onto the first square or next to the
// second, the captures of the checking man by men whose line or jump also
// reaches the second square, and the king steps that uncover a white line
// to it; order keys 0. Returns the number written (kMaxMoves at most).
BYTE GenerateWhiteRouteMovesOutOfCheck(TChessboard& board, int first, int second, TMove* out);

// Black to move: some reply other than the excluded one (its from and to)
// escapes White's short mate.
bool HasBlackReplyEscapingShortMateExcept(TChessboard& board, int excludedFrom, int excludedTo);

// --- The route filter's checks (engine/ordering/shared/route_filter_checks.cpp) ---

// A pinning move found by DoesWhiteMovePinBlackMan (board/white_move_checks.h)
// fails: with 14 plies left or more, the man next to the black king and its
// route square too, White's force thin
// (or the edge pattern of SH_KEEPKINGONTHEEDGE), the move discovering no
// check: the move is refused, it repeats an earlier position of the line, or
// a black king step next to the route square leaves White no route move but
// ones of key 1. Uses the search context's next nodes.
bool IsPinningMoveRefuted(TChessboard& position, const TMove& move, int manSquare, int routeSquare);

// --- Forcing primitives (engine/forcedmate/forcing_primitives.cpp) ---

// Black to move, not in check: Black has exactly one legal move.
bool HasBlackExactlyOneLegalMove(TChessboard& board);

// --- Piece wins (engine/heuristics/material_gain/piece_win_predicates.cpp) ---

// Whether a pawn that White can take after its move has lost it: the
// threatened-man test lets pawns off, the bishop-held pawn test of the
// heuristic predicates counts them as lost like any other man.
enum class TPawnLoss { Exempt, Counted };

// The black man on the square has a move that neither loses the man (a
// figure taken or en prise), nor Black's queen on the diagonal it opens, nor
// allows a mate in one. White to move: the answer after White passes; White in
// check: 0 when some evasion takes the man or leaves it without such a move.
bool HasBlackManSafeMove(TChessboard& position, int square, TPawnLoss pawns = TPawnLoss::Exempt);

// --- Pawn races (engine/heuristics/promotion_races/pawn_races.cpp) ---

// The white pawn on the square promotes in time: no free black officer stops it.
bool CanWhitePawnPromoteInTime(TChessboard& board, int square);

// The black pawn that just moved attacks a white officer, or threatens to.
bool DoesMovedBlackPawnThreatenWhitePiece(const TChessboard& board);
