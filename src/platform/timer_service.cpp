#include "platform/timer_service.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform::timer_service {
namespace {

using Clock = std::chrono::steady_clock;

struct Entry {
    TimerId id = 0;
    Clock::time_point deadline;
    std::function<std::uint32_t()> action;
};

class Service {
public:
    TimerId Schedule(std::uint32_t delayMs, std::function<std::uint32_t()> action)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(delayMs);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bThreadStarted && !StartThread())
            return 0;
        const TimerId id = ++m_lastId;
        m_entries.push_back(Entry{id, deadline, std::move(action)});
        // The thread sleeps to an earlier deadline (or one taken back since,
        // after which it looks again): it finds this one then without a wake.
        if (deadline < m_sleepUntil) {
            m_sleepUntil = deadline;
            m_wake.notify_one();
        }
        return id;
    }

    bool Cancel(TimerId id)
    {
        if (id == 0)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_entries.end())
            return false;
        m_entries.erase(it);
        return true;
    }

    // Starts the service's thread unless it runs already; false when the
    // system refused it (a later Schedule tries again).
    bool Start()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bThreadStarted || StartThread();
    }

private:
    bool StartThread()
    {
        try {
            std::thread([this] { Loop(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        m_bThreadStarted = true;
        return true;
    }

    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            RunDue();
            m_sleepUntil = EarliestDeadline();
            if (m_sleepUntil == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, m_sleepUntil);
        }
    }

    // Runs every action whose deadline has passed, under the lock: a Cancel
    // that finds its action gone knows that it has run to its end.
    void RunDue()
    {
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < m_entries.size();) {
            if (m_entries[i].deadline > now) {
                ++i;
                continue;
            }
            Entry entry = std::move(m_entries[i]);
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            // One that asks to run again goes back under its id: a Cancel
            // meanwhile waits for the lock and then finds it.
            if (const std::uint32_t again = entry.action(); again > 0) {
                entry.deadline = Clock::now() + std::chrono::milliseconds(again);
                m_entries.push_back(std::move(entry));
            }
        }
    }

    Clock::time_point EarliestDeadline() const
    {
        Clock::time_point earliest = Clock::time_point::max();
        for (const Entry& e : m_entries)
            earliest = std::min(earliest, e.deadline);
        return earliest;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // All guarded by the mutex.
    std::vector<Entry> m_entries;
    Clock::time_point m_sleepUntil = Clock::time_point::max();
    TimerId m_lastId = 0;
    bool m_bThreadStarted = false;
};

// The service lives until the process is gone (its thread may be asleep
// while the process exits). A forked child starts with a new one: the
// parent's thread does not exist there. The fork takes no lock of the
// service: the child never touches the parent's, and an action starting
// threads holds the service's lock while it waits for the thread pool's,
// which the pool's own fork handler holds while the fork waits (a deadlock).
std::atomic<Service*> g_service{nullptr};
std::once_flag g_serviceOnce;

void NewServiceInForkedChild() { g_service.store(new Service); }

Service& TheService()
{
    std::call_once(g_serviceOnce, [] {
        g_service.store(new Service);
        ::pthread_atfork(nullptr, nullptr, NewServiceInForkedChild);
    });
    return *g_service.load();
}

// The service's thread starts with the program, at the priority the program
// starts at: threads that its actions create inherit its priority, and one
// started by a solve at a lowered priority could never raise its own again.
[[maybe_unused]] const bool g_bStartedWithTheProgram = TheService().Start();

} // namespace

TimerId Schedule(std::uint32_t delayMs, std::function<void()> action)
{
    return TheService().Schedule(delayMs, [run = std::move(action)]() -> std::uint32_t {
        run();
        return 0;
    });
}

TimerId ScheduleRepeating(std::uint32_t delayMs, std::function<std::uint32_t()> action)
{
    return TheService().Schedule(delayMs, std::move(action));
}

bool Cancel(TimerId id) { return TheService().Cancel(id); }

} // namespace platform::timer_service
