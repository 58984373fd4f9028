// Depths at which a solve from a later position looks for mate: the shortest
// mates first, then the full depth.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "board/chessboard.h"

// The depths in plies, in increasing order, for a position with White to
// move and `plies` left: the full depth, 1, the shortest mate the temporary
// register knows (when 0 < registerPlies < plies), then 3, 5, 7, 9, 11 and 13
// as the plies allow (13 only without the zugzwang-triangle heuristic, a
// marked line, a preset heuristics setting that the register did not
// confirm, or a queen-against-rook pattern the position matches).
enum class THeuristicsSetting : bool { Chosen, Preset }; // chosen for the solve, or restored from a solved root
std::vector<WORD> BuildDepthLadder(const TChessboard& position, WORD plies, std::int16_t registerPlies,
                                   THeuristicsSetting heuristics);

// White to move after Black's reply in the pre-analysis: do the material
// rules refute White's move (White cannot force mate with what is left), or
// leave the reply undecided?
enum class TMaterialRuling { Refutes, Undecided };
TMaterialRuling JudgeByMaterialRules(TChessboard& position);

// White's moves of a later position decided by the global register and the
// material rules, without a search: key 0 no mate, 1 mate at once, k + 2 when
// the worst reply leaves a mate of k plies by the register.
struct TRegisterPreAnalysis {
    bool bDecided = false;
    std::map<WORD, std::vector<TMove>> byKey;
};
// Decides every white move or none (one reply that neither the register nor
// the rules settle abandons it). The position's SH_ mask and parameters are
// as before afterwards.
TRegisterPreAnalysis PreAnalyseByGlobalRegister(TChessboard& position);
