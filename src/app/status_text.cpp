/*
 * One lock, built on first call and shared by every caller.
 */
#include "app/status_text.h"

platform::CriticalSection& StatusTextLock()
{
    static platform::CriticalSection value;
    return value;
}
