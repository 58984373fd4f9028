/*
 * Supplies and reorders white moves for the zugzwang heuristics and runs the single-queen mate
 * search over its targets. The map routines read the problem's position map, whose entries hold a
 * target board and a square list as raw bytes: one collects moves leading toward those boards,
 * another looks up Black's reply in the list stored for White's move. The single-queen routine
 * changes the board's heuristic mask while it searches and merges the keys it finds into the
 * caller's solutions.
 */
#include "engine/search/nodes/move_list_routines.h"

#include <cstring>
#include <set>

#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/special_heuristics.h"
#include "board/target_position.h"
#include "engine/search/heur_params.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/short_mates/target_position_search.h"
#include "engine/search/node_hooks.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/single_queen_mate_search.h"
#include "engine/search/nodes/white_move_walk.h"
#include "engine/search/problem_records.h"
#include "engine/search/nodes/white_move_suppliers.h"

using enum TSearchResult;

namespace {

// The moves tried toward a target, with the plies the target may be forced in.
bool AddFirstMoveForcing(const TChessboard& position, TMove* moves, BYTE count, WORD plies, bool bReachedCounts,
                         const TChessboard& target, const TSquareList24& allowed,
                         std::set<TMove, TMoveIdentityLess>& set)
{
    // Passed on as const because FindMoveTowardMapPosition may walk the same list again with a
    // longer limit.
    const TMove* list = moves;
    return ForEachWhiteMove(position, list, count, [&](TChessboard& child, TMove& played) {
        // A child that already equals the target is accepted only when bReachedCounts is set;
        // otherwise White must be able to force the target from the child within the given plies.
        if (!(bReachedCounts && MatchesTargetPosition(child, target, allowed)) &&
            !CanForceTargetPosition(child, plies, target, allowed))
            return false;
        // Only the move's identity goes into the set; the last field is zeroed so that no ordering
        // score travels with it.
        set.insert(TMove{played.from, played.to, played.flags, 0});
        return true;
    }) == TWhiteWalkOutcome::Found;
}

} // namespace

bool FindMoveTowardMapPosition(const TChessboard& position, const TChessboard& target, const TSquareList24& allowed,
                               std::set<TMove, TMoveIdentityLess>& set)
{
    TSquareList24 whiteOff{};
    TSquareList24 blackOff{};
    // A nonzero answer from either collector, or two men of one colour out of place, rules the
    // target out before any move is generated.
    if (CollectWhiteMenOffTarget(position, target, allowed, whiteOff) != 0 ||
        CollectBlackMenOffTarget(position, target, allowed, blackOff) != 0 || whiteOff.Count() > 1 ||
        blackOff.Count() > 1)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(position, moves);
    // The order matters because the walk keeps the first move that succeeds.
    ScoreWhiteMovesTowardTarget(position, moves, count, target, allowed);
    // With no man out of place the target already stands on the board, so reaching it means
    // nothing and only forcing it within 4 plies counts. Otherwise the short limit of 2 is tried
    // first, and 4 only if that finds no move.
    if (whiteOff.Count() == 0 && blackOff.Count() == 0)
        return AddFirstMoveForcing(position, moves, count, 4, false, target, allowed, set);
    return AddFirstMoveForcing(position, moves, count, 2, true, target, allowed, set) ||
           AddFirstMoveForcing(position, moves, count, 4, false, target, allowed, set);
}

BYTE CollectMovesTowardMapPositions(const TChessboard& board, TMove* moves)
{
    // A 0 also tells PrepareWhiteCandidates, at 13 plies or fewer, to fall back to all moves.
    if (board.m_shPliesLeft <= 13 || board.m_pProblem == nullptr)
        return 0;
    // Several targets may ask for the same move; the set keeps it once and fixes the output order,
    // which therefore does not follow the map.
    std::set<TMove, TMoveIdentityLess> set;
    for (const auto& [key, entry] : *board.m_pProblem->Analysis().positionMap) {
        TChessboard target;
        // The entry must hold at least sizeof target bytes in the present layout of TChessboard,
        // and likewise for the square list below; a change to either type changes how stored bytes
        // are read.
        std::memcpy(static_cast<void*>(&target), entry.position.data(), sizeof target);
        TSquareList24 allowed;
        std::memcpy(static_cast<void*>(&allowed), entry.evaluation.data(), sizeof allowed);
        // The result is not needed: a target without a suitable move adds nothing to the set.
        FindMoveTowardMapPosition(board, target, allowed, set);
    }
    BYTE n = 0;
    for (const TMove& m : set) {
        // The count is a BYTE, so stopping at 255 also keeps it from wrapping to 0.
        if (n >= kMaxMapMoves)
            break;
        moves[n++] = m;
    }
    return n;
}

