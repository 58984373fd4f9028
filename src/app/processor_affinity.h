// The processors the program may run on: the process affinity mask beside the
// mask of the processors the system has.
#pragma once

#include <cstdint>

// The process affinity mask and the mask of the processors the system has
// (bit n: logical processor n, at most 64); false when they cannot be read.
bool GetAffinityMasks(std::uint64_t& processMask, std::uint64_t& systemMask);
bool SetProcessAffinityBits(std::uint64_t mask);
