// The pause byte is private (no code outside it can write it, which the
// compiler checks here), and the scheduler's writes that read the byte first
// do so in one step: an abort is never taken back by a pause or a resume, and
// only a running thread is aborted by AbortIfRunning.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/search/context/pause_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TPauseState, m_nPause);

namespace {

template <class T>
concept WritesPauseField = requires(T& t) { t.m_nPause.store(1); };
template <class T>
concept WritesThroughThePollByte = requires(T& t) { t.PollByte()->store(1); };
template <class T>
concept ReadsThePollByte = requires(const T& t) { t.PollByte()->load(); };

static_assert(!WritesPauseField<TPauseState>);
static_assert(!WritesThroughThePollByte<TPauseState>);
static_assert(ReadsThePollByte<TPauseState>);

void SetTo(TPauseState& state, std::uint8_t value)
{
    value == TPauseState::kRun ? state.Resume() : value == TPauseState::kPause ? state.Pause() : state.Abort();
}

TEST(PauseState, AnAbortStandsAndOnlyARunningThreadIsAborted)
{
    struct Case {
        std::uint8_t start;
        std::uint8_t afterPause;
        std::uint8_t afterResume;
        bool bAborts;
    };
    const Case cases[] = {
        {TPauseState::kRun, TPauseState::kPause, TPauseState::kRun, true},
        {TPauseState::kPause, TPauseState::kPause, TPauseState::kRun, false},
        {TPauseState::kAbort, TPauseState::kAbort, TPauseState::kAbort, false},
    };
    for (const Case& c : cases) {
        TPauseState state;
        SetTo(state, c.start);
        state.PauseUnlessAborted(true);
        EXPECT_EQ(state.Value(), c.afterPause) << int(c.start);
        SetTo(state, c.start);
        state.PauseUnlessAborted(false);
        EXPECT_EQ(state.Value(), c.afterResume) << int(c.start);
        SetTo(state, c.start);
        EXPECT_EQ(state.AbortIfRunning(), c.bAborts) << int(c.start);
        EXPECT_EQ(state.Value(), c.bAborts ? TPauseState::kAbort : c.start) << int(c.start);
    }
}

// A thread that pauses and resumes over and over while another aborts: the
// abort is never lost.
TEST(PauseState, APauseRacingAnAbortNeverLosesIt)
{
    for (int round = 0; round < 200; ++round) {
        TPauseState state;
        std::atomic<bool> bGo{false};
        std::thread scheduler([&] {
            while (!bGo.load()) {
            }
            for (int i = 0; i < 50; ++i)
                state.PauseUnlessAborted(i % 2 == 0);
        });
        bGo.store(true);
        state.Abort();
        scheduler.join();
        ASSERT_TRUE(state.IsAborted()) << round;
    }
}

} // namespace
