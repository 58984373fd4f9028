// A deterministic scheduler of requests for one problem: it watches the
// polls of the search nodes through the scheduler state's observer and writes
// a request at a chosen poll, then withdraws it at the next poll as another
// thread that served it first would. A recording run gives the plies left of
// every poll, in order, to choose the polls from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "problems/scheduler_state.h"

namespace scriptedrequests {

// Keeps the plies left of every poll.
class TPollRecorder {
public:
    explicit TPollRecorder(TSchedulerState& state) : m_state(state) { m_state.SetPollObserver(&Observe, this); }
    ~TPollRecorder() { m_state.SetPollObserver(nullptr, nullptr); }
    TPollRecorder(const TPollRecorder&) = delete;
    TPollRecorder& operator=(const TPollRecorder&) = delete;

    const std::vector<std::uint16_t>& Plies() const { return m_plies; }

private:
    static void Observe(void* user, TSchedulerState&, std::int16_t, std::uint16_t pliesLeft)
    {
        static_cast<TPollRecorder*>(user)->m_plies.push_back(pliesLeft);
    }

    TSchedulerState& m_state;
    std::vector<std::uint16_t> m_plies;
};

// A reorder request that stands for exactly one poll: written just before
// poll `at` reads the state, and served away by "another thread" just before
// the poll after it, unless something newer was written meanwhile.
class TOnePollReorder {
public:
    TOnePollReorder(TSchedulerState& state, std::size_t at, std::int16_t owner, std::uint16_t level, std::uint8_t action)
        : m_state(state), m_at(at), m_owner(owner), m_level(level), m_action(action)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TOnePollReorder() { m_state.SetPollObserver(nullptr, nullptr); }
    TOnePollReorder(const TOnePollReorder&) = delete;
    TOnePollReorder& operator=(const TOnePollReorder&) = delete;

    // The poll at which the request was written came.
    bool Landed() const { return m_bWritten; }
    // The request was still standing at the next poll and was withdrawn there.
    bool Withdrawn() const { return m_bWithdrawn; }
    // The polls seen while it was installed.
    std::size_t Polls() const { return m_polls; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t)
    {
        auto& self = *static_cast<TOnePollReorder*>(user);
        const std::size_t poll = self.m_polls++;
        if (poll == self.m_at) {
            state.RequestReorder(self.m_owner, self.m_level, self.m_action);
            self.m_written = state.Read();
            self.m_bWritten = true;
        } else if (poll == self.m_at + 1) {
            self.m_bWithdrawn = state.EndReorder(self.m_written, true) == TReorderEnd::Done;
        }
    }

    TSchedulerState& m_state;
    const std::size_t m_at;
    const std::int16_t m_owner;
    const std::uint16_t m_level;
    const std::uint8_t m_action;
    std::size_t m_polls = 0;
    TSchedulerRequest m_written;
    bool m_bWritten = false;
    bool m_bWithdrawn = false;
};

// A stop for one branch that stands for exactly one poll: written just
// before poll `at` reads the state and lifted just before the poll after it
// (as a resume, or a pause the user gives and takes back at once, would),
// so that the searches above the one that gave up find the state normal
// again while the thread unwinds.
class TOnePollBranchStop {
public:
    TOnePollBranchStop(TSchedulerState& state, std::size_t at, std::int16_t owner) : m_state(state), m_at(at), m_owner(owner)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TOnePollBranchStop() { m_state.SetPollObserver(nullptr, nullptr); }
    TOnePollBranchStop(const TOnePollBranchStop&) = delete;
    TOnePollBranchStop& operator=(const TOnePollBranchStop&) = delete;

    // The poll at which the stop was written came.
    bool Landed() const { return m_polls > m_at; }
    // The poll after it came too, and found the stop lifted.
    bool Lifted() const { return m_polls > m_at + 1; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t)
    {
        auto& self = *static_cast<TOnePollBranchStop*>(user);
        const std::size_t poll = self.m_polls++;
        if (poll == self.m_at)
            state.Set(SCHEDULER_STOP, self.m_owner);
        else if (poll == self.m_at + 1)
            state.SetNormal();
    }

    TSchedulerState& m_state;
    const std::size_t m_at;
    const std::int16_t m_owner;
    std::size_t m_polls = 0;
};

// The user's stop for every thread, written just before poll `at` reads the
// state; the polls that still come after it are counted: a search that
// observes the stop gives up within a few.
class TStopAtPoll {
public:
    TStopAtPoll(TSchedulerState& state, std::size_t at) : m_state(state), m_at(at) { m_state.SetPollObserver(&Observe, this); }
    ~TStopAtPoll() { m_state.SetPollObserver(nullptr, nullptr); }
    TStopAtPoll(const TStopAtPoll&) = delete;
    TStopAtPoll& operator=(const TStopAtPoll&) = delete;

    bool Landed() const { return m_polls > m_at; }
    // The polls after the one at which the stop was written.
    std::size_t PollsAfterTheStop() const { return Landed() ? m_polls - m_at - 1 : 0; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t)
    {
        auto& self = *static_cast<TStopAtPoll*>(user);
        if (self.m_polls++ == self.m_at)
            state.StopAll();
    }

    TSchedulerState& m_state;
    const std::size_t m_at;
    std::size_t m_polls = 0;
};

// A script of the test's own: its step runs at every poll, on the polling
// thread before the poll reads the state, with the poll's index, branch and
// plies left. It writes requests (or does what another thread would) at
// points chosen by the order of the polls alone.
class TPollScript {
public:
    using TStep = std::function<void(TSchedulerState& state, std::size_t poll, std::int16_t branch, std::uint16_t pliesLeft)>;

    TPollScript(TSchedulerState& state, TStep step) : m_state(state), m_step(std::move(step))
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TPollScript() { m_state.SetPollObserver(nullptr, nullptr); }
    TPollScript(const TPollScript&) = delete;
    TPollScript& operator=(const TPollScript&) = delete;

    std::size_t Polls() const { return m_polls; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t branch, std::uint16_t pliesLeft)
    {
        auto& self = *static_cast<TPollScript*>(user);
        self.m_step(state, self.m_polls++, branch, pliesLeft);
    }

    TSchedulerState& m_state;
    TStep m_step;
    std::size_t m_polls = 0;
};

} // namespace scriptedrequests
