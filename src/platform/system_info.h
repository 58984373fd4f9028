// Figures about the machine and this process: memory and processor counts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Bytes a processor moves between its cores as one unit. Data that one thread
// writes often and others read (a counter every node adds to, a control block
// every node polls) gets a line of its own: sharing one makes each write stall
// every reader on every core.
constexpr std::size_t kCacheLineSize = 64;

// Total physical memory in bytes, read once a process. Never 0: when the system tells nothing, a
// modest 1 GiB, so that the budgets derived from it stay usable.
std::uint64_t TotalPhysicalMemory();

// Memory of this process that is resident in physical memory, in bytes; 0
// when the system tells nothing.
std::uint64_t ProcessResidentMemory();

// Logical processors the system has online; at least 1.
std::uint64_t LogicalProcessorCount();

// Physical cores among the online processors (distinct package and core
// pairs); the logical count when the topology cannot be read. At least 1 and
// never more than LogicalProcessorCount().
std::uint64_t PhysicalCoreCount();

// The logical processor count when bLogical is set, otherwise the physical
// core count. Both are computed together on the first call (or any call
// without bUseCache) and kept for the rest of the run; any thread may ask.
std::uint64_t GetProcessorCount(bool bLogical, bool bUseCache = true);

} // namespace platform
