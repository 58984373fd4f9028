// The material-gain family: one full-width walk over White's moves and
// Black's replies, its members differing in how promotions and Black's
// captures count and in what a winning move must also achieve. And the
// search for a run of safe checks.
#include "engine/heuristics/material_gain/material_gain_searches.h"

#include "engine/heuristics/material_gain/material_gain_walk.h"

#include <algorithm>

#include "board/capture_values.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/search_repetition.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace material_gain {

namespace {

// The plain search and its piece-capture variant count a promotion less 3 and a
// white pawn taken on the seventh rank as 3; the other members count a
// promotion less 1 and every man at its value.
constexpr bool PromotionsLessThree(TGainMember member)
{
    return member == TGainMember::Plain || member == TGainMember::AbovePawn;
}

int WhiteMoveGain(const TChessboard& before, const TMove& move, TGainMember member)
{
    const int promotion = move.Promotion();
    int gain = PieceValue(before.m_aBoard[move.to]);
    if (promotion != 0)
        gain += PieceValue(static_cast<BYTE>(promotion)) - (PromotionsLessThree(member) ? 3 : 1);
    return gain;
}

int BlackReplyLoss(const TChessboard& before, const TMove& reply, TGainMember member)
{
    if (reply.IsNull())
        return 0;
    const BYTE taken = before.m_aBoard[reply.to];
    int loss = PieceValue(taken);
    if (PromotionsLessThree(member) && taken == WHITE_PAWN && SquareRank(reply.to) == 6)
        loss = 3;
    if (reply.Promotion() != 0)
        loss += PieceValue(static_cast<BYTE>(reply.Promotion())) - 1;
    return loss;
}

} // namespace

template <TGainMember Member>
bool TryWhiteGainMove(TChessboard& board, const TMove& candidate, int plies, int required, int balance)
{
    const int gain = WhiteMoveGain(board, candidate, Member);
    TChessboard* child = PrepareChildSlot(board);
    TMove move = candidate;
    if (!MakeWhiteMove(*child, move))
        return false;
    const bool bOwnGainCounts = Member != TGainMember::AbovePawn || gain > 1;
    if (balance + gain >= required && bOwnGainCounts) {
        const int counter = std::max<int>(GetBestBlackPromotionValue(*child), GetBestBlackCaptureValue(*child));
        const int net = balance + gain - counter;
        const bool bFiguresGone = Member != TGainMember::AllBlackFigures || BlackOfficers(*child) == 0;
        const bool bDecisive = Member != TGainMember::ForcingList || BlackOfficers(*child) == 0 || net >= 11;
        if (net >= required && bFiguresGone && bDecisive)
            return true;
    }
    if (plies <= 1)
        return false;
    return Member == TGainMember::AbovePawn && gain > 1
               ? SearchMaterialGain<TGainMember::Plain>(*child, plies - 1, required, balance + gain)
               : SearchMaterialGain<Member>(*child, plies - 1, required, balance + gain);
}

namespace {

template <TGainMember Member>
bool WhiteGainLevel(TChessboard& board, int plies, int required, int balance)
{
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    for (BYTE i = 0; i < count; ++i)
        if (TryWhiteGainMove<Member>(board, moves[i], plies, required, balance))
            return true;
    return false;
}

template <TGainMember Member>
bool BlackGainLevel(TChessboard& board, int plies, int required, int balance)
{
    return AreAllRepliesAnswered(board, [&](TChessboard& child, TMove& reply) {
        const int loss = BlackReplyLoss(board, reply, Member);
        return SearchMaterialGain<Member>(child, plies - 1, required, balance - loss);
    });
}

} // namespace

// The plies of the search never run past the position's own plies left: a
// position without a next node ends the line with no gain.
template <TGainMember Member>
bool SearchMaterialGain(TChessboard& board, int plies, int required, int balance)
{
    if (plies <= 0 || !HasChildSlot(board))
        return false;
    return (plies & 1) != 0 ? WhiteGainLevel<Member>(board, plies, required, balance)
                            : BlackGainLevel<Member>(board, plies, required, balance);
}

template bool TryWhiteGainMove<TGainMember::ForcingList>(TChessboard&, const TMove&, int, int, int);
template bool SearchMaterialGain<TGainMember::AllBlackFigures>(TChessboard&, int, int, int);
template bool SearchMaterialGain<TGainMember::AbovePawn>(TChessboard&, int, int, int);
template bool SearchMaterialGain<TGainMember::Plain>(TChessboard&, int, int, int);
template bool SearchMaterialGain<TGainMember::ForcingList>(TChessboard&, int, int, int);

} // namespace material_gain

namespace {

// Every legal reply to the check keeps White's run of checks going.
bool DoAllRepliesKeepChecksGoing(TChessboard& afterCheck, int depth)
{
    if (!HasChildSlot(afterCheck))
        return false;
    // No legal reply: a mate ends the run, a stalemate does not.
    return AreAllRepliesAnswered(afterCheck, [depth](TChessboard& child) {
        return !DoesPositionRepeatInSearch(child) && CanWhiteKeepCheckingSafely(child, depth - 1);
    });
}

} // namespace

bool CanWhiteForceGainOfAllBlackFigures(TChessboard& board, int plies, std::int16_t requiredGain, std::int16_t balance)
{
    return material_gain::SearchMaterialGain<material_gain::TGainMember::AllBlackFigures>(board, plies, requiredGain, balance);
}

bool CanWhiteForceMaterialGainAbovePawn(TChessboard& board, int plies, std::int16_t requiredGain, std::int16_t balance)
{
    return material_gain::SearchMaterialGain<material_gain::TGainMember::AbovePawn>(board, plies, requiredGain, balance);
}

bool CanWhiteKeepCheckingSafely(TChessboard& board, int depth)
{
    if (depth <= 0 || !board.IsWhiteToMove() || !HasChildSlot(board))
        return false;
    if (depth <= 2 && IsMateInOne(board))
        return true;
    if (depth == 1)
        return HasNonRepeatingWhiteSafeCheck(board);
    TMove checks[kMaxMoves];
    const BYTE count = ListNonRepeatingWhiteSafeChecks(board, checks);
    return ForEachWhiteMove(board, checks, count, [depth](TChessboard& afterCheck) {
        return DoAllRepliesKeepChecksGoing(afterCheck, depth);
    }) == TWhiteWalkOutcome::Found;
}
