#include "engine/search/make_move_hooks.h"

// STAND-IN: every hook below lets the move stand and changes nothing until the
// make-move cut-offs and heuristic hooks are built; make-move is then plain chess.

void WhiteMovePromotionLowMaterialHook(TChessboard&, const TMove&) {}

bool WhiteMoveCaptureHooksBeforeRecord(TChessboard&, const TMove&, BYTE, bool) { return true; }

bool WhiteMoveCaptureHooksAfterRecord(TChessboard&, const TMove&, BYTE, int) { return true; }

void WhiteMovePromotionHooks(TChessboard&, const TMove&) {}

void BlackMoveOfficerCapturedHook(TChessboard&, const TMove&, BYTE) {}

void BlackMoveKingMovedHook(TChessboard&, const TMove&) {}

BYTE BlackMoveHooksBeforeRecord(TChessboard&, const TMove&) { return 1; }

void BlackMoveHooksAfterPlies(TChessboard&, const TMove&) {}

BYTE BlackMoveMaterialAndRegisterHooks(TChessboard&, const TMove&, BYTE) { return 1; }

// STAND-IN: answers false (no promoted black man) until the history tests of
// the board queries trace men up the parent chain.
bool IsPromotedBlackPieceForMakeMove(const TChessboard&, int) { return false; }
