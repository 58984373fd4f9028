// STAND-IN bodies of two services of the auxiliary sub-searches until their
// owner builds them; each says what it answers until then.
#include "engine/heuristics/checking_capture_services.h"

#include "board/attack_lists.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/black_reply_walk.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/white_move_walk.h"

// STAND-IN: mate in one below three plies; above, some legal checking move
// after which every legal reply leaves a mate by checks two plies shorter.
// Repeated positions are not refused yet (the lines are three plies long at
// their callers, too short to repeat).
bool CanWhiteMateByChecksWithoutRepetition(TChessboard& position, WORD plies)
{
    if (!position.IsWhiteToMove() || !HasChildSlot(position) || plies == 0)
        return false;
    if (plies < 3)
        return IsMateInOne(position);
    TMove checks[kMaxMoves];
    const BYTE count = position.FilterLegalWhiteMoves(checks, position.GenerateWhiteCheckingMoves(checks));
    return ForEachWhiteMove(position, checks, count, [plies](TChessboard& after) {
        return after.m_chBlackKingChecker != NO_CHECKER && HasChildSlot(after) &&
               AreAllRepliesAnswered(after, [plies](TChessboard& reply) {
                   return CanWhiteMateByChecksWithoutRepetition(reply, static_cast<WORD>(plies - 2));
               });
    }) == TWhiteWalkOutcome::Found;
}

// STAND-IN: the test as stated above, on the next nodes.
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
