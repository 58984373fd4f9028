// The settings of a solve attempt: thread count, solve mode, levels, and the
// start position's depth and checks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/position_flags.h"
#include "engine/engine_settings.h"
#include "engine/runner/engine_entry.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_entry.h"
#include "platform/system_info.h"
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

bool HasMoreMenThanMoveBuffersHold(const TChessboard& position)
{
    int men[2] = {};
    int queensAndPawns[2] = {};
    for (BYTE square : position.m_aBoard) {
        if (square == PIECE_EMPTY)
            continue;
        const int side = (square & 0x80) ? 1 : 0;
        ++men[side];
        const BYTE type = PieceType(square);
        queensAndPawns[side] += type == TYPE_QUEEN || type == TYPE_PAWN;
    }
    return men[0] > 16 || men[1] > 16 || queensAndPawns[0] > 9 || queensAndPawns[1] > 9;
}

void CheckPositionWarnings(const TChessProblem& problem)
{
    if (problem.m_pStartPosition != nullptr && HasMoreMenThanMoveBuffersHold(*problem.m_pStartPosition))
        throw ChessException("More than 16 men, or more than 9 queens and pawns, of one colour: the position may "
                             "allow more moves than the engine's move lists hold.");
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
    problem->m_fProgressPercent.store(0.0f);
    problem->m_nNodes.store(0);
    problem->m_nNodes2.store(0);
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
    auto& c = problem->m_census;
    c = {static_cast<BYTE>(pieces),
         static_cast<BYTE>(pawns),
         static_cast<BYTE>(whitePieces),
         static_cast<BYTE>(whitePawns),
         static_cast<BYTE>(pieces - whitePieces),
         static_cast<BYTE>(pawns - whitePawns),
         static_cast<BYTE>(pieces + pawns),
         static_cast<BYTE>(whitePieces + whitePawns),
         static_cast<BYTE>(pieces - whitePieces + pawns - whitePawns),
         static_cast<BYTE>(blackQueens)};
}

void TChessProblem::SetThreadCount(BYTE requested)
{
    int count = m_chThreadsOption >= 0 ? m_chThreadsOption : requested;
    if (count == 0)
        count = DefaultSolveThreading(engine_settings::MultithreadingLevels).threads;
    count = std::clamp(count, 1, 255);
    const auto* multi = HasMultithreadedStartPosition() ? static_cast<const TMultithreadedChessboard*>(m_pStartPosition)
                                                        : nullptr;
    if (count == m_byThreads && count == m_byBoardThreads && m_pStartPosition != nullptr &&
        (count == 1 || (multi != nullptr && multi->m_nThreads == count)))
        return;
    m_byThreads = static_cast<BYTE>(count);
    BYTE squares[64] = {};
    if (m_pStartPosition != nullptr)
        std::memcpy(squares, m_pStartPosition->m_aBoard, sizeof squares);
    // The kept position after the key names the old start position as its parent.
    m_pPositionAfterKey.reset();
    RetireStartPosition();
    m_byBoardThreads = static_cast<BYTE>(count);
    CreateStartPosition(static_cast<BYTE>(count), platform::GetProcessorCount(false, true));
    std::memcpy(m_pStartPosition->m_aBoard, squares, sizeof squares);
}

TChessboard* TChessProblem::PrepareSolveSettings(BYTE forcedThreads)
{
    m_kingFieldCache.Reset();
    m_seaSnakeFirstMoves.clear();
    m_seaSnakeSecondMoves.clear();
    m_seaSnakeTargetSets.clear();
    m_bySchedulerLevels = static_cast<BYTE>(m_shSchedulerLevelsOption >= 0 ? m_shSchedulerLevelsOption
                                                                            : engine_settings::SchedulerLevels + 1);
    if (m_bySchedulerLevels == 0)
        m_bCustomScheduler = 0;
    BYTE mode = m_bySolveModeRequest;
    if (mode == 0)
        mode = (m_byRequestedThreads > 1 || platform::GetProcessorCount(false, true) > 1) ? 5 : 1;
    if (m_wOptions & PO_ALLSOLUTIONS)
        mode = mode == 5 ? 6 : mode == 1 ? 2 : mode;
    BYTE threads = m_byRequestedThreads;
    if (forcedThreads != 0) {
        mode |= SOLVEMODE_MULTITHREADED;
        threads = forcedThreads;
    }
    m_byLastSolveMode = mode;
    SetThreadCount(threads);
    if (mode & SOLVEMODE_MULTITHREADED)
        m_byMultithreadingLevels = m_chThreadsOption2 >= 0 ? static_cast<BYTE>(m_chThreadsOption2)
                                                           : engine_settings::MultithreadingLevels.load();
    if (m_pStartPosition->m_pSearchContext != nullptr)
        m_pStartPosition->m_pSearchContext->m_bMaterialHeuristicsSet = 0;
    return m_pStartPosition;
}
