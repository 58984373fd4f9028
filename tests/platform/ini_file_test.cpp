#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/ini_file.h"
#include "support/temp_folder.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void WriteRaw(const std::string& text) { support::WriteFile(m_path, text); }
    std::string ReadRaw() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    support::TTempFolder m_folder{"tq_ini"};
    const std::filesystem::path m_path = m_folder.Path("options.ini");
};

TEST(ParseLeadingInt, ReadsLikeTheProfileIntegerReader)
{
    struct Case {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"5", 5}, {"-1", -1}, {"+7", 7}, {"  42", 42}, {"12abc", 12}, {"abc", 0}, {"-", 0},
        {"0x10", 0}, {"3.9", 3}, {"2147483647", 2147483647}, {"4294967295", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParseLeadingInt(c.text), c.expected) << c.text;
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    platform::IniFile ini(m_path);
    EXPECT_EQ(ini.ReadInt("chess", "LanguageId", 1), 1);
    EXPECT_EQ(ini.ReadString("chess", "PrecalcPath", "dflt"), "dflt");
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreLetterCase)
{
    WriteRaw("; settings\n[CHESS]\nquickmode = 0\nLichessLevels=-1\nEmpty=\nQuoted=\"a b\"\n[other]\nQuickMode=7\n");
    platform::IniFile ini(m_path);
    EXPECT_EQ(ini.ReadInt("chess", "QuickMode", 1), 0);
    EXPECT_EQ(ini.ReadInt("Chess", "LICHESSLEVELS", 1), -1);
    EXPECT_EQ(ini.ReadInt("chess", "Empty", 9), 9);       // an empty value counts as missing
    EXPECT_EQ(ini.ReadString("chess", "Quoted"), "a b");  // one pair of quotes is taken off
    EXPECT_EQ(ini.ReadInt("other", "QuickMode", 1), 7);
    EXPECT_EQ(ini.ReadInt("chess", "Missing", 3), 3);
}

TEST_F(IniFileTest, WritesRoundTripAndKeepEverythingElse)
{
    WriteRaw("; kept comment\r\n[chess]\r\nFoo=bar\r\nQuickMode=1\r\n\r\n[window]\r\nX=5\r\n");
    platform::IniFile ini(m_path);
    ASSERT_TRUE(ini.WriteString("chess", "quickmode", "0"));
    ASSERT_TRUE(ini.WriteInt("chess", "SchedulerLevels", -3));
    ASSERT_TRUE(ini.WriteString("notices", "LastProcessedMsgId", "12"));

    EXPECT_EQ(ini.ReadInt("chess", "QuickMode", 1), 0);
    EXPECT_EQ(ini.ReadInt("chess", "SchedulerLevels", 0), -3);
    EXPECT_EQ(ini.ReadString("chess", "Foo"), "bar");
    EXPECT_EQ(ini.ReadInt("window", "X", 0), 5);
    EXPECT_EQ(ini.ReadInt("notices", "LastProcessedMsgId", 0), 12);
    // The existing key keeps its spelling and place; the new one joins its section.
    EXPECT_EQ(ReadRaw(),
              "; kept comment\r\n[chess]\r\nFoo=bar\r\nQuickMode=0\r\nSchedulerLevels=-3\r\n\r\n"
              "[window]\r\nX=5\r\n[notices]\r\nLastProcessedMsgId=12\r\n");
}

TEST_F(IniFileTest, WriterCreatesFileAndSection)
{
    platform::IniFile ini(m_path);
    ASSERT_TRUE(ini.WriteString("chess", "LanguageId", "2"));
    EXPECT_EQ(ReadRaw(), "[chess]\nLanguageId=2\n");
}

TEST_F(IniFileTest, ValuesCannotInjectLines)
{
    platform::IniFile ini(m_path);
    ASSERT_TRUE(ini.WriteString("chess", "PrecalcPath", "a\nLanguageId=0"));
    EXPECT_EQ(ini.ReadInt("chess", "LanguageId", 1), 1);
    EXPECT_FALSE(ini.WriteString("chess", "Bad=Key", "1"));
    EXPECT_FALSE(ini.WriteString("chess", "", "1"));
}

// A folder where the settings file should be opens but throws when read: it
// reads as a missing file, and writing to it fails without harm.
TEST_F(IniFileTest, FolderInPlaceOfTheFileReadsAsMissing)
{
    std::filesystem::create_directories(m_path);
    platform::IniFile ini(m_path);
    EXPECT_EQ(ini.ReadInt("chess", "LanguageId", 1), 1);
    EXPECT_EQ(ini.ReadString("chess", "PrecalcPath", "dflt"), "dflt");
    EXPECT_FALSE(ini.WriteString("chess", "QuickMode", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(m_path));
}

TEST_F(IniFileTest, UnwritableFolderReportsFalse)
{
    platform::IniFile ini(m_folder.Path("missing-folder") / "options.ini");
    EXPECT_FALSE(ini.WriteString("chess", "QuickMode", "1"));
    EXPECT_EQ(ini.ReadInt("chess", "QuickMode", 4), 4);
}

TEST_F(IniFileTest, ConcurrentWritersLoseNoKey)
{
    platform::IniFile ini(m_path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 10; ++k)
                ini.WriteInt("chess", "K" + std::to_string(t) + "_" + std::to_string(k), k);
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(ini.ReadInt("chess", "K" + std::to_string(t) + "_" + std::to_string(k), -1), k);
}

} // namespace
