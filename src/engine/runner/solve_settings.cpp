// The settings of a solve attempt: thread count, solve mode, levels, and the
// start position's depth and checks.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "board/move_list.h"
#include "board/position_flags.h"
#include "engine/engine_settings.h"
#include "engine/runner/engine_entry.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "platform/system_info.h"
#include "platform/thread_pool.h"
#include "engine/runner/scheduler_level.h"
#include "engine/runner/solver_prompts.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "engine/runner/solve_settings.h"

TDefaultThreading ComputeDefaultThreading(std::uint64_t physicalCores, std::uint64_t logicalProcessors,
                                          int levelsFromSettings)
{
    TDefaultThreading result{static_cast<int>(std::min<std::uint64_t>(physicalCores, 255)), levelsFromSettings};
    // Large machines spread their cores over two levels of square-root size.
    if (physicalCores > 7 || (physicalCores > 5 && logicalProcessors > 11)) {
        const int root = static_cast<int>(std::sqrt(static_cast<double>(physicalCores)));
        result.threads = std::max(root, 4);
        result.levels = 2;
    }
    return result;
}

TDefaultThreading DefaultSolveThreading(int levelsFromSettings)
{
    return ComputeDefaultThreading(platform::GetProcessorCount(false, true), platform::GetProcessorCount(true, true), levelsFromSettings);
}

std::int16_t ClampLevelsToDepth(const TChessboard& position, std::int16_t n)
{
    if (n < 0)
        return n;
    const int floorPlies = HasStatus(position, kStatusNoPromotablePawn) ? 17 : 15;
    const int start = position.m_shPliesAtStart;
    const int allowed = start > floorPlies ? (start - floorPlies) / 2 : 0;
    return static_cast<std::int16_t>(std::min<int>(n, allowed));
}

namespace {

// The most pseudo-legal moves a man of the type can have on an empty board
// (a pawn on the seventh rank: three targets, four promotions each; the king
// with both castlings).
int MostMovesOf(BYTE type)
{
    switch (type) {
    case TYPE_QUEEN: return 27;
    case TYPE_ROOK: return 14;
    case TYPE_BISHOP: return 13;
    case TYPE_KNIGHT: return 8;
    case TYPE_KING: return 10;
    case TYPE_PAWN: return 12;
    }
    return 0;
}

} // namespace

bool MayOverflowMoveList(const TChessboard& position)
{
    int most[2] = {};
    for (BYTE square : position.m_aBoard)
        if (square != PIECE_EMPTY)
            most[(square & 0x80) ? 1 : 0] += MostMovesOf(PieceType(square));
    return most[0] > kMaxMoves || most[1] > kMaxMoves;
}

bool HasMoreThanNineQueensAndPawns(const TChessboard& position)
{
    int queensAndPawns[2] = {};
    for (BYTE square : position.m_aBoard) {
        const BYTE type = square != PIECE_EMPTY ? PieceType(square) : BYTE{0};
        queensAndPawns[(square & 0x80) ? 1 : 0] += square != PIECE_EMPTY && (type == TYPE_QUEEN || type == TYPE_PAWN);
    }
    return queensAndPawns[0] > 9 || queensAndPawns[1] > 9;
}

bool CheckPositionWarnings(const TChessProblem& problem, bool bInteractive)
{
    if (problem.m_pStartPosition == nullptr)
        return true;
    // Refused rather than asked: a move list written past its end would crash
    // the solve whatever the user answered.
    if (MayOverflowMoveList(*problem.m_pStartPosition))
        throw ChessException("The men of one colour may have more moves than the engine's move lists hold.");
    // A regression run solves what its collection holds without asking.
    return !bInteractive || !HasMoreThanNineQueensAndPawns(*problem.m_pStartPosition) || AskContinueWithManyQueensAndPawns();
}

