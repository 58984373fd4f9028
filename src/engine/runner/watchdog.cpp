#include "engine/runner/watchdog.h"

#include <chrono>
#include <utility>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "board/move_text.h"
#include "board/position_flags.h"
#include "engine/search/search_context.h"
#include "engine/runner/engine_entry.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

std::atomic<std::int32_t> g_nConsoleProblemNumber{0};
std::atomic<BYTE> g_bConsoleMirrored{0};
std::atomic<std::int32_t> g_nConsoleSeconds{0};

namespace {

// The watchdog looks at the time limit once a second.
constexpr std::uint32_t kLookMs = 1000;

// Appends formatted text to a fixed buffer; once full, further text is dropped.
class TLineBuffer {
public:
    TLineBuffer(char* buffer, std::size_t size) : m_buffer(buffer), m_size(size)
    {
        if (m_size > 0)
            m_buffer[0] = '\0';
    }
    template <typename... Args>
    void Append(const char* format, Args... args)
    {
        if (m_used + 1 >= m_size)
            return;
        const int n = std::snprintf(m_buffer + m_used, m_size - m_used, format, args...);
        if (n > 0)
            m_used = std::min(m_size - 1, m_used + static_cast<std::size_t>(n));
    }
    void AppendText(const char* text) { Append("%s", text); }

private:
    char* m_buffer;
    std::size_t m_size;
    std::size_t m_used = 0;
};

// Moves shown on the progress line: 24, 48, 144 or 288 by the problem's length.
std::size_t PathMoveLimit(WORD pliesAtStart)
{
    const std::size_t b = pliesAtStart <= 40 ? 1 : pliesAtStart <= 80 ? 2 : pliesAtStart <= 140 ? 6 : 12;
    return 24 * b;
}

struct TPathStep {
    TMove move;
    BYTE piece;
    bool bCapture;
    WORD pliesBefore;
    const TChessboard* after;
};

// The moves from the search root to the position's parent, oldest first. For
// the window, a pass of one-colour play (its target square empty) shows as a
// pawn code.
std::vector<TPathStep> CollectPath(const TChessboard& position, bool bForDisplay)
{
    std::vector<TPathStep> steps;
    for (const TChessboard* p = position.m_pParent; p != nullptr; p = p->m_pParent) {
        if (p->m_pParent == nullptr || p->IsRoot() || p->m_shPliesAtStart < steps.size())
            break;
        const TChessboard& q = *p->m_pParent;
        const TMove move = p->m_LastMove;
        BYTE piece = p->m_aBoard[move.to] & 0x3F;
        if (bForDisplay && p->m_aBoard[move.to] == PIECE_EMPTY && (p->m_dwSpecialHeuristics & 0x8) &&
            IsOneColourPlay(*p))
            piece = TYPE_PAWN;
        const bool bPawnCapture = PieceType(piece) == TYPE_PAWN && (move.from & 7) != (move.to & 7) &&
                                  q.m_aBoard[move.to] == PIECE_EMPTY;
        const bool bCapture = (q.m_aBoard[move.to] != PIECE_EMPTY && !move.IsNull()) || bPawnCapture;
        steps.push_back({move, piece, bCapture, static_cast<WORD>(p->m_shPliesLeft + 1), p});
    }
    return {steps.rbegin(), steps.rend()};
}

} // namespace

std::uint64_t SolveTimeBudgetMs(const TChessProblem* problem)
{
    const std::uint64_t waited = problem != nullptr ? problem->ReadRun().m_userCommands.HeuristicsWaitMs() : 0;
    return static_cast<std::uint64_t>(SolveTimeLimitSeconds.load()) * 1000 + waited;
}

TSolveWatchdog::TSolveWatchdog(TChessboard& start, BYTE* flags) : m_pProblem(start.m_pProblem), m_pFlags(flags) {}

void TSolveWatchdog::Start()
{
    End();
    m_t0 = platform::GetTickCount64();
    if (m_pFlags != nullptr)
        m_pFlags[0] = 0;
    // The timer service's looks instead of a thread of its own waiting a second at a time on the end's
    // signal: the same look each second and the same end (taken back: no look comes after it), without
    // a thread woken at the start and at the end of every solve.
    m_nextLook = platform::timer_service::ScheduleRepeating(kLookMs, [this] { return Look(); });
}

void TSolveWatchdog::End()
{
    if (m_nextLook == 0)
        return;
    // A look under way holds the service's lock until it is over: none comes after this.
    platform::timer_service::Cancel(std::exchange(m_nextLook, 0));
    // The drivers enforce the same limit between their waits and may stop the
    // solve just before the watchdog does: it is a time-out all the same.
    const bool bOverTime = SolveTimeLimitSeconds.load() != kNoTimeLimit &&
                           platform::GetTickCount64() - m_t0 > SolveTimeBudgetMs(m_pProblem);
    if (m_pFlags != nullptr && bOverTime && m_pProblem != nullptr && m_pProblem->Run().m_schedulerState.IsStopForAll())
        m_pFlags[0] = 1;
}

