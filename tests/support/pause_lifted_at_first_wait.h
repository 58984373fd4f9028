// A paused search's waits as the poll seam sees them: each wait's length is
// kept, and the first one lifts the pause. A wait the seam does not see (a
// plain sleep) would hold the search for ever: after a few seconds without
// a seen wait, a watchdog lifts the pause itself, so the test ends and its
// check of the waits fails.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "problems/scheduler_state.h"

namespace support {

class TPauseLiftedAtFirstWait {
public:
    explicit TPauseLiftedAtFirstWait(TSchedulerState& state)
    {
        Shared& s = TheShared();
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            s.state = &state;
            s.waits.clear();
            s.bLifted = false;
        }
        SetPollSleepObserverForTesting(&NoteWait);
        m_watchdog = std::thread([] {
            Shared& s = TheShared();
            std::unique_lock<std::mutex> lock(s.mutex);
            if (!s.signal.wait_for(lock, std::chrono::seconds(5), [&s] { return s.bLifted || s.bEnding; })) {
                s.bLifted = true;
                s.state->SetNormal();
            }
        });
    }
    ~TPauseLiftedAtFirstWait()
    {
        Shared& s = TheShared();
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            s.bEnding = true;
        }
        s.signal.notify_all();
        m_watchdog.join();
        SetPollSleepObserverForTesting(nullptr);
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.bEnding = false;
        s.state = nullptr;
    }
    TPauseLiftedAtFirstWait(const TPauseLiftedAtFirstWait&) = delete;
    TPauseLiftedAtFirstWait& operator=(const TPauseLiftedAtFirstWait&) = delete;

    // The lengths of the waits seen, in milliseconds.
    std::vector<int> Waits() const
    {
        const std::lock_guard<std::mutex> lock(TheShared().mutex);
        return TheShared().waits;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable signal;
        TSchedulerState* state = nullptr;
        std::vector<int> waits;
        bool bLifted = false;
        bool bEnding = false;
    };
    static Shared& TheShared()
    {
        static Shared shared;
        return shared;
    }
    static void NoteWait(int ms)
    {
        Shared& s = TheShared();
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            s.waits.push_back(ms);
            if (s.bLifted)
                return;
            s.bLifted = true;
            s.state->SetNormal();
        }
        s.signal.notify_all();
    }

    std::thread m_watchdog;
};

} // namespace support
