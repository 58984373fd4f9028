// The root services of the first-move preparation and the solve entry: the
// heuristics request of a solve and the global-register decision for a
// position (declared in engine/search/nodes/root_services.h).
#include "engine/search/nodes/root_services.h"

#include <cstdint>

#include "board/chessboard.h"
#include "board/locked_positions.h"
#include "board/man_kinds.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/engine_settings.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_settings_of.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"
#include "registers/global/register_lookup.h"

namespace {

int CountMenBesideKings(const TChessboard& p)
{
    int men = 0;
    for (BYTE square : p.m_aBoard)
        men += square != PIECE_EMPTY && PieceType(square) != TYPE_KING;
    return men;
}

} // namespace

bool AskForSolveHeuristics(TChessboard& root, BYTE count, const TMove* moves)
{
    // The one-time request is lowered whether or not it is the reason to ask.
    const bool bOnce = engine_settings::AskHeuristicsAtStart.exchange(false);
    if (!engine_settings::PromptHeuristics && !bOnce)
        return true;
    TChessProblem* problem = root.m_pProblem;
    if (problem == nullptr || problem->Run().Mode().m_pfnAskHeuristics == nullptr)
        return true;
    // The time limit waits for the time the request kept this solve waiting, kept in the solve's own record (0 at
    // its start): one process-wide value, set to 0 by whichever solve starts next, would take it from this solve.
    const std::uint64_t asked = platform::GetTickCount64();
    const std::int64_t answer = problem->Run().Mode().m_pfnAskHeuristics(&root, count, moves);
    problem->Run().m_userCommands.AddHeuristicsWait(platform::GetTickCount64() - asked);
    if (answer == 1)
        return true;
    problem->Run().m_userCommands.CancelSolve();
    problem->Run().m_schedulerState.StopAll();
    return false;
}

TManyMenRegisterRule JudgeRegisterUseWithManyMen(TChessboard& R)
{
    // Without the single-queen mate, only a root or a position just changed
    // by a capture or a promotion, blockaded by the queen alone, may ask.
    const bool bCapture = R.m_pParent != nullptr && R.m_pParent->m_aBoard[R.m_LastMove.to] != PIECE_EMPTY;
    if ((R.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) == 0 &&
        !((R.IsRoot() || R.m_LastMove.Promotion() != 0 || bCapture) &&
          (IsQueenOnlyBlockadePosition(R, false) || IsQueenOnlyBlockadePosition(R, true))))
        return TManyMenRegisterRule::NotDecided;
    if (R.IsRoot())
        return TManyMenRegisterRule::AskRegister;
    if (R.m_nWhiteQueens == 0)
        return TManyMenRegisterRule::Forbidden;
    const TSearchContext* X = R.m_pSearchContext;
    if (bCapture && X != nullptr && X->m_singleQueenState.StayList().Contains(R.m_LastMove.to) &&
        !X->m_singleQueenState.SecondList().Contains(R.m_LastMove.to))
        return TManyMenRegisterRule::Forbidden;
    return TManyMenRegisterRule::AskRegister;
}

void DecideGlobalRegisterPermission(TChessboard& R, WORD plies, TGlobalRegisterRuleForm form)
{
    bool bAllowed = false;
    bool bTryGated = false;
    bool bDecided = false;
    if ((plies >= 11 || !form.bFromElevenPlies) && SolveSettingsOf(R).maxMemRatioForPrecalculatedData != 0) {
        const int m = CountMenBesideKings(R);
        if (m == 0) {
            bDecided = true;
        } else if (m <= 5) {
            bTryGated = true;
        } else {
            const TManyMenRegisterRule rule = JudgeRegisterUseWithManyMen(R);
            bDecided = rule == TManyMenRegisterRule::Forbidden;
            bTryGated = rule == TManyMenRegisterRule::AskRegister;
        }
    }
    if (bTryGated) {
        TGlobalRegister* reg = form.bGated ? GetGlobalRegisterForPositionGated(R) : GetGlobalRegisterForPosition(R);
        if (reg) {
            bAllowed = !(form.bDiskFromThirteenPlies && IsGlobalRegisterReadingDisk(reg) && plies < 13);
            MarkGlobalRegisterUsed(reg, false);
            bDecided = true;
        }
    }
    if (!bDecided && plies >= 3 && (plies >= 5 || R.m_nWhiteQueens != 0))
        bAllowed = HasPlainLoadedGlobalRegister(GetMaterialSignature(R));
    SetStatus(R, kStatusGlobalRegister, bAllowed);
}
