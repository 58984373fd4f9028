// The hook by which the heuristics and the orderings ask the forced-mate
// search: declared here, below the forced-mate search, and defined by it
// (engine/forcedmate), which the heuristics never include. The calls are
// direct, so a caller pays nothing for the hook.
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

namespace ffm {

// The queen-move cap of the verdict's checking search: after a white queen
// move, with Black short of free officers, the replies are searched with at
// most four moves.
inline constexpr bool QCap = true;
inline constexpr bool NoQCap = false;

// The room a caller gives GenerateFFMCandidatesFromContext: the generators'
// list capacity.
inline constexpr int kFirstTierListRoom = 248;

} // namespace ffm

// The heuristic verdict's forced-mate searches, White to move: 1 when White
// mates within min(2 * nMoves - 1, plies left) plies playing only the forcing
// candidates of the level (3: threats, raised where the line repeats; 0:
// checks only, with a level-3 continuation after a knight-check cycle), else 0.
// The verdict enters <3> with 4 moves and <0, QCap> with 10. A 0 proves
// nothing about quieter mates; a stop or an abort answers 0, a search given
// up for a reorder request SEARCH_INTERRUPTED (neither a mate nor a refutation).
// Defined in engine/forcedmate/ffm_verdict_node.cpp and ffm_queen_cap_nodes.cpp.
template <int Level, bool bQueenCap = ffm::NoQCap>
TSearchResult FindMateFFMForIsMateDoubtful(TChessboard& board, WORD nMoves);
template <> TSearchResult FindMateFFMForIsMateDoubtful<3, ffm::NoQCap>(TChessboard& board, WORD nMoves);
template <> TSearchResult FindMateFFMForIsMateDoubtful<0, ffm::QCap>(TChessboard& board, WORD nMoves);
template <> TSearchResult FindMateFFMForIsMateDoubtful<3, ffm::QCap>(TChessboard& board, WORD nMoves);

// The move evaluators' forced-mate search, White to move, budget 2 to 8 White
// moves: 1 when White mates within the budget (and the plies left) with the
// Verify candidates of level 2 (the evaluators' entry) or 3, else 0
// (SEARCH_INTERRUPTED when given up for a reorder request).
// Defined in engine/forcedmate/ffm_evaluator_nodes.cpp.
template <int Level>
TSearchResult FindMateFFMForMoveEvaluation(TChessboard& board, WORD moves);
template <> TSearchResult FindMateFFMForMoveEvaluation<2>(TChessboard& board, WORD moves);
template <> TSearchResult FindMateFFMForMoveEvaluation<3>(TChessboard& board, WORD moves);

// Whether White keeps a forcing candidate at the search context's
// FindForcedMate level, as the black-reply ordering asks it about the
// position a reply reaches (White to move): the candidates of the first
// tier of the context's level and form that yields, written from the start
// of the list (room for 248 moves), or the tail's when none does; their
// count, 0 above level 9 (the list untouched then). The flag is the
// knight-check-cycle answer of the position. The position is left as it was.
// Defined in engine/forcedmate/first_tier_candidates.cpp.
BYTE GenerateFFMCandidatesFromContext(TChessboard& board, TMove* list, BYTE flag);

// The black move gives up the only guard of the empty promotion square in
// front of the white pawn on `pawn`. Defined in
// engine/forcedmate/threat_predicates.cpp.
bool DoesBlackMoveReleasePromotionSquare(TChessboard& board, const TMove& move, int pawn);
