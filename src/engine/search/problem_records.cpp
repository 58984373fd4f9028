// What a solve leaves in its problem besides the temporary register: the key
// moves proved so far (with the shared block the running searches read), the
// positions known to be mates, and the zugzwang position map.
#include <algorithm>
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

// The list's one lock, the problem's own rather than one for the process: it
// guards only this problem's list, whose readers (the window's found keys)
// take it too, since an append may move the list. The problem is const to
// its readers, the lock is not.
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
    if (TFoundKeyMoveBlock* block = problem.Run().m_pFoundKeyMoveBlock)
        block->Publish(move);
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
    // False as well when the snapshot no longer fits the start position (nothing was written back): true would report settings restored that were not.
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
