// A member that most objects never use: one pointer until its first use
// allocates the value. A loaded collection holds many problems, and most of
// what a problem keeps for solving is never touched before it is solved.
#pragma once

#include <atomic>

template <class T>
class TOnFirstUse {
public:
    TOnFirstUse() = default;
    // A copy has a value only when the source has one.
    TOnFirstUse(const TOnFirstUse& source)
    {
        if (const T* value = source.Peek())
            m_pValue.store(new T(*value), std::memory_order_release);
    }
    TOnFirstUse& operator=(const TOnFirstUse& source)
    {
        if (this != &source) {
            const T* value = source.Peek();
            T* copy = value != nullptr ? new T(*value) : nullptr;
            delete m_pValue.exchange(copy, std::memory_order_acq_rel);
        }
        return *this;
    }
    ~TOnFirstUse() { delete m_pValue.load(std::memory_order_acquire); }

    // The value, default-constructed on first use. Searches on several
    // threads may be the first at once: one allocation wins, the others go.
    T& Get() const
    {
        T* value = m_pValue.load(std::memory_order_acquire);
        if (value != nullptr)
            return *value;
        T* fresh = new T();
        if (m_pValue.compare_exchange_strong(value, fresh, std::memory_order_acq_rel))
            return *fresh;
        delete fresh;
        return *value;
    }
    // The same for a value that needs more than a default construction: make()
    // returns a new T (owned from then on). Every thread that comes first makes
    // one; only the winner's is kept.
    template <class Make>
    T& GetOrMake(Make make) const
    {
        T* value = m_pValue.load(std::memory_order_acquire);
        if (value != nullptr)
            return *value;
        T* fresh = make();
        if (m_pValue.compare_exchange_strong(value, fresh, std::memory_order_acq_rel))
            return *fresh;
        delete fresh;
        return *value;
    }
    T& operator*() const { return Get(); }
    T* operator->() const { return &Get(); }

    // The value, or null before its first use; never allocates.
    T* Peek() const { return m_pValue.load(std::memory_order_acquire); }
    // Frees the value (the next use starts from a fresh one). Not while
    // another thread uses it.
    void Reset() { delete m_pValue.exchange(nullptr, std::memory_order_acq_rel); }
    // Puts the given value (owned from then on) in place and hands back the
    // one it replaces (the caller's to free), or null.
    T* Exchange(T* value) { return m_pValue.exchange(value, std::memory_order_acq_rel); }

private:
    mutable std::atomic<T*> m_pValue{nullptr};
};
