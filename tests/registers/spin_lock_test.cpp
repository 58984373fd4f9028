/*
 * Checks a reader-writer spin lock from several threads: nested write locks, the order in which
 * waiters get in, guards that release nothing, and the cost of long waits. Most tests hold the
 * lock in the main thread, start threads that block on it, and read atomics which those set once
 * inside. A pause comes before each check that a thread is still outside, so slow scheduling
 * cannot make it fail. The main thread must give up the lock before joining, or the join would
 * never return.
 */
#include "registers/temporary/spin_lock.h"
#include "registers/long_wait_look.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits (bounded) until pred() holds.
template <typename Pred>
bool Eventually(Pred pred)
{
    // 2000 rounds with a 1 ms sleep give the condition at least two seconds; a condition that
    // holds returns at once.
    for (int i = 0; i < 2000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

// The write lock counts levels: three locks need three unlocks, and after two of them the owner is
// still this thread and the reader stays outside. A free lock reports owner 0.
TEST(RegisterSpinLock, NestedWriteLockIsReleasedByTheLastRelease)
{
    TRegisterSpinLock lock;
    lock.LockWrite();
    lock.LockWrite();
    lock.LockWrite();
    const auto me = TRegisterSpinLock::CurrentThreadId();
    std::atomic<bool> readerIn{false};
    std::thread reader([&] {
        TReadSpinLockGuard guard(lock);
        readerIn = true;
    });
    lock.UnlockWrite();
    lock.UnlockWrite();
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(readerIn);
    EXPECT_EQ(lock.GetOwnerThreadId(), me);
    lock.UnlockWrite();
    reader.join();
    EXPECT_TRUE(readerIn);
    EXPECT_EQ(lock.GetOwnerThreadId(), 0);
    EXPECT_FALSE(lock.IsWriteLocked());
}

TEST(RegisterSpinLock, WriterTakesReadLockAtOnceWhileOthersWait)
{
    TRegisterSpinLock lock;
    TWriteSpinLockGuard write(lock);
    {
        // The owner's read guard is counted like any other, but must not wait for the owner's own
        // write lock, which would deadlock.
        TReadSpinLockGuard own(lock);
        EXPECT_EQ(lock.GetReaderCount(), 1);
    }
    std::atomic<bool> readerIn{false};
    std::thread reader([&] {
        TReadSpinLockGuard guard(lock);
        readerIn = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(readerIn);
    // Released by hand because the guard lives to the end of the test: the join would otherwise
    // wait for a reader that this lock keeps out.
    write.Release();
    reader.join();
    EXPECT_TRUE(readerIn);
}

TEST(RegisterSpinLock, WriterWaitsForReadersAndLateReadersWaitForWriter)
{
    TRegisterSpinLock lock;
    // Hands out finishing places: the writer must draw 0 and the late reader 1, while -1 means not
    // drawn yet.
    std::atomic<int> step{0};
    std::atomic<int> writerDoneAt{-1};
    std::atomic<int> lateReaderAt{-1};

    lock.LockRead();
    std::thread writer([&] {
        TWriteSpinLockGuard guard(lock);
        // Sleeps before drawing its place, so a reader let in beside the writer would draw 0
        // first.
        std::this_thread::sleep_for(30ms);
        writerDoneAt = step++;
    });
    // The late reader may start only once the writer's flag is up; earlier it could simply share
    // the read lock held here.
    ASSERT_TRUE(Eventually([&] { return lock.IsWriteLocked(); }));
    std::thread lateReader([&] {
        TReadSpinLockGuard guard(lock);
        lateReaderAt = step++;
    });
    std::this_thread::sleep_for(30ms);
    // The writer holds the flag but waits for us; the late reader waits for it.
    EXPECT_EQ(writerDoneAt.load(), -1);
    EXPECT_EQ(lateReaderAt.load(), -1);
    lock.UnlockRead();
    writer.join();
    lateReader.join();
    EXPECT_EQ(writerDoneAt.load(), 0);
    EXPECT_EQ(lateReaderAt.load(), 1);
}

TEST(RegisterSpinLock, GuardWithClearedPointerReleasesNothing)
{
    TRegisterSpinLock lock;
    lock.LockRead();
    {
        TReadSpinLockGuard guard(lock);
        EXPECT_EQ(lock.GetReaderCount(), 2);
        // With the pointer cleared the destructor leaves the count at 2, so both levels are given
        // back by hand below.
        guard.m_pLock = nullptr;
    }
    EXPECT_EQ(lock.GetReaderCount(), 2);
    lock.UnlockRead();
    lock.UnlockRead();
    EXPECT_EQ(lock.GetReaderCount(), 0);

    lock.LockWrite();
    {
        TWriteSpinLockGuard guard(lock); // nested level
        guard.m_pLock = nullptr;
    }
    // Two write levels are still open, as the guard did not close its own: the first unlock keeps
    // the lock held, the second frees it.
    lock.UnlockWrite();
    EXPECT_TRUE(lock.IsWriteLocked());
    lock.UnlockWrite();
    EXPECT_FALSE(lock.IsWriteLocked());
}

TEST(RegisterSpinLock, WritersExcludeEachOtherAndReaders)
{
    TRegisterSpinLock lock;
    // Each writer raises both in one section, so a reader that finds them unequal got in between
    // the increments. Four writers of 20000 rounds give 80000; a smaller sum means overlapping
    // writers lost an update.
    long long a = 0, b = 0; // guarded, deliberately not atomic
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                TWriteSpinLockGuard guard(lock);
                ++a;
                ++b;
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                TReadSpinLockGuard guard(lock);
                if (a != b)
                    torn = true;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(a, 80000);
}

} // namespace

// A writer that holds the lock for a long time (a purge) keeps readers and
// other writers waiting without their burning the processor meanwhile.
TEST(RegisterSpinLock, LongWaitsSleepInsteadOfSpinning)
{
    TRegisterSpinLock lock;
    lock.LockWrite();
    std::atomic<int> done{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 2; ++t) {
        waiters.emplace_back([&] {
            TReadSpinLockGuard guard(lock);
            ++done;
        });
        waiters.emplace_back([&] {
            TWriteSpinLockGuard guard(lock);
            ++done;
        });
    }
    std::this_thread::sleep_for(50ms); // past the waiters' spinning
    // std::clock counts the processor time of the whole process, so the waiters' share is in it
    // while this thread sleeps. For 400 ms of wall time the bound below is 100 ms.
    const std::clock_t before = std::clock();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(400ms);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count();
    EXPECT_EQ(done.load(), 0);
    lock.UnlockWrite();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(done.load(), 4);
    EXPECT_FALSE(lock.IsWriteLocked());
    EXPECT_EQ(lock.GetReaderCount(), 0);
    // Four waiters yielding in a loop would use about four times the wall time.
    EXPECT_LT(cpuMs, wallMs / 4);
}

// A reader or a writer that waits long for the lock (a purge holds it) tells
// its thread's look before a long wait before it sleeps, while the lock is
// still held; one that takes a free lock tells none.
TEST(RegisterSpinLock, ALongWaitTellsTheThreadsLookBeforeItSleeps)
{
    struct TLooks {
        const TRegisterSpinLock* lock = nullptr;
        std::atomic<int> told{0};
        std::atomic<int> toldWhileHeld{0};
    };
    for (const bool bWriter : {false, true}) {
        for (const bool bHeld : {false, true}) {
            TRegisterSpinLock lock;
            TLooks looks;
            looks.lock = &lock;
            if (bHeld)
                lock.LockWrite();
            std::atomic<bool> taken{false};
            std::thread waiter([&] {
                const TLongWaitLook look(
                    [](void* arg) {
                        auto& seen = *static_cast<TLooks*>(arg);
                        ++seen.told;
                        if (seen.lock->IsWriteLocked())
                            ++seen.toldWhileHeld;
                    },
                    &looks);
                if (bWriter) {
                    TWriteSpinLockGuard guard(lock);
                    taken = true;
                } else {
                    TReadSpinLockGuard guard(lock);
                    taken = true;
                }
            });
            if (bHeld) {
                EXPECT_TRUE(Eventually([&] { return looks.told.load() != 0; })) << bWriter;
                // The callback raises told before it asks IsWriteLocked, so this pause also gives
                // it time to ask before the unlock below; otherwise toldWhileHeld could stay 0.
                std::this_thread::sleep_for(5ms);
                EXPECT_FALSE(taken.load()) << bWriter;
                lock.UnlockWrite();
            }
            waiter.join();
            EXPECT_TRUE(taken.load()) << bWriter;
            EXPECT_EQ(looks.told.load(), bHeld ? 1 : 0) << bWriter << bHeld;
            EXPECT_EQ(looks.toldWhileHeld.load(), bHeld ? 1 : 0) << bWriter << bHeld;
        }
    }
}

// Many short sections under many threads: every reader sees a whole write,
// and every waiter is woken (the test would hang on a lost wake-up).
TEST(RegisterSpinLock, ContendedSectionsLoseNoWakeUp)
{
    TRegisterSpinLock lock;
    long long a = 0, b = 0;
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5000; ++i) {
                // A third of the sections write, and t shifts the turns: at i = 0 threads 0, 3 and
                // 6 write while the others read.
                if ((i + t) % 3 == 0) {
                    TWriteSpinLockGuard guard(lock);
                    ++a;
                    // Sleeping between the two increments keeps a and b unequal for a whole
                    // millisecond, so a reader let in too early would notice.
                    if (i % 500 == 0)
                        std::this_thread::sleep_for(1ms); // a long section now and then
                    ++b;
                } else {
                    TReadSpinLockGuard guard(lock);
                    if (a != b)
                        torn = true;
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(a, b);
    EXPECT_EQ(lock.GetReaderCount(), 0);
    EXPECT_FALSE(lock.IsWriteLocked());
}
