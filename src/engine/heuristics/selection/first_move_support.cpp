// The tablebase cut of the first moves and the count of safe quiet mate
// threats, both asked by the root preparation before the search starts.
#include "engine/heuristics/selection/first_move_support.h"

#include <atomic>
#include <new>
#include <set>

#include "board/piece_history.h"
#include "engine/search/make_move_white.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {

std::atomic<TWhiteMoveTablebaseSource> g_cachedSource{nullptr};

using TMoveSet = std::set<TMove, TMoveIdentityLess>;

bool IsKeptScore(std::int16_t score, WORD pliesLeft)
{
    return (score > 0 && (score == kTablebaseWinNoDistance || score <= static_cast<int>(pliesLeft))) ||
           score == kTablebaseScoreUnknown;
}

TMoveSet CollectKeptMoves(const TChessboard& board, const TWhiteMoveScoreMap& map)
{
    TMoveSet kept;
    for (const auto& [score, list] : map)
        if (IsKeptScore(score, board.m_shPliesLeft))
            kept.insert(list.begin(), list.end());
    return kept;
}

} // namespace

BYTE KeepTablebaseWinningMoves(const TChessboard& board, TMove* moves, BYTE count, const TWhiteMoveScoreMap& map)
{
    try {
        const TMoveSet kept = CollectKeptMoves(board, map);
        if (kept.empty())
            return count;
        BYTE n = 0;
        for (BYTE i = 0; i < count; ++i)
            if (kept.contains(moves[i]))
                moves[n++] = moves[i];
        return n;
    } catch (const std::bad_alloc&) {
        throw ChessException("Out of memory.");
    }
}

BYTE CountSafeQuietMateThreats(TChessboard& board, BYTE count, const TMove* moves)
{
    if (board.m_pSearchContext == nullptr)
        return 0;
    int threats = 0;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker != NO_CHECKER ||
            IsLastMovedWhitePieceEnPrise(*child))
            continue;
        if (IsMateInOneThreat(*child) || IsMateThreatAfterBlackPass(*child))
            ++threats;
    }
    return static_cast<BYTE>(threats > 255 ? 255 : threats);
}

void SetCachedTablebaseSource(TWhiteMoveTablebaseSource source) { g_cachedSource.store(source); }

bool ReadCachedTablebaseScores(const TChessboard& board, TWhiteMoveScoreMap& map)
{
    const TWhiteMoveTablebaseSource source = g_cachedSource.load();
    try {
        return source != nullptr && source(board, map);
    } catch (const std::bad_alloc&) {
        throw ChessException("Out of memory.");
    }
}
