// Two services of the auxiliary sub-searches: the mate by checks that refuses
// repetitions, and whether a checking capture keeps a square in White's hand.
#include "engine/heuristics/checks/checking_capture_services.h"

#include <algorithm>
#include <iterator>

#include "board/attack_lists.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

constexpr int kRepetitionDistance = 4;

// The position has the same squares as the one four plies above it.
bool RepeatsPositionFourPliesBack(const TChessboard& position)
{
    const TChessboard* earlier = &position;
    for (int i = 0; i < kRepetitionDistance && earlier != nullptr; ++i)
        earlier = earlier->m_pParent;
    return earlier != nullptr && std::equal(std::begin(earlier->m_aBoard), std::end(earlier->m_aBoard), std::begin(position.m_aBoard));
}

} // namespace

// Below three plies a mate in one, and with a single ply a safe check that
// repeats no earlier position, end the line; above, some legal checking move
// that does not bring back the position four plies up, after which every
// legal reply leaves such a line two plies shorter.
bool CanWhiteMateByChecksWithoutRepetition(TChessboard& position, WORD plies)
{
    if (!position.IsWhiteToMove() || !HasChildSlot(position) || plies == 0)
        return false;
    if (plies < 3)
        return IsMateInOne(position) || (plies == 1 && HasNonRepeatingWhiteSafeCheck(position));
    TMove checks[kMaxMoves];
    const BYTE count = position.FilterLegalWhiteMoves(checks, position.GenerateWhiteCheckingMoves(checks));
    return ForEachWhiteMove(position, checks, count, [plies](TChessboard& after) {
        return after.m_chBlackKingChecker != NO_CHECKER && HasChildSlot(after) && !RepeatsPositionFourPliesBack(after) &&
               AreAllRepliesAnswered(after, [plies](TChessboard& reply) {
                   return CanWhiteMateByChecksWithoutRepetition(reply, static_cast<WORD>(plies - 2));
               });
    }) == TWhiteWalkOutcome::Found;
}

// Played on the next nodes; a reply that make-move cuts off answers false.
bool DoesCheckingCaptureKeepSquareControlled(TChessboard& position, int square, const TMove& capture)
{
    if (square < 0 || square >= 64 || !HasChildSlot(position))
        return false;
    TChessboard* after = PrepareChildSlot(position);
    TMove move = capture;
    if (!MakeWhiteMove(*after, move))
        return false;
    const int sf = SquareFile(square), sr = SquareRank(square);
    const int to = capture.to, tf = SquareFile(to), tr = SquareRank(to);
    if (!after->IsSquareAttackedByWhite(sf, sr) || after->IsSquareAttackedByBlackExceptKing(tf, tr))
        return false;
    const int king = after->BlackKingSquare();
    if (king >= 0 && KingDistance(king, to) <= 1 && !after->IsSquareAttackedByWhite(tf, tr))
        return false;
    if (!HasChildSlot(*after))
        return false;
    // Every reply out of check leaves the square White's and not Black's.
    return AreAllRepliesAnswered(*after, [sf, sr](TChessboard& reply) {
        return reply.IsSquareAttackedByWhite(sf, sr) && !reply.IsSquareAttackedByBlack(sf, sr);
    });
}
