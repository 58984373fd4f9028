/*
 * Gives the engine settings their one definition and their starting values, so a read before the
 * shell hands anything over yields the defaults. Each atomic is loaded and stored on its own, so a
 * reader may see one setting already changed and another not yet. The host, being text, goes
 * through a mutex and a pair of functions instead.
 */
#include "platform/program_settings.h"

#include <mutex>

namespace engine_settings {

std::atomic<std::int32_t> LanguageId{defaults::LanguageId};
std::atomic<bool> QuickMode{defaults::QuickMode};
std::atomic<bool> LogMoves{defaults::LogMoves};
// The default 6 already includes the added one, so it matches a 5 in the file.
std::atomic<std::int16_t> SchedulerLevels{defaults::SchedulerLevels};
std::atomic<bool> CustomScheduler{defaults::CustomScheduler};
std::atomic<bool> UseMainVariantAsSortIndications{defaults::UseMainVariantAsSortIndications};
std::atomic<std::uint8_t> MultithreadingLevels{defaults::MultithreadingLevels};
std::atomic<bool> CommentCompatibilityMode{defaults::CommentCompatibilityMode};
std::atomic<bool> ClearRegisterOnStartSolving{defaults::ClearRegisterOnStartSolving};
std::atomic<std::uint8_t> MaxMemRatioForPrecalculatedData{defaults::MaxMemRatioForPrecalculatedData};
std::atomic<bool> LetAnalyzeTheSameMoveInTwoThreads{defaults::LetAnalyzeTheSameMoveInTwoThreads};
std::atomic<std::int16_t> LichessLevels{defaults::LichessLevels};
std::atomic<bool> WarningOnLichessDataRepetition{defaults::WarningOnLichessDataRepetition};
std::atomic<bool> PromptHeuristics{defaults::PromptHeuristics};
std::atomic<bool> AskHeuristicsAtStart{false};

namespace {
// The host is text, read by request threads while the UI thread may change it.
std::mutex g_hostMutex;
std::string g_tablebaseHost;
} // namespace

std::string TablebaseHost()
{
    std::lock_guard lock(g_hostMutex);
    // The copy is made before the lock is released, so the caller's string stays unaffected by
    // later changes.
    return g_tablebaseHost;
}

void SetTablebaseHost(const std::string& host)
{
    std::lock_guard lock(g_hostMutex);
    // Assigning may free the old buffer, which a reader copying without the lock could still be
    // using.
    g_tablebaseHost = host;
}

} // namespace engine_settings
