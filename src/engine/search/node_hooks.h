// The hooks by which the search core's nodes call the areas above it: White's
// moves ordered and supplied by the ordering, a white node's moves handed to a
// multithreading level of the runner, the progress callback and the
// problem's scheduler state, the problem's records, the heuristics' names,
// the single-queen mate, the register's depth probe of the scheduler levels,
// and a FindForcedMate level's candidates. Declared here,
// below those areas, and defined by them (the file is named with each hook),
// so the core never includes them; the calls are direct, so a node pays
// nothing for a hook.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/search/search_results.h"

class TChessProblem;

// --- White's moves (engine/ordering/white_moves/white_move_ordering.cpp) ---

// Scores, filters and orders White's candidate moves at a white node before
// it tries them. Returns how many of the re-sorted moves to try;
// *pnTablebaseWins is the number of leading moves the online tablebase proves
// mating within the plies left, *pnPreferred the moves the evaluation pass
// preferred, *pbDlfuSwitchedOn (may be null) is set when the call switched
// SH_DONTLETFIGUREUNBLOCK on. Changes the node's SH mask, HeurParams and
// status bits for its subtree.
int SortWhiteMoves(TChessboard& board, int nMoves, TMove* moves, int* pnTablebaseWins, BYTE* pnPreferred, bool bMidDepth,
                   bool* pbDlfuSwitchedOn);

// --- Move suppliers of the white nodes (engine/ordering/white_moves/white_move_suppliers.cpp) ---

// The man cursor starts at 0 in a node; this value means no man is left.
constexpr BYTE kManCursorExhausted = 64;

bool GenerateNextWhitePieceMoves(const TChessboard& board, TMove* moves, BYTE& count, BYTE& cursor);
BYTE GetZugzwangTriangleQueenMoves(TChessboard& board, TMove* moves);

// --- Multithreading levels (engine/runner/multithreading_level_driver.cpp) ---

// The white node deals its moves to the workers of a multithreading level
// and folds their answers into the node's result (with or without the
// analysis log).
TSearchResult StartMultithreadingLevel(TChessboard& board, BYTE count, TMove* moves, bool bProbeRegister);
TSearchResult StartMultithreadingLevelWithLog(TChessboard& board, BYTE count, TMove* moves, bool bProbeRegister);

// --- Progress and scheduler state (engine/runner/multithreading_levels.cpp) ---

// The process-wide search progress callback (SetSearchProgressCallback,
// engine_entry.h): (position, null) reports a position a thread works on;
// (null, key) says the thread whose ply stack starts at key has ended.
using TProgressCallback = void (*)(const TChessboard* position, const char* text);
// Installed by the shell while solve threads may be reading it.
extern std::atomic<TProgressCallback> g_pfnProgressCallback;

// The problem's found-key-move block (a counted move list the engine entry
// takes from its pool for an all-solutions solve), or null.
const BYTE* GetStopMoveList(const TChessProblem* problem);

// The problem's scheduler-state change (TSchedulerState::TrySet); false when
// the state could not be changed now (the caller retries or gives up).
bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner);

// --- Problem records (engine/runner/problem_records.cpp) ---

// Records a proved key move once, publishes it to the running searches and
// applies the stop-on-n-solutions options.
void AddFoundKeyMove(TChessProblem& problem, const TMove& move);
// The Sea snake applies after the first move: its first-move set is empty
// (every first move) or holds the move.
bool SeaSnakeSetContains(const TChessProblem& problem, const TMove& move);
// The positions known to be mates, stored in the problem's temporary register.
void CopyKnownMatesToRegister(TChessProblem& problem, const TChessboard& position);
// The zugzwang position map holds an entry keyed by a move whose from and to
// squares agree.
bool HasPositionMapEntryWithEqualCounts(const TChessProblem& problem);
// Stores a position known to be a mate in the plies, keyed by its 64 squares.
void AddKnownMatePosition(TChessProblem& problem, const BYTE* squares, WORD plies);
// Position map of the zugzwang preparation: the position after each first move.
void StorePositionMapEntry(TChessProblem& problem, const TChessboard& position, const TMove& move,
                           const std::array<BYTE, 24>& record);

// --- Expected first moves (engine/runner/expected_first_moves.cpp) ---

// Checks the order of White's first moves against the expected order (a
// position given: after ordering them on it). At the first difference the
// expected entry is marked (64 added to its squares) and the solve stopped.
void CompareWithExpectedSortWhiteMoves(TChessProblem& problem, const TMove* moves, BYTE count,
                                       TChessboard* position);

// --- Heuristics catalogue (engine/heuristics/selection/heuristics_catalogue.cpp) ---

// The position's special heuristics with their parameters, as the analysis
// log writes them.
std::string SpecialHeuristics2String(const TChessboard& position);

// --- Single-queen mate (engine/heuristics/mate_patterns/single_queen_mate.cpp) ---

// The single-queen-mate pattern: sets the heuristic when it holds, its mating
// squares (packed, one per byte), the lists of fixed men, and the legal white
// moves under its restriction (the buffer holds kMaxMoves).
bool TrySetSingleQueenMateHeuristic(TChessboard& board);
DWORD GetSingleQueenMateSquares(const TChessboard& board);
void PrepareSingleQueenMateSquareLists(TChessboard& board);
// The same lists written to the caller's records.
void PrepareSingleQueenMateSquareLists(const TChessboard& board, struct TSquareList65& fixedSquares,
                                       struct TSquareList65& takeablePawns);
BYTE GenerateLegalWhiteMovesUnderSingleQueenMate(const TChessboard& position, TMove* moves);

// --- The register's depth probe (engine/runner/scheduler_level.cpp) ---

// The problem's temporary register on the position (White to move) within its
// plies left p, deep in a long search as the short mate tests ask it: 1 a mate
// within p, 0 no mate for at least p, 254 nothing known. With depth 6 or more
// a position the register does not know still answers 1 when White mates in
// one (one ply left) or in two.
TSearchResult ProbeMateWithinDepth(TChessboard& position, WORD depth);

// --- FindForcedMate candidates (engine/forcedmate/level_candidates.cpp) ---

// The level and form of the search context: the Verify form when its
// VerifyHeuristics setting is 1 or its Custom flag is set; a level above 9
// gives no candidate.
BYTE GenerateFFMLevelCandidatesFromContext(TChessboard& board, TMove* list, BYTE flag);
