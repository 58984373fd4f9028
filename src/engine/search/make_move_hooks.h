// Cut-offs and heuristic side effects that make-move applies at fixed steps
// (low-material and bare-king rules, wrong bishop, unblock list, global
// register decision, relaxations, single-queen rules).
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// Each answers whether the move stands (false: refused) or, for Black,
// BLACK_MOVE_MADE to go on and BLACK_MOVE_MATE_IMPOSSIBLE for "made, but White
// can no longer force mate".
bool WhiteMoveCaptureHooksBeforeRecord(TChessboard& pos, const TMove& move, BYTE captured, bool bPawnCapture);
// bCutOffs false keeps the heuristic and register steps but never refuses.
bool WhiteMoveCaptureHooksAfterRecord(TChessboard& pos, const TMove& move, BYTE captured, int capturedSquare,
                                      bool bCutOffs = true);
// White left with knights only after a capture: false when mate is out of reach.
bool WhiteMoveKnightsOnlyCutOff(TChessboard& pos);
void WhiteMovePromotionHooks(TChessboard& pos, const TMove& move);

// Black has only its king left: false when White cannot mate any more (no
// rook, queen, pawn or knight, and no two bishops on squares of both
// colours); otherwise true, with the bare-king status bit set when it applies.
bool ApplyBareKingRule(TChessboard& pos);

// The wrong-rook-pawn marker (a lone white bishop that does not control the
// promotion square of White's rook pawns) after a white move onto `to`, made
// by a pawn (bPawnMoved, also when it promoted) or by another man.
void UpdateWrongRookPawnMarker(TChessboard& pos, int to, bool bPawnMoved);

void BlackMoveOfficerCapturedHook(TChessboard& pos, const TMove& move, BYTE captured);
void BlackMoveKingMovedHook(TChessboard& pos, const TMove& move);
// bDrawCutOffs false leaves out the lone-pawn draws (never 255 then).
TMakeMoveResult BlackMoveHooksBeforeRecord(TChessboard& pos, const TMove& move, bool bDrawCutOffs = true);
void BlackMoveHooksAfterPlies(TChessboard& pos, const TMove& move);
// Which cut-offs Black's make-move applies: the search's all, the board's
// make-move only the wrong-bishop draw (with the register decision), the replay none.
enum class TBlackMoveCutOffs { All, WrongBishopDrawOnly, None };
TMakeMoveResult BlackMoveMaterialAndRegisterHooks(TChessboard& pos, const TMove& move, BYTE captured,
                                       TBlackMoveCutOffs cutOffs = TBlackMoveCutOffs::All);
// The minor-piece material cut-off alone (255 cut off), for searches outside a problem.
TMakeMoveResult BlackMoveMinorMaterialCutOff(TChessboard& pos, BYTE captured);

// True when the black man on the square got there by a black promotion.
bool IsPromotedBlackPieceForMakeMove(const TChessboard& parent, int square);
