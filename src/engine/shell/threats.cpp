/*
 * Lists White's shortest mating moves by trying each legal move on a child slot and testing
 * whether mate follows against every reply. FindThreatsAfterKey plays the key and hands the result
 * to FindThreats, which lets Black pass and hands that on to FindShortestMates. The caller's map
 * is added to and not cleared.
 */
#include "engine/shell/threats.h"

#include <algorithm>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/probes/checkmate_kind.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// Does the white move, made on `after`, mate within `plies` against every reply?
bool DoesMoveMateAgainstEveryReply(TChessboard& after, WORD plies)
{
    // Both halves are needed: without the check, a king that merely cannot move would count as
    // mated.
    if (plies == 1)
        return after.m_chBlackKingChecker != static_cast<signed char>(NO_SQUARE) && !after.CanBlackEscapeCheck();
    TMove replies[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(after, replies);
    // A mate at once is found in the round of 1 ply, which ends the search, so having no reply
    // here means stalemate.
    if (count == 0)
        return false;
    for (BYTE r = 0; r < count; ++r) {
        TChessboard* reply = PrepareChildSlot(after);
        TMove move = replies[r];
        if (SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, move, true)) != BLACK_MOVE_MADE)
            return false;
        // With plies at 5, the move and the reply leave 3 plies, which are (5 - 1) / 2 = 2 white
        // moves.
        if (!DoesWhiteMateWithinMoves(*reply, (plies - 1) / 2))
            return false;
    }
    return true;
}

} // namespace

BYTE FindShortestMates(TChessboard& position, WORD limitPlies, TThreatMap& threats)
{
    const WORD n = std::min<WORD>(std::min<WORD>(position.m_shPliesLeft, limitPlies), 7);
    // The short mate tests may use the problem's register: sized for its start position, its entries kept.
    if (TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(position)) {
        const TChessboard* start = position.m_pProblem->GetStartPosition();
        reg->ResizeBuckets(RegisterBucketsForPlies(start != nullptr ? start->m_shPliesAtStart : position.m_shPliesAtStart), true);
    }
    TMove candidates[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, candidates);
    // White's mates take an odd number of plies, so n = 6 tries 1, 3 and 5, and n = 0 tries
    // nothing.
    for (WORD plies = 1; plies <= n; plies = static_cast<WORD>(plies + 2)) {
        BYTE found = 0;
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* after = PrepareChildSlot(position);
            TMove move = candidates[i];
            if (!MakeWhiteMove(*after, move))
                continue;
            if (!DoesMoveMateAgainstEveryReply(*after, plies))
                continue;
            threats[static_cast<std::int16_t>(plies)].push_back({candidates[i], MoveTextFrom(position, candidates[i])});
            ++found;
        }
        if (found != 0)
            return found;
    }
    return 0;
}

BYTE FindThreats(TChessboard& position, WORD limitPlies, TThreatMap& threats)
{
    if (position.m_shPliesLeft == 0 || position.m_chBlackKingChecker != static_cast<signed char>(NO_SQUARE))
        return 0;
    // Steps of 2 keep an odd limit odd: 7 with 4 plies left becomes 5, then 3.
    while (limitPlies > position.m_shPliesLeft && limitPlies >= 2)
        limitPlies = static_cast<WORD>(limitPlies - 2);
    TChessboard* passed = PrepareChildSlot(position);
    if (MakeBlackNullMoveInPlace(*passed) == BLACK_MOVE_REFUSED)
        return 0;
    return FindShortestMates(*passed, limitPlies, threats);
}

bool FindThreatsAfterKey(TChessboard& position, const TMove& key, TThreatMap& threats)
{
    if (position.m_shPliesLeft <= 1 || !position.m_pSearchContext)
        return false;
    TChessboard* after = PrepareChildSlot(position);
    TMove move = key;
    if (MakeWhiteMoveUnpruned(*after, move) == WHITE_MOVE_REFUSED || GetCheckmateKind(*after, false) != 0)
        return false;
    // A key that checks without mating gets this far and yields false, because FindThreats finds
    // nothing for a Black in check.
    return FindThreats(*after, 7, threats) != 0;
}
