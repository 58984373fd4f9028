// SH_DONTLETFIGUREUNBLOCK keeps chosen black figures immobile: a reply that
// frees one of them, or a piece immobile at the root, is a stubborn defence
// and comes forward; one that puts a black man into a listed figure's way
// goes back. While the white king has a safe route to the black king, a
// reply that cuts the route comes forward, one that leaves a black pawn near
// the king without cover goes back, and under SH_KEYFIELD king moves, moves
// of listed figures and of pawns near the king come forward.
#include "engine/ordering/reply_steps/reply_unblock_steps.h"

#include <algorithm>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/ordering/reply_predicates/black_figure_attacks.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/reply_predicates/blocking_figure_predicates.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "engine/search/search_context.h"

namespace ordering {
namespace {

constexpr int kFewestPlies = 3;
constexpr int kEarlyPlies = 9;
constexpr int kRouteCut = 4;
constexpr int kPawnLeftUncovered = 2;
constexpr int kKeyFieldMove = 6;
constexpr int kNearKingPawnDistance = 3;

// How much freeing a listed figure weighs: a promotion to a bishop or knight
// frees less than a plain move, a queen promotion as much.
int UnblockingWeight(BYTE freed, BYTE promotion)
{
    if (freed == 0)
        return 0;
    if (promotion == 0 || promotion == TYPE_QUEEN)
        return -2 * freed;
    if (promotion == TYPE_ROOK)
        return -freed;
    return -(freed >> 1);
}

// The reply moved a listed figure: the context's listed squares without EFF,
// the position's current list with it.
bool MovesListedFigure(const TChessboard& position, const TSearchContext& ctx, int from)
{
    const BYTE* squares = ctx.m_unblockState.EffParameter() != 0 ? position.m_aBlockingFigureSquares : ctx.m_unblockState.BlockingFigureSquares();
    const int d = ListedBlockingFigureCount(ctx.m_unblockState);
    return std::find(squares, squares + d, from) != squares + d;
}

bool IsKeyFieldMove(const TChessboard& position, const TOrderingCall& call)
{
    if (call.movingMan == BLACK_KING || IsBlockingFigureSquare(position, call.reply.from))
        return true;
    const int king = position.BlackKingSquare();
    return PieceType(call.movingMan) == TYPE_PAWN && king >= 0 && KingDistance(call.reply.from, king) <= kNearKingPawnDistance;
}

void RunKingRouteRule(const TChessboard& position, TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    if (static_cast<signed char>(GetWhiteKingStepTowardsBlackKing(reply)) < 0)
        call.coarseScore -= kRouteCut;
    if (HasBlackPawnNearKingLostDefence(reply))
        call.coarseScore += kPawnLeftUncovered;
    if ((position.m_dwSpecialHeuristics & SH_KEYFIELD) && IsKeyFieldMove(position, call))
        call.fineScore -= kKeyFieldMove;
}

// The entry of the reply position's list still on the reply's from-square
// follows the figure to its new square.
void RelistMovedFigure(TChessboard& reply, const TMove& move)
{
    BYTE* list = reply.m_aBlockingFigureSquares;
    BYTE* entry = std::find(list, list + 8, move.from);
    if (entry != list + 8)
        *entry = move.to;
}

} // namespace

bool EnterFigureUnblockingStep(const TChessboard& position, TOrderingCall& call, TUnblockListUpkeep upkeep)
{
    if (position.m_shPliesLeft < kFewestPlies || position.m_pSearchContext == nullptr)
        return false;
    const DWORD mask = position.m_dwSpecialHeuristics;
    const bool bNarrowedEntry = upkeep == TUnblockListUpkeep::Relisted && (mask & SH_FINDFORCEDMATE) &&
                                (call.fullMask & SH_DONTLETFIGUREUNBLOCK);
    if (bNarrowedEntry)
        RelistMovedFigure(*call.replyPosition, call.reply);
    return bNarrowedEntry || (mask & SH_DONTLETFIGUREUNBLOCK);
}

void RunFigureUnblockingStep(TChessboard& position, TOrderingCall& call, TUnblockListUpkeep upkeep)
{
    const TSearchContext& ctx = *position.m_pSearchContext;
    TChessboard& reply = *call.replyPosition;
    const int from = call.reply.from, to = call.reply.to;
    int u = UnblockingWeight(DoesMoveUnblockListedFigure(position, from, to), reply.m_LastMove.Promotion());
    if (position.m_shPliesAtStart - position.m_shPliesLeft < kEarlyPlies)
        u -= CheckBlockingFigureListForMove(position, from, to);
    u += upkeep == TUnblockListUpkeep::Relisted ? DoesMoveBlockListedFigureUpdatingList(reply, to)
                                                : DoesMoveBlockListedFigure(reply, to);
    if (MovesListedFigure(position, ctx, from) && IsMovedBlackLinePieceRestricted(reply, call.reply)) {
        u -= 2;
        if (call.capturedType != 0 && !reply.IsSquareAttackedByWhite(call.toFile, call.toRank))
            u -= 1;
    }
    if (HasMark(position, kMarkKeyField) && !call.bMidHorizon)
        RunKingRouteRule(position, call);
    call.unblockAdjustment = static_cast<signed char>(u);
    call.coarseScore += call.unblockAdjustment;
}

} // namespace ordering
