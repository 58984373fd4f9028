#include "platform/program_settings.h"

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

} // namespace engine_settings
