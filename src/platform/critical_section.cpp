#include "platform/critical_section.h"

namespace platform {

void CriticalSection::Enter()
{
    for (unsigned i = 0; i < m_spinCount; ++i)
        if (m_mutex.try_lock())
            return;
    m_mutex.lock();
}

} // namespace platform
