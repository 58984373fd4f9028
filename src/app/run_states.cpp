/*
 * Handles the run-state changes, paint wake-ups and promises that several threads touch at once.
 * Run states and the peeked index move by compare-and-exchange, while the paint wait and the count
 * of promised start positions each have their own mutex. A change is stored before its waiters are
 * woken, so a woken thread tests the new value.
 */
#include "app/run_states.h"

#include "app/ui_dispatch.h"

void TRegressionRun::RestoreThreadBusy(bool busyBefore)
{
    m_threadBusy = busyBefore;
    WakeWindowWait();
}

bool TBoardPlayRun::PauseIfActive()
{
    TRunState state = m_state.load();
    // A failed exchange reloads state, so a run that ends meanwhile leaves the loop. An already
    // paused run also answers true.
    while (state != TRunState::None)
        if (m_state.compare_exchange_weak(state, TRunState::Paused)) {
            Notify();
            return true;
        }
    return false;
}

bool TBoardPlayRun::ResumeIfPaused()
{
    TRunState paused = TRunState::Paused;
    const bool bResumed = m_state.compare_exchange_strong(paused, TRunState::Running);
    if (bResumed)
        Notify();
    return bResumed;
}

void TPeekedThread::Step(bool bUp, int total)
{
    // With 4 threads, stepping up goes -1, 1, 2, 3, 4, -1 and stepping down -1, 4, 3, 2, 1, -1.
    int peeked = m_index.load();
    int next = kAllThreads;
    do {
        if (bUp)
            next = peeked == kAllThreads ? 1 : peeked >= total ? kAllThreads : peeked + 1;
        else
            next = peeked == kAllThreads ? total : peeked <= 1 ? kAllThreads : peeked - 1;
    } while (!m_index.compare_exchange_weak(peeked, next));
}

// One promise, shared by its copies; kept once, at the latest by its last copy.
class TStartPositionPromise::TPending {
public:
    explicit TPending(TPaintHandshakes& paints) : m_paints(paints) {}
    ~TPending() { Keep(); }
    TPending(const TPending&) = delete;
    TPending& operator=(const TPending&) = delete;
    void Keep()
    {
        if (!m_kept.exchange(true))
            m_paints.NoteStartPositionShown();
    }

private:
    // Held by reference, so the handshakes must outlive all copies of the promise.
    TPaintHandshakes& m_paints;
    std::atomic<bool> m_kept{false};
};

void TStartPositionPromise::Keep()
{
    if (m_pending)
        m_pending->Keep();
}

TStartPositionPromise TPaintHandshakes::PromiseStartPosition()
{
    {
        const std::lock_guard lock(m_startLock);
        ++m_startPositionsAwaited;
    }
    return TStartPositionPromise(std::make_shared<TStartPositionPromise::TPending>(*this));
}

bool TPaintHandshakes::IsStartPositionAwaited() const
{
    const std::lock_guard lock(m_startLock);
    return m_startPositionsAwaited != 0;
}

void TPaintHandshakes::NotePaint(std::atomic<bool>& ended)
{
    ended = true;
    WakePaintWaiters();
}

void TPaintHandshakes::WakePaintWaiters() const
{
    { const std::lock_guard lock(m_paintWaitLock); }
    m_paintWake.notify_all();
}

void TPaintHandshakes::WaitForPaints(const std::function<bool()>& bDone) const
{
    std::unique_lock lock(m_paintWaitLock);
    // bDone runs with m_paintWaitLock held, so it must not call WakePaintWaiters, which locks the
    // same mutex.
    m_paintWake.wait(lock, [&] { return bDone(); });
}

void TPaintHandshakes::NoteStartPositionShown()
{
    const std::lock_guard lock(m_startLock);
    --m_startPositionsAwaited;
}
