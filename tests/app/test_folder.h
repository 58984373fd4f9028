// A fresh folder per test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

inline std::filesystem::path MakeTestFolder()
{
    // Null outside a running test, so call this from a test body or its fixture.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = std::filesystem::temp_directory_path() /
                  ("tq_app_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // Clears whatever an earlier process with the same id left under this name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
