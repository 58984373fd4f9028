// The short mate tests' register probe and store.
#include "engine/search/short_mates/short_mate_table.h"

#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/register_store.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/position_key.h"

using enum TSearchResult;

namespace shortmates {

bool ReadMainTableLengths(TChessboard& position, WORD& mate, WORD& noMate)
{
    // Both lengths are zeroed before any early return, so a false result leaves them reading as
    // none stored.
    mate = noMate = 0;
    TChessProblem* problem = position.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = problem != nullptr ? problem->GetTemporaryRegister() : nullptr;
    if (reg == nullptr)
        return false;
    // The marker must be set before the hash is computed and stay until the lookup is done, so
    // that hash and squares describe the same marked board; the guard holds it until return.
    TOneColourMarkerGuard marker(position);
    const DWORD hash = ComputeRegisterHash(position);
    TReadSpinLockGuard guard(reg->m_TableLock);
    return reg->m_Table.Lookup(position.m_aBoard, hash, mate, noMate);
}

TSearchResult ProbeMainTable(TChessboard& position, WORD maxMatePlies, WORD minNoMatePlies)
{
    WORD mate = 0;
    WORD noMate = 0;
    if (!ReadMainTableLengths(position, mate, noMate))
        return SEARCH_UNDECIDED;
    // Zero means no stored mate, hence the lower bound. With maxMatePlies 5 a stored 3 answers
    // mate, while a stored 7 falls through to the no-mate length.
    if (mate >= 1 && mate <= maxMatePlies)
        return SEARCH_MATE;
    if (noMate >= minNoMatePlies)
        return SEARCH_NO_MATE;
    return SEARCH_UNDECIDED;
}

TSearchResult ProbeAtDeepLevel(TChessboard& position, WORD maxMatePlies, WORD minNoMatePlies)
{
    const TSearchContext* context = position.m_pSearchContext;
    const bool bAdditional = context->m_quickerMateState.QuickerMateExtraGainInForce();
    // With fewer than 3 plies left the register is asked only while the quicker-mate gain is in
    // force. The position needs a search context here, unlike in StoreVerdict, which accepts null.
    if (position.m_shPliesAtStart < kMinStartPlies || (position.m_shPliesLeft < 3 && !bAdditional) ||
        !AgreesWithRegisterKey(position))
        return SEARCH_UNDECIDED;
    return ProbeMainTable(position, maxMatePlies, minNoMatePlies);
}

void StoreVerdict(TChessboard& position, WORD plies, bool bMate)
{
    TChessProblem* problem = position.m_pProblem;
    const TSearchContext* context = position.m_pSearchContext;
    if (problem == nullptr || context == nullptr || position.m_shPliesAtStart < kMinStartPlies ||
        position.m_shPliesLeft < 3)
        return;
    const TSchedulerState& scheduler = problem->Run().m_schedulerState;
    // A request addressed to another branch does not keep this one from storing.
    if (scheduler.State() > SCHEDULER_PAUSE && IsAddressedToBranch(scheduler, context))
        return;
    // An aborted search can come back without a mate merely because it was cut short, and that
    // must not be stored as a no mate.
    if (context->m_pause.IsAborted() || context->m_nesting.StoresRefused() || !AgreesWithRegisterKey(position))
        return;
    StoreWithPurge(position, plies, bMate);
}

} // namespace shortmates
