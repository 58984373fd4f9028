#include "engine/search/context/scheduler_levels_state.h"

#include <thread>

bool TSchedulerLevelsState::TryEnterPatiently(const std::atomic<BYTE>& giveUp)
{
    for (int i = 0; i < 4000; ++i)
        if (m_csSchedulerLevels.TryEnter())
            return true;
    while (giveUp.load() == 0) {
        if (m_csSchedulerLevels.TryEnter())
            return true;
        std::this_thread::yield();
    }
    return false;
}
