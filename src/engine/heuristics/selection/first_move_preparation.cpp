// The root preparation of a solve: everything that depends on the whole
// problem rather than on one node. It leaves at once when the material cannot
// mate, lets the global register decide, scores the first moves, runs the
// automatic choice of heuristics, offers them to the user when asked to,
// detects the Sea snake and orders the moves.
#include <algorithm>

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/selection/first_move_order.h"
#include "engine/search/nodes/move_list_routines.h"
#include "engine/search/nodes/root_services.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"
#include "engine/search/search_context.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/mobility/immobile_figures.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/heuristics/selection/automatic_choice.h"
#include "engine/heuristics/selection/first_move_preparation.h"
#include "engine/heuristics/selection/first_move_support.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/node_hooks.h"
#include "engine/heuristics/mobility/immobility_state.h"
#include "engine/search/problem_records.h"

namespace {

// Marks the context as preparing for the length of the preparation (nested
// runs count); the searches below it read the depth.
class TPreparationScope {
public:
    explicit TPreparationScope(TSearchContext& X) : m_X(X) { m_X.m_choiceState.EnterFirstMovePreparation(); }
    ~TPreparationScope() { m_X.m_choiceState.LeaveFirstMovePreparation(); }
    TPreparationScope(const TPreparationScope&) = delete;
    TPreparationScope& operator=(const TPreparationScope&) = delete;

private:
    TSearchContext& m_X;
};

// A solve continued from a later position with the earlier settings written back.
bool KeepsReappliedSettings(const TChessProblem* Q)
{
    return Q != nullptr && Q->Run().Mode().m_bHasMoveHistory && Q->Run().m_bSettingsReapplied;
}

// The heuristics start empty; the unblock list starts with the walled-in figures.
void ClearHeuristics(TChessboard& p)
{
    TSearchContext& X = *p.m_pSearchContext;
    p.m_dwSpecialHeuristics = 0;
    p.m_dwHeurParams = 0;
    SetOneColourMode(p, ONE_COLOUR_OFF);
    X.m_unblockState.SetBlockingFigureCount(0);
    X.m_immobilityState.ForgetImmobileFigures();
    BYTE squares[8] = {};
    const BYTE found = FindImmobileBlackPieces(p, squares, 0);
    // The list holds eight: the first eight found stand in it.
    const BYTE kept = std::min<BYTE>(found, static_cast<BYTE>(sizeof squares));
    // At the root every figure stands on its root square.
    for (BYTE i = 0; i < kept; ++i)
        X.m_unblockState.ListBlockingFigureAtRootSquare(i, squares[i]);
    X.m_unblockState.SetBlockingFigureCount(kept);
}

// King and bishops of one colour (or a single bishop) cannot mate a bare king.
bool IsMaterialInsufficient(const TChessboard& p)
{
    if (BlackOfficers(p) + p.m_nBlackPawns != 0)
        return false;
    if (p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteKnights + p.m_nWhitePawns != 0)
        return false;
    if (p.m_nWhiteBishops < 2)
        return true;
    int colours = 0;
    for (int square = 0; square < 64; ++square)
        if (p.m_aBoard[square] == WHITE_BISHOP)
            colours |= 1 << ((SquareFile(square) + SquareRank(square)) & 1);
    return colours != 3;
}

// A cached tablebase answer for the start position keeps the winning moves.
void KeepCachedTablebaseWinningMoves(const TChessboard& p, BYTE& count, TMove* moves)
{
    TWhiteMoveScoreMap map;
    if (ReadCachedTablebaseScores(p, map))
        count = KeepTablebaseWinningMoves(p, moves, count, map);
}

// The register decision and the cached tablebase answers may cut the list.
void FilterByRegisterAndTablebase(TChessboard& p, BYTE& count, TMove* moves)
{
    if (!UsesTablebaseLevels(p))
        return;
    DecideGlobalRegisterPermission(p, p.m_shPliesLeft);
    int men = 0;
    for (const BYTE square : p.m_aBoard)
        men += square != PIECE_EMPTY;
    if (!HasStatus(p, kStatusGlobalRegister) && men < 8)
        KeepCachedTablebaseWinningMoves(p, count, moves);
}

void CollectZugzwangTargets(TChessboard& p, TFirstMovePreparation& prep)
{
    const TChessProblem* Q = p.m_pProblem;
    if (Q == nullptr || !HasPositionMapEntryWithEqualCounts(*Q))
        return;
    TMove toward[kMaxMapMoves];
    const BYTE n = CollectMovesTowardMapPositions(p, toward);
    prep.zugzwangTargets.insert(toward, toward + n);
}

void DetectSeaSnakeAtRoot(TChessboard& p, BYTE count, TMove* moves, TFirstMovePreparation& prep)
{
    const TSearchContext& X = *p.m_pSearchContext;
    if ((p.m_dwSpecialHeuristics & SH_SEASNAKE) || !X.m_seaSnakeState.SeaSnakeEnabled() || p.m_shPliesLeft < 15)
        return;
    prep.bSeaSnakeDetected = DetectSeaSnake(p, count, moves) || DetectSeaSnakeAfterForcedLine(p);
    if (!prep.bSeaSnakeDetected)
        return;
    p.m_dwSpecialHeuristics = (p.m_dwSpecialHeuristics | SH_SEASNAKE) & ~static_cast<DWORD>(SH_KEYWHITEFIGURE | SH_FINDFORCEDMATE);
    p.m_dwHeurParams = ComputeHeurParams(p);
}

// A solve continued from a later position counts its passes afresh.
void CountPassesFromLaterPosition(TChessboard& p)
{
    TChessProblem& Q = *p.m_pProblem;
    const auto [steps, marked] = CountRelaxationSteps(p, false);
    (void)marked;
    Q.Run().m_counters.ResetProcessed();
    Q.Run().m_counters.SetProgressPasses(static_cast<std::uint64_t>(steps + 1 + (p.m_pSearchContext->m_solveFlags.AllowSecondPass() ? 1 : 0)));
}

} // namespace

