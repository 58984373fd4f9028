// The material-gain members of the pre-evaluation.
#include "engine/ordering/pretests/forced_material_gain.h"

#include "board/capture_values.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/heuristics/material_gain/material_gain_searches.h"
#include "engine/heuristics/material_gain/material_gain_walk.h"
#include "engine/ordering/reply_predicates/black_figure_attacks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

using material_gain::TGainMember;

namespace {

// What a black move takes or promotes to: a white pawn on the seventh rank
// counts 3, a promotion its value less 1.
int BlackMoveGain(const TChessboard& before, const TMove& move)
{
    // A null move gains nothing, which leaves DoesWhiteRegainAfter a target of 2.
    if (move.IsNull())
        return 0;
    const BYTE taken = before.m_aBoard[move.to];
    // Rank index 6 is the seventh rank. The taken man is read from the position before the move,
    // since afterwards the capturing man stands on that square.
    int gain = taken == WHITE_PAWN && SquareRank(move.to) == 6 ? 3 : PieceValue(taken);
    if (move.Promotion() != 0)
        gain += PieceValue(move.Promotion()) - 1;
    return gain;
}

// Tries the regain at the given depth first and goes two plies deeper only when the moved man can
// be taken and also checks or attacks a figure.
bool DoesWhiteRegainAfter(TChessboard& before, TChessboard& after, const TMove& move, int plies)
{
    // Taking a white pawn on the seventh rank gains Black 3, so White has to win back 5.
    const std::int16_t target = static_cast<std::int16_t>(BlackMoveGain(before, move) + 2);
    if (CanWhiteForceMaterialGainAbovePawn(after, plies, target, 0))
        return true;
    // The deeper try needs more than plies + 4 left in the position before the reply: with plies
    // 3, at least 8.
    if (before.m_shPliesLeft <= plies + 4 || !IsLastMovedBlackPieceEnPrise(after))
        return false;
    // When the reply gives check, the attack on a white figure isn't asked for.
    if (after.m_chWhiteKingChecker == NO_CHECKER && !DoesBlackPieceAttackWhiteFigure(after, move.to))
        return false;
    // Adding two plies keeps the parity, so White is still the side to move in the search.
    return CanWhiteForceMaterialGainAbovePawn(after, plies + 2, target, 0);
}

} // namespace

BYTE ListWhiteMovesForcingMaterialGain(TChessboard& board, BYTE plies, std::int16_t minimumGain,
                                       std::int16_t balance, TMove* out)
{
    if (out == nullptr)
        return material_gain::SearchMaterialGain<TGainMember::ForcingList>(board, plies, minimumGain, balance) ? 1 : 0;
    if (plies == 0 || !HasChildSlot(board) || !board.IsWhiteToMove())
        return 0;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    BYTE found = 0;
    // The loop doesn't stop at the first success, so the buffer must have room for every generated
    // move.
    for (BYTE i = 0; i < count; ++i)
        if (material_gain::TryWhiteGainMove<TGainMember::ForcingList>(board, moves[i], plies, minimumGain, balance))
            out[found++] = moves[i];
    return found;
}

bool CanWhiteForceMaterialGain(TChessboard& board, int plies, std::int16_t minimumGain, std::int16_t balance)
{
    return material_gain::SearchMaterialGain<TGainMember::Plain>(board, plies, minimumGain, balance);
}

bool CanWhiteRegainMaterialAfterEveryBlackMove(TChessboard& board, BYTE plies)
{
    if (!HasChildSlot(board) || board.IsWhiteToMove())
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    const TMove* list = replies;
    // The callback uses the index to look up the reply, and reads the taken man from the board,
    // which must therefore still hold the position before the reply.
    return AreRepliesAnswered(board, list, count, [&](TChessboard& after, TMove&, int i) {
        return DoesWhiteRegainAfter(board, after, replies[i], plies);
    });
}