std::uint32_t TSolveWatchdog::Look()
{
    const TChessProblem* problem = m_pProblem;
    // While the user chooses the heuristics the solve waits for the user, not for the engine.
    if (problem != nullptr && problem->Run().m_userCommands.IsHeuristicsDialogOpen())
        return kLookMs;
    if (platform::GetTickCount64() - m_t0 <= SolveTimeBudgetMs(problem))
        return kLookMs;
    if (m_pFlags != nullptr)
        m_pFlags[0] = 1;
    if (m_pProblem != nullptr)
        m_pProblem->Run().m_schedulerState.StopAll();
    return 0;
}

void FormatProgressLine(const TChessboard& board, char* buffer, std::size_t size)
{
    TLineBuffer line(buffer, size);
    const TChessProblem* problem = board.m_pProblem;
    line.Append("Pass %d", static_cast<int>(board.m_byPassMode));
    if (board.m_dwSpecialHeuristics != 0)
        line.Append("SH:%xh", static_cast<unsigned>(board.m_dwSpecialHeuristics));
    const TAggregatedTemporaryChessboardRegister* reg = problem != nullptr ? problem->GetTemporaryRegister() : nullptr;
    if (reg != nullptr && reg->GetCount() > 0)
        line.Append(",TR:%d(%d)", static_cast<int>(reg->GetCount()),
                    static_cast<int>(reg->GetCount() - reg->GetSecondCount()));
    line.AppendText(", ");
    const std::vector<TPathStep> path = CollectPath(board, false);
    const std::size_t limit = PathMoveLimit(board.m_shPliesAtStart);
    std::size_t printed = 0;
    for (const TPathStep& step : path) {
        if (printed >= limit)
            break;
        char text[kMoveTextSize] = {};
        MoveToText(step.move, text, step.piece, step.bCapture);
        if (text[0] == '\0')
            continue;
        if (printed % 2 == 0)
            line.Append("%d. ", static_cast<int>(step.pliesBefore));
        line.Append("%s, ", text);
        ++printed;
    }
    const double percent = problem != nullptr ? problem->Run().m_counters.ProgressPercent() : 0.0;
    const std::uint64_t nodes = problem != nullptr ? problem->Run().m_counters.Nodes() : 0;
    line.Append("%0.1f%% %" PRIu64, percent, nodes);
    line.AppendText("             \r");
}


namespace {

// Standard output until a program names another stream (or none).
std::atomic<std::FILE*>& ConsoleProgressStream()
{
    static std::atomic<std::FILE*> stream{stdout};
    return stream;
}

} // namespace

void SetConsoleProgressStream(std::FILE* stream)
{
    ConsoleProgressStream().store(stream);
}

void PrintConsoleProgress(const TChessboard* position, const char*)
{
    std::FILE* const stream = ConsoleProgressStream().load();
    if (position == nullptr || stream == nullptr)
        return;
    char line[2048];
    FormatProgressLine(*position, line, sizeof line);
    // The text goes out as it is: a '%' in it is never read as a format.
    std::fputs(line, stream);
    std::fflush(stream);
}

DWORD CollectDisplayedPath(const TChessboard& position, std::vector<TDisplayedMove>& list)
{
    list.clear();
    if (position.IsRoot() && position.m_pParent == nullptr)
        return position.m_dwSpecialHeuristics;
    const std::size_t limit = PathMoveLimit(position.m_shPliesAtStart);
    for (const TPathStep& step : CollectPath(position, true)) {
        if (list.size() >= limit)
            break;
        TDisplayedMove shown;
        shown.move = step.move;
        char text[kMoveTextSize] = {};
        MoveToText(step.move, text, step.piece, step.bCapture);
        shown.text = text;
        shown.pliesBefore = step.pliesBefore;
        shown.depth = static_cast<WORD>(step.after->m_shPliesAtStart - step.after->m_shPliesLeft);
        shown.branchId = step.after->m_pSearchContext != nullptr ? step.after->m_pSearchContext->m_placement.BranchId() : 0;
        std::copy(step.after->m_aBoard, step.after->m_aBoard + 64, shown.squares.begin());
        list.push_back(shown);
    }
    return 0;
}

std::string FormatSolveModeText(BYTE mode, std::size_t threads)
{
    std::string text = (mode == 1 || mode == 5) ? "SnglSolution," : (mode == 2 || mode == 6) ? "AllSolutions," : "";
    char count[16];
    std::snprintf(count, sizeof count, "%2zuthrd(s)", threads);
    return text + count;
}