void SetDepthAndValidateStart(TChessboard& board, WORD plies, bool bClearHeuristics, const TChessboard* reference)
{
    board.m_shPliesLeft = plies;
    board.m_shPliesAtStart = plies;
    board.ValidatePosition(bClearHeuristics);
    if (plies & 1) {
        const int k = board.BlackKingSquare();
        if (k >= 0 && board.IsSquareAttackedByWhite(k & 7, k >> 3))
            throw ChessException("Black king cannot be checked in the mate task starting postition.");
    } else {
        const int k = board.WhiteKingSquare();
        if (k >= 0 && board.IsSquareAttackedByBlack(k & 7, k >> 3))
            throw ChessException("White king cannot be checked in the mate-defence task starting postition.");
    }
    TChessProblem* problem = board.m_pProblem;
    if (problem == nullptr)
        return;
    problem->Run().m_counters.SetProgressPercent(0.0f);
    problem->Run().m_counters.ResetNodes();
    problem->Run().m_counters.ResetMeasuredNodes();
    const TChessboard& counted = reference != nullptr ? *reference : board;
    int pieces = 0, pawns = 0, whitePieces = 0, whitePawns = 0, blackQueens = 0;
    for (BYTE square : counted.m_aBoard) {
        if (square == PIECE_EMPTY)
            continue;
        const bool bWhite = (square & 0x80) == 0;
        const bool bPawn = PieceType(square) == TYPE_PAWN;
        (bPawn ? pawns : pieces) += 1;
        if (bWhite)
            (bPawn ? whitePawns : whitePieces) += 1;
    }
    for (BYTE square : board.m_aBoard)
        blackQueens += square != PIECE_EMPTY && (square & 0x80) && PieceType(square) == TYPE_QUEEN;
    TStartCensus& c = problem->Run().m_census;
    c.pieces = static_cast<BYTE>(pieces);
    c.pawns = static_cast<BYTE>(pawns);
    c.whitePieces = static_cast<BYTE>(whitePieces);
    c.whitePawns = static_cast<BYTE>(whitePawns);
    c.blackPieces = static_cast<BYTE>(pieces - whitePieces);
    c.blackPawns = static_cast<BYTE>(pawns - whitePawns);
    c.men = static_cast<BYTE>(pieces + pawns);
    c.whiteMen = static_cast<BYTE>(whitePieces + whitePawns);
    c.blackMen = static_cast<BYTE>(pieces - whitePieces + pawns - whitePawns);
    c.blackQueens = static_cast<BYTE>(blackQueens);
}

namespace {

std::atomic<TStartPositionReplacement> g_pfnReplaceStartPosition{nullptr};

// The record the attempt needs. A mend of a race: made here on the solve's
// thread, the replacement wrote the problem's start position owner (retired,
// then installed: its kind and its address in separate writes, null between),
// its current position and its thread counts while the window's thread read
// them and wrote the current position itself; a window could read a start
// position of neither count, or none. The installed replacement makes it on
// the window's thread instead. A record already right is kept without asking:
// nothing then writes the fields.
void SettleStartPositionRecord(TChessProblem& problem, BYTE threads)
{
    if (problem.HasStartPositionFor(threads))
        return;
    if (const TStartPositionReplacement replace = g_pfnReplaceStartPosition.load())
        replace(problem, threads);
    else
        problem.SetThreadCount(threads);
}

} // namespace

void SetStartPositionReplacement(TStartPositionReplacement replace) { g_pfnReplaceStartPosition.store(replace); }

std::size_t ThreadPoolMaximumForSolves()
{
    // Every scheduler worker the process-wide cap allows, and the first-move
    // workers with a level of workers below each.
    constexpr std::size_t kLevelThreads = 64 + 64 * 64;
    return std::max(platform::thread_pool::DefaultMaximum(),
                    static_cast<std::size_t>(std::max(SchedulerWorkerCap(), 0)) + kLevelThreads);
}

TChessboard* PrepareSolveSettings(TChessProblem& problem, BYTE forcedThreads)
{
    // The pool grows, never shrinks, to what a solve may run at once.
    const std::size_t poolMaximum = ThreadPoolMaximumForSolves();
    if (platform::thread_pool::GetFigures().nMaximum < poolMaximum)
        platform::thread_pool::SetMaximum(poolMaximum);
    problem.Run().m_kingFieldCache.Reset();
    problem.SeaSnakeFirstMoves().clear();
    problem.SeaSnakeSecondMoves().clear();
    problem.SeaSnakeTargetSets().clear();
    problem.m_bySchedulerLevels = static_cast<BYTE>(problem.m_shSchedulerLevelsOption >= 0
                                                        ? problem.m_shSchedulerLevelsOption
                                                        : engine_settings::SchedulerLevels + 1);
    if (problem.m_bySchedulerLevels == 0)
        problem.m_bCustomScheduler = 0;
    BYTE mode = problem.m_bySolveModeRequest;
    if (mode == 0)
        mode = (problem.m_byRequestedThreads > 1 || platform::GetProcessorCount(false, true) > 1) ? 5 : 1;
    if (problem.m_wOptions & PO_ALLSOLUTIONS)
        mode = mode == 5 ? 6 : mode == 1 ? 2 : mode;
    BYTE threads = problem.m_byRequestedThreads;
    if (forcedThreads != 0) {
        mode |= SOLVEMODE_MULTITHREADED;
        threads = forcedThreads;
    }
    problem.m_byLastSolveMode = mode;
    SettleStartPositionRecord(problem, threads);
    if (mode & SOLVEMODE_MULTITHREADED)
        problem.m_byMultithreadingLevels = problem.m_chThreadsOption2 >= 0
                                               ? static_cast<BYTE>(problem.m_chThreadsOption2)
                                               : engine_settings::MultithreadingLevels.load();
    // The thread-request veto starts clear. No rule of the material choice
    // names a configuration that sets it, so it stays clear: the early return
    // of several forcing first moves and the thread-count proposal are never vetoed.
    if (problem.m_pStartPosition->m_pSearchContext != nullptr)
        problem.m_pStartPosition->m_pSearchContext->m_choiceState.SetMaterialHeuristicsSet(0);
    return problem.m_pStartPosition;
}