BYTE PrepareFirstWhiteMoves(TChessboard& board, BYTE count, TMove* moves, BYTE& knownMates)
{
    knownMates = 0;
    if (board.m_pSearchContext == nullptr)
        return count;
    TSearchContext& X = *board.m_pSearchContext;
    const TPreparationScope scope(X);
    TChessProblem* Q = board.m_pProblem;
    const bool bKeepSettings = KeepsReappliedSettings(Q);

    if (!bKeepSettings)
        ClearHeuristics(board);
    if (IsMaterialInsufficient(board))
        return 0;
    FilterByRegisterAndTablebase(board, count, moves);

    TFirstMovePreparation prep;
    prep.bPromotion = CanWhitePawnPromoteSafelyAtOnce(board);
    ScoreFirstWhiteMoves(board, count, moves, prep);

    if (!bKeepSettings) {
        board.m_wStatus = ChooseSpecialHeuristics(board, prep.firstMoves);
        if (Q != nullptr && Q->Run().Mode().m_bHasMoveHistory)
            CountPassesFromLaterPosition(board);
    }
    DecideGlobalRegisterPermission(board, board.m_shPliesLeft);
    if (!AskForSolveHeuristics(board, count, moves))
        return 0;
    CollectZugzwangTargets(board, prep);
    if (Q != nullptr)
        RecordSharedReplyBoards(*Q, prep);
    DetectSeaSnakeAtRoot(board, count, moves, prep);
    if (!(board.m_dwSpecialHeuristics & SH_SEASNAKE) && X.m_seaSnakeState.SeaSnakeIncomplete()) {
        SetStatus(board, kStatusClosingPassForced);
        if (Q != nullptr)
            Q->Run().m_bPassWithoutHeuristics = 1;
    }
    return OrderFirstWhiteMoves(board, count, moves, knownMates, prep);
}

bool ApplyPreliminaryFFMHeuristics(TChessboard& board)
{
    TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || !X->m_forcedMateState.PreliminaryForcedMate() || !(board.m_dwSpecialHeuristics & SH_FINDFORCEDMATE))
        return false;
    X->m_forcedMateState.SaveMaskForPreliminaryForcedMate(board.m_dwSpecialHeuristics);
    board.m_dwSpecialHeuristics =
        (board.m_dwSpecialHeuristics & ~static_cast<DWORD>(SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED)) |
        SH_KEEPKINGWITHINEXTEDGE;
    board.m_dwHeurParams = ComputeHeurParams(board);
    return true;
}

std::pair<int, int> CountRelaxationSteps(TChessboard& board, bool bStop)
{
    if (board.m_pSearchContext == nullptr)
        return {0, 0};
    TSearchContext& X = *board.m_pSearchContext;
    TChessProblem* Q = board.m_pProblem;
    // Everything the relaxation changes: the position, the context's plain
    // member block, the closing-pass byte and the step stamps.
    const TChessboard savedPosition = board;
    const TSearchContextBlock savedBlock = X;
    const TSaveQueenRookHandOffState savedHandOffs = X.m_saveQueenRookHandOffs;
    const BYTE savedClosingPass = Q != nullptr ? Q->Run().m_bPassWithoutHeuristics.load() : BYTE{0};
    std::array<std::uint64_t, 17> savedTicks{};
    if (Q != nullptr)
        savedTicks = Q->RelaxStepTicks();

    if (X.m_forcedMateState.PreliminaryForcedMate() && (board.m_dwSpecialHeuristics & SH_FINDFORCEDMATE))
        ApplyPreliminaryFFMHeuristics(board);
    int steps = 0, marked = 0;
    // Every step moves the mask towards empty; the bound only guards a fault.
    constexpr int kMostSteps = 255;
    while (steps < kMostSteps) {
        const DWORD result = TryRelaxSpecialHeuristics(board);
        if (result == 0)
            break;
        ++steps;
        if (result & 0x80)
            ++marked;
        if (bStop && !(board.m_dwSpecialHeuristics & (SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED)))
            break;
    }

    board = savedPosition;
    static_cast<TSearchContextBlock&>(X) = savedBlock;
    X.m_saveQueenRookHandOffs = savedHandOffs;
    if (Q != nullptr) {
        Q->Run().m_bPassWithoutHeuristics = savedClosingPass;
        Q->RelaxStepTicks() = savedTicks;
    }
    return {steps, marked};
}

// ---- The root steps as the solve entry and the first-move drivers call them ----

BYTE PrepareFirstWhiteMoves(TChessboard& root, BYTE& count, TMove* moves)
{
    BYTE known = 0;
    count = PrepareFirstWhiteMoves(root, count, moves, known);
    return known;
}

std::pair<int, int> CountRelaxationSteps(TChessboard& root) { return CountRelaxationSteps(root, false); }
