// The single-thread solve entry of a position with White to move: it prepares
// the root, then runs up to three passes over White's first moves (a quick pass
// from the registers and short mate tests, a pass under the active heuristics
// and a pass with relaxed heuristics or none) and collects every key it finds.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "engine/search/nodes/post_move_heuristics.h"
#include "engine/search/solve_mode.h"

class TChessProblem;

// How a solve of the root ended.
enum class TSolveCode : BYTE {
    NoKey,
    KeyFound,
    // The prepared root lacks a heuristic the problem requires.
    RequiredHeuristicsMissing,
    // A multithreaded start with four keys or more already listed: the
    // caller rather splits the work.
    EarlyReturn,
    // Several first moves rated as forcing: the caller rather splits the work
    // over them (TSolveResult::nForcingMoves tells how many).
    ForcingFirstMoves,
    // Asked to stop after the guards, before any search.
    CheckOnly,
};

struct TSolveResult {
    TSolveCode code = TSolveCode::NoKey;
    // With ForcingFirstMoves: the forcing first moves, 2 to 127.
    int nForcingMoves = 0;

    bool IsKeyFound() const { return code == TSolveCode::KeyFound; }
};

// How a solve runs.
struct TSolveOptions {
    // The closing pass runs only under the edge or surrounded-king heuristics.
    bool bLimitSecondPass = false;
    // The solve may end early (EarlyReturn, ForcingFirstMoves) so the caller can split the work.
    bool bAllowEarlyReturn = false;
    // The temporary register starts empty (as the settings allow) with the problem's proven mates.
    bool bFreshStart = false;
    // A deep root (more than 3 plies) ends with CheckOnly right after its first moves are prepared, its known
    // keys listed and the required heuristics checked, before any shortcut or pass.
    bool bCheckOnly = false;
    // The problem's solutions callback is called once more at the end, without
    // text: its display of the keys found so far is reset.
    bool bFinalNotice = false;
    // The first pass of a fresh start: 0 quick, 1 under the heuristics, 2 relaxed or without them.
    BYTE nStartPass = 0;
};

// Solves the root (White to move) with the given plies left (2n - 1 for a
// mate in n); keys are appended to `solutions` without duplicates. Plies of 0
// or of more than a search context holds, and a root without its context or
// problem, throw a ChessException (the last is checked as an invariant too).
TSolveResult SolveProblem(TChessboard* root, WORD plies, TMoveVector& solutions, const TSolveOptions& options);
// The same solve writing the thread's analysis log (setting LogMoves); the
// log is closed on every way out.
TSolveResult SolveProblemWithLog(TChessboard* root, WORD plies, TMoveVector& solutions, const TSolveOptions& options);

// Takes the problem's heuristics snapshot anew from the position when it is
// empty, of a lower level, or of the same level for another board.
void RememberSolvedRoot(TChessProblem& problem, const TChessboard& position);

// Solve entry (engine/runner/solve_entry.cpp).
bool SwapKingOnEdgeForSurroundedKing(TChessboard& board);

// The pre-tests of a first move played from R on S; true skips it for this
// pass. With bSetAsideSeparatedBishop (the root of a solve from a later
// position) a separated black bishop of S is set aside in pass 1; the
// first-move workers have no such step. pCutReason, when given, receives the
// SH_ bit of a post-move cut (and stays 0 for the other skips), for the
// analysis log. caller: whose form the post-move cuts take (the logging
// solve's root takes the refutation nodes' form).
bool IsSkippedByPreTests(const TChessboard& R, TChessboard& S, const TMove& move, BYTE pass, bool bSetAsideSeparatedBishop,
                         DWORD* pCutReason = nullptr, TPostMoveCaller caller = TPostMoveCaller::WhiteNode);
