// White's candidates at the root of a FindForcedMate pass.
#include "engine/forcedmate/root_candidates.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/forcedmate/level_sequence.h"
#include "engine/forcedmate/threat_predicates.h"
#include "engine/heuristics/auxiliary_searches/auxiliary_pending_services.h"
#include "engine/search/scheduler_requests.h"
#include "problems/chess_problem.h"
#include "engine/search/search_context.h"

namespace {

bool IsRestrictingMove(TChessboard& after, BYTE taken, int to)
{
    // The mate-in-four threat needs a position without check; that test is
    // made before the single-defence search.
    TMove defence;
    if (after.m_chBlackKingChecker == NO_CHECKER && HasBlackSingleDefenceAgainstQuickMate(after, defence) &&
        IsMateInFourThreat(after))
        return true;
    return IsSqueezeAfterMove(after, taken, to);
}

bool IsKingApproach(const TChessboard& board, const TMove& move)
{
    const int king = board.BlackKingSquare();
    return board.m_aBoard[move.from] == WHITE_KING && king >= 0 && KingDistance(move.from, king) >= 3 &&
           KingDistance(move.to, king) == 2;
}

} // namespace

BYTE AddFFMRootRestrictingMoves(TChessboard& board, BYTE count, TMove* list)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    return AppendAcceptedMoves(board, moves, n, count, list, false, [&](TChessboard& after, const TMove& move) {
        return IsRestrictingMove(after, board.m_aBoard[move.to], move.to);
    });
}

BYTE AddFFMRootHintMove(TChessboard& board, BYTE count, TMove* list, const TMove* hint)
{
    if (hint == nullptr || count >= ffm::kListCapacity || ListHolds(list, count, *hint))
        return count;
    TChessboard* after = TryWhiteMove(board, *hint);
    if (after == nullptr)
        return count;
    const bool bThreat = IsKingApproach(board, *hint) ? IsMateInFourThreat(*after) : IsMateInOneThreat(*after);
    if (bThreat)
        list[count++] = *hint;
    return count;
}

namespace {

// The ancestors a cached list's position may have; a longer chain is not cached.
constexpr int kCachedAncestors = 8;

// What the root list before the hint step is generated from: the level, the
// VerifyHeuristics form and the flag, the position and every ancestor byte
// for byte, and the context's member block with the fields each first move
// under test rewrites blanked (the first move itself, the move indices at and
// below the root's plies and the per-ply scratch below them, the progress
// clock), and the start of the problem's solve, so that no list outlives its solve.
struct TRootListKey {
    int level = -1;
    bool bVerify = false;
    BYTE flag = 0;
    int ancestors = 0;
    std::uint64_t solveStart = 0;
    unsigned char board[sizeof(TChessboard)]{};
    unsigned char chain[kCachedAncestors][sizeof(TChessboard)]{};
    TSearchContextBlock context{};
};

struct TRootListCache {
    bool bValid = false;
    TRootListKey key;
    BYTE count = 0;
    TMove list[ffm::kListCapacity]{};
};

std::atomic<bool> g_bRootListCacheOn{true};
thread_local unsigned long long t_nRootListCacheHits = 0;

TRootListCache& ThreadRootListCache()
{
    thread_local std::unique_ptr<TRootListCache> cache = std::make_unique<TRootListCache>();
    return *cache;
}

// The key of the position; false when it cannot be cached.
bool MakeRootListKey(const TChessboard& board, int level, bool bVerify, BYTE flag, TRootListKey& key)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    key.level = level;
    key.bVerify = bVerify;
    key.flag = flag;
    key.solveStart = board.m_pProblem != nullptr ? board.m_pProblem->Run().m_nSolveStartTick : 0;
    std::memcpy(key.board, &board, sizeof(TChessboard));
    key.ancestors = 0;
    for (const TChessboard* p = board.m_pParent; p != nullptr; p = p->m_pParent) {
        if (key.ancestors == kCachedAncestors)
            return false;
        std::memcpy(key.chain[key.ancestors++], p, sizeof(TChessboard));
    }
    TSearchContextBlock& c = key.context;
    std::memcpy(static_cast<void*>(&c), static_cast<const TSearchContextBlock*>(board.m_pSearchContext), sizeof(TSearchContextBlock));
    c.m_moveCurrentFirst = TMove{};
    c.m_forcedMateState.RecordForcedMateFirstMove(TMove{});
    c.m_tLastProgress = 0;
    const int plies = std::min<int>(board.m_shPliesLeft, TSearchContextBlock::kPlies - 1);
    std::fill(c.m_abCurrentMoveIndex, c.m_abCurrentMoveIndex + plies + 1, BYTE{0});
    std::fill(c.m_abCurrentMoveIndex2, c.m_abCurrentMoveIndex2 + plies + 1, BYTE{0});
    std::fill(c.m_abMoveCount, c.m_abMoveCount + plies, BYTE{0});
    std::fill(c.m_apMoveList, c.m_apMoveList + plies, nullptr);
    std::fill(c.m_ashRepetitionPlies, c.m_ashRepetitionPlies + plies, WORD{0});
    return true;
}

