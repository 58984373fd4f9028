// The level-worker record's fields are private (the compiler checks here that
// no code outside it writes the thread cap or the worker marks), and its
// operations write what their names say.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/context/level_worker_state.h"
#include "support/record_probes.h"

// A renamed field would make the write concepts false for the wrong reason, so these names and
// those in the concepts have to change together.
TQ_RECORD_HAS_FIELD(TLevelWorkerState, m_nLevelThreadCap);
TQ_RECORD_HAS_FIELD(TLevelWorkerState, m_wSchedulerWorkerPlies);
TQ_RECORD_HAS_FIELD(TLevelWorkerState, m_bMultithreadingLevelWorker);

namespace {

template <class T>
concept WritesThreadCapField = requires(T& t) { t.m_nLevelThreadCap = 1; };
template <class T>
concept WritesSchedulerPliesField = requires(T& t) { t.m_wSchedulerWorkerPlies = 1; };
template <class T>
concept WritesLevelWorkerField = requires(T& t) { t.m_bMultithreadingLevelWorker = 1; };

static_assert(!WritesThreadCapField<TLevelWorkerState>);
static_assert(!WritesSchedulerPliesField<TLevelWorkerState>);
static_assert(!WritesLevelWorkerField<TLevelWorkerState>);
static_assert(std::is_trivially_copyable_v<TLevelWorkerState>);

} // namespace

TEST(LevelWorkerState, AFreshRecordAllowsOneThreadAndIsNoWorker)
{
    const TLevelWorkerState state;
    // The cap starts at 1, not 0: a record nobody has configured still allows one thread.
    EXPECT_EQ(state.ThreadCap(), 1);
    EXPECT_EQ(state.SchedulerWorkerPlies(), 0);
    EXPECT_FALSE(state.IsSchedulerWorker());
    EXPECT_FALSE(state.IsMultithreadingLevelWorker());
}

TEST(LevelWorkerState, EachMarkSetsOnlyItsOwnFact)
{
    TLevelWorkerState scheduler;
    // One call sets both the mark and its ply count; the cap must stay at its initial 1 and the
    // other worker mark off.
    scheduler.MarkSchedulerWorker(9);
    EXPECT_TRUE(scheduler.IsSchedulerWorker());
    EXPECT_EQ(scheduler.SchedulerWorkerPlies(), 9);
    EXPECT_FALSE(scheduler.IsMultithreadingLevelWorker());
    EXPECT_EQ(scheduler.ThreadCap(), 1);

    // A second, fresh record, so the scheduler mark set above cannot hide a wrong one set here.
    TLevelWorkerState level;
    level.MarkMultithreadingLevelWorker();
    // The cap is raised separately from the mark: 6 is read back while the record remains a level
    // worker and no scheduler worker.
    level.SetThreadCap(6);
    EXPECT_TRUE(level.IsMultithreadingLevelWorker());
    EXPECT_FALSE(level.IsSchedulerWorker());
    EXPECT_EQ(level.ThreadCap(), 6);
}
