// Scores of White's first moves and the order in which the solve tries them.
#pragma once

#include <map>
#include <set>

#include "board/move_marks.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "problems/chess_problem.h"

// The marks of a first move's flag byte (kFirstMoveFewAnswers,
// kFirstMoveQuietThreat) are named in board/move_marks.h.

// The check map: a first move's check level, its check plus a discovered or
// double check (0, 1 or 2).
using TCheckLevels = std::map<TMove, BYTE, TMoveIdentityLess>;

// What one preparation of the first moves keeps between its steps.
struct TFirstMovePreparation {
    TFirstMoveMap answers;    // the answer map: key -> moves
    TFirstMoveMap firstMoves; // the first-move map the automatic choice reads
    TCheckLevels checkLevels;
    std::map<TSquares64, std::set<TMove, TMoveIdentityLess>> boardGroups;
    std::set<TMove, TMoveIdentityLess> zugzwangTargets;
    bool bPromotion = false;        // a white pawn on the seventh rank promotes at once safely
    bool bSeaSnakeDetected = false; // the Sea snake was detected by this preparation
};

// Every board whose group holds two or more different first moves joins the
// problem's shared reply boards, which the evaluators two plies below the root
// look up. Only at the root, before any worker of the solve exists.
void RecordSharedReplyBoards(TChessProblem& problem, const TFirstMovePreparation& prep);

struct TWhiteMoveEvaluation;

// The answer-map key of a scored first move: the score s plus five times the
// moving man's value v when the record weighs material, divided by 5 when the
// record says so. A black pawn taken (en passant too) near a black king on its
// last two ranks, without the weight, first costs s a quarter; s comes back
// so lowered, for the first-move map.
std::int32_t FirstMoveAnswerKey(const TChessboard& root, const TWhiteMoveEvaluation& record, const TMove& move, int& s, int v);
// Evaluates and scores each move, filling the maps and the problem's sets.
void ScoreFirstWhiteMoves(TChessboard& root, BYTE count, TMove* moves, TFirstMovePreparation& prep);
// Puts the moves in the order the solve tries them; answers how many to
// search. knownMates is set to the number of leading moves that mate already.
BYTE OrderFirstWhiteMoves(TChessboard& root, BYTE count, TMove* moves, BYTE& knownMates, TFirstMovePreparation& prep);
// The pass of the problem's sort indications (when they are usable here) over
// the first w moves of the list, as the answer-count order runs it after
// each key's moves: a match with "~" goes to the end of the w moves, another
// match to the front. A move's check level is read from the check map.
void ApplySortIndicationsToWrittenMoves(TChessboard& root, TMove* moves, int w, const TCheckLevels& checkLevels);
// The answer count under which the answer map files the move; throws
// "Error in GetAnswerCountFromMap!" when it is not filed.
std::int32_t GetAnswerCountFromMap(const TMove& move, const TFirstMoveMap& answers);
