/*
 * Checks how options.ini turns into live settings, how those settings reach the engine and the
 * registers, and how they are written back. Most tests follow one path: write an ini text into a
 * temporary folder, call LoadOptions, then compare Settings(), the engine_settings values, the
 * captured message boxes or the file's bytes. The save tests go the other way, from EditSettings
 * through SaveOptions or WriteSetting to the file. Settings, program folder and message box
 * handler are process-wide state, so the fixture sets them before a test and puts them back after
 * it. SchedulerLevels is held one above the number in the file, which explains many of the
 * expected values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/file_utils.h"

#include "app/language_texts.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"
#include "engine/engine_settings.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "registers/temporary/register_environment.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

// One message box the code under test asked for, kept as text so that a test can check wording and
// count without a window.
struct TShownBox {
    std::wstring text;
    std::wstring caption;
};

// Points the program folder at a temporary directory and records message boxes instead of showing
// them. Each test gets a new fixture object, so m_boxes starts empty and options.ini does not
// exist until the test writes it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must be read before the next line replaces it, or TearDown would have nothing
        // to go back to.
        m_savedFolder = platform::ProgramFolder();
        platform::SetProgramFolder(m_dir);
        // The handler records the box and returns 0 at once, so a load that warns does not wait
        // for a user. It captures this, which ties its life to the fixture's.
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, long) {
            m_boxes.push_back({text, caption});
            return 0;
        });
        // Settings outlive a single test, so values left by earlier code in the same process must
        // be cleared before the test body runs.
        ResetOptionsToDefaults();
    }
    void TearDown() override
    {
        // Drops the lambda that points at this fixture; if it stayed, a later message box would
        // write into a destroyed m_boxes.
        SetMessageBoxHandler({});
        ResetOptionsToDefaults();
        // The engine holds its own values beside Settings(), so the defaults are pushed there too;
        // otherwise a test's engine values could leak into the next test.
        PublishSettingsToEngine();
        platform::SetProgramFolder(m_savedFolder);
    }
    // Replaces the whole file, since a plain ofstream truncates. The stream is a temporary that
    // closes at the end of the statement, so the text is on disk before a following LoadOptions
    // reads it.
    void WriteIni(const std::string& text) { std::ofstream(m_dir / "options.ini") << text; }
    // Reads the key's text from the file, not the held setting. The fallback "<missing>" lets a
    // test tell an absent key from one with an empty value.
    std::string FileValue(const char* key) { return OptionsIni().ReadString(kOptionsSection, key, "<missing>"); }

    // Must stay declared above m_dir, whose initializer calls m_folder.Path(); members are
    // initialized in declaration order.
    const support::TTempFolder m_folder{"tq_app"};
    const std::filesystem::path m_dir = m_folder.Path();
    std::filesystem::path m_savedFolder;
    std::vector<TShownBox> m_boxes;
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault)
{
    // Spoil every value first, so that the load must set each one.
    SetLanguageId(0);
    // This refers to the live settings that Settings() reads, so the assignments below take effect
    // without a save. A setting added to the program needs a non-default value here and a check
    // below, or a load that skips it would go unnoticed.
    TSettings& spoilt = EditSettings();
    spoilt.quickMode = false, spoilt.warningOnLichessDataRepetition = true, spoilt.schedulerLevels = 0;
    spoilt.checkTempRegCoherency = false, spoilt.customScheduler = false, spoilt.observerLevels = 9;
    spoilt.lichessLevels = 9, spoilt.warnAboutSecondInstanceOfProgram = 9, spoilt.promptHeuristics = true;
    spoilt.maxMemRatioForTempReg = 9, spoilt.clearRegisterOnStartSolving = false;
    spoilt.maxMemRatioForPrecalculatedData = 9, spoilt.letAnalyzeTheSameMoveInTwoThreads = false;
    spoilt.commentCompatibilityMode = true, spoilt.showMainVariant = false;
    spoilt.useMainVariantAsSortIndications = true, spoilt.logMoves = true, spoilt.registerInfoLog = true;
    spoilt.tryRelaxSpecialHeuristicsLog = true, spoilt.minimizeToTray = 9, spoilt.askForGlobalRegisterRecompression = 9;
    spoilt.useDataPackedForRandomAccess = 9, spoilt.globalRegisterForceDiskAccess = false, spoilt.precalcPath = L"x";
    spoilt.askIfSaveAfterDecompressAllToMem = true, spoilt.multithreadingLevels = 9, spoilt.logToFileTmpRegLoad = false;
    spoilt.customizedVersion = true, spoilt.enableManualEngineControl = true, spoilt.scalingWarningDismissed = true;
    spoilt.tablebaseHost = "x";

    LoadOptions();

    // The language can be read in two ways, through CurrentLanguageId and through
    // Settings().languageId; both must follow the load.
    EXPECT_EQ(CurrentLanguageId(), 1);
    EXPECT_EQ(Settings().languageId, 1);
    EXPECT_EQ(Settings().tablebaseHost, kDefaultTablebaseHost);
    EXPECT_TRUE(Settings().quickMode);
    EXPECT_FALSE(Settings().warningOnLichessDataRepetition);
    // The default is 5 as a file would state it and 6 as held; saving such a default writes "5".
    EXPECT_EQ(Settings().schedulerLevels, 6);
    EXPECT_TRUE(Settings().checkTempRegCoherency);
    EXPECT_TRUE(Settings().customScheduler);
    EXPECT_EQ(Settings().observerLevels, 0);
    EXPECT_EQ(Settings().lichessLevels, 1);
    EXPECT_EQ(Settings().warnAboutSecondInstanceOfProgram, 2);
    EXPECT_FALSE(Settings().promptHeuristics);
    EXPECT_EQ(Settings().maxMemRatioForTempReg, 20);
    EXPECT_TRUE(Settings().clearRegisterOnStartSolving);
    EXPECT_EQ(Settings().maxMemRatioForPrecalculatedData, 20);
    EXPECT_TRUE(Settings().letAnalyzeTheSameMoveInTwoThreads);
    EXPECT_FALSE(Settings().commentCompatibilityMode);
    EXPECT_TRUE(Settings().showMainVariant);
    EXPECT_FALSE(Settings().useMainVariantAsSortIndications);
    EXPECT_FALSE(Settings().logMoves);
    EXPECT_FALSE(Settings().registerInfoLog);
    EXPECT_FALSE(Settings().tryRelaxSpecialHeuristicsLog);
    EXPECT_EQ(Settings().minimizeToTray, 2);
    EXPECT_EQ(Settings().askForGlobalRegisterRecompression, 0);
    EXPECT_EQ(Settings().useDataPackedForRandomAccess, 2);
    EXPECT_TRUE(Settings().globalRegisterForceDiskAccess);
    EXPECT_EQ(Settings().precalcPath, L"");
    EXPECT_FALSE(Settings().askIfSaveAfterDecompressAllToMem);
    EXPECT_EQ(Settings().multithreadingLevels, 1);
    EXPECT_TRUE(Settings().logToFileTmpRegLoad);
    EXPECT_FALSE(Settings().customizedVersion);
    EXPECT_FALSE(Settings().enableManualEngineControl);
    EXPECT_FALSE(Settings().scalingWarningDismissed);
    EXPECT_TRUE(m_boxes.empty());
    // Loading only reads: a missing options.ini must not be created as a side effect.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "options.ini"));
}

TEST_F(SettingsTest, TablebaseSettingsReachTheEngine)
{
    LoadOptions(); // no file: the public service
    EXPECT_EQ(Settings().tablebaseHost, kDefaultTablebaseHost);
    EXPECT_EQ(engine_settings::TablebaseHost(), kDefaultTablebaseHost);
    // The blanks around the host are deliberate: the value must reach both Settings() and the
    // engine without them. The other three keys are set away from their defaults (1, off and 2),
    // so a match shows that the file's value was passed on.
    WriteIni("[chess]\nTablebaseHost= 127.0.0.1:8080 \nLichessLevels=-1\nWarningOnLichessDataRepetition=1\n"
             "UseDataPackedForRandomAccess=1\n");
    LoadOptions();
    EXPECT_EQ(Settings().tablebaseHost, "127.0.0.1:8080");
    EXPECT_EQ(engine_settings::TablebaseHost(), "127.0.0.1:8080");
    EXPECT_EQ(engine_settings::LichessLevels.load(), -1);
    EXPECT_TRUE(engine_settings::WarningOnLichessDataRepetition.load());
    EXPECT_EQ(GetRegisterSettings().byUseDataPackedForRandomAccess, 1);
}

TEST_F(SettingsTest, SavedValuesComeBackAndOtherKeysSurvive)
{
    // Mixes keys the options dialog saves with keys it must leave alone (LanguageId,
    // LastProcessedMsgId, UnknownKey, another section). SchedulerLevels=0 is held as 1 and has to
    // go back as 0.
    WriteIni("[chess]\nLanguageId=2\nSchedulerLevels=0\nMultithreadingLevels=3\nLichessLevels=-1\n"
             "LastProcessedMsgId=77\nUnknownKey=keep me\nQuickMode=5\n[elsewhere]\nX=1\n");
    LoadOptions();
    EXPECT_EQ(CurrentLanguageId(), 2);
    EXPECT_EQ(Settings().schedulerLevels, 1);
    EXPECT_EQ(Settings().multithreadingLevels, 3);
    EXPECT_EQ(Settings().lichessLevels, -1);
    EXPECT_TRUE(Settings().quickMode); // any non-zero flag reads as 1

    // These edits change only the settings in memory; the file still holds the old text until
    // SaveOptions below.
    EditSettings().observerLevels = 4;
    // 7 is above the highest level that is written, so the save must put 2 in the file.
    EditSettings().warnAboutSecondInstanceOfProgram = 7;
    EditSettings().logMoves = true;
    SaveOptions();

    EXPECT_EQ(FileValue("SchedulerLevels"), "0");
    EXPECT_EQ(FileValue("MultithreadingLevels"), "3");
    EXPECT_EQ(FileValue("LichessLevels"), "-1");
    // The file said 5, the flag was held as true, and a true flag is written as 1: saving
    // normalizes the number.
    EXPECT_EQ(FileValue("QuickMode"), "1");
    EXPECT_EQ(FileValue("ObserverLevels"), "4");
    EXPECT_EQ(FileValue("WarnAboutSecondInstanceOfProgram"), "2");
    EXPECT_EQ(FileValue("LogMoves"), "1");
    EXPECT_EQ(FileValue("LanguageId"), "2");          // not the options dialog's key
    EXPECT_EQ(FileValue("LastProcessedMsgId"), "77"); // the notice service's key
    EXPECT_EQ(FileValue("UnknownKey"), "keep me");
    EXPECT_EQ(FileValue("CheckTempRegCoherency"), "<missing>"); // never written by the dialog
    EXPECT_EQ(OptionsIni().ReadInt("elsewhere", "X", 0), 1);

    // Clears the values held in memory, so that the checks after the next load can pass only with
    // what the save left in the file.
    ResetOptionsToDefaults();
    LoadOptions();
    EXPECT_EQ(Settings().schedulerLevels, 1);
    EXPECT_EQ(Settings().multithreadingLevels, 3);
    EXPECT_EQ(Settings().observerLevels, 4);
    EXPECT_TRUE(Settings().logMoves);
}

TEST_F(SettingsTest, RecompressionAboveStorageModeWarnsOnceAndIsLowered)
{
    // The recompression mode may not exceed the storage mode. Here 2 is above 1, so the load shows
    // one box and holds 1 instead.
    WriteIni("[chess]\nAskForGlobalRegisterRecompression=2\nUseDataPackedForRandomAccess=1\n");
    LoadOptions();
    // An ASSERT, because the next lines index m_boxes[0], which would be out of bounds if no box
    // had been shown.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, L"Warning");
    EXPECT_EQ(m_boxes[0].text, L"Value of parameter AskForGlobalRegisterRecompression should not be greater than "
                               L"UseDataPackedForRandomAccess.");
    EXPECT_EQ(Settings().askForGlobalRegisterRecompression, 1);
    // The value is lowered in memory only; the load leaves the user's 2 in the file.
    EXPECT_EQ(FileValue("AskForGlobalRegisterRecompression"), "2");
}

TEST_F(SettingsTest, FullAnalysisLogWarnsInTheUserLanguage)
{
    // LogMoves=1 makes the load warn. The language comes from the same file, so it has to be in
    // effect before the text of the box is chosen.
    WriteIni("[chess]\nLanguageId=0\nLogMoves=1\n");
    LoadOptions();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, L"Ostrzeżenie");
    // rfind with position 0 can match only at the start, so this compares the beginning of the
    // text and leaves the rest free to change.
    EXPECT_EQ(m_boxes[0].text.rfind(L"Program został otwarty z opcją zapisu pełnego loga analizy", 0), 0u);

    // Without this the box from the first load would still be counted and the size check below
    // would see 2.
    m_boxes.clear();
    WriteIni("[chess]\nLanguageId=2\nLogMoves=1\n");
    LoadOptions();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, L"Увага");
    // With language 2 the caption is Ukrainian while the body starts in English; both are
    // expected.
    EXPECT_EQ(m_boxes[0].text.rfind(L"Program has been opened with the option", 0), 0u);
}

TEST_F(SettingsTest, LongPrecalcPathIsCut)
{
    // The path is 306 characters long, 6 for "/data/" and 300 for the letters, so its length can
    // match the limit only if the load shortened it. The second check shows that the start of the
    // path is kept.
    WriteIni("[chess]\nPrecalcPath=/data/" + std::string(300, 'p') + "\n");
    LoadOptions();
    EXPECT_EQ(Settings().precalcPath.size(), kMaxPrecalcPathChars);
    EXPECT_EQ(Settings().precalcPath.rfind(L"/data/ppp", 0), 0u);
}

TEST_F(SettingsTest, RegisterSettingsReachTheEngine)
{
    // All four values differ from the defaults (20, on, off, on), so none of the checks can pass
    // unless the load hands the file's values to the registers.
    WriteIni("[chess]\nMaxMemRatioForTempReg=35\nCheckTempRegCoherency=0\nRegisterInfoLog=1\nLogToFileTmpRegLoad=0\n");
    LoadOptions();
    const TRegisterSettings registers = GetRegisterSettings();
    EXPECT_EQ(registers.nMaxMemRatioForTempReg, 35u);
    EXPECT_FALSE(registers.bCheckTempRegCoherency);
    EXPECT_TRUE(registers.bRegisterInfoLog);
    EXPECT_FALSE(registers.bLogToFileTmpRegLoad);
}

TEST_F(SettingsTest, LoadedAndSavedSettingsReachTheEngine)
{
    WriteIni("[chess]\nLanguageId=2\nQuickMode=0\nSchedulerLevels=3\nCustomScheduler=0\n"
             "UseMainVariantAsSortIndications=1\nMultithreadingLevels=3\nCommentCompatibilityMode=1\n"
             "ClearRegisterOnStartSolving=0\nMaxMemRatioForPrecalculatedData=0\nPromptHeuristics=1\n");
    LoadOptions();
    EXPECT_EQ(engine_settings::LanguageId.load(), 2);
    EXPECT_TRUE(engine_settings::PromptHeuristics);
    // engine_settings holds these values apart from Settings(), so each check shows that the load
    // published the value and did not merely parse it.
    EXPECT_FALSE(engine_settings::QuickMode);
    EXPECT_EQ(engine_settings::SchedulerLevels.load(), 4);
    EXPECT_FALSE(engine_settings::CustomScheduler);
    EXPECT_TRUE(engine_settings::UseMainVariantAsSortIndications);
    EXPECT_EQ(engine_settings::MultithreadingLevels.load(), 3);
    EXPECT_TRUE(engine_settings::CommentCompatibilityMode);
    EXPECT_FALSE(engine_settings::ClearRegisterOnStartSolving);
    EXPECT_EQ(engine_settings::MaxMemRatioForPrecalculatedData.load(), 0);

    // A problem created now takes them.
    {
        // The problem is built after the load because the checks are on what a new object picks
        // up. The block ends its life before the settings are edited again.
        TChessProblem problem;
        // The sense is reversed here: QuickMode=0 in the file gives a full search of 1.
        EXPECT_EQ(problem.m_bFullSearch, 1);
        // SchedulerLevels is raised twice on its way: 3 in the file, 4 in the settings and the
        // engine, 5 in the problem.
        EXPECT_EQ(problem.m_bySchedulerLevels, 5); // the setting + 1
        EXPECT_EQ(problem.m_bCustomScheduler, 0);
        EXPECT_EQ(problem.m_bUseMainVariantAsSortIndications, 1);
        EXPECT_EQ(problem.m_byMultithreadingLevels, 3);
    }

    // The options dialog's changes go over when they are saved.
    EditSettings().quickMode = true;
    EditSettings().multithreadingLevels = 5;
    EditSettings().clearRegisterOnStartSolving = true;
    EditSettings().maxMemRatioForPrecalculatedData = 30;
    EditSettings().promptHeuristics = false;
    SaveOptions();
    EXPECT_FALSE(engine_settings::PromptHeuristics);
    EXPECT_TRUE(engine_settings::QuickMode);
    EXPECT_EQ(engine_settings::MultithreadingLevels.load(), 5);
    EXPECT_TRUE(engine_settings::ClearRegisterOnStartSolving);
    EXPECT_EQ(engine_settings::MaxMemRatioForPrecalculatedData.load(), 30);
    // The dialog does not write the language, yet publishing on save must not disturb the id the
    // engine already has.
    EXPECT_EQ(engine_settings::LanguageId.load(), 2);
}

// Values outside what the program offers are taken as read: the integer reader's number
// (leading digits, signed; 0 for a word), kept in the setting's type. A bare tablebase
// level of -2 stays off, a 150 % ratio stays 150, no level or language falls back to a
// default, and nothing is logged.
TEST_F(SettingsTest, ValuesOutOfRangeAreTakenAsRead)
{
    // Worked values: 9 is held as 10; 40000 does not fit 16 signed bits and becomes 40000 - 65536
    // = -25536; "1e2" stops at the e and gives 1; "yes" has no digits, gives 0 and so false;
    // "12abc" gives 12 and so true. Recompression 0 is not above storage mode 1, so no warning box
    // is due.
    WriteIni("[chess]\nLanguageId=5\nSchedulerLevels=9\nObserverLevels=40000\n"
             "LichessLevels=-2\nWarnAboutSecondInstanceOfProgram=3\nMaxMemRatioForTempReg=150\n"
             "MaxMemRatioForPrecalculatedData=130\nMinimizeToTray=7\n"
             "UseDataPackedForRandomAccess=1e2\nAskForGlobalRegisterRecompression=0\n"
             "MultithreadingLevels=0\nQuickMode=yes\nCustomScheduler=12abc\n");
    LoadOptions();
    EXPECT_EQ(CurrentLanguageId(), 5);
    EXPECT_EQ(Settings().schedulerLevels, 10);
    EXPECT_EQ(Settings().observerLevels, static_cast<std::int16_t>(40000)); // a 16-bit field
    EXPECT_EQ(Settings().lichessLevels, -2);
    EXPECT_EQ(Settings().warnAboutSecondInstanceOfProgram, 3);
    EXPECT_EQ(Settings().maxMemRatioForTempReg, 150);
    EXPECT_EQ(Settings().maxMemRatioForPrecalculatedData, 130);
    EXPECT_EQ(Settings().minimizeToTray, 7);
    EXPECT_EQ(Settings().useDataPackedForRandomAccess, 1);
    EXPECT_EQ(Settings().multithreadingLevels, 0);
    EXPECT_FALSE(Settings().quickMode);
    EXPECT_TRUE(Settings().customScheduler);
    EXPECT_TRUE(m_boxes.empty());
    // What the engine and the registers get.
    EXPECT_EQ(engine_settings::LanguageId.load(), 5);
    EXPECT_EQ(engine_settings::LichessLevels.load(), -2);
    EXPECT_EQ(engine_settings::MaxMemRatioForPrecalculatedData.load(), 130);
    EXPECT_EQ(GetRegisterSettings().nMaxMemRatioForTempReg, 150u);
    // Physical memory differs between machines, so the expected limit is computed with the same
    // function from the two unclamped ratios instead of being a fixed number.
    EXPECT_EQ(Settings().tempRegisterMemoryLimitMB,
              ComputeMemoryLimits(GetTotalPhysicalMemory(), 150, 130).tempRegisterMB);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "vorirURA.log"));

    // Saved as held; the language, not the dialog's, stays as the user wrote it.
    SaveOptions();
    EXPECT_EQ(FileValue("MaxMemRatioForTempReg"), "150");
    EXPECT_EQ(FileValue("LichessLevels"), "-2");
    // The held 10 goes back as 9, so a load followed by a save does not shift the user's number.
    EXPECT_EQ(FileValue("SchedulerLevels"), "9");
    EXPECT_EQ(FileValue("MultithreadingLevels"), "0");
    EXPECT_EQ(FileValue("LanguageId"), "5");
}

// A language id the menu does not offer shows English.
TEST_F(SettingsTest, AnUnofferedLanguageShowsEnglish)
{
    WriteIni("[chess]\nLanguageId=5\n");
    LoadOptions();
    // The load keeps 5 as the current id, and the fallback happens when a text is picked. The
    // arguments stand in the order Polish, English, Ukrainian, for ids 0, 1 and 2.
    EXPECT_STREQ(SelectTextByLanguage(L"pl", L"en", L"uk"), L"en");
}

// MinimizeToTray: 0 never hides to the notification area, 1 at every minimise, every
// other value only with Ctrl held.
TEST(MinimizeToTray, ZeroNeverOneAlwaysAnyOtherWithCtrl)
{
    struct TCase {
        std::uint8_t setting;
        bool bCtrl;
        bool bHides;
    };
    // 0 and 1 ignore Ctrl, so both key states give the same answer; 2 and 3 follow it. 255, the
    // largest value of the 8-bit setting, shows that "any other" reaches to the end of the range.
    const TCase cases[] = {
        {0, false, false}, {0, true, false}, {1, false, true}, {1, true, true},
        {2, false, false}, {2, true, true},  {3, false, false}, {3, true, true}, {255, true, true},
    };
    // The setting is cast to int in the failure message because a uint8_t would be streamed as a
    // character.
    for (const TCase& c : cases)
        EXPECT_EQ(HidesToTrayOnMinimise(c.setting, c.bCtrl), c.bHides) << int(c.setting) << " " << c.bCtrl;
}

// A number with bytes a line cannot carry is read as the integer reader reads it: its
// leading digits, or 0.
TEST_F(SettingsTest, ANumberIsReadByItsLeadingDigits)
{
    // The length 51 is passed because the text has a zero byte after the 4; built from the pointer
    // alone, the string would end there. Keep the number in step with the literal: it counts
    // bytes, and the accented letter takes two.
    WriteIni(std::string("[chess]\nSchedulerLevels=4\0junk\\\x7f\nLichessLevels=\t\xC3\xB3\n", 51));
    LoadOptions();
    EXPECT_EQ(Settings().schedulerLevels, 5);
    // After the tab comes a letter and no digit, so the result is 0. The default is 1, so this
    // also shows that an unreadable number does not fall back to the default.
    EXPECT_EQ(Settings().lichessLevels, 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "vorirURA.log"));
}

TEST_F(SettingsTest, TheEdgesOfEachRangeAreTaken)
{
    // SchedulerLevels=-1 is the low edge because the held value is one higher and so becomes 0.
    // The zeros matter too: 0 must be taken as a value and not as "not set", which would bring
    // back defaults such as 2 for MinimizeToTray.
    WriteIni("[chess]\nLanguageId=0\nSchedulerLevels=-1\nLichessLevels=-1\nMaxMemRatioForTempReg=100\n"
             "MaxMemRatioForPrecalculatedData=0\nMultithreadingLevels=64\nMinimizeToTray=0\n"
             "WarnAboutSecondInstanceOfProgram=0\n");
    LoadOptions();
    EXPECT_EQ(CurrentLanguageId(), 0);
    EXPECT_EQ(Settings().schedulerLevels, 0);
    EXPECT_EQ(Settings().lichessLevels, -1);
    EXPECT_EQ(Settings().maxMemRatioForTempReg, 100);
    EXPECT_EQ(Settings().maxMemRatioForPrecalculatedData, 0);
    EXPECT_EQ(Settings().multithreadingLevels, 64);
    EXPECT_EQ(Settings().minimizeToTray, 0);
    EXPECT_EQ(Settings().warnAboutSecondInstanceOfProgram, 0);
}

// Saving writes the dialog's keys and nothing else: the user's comments,
// unknown keys and line breaks (mixed, and a last line without one) stay.
TEST_F(SettingsTest, SavingLeavesTheRestOfTheFileByteForByte)
{
    // Each oddity tests one thing the writer must keep: line breaks of both kinds, uneven blanks
    // around an equals sign, a comment behind a value, and a last line without a break.
    const std::string before = "; my settings\r\n[chess]\r\nLanguageId=2\r\nQuickMode=1\n"
                               "Odd   =  spaced ; comment\r\n\r\n[window]\nX=5";
    WriteIni(before);
    LoadOptions();
    EditSettings().quickMode = false;
    SaveOptions();
    // Binary mode, so that no platform turns \r\n into \n before the comparison.
    std::ifstream in(m_dir / "options.ini", std::ios::binary);
    // The extra parentheses around the first argument keep this a variable; without them the line
    // would declare a function.
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The expected start ends just before the blank line that closes [chess]. Dialog keys the file
    // lacked are added between this part and the blank line, so only the start and the end are
    // compared.
    const std::string head = "; my settings\r\n[chess]\r\nLanguageId=2\r\nQuickMode=0\n"
                             "Odd   =  spaced ; comment\r\n";
    // An ASSERT, as it also guarantees that the file is longer than the tail below; otherwise the
    // subtraction of sizes would wrap around and substr would throw.
    ASSERT_EQ(after.substr(0, head.size()), head);
    EXPECT_EQ(after.substr(after.size() - std::string("\r\n[window]\nX=5").size()), "\r\n[window]\nX=5");
    // The file had no such key: the default, held as 6, is written as 5.
    EXPECT_EQ(FileValue("SchedulerLevels"), "5");
}

// The file is read once per load, yet every read after a write sees the
// write: writing one key changes that key's line only, a single-key read and
// the next load take the new value.
TEST_F(SettingsTest, AWrittenKeyChangesItsLineOnlyAndIsReadBackAtOnce)
{
    WriteIni("; kept\r\n[chess]\r\nQuickMode=1\r\nSchedulerLevels=2\nOdd =  x ; y\r\n");
    LoadOptions();
    ASSERT_TRUE(Settings().quickMode);
    ASSERT_EQ(Settings().schedulerLevels, 3); // held one above the file's value
    // A copy is changed, not the live settings, because WriteSetting takes its value from the
    // object it is given. The live quickMode therefore has to come from the file at the next load.
    TSettings changed = Settings();
    changed.quickMode = false;
    WriteSetting(SettingKey("QuickMode"), changed);
    std::ifstream in(m_dir / "options.ini", std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, "; kept\r\n[chess]\r\nQuickMode=0\r\nSchedulerLevels=2\nOdd =  x ; y\r\n");
    EXPECT_EQ(ReadIntSetting(SettingKey("QuickMode")), 0);
    // Writes the raw text past the settings layer, so 3 is the file's number. ReadIntSetting
    // returns it as it stands, while LoadOptions below holds it as 4.
    ASSERT_TRUE(OptionsIni().WriteString(kOptionsSection, "SchedulerLevels", "3"));
    EXPECT_EQ(ReadIntSetting(SettingKey("SchedulerLevels")), 3);
    LoadOptions();
    EXPECT_FALSE(Settings().quickMode);
    EXPECT_EQ(Settings().schedulerLevels, 4);
}

// The whole file, byte for byte, as the user left it and as the program
// writes it: comments, unknown keys, blank lines, mixed line breaks and the
// keys the dialog never writes stay; a saved key is written as it is held (a
// 16-bit ObserverLevels of 40000 as -25536), a second-instance level above 2 as 2, and a saved key
// the file lacks is added at the end of its section.
TEST_F(SettingsTest, SavingKeepsTheFileByteForByte)
{
    // The file holds 20 of the 21 keys that are saved; EnableManualEngineControl is left out so
    // that the save has to add it. CheckTempRegCoherency=5 and UseDataPackedForRandomAccess=300
    // are unusual on purpose: they would show up at once if the save rewrote keys outside its set.
    const std::string original = "; Tarnwick options, edited by hand\r\n"
                                 "[chess]\r\n"
                                 "LanguageId=0\r\n"
                                 "QuickMode=1\r\n"
                                 "; the scheduler as I like it\r\n"
                                 "SchedulerLevels=3\r\n"
                                 "CustomScheduler=0\r\n"
                                 "ObserverLevels=40000\r\n"
                                 "LichessLevels=-1\r\n"
                                 "WarnAboutSecondInstanceOfProgram=7\r\n"
                                 "PromptHeuristics=0\r\n"
                                 "MaxMemRatioForTempReg=255\r\n"
                                 "ClearRegisterOnStartSolving=1\r\n"
                                 "GlobalRegisterForceDiskAccess=1\r\n"
                                 "MaxMemRatioForPrecalculatedData=30\r\n"
                                 "CommentCompatibilityMode=0\r\n"
                                 "ShowMainVariant=1\r\n"
                                 "UseMainVariantAsSortIndications=0\r\n"
                                 "LogMoves=0\n"
                                 "LetAnalyzeTheSameMoveInTwoThreads=1\r\n"
                                 "RegisterInfoLog=0\r\n"
                                 "TryRelaxSpecialHeuristicsLog=0\r\n"
                                 "MinimizeToTray=2\r\n"
                                 "MultithreadingLevels=4\r\n"
                                 "UnknownKey=keep me ; exactly\r\n"
                                 "LastProcessedMsgId=77\r\n"
                                 "PrecalcPath=/data/precalc\r\n"
                                 "CheckTempRegCoherency=5\r\n"
                                 "UseDataPackedForRandomAccess=300\r\n"
                                 "\r\n"
                                 "[window]\n"
                                 "X=5";
    // Differs from the original in three places: ObserverLevels is -25536,
    // WarnAboutSecondInstanceOfProgram is 2, and EnableManualEngineControl=0 stands before the
    // blank line that ends [chess]. The lone \n after LogMoves=0 stays.
    const std::string saved = "; Tarnwick options, edited by hand\r\n"
                              "[chess]\r\n"
                              "LanguageId=0\r\n"
                              "QuickMode=1\r\n"
                              "; the scheduler as I like it\r\n"
                              "SchedulerLevels=3\r\n"
                              "CustomScheduler=0\r\n"
                              "ObserverLevels=-25536\r\n"
                              "LichessLevels=-1\r\n"
                              "WarnAboutSecondInstanceOfProgram=2\r\n"
                              "PromptHeuristics=0\r\n"
                              "MaxMemRatioForTempReg=255\r\n"
                              "ClearRegisterOnStartSolving=1\r\n"
                              "GlobalRegisterForceDiskAccess=1\r\n"
                              "MaxMemRatioForPrecalculatedData=30\r\n"
                              "CommentCompatibilityMode=0\r\n"
                              "ShowMainVariant=1\r\n"
                              "UseMainVariantAsSortIndications=0\r\n"
                              "LogMoves=0\n"
                              "LetAnalyzeTheSameMoveInTwoThreads=1\r\n"
                              "RegisterInfoLog=0\r\n"
                              "TryRelaxSpecialHeuristicsLog=0\r\n"
                              "MinimizeToTray=2\r\n"
                              "MultithreadingLevels=4\r\n"
                              "UnknownKey=keep me ; exactly\r\n"
                              "LastProcessedMsgId=77\r\n"
                              "PrecalcPath=/data/precalc\r\n"
                              "CheckTempRegCoherency=5\r\n"
                              "UseDataPackedForRandomAccess=300\r\n"
                              "EnableManualEngineControl=0\r\n"
                              "\r\n"
                              "[window]\n"
                              "X=5";
    // Opens the file anew on each call, so a comparison sees what the latest save left on disk.
    auto fileBytes = [&] {
        std::ifstream in(m_dir / "options.ini", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };

    WriteIni(original);
    LoadOptions();
    SaveOptions();
    EXPECT_EQ(fileBytes(), saved);

    // Saved again unchanged: not one byte moves.
    ResetOptionsToDefaults();
    LoadOptions();
    SaveOptions();
    EXPECT_EQ(fileBytes(), saved);

    // One change: only its line.
    EditSettings().multithreadingLevels = 6;
    SaveOptions();
    std::string changed = saved;
    const std::string before = "MultithreadingLevels=4\r\n";
    // Old and new line have the same length, so the rest of the expected text does not move. This
    // expected text is carried on into the language step below.
    changed.replace(changed.find(before), before.size(), "MultithreadingLevels=6\r\n");
    EXPECT_EQ(fileBytes(), changed);

    // One key written alone (as the language menu does): only its line.
    SetLanguageId(2);
    WriteSetting(SettingKey("LanguageId"), Settings());
    // 14 is the length of "LanguageId=0\r\n": 11 for the name and equals sign, 1 for the digit, 2
    // for the line break.
    changed.replace(changed.find("LanguageId=0\r\n"), 14, "LanguageId=2\r\n");
    EXPECT_EQ(fileBytes(), changed);
}

// Each key is in the table once; the saved ones are those of the options
// dialog, each with a rank of its own.
TEST(SettingKeys, EachKeyOnceAndEachSaveRankOnce)
{
    std::vector<std::string> names;
    std::vector<int> ranks;
    for (const TSettingKey& key : SettingKeys()) {
        names.emplace_back(key.name);
        // Rank 0 marks a key that the dialog does not save, so it may occur more than once and is
        // left out of the check.
        if (key.saveRank != 0)
            ranks.push_back(key.saveRank);
        // Compares addresses: a lookup by name must return the table's own entry. With a name
        // listed twice, at least one of the two entries would fail here.
        EXPECT_EQ(&SettingKey(key.name), &key);
    }
    // Sorting puts equal names side by side, which adjacent_find needs in order to find a
    // duplicate.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    std::sort(ranks.begin(), ranks.end());
    // Together with the loop below this fixes the ranks as 1 to 21 without gaps or repeats. A
    // newly saved key needs the next free rank and a new count here.
    EXPECT_EQ(ranks.size(), 21u);
    for (std::size_t i = 0; i < ranks.size(); ++i)
        EXPECT_EQ(ranks[i], static_cast<int>(i) + 1);
}

// On a fresh home the settings file is the XDG one, and an old file beside
// the program is carried over at the first look, once.
TEST_F(SettingsTest, TheSettingsFileLivesInTheUserSettingsFolder)
{
    const support::TTempFolder scratch("tq_settings_home");
    support::TScopedEnvironment env;
    env.Set("HOME", scratch.Path("home").string());
    // With these unset, the XDG rules fall back to folders under HOME, so the expected path does
    // not depend on the machine's own settings.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        env.Unset(name);
    std::filesystem::create_directories(scratch.Path("home"));
    std::filesystem::create_directories(scratch.Path("bin"));
    std::ofstream(scratch.Path("bin") / "options.ini") << "[chess]\nLanguageId=2\nMaxMemRatioForTempReg=35\n";
    // Clears the folder set by the fixture first, so that the choice on the next line decides
    // where options.ini lives.
    platform::SetProgramFolder({});
    platform::ChooseProgramFoldersFor(scratch.Path("bin"));

    const auto config = scratch.Path("home") / ".config" / "tarnwick" / "options.ini";
    // Asking for the path comes before the check that the file exists, because the first look is
    // what carries the old file over.
    EXPECT_EQ(GetOptionsIniPath(), config);
    EXPECT_TRUE(std::filesystem::exists(config));
    LoadOptions();
    EXPECT_EQ(CurrentLanguageId(), 2);
    EXPECT_EQ(Settings().maxMemRatioForTempReg, 35);
    SaveOptions();
    // QuickMode was not in the old file, so finding it here shows that the save went to the new
    // one.
    EXPECT_EQ(OptionsIni().ReadString(kOptionsSection, "QuickMode"), "1");
    // The old file is read, never written.
    EXPECT_EQ(support::ReadTextLines(scratch.Path("bin") / "options.ini"),
              (std::vector<std::string>{"[chess]", "LanguageId=2", "MaxMemRatioForTempReg=35"}));
    platform::SetProgramFolder({});
}

TEST(MemoryLimits, SixteenGibibytesWithDefaultRatios)
{
    // 16 GiB is 17179869184 bytes, and 20 % of that is 3435973836.8, cut to 3435973836. Divided by
    // 1048576 this gives 3276.8, cut to 3276 MB. The ull suffix is needed because 16 << 30 does
    // not fit a 32-bit int.
    const TMemoryLimits limits = ComputeMemoryLimits(16ull << 30, 20, 20);
    EXPECT_EQ(limits.tempRegisterMB, 3276u);
    EXPECT_EQ(limits.precalcBytes, 3435973836ull);
}

} // namespace
