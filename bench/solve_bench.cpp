// Times the engine entry over a file of direct mates.
//
//   solve-bench [--threads N] [--levels M] [--scheduler S] [--quick] [--nodes] [--cpu]
//               [--requests SEED [--cap C]] [--precalc DIR [--generate T1,T2,...] [--verify-data T1,...]] FILE
//
// Thorough mode is the default: after the passes under heuristics the closing
// pass without them runs. --quick solves in quick mode (the setting QuickMode),
// where the heuristic passes decide unless the choice asks for the closing pass.
// N threads solve each problem: one runs the single-thread solve entry, more
// run the first-move parallel drivers. Without --threads the count is the
// machine's default, the one the window's threads icon shows. M is the number
// of multithreading levels (1: only the first moves are shared out; without
// --levels the machine's default), S the number of scheduler levels below
// them (0 switches the scheduler off; without --scheduler the settings').
// Each line of FILE is a FEN, a tab and n (further columns and lines starting
// with '#' are ignored); n is the whole field, digits only, 1 to 60. Every position is solved as "#n" with all solutions;
// A FEN whose castling field withholds a castling that the placement allows
// is skipped: the engine grants castling whenever king and rook stand at home.
// So is one whose castling field gives a castling without king and rook at
// home, or whose en-passant field is no square or one that no black pawn can
// just have passed; a possible en-passant square is noted on the error stream
// and not taken into account (en passant is not possible on the first move).
// One line per problem gives the FEN, n, the keys found (from-to squares plus
// a promotion letter, sorted, separated by single spaces) and the milliseconds
// taken, all separated by tabs; the last line is "total <ms>". Standard output
// holds these lines only; the progress of a solve goes to standard error when
// that is a terminal. A FEN of more than six fields is skipped with its count.
// --nodes adds the problem's node counter after the milliseconds (and its sum
// to the total line): a measure of the work done that does not depend on the machine's load.
// --cpu adds the processor time of the solve, all threads together, as user
// plus system milliseconds ("<user>+<sys>") after that, and their sums to the
// total line; the thread starts and the system threads created go to stderr.
// --precalc makes DIR the folder of the precalculated data (DIR/Precalc);
// --generate first generates the named types there (for example Q,R,P);
// --verify-data then verifies the named types' data there (the check that a
// data file without a sum file needs before it is used: a verification
// without a fault writes its sum file). A data file that a solve refuses is
// named on stderr with the reason.
// --requests sends random scheduler requests to every problem while it is
// solved (pauses, resumes, reorders that swap or postpone the move under
// analysis at any level, and skips at any level, of the first move under
// analysis too, from a generator seeded with SEED and the problem's line number),
// as a user in the progress view would; the keys must stay exact. A line then
// ends with "exact" or "WRONG, expected <the file's keys>" when the file gives
// the keys in its third column, and the total line is followed by
// "exact <rows> of <rows with keys>". --cap sets the process-wide cap of
// scheduler workers to C (0: none start).
// --ffm L forces SH_FINDFORCEDMATE at forced-mate level L (0-9) on top of the
// automatic choice for the solve's first pass (the relaxation may raise the
// level afterwards); --verify V (1, 0 or -1, default -1) is its
// VerifyHeuristics setting. --passes adds the forced-mate passes' figures
// after the other columns: passes run, passes that answered 1 (keys) and
// their milliseconds summed over the threads, and their sums to the total line.
// --sweep runs the soundness sweep of the passes instead of the solves
// (solve_bench_sweep.h): every level (or L) and every setting (or V), each
// legal first move on 1 thread, whole solves on more (--levels M, default
// 2); --only N1,N2 takes only the rows of those n. Exit code 1 on a false key.
// --start-delay D starts the first-move workers beside the driver's own
// only once a solve has lasted D milliseconds (0: at once; without it the
// engine's delay).
// --first-moves adds what each first move's searches cost, from the
// first-move workers (two or more threads), after the other columns and on
// a line of its own below the row (solve_bench_first_moves.h).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "engine/engine_settings.h"
#include "engine/precalc/generation.h"
#include "engine/precalc/verification.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/runner/scheduler_level.h"
#include "engine/runner/watchdog.h"
#include "engine/search/search_context.h"
#include "platform/thread_pool.h"
#include "platform/ticks.h"
#include "random_requests.h"
#include "solve_bench_first_moves.h"
#include "solve_bench_input.h"
#include "solve_bench_sweep.h"
#include "solve_bench_problem.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register_environment.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// Longest problem the bench accepts (the search's ply arrays bound it anyway).
constexpr int kMaxProblemMoves = 60;

