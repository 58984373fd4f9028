// The root services of a solve: the heuristics request and the
// global-register decision, which the first-move preparation
// (engine/heuristics/selection), the solve entry and the first-move drivers,
// the shell and the tests ask. They read only the problem's solving record,
// the engine settings and the global registers, so they are the search
// core's (engine/search/nodes/root_services.cpp).
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// The heuristics request of the first-move preparation: when every solve or this one is to
// ask, the problem's request is called; false when the user cancelled (the problem is then
// marked cancelled and its solve stopped for every branch).
bool AskForSolveHeuristics(TChessboard& root, BYTE count, const TMove* moves);
// The form of the permission rule: a solve asks the register only from 11 plies on, through the
// search's gate, and a register read from disk only from 13 plies on; the regression run's
// tablebase requirement, in a quicker-mate test with additional moves, asks without all three.
struct TGlobalRegisterRuleForm {
    bool bFromElevenPlies = true;
    bool bDiskFromThirteenPlies = true;
    bool bGated = true;
};
// Sets or clears the global-register permission of the position (status bit 0x800).
void DecideGlobalRegisterPermission(TChessboard& position, WORD plies, TGlobalRegisterRuleForm form = {});

// A position with more than five men beside the kings: whether the global
// register may be asked about it, must not be, or the rule for few men does
// not decide (the plain loaded-register test does).
enum class TManyMenRegisterRule { NotDecided, Forbidden, AskRegister };
TManyMenRegisterRule JudgeRegisterUseWithManyMen(TChessboard& position);
