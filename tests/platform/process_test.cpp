#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>

#include "platform/process.h"

namespace {

TEST(Process, IdIsTheSystemsOwn)
{
    EXPECT_EQ(platform::ProcessId(), static_cast<long>(::getpid()));
}

TEST(Process, AffinitySetToWhatItIsReadsBackTheSame)
{
    std::uint64_t mask = 0;
    ASSERT_TRUE(platform::GetProcessAffinity(mask));
    ASSERT_NE(mask, 0u);
    EXPECT_TRUE(platform::SetProcessAffinity(mask));
    std::uint64_t again = 0;
    ASSERT_TRUE(platform::GetProcessAffinity(again));
    EXPECT_EQ(again, mask);
    EXPECT_FALSE(platform::SetProcessAffinity(0));
}

TEST(Process, LoweringThePriorityIsAllowed)
{
    // A nice value at or above the current one never needs privileges; 19 is
    // the lowest and the test process can stay there.
    EXPECT_TRUE(platform::SetProcessNice(19));
    EXPECT_EQ(platform::ProcessNice(), 19);
}

// A function of a loaded library is found by its name; a name no library has gives null.
TEST(Process, ALoadedFunctionIsFoundByItsName)
{
    EXPECT_NE(platform::LoadedFunction("getpid"), nullptr);
    EXPECT_EQ(platform::LoadedFunction("no_library_has_this_function_name"), nullptr);
}

} // namespace
