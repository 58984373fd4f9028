// Root steps that the single-thread solve entry and the first-move parallel
// drivers share: the preparation of White's first moves, the relaxation of
// the heuristics, the global-register decision and the pre-tests of a first
// move. Defined with the solve entry unless noted (some still answer as stand-ins).
#pragma once

#include <utility>

#include "board/chessboard.h"

// The root preparation (engine/heuristics/selection): orders (and may filter)
// the first moves, count in and out; answers how many keys it already knows,
// standing first in the list.
BYTE PrepareFirstWhiteMoves(TChessboard& root, BYTE& count, TMove* moves);
// The heuristics request of the first-move preparation: when every solve or this one is to
// ask, the problem's request is called; false when the user cancelled (the problem is then
// marked cancelled and its solve stopped for every branch).
bool AskForSolveHeuristics(TChessboard& root, BYTE count, const TMove* moves);
// Relaxation steps of the root's heuristics, counted on copies: (all, taken by the time rule).
std::pair<int, int> CountRelaxationSteps(TChessboard& root);
// The automatic choice of the preliminary FindForcedMate heuristics
// (engine/heuristics/selection); answers the result word for the status word.
bool ApplyPreliminaryFFMHeuristics(TChessboard& board);
// One relaxation step of the position's SH_ mask (engine/heuristics/relaxation):
// 0 when none is left, 1 a step was taken, 0xFF a step of the time rule (bit 7).
DWORD TryRelaxSpecialHeuristics(TChessboard& position);
// The FindForcedMate pass over the context's hint move, without and with the
// analysis log (engine/forcedmate/ffm_pass.cpp): 1 when the move forces mate
// at the context's level, 0 when the pass does not decide it.
BYTE FindMateFFMPass(TChessboard& root);
BYTE FindMateFFMPassWithLog(TChessboard& root);
// Sets or clears the global-register permission of the position (status bit 0x800).
void DecideGlobalRegisterPermission(TChessboard& position, WORD plies);
// A position with more than five men beside the kings: whether the global
// register may be asked about it, must not be, or the rule for few men does
// not decide (the plain loaded-register test does).
enum class TManyMenRegisterRule { NotDecided, Forbidden, AskRegister };
TManyMenRegisterRule JudgeRegisterUseWithManyMen(TChessboard& position);
// The pre-tests of a first move played from R on S; true skips it for this
// pass. pCutReason, when given, receives the SH_ bit of a post-move cut (and
// stays 0 for the other skips), for the analysis log.
bool IsSkippedByPreTests(const TChessboard& R, TChessboard& S, const TMove& move, BYTE pass, bool bLaterPosition,
                         DWORD* pCutReason = nullptr);
