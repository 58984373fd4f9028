#include "engine/search/context/scheduler_levels_state.h"

#include <thread>

bool TSchedulerLevelsState::TryEnterPatiently(const std::atomic<BYTE>& giveUp)
{
    for (int i = 0; i < 4000; ++i)
        if (m_csSchedulerLevels.TryEnter())
            return true;
    // Only tried, never waited on (the holder may be pausing the level this
    // thread serves); after the tight tries, a yield between tries.
    while (giveUp.load() == 0) {
        if (m_csSchedulerLevels.TryEnter())
            return true;
        std::this_thread::yield();
    }
    return false;
}