// Makes the folder the home of the precalculated data, read into memory; the
// data files refused are told on stderr.
void UsePrecalcFolder(const std::filesystem::path& folder)
{
    TGlobalRegisterUserInterface ui;
    ui.status = [](const std::string& text) { std::cerr << text << "\n"; };
    SetGlobalRegisterUserInterface(ui);
    std::filesystem::create_directories(folder / "Precalc");
    std::filesystem::create_directories(folder / "MaxMateIndexesCache");
    TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
    settings.baseFolder = folder;
    settings.bForceDiskAccess = false;
    settings.nMemoryQuota = std::uint64_t{1} << 30;
    SetGlobalRegisterSettings(settings);
}

// Generates the types of a comma-separated list; false (with a message) on a failure.
bool GenerateTypes(const std::string& list, int threads)
{
    std::istringstream names(list);
    for (std::string name; std::getline(names, name, ',');) {
        if (name.empty())
            continue;
        TGenerationOptions options;
        options.threads = std::clamp(threads, 1, 64);
        const TGenerationOutcome outcome = GeneratePrecalcData(name, options);
        if (outcome.result != TGenerationResult::Done) {
            std::cerr << "generating " << name << " failed: " << outcome.message << "\n";
            return false;
        }
        std::cerr << "generated " << name << "\n";
    }
    return true;
}

// Verifies the types of a comma-separated list (no fixes); false (with a message) on a fault or failure.
bool VerifyTypes(const std::string& list, int threads)
{
    std::istringstream names(list);
    bool bSound = true;
    for (std::string name; std::getline(names, name, ',');) {
        if (name.empty())
            continue;
        TVerificationOptions options;
        options.threads = std::clamp(threads, 1, 64);
        options.inform = [](const std::string& text) { std::cerr << text << "\n"; };
        const TVerificationOutcome outcome = VerifyPrecalcData(name, options);
        std::cerr << "verified " << name << ": " << outcome.StatusText();
        if (!outcome.message.empty())
            std::cerr << ": " << outcome.message;
        std::cerr << "\n";
        bSound = bSound && outcome.faults == 0 && outcome.message.empty() && !outcome.bNotRun;
    }
    return bSound;
}

} // namespace

