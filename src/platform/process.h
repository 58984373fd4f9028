// This process as the system sees it: its id, scheduling priority and the
// processors it may run on.
#pragma once

#include <cstdint>

namespace platform {

long ProcessId();

// The scheduling priority as a nice value, as the system answers it.
int ProcessNice();
// Sets the scheduling priority as a nice value (-20 highest, 19 lowest).
// False when refused: raising the priority needs privileges.
bool SetProcessNice(int nice);

// The processors this process may run on, bit i for processor i (the first
// 64 only); false when the system does not tell.
bool GetProcessAffinity(std::uint64_t& mask);
// Restricts the process to the processors of the mask; false for an empty
// mask or when refused.
bool SetProcessAffinity(std::uint64_t mask);

// The address of a function of a library already loaded into this process, found by its name;
// null when no loaded library has it.
void* LoadedFunction(const char* name);

} // namespace platform
