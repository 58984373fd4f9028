/*
 * Writes one-line events to the program's log file and builds the short texts that go with them. A
 * solve event passes through LogSolveEvent, which puts the position's placement and move count
 * before the caller's format, then through AppendGuiLogLine, which adds time and process id, fills
 * in the argument and appends the line. The path of the log is shared state behind a mutex; while
 * it is empty, the default path applies.
 */
#include "app/gui_log.h"

#include <cstdio>
#include <mutex>

#include "board/chessboard.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/ticks.h"

namespace {
// Guards g_logPath. GuiLogPath returns a copy, so the caller can use the path after the lock is
// released.
std::mutex g_pathMutex;
std::filesystem::path g_logPath;

// The argument is copied without being scanned, so a '%' inside it stays. Only the first "%s" is
// replaced: with "x", the format "50%% %s %s" gives "50% x %s".
std::string ExpandOneArgument(std::string_view format, const char* argument)
{
    if (!argument)
        return std::string(format);
    std::string out;
    out.reserve(format.size() + 64);
    bool substituted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !substituted) {
                out += argument;
                substituted = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}
} // namespace

std::filesystem::path GuiLogPath()
{
    std::lock_guard lock(g_pathMutex);
    if (g_logPath.empty())
        return platform::LogPath("vorirURA.log");
    return g_logPath;
}

void SetGuiLogPath(const std::filesystem::path& path)
{
    std::lock_guard lock(g_pathMutex);
    g_logPath = path;
}

std::string FormatGuiLogLine(std::time_t when, long processId, std::string_view format, const char* argument)
{
    // When the local time cannot be had, this stays empty and the line begins with ", ".
    char timeText[128] = "";
    std::tm local{};
    if (platform::LocalTime(when, local))
        std::strftime(timeText, sizeof timeText, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = timeText;
    line += ", ";
    line += std::to_string(processId);
    line += ": ";
    line += ExpandOneArgument(format, argument);
    line += '\n';
    return line;
}

void AppendGuiLogLine(const char* format, const char* argument)
{
    if (!format)
        return;
    const std::string line = FormatGuiLogLine(std::time(nullptr), platform::ProcessId(), format, argument);
    std::FILE* f = std::fopen(GuiLogPath().c_str(), "a");
    if (!f)
        return;
    // One write per line keeps lines of concurrent writers whole.
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

std::string FormatSolveEventFormat(std::string_view placement, std::uint16_t pliesLeft, bool allSolutions,
                                   std::string_view format)
{
    std::string text(placement);
    text += " #";
    // Three plies left give 3 / 2 + 1 = 2, shown as " #2".
    text += std::to_string(pliesLeft / 2 + 1);
    if (allSolutions)
        text += " (AllSolutions) ";
    text += ": ";
    text += format;
    return text;
}

void LogSolveEvent(const TChessboard& position, const char* format, const char* argument, bool allSolutions)
{
    char placement[TChessboard::kFENBufferSize] = "";
    position.WriteFENToBuffer(placement, true);
    const std::string fullFormat =
        FormatSolveEventFormat(placement, position.m_shPliesLeft, allSolutions, format ? format : "");
    AppendGuiLogLine(fullFormat.c_str(), argument);
}


std::string FormatEntryCount(std::uint32_t n)
{
    char buffer[32] = "";
    constexpr std::uint32_t kKilo = 1024;
    constexpr std::uint32_t kMega = 1024 * 1024;
    if (n == 0)
        return {};
    // Each unit starts at 950 of the one below, which keeps the text short: 950 gives (950 + 50) /
    // 1024 = 0.98, printed "1.0k", and 10240 gives "10k".
    if (n < 950)
        std::snprintf(buffer, sizeof buffer, "%u", n);
    else if (n < 10 * kKilo)
        std::snprintf(buffer, sizeof buffer, "%0.1fk", static_cast<double>(static_cast<float>(n + 50) / 1024.0f));
    else if (n < 950 * kKilo)
        std::snprintf(buffer, sizeof buffer, "%uk", n / kKilo);
    else if (n < 10 * kMega)
        std::snprintf(buffer, sizeof buffer, "%0.1fM",
                      static_cast<double>(static_cast<float>(n + 50000) / 1048576.0f));
    else if (n < 950u * kMega)
        std::snprintf(buffer, sizeof buffer, "%uM", n / kMega);
    else
        std::snprintf(buffer, sizeof buffer, "%0.1fG", static_cast<double>(static_cast<float>(n) / 1073741824.0f));
    return buffer;
}
