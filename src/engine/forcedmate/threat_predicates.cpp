// Threat tests of the FindForcedMate generators.
#include "engine/forcedmate/threat_predicates.h"

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/heuristics/auxiliary_searches/auxiliary_pending_services.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// The common shape: no check, Black passes, mate at once or by the deeper test.
template <bool (*Deeper)(TChessboard& pass, const TChessboard& board)>
bool IsThreatAfterPass(TChessboard& board)
{
    // A checked king has no pass to make. AcceptsThreatMove takes checking moves before it asks
    // for a threat, so none is lost there.
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard* pass = MakeBlackPassOnChildCopy(board);
    if (pass == nullptr)
        return false;
    // The mate in one is asked first, so the deeper test runs only when there is none.
    return IsMateInOne(*pass) || Deeper(*pass, board);
}

// Reached only after IsMateInOne has failed on the pass position, so returning false with one ply
// left misses no mate.
bool PassMatesNarrowlyInThree(TChessboard& pass, const TChessboard& board)
{
    const WORD plies = pass.m_shPliesLeft;
    if (plies <= 1)
        return false;
    if (plies <= 5)
        return HasMateInThreeNarrowWithRegisterProbe(pass);
    // Deeper positions are searched five plies deep on a copy below the probed position.
    if (!HasChildSlot(pass))
        return false;
    // The slot goes by the uncut count, the one HasChildSlot has just tested. With 7 plies left
    // the copy sits in the slot for 7 and is then cut to 5.
    TChessboard* cut = pass.m_pSearchContext->ChildSlot(plies);
    *cut = pass;
    // The count and the parent are set after the copy, which would overwrite both.
    cut->m_shPliesLeft = 5;
    // The copy stands in for the pass position, so its parent is the position in which Black
    // passed.
    cut->m_pParent = &board;
    return HasMateInThreeNarrowWithRegisterProbe(*cut);
}

// The unused second parameter gives these wrappers the signature that IsThreatAfterPass takes as
// its template argument.
bool PassMatesInTwoByCheck(TChessboard& pass, const TChessboard&) { return HasMateInTwoByCheckingMove(pass); }
bool PassMatesInThree(TChessboard& pass, const TChessboard&) { return IsMateInThree(pass); }
bool MateInFour(TChessboard& pass, const TChessboard&) { return IsMateInFour(pass); }
bool MateAtDepthNine(TChessboard& pass, const TChessboard&) { return LookForMateAtDepth9(pass); }

// White has an answer in the reply position after which the threat holds.
template <int Level>
bool HasThreateningAnswer(TChessboard& reply)
{
    TMove answers[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(reply, answers);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* after = TryWhiteMove(reply, answers[i]);
        // Captures too are judged by kThreat here, not by kCaptureThreat. An answer that gives
        // check fails the tests built on IsThreatAfterPass.
        if (after != nullptr && TLevelThreatRow<Level>::kThreat(*after))
            return true;
    }
    // Also reached when White has no move at all, so such a reply counts against the threat.
    return false;
}

} // namespace

bool IsNarrowMateInThreeThreat(TChessboard& board) { return IsThreatAfterPass<&PassMatesNarrowlyInThree>(board); }
bool IsMateInTwoByCheckThreat(TChessboard& board) { return IsThreatAfterPass<&PassMatesInTwoByCheck>(board); }
bool IsMateInThreeThreat(TChessboard& board) { return IsThreatAfterPass<&PassMatesInThree>(board); }
bool IsMateInFourThreat(TChessboard& board) { return IsThreatAfterPass<&MateInFour>(board); }
bool IsMateInFiveThreat(TChessboard& board) { return IsThreatAfterPass<&MateAtDepthNine>(board); }

template <int Level>
bool DoesEveryBlackReplyAllowFFMThreat(TChessboard& board)
{
    // With 2 plies left the reply and the answer use up both, and none remains for the mate behind
    // the pass.
    if (board.m_shPliesLeft <= 2 || !HasChildSlot(board))
        return false;
    return IsUnrefuted(ForEachBlackReply(board, [](TChessboard& reply) { return HasThreateningAnswer<Level>(reply); }));
}

// The template's body is visible only in this file, so a further level needs a line here, an
// extern one in the header and its own TLevelThreatRow.
template bool DoesEveryBlackReplyAllowFFMThreat<3>(TChessboard&);
template bool DoesEveryBlackReplyAllowFFMThreat<4>(TChessboard&);
template bool DoesEveryBlackReplyAllowFFMThreat<5>(TChessboard&);
template bool DoesEveryBlackReplyAllowFFMThreat<6>(TChessboard&);
template bool DoesEveryBlackReplyAllowFFMThreat<7>(TChessboard&);
template bool DoesEveryBlackReplyAllowFFMThreat<8>(TChessboard&);
template bool DoesEveryBlackReplyAllowFFMThreat<9>(TChessboard&);
