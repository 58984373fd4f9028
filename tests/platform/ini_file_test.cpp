/*
 * Tests reading and writing a settings file by section and key, from the integer parsers up to the
 * file as a whole. The fixture gives each test a fresh folder and a path at which nothing exists
 * yet, so a test either writes raw text first or starts without a file. Written files are compared
 * as raw bytes, because a write must leave the user's other lines and line breaks alone. A failed
 * read falls back to the caller's default, while a failed write returns false.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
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
        // Binary mode lets the comparisons see "\r\n" and "\n" as they stand in the file.
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Must stay above `m_path`: members are initialised in order of declaration, and the path is
    // built from this folder.
    support::TTempFolder m_folder{"tq_ini"};
    const std::filesystem::path m_path = m_folder.Path("options.ini");
};

// Blanks and one sign may come first, then digits count up to the first other character, so "0x10"
// gives 0 and "3.9" gives 3. Text without digits also gives 0, which cannot be told from a real
// zero. 4294967295 is 2^32 - 1 and wraps to -1 in 32 bits; it is not clamped.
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

// Stricter than ParseLeadingInt: blanks may surround the number, but any other leftover character
// refuses it. The largest 64-bit value still passes, and anything beyond gives no value, not a
// clamped one.
TEST(ParseWholeInt, TakesOnlyAWholeDecimalNumber)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"5", 5}, {"-1", -1}, {"+7", 7}, {" 2 ", 2}, {"\t42", 42}, {"0", 0},
        {"9223372036854775807", 9223372036854775807LL}, {"99999999999999999999999", std::nullopt},
        {"12abc", std::nullopt}, {"1e2", std::nullopt}, {"0x10", std::nullopt}, {"3.9", std::nullopt},
        {"", std::nullopt}, {"-", std::nullopt}, {"+", std::nullopt}, {"1 2", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParseWholeInt(c.text), c.expected) << c.text;
}

TEST_F(IniFileTest, RangeCheckedReadsGiveTheDefaultAndSayWhy)
{
    WriteRaw("[chess]\nHuge=99999999999999999999999\nWrapped=4294967297\nLow=-2\nText=5abc\nGood= 7 \nEdge=100\n");
    platform::IniFile ini(m_path);
    struct Case {
        const char* key;
        std::int32_t value;
        platform::TIntKeyState state;
    } cases[] = {
        {"Huge", 20, platform::TIntKeyState::OutOfRange},      // beyond 64 bits
        {"Wrapped", 20, platform::TIntKeyState::OutOfRange},   // would wrap to 1 in 32 bits
        {"Low", 20, platform::TIntKeyState::OutOfRange},
        {"Text", 20, platform::TIntKeyState::NotANumber},
        {"Good", 7, platform::TIntKeyState::InRange},
        {"Edge", 100, platform::TIntKeyState::InRange},
        {"Missing", 20, platform::TIntKeyState::Missing},
    };
    for (const Case& c : cases) {
        // The range is -1 to 100, both ends included, with 20 as the default: Edge=100 passes,
        // while Low=-2 is one too small and gives 20.
        const platform::TIntKeyRead read = ini.ReadIntInRange("chess", c.key, -1, 100, 20);
        EXPECT_EQ(read.value, c.value) << c.key;
        EXPECT_EQ(read.state, c.state) << c.key;
    }
    // The raw text comes back next to the default, so a caller can show what the file really held.
    EXPECT_EQ(ini.ReadIntInRange("chess", "Huge", 0, 2, 1).text, "99999999999999999999999");
}

// Writing one key leaves every other line as it was, byte for byte: a file
// that mixes line breaks keeps each, and a last line without a break keeps
// none until a key is added after it.
TEST_F(IniFileTest, WritingOneKeyLeavesEveryOtherLineByteForByte)
{
    // In the third case the last line has no break, so "B=2" gains "\r\n" before the new key
    // follows. In the fourth the key goes after "A=1" and before the blank line that ends the
    // section; it gets "\n" although "A=1" ends in "\r\n", so the break is not copied from the
    // line above. In the last case the section is missing and is added at the end.
    struct Case {
        const char* before;
        const char* key;
        const char* after;
    } cases[] = {
        {"; note\r\n[chess]\nQuickMode=1\r\nLanguageId = 1 ; en\n  Odd line\r\n", "QuickMode",
         "; note\r\n[chess]\nQuickMode=0\r\nLanguageId = 1 ; en\n  Odd line\r\n"},
        {"[chess]\r\nA=1\r\nQuickMode=1", "QuickMode", "[chess]\r\nA=1\r\nQuickMode=0"},
        {"[chess]\r\nA=1\r\nB=2", "QuickMode", "[chess]\r\nA=1\r\nB=2\r\nQuickMode=0\r\n"},
        {"\xEF\xBB\xBF[chess]\nA=1\r\n\r\n[x]\nY=2\n", "QuickMode",
         "\xEF\xBB\xBF[chess]\nA=1\r\nQuickMode=0\n\r\n[x]\nY=2\n"},
        {"[other]\r\nZ=1\r\n", "QuickMode", "[other]\r\nZ=1\r\n[chess]\r\nQuickMode=0\r\n"},
    };
    for (const Case& c : cases) {
        WriteRaw(c.before);
        ASSERT_TRUE(platform::IniFile(m_path).WriteString("chess", c.key, "0"));
        EXPECT_EQ(ReadRaw(), c.after) << c.before;
    }
}

TEST(IniDocument, ParseAndSerializeGiveTheTextBack)
{
    // The list holds a lone "\r", a doubled "\r\r\n", a byte order mark and a last line without a
    // break; each must come back unchanged.
    for (const char* text : {"", "\n", "\r\n", "a\r\nb\nc", "[s]\r\nk=v\r", "\xEF\xBB\xBF[s]\n\nk=v\r\n\r\n",
                             "no break at all", "\r\r\n\n"})
        EXPECT_EQ(platform::IniDocument::Parse(text).Serialize(), text) << text;
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    platform::IniFile ini(m_path);
    EXPECT_EQ(ini.ReadInt("chess", "LanguageId", 1), 1);
    EXPECT_EQ(ini.ReadString("chess", "PrecalcPath", "dflt"), "dflt");
    // Reading must not create the file.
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
    // QuickMode stands in both sections; a lookup that ignored the section would find the 0 of the
    // first.
    EXPECT_EQ(ini.ReadInt("other", "QuickMode", 1), 7);
    EXPECT_EQ(ini.ReadInt("chess", "Missing", 3), 3);
}

TEST_F(IniFileTest, WritesRoundTripAndKeepEverythingElse)
{
    WriteRaw("; kept comment\r\n[chess]\r\nFoo=bar\r\nQuickMode=1\r\n\r\n[window]\r\nX=5\r\n");
    platform::IniFile ini(m_path);
    ASSERT_TRUE(ini.WriteString("chess", "quickmode", "0"));
    ASSERT_TRUE(ini.WriteInt("chess", "SchedulerLevels", -3));
    // There is no [notices] section yet, so it is added at the end of the file, using the file's
    // "\r\n" and no blank line before it.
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
    // Written as it is, this value would put a second line, LanguageId=0, into the section.
    // Reading the default 1 below shows that no such key arose.
    ASSERT_TRUE(ini.WriteString("chess", "PrecalcPath", "a\nLanguageId=0"));
    EXPECT_EQ(ini.ReadInt("chess", "LanguageId", 1), 1);
    // A line "Bad=Key=1" would read back as key "Bad", so a name containing "=" is refused, as is
    // an empty one.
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
    // The parent folder does not exist, and the writer has to report that with false.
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
            // All threads share one `ini` and write 4 * 10 = 40 different keys. Each write has to
            // read, change and replace the file as one step; if two overlapped, the later one
            // would put back a text without the other's key.
            for (int k = 0; k < 10; ++k)
                ini.WriteInt("chess", "K" + std::to_string(t) + "_" + std::to_string(k), k);
        });
    for (auto& th : threads)
        th.join();
    // The default -1 lies outside the written values 0 to 9, so a lost key cannot pass for a
    // stored 0.
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(ini.ReadInt("chess", "K" + std::to_string(t) + "_" + std::to_string(k), -1), k);
}

} // namespace
