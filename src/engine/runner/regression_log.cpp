/*
 * Turns the outcome of a solve into a line of text and appends it to a log file, and can set the
 * previous log aside. WriteRegressionResultLine passes what BuildRegressionResultLine returns to
 * AppendToRegressionTestLog; the verdict in it comes from CheckKeys, or KeyMovesText lists the
 * keys when nothing is expected. No file handle is kept between lines. BackupRegressionTestLog has
 * to run before a run's first line, or that line is moved away with the old log.
 */
#include "engine/runner/regression_log.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <system_error>
#include <thread>

#include "board/move_text.h"
#include "engine/runner/watchdog.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/variants.h"
#include "engine/ordering/white_moves/expected_first_moves.h"

namespace {

std::string Format(const char* format, auto... args)
{
    // The first call only measures, the second writes. For " M%d" with 1, n is 3 and the second
    // call gets room for 4, the last being the string's own terminator. A format error (negative
    // n) gives an empty text. Strings must be passed as c_str(), since the arguments go to a C
    // variadic function.
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// "Nf3:e5"-style texts of the keys found, judged on the start position.
std::string KeyMovesText(const std::vector<TMove>& keys, const TChessboard& start)
{
    if (keys.empty())
        return "No solution";
    std::string text;
    for (const TMove& key : keys) {
        const BYTE mover = start.m_aBoard[key.from];
        // A pawn that changes file captures even when its target square is empty: that is en
        // passant.
        const bool bCapture = IsBlackPiece(start.m_aBoard[key.to]) ||
                              (mover == WHITE_PAWN && SquareFile(key.from) != SquareFile(key.to));
        char move[kMoveTextSize] = {};
        MoveToText(key, move, mover, bCapture);
        if (!text.empty())
            text += ", ";
        text += move;
    }
    return text;
}

// The expectation a regression line checks the keys against.
struct TExpectation {
    bool bPassed;
    std::vector<TMove> expected;
};

// With the expected keys given, the lists must agree. With only a main
// variant, a single key equal to its first move passes, and so does an
// empty variant.
TExpectation CheckKeys(TChessProblem& problem, const std::vector<TMove>& keys)
{
    if (problem.m_wOptions & PO_ANSWER)
        return {CompareSolutionLists(keys, problem.m_answer.moves), problem.m_answer.moves};
    // Used without a null check: the caller comes here only with PO_ANSWER set or a main variant
    // present.
    const TProblemVariant* main = problem.FindMainVariant();
    if (main->GetMoves().empty())
        return {true, {}};
    const TMove first = main->GetMoves().front().m_move;
    // Exactly one key is required, so the right first move together with a second key fails.
    return {keys.size() == 1 && IsSameMove(keys.front(), first), {first}};
}

} // namespace

std::filesystem::path RegressionTestLogPath() { return platform::LogPath("RegressionTest.log"); }

bool AppendToRegressionTestLog(const std::string& text)
{
    std::FILE* file = std::fopen(RegressionTestLogPath().c_str(), "a");
    if (file == nullptr)
        return false;
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered text may reach the file only on closing, so a failed fclose counts as a failed
    // write. It stands first so that the file is closed even after a short write.
    return std::fclose(file) == 0 && bWritten;
}

bool BackupRegressionTestLog()
{
    const std::filesystem::path log = RegressionTestLogPath();
    std::filesystem::path backup = log;
    backup += ".BAK";
    std::error_code ec;
    // No log to move: no try could succeed, and the run starts a new log all the same.
    if (!std::filesystem::exists(log, ec))
        return true;
    // The -1 marks the first try, made without a sleep; at most four tries are made, with 300 ms
    // of pauses in all.
    for (const int pause : {-1, 0, 100, 200}) {
        // Fixed pauses: a program that holds the log open (a viewer) lets it go without telling us.
        if (pause >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        std::filesystem::rename(log, backup, ec);
        if (!ec)
            return true;
    }
    return false;
}

bool CompareSolutionLists(const std::vector<TMove>& found, const std::vector<TMove>& expected)
{
    if (found.size() != expected.size())
        return false;
    // Looks up found moves in the expected list only, in whatever order. Together with the equal
    // sizes this proves the lists equal as long as found repeats no move.
    for (const TMove& move : found) {
        bool bListed = false;
        for (const TMove& want : expected)
            bListed = bListed || IsSameMove(move, want);
        if (!bListed)
            return false;
    }
    return true;
}

std::string BuildRegressionResultLine(TChessProblem& problem, const TRegressionSolve& solve)
{
    const std::string mode = FormatSolveModeText(problem.m_byLastSolveMode, problem.m_byBoardThreads);
    const int number = problem.m_nNumber;
    const std::string tag = Format(" M%d", solve.bMirrored ? 1 : 0);
    const long long ms = solve.elapsedMs;
    // A wrong move order ends the line as failed; a right one is not reported by itself and goes
    // on to the key check, unless the problem asks for the order only.
    if (problem.m_wOptions & PO_EXPECTEDSORTWHITEMOVES) {
        const std::string failure = CheckExpectedSortWhiteMoves(problem);
        if (!failure.empty())
            return Format("[%s] Test #%d%s failed: %s\n", mode.c_str(), number, tag.c_str(), failure.c_str());
    }
    if ((problem.m_wOptions & PO_EXPECTEDSORTWHITEMOVESONLY) == PO_EXPECTEDSORTWHITEMOVESONLY)
        return Format("[%s] Test #%d%s ok (%lld msec) - ExpectedSortWhiteMovesOnly.\n", mode.c_str(), number,
                      tag.c_str(), ms);
    if ((problem.m_wOptions & PO_ANSWER) || problem.FindMainVariant() != nullptr) {
        const TExpectation check = CheckKeys(problem, solve.keys);
        if (check.bPassed)
            return Format("[%s] Test #%d%s ok (%lld msec).\n", mode.c_str(), number, tag.c_str(), ms);
        const std::string found = PrintNumberedMoveList(solve.keys.data(), solve.keys.size(), true, nullptr);
        const std::string expected = PrintNumberedMoveList(check.expected.data(), check.expected.size(), true, nullptr);
        // The format adds no line break after either list, so the line ends there have to come
        // from the list texts.
        return Format("[%s] Test #%d%s failed:\n\tfound:\n%s\tshould be:\n%s", mode.c_str(), number, tag.c_str(),
                      found.c_str(), expected.c_str());
    }
    const std::string keys = KeyMovesText(solve.keys, *problem.m_pStartPosition);
    return Format("[%s] Prob.#%d%s %s (%lld msec).\n", mode.c_str(), number, tag.c_str(), keys.c_str(), ms);
}

void WriteRegressionResultLine(TChessProblem& problem, const TRegressionSolve& solve)
{
    (void)AppendToRegressionTestLog(BuildRegressionResultLine(problem, solve));
}