bool IsSameRootListKey(const TRootListKey& a, const TRootListKey& b)
{
    return a.level == b.level && a.bVerify == b.bVerify && a.flag == b.flag && a.ancestors == b.ancestors &&
           a.solveStart == b.solveStart &&
           std::memcmp(a.board, b.board, sizeof(TChessboard)) == 0 &&
           std::memcmp(a.chain, b.chain, sizeof(TChessboard) * static_cast<size_t>(a.ancestors)) == 0 &&
           std::memcmp(&a.context, &b.context, sizeof(TSearchContextBlock)) == 0;
}

template <int Level, bool bVerify>
BYTE GenerateRootListHead(TChessboard& board, TMove* list, BYTE flag)
{
    const BYTE count = ffm::sequence::RunLevelSequenceHead<Level, bVerify>(board, list, flag);
    return AddFFMRootRestrictingMoves(board, count, list);
}

// The list before the hint step: the thread's last one when the key matches,
// else generated and kept (unless a stop cut the sub-searches short).
template <int Level, bool bVerify>
BYTE CachedRootListHead(TChessboard& board, TMove* list, BYTE flag)
{
    TRootListCache& cache = ThreadRootListCache();
    thread_local std::unique_ptr<TRootListKey> probe = std::make_unique<TRootListKey>();
    if (!g_bRootListCacheOn.load(std::memory_order_relaxed) || !MakeRootListKey(board, Level, bVerify, flag, *probe)) {
        cache.bValid = false;
        return GenerateRootListHead<Level, bVerify>(board, list, flag);
    }
    if (cache.bValid && IsSameRootListKey(cache.key, *probe)) {
        std::copy(cache.list, cache.list + cache.count, list);
        ++t_nRootListCacheHits;
        return cache.count;
    }
    cache.bValid = false;
    const bool bStoppedBefore = IsSubSearchCalledOff(board);
    const BYTE count = GenerateRootListHead<Level, bVerify>(board, list, flag);
    if (bStoppedBefore || IsSubSearchCalledOff(board))
        return count;
    // The key is taken again: the generation must have left the position and
    // the context as it found them.
    if (!MakeRootListKey(board, Level, bVerify, flag, cache.key) || !IsSameRootListKey(cache.key, *probe))
        return count;
    cache.count = count;
    std::copy(list, list + count, cache.list);
    cache.bValid = true;
    return count;
}

} // namespace

void SetFFMRootListCacheEnabled(bool bOn)
{
    g_bRootListCacheOn.store(bOn, std::memory_order_relaxed);
}

unsigned long long FFMRootListCacheHits() { return t_nRootListCacheHits; }

template <int Level, bool bVerify>
BYTE GenerateFFMRootCandidates(TChessboard& board, TMove* list, const TMove* hint, BYTE flag)
{
    BYTE count = CachedRootListHead<Level, bVerify>(board, list, flag);
    count = AddFFMRootHintMove(board, count, list, hint);
    return ffm::sequence::RunLevelSequenceTail<Level>(board, count, list);
}

TQ_FFM_ROOT_CANDIDATE_INSTANCES()
