// What a solve leaves in its problem besides the temporary register: the key
// moves proved so far (with the shared block the running searches read), the
// positions known to be mates, and the zugzwang position map.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "engine/search/problem_records.h"
#include "engine/search/search_context.h"
#include "platform/critical_section.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/heuristics_settings.h"

namespace {

constexpr int kBlockReserveByte = 0;
constexpr int kBlockCountByte = 1;
constexpr int kBlockFirstMove = 4;
constexpr int kBlockCapacity = 255;

// The block's counters are read by search threads that hold no lock; the block
// is a byte layout (counters, then moves) handed round as a BYTE pointer.
std::atomic_ref<BYTE> BlockByte(BYTE* block, int index) { return std::atomic_ref<BYTE>(block[index]); }

void PublishToBlock(BYTE* block, const TMove& move)
{
    const BYTE index = BlockByte(block, kBlockReserveByte).load();
    // A full block keeps what it has: readers then search those moves only.
    if (index >= kBlockCapacity)
        return;
    BlockByte(block, kBlockReserveByte).fetch_add(1);
    BYTE* entry = block + kBlockFirstMove + 4 * index;
    entry[0] = move.from;
    entry[1] = move.to;
    entry[2] = move.flags;
    entry[3] = move.key;
    BlockByte(block, kBlockCountByte).fetch_add(1, std::memory_order_release);
}

// The list's one lock. The problem is const to its readers, the lock is not.
platform::CriticalSection& FoundKeyMovesLock(const TChessProblem& problem)
{
    return const_cast<platform::CriticalSection&>(problem.m_lock);
}

} // namespace

void AddFoundKeyMove(TChessProblem& problem, const TMove& move)
{
    TCriticalSectionLock lock(FoundKeyMovesLock(problem));
    for (const TMove& known : problem.m_foundSolutions.moves)
        if (IsSameMove(known, move))
            return;
    if (problem.Run().m_pFoundKeyMoveBlock != nullptr)
        PublishToBlock(problem.Run().m_pFoundKeyMoveBlock, move);
    problem.m_foundSolutions.push_back(move);
    const std::size_t n = problem.m_foundSolutions.size();
    const bool bStop = ((problem.m_wOptions & PO_STOPONDUAL) && n >= 2) ||
                       ((problem.m_wOptions & PO_STOPON3SOL) && n >= 3) ||
                       ((problem.m_wOptions & PO_STOPON4SOL) && n >= 4);
    if (bStop)
        problem.Run().m_schedulerState.StopAll();
}

void CallSolutionsCallback(TChessProblem& problem, TSolutionsNotice notice)
{
    if (const TProblemCallback callback = problem.Run().Mode().m_pfnSolutionsSoFar)
        callback(&problem, notice);
}

std::vector<TMove> FoundKeyMoves(const TChessProblem& problem)
{
    TCriticalSectionLock lock(FoundKeyMovesLock(problem));
    return problem.m_foundSolutions.moves;
}

void ClearFoundKeyMoves(TChessProblem& problem)
{
    TCriticalSectionLock lock(FoundKeyMovesLock(problem));
    problem.m_foundSolutions.clear();
}

void ReplaceFoundKeyMoves(TChessProblem& problem, std::vector<TMove> moves)
{
    TCriticalSectionLock lock(FoundKeyMovesLock(problem));
    problem.m_foundSolutions.moves = std::move(moves);
}

bool RestoreSolvedRootSettings(const TChessProblem& problem, TChessboard& position)
{
    return problem.SavedHeuristics().IsValid() && ApplyToPosition(problem.SavedHeuristics(), position);
}

bool SeaSnakeSetContains(const TChessProblem& problem, const TMove& move)
{
    return problem.SeaSnakeFirstMoves().empty() || problem.SeaSnakeFirstMoves().count(move) != 0;
}

void AddKnownMatePosition(TChessProblem& problem, const BYTE* squares, WORD plies)
{
    TSquares64 key;
    std::copy(squares, squares + 64, key.begin());
    problem.Analysis().m_knownMates->emplace(std::make_pair(key, plies), 1);
}

void CopyKnownMatesToRegister(TChessProblem& problem, const TChessboard& position)
{
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    if (reg == nullptr)
        return;
    TChessboard record = position;
    for (const auto& [entry, value] : *problem.Analysis().m_knownMates) {
        const DWORD limit = reg->GetEntryLimit();
        if (reg->GetCount() >= limit) {
            if (limit == 0)
                continue;
            reg->EmptySomeDataWhenRegisterFull(false);
            if (reg->GetCount() >= limit)
                continue;
        }
        std::copy(entry.first.begin(), entry.first.end(), record.m_aBoard);
        reg->Insert(entry.second, record, true);
    }
}

void StorePositionMapEntry(TChessProblem& problem, const TChessboard& position, const TMove& move,
                           const std::array<BYTE, 24>& record)
{
    TChessProblem::TPositionMapEntry entry;
    entry.evaluation = record;
    if (move.from == move.to || position.m_pSearchContext == nullptr) {
        std::memcpy(entry.position.data(), static_cast<const void*>(&position), sizeof(TChessboard));
    } else {
        TChessboard* child = PrepareChildSlot(position);
        TMove played = move;
        (void)MakeWhiteMove(*child, played);
        std::memcpy(entry.position.data(), static_cast<const void*>(child), sizeof(TChessboard));
    }
    (*problem.Analysis().positionMap)[move] = entry;
}

bool IsMoveInPositionMap(const TChessProblem& problem, const TMove& move)
{
    return problem.Analysis().positionMap->count(move) != 0;
}

bool HasPositionMapEntryWithEqualCounts(const TChessProblem& problem)
{
    return std::any_of(problem.Analysis().positionMap->begin(), problem.Analysis().positionMap->end(),
                       [](const auto& entry) { return entry.first.from == entry.first.to; });
}
