// Stores into the problem's temporary register, purging it once when full.
#include "engine/search/register_store.h"

#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

// Without a problem, or without a register in it, the verdict is dropped silently.
void StoreWithPurge(TChessboard& position, WORD depth, bool bMate)
{
    TChessProblem* problem = position.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = problem != nullptr ? problem->GetTemporaryRegister() : nullptr;
    if (reg != nullptr)
        StoreWithPurge(*reg, position, depth, bMate);
}

void StoreWithPurge(TAggregatedTemporaryChessboardRegister& reg, TChessboard& position, WORD depth, bool bMate)
{
    const DWORD limit = reg.GetEntryLimit();
    if (reg.GetCount() >= limit) {
        // With limit 0 even an empty register counts as full, so no purge could make room.
        if (limit == 0)
            return;
        TAggregatedTemporaryChessboardRegister* purge = reg.GetPurgeRegister();
        (purge != nullptr ? purge : &reg)->EmptySomeDataWhenRegisterFull(false);
        // The purge may have worked on another register, so the count is read again: 1000 of 1000
        // still drops the verdict, 999 stores it.
        if (reg.GetCount() >= limit)
            return;
    }
    TOneColourMarkerGuard marker(position);
    reg.Insert(depth, position, bMate);
}
