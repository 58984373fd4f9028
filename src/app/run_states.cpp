#include "app/run_states.h"

bool TBoardPlayRun::PauseIfActive()
{
    TRunState state = m_state.load();
    while (state != TRunState::None)
        if (m_state.compare_exchange_weak(state, TRunState::Paused))
            return true;
    return false;
}

bool TBoardPlayRun::ResumeIfPaused()
{
    TRunState paused = TRunState::Paused;
    return m_state.compare_exchange_strong(paused, TRunState::Running);
}

void TPeekedThread::Step(bool bUp, int total)
{
    int peeked = m_index.load();
    int next = kAllThreads;
    do {
        if (bUp)
            next = peeked == kAllThreads ? 1 : peeked >= total ? kAllThreads : peeked + 1;
        else
            next = peeked == kAllThreads ? total : peeked <= 1 ? kAllThreads : peeked - 1;
    } while (!m_index.compare_exchange_weak(peeked, next));
}