int main(int argc, char** argv)
{
    int threads = 0;
    bool bQuick = false;
    bool bNodes = false;
    bool bCpu = false;
    matesearch::TBenchLevels L;
    bool bBadLevels = false;
    const char* file = nullptr;
    const char* precalc = nullptr;
    const char* generate = nullptr;
    const char* verifyData = nullptr;
    bool bRequests = false;
    unsigned seed = 0;
    int cap = -1;
    int ffmLevel = -1;
    int verify = 2;
    bool bSweep = false;
    bool bPasses = false;
    bool bFirstMoves = false;
    std::set<int> onlyMoves;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--threads" && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
            if (threads < 1)
                threads = -1;
        } else if (arg == "--quick") {
            bQuick = true;
        } else if (arg == "--nodes") {
            bNodes = true;
        } else if (arg == "--cpu") {
            bCpu = true;
        } else if (arg == "--levels" && i + 1 < argc) {
            L.levels = std::atoi(argv[++i]);
            bBadLevels = bBadLevels || L.levels < 1 || L.levels > 9;
        } else if (arg == "--scheduler" && i + 1 < argc) {
            L.scheduler = std::atoi(argv[++i]);
            bBadLevels = bBadLevels || L.scheduler < 0 || L.scheduler > kMaxSchedulerLevels;
        } else if (arg == "--requests" && i + 1 < argc) {
            bRequests = true;
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--cap" && i + 1 < argc) {
            cap = std::atoi(argv[++i]);
            bBadLevels = bBadLevels || cap < 0;
        } else if (arg == "--ffm" && i + 1 < argc) {
            ffmLevel = std::atoi(argv[++i]);
            bBadLevels = bBadLevels || ffmLevel < 0 || ffmLevel > 9;
        } else if (arg == "--verify" && i + 1 < argc) {
            verify = std::atoi(argv[++i]);
            bBadLevels = bBadLevels || verify < -1 || verify > 1;
        } else if (arg == "--sweep") {
            bSweep = true;
        } else if (arg == "--passes") {
            bPasses = true;
        } else if (arg == "--start-delay" && i + 1 < argc) {
            const int delay = std::atoi(argv[++i]);
            bBadLevels = bBadLevels || delay < 0;
            g_nWorkerStartDelayMs = static_cast<std::uint32_t>(std::max(delay, 0));
        } else if (arg == "--first-moves") {
            bFirstMoves = true;
        } else if (arg == "--only" && i + 1 < argc) {
            onlyMoves = solve_bench::ParseMoveSet(argv[++i]);
        } else if (arg == "--precalc" && i + 1 < argc) {
            precalc = argv[++i];
        } else if (arg == "--generate" && i + 1 < argc) {
            generate = argv[++i];
        } else if (arg == "--verify-data" && i + 1 < argc) {
            verifyData = argv[++i];
        } else if (file == nullptr) {
            file = argv[i];
        } else {
            file = nullptr;
            break;
        }
    }
    if (file == nullptr || threads < 0 || threads > 255 || bBadLevels ||
        ((generate != nullptr || verifyData != nullptr) && precalc == nullptr)) {
        std::cerr << "usage: solve-bench [--threads N] [--levels M] [--scheduler S] [--quick] [--nodes] [--cpu] "
                     "[--requests SEED [--cap C]] [--precalc DIR [--generate T1,T2,...] [--verify-data T1,...]] "
                     "[--ffm L [--verify V]] "
                     "[--passes] [--start-delay D] [--first-moves] [--sweep [--only N1,N2]] FILE   "
                     "(1 <= N <= 255, 1 <= M <= 9, 0 <= S <= 9, C >= 0, 0 <= L <= 9, V 1, 0 or -1)\n";
        return 2;
    }
    // Standard output holds the rows and the total only: the engine's progress
    // lines, each ending in a carriage return that lets the next overwrite it,
    // go to standard error, and only when a terminal shows it.
    SetConsoleProgressStream(isatty(STDERR_FILENO) ? stderr : nullptr);
    engine_settings::QuickMode = bQuick;
    if (bSweep) {
        solve_bench::TSweepOptions sweep;
        sweep.threads = threads == 0 ? 1 : threads;
        sweep.levels = L.levels >= 1 ? L.levels : 2;
        sweep.ffmLevel = ffmLevel;
        sweep.verify = verify;
        sweep.onlyMoves = onlyMoves;
        std::cerr << "sweep: threads " << sweep.threads << " levels " << sweep.levels
                  << (bQuick ? ", quick mode" : ", thorough mode") << "\n";
        return solve_bench::RunSweep(file, sweep);
    }
    if (threads == 0)
        threads = DefaultSolveThreading(engine_settings::MultithreadingLevels).threads;
    if (ffmLevel >= 0) {
        ffmsweep::ForcedPassSettings() = {ffmLevel, static_cast<signed char>(verify == 2 ? -1 : verify)};
        engine_settings::PromptHeuristics.store(true);
    }
    if (precalc != nullptr) {
        UsePrecalcFolder(precalc);
        if (generate != nullptr && !GenerateTypes(generate, threads))
            return 1;
        if (verifyData != nullptr && !VerifyTypes(verifyData, threads))
            return 1;
    }
    std::cerr << "threads " << threads;
    if (L.levels >= 1)
        std::cerr << " levels " << L.levels;
    if (L.scheduler >= 0)
        std::cerr << " scheduler " << L.scheduler;
    std::cerr << (bQuick ? ", quick mode" : ", thorough mode");
    if (bRequests)
        std::cerr << ", random requests (seed " << seed << ")";
    if (cap >= 0)
        std::cerr << ", at most " << cap << " scheduler workers";
    if (ffmLevel >= 0)
        std::cerr << ", forced-mate level " << ffmLevel << " verify " << int{ffmsweep::ForcedPassSettings().verify};
    std::cerr << "\n";
    if (cap >= 0)
        SetSchedulerWorkerCapOverride(cap);
    int rowsWithKeys = 0;
    int rowsExact = 0;
    int lineNumber = 0;
    std::ifstream in(file);
    if (!in) {
        std::cerr << "cannot read " << file << "\n";
        return 1;
    }
    long long totalMs = 0;
    std::uint64_t totalNodes = 0;
    std::uint64_t totalUserMs = 0;
    std::uint64_t totalSystemMs = 0;
    std::uint64_t totalPasses = 0;
    std::uint64_t totalPassMates = 0;
    std::uint64_t totalPassNs = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string fen;
        std::string count;
        std::string expected;
        std::getline(fields, fen, '\t');
        std::getline(fields, count, '\t');
        std::getline(fields, expected, '\t');
        const std::optional<int> moves = solve_bench::ParseMoveCount(count, kMaxProblemMoves);
        if (!moves) {
            std::cerr << "skipped (bad move count): " << solve_bench::ShortLine(line) << "\n";
            continue;
        }
        const int n = *moves;
        const solve_bench::TFenFieldVerdict verdict = solve_bench::JudgeFenFields(fen);
        if (verdict.refusal) {
            std::cerr << "skipped (" << *verdict.refusal << "): " << solve_bench::ShortLine(fen) << "\n";
            continue;
        }
        if (verdict.note)
            std::cerr << "note (" << *verdict.note << "): " << solve_bench::ShortLine(fen) << "\n";
        std::vector<std::string> keys;
        std::string reason;
        std::uint64_t nodes = 0;
        TFFMPassTally& tally = FFMPassTally();
        const std::uint64_t passesBefore = tally.passes.load();
        const std::uint64_t matesBefore = tally.mates.load();
        const std::uint64_t nsBefore = tally.nanoseconds.load();
        if (bFirstMoves)
            solve_bench::TFirstMoveTimes::Instance().Begin();
        const auto start = std::chrono::steady_clock::now();
        const platform::ProcessCpuTimes cpuBefore = platform::GetProcessCpuTimes();
        bool bSolved = false;
        try {
            matesearch::TSolveWrapper wrap;
            if (bRequests)
                wrap = [&](TChessProblem& problem, const std::function<void()>& solve) {
                    const randomrequests::TRandomRequester requests(problem, randomrequests::TRequests::PausesAndReorders,
                                                                    seed + static_cast<unsigned>(lineNumber));
                    solve();
                };
            // A forced pass is asked for through the solve's heuristics request.
            const TSolveRunRequest request{
                .callbacks = {.askHeuristics = ffmLevel >= 0 ? &ffmsweep::ForcePassHeuristics : nullptr}};
            bSolved = matesearch::SolveBenchProblem(fen, n, threads, L, keys, nodes, reason, wrap, request);
        } catch (const ChessException& e) {
            reason = e.m_strMessage;
        } catch (const std::string& e) {
            reason = e;
        } catch (const char* e) {
            reason = e;
        } catch (const std::exception& e) {
            reason = e.what();
        }
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (bFirstMoves)
            solve_bench::TFirstMoveTimes::Instance().End();
        if (!bSolved) {
            std::cerr << "skipped (" << reason << "): " << solve_bench::ShortLine(fen) << "\n";
            continue;
        }
        const platform::ProcessCpuTimes cpuAfter = platform::GetProcessCpuTimes();
        const std::uint64_t userMs = cpuAfter.nUserMs - cpuBefore.nUserMs;
        const std::uint64_t systemMs = cpuAfter.nSystemMs - cpuBefore.nSystemMs;
        totalMs += ms;
        totalNodes += nodes;
        totalUserMs += userMs;
        totalSystemMs += systemMs;
        std::cout << fen << '\t' << n << '\t';
        for (std::size_t i = 0; i < keys.size(); ++i)
            std::cout << (i != 0 ? " " : "") << keys[i];
        std::cout << '\t' << ms;
        if (bNodes)
            std::cout << '\t' << nodes;
        if (bCpu)
            std::cout << '\t' << userMs << '+' << systemMs;
        if (bPasses) {
            const std::uint64_t passes = tally.passes.load() - passesBefore;
            const std::uint64_t mates = tally.mates.load() - matesBefore;
            const std::uint64_t ns = tally.nanoseconds.load() - nsBefore;
            totalPasses += passes;
            totalPassMates += mates;
            totalPassNs += ns;
            std::cout << "\tpasses " << passes << " keys " << mates << " ms " << ns / 1000000;
        }
        std::string firstMoveDetails;
        if (bFirstMoves) {
            const auto summary = solve_bench::TFirstMoveTimes::Instance().Summarise();
            solve_bench::TFirstMoveTimes::Print(std::cout, summary);
            firstMoveDetails = summary.details;
        }
        if (bRequests && !expected.empty()) {
            std::istringstream words(expected);
            std::vector<std::string> want;
            for (std::string key; words >> key;)
                want.push_back(key);
            std::sort(want.begin(), want.end());
            ++rowsWithKeys;
            if (want == keys) {
                ++rowsExact;
                std::cout << "\texact";
            } else {
                std::cout << "\tWRONG, expected " << expected;
            }
        }
        // Each line is out at once: a run stopped with Ctrl+C or a signal keeps what it printed.
        std::cout << std::endl;
        if (!firstMoveDetails.empty())
            std::cout << firstMoveDetails << std::endl;
    }
    std::cout << "total " << totalMs;
    if (bNodes)
        std::cout << ' ' << totalNodes;
    if (bCpu) {
        std::cout << ' ' << totalUserMs << '+' << totalSystemMs;
        const platform::thread_pool::Figures threads = platform::thread_pool::GetFigures();
        std::cerr << "thread starts " << threads.nStarts << ", system threads created " << threads.nCreated << "\n";
    }
    if (bPasses)
        std::cout << " passes " << totalPasses << " keys " << totalPassMates << " ms " << totalPassNs / 1000000;
    std::cout << std::endl;
    if (bRequests) {
        std::cout << "exact " << rowsExact << " of " << rowsWithKeys << std::endl;
        return rowsExact == rowsWithKeys ? 0 : 1;
    }
    return 0;
}
