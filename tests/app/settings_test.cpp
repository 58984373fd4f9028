#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/language_texts.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"
#include "engine/engine_settings.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "registers/temporary/register_environment.h"
#include "support/temp_folder.h"

namespace {

struct TShownBox {
    std::wstring text;
    std::wstring caption;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedFolder = platform::ProgramFolder();
        platform::SetProgramFolder(m_dir);
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, long) {
            m_boxes.push_back({text, caption});
            return 0;
        });
        ResetOptionsToDefaults();
    }
    void TearDown() override
    {
        SetMessageBoxHandler({});
        ResetOptionsToDefaults();
        PublishSettingsToEngine();
        platform::SetProgramFolder(m_savedFolder);
    }
    void WriteIni(const std::string& text) { std::ofstream(m_dir / "options.ini") << text; }
    std::string FileValue(const char* key) { return OptionsIni().ReadString(kOptionsSection, key, "<missing>"); }

    const support::TTempFolder m_folder{"tq_app"};
    const std::filesystem::path m_dir = m_folder.Path();
    std::filesystem::path m_savedFolder;
    std::vector<TShownBox> m_boxes;
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault)
{
    // Spoil every value first, so that the load must set each one.
    LanguageId = 0;
    QuickMode = false, WarningOnLichessDataRepetition = true, SchedulerLevels = 0, CheckTempRegCoherency = false;
    CustomScheduler = false, ObserverLevels = 9, LichessLevels = 9, WarnAboutSecondInstanceOfProgram = 9;
    PromptHeuristics = true, MaxMemRatioForTempReg = 9, ClearRegisterOnStartSolving = false;
    MaxMemRatioForPrecalculatedData = 9, LetAnalyzeTheSameMoveInTwoThreads = false, CommentCompatibilityMode = true;
    ShowMainVariant = false, UseMainVariantAsSortIndications = true, LogMoves = true, RegisterInfoLog = true;
    TryRelaxSpecialHeuristicsLog = true, MinimizeToTray = 9, AskForGlobalRegisterRecompression = 9;
    UseDataPackedForRandomAccess = 9, GlobalRegisterForceDiskAccess = false, PrecalcPath = L"x";
    AskIfSaveAfterDecompressAllToMem = true, MultithreadingLevels = 9, LogToFileTmpRegLoad = false;
    CustomizedVersion = true, EnableManualEngineControl = true, ScalingWarningDismissed = true;

    LoadOptions();

    EXPECT_EQ(LanguageId.load(), 1);
    EXPECT_TRUE(QuickMode);
    EXPECT_FALSE(WarningOnLichessDataRepetition);
    EXPECT_EQ(SchedulerLevels, 6);
    EXPECT_TRUE(CheckTempRegCoherency);
    EXPECT_TRUE(CustomScheduler);
    EXPECT_EQ(ObserverLevels, 0);
    EXPECT_EQ(LichessLevels, 1);
    EXPECT_EQ(WarnAboutSecondInstanceOfProgram, 2);
    EXPECT_FALSE(PromptHeuristics);
    EXPECT_EQ(MaxMemRatioForTempReg, 20);
    EXPECT_TRUE(ClearRegisterOnStartSolving);
    EXPECT_EQ(MaxMemRatioForPrecalculatedData, 20);
    EXPECT_TRUE(LetAnalyzeTheSameMoveInTwoThreads);
    EXPECT_FALSE(CommentCompatibilityMode);
    EXPECT_TRUE(ShowMainVariant);
    EXPECT_FALSE(UseMainVariantAsSortIndications);
    EXPECT_FALSE(LogMoves);
    EXPECT_FALSE(RegisterInfoLog);
    EXPECT_FALSE(TryRelaxSpecialHeuristicsLog);
    EXPECT_EQ(MinimizeToTray, 2);
    EXPECT_EQ(AskForGlobalRegisterRecompression, 0);
    EXPECT_EQ(UseDataPackedForRandomAccess, 2);
    EXPECT_TRUE(GlobalRegisterForceDiskAccess);
    EXPECT_EQ(PrecalcPath, L"");
    EXPECT_FALSE(AskIfSaveAfterDecompressAllToMem);
    EXPECT_EQ(MultithreadingLevels, 1);
    EXPECT_TRUE(LogToFileTmpRegLoad);
    EXPECT_FALSE(CustomizedVersion);
    EXPECT_FALSE(EnableManualEngineControl);
    EXPECT_FALSE(ScalingWarningDismissed);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(m_dir / "options.ini"));
}

TEST_F(SettingsTest, TablebaseSettingsReachTheEngine)
{
    LoadOptions(); // no file: the public service
    EXPECT_EQ(TablebaseHost, kDefaultTablebaseHost);
    EXPECT_EQ(engine_settings::TablebaseHost(), kDefaultTablebaseHost);
    WriteIni("[chess]\nTablebaseHost= 127.0.0.1:8080 \nLichessLevels=-1\nWarningOnLichessDataRepetition=1\n"
             "UseDataPackedForRandomAccess=1\n");
    LoadOptions();
    EXPECT_EQ(TablebaseHost, "127.0.0.1:8080");
    EXPECT_EQ(engine_settings::TablebaseHost(), "127.0.0.1:8080");
    EXPECT_EQ(engine_settings::LichessLevels.load(), -1);
    EXPECT_TRUE(engine_settings::WarningOnLichessDataRepetition.load());
    EXPECT_EQ(GetRegisterSettings().byUseDataPackedForRandomAccess, 1);
}

