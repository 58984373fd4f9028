// The heuristic verdict's level-3 forced-mate node, FindMateFFMForIsMateDoubtful<3>
// (declared here with its queen-capped siblings; the verdict reaches them
// through FindMateFFMForHeuristics, engine/search/forced_mate_hook.h):
// a self-contained search of White's level-3 candidates (level 4 or 5 where
// the line repeats) against every reply Black's NoVerify ordering keeps. It
// probes and fills the temporary register, runs the quicker-mate test under
// an empty mask first, and publishes its lists while it runs.
#pragma once

#include "engine/search/forced_mate_hook.h"

namespace ffm {

// The queen-move cap of the verdict's checking search: after a white queen
// move, with Black short of free officers, the replies are searched with at
// most four moves.
inline constexpr bool QCap = true;
inline constexpr bool NoQCap = false;

} // namespace ffm

// The heuristic verdict's forced-mate searches, White to move: 1 when White
// mates within min(2 * nMoves - 1, plies left) plies playing only the forcing
// candidates of the level (3: threats, raised where the line repeats; 0:
// checks only, with a level-3 continuation after a knight-check cycle), else 0.
// The verdict enters <3> with 4 moves and <0, QCap> with 10. A 0 proves
// nothing about quieter mates; a stop or an abort answers 0 (so may a request for the node's
// own plies: the candidate it cut short fails), a reorder request above the node SEARCH_INTERRUPTED.
// Defined in engine/forcedmate/ffm_verdict_node.cpp and ffm_queen_cap_nodes.cpp.
template <int Level, bool bQueenCap = ffm::NoQCap>
TSearchResult FindMateFFMForIsMateDoubtful(TChessboard& board, WORD nMoves);
template <> TSearchResult FindMateFFMForIsMateDoubtful<3, ffm::NoQCap>(TChessboard& board, WORD nMoves);
template <> TSearchResult FindMateFFMForIsMateDoubtful<0, ffm::QCap>(TChessboard& board, WORD nMoves);
template <> TSearchResult FindMateFFMForIsMateDoubtful<3, ffm::QCap>(TChessboard& board, WORD nMoves);
