// A thread's look before it waits, or stays busy, for an unknown while
// without the looks of its ordinary course.
//
// A search thread looks at a few things now and then as it counts its nodes
// (problems/node_counting.h). Where it stops counting for a while that nobody
// bounds (it loads a register's data from disk or waits for another thread's
// load, reads a register from disk, waits long for a register lock, for the
// user's pause to end, for the online tablebase or for threads of its own),
// it calls NoteLongWaitAhead first: what it looks at is handed to someone
// who watches meanwhile. A thread without a look set pays one test.
//
// Declared here, in the lowest layer whose code waits so; the layers above
// set the look for a scope (TLongWaitLook) and call it before their own waits.
#pragma once

namespace longwait_detail {
struct TLook {
    void (*pfn)(void*) = nullptr;
    void* arg = nullptr;
};
inline thread_local TLook t_look;
} // namespace longwait_detail

// The calling thread is about to wait, or to be busy, for long without its
// ordinary looks: its look before a wait is told, if it has one. Callers may
// hold locks here (a register lock's writer flag, a decode slot's pick lock):
// a look may start threads, but it waits for none of them, so a started
// thread that needs such a lock only waits until the caller lets it go.
inline void NoteLongWaitAhead()
{
    const longwait_detail::TLook& look = longwait_detail::t_look;
    if (look.pfn != nullptr)
        look.pfn(look.arg);
}

// For its scope, look(arg) is the calling thread's look before a long wait;
// the look set before is restored afterwards.
class TLongWaitLook {
public:
    TLongWaitLook(void (*look)(void*), void* arg) : m_outer(longwait_detail::t_look)
    {
        longwait_detail::t_look = {look, arg};
    }
    ~TLongWaitLook() { longwait_detail::t_look = m_outer; }
    TLongWaitLook(const TLongWaitLook&) = delete;
    TLongWaitLook& operator=(const TLongWaitLook&) = delete;

private:
    longwait_detail::TLook m_outer;
};
