// The relaxation log: one line before and one after each relaxation call.
// Every line is opened, written and closed under the log's own lock; a line
// that cannot be written is skipped and never stops the solve.
#include "engine/heuristics/relaxation/relaxation_log.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "engine/heuristics/selection/heuristics_catalogue.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_settings_of.h"
#include "platform/critical_section.h"
#include "platform/program_folder.h"
#include "platform/program_settings.h"
#include "platform/ticks.h"

namespace {

platform::CriticalSection g_csRelaxationLog{4000};
std::atomic<TProgramLogAppend> g_programLog{nullptr};

std::string LocalTimeText()
{
    std::tm local{};
    if (!platform::LocalTime(std::time(nullptr), local))
        return "0000-00-00 00:00:00";
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace

std::string FormatRelaxationLogLine(const std::string& time, bool bBefore, int branchId, const std::string& mask)
{
    char branch[16];
    std::snprintf(branch, sizeof branch, "%d", branchId);
    return time + " " + (bBefore ? "BEFORE" : "AFTER ") + " th=" + branch + " " + mask;
}

void LogRelaxSpecialHeuristics(const TChessboard& board, bool bBefore)
{
    if (!SolveSettingsOf(board).tryRelaxSpecialHeuristicsLog)
        return;
    try {
        TCriticalSectionLock lock(g_csRelaxationLog);
        const int branch = board.m_pSearchContext != nullptr ? board.m_pSearchContext->m_placement.BranchId() : 0;
        const std::string line =
            FormatRelaxationLogLine(LocalTimeText(), bBefore, branch, SpecialHeuristics2String(board)) + "\n";
        std::FILE* file = std::fopen(platform::LogPath(kRelaxationLogFile).c_str(), "a");
        if (file == nullptr)
            return;
        std::fputs(line.c_str(), file);
        std::fclose(file);
    } catch (...) {
        // The log is a diagnostic: a line that cannot be made is skipped.
    }
}

TRelaxationLogScope::TRelaxationLogScope(const TChessboard& position) : m_position(position)
{
    LogRelaxSpecialHeuristics(m_position, true);
}

TRelaxationLogScope::~TRelaxationLogScope() { LogRelaxSpecialHeuristicsAfter(m_position); }

void LogRelaxSpecialHeuristicsAfter(const TChessboard& position) { LogRelaxSpecialHeuristics(position, false); }

void SetRelaxationProgramLog(TProgramLogAppend append) { g_programLog = append; }

void AppendRelaxationProgramLog(const std::string& line)
{
    if (const TProgramLogAppend append = g_programLog.load())
        append(line);
}
