// The first error a solving thread met. The thread keeps its message here and
// stops the solve; the solve's driver then ends the solve with that error, so
// no thread ends a solve silently.
#pragma once

#include <optional>
#include <string>

#include "platform/critical_section.h"

class TWorkerFailure {
public:
    TWorkerFailure() = default;
    TWorkerFailure(const TWorkerFailure&) = delete;
    TWorkerFailure& operator=(const TWorkerFailure&) = delete;

    // Keeps the message unless an earlier one is kept.
    void Record(const std::string& message)
    {
        TCriticalSectionLock lock(m_lock);
        if (!m_message)
            m_message = message;
    }
    // The kept message, which is forgotten.
    std::optional<std::string> Take()
    {
        TCriticalSectionLock lock(m_lock);
        std::optional<std::string> message;
        message.swap(m_message);
        return message;
    }

private:
    platform::CriticalSection m_lock;
    std::optional<std::string> m_message;
};
