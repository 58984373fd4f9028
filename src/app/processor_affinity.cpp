/*
 * Passes the process affinity mask to and from the platform layer, and derives the system mask
 * from the processor count: 8 logical processors give 0xFF.
 */
#include "app/processor_affinity.h"

#include <algorithm>

#include "platform/process.h"
#include "platform/system_info.h"

bool GetAffinityMasks(std::uint64_t& processMask, std::uint64_t& systemMask)
{
    if (!platform::GetProcessAffinity(processMask))
        return false;
    const std::uint64_t logical = std::min<std::uint64_t>(platform::GetProcessorCount(true), 64);
    // Shifting a 64-bit value by 64 is undefined, hence the separate case.
    systemMask = logical >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << logical) - 1;
    return true;
}

bool SetProcessAffinityBits(std::uint64_t mask)
{
    return platform::SetProcessAffinity(mask);
}
