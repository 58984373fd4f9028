/*
 * Supplies and reorders white moves for the special heuristics. Two routines depend on the map
 * from GetZugzwangMap, which is null here, so they end early with 0 or false. Another moves queen
 * moves to the front of a list already generated. The last runs a search of its own, changing the
 * board's heuristic mask and parameters, and adds the key moves found to the caller's list.
 */
#include "engine/search/move_list_routines.h"

#include <set>

#include "engine/runner/multithreading_levels.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "problems/special_heuristics.h"

const TZugzwangMap* GetZugzwangMap(const TChessProblem*) { return nullptr; }

BYTE TChessboard::CollectMovesTowardMapPositions(TMove* moves) const
{
    // Steering starts at 14 plies left; at 13 or fewer nothing is collected.
    if (m_shPliesLeft <= 13)
        return 0;
    const TZugzwangMap* map = GetZugzwangMap(m_pProblem);
    if (map == nullptr)
        return 0;
    // The set merges equal moves suggested by several entries, so each is written once.
    std::set<TMove, TMoveIdentityLess> set;
    for (const auto& [key, entry] : *map)
        AddMovesTowardStoredPosition(*this, entry.position, entry.squares, set);
    BYTE n = 0;
    for (const TMove& m : set) {
        // The limit of 255 is also the largest BYTE, so the counter cannot wrap.
        if (n >= kMaxMapMoves)
            break;
        moves[n++] = m;
    }
    return n;
}

void TChessboard::BringZugzwangTriangleMovesToFront(BYTE count, TMove* moves)
{
    TMove queenMoves[2];
    const BYTE nQueen = GetZugzwangTriangleQueenMoves(queenMoves);
    for (int i = 1; i < count; ++i) {
        for (BYTE k = 0; k < nQueen; ++k) {
            if (!IsSameMove(moves[i], queenMoves[k]))
                continue;
            const TMove found = moves[i];
            // Shifting keeps the order of the moves passed over: A, B, Q becomes Q, A, B.
            for (int j = i; j > 0; --j)
                moves[j] = moves[j - 1];
            moves[0] = found;
        }
    }
}

bool TChessboard::IsReplyListedInMoveMap() const
{
    const TZugzwangMap* map = GetZugzwangMap(m_pProblem);
    if (map == nullptr || m_pParent == nullptr)
        return false;
    // An entry fits when White's move one ply above was its key move and the reply just played
    // left one of its squares.
    for (const auto& [key, entry] : *map)
        if (IsSameMove(entry.keyMove, m_pParent->m_LastMove) && entry.squares.Contains(m_LastMove.from))
            return true;
    return false;
}

bool TChessboard::TrySingleQueenMateCandidates(TMoveList& solutions)
{
    if (!(m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) || (m_wStatus & 0x800))
        return false;
    TSearchContext* ctx = m_pSearchContext;
    const DWORD savedMask = m_dwSpecialHeuristics;
    // Only this heuristic stays on during the search, and the parameters are recomputed to follow
    // the changed mask.
    m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
    m_dwHeurParams = ComputeHeurParams();

    bool bFound = false;
    for (BYTE i = 0; i < 4; ++i) {
        if (ctx->m_aSingleQueenTargets[i] == NO_SQUARE && ctx->m_nSingleQueenPatternMode == 0)
            break;
        // The index must be stored before the parameters are recomputed for this target.
        ctx->m_nSingleQueenTargetIndex = i;
        m_dwHeurParams = ComputeHeurParams();
        if (SearchSingleQueenMate(i) == 1) {
            bFound = true;
            break;
        }
        if (ctx->m_nSingleQueenPatternMode != 0)
            break; // only the first target is tried in that mode
    }
    if (!bFound) {
        // After a failure the other heuristics come back but this one stays off. After a success
        // the narrowed mask remains.
        m_dwSpecialHeuristics = savedMask & ~static_cast<DWORD>(SH_SINGLEQUEENMATE);
        m_dwHeurParams = ComputeHeurParams();
        return false;
    }
    for (const TMove& m : ctx->m_vKeyMovesFound) {
        bool bPresent = false;
        if (solutions.flag)
            for (const TMove& s : solutions.moves)
                bPresent = bPresent || IsSameMove(s, m);
        if (!bPresent)
            solutions.push_back(m);
    }
    TChessProblem* problem = m_pProblem;
    // The callback runs once per move in the whole list, including moves that were there before
    // this call.
    if (problem != nullptr && (problem->m_wOptions & 0x2) && problem->m_pfnSolutionsSoFar != nullptr)
        for (std::size_t k = 0; k < solutions.size(); ++k)
            problem->m_pfnSolutionsSoFar(problem);
    return true;
}
