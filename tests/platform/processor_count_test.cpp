/*
 * Checks that the processor count chosen by flags matches the logical and physical figures, with
 * at least one core and no more cores than logical processors.
 */
#include <gtest/gtest.h>

#include "platform/system_info.h"

TEST(ProcessorCount, AnswersTheMachineFiguresAndKeepsThem)
{
    const std::uint64_t logical = platform::GetProcessorCount(true, false);
    const std::uint64_t cores = platform::GetProcessorCount(false, true);
    EXPECT_EQ(logical, platform::LogicalProcessorCount());
    EXPECT_EQ(cores, platform::PhysicalCoreCount());
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, logical);
    EXPECT_EQ(platform::GetProcessorCount(true), logical);
    EXPECT_EQ(platform::GetProcessorCount(false), cores);
}
