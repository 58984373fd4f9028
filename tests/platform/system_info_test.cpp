/*
 * Holds the machine's memory and processor figures to loose bounds and to each other, as exact
 * values differ between hosts.
 */
#include <gtest/gtest.h>

#include "platform/system_info.h"

TEST(SystemInfo, MemoryFiguresArePlausible)
{
    const std::uint64_t physical = platform::TotalPhysicalMemory();
    // The floor is 64 * 1,048,576 = 67,108,864 bytes.
    EXPECT_GE(physical, 64ull << 20);
    const std::uint64_t resident = platform::ProcessResidentMemory();
    EXPECT_GT(resident, 0u);
    EXPECT_LT(resident, physical);
}

TEST(SystemInfo, CoresNeverExceedLogicalProcessors)
{
    const std::uint64_t logical = platform::LogicalProcessorCount();
    const std::uint64_t cores = platform::PhysicalCoreCount();
    EXPECT_GE(logical, 1u);
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, logical);
}
