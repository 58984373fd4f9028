// The capture section of a reply: the diagonal key piece, the captured class,
// the saved piece, the lost heavy piece, pawn captures, the black king's room,
// men coming next to the black king and promotions.
#include "board/black_checking_moves.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/reach_sets.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/white_king_room.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/ordering/white_answers/held_promotion_predicates.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/ordering/black_replies/refutation_reports.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/ordering/white_answers/winning_capture_target.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/search_context.h"

namespace ordering {
namespace {

constexpr int kSeventhRank = 6;
// A capture on a diagonal off the black king's lines by the piece that has to keep it.
constexpr int kDiagonalLeftPenalty = 20;
// Without the nearness option, FindForcedMate below this level leaves saved figures alone.
constexpr int kFirstLevelOfSavedFigures = 5;
constexpr int kSavedFigureReach = 3;
constexpr int kLostHeavyPieceReward = 11;
constexpr int kLostLastRookReward = 7;
constexpr int kSurroundReach = 2;
constexpr int kSurroundReward = 5;
constexpr int kKingRoomFlights = 3;
constexpr int kKingRoomReward = 3;
constexpr WORD kLatePromotionPlies = 19;
constexpr WORD kCheckingPromotionPlies = 13;
constexpr BYTE kCrampedWhiteKingRoom = 2;
constexpr WORD kCheckingPromotionDepth = 2;
constexpr int kRepetitionResult = 3;

// White is left with no pawn and at most one bishop or knight.
bool HasWhiteAtMostOneMinor(const TChessboard& b)
{
    return b.m_nWhitePawns == 0 && b.m_nWhiteBishops + b.m_nWhiteKnights <= 1;
}

// The piece watched on the main diagonal moves: a capture by it counts, a
// step off the black king's diagonals counts much more.
inline void ScoreDiagonalKeyPiece(const TChessboard& position, TOrderingCall& call)
{
    if (call.diagonalKeyPiece == NO_SQUARE || call.diagonalKeyPiece != call.reply.from)
        return;
    if (call.capturedType != 0)
        call.coarseScore -= ManClass(position, call.capturedType);
    if (!AreOnDiagonal(call.reply.to, position.BlackKingSquare()))
        call.coarseScore -= kDiagonalLeftPenalty;
}

// Sets the captured class and rewards the capture by it; false when the
// reply takes nothing.
inline bool NoteCapturedClass(const TChessboard& position, TOrderingCall& call)
{
    call.capturedClass = 0;
    if (call.capturedType == 0)
        return false;
    call.capturedClass = static_cast<BYTE>(ManClass(position, call.capturedType));
    call.coarseScore -= call.capturedClass;
    return true;
}

// Under FindForcedMate the saved figure counts only where the passes look
// for captures: at the deeper levels, or near the black king with the option.
bool AreSavedFiguresJudged(const TChessboard& position, const TOrderingCall& call)
{
    if (call.bShortHorizon)
        return false;
    if (!HasHeuristic(position, SH_FINDFORCEDMATE))
        return true;
    const TSearchContext& X = *position.m_pSearchContext;
    return X.m_forcedMateState.PreliminaryForcedMate() == 0 && X.m_forcedMateState.ForcedMateCustomMode() == 0 &&
           (X.m_forcedMateState.ForcedMateKingZoneCaptures() != 0 || X.m_forcedMateState.ForcedMateLevel() >= kFirstLevelOfSavedFigures);
}

// The white man taken was winning a black figure other than the taker.
void ScoreSavedPiece(const TChessboard& position, TOrderingCall& call)
{
    if (!AreSavedFiguresJudged(position, call))
        return;
    const BYTE t = FindBestWinningCaptureTarget(position, call.reply.to);
    if (t == NO_SQUARE || t == call.reply.from)
        return;
    const BYTE man = position.m_aBoard[t];
    if (!IsBlackPiece(man) || PieceType(man) < TYPE_BISHOP) // by type, not byte > 0x82: a marked pawn is no figure
        return;
    const TSearchContext& X = *position.m_pSearchContext;
    if (HasHeuristic(position, SH_FINDFORCEDMATE) && X.m_forcedMateState.ForcedMateLevel() < kFirstLevelOfSavedFigures &&
        (X.m_forcedMateState.ForcedMateKingZoneCaptures() == 0 || KingDistance(t, position.BlackKingSquare()) > kSavedFigureReach))
        return;
    call.coarseScore -= ReplyManClassWithPromotingFlag(position, man, call.bPromotingPawn);
}

// White's queen, or its last heavy piece, taken: under FindForcedMate a strong
// defence unless White gets a held promotion back. False when the
// bookkeeping of the lost piece is to be skipped.
bool ScoreHeavyPieceUnderForcedMate(TChessboard& position, TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    if (call.capturedType == TYPE_QUEEN) {
        if (HasWhiteHeldCheckingPromotion(reply))
            return true;
        call.coarseScore -= kLostHeavyPieceReward;
        return false;
    }
    if (call.capturedType == TYPE_ROOK && WhiteHeavyPieces(position) == 1) {
        if (HasWhiteHeldPromotion(reply))
            return true;
        call.coarseScore -= HasWhiteAtMostOneMinor(position) ? kLostHeavyPieceReward : kLostLastRookReward;
        return false;
    }
    return true;
}

void ScoreLostHeavyPiece(TChessboard& position, TOrderingCall& call)
{
    if (call.capturedClass < 3)
        return;
    const bool bForcedMate = HasHeuristic(position, SH_FINDFORCEDMATE);
    if (bForcedMate && !ScoreHeavyPieceUnderForcedMate(position, call))
        return;
    if (WhiteHeavyPieces(position) == 1) {
        call.fineScore -= bForcedMate ? 6 : 2;
        if (HasWhiteAtMostOneMinor(position))
            call.coarseScore -= kLostHeavyPieceReward;
    } else if (position.m_nBlackQueens + position.m_nBlackRooks != 0) {
        call.fineScore -= 2;
    }
}

// Whether White's held promotion was asked after the capture, and its answer.
enum class TPromotionState { Untested, Held, None };

// Black ahead in figures (or White's material marked): the capture counts
// again unless White has a held promotion.
TPromotionState ScoreMaterialAfterCapture(TChessboard& position, TOrderingCall& call)
{
    const bool bMaterialRule = HasHeuristic(position, SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE) &&
                               call.blackFigures >= 4 &&
                               GetBlackMaterialValue(position) > GetWhiteMaterialValue(position);
    if (!HasStatus(position, kStatusWhiteMaterialClass) && !bMaterialRule)
        return TPromotionState::Untested;
    if (HasWhiteHeldPromotion(*call.replyPosition))
        return TPromotionState::Held;
    call.coarseScore -= call.capturedClass;
    return TPromotionState::None;
}

// A capture next to the surrounded black king against few white figures.
void ScoreCaptureNearSurroundedKing(TChessboard& position, TOrderingCall& call, TPromotionState state)
{
    if (!HasHeuristic(position, SH_ASSERTBLACKKINGSURROUNDED) || call.whiteFigures > 3 ||
        KingDistance(call.reply.to, position.BlackKingSquare()) > kSurroundReach)
        return;
    if (state == TPromotionState::Held ||
        (state == TPromotionState::Untested && HasWhiteHeldPromotion(*call.replyPosition)))
        return;
    call.coarseScore -= kSurroundReward;
}

void ScoreLostWhitePiece(TChessboard& position, TOrderingCall& call)
{
    ScoreLostHeavyPiece(position, call);
    const TPromotionState state = ScoreMaterialAfterCapture(position, call);
    ScoreCaptureNearSurroundedKing(position, call, state);
}

// A pawn taken on the seventh rank that would have promoted and held.
void ScoreTakenPawn(TChessboard& position, TOrderingCall& call)
{
    const TChessboard& reply = *call.replyPosition;
    if (call.toRank != kSeventhRank) {
        if (!HasStatus(position, kStatusChosenByMaterial))
            call.fineScore += 3;
        return;
    }
    if (!CanWhitePawnPromoteAndHold(position, call.reply.to))
        return;
    if (reply.m_nWhiteRooks == 0 && reply.m_nWhiteQueens == 0)
        call.fineScore -= 10;
    else if (reply.m_nWhiteQueens == 0)
        call.fineScore -= 6;
}

// White has only king and pawns: a pawn taken for good counts, the more on
// the leading pawn's rank.
template <class Member>
void ScorePawnEnding(const TChessboard& position, TOrderingCall& call)
{
    if (call.whiteFigures != 0)
        return;
    if constexpr (!Member::bReduced) {
        if (!call.bShortHorizon && position.m_nWhitePawns > 1 && CanWhiteTakeAtOnce(*call.replyPosition, call.reply.to))
            return;
    }
    if (call.toRank == call.leadingPawnRank)
        call.coarseScore -= 1;
    else
        call.fineScore -= 1;
}

// A capture that leaves the black king on the edge with room around it.
void ScoreKingRoomAfterCapture(const TChessboard& position, TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    if (call.bMidHorizon || !HasStatus(position, kStatusChosenByMaterial) || BlackKingEdgeDistance(position) != 0 ||
        BlackKingEdgeDistance(reply) != 0)
        return;
    if (WhiteHeavyPieces(reply) != 0 && call.capturedClass < 3)
        return;
    if (CountBlackKingFlightSquaresLiftedInPlace(reply) >= kKingRoomFlights &&
        !CanWhiteCaptureOnSquare(reply, call.toFile, call.toRank))
        call.coarseScore -= kKingRoomReward;
}

// A man other than the king arriving next to its king from farther away.
inline void ScoreApproachToKing(const TChessboard& position, TOrderingCall& call)
{
    if (PieceType(call.movingMan) == TYPE_KING)
        return;
    const int king = position.BlackKingSquare();
    if (king < 0) {
        if (KingDistance(call.reply.to, king) <= 1 && KingDistance(call.reply.from, king) >= 2)
            call.fineScore += 1;
        return;
    }
    // The squares at king distance at most 1 from the king.
    const std::uint64_t box = kReachSets.kingSteps[king] | std::uint64_t{1} << king;
    if ((box >> call.reply.to & 1) != 0 && (box >> call.reply.from & 1) == 0)
        call.fineScore += 1;
}

// What White's attack on the promotion square was found to be.
enum class TAttackMark { Untested, Attacked, Free };

template <class Member>
void RewardPromotion(const TChessboard& position, TOrderingCall& call, TAttackMark mark)
{
    const BYTE promoted = call.reply.Promotion();
    const bool bUnattacked = mark != TAttackMark::Attacked;
    if (promoted == TYPE_QUEEN) {
        call.coarseScore -= 4;
        if (HasStatus(position, kStatusChosenByMaterial) || call.whiteFigures <= 1)
            call.coarseScore -= 2;
        if (position.m_shPliesLeft >= kLatePromotionPlies)
            call.fineScore -= 2;
        if (HasHeuristic(position, SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE) && bUnattacked) {
            call.coarseScore -= 1;
            if (call.whiteFigures <= 2)
                call.coarseScore -= 2;
        }
        if (HasHeuristic(position, SH_SAVEQUEENROOK))
            call.coarseScore -= 7;
        return;
    }
    const bool bPromotingPawn = !Member::bReduced && call.bPromotingPawn;
    call.coarseScore -= ReplyManClassWithPromotingFlag(position, static_cast<BYTE>(COLOR_BLACK | promoted), bPromotingPawn);
    if (HasHeuristic(position, SH_DONTLETPROMOTEDFIGUREMOVE) && bUnattacked)
        call.fineScore -= 2;
}

// A promotion with check against a cramped white king: the verifying members
// try a short mate search from it, whose answer ends the call. True when it does.
template <class Member>
bool TryCheckingPromotion(TChessboard& position, TOrderingCall& call, int& result)
{
    TChessboard& reply = *call.replyPosition;
    if (reply.m_chWhiteKingChecker == NO_CHECKER || position.m_shPliesLeft < kCheckingPromotionPlies ||
        CountWhiteKingUnattackedNeighbours(reply) > kCrampedWhiteKingRoom)
        return false;
    if constexpr (Member::bVerify) {
        if (position.m_byPassMode < 2) {
            const BYTE r = SearchMateWithIncreasingDepth(reply, kCheckingPromotionDepth, kCheckingPromotionDepth, true);
            if (r != 0) {
                if (r == kRepetitionResult) {
                    // The reply's answer word passed up to this node's (p - 1 into p).
                    WORD* words = position.m_pSearchContext->m_plyMoves.RepetitionWordsInPlace();
                    words[position.m_shPliesLeft] = words[position.m_shPliesLeft - 1];
                }
                // The members that report refutations report the reply and go on with it.
                // They try every checking promotion as their twins do, not the queen's alone: a knight's check defends as well.
                if constexpr (Member::bReportRefutations) {
                    ReportRefutation(position, call.reply);
                } else {
                    result = -static_cast<int>(r);
                    return true;
                }
            }
        }
    }
    call.fineScore -= 2;
    return false;
}

// A promoting reply is tried early unless the new piece hangs. True when the
// checking promotion ends the call.
template <class Member>
bool ScorePromotion(TChessboard& position, TOrderingCall& call, int& result)
{
    call.fineScore -= 2;
    TAttackMark mark = TAttackMark::Untested;
    if constexpr (!Member::bReduced) {
        if (!call.bMidHorizon) {
            const TChessboard& reply = *call.replyPosition;
            const bool bAttacked = reply.IsSquareAttackedByWhite(call.toFile, call.toRank);
            mark = bAttacked ? TAttackMark::Attacked : TAttackMark::Free;
            if (bAttacked && !reply.IsSquareAttackedByBlack(call.toFile, call.toRank)) {
                if (call.reply.Promotion() == TYPE_QUEEN)
                    call.fineScore -= 1;
                return false;
            }
        }
    }
    RewardPromotion<Member>(position, call, mark);
    return TryCheckingPromotion<Member>(position, call, result);
}

// The steps that weigh what a reply took.
template <class Member>
void ScoreCapture(TChessboard& position, TOrderingCall& call)
{
    if constexpr (!Member::bReduced)
        ScoreSavedPiece(position, call);
    if (call.capturedClass >= 2) {
        ScoreLostWhitePiece(position, call);
    } else {
        ScoreTakenPawn(position, call);
        ScorePawnEnding<Member>(position, call);
    }
    if constexpr (!Member::bReduced)
        ScoreKingRoomAfterCapture(position, call);
}

} // namespace

template <class Member>
TSectionFlow RunCaptureSteps(TChessboard& position, TOrderingCall& call, TMove*, int& result)
{
    ScoreDiagonalKeyPiece(position, call);
    if (NoteCapturedClass(position, call))
        ScoreCapture<Member>(position, call);
    ScoreApproachToKing(position, call);
    if (call.reply.Promotion() != 0 && ScorePromotion<Member>(position, call, result))
        return TSectionFlow::End;
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunCaptureSteps)

} // namespace ordering
