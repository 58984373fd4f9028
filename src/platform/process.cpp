#include "platform/process.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

long ProcessId() { return static_cast<long>(::getpid()); }

int ProcessNice() { return ::getpriority(PRIO_PROCESS, 0); }

bool SetProcessNice(int nice) { return ::setpriority(PRIO_PROCESS, 0, nice) == 0; }

bool GetProcessAffinity(std::uint64_t& mask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    mask = 0;
    for (int i = 0; i < 64; ++i)
        if (CPU_ISSET(i, &set))
            mask |= std::uint64_t{1} << i;
    return true;
}

bool SetProcessAffinity(std::uint64_t mask)
{
    if (mask == 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < 64; ++i)
        if ((mask >> i) & 1)
            CPU_SET(i, &set);
    return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

void* LoadedFunction(const char* name)
{
    return ::dlsym(RTLD_DEFAULT, name);
}

} // namespace platform
