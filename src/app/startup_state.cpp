/*
 * Both values are function-local statics, built on first call and shared.
 */
#include "app/startup_state.h"

std::atomic<bool>& SecondInstance()
{
    static std::atomic<bool> value{false};
    return value;
}

std::wstring& CommandLineCollection()
{
    static std::wstring value;
    return value;
}