TEST_F(SettingsTest, SavedValuesComeBackAndOtherKeysSurvive)
{
    WriteIni("[chess]\nLanguageId=2\nSchedulerLevels=0\nMultithreadingLevels=3\nLichessLevels=-1\n"
             "LastProcessedMsgId=77\nUnknownKey=keep me\nQuickMode=5\n[elsewhere]\nX=1\n");
    LoadOptions();
    EXPECT_EQ(LanguageId.load(), 2);
    EXPECT_EQ(SchedulerLevels, 1);
    EXPECT_EQ(MultithreadingLevels, 3);
    EXPECT_EQ(LichessLevels, -1);
    EXPECT_TRUE(QuickMode); // any non-zero flag reads as 1

    ObserverLevels = 4;
    WarnAboutSecondInstanceOfProgram = 7;
    LogMoves = true;
    SaveOptions();

    EXPECT_EQ(FileValue("SchedulerLevels"), "0");
    EXPECT_EQ(FileValue("MultithreadingLevels"), "3");
    EXPECT_EQ(FileValue("LichessLevels"), "-1");
    EXPECT_EQ(FileValue("QuickMode"), "1");
    EXPECT_EQ(FileValue("ObserverLevels"), "4");
    EXPECT_EQ(FileValue("WarnAboutSecondInstanceOfProgram"), "2");
    EXPECT_EQ(FileValue("LogMoves"), "1");
    EXPECT_EQ(FileValue("LanguageId"), "2");          // not the options dialog's key
    EXPECT_EQ(FileValue("LastProcessedMsgId"), "77"); // the notice service's key
    EXPECT_EQ(FileValue("UnknownKey"), "keep me");
    EXPECT_EQ(FileValue("CheckTempRegCoherency"), "<missing>"); // never written by the dialog
    EXPECT_EQ(OptionsIni().ReadInt("elsewhere", "X", 0), 1);

    ResetOptionsToDefaults();
    LoadOptions();
    EXPECT_EQ(SchedulerLevels, 1);
    EXPECT_EQ(MultithreadingLevels, 3);
    EXPECT_EQ(ObserverLevels, 4);
    EXPECT_TRUE(LogMoves);
}

TEST_F(SettingsTest, RecompressionAboveStorageModeWarnsOnceAndIsLowered)
{
    WriteIni("[chess]\nAskForGlobalRegisterRecompression=2\nUseDataPackedForRandomAccess=1\n");
    LoadOptions();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, L"Warning");
    EXPECT_EQ(m_boxes[0].text, L"Value of parameter AskForGlobalRegisterRecompression should not be greater than "
                               L"UseDataPackedForRandomAccess.");
    EXPECT_EQ(AskForGlobalRegisterRecompression, 1);
    EXPECT_EQ(FileValue("AskForGlobalRegisterRecompression"), "2");
}

TEST_F(SettingsTest, FullAnalysisLogWarnsInTheUserLanguage)
{
    WriteIni("[chess]\nLanguageId=0\nLogMoves=1\n");
    LoadOptions();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, L"Ostrzeżenie");
    EXPECT_EQ(m_boxes[0].text.rfind(L"Program został otwarty z opcją zapisu pełnego loga analizy", 0), 0u);

    m_boxes.clear();
    WriteIni("[chess]\nLanguageId=2\nLogMoves=1\n");
    LoadOptions();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, L"Увага");
    EXPECT_EQ(m_boxes[0].text.rfind(L"Program has been opened with the option", 0), 0u);
}

TEST_F(SettingsTest, LongPrecalcPathIsCut)
{
    WriteIni("[chess]\nPrecalcPath=/data/" + std::string(300, 'p') + "\n");
    LoadOptions();
    EXPECT_EQ(PrecalcPath.size(), kMaxPrecalcPathChars);
    EXPECT_EQ(PrecalcPath.rfind(L"/data/ppp", 0), 0u);
}

TEST_F(SettingsTest, RegisterSettingsReachTheEngine)
{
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
        TChessProblem problem;
        EXPECT_EQ(problem.m_bFullSearch, 1);
        EXPECT_EQ(problem.m_bySchedulerLevels, 4);
        EXPECT_EQ(problem.m_bCustomScheduler, 0);
        EXPECT_EQ(problem.m_bUseMainVariantAsSortIndications, 1);
        EXPECT_EQ(problem.m_byMultithreadingLevels, 3);
    }

    // The options dialog's changes go over when they are saved.
    QuickMode = true;
    MultithreadingLevels = 5;
    ClearRegisterOnStartSolving = true;
    MaxMemRatioForPrecalculatedData = 30;
    PromptHeuristics = false;
    SaveOptions();
    EXPECT_FALSE(engine_settings::PromptHeuristics);
    EXPECT_TRUE(engine_settings::QuickMode);
    EXPECT_EQ(engine_settings::MultithreadingLevels.load(), 5);
    EXPECT_TRUE(engine_settings::ClearRegisterOnStartSolving);
    EXPECT_EQ(engine_settings::MaxMemRatioForPrecalculatedData.load(), 30);
    EXPECT_EQ(engine_settings::LanguageId.load(), 2);
}

TEST(MemoryLimits, SixteenGibibytesWithDefaultRatios)
{
    const TMemoryLimits limits = ComputeMemoryLimits(16ull << 30, 20, 20);
    EXPECT_EQ(limits.tempRegisterMB, 3276u);
    EXPECT_EQ(limits.precalcBytes, 3435973836ull);
}

} // namespace
