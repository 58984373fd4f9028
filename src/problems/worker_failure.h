// The first error a solving thread met. The thread keeps its message here and
// stops the solve; the solve's driver then ends the solve with that error, so
// no thread ends a solve silently.
#pragma once

#include <atomic>
#include <optional>
#include <string>

// One pointer wide: every problem of a collection holds one, and few ever keep a message.
class TWorkerFailure {
public:
    TWorkerFailure() = default;
    TWorkerFailure(const TWorkerFailure&) = delete;
    TWorkerFailure& operator=(const TWorkerFailure&) = delete;
    ~TWorkerFailure() { delete m_pMessage.load(std::memory_order_acquire); }

    // Keeps the message unless an earlier one is kept.
    void Record(const std::string& message)
    {
        auto* fresh = new std::string(message);
        std::string* none = nullptr;
        if (!m_pMessage.compare_exchange_strong(none, fresh, std::memory_order_acq_rel))
            delete fresh;
    }
    // The kept message, which is forgotten.
    std::optional<std::string> Take()
    {
        std::string* kept = m_pMessage.exchange(nullptr, std::memory_order_acq_rel);
        if (kept == nullptr)
            return std::nullopt;
        std::optional<std::string> message(std::move(*kept));
        delete kept;
        return message;
    }

private:
    std::atomic<std::string*> m_pMessage{nullptr};
};
