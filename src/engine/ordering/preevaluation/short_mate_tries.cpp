// The short-mate tries of the scoring-pass set-up: at the root of an ending
// in which White has one piece besides king and pawns and Black a knight and
// no pawn, a short mate is looked for at increasing depths before the full
// search, and its line appended to the problem's "P<n>.log".
#include <string>

#include "board/locked_positions.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/preevaluation/short_mate_search.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_settings_of.h"
#include "engine/search/solution_tree.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/global_register_entries.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

using enum TSearchResult;

namespace {

bool IsTryGateOpen(const TChessboard& root)
{
    const TSearchContext* ctx = root.m_pSearchContext;
    return ctx != nullptr && root.m_pProblem != nullptr && (root.m_dwSpecialHeuristics & SH_CAPTUREKNIGHT) != 0 &&
           root.m_nBlackKnights != 0 && root.m_nBlackPawns == 0 && WhiteOfficers(root) == 1 && root.IsRoot() &&
           ctx->m_choiceState.HeuristicsProbe() == 0;
}

enum class TDataVerdict { RunTries, SkipTries, LookUpMap };

// The precalculated data of the root's material, when it decides the ending
// by itself in memory, makes the tries needless.
TDataVerdict CheckPrecalculatedData(TChessboard& root)
{
    if (root.m_shPliesLeft < 11 || SolveSettingsOf(root).maxMemRatioForPrecalculatedData == 0)
        return TDataVerdict::LookUpMap;
    if (CountNonKingMen(root) >= 6 && (root.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) == 0 &&
        !IsQueenOnlyBlockadePosition(root, false) && !IsQueenOnlyBlockadePosition(root, true))
        return TDataVerdict::LookUpMap;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(root);
    if (reg == nullptr)
        return TDataVerdict::LookUpMap;
    const TGlobalRegisterUse use(reg);
    if (reg->ReadsDisk() && root.m_shPliesLeft < 13)
        return TDataVerdict::RunTries;
    SetStatus(root, kStatusGlobalRegister);
    return TDataVerdict::SkipTries;
}

bool IsEndingLoadedInMemory(TChessboard& root)
{
    if (root.m_shPliesLeft < 3 || (root.m_shPliesLeft < 5 && root.m_nWhiteQueens == 0))
        return false;
    const TGlobalRegister* reg = FindLoadedGlobalRegister(root);
    if (reg == nullptr || !reg->IsLoaded() || reg->UsesDiskAccess() || reg->IsPacked())
        return false;
    SetStatus(root, kStatusGlobalRegister);
    return true;
}

// The short-mate flag on or off, with the root's HeurParams following it.
void SetShortMateFlag(TChessboard& root, bool bOn)
{
    root.m_pSearchContext->m_preEvaluationState.SetInnerSolve(bOn);
    root.m_dwHeurParams = ComputeHeurParams(root);
}

// After a failed try: the doubtful verdicts of the try go, and the main
// table is sized for the problem again, its entries kept.
void ResetRegisterAfterFailedTry(TChessboard& root)
{
    TChessProblem* problem = root.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = problem->GetTemporaryRegister();
    if (reg == nullptr)
        return;
    const TChessboard* start = problem->GetStartPosition();
    reg->Clear(-1, true);
    reg->ResizeBuckets(RegisterBucketsForPlies(start != nullptr ? start->m_shPliesAtStart : root.m_shPliesAtStart), true);
}

std::filesystem::path ShortMateLogPath(const TChessProblem& problem)
{
    return platform::LogPath("P" + std::to_string(problem.GetNumber()) + ".log");
}

void RunTries(TWhiteMoveSortCall& call)
{
    TChessboard& root = call.node;
    TSearchContext* ctx = root.m_pSearchContext;
    ClearStatus(root, kStatusGlobalRegister);
    SetShortMateFlag(root, true);
    TSolutionTreeNode tree;
    for (int n = 1; n <= root.m_shPliesLeft / 2; n += 2) {
        ctx->m_preEvaluationState.SetShortMateTryDepth(static_cast<WORD>(n));
        TMove first{};
        const TSearchResult r = FindShortMate(root, n, first, true, &tree);
        ctx->m_preEvaluationState.SetShortMateTryDepth(0);
        // Only a proven mate counts; a doubtful register answer is none.
        if (r == SEARCH_MATE) {
            call.bShortMateFound = true;
            call.shortMateMove = first;
            tree.AppendToFile(ShortMateLogPath(*root.m_pProblem));
            break;
        }
        tree.ClearChildren();
        ResetRegisterAfterFailedTry(root);
    }
    SetShortMateFlag(root, false);
}

} // namespace

void RunShortMateTries(TWhiteMoveSortCall& call)
{
    call.bShortMateFound = false;
    TChessboard& root = call.node;
    if (!IsTryGateOpen(root))
        return;
    const TDataVerdict verdict = CheckPrecalculatedData(root);
    if (verdict == TDataVerdict::SkipTries)
        return;
    if (verdict == TDataVerdict::LookUpMap && IsEndingLoadedInMemory(root))
        return;
    RunTries(call);
}
