#include "engine/search/context/scheduler_levels_state.h"

#include <thread>

bool TSchedulerLevelsState::TryEnterPatiently(const std::atomic<BYTE>& giveUp)
{
    for (int i = 0; i < 4000; ++i)
        if (m_csSchedulerLevels.TryEnter())
            return true;
    // Taken against the usual order of the locks, so only tried: blocking could
    // deadlock with a holder that waits for a lock this thread holds. After
    // the tight tries, a yield between tries until the caller gives up.
    while (giveUp.load() == 0) {
        if (m_csSchedulerLevels.TryEnter())
            return true;
        std::this_thread::yield();
    }
    return false;
}
