#include "app/external_programs.h"

#include <gtest/gtest.h>

#include "platform/program_folder.h"
#include "wx_test_app.h"

using ExternalPrograms = TWxAppTest<>;

TEST_F(ExternalPrograms, DocumentsAndTheNewInstanceGetWholePaths)
{
    if (!s_ready)
        GTEST_SKIP() << "no display";
    std::vector<std::filesystem::path> opened;
    std::vector<std::vector<std::wstring>> runs;
    std::vector<std::filesystem::path> folders;
    SetProcessLauncher({[&](const std::filesystem::path& document) {
                            opened.push_back(document);
                            return true;
                        },
                        [&](const std::vector<std::wstring>& argv, const std::filesystem::path& folder) {
                            runs.push_back(argv);
                            folders.push_back(folder);
                            return true;
                        }});
    EXPECT_TRUE(OpenHelpPicture());
    EXPECT_TRUE(OpenReadme());
    EXPECT_TRUE(StartNewInstanceWithPath("/tmp/a folder/12_1.cp; rm -rf x"));
    SetProcessLauncher({});

    const auto base = platform::ProgramFolder();
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{base / "help.png", base / "readme.txt"}));
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[0][1], L"/tmp/a folder/12_1.cp; rm -rf x"); // one argument, as given
    EXPECT_EQ(folders[0], base);
}
