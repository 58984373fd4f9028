// Cut-offs and heuristic side effects that make-move applies at fixed steps
// (low-material and bare-king rules, wrong bishop, unblock list, global
// register decision, relaxations, single-queen rules). They read the
// position and play no move: the two that would search, the key-white-figure
// test of a king move and the mate test of the two-knights material rule,
// are left owed in the make-move's answer (TOwedBlackMoveCuts) for the step
// after make-move (SettleOwedBlackMoveCuts, search/make_move/make_move_black.h).
#pragma once

#include "board/chessboard.h"
#include "engine/search/make_move/black_move_made.h"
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
// Which check of a new queen lifts the king-zone heuristics: the search's
// make-move takes the queen's check also beside a check its move uncovered (a
// double check); the make-moves outside the search take only a check whose
// checker is the queen itself.
enum class TQueenPromotionCheck { AloneOrInDoubleCheck, AloneOnly };
void WhiteMovePromotionHooks(TChessboard& pos, const TMove& move, TQueenPromotionCheck queenCheck);

// Black has only its king left: false when White cannot mate any more (no
// rook, queen, pawn or knight, and no two bishops on squares of both
// colours); otherwise true, with the bare-king status bit set when it applies.
bool ApplyBareKingRule(TChessboard& pos);

// The wrong-rook-pawn marker (a lone white bishop that does not control the
// promotion square of White's rook pawns) after a white move onto `to`, made
// by a pawn (bPawnMoved, also when it promoted) or by another man.
void UpdateWrongRookPawnMarker(TChessboard& pos, int to, bool bPawnMoved);

void BlackMoveOfficerCapturedHook(TChessboard& pos, const TMove& move, BYTE captured);
// A king move under the key-white-figure heuristic off the key figure's line
// owes the test whether a checking move still leads somewhere new (its
// position kept in `owed`); with too few plies left it switches the
// heuristic off at once.
void BlackMoveKingMovedHook(TChessboard& pos, const TMove& move, TOwedBlackMoveCuts& owed);
// The key-white-figure heuristic off (the owed test found no checking move).
void SwitchOffKeyWhiteFigure(TChessboard& pos);
// bDrawCutOffs false leaves out the lone-pawn draws (never 255 then).
TMakeMoveResult BlackMoveHooksBeforeRecord(TChessboard& pos, const TMove& move, bool bDrawCutOffs = true);
void BlackMoveHooksAfterPlies(TChessboard& pos, const TMove& move);
// Which cut-offs Black's make-move applies: the search's all, the board's
// make-move only the wrong-bishop draw (with the register decision), the replay none.
enum class TBlackMoveCutOffs { All, WrongBishopDrawOnly, None };
// With all cut-offs, a mate test the material rules owe stops the hooks
// there: the rest (and make-move's clearing of the repetition entry) waits for
// the test, which is left in `owed`.
TMakeMoveResult BlackMoveMaterialAndRegisterHooks(TChessboard& pos, const TMove& move, BYTE captured,
                                       TBlackMoveCutOffs cutOffs, TOwedBlackMoveCuts& owed);
// What the hooks above left for after a mate test that found the mate: the
// minor-material mark, the rules after the material rules, the single-queen
// set-up, the repetition entry.
TMakeMoveResult BlackMoveHooksAfterMateTest(TChessboard& pos, const TMove& move, BYTE captured);
// The minor-piece material cut-off alone (255 cut off), for searches outside
// a problem; its mate test is owed as above, with nothing waiting for it.
TMakeMoveResult BlackMoveMinorMaterialCutOff(TChessboard& pos, const TMove& move, BYTE captured, TOwedBlackMoveCuts& owed);

// The single-queen rules after Black's move (`captured` the man it took): a
// lone queen against a weakened Black may switch the single-queen-mate
// heuristic on, tried with White's one minor piece lifted off the board and
// put back. Make-move only owes it (TOwedBlackMoveCuts); the step after it runs it.
void ApplySingleQueenSetUp(TChessboard& pos, const TMove& move, BYTE captured);
