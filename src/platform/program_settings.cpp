#include "platform/program_settings.h"

#include <mutex>

namespace engine_settings {

std::atomic<std::int32_t> LanguageId{1};
std::atomic<bool> QuickMode{true};
std::atomic<std::int16_t> SchedulerLevels{6};
std::atomic<bool> CustomScheduler{true};
std::atomic<bool> UseMainVariantAsSortIndications{false};
std::atomic<std::uint8_t> MultithreadingLevels{1};
std::atomic<bool> CommentCompatibilityMode{false};
std::atomic<bool> ClearRegisterOnStartSolving{true};
std::atomic<std::uint8_t> MaxMemRatioForPrecalculatedData{20};
std::atomic<bool> LetAnalyzeTheSameMoveInTwoThreads{true};
std::atomic<std::int16_t> LichessLevels{1};
std::atomic<bool> WarningOnLichessDataRepetition{false};

namespace {
// The host is text, read by request threads while the UI thread may change it.
std::mutex g_hostMutex;
std::string g_tablebaseHost;
} // namespace

std::string TablebaseHost()
{
    std::lock_guard lock(g_hostMutex);
    return g_tablebaseHost;
}

void SetTablebaseHost(const std::string& host)
{
    std::lock_guard lock(g_hostMutex);
    g_tablebaseHost = host;
}

} // namespace engine_settings