void MoveZugzwangTriangleQueenMovesToFront(TChessboard& board, BYTE count, TMove* moves)
{
    TMove queenMoves[2];
    const BYTE nQueen = GetZugzwangTriangleQueenMoves(board, queenMoves);
    // Index 0 is already in front. With A B Q1 C Q2, the first hit gives Q1 A B C Q2 and the
    // second Q2 Q1 A B C: the queen move found last leads, and the others keep their order.
    for (int i = 1; i < count; ++i) {
        for (BYTE k = 0; k < nQueen; ++k) {
            if (!IsSameMove(moves[i], queenMoves[k]))
                continue;
            const TMove found = moves[i];
            for (int j = i; j > 0; --j)
                moves[j] = moves[j - 1];
            moves[0] = found;
        }
    }
}

bool IsReplyListedInMoveMap(const TChessboard& board)
{
    if (board.m_pProblem == nullptr || board.m_pParent == nullptr)
        return false;
    // The map is searched by White's move, which is the last move of the parent; the board's own
    // last move is Black's reply.
    const auto it = board.m_pProblem->Analysis().positionMap->find(board.m_pParent->m_LastMove);
    if (it == board.m_pProblem->Analysis().positionMap->end())
        return false;
    TSquareList24 listed;
    std::memcpy(static_cast<void*>(&listed), it->second.evaluation.data(), sizeof listed);
    // Only the square the black man left is compared, not where it went.
    return listed.Contains(board.m_LastMove.from);
}

bool TrySingleQueenMateCandidates(TChessboard& board, TMoveList& solutions)
{
    if (!(board.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) || HasStatus(board, kStatusGlobalRegister))
        return false;
    TSearchContext* ctx = board.m_pSearchContext;
    // The search runs with this one heuristic alone. The old mask comes back only on failure;
    // after a success the board keeps the narrowed one.
    const DWORD savedMask = board.m_dwSpecialHeuristics;
    board.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
    board.m_dwHeurParams = ComputeHeurParams(board);

    bool bFound = false;
    for (BYTE i = 0; i < 4; ++i) {
        // The targets end at the first empty slot, except in pattern mode, where slot 0 is
        // searched even when it is empty.
        if (ctx->m_singleQueenState.Target(i) == NO_SQUARE && ctx->m_singleQueenState.PatternMode() == 0)
            break;
        // The target is selected before the parameters are recomputed, so that both are in place
        // when the search starts.
        ctx->m_singleQueenState.SelectTarget(i);
        board.m_dwHeurParams = ComputeHeurParams(board);
        if (SearchSingleQueenMate(board, i) == SEARCH_MATE) {
            bFound = true;
            break;
        }
        if (ctx->m_singleQueenState.PatternMode() != 0)
            break; // only the first target is tried in that mode
    }
    if (!bFound) {
        // The bit stays off after a failure, so another call on this board returns at once instead
        // of repeating the search.
        board.m_dwSpecialHeuristics = savedMask & ~static_cast<DWORD>(SH_SINGLEQUEENMATE);
        board.m_dwHeurParams = ComputeHeurParams(board);
        return false;
    }
    for (const TMove& m : ctx->m_foundKeys.Keys()) {
        bool bPresent = false;
        // Duplicates are looked for only when the flag is set; without it each found key is
        // appended.
        if (solutions.flag)
            for (const TMove& s : solutions.moves)
                bPresent = bPresent || IsSameMove(s, m);
        if (!bPresent)
            solutions.push_back(m);
    }
    // Each key is recorded among the problem's keys found so far before the
    // callback, which shows what that list holds, is called for it.
    // No displayed/reported flag is set here: the shell has no reader for one, it learns of keys through the callback.
    TChessProblem* problem = board.m_pProblem;
    if (problem != nullptr && (problem->m_wOptions & PO_ALLSOLUTIONS) && problem->Run().Mode().m_pfnSolutionsSoFar != nullptr)
        for (const TMove& key : solutions.moves) {
            // The loop covers the whole solution list, so keys it held before this call are
            // recorded and announced too.
            AddFoundKeyMove(*problem, key);
            CallSolutionsCallback(*problem, TSolutionsNotice::KeysFound);
        }
    return true;
}
