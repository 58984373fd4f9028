// The single-thread solve entry of a position with White to move: it prepares
// the root, then runs up to three passes over White's first moves (a quick pass
// from the registers and short mate tests, a pass under the active heuristics
// and a pass with relaxed heuristics or none) and collects every key it finds.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "engine/search/solve_mode.h"

class TChessProblem;

// Results of SolveProblem besides 256 - n (the early return of a root with n
// first moves already rated as forcing).
enum : BYTE {
    SOLVE_NO_KEY = 0,
    SOLVE_KEY_FOUND = 1,
    SOLVE_REQUIRED_HEURISTICS_MISSING = 127,
    SOLVE_EARLY_RETURN = 252,
    SOLVE_CHECK_ONLY = 255,
};

// Solves the root (White to move) with the given plies left (2n - 1 for a
// mate in n); keys are appended to `solutions` without duplicates.
BYTE SolveProblem(TChessboard* root, WORD plies, TMoveVector& solutions, bool bLimitSecondPass, bool bAllowEarlyReturn,
                  bool bFreshStart, bool bCheckOnly, bool bFinalNotice, BYTE nStartPass);
// The same solve writing the thread's analysis log (setting LogMoves); the
// log is closed on every way out.
BYTE SolveProblemWithLog(TChessboard* root, WORD plies, TMoveVector& solutions, bool bLimitSecondPass, bool bAllowEarlyReturn,
                         bool bFreshStart, bool bCheckOnly, bool bFinalNotice, BYTE nStartPass);

// Takes the problem's heuristics snapshot anew from the position when it is
// empty, of a lower level, or of the same level for another board.
void RememberSolvedRoot(TChessProblem& problem, const TChessboard& position);

// Solve entry (engine/runner/solve_entry.cpp).
bool SwapKingOnEdgeForSurroundedKing(TChessboard& board);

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
