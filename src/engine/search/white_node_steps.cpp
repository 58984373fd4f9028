// Steps of the white node that do not depend on its template parameters.
#include "engine/search/white_node_body.h"

#include "platform/ticks.h"

namespace whitenode {

// Step 1: the global register. 254 when it decides nothing.
BYTE ProbeGlobalRegister(TNodeEnv& env)
{
    TChessboard& P = env.node;
    TSearchContext* ctx = env.ctx;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(P);
    // Without a register for this position nothing has been touched yet, so the stamp below is not
    // set up.
    if (reg == nullptr)
        return SEARCH_UNDECIDED;
    // Marks the register as used on each return from here on, whichever result is found.
    struct TStamp {
        TGlobalRegister* r;
        ~TStamp() { MarkGlobalRegisterUsed(r, false); }
    } stamp{reg};

    const WORD p = P.m_shPliesLeft;
    const int a = ctx->m_shQuickerMateExtraGain;
    if (ctx->m_nQuickerMateNesting != 0 && P.m_shPliesAtStart - ctx->m_shQuickerMateStartPlies >= 14) {
        // Deep inside a quicker-mate test only lines that just changed the material qualify.
        bool bQualifies = a > 4 && AllOfficers(P) < 2;
        if (bQualifies) {
            bQualifies = false;
            int n = 0;
            // Goes back over at most 13 moves, looking for a promotion or a captured officer. The
            // captured piece is read from the parent's board, since the child's square already
            // holds the mover.
            for (const TChessboard* x = &P; x != nullptr && x->m_pParent != nullptr && n < 13 && !bQualifies; x = x->m_pParent, ++n) {
                const TMove& m = x->m_LastMove;
                const BYTE before = PieceType(x->m_pParent->m_aBoard[m.to]);
                bQualifies = m.Promotion() != 0 || before == TYPE_BISHOP || before == TYPE_ROOK || before == TYPE_QUEEN ||
                             before == TYPE_KNIGHT;
            }
        }
        if (!bQualifies)
            return SEARCH_UNDECIDED;
    }
    // The value is 0 for no mate, 0xFFFF for unknown, and otherwise the distance in plies. With p
    // = 7, a distance of 5 is a mate; 9 is one only in a quicker-mate test with an extra gain of 1
    // or more, which also sets the additional flag.
    const WORD v = reg->IsMateByIndex(P);
    if (v == 0)
        return SEARCH_NO_MATE;
    if (v == 0xFFFF)
        return SEARCH_UNDECIDED;
    if (v <= p)
        return SEARCH_MATE;
    if (ctx->m_nQuickerMateNesting != 0 && a != 0 && v <= p + 2 * a) {
        ctx->m_bQuickerMateAdditional = 1;
        return SEARCH_MATE;
    }
    return SEARCH_NO_MATE;
}

// Step 2: the temporary register. 254 when it decides nothing.
BYTE ProbeTemporaryRegister(TNodeEnv& env)
{
    TChessboard& P = env.node;
    TSearchContext* ctx = env.ctx;
    if (!P.AgreesWithRegisterKey())
        return SEARCH_UNDECIDED;
    const WORD p = P.m_shPliesLeft;
    const int a = ctx->m_shQuickerMateExtraGain;
    BYTE r;
    {
        TOneColourMarkerGuard marker(P);
        if (ctx->m_nQuickerMateNesting != 0 && a != 0)
            r = env.reg->FindWithAdditionalMoves(p, static_cast<WORD>(p + 2 * a), P, P.m_dwSpecialHeuristics, P.m_dwHeurParams);
        else
            r = env.reg->Find(p, P, P.m_dwSpecialHeuristics, P.m_dwHeurParams);
    }
    // Doubtful entries are accepted only in pass mode 0 or 1; from mode 2 on the node is searched
    // again.
    const bool bCounts = r == REGISTER_NO_MATE || r == REGISTER_MATE || r == REGISTER_LONGER_MATE ||
                         (r == REGISTER_DOUBTFUL && P.m_byPassMode < 2);
    if (!bCounts)
        return SEARCH_UNDECIDED;
    // While nodes are counted, a hit is of use only if the node count belonging to it is cached
    // too; otherwise the position is searched so that a count arises.
    if (env.NodeCounting() && ctx->m_nQuickerMateNesting == 0 &&
        !FindNodeCountInCache(env.problem, p, P, P.m_dwSpecialHeuristics, P.m_dwHeurParams))
        return SEARCH_UNDECIDED;
    if (r == REGISTER_LONGER_MATE) {
        ctx->m_bQuickerMateAdditional = 1;
        return SEARCH_MATE;
    }
    return r;
}

// Step 5: progress report and the runner's stop-move list. False: return 0.
bool ReportProgressAndCheckStopList(TNodeEnv& env)
{
    if (g_pfnProgressCallback != nullptr) {
        g_pfnProgressCallback(&env.node, nullptr);
        env.ctx->m_tLastProgress = platform::GetTickCount64();
    }
    const BYTE* stopList = env.problem != nullptr ? GetStopMoveList(env.problem) : nullptr;
    if (stopList == nullptr || stopList[1] == 0 || !IsMoveInCountedMoveList(stopList, env.ctx->m_moveCurrentFirst))
        return true;
    // Repeats until state 3 is set for this branch. If another stop or abort reaches the branch
    // first, the node gives up instead of waiting forever.
    while (!TrySetSchedulerState(env.problem, 3, env.ctx->m_shBranchId))
        if (env.StopOrPauseAbort())
            return false;
    env.ctx->m_bQuantum = 1;
    return true;
}

} // namespace whitenode
