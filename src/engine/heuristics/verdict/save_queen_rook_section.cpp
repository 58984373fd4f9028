// The SH_SAVEQUEEN/ROOK section: a line in which Black wins White's queen, or
// White's last rook, is refuted unless White mates quickly, queens again at
// once or has a known way back. A reply that leaves White a way back within
// a few moves is marked, and the black make-move turns the mark into a
// deadline that travels down that line alone (TChessboard::m_wSaveQueenRookDeadline).
#include "board/attack_lists.h"
#include "board/check_info.h"
#include "board/legality.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/move_marks.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/forced_mate_hook.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "board/black_king_box.h"
#include "board/pawn_races.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/heuristics/verdict/immediate_promotion.h"
#include "engine/heuristics/verdict/promotion_races.h"
#include "engine/heuristics/verdict/save_queen_rook_section.h"
#include "engine/heuristics/verdict/small_verdict_predicates.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/reply_register_probes.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/node_services.h"

using enum TSearchResult;

namespace {

using verdict::TStepOutcome;

constexpr BYTE kNoCount = 255;
constexpr WORD kDeadlineRookBit = 0x8000;

BYTE ManOnLastMoveTargetBefore(const TChessboard& p)
{
    return p.m_pParent != nullptr ? p.m_pParent->m_aBoard[p.m_LastMove.to] : static_cast<BYTE>(PIECE_EMPTY);
}

BYTE CountLiftedBlackKingFlights(const TChessboard& p)
{
    const TChessboard lifted = CopyWithSquareEmptied(p, p.BlackKingSquare());
    return CountBlackKingFlightSquares(lifted);
}

// ---- capture rule ----

TStepOutcome JudgeCaptureRule(TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    if (parent == nullptr)
        return TStepOutcome::Pass();
    const bool bParentQueen = parent->m_nWhiteQueens != 0;
    const BYTE captured = ManOnLastMoveTargetBefore(p);
    if (captured == PIECE_EMPTY)
        return TStepOutcome::Pass();
    const bool bMatches = bParentQueen ? captured == WHITE_QUEEN : IsWhiteRookOrQueen(captured);
    if (!bMatches) {
        const bool bHeldBishopTaken =
            !bParentQueen && p.m_pSearchContext->m_choiceState.BlackPawnsHeldByBishop() != 0 && captured == WHITE_BISHOP;
        if (!bHeldBishopTaken)
            return TStepOutcome::Pass();
        const int blackPieces = p.m_nBlackKnights + p.m_nBlackBishops + p.m_nBlackRooks + p.m_nBlackQueens;
        if (blackPieces <= 1 && CountLiftedBlackKingFlights(p) <= 1)
            return TStepOutcome::Pass();
    }
    if (HasMateInTwoByCheckingMove(p) || CanWhiteRecaptureIntoKnownResult(p))
        return TStepOutcome::Good();
    return TStepOutcome::Fires(verdict::kDoubtful, 0);
}

// ---- full rules ----

enum class TDeadline { Passed, Fires, Judge };

TDeadline CheckDeadline(TChessboard& p)
{
    if (!HasMark(p, kMarkSaveQueenChosen))
        return TDeadline::Judge;
    const int deadline = p.m_wSaveQueenRookDeadline & ~kDeadlineRookBit;
    const int plies = p.m_shPliesLeft;
    if (plies >= deadline)
        return TDeadline::Passed;
    if (deadline - plies <= 2) {
        const bool bRook = (p.m_wSaveQueenRookDeadline & kDeadlineRookBit) != 0;
        if (p.m_nWhiteQueens != 0 || (bRook && p.m_nWhiteRooks != 0))
            return TDeadline::Passed;
        return IsDoubtfulSaveQueenRookA(p) ? TDeadline::Passed : TDeadline::Fires;
    }
    // Past the deadline by more than a move: the line is free again.
    ClearMark(p, kMarkSaveQueenChosen);
    p.m_wSaveQueenRookDeadline = 0;
    RecomputeHeurParams(p);
    // The parent, the node above in the same thread's stack, is free again
    // for the replies still to come from it.
    if (TChessboard* parent = WritableParent(p)) {
        ClearMark(*parent, kMarkSaveQueenChosen);
        parent->m_wSaveQueenRookDeadline = 0;
        RecomputeHeurParams(*parent);
    }
    return TDeadline::Judge;
}

// Black has just won White's queen, or its last rook.
bool PassesGate(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    const bool bQueenJustLost = p.m_nWhiteQueens == 0 && parent != nullptr && parent->m_nWhiteQueens != 0;
    if (!(p.m_nWhiteQueens + p.m_nWhiteRooks == 0 || bQueenJustLost))
        return false;
    return (IsWhiteRookOrQueen(ManOnLastMoveTargetBefore(p)) && p.m_nWhiteQueens == 0) || HasMark(p, kMarkSaveQueenDefault);
}

// White queens at once, or is sure to within a move. The verdict always has
// White to move, so only the odd-plies form of the check is needed.
bool CheckPromotion(TChessboard& p)
{
    if (HasWhiteImmediatePromotion(p))
        return true;
    if (IsWhiteInCheck(p))
        return HasUnstoppableWhitePawnPromotion(p);
    if (p.m_shPliesLeft == 1)
        return false;
    // Every 6th-rank pawn, each by the forced-promotion tests of one pawn: it
    // walks through beside a black king on the back rank, or steps onto the
    // 7th rank out of Black's reach.
    for (int pawn = 40; pawn < 48; ++pawn)
        if (p.m_aBoard[pawn] == WHITE_PAWN && CanWhiteSixthRankPawnGetThrough(p, pawn))
            return true;
    return false;
}

// The marked reply's deadline (0 a retake) for the black make-move, which
// reads it only for a reply that takes a white rook or queen.
void HandOffToMakeMove(const TChessboard& p, const TMove& reply, WORD deadline)
{
    if (IsWhiteRookOrQueen(ManOnLastMoveTargetBefore(p)))
        p.m_pSearchContext->m_saveQueenRookHandOffs.HandOff(p.m_pParent, reply, deadline);
}

// The marking step: a known way back switches the heuristic off for the
// parent's other replies; otherwise the reply carries a deadline (or the
// retake mark) down its line, or is refuted when White has no way back.
TStepOutcome MarkReplyWithDeadline(TChessboard& p, TMove* reply)
{
    if (CanWhiteRecaptureIntoKnownResult(p)) {
        if (TChessboard* parent = WritableParent(p)) {
            parent->m_dwSpecialHeuristics &= ~SH_SAVEQUEENROOK;
            RecomputeHeurParams(*parent);
        }
        return TStepOutcome::Pass();
    }
    const int plies = p.m_shPliesLeft;
    if (IsDoubtfulSaveQueenRookB(p) == 0) {
        BYTE d = CountWhiteMovesToSafePromotion(p, plies >= 4);
        if (d == kNoCount)
            d = CountPromotionMovesAfterKingRecapture(p, p.m_LastMove.to);
        if (d == kNoCount)
            return TStepOutcome::Fires(verdict::kDoubtful, 0);
        // Without a reply record nothing is written: the deadline and the lost
        // man travel in the marked reply's own hand-off, never in a field of
        // the context that another reply's make-move could read.
        if (reply != nullptr && p.m_pParent != nullptr) {
            const WORD deadline = static_cast<WORD>(2 * d < plies ? plies - 2 * d : 1);
            const WORD rook = ManOnLastMoveTargetBefore(p) == WHITE_ROOK ? kDeadlineRookBit : 0;
            reply->flags |= kReplyExceptionMark;
            HandOffToMakeMove(p, *reply, static_cast<WORD>(deadline | rook));
        }
        return TStepOutcome::Pass();
    }
    if (!HasMark(p, kMarkSaveQueenDefault) && reply != nullptr && p.m_pParent != nullptr) {
        reply->flags |= kReplyExceptionMark;
        HandOffToMakeMove(p, *reply, 0);
    }
    return TStepOutcome::Pass();
}

TStepOutcome JudgeFullRules(TChessboard& p, TMove* reply)
{
    switch (CheckDeadline(p)) {
    case TDeadline::Passed: return TStepOutcome::Pass();
    case TDeadline::Fires: return TStepOutcome::Fires(verdict::kDoubtful, 0);
    case TDeadline::Judge: break;
    }
    if (!PassesGate(p))
        return TStepOutcome::Pass();
    if (CountLiftedBlackKingFlights(p) > 2)
        return MarkReplyWithDeadline(p, reply);
    if (IsMateInOne(p))
        return TStepOutcome::Good();
    if (!CheckPromotion(p)) {
        const TSearchResult found = services::NodeServices().findMateFFMForHeuristics(p, 10, ffm::THeuristicForcedMate::VerdictChecksWithQueenCap);
        if (found == SEARCH_MATE)
            return TStepOutcome::Good();
        if (found != SEARCH_NO_MATE)
            return TStepOutcome::Pass();
    }
    return MarkReplyWithDeadline(p, reply);
}

// ---- Black's replies after White's retake or pass ----

BYTE FirstShortageAfter(TChessboard& p, TMove* moves, BYTE count)
{
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(p);
        if (!MakeWhiteMove(*after, moves[i]))
            continue;
        // After a retake or an evasion only a mated Black without a move is short of replies.
        if (const BYTE r = ClassifyBlackReplyCount(*after); r != 0)
            return r;
    }
    return 0;
}

} // namespace

namespace verdict {

TStepOutcome JudgeSaveQueenRook(TChessboard& position, TMove* reply)
{
    if (reply != nullptr)
        position.m_pSearchContext->m_saveQueenRookHandOffs.Forget(position.m_pParent, *reply);
    if (position.m_pSearchContext->m_heuristicParams.SaveQueenRookGeneral() == 0)
        return JudgeCaptureRule(position);
    return JudgeFullRules(position, reply);
}

} // namespace verdict

bool IsDoubtfulSaveQueenRookA(TChessboard& board)
{
    TSearchContext* context = board.m_pSearchContext;
    if (board.m_shPliesAtStart <= 9 || board.m_pProblem == nullptr)
        return false;
    if (board.m_shPliesLeft < 3 && !(context->m_quickerMateState.QuickerMateExtraGainInForce()))
        return false;
    if (board.m_pParent != nullptr && !AgreesWithRegisterKey(board))
        return false;
    TAggregatedTemporaryChessboardRegister* reg = board.m_pProblem->GetTemporaryRegister();
    if (reg == nullptr)
        return false;
    const int marker = PlaceOneColourMarker(board);
    const BYTE found = reg->Find(board.m_shPliesLeft, board.m_aBoard, board.m_dwSpecialHeuristics, board.m_dwHeurParams);
    if (marker >= 0)
        board.m_aBoard[marker] = PIECE_EMPTY;
    return found == 1;
}

BYTE IsDoubtfulSaveQueenRookB(TChessboard& board)
{
    const int square = board.m_LastMove.to;
    if (board.m_pParent != nullptr && IsWhiteRookOrQueen(ManOnLastMoveTargetBefore(board))) {
        if (IsWhiteInCheck(board) && board.m_chWhiteKingChecker != square)
            return 0;
        BYTE takers[kMaxAttackListEntries + 3];
        const BYTE n = ListWhitePiecesSafelyReachingSquare(board, SquareFile(square), SquareRank(square), takers);
        TMove retakes[kMaxAttackListEntries + 3];
        BYTE count = 0;
        for (BYTE i = 0; i < n; ++i) {
            const int from = takers[i];
            const BYTE man = board.m_aBoard[from];
            // A pawn beside the square takes en passant onto the square above.
            const int to = man == WHITE_PAWN && SquareRank(from) == SquareRank(square) ? square + 8 : square;
            if (man != WHITE_KING && IsWhiteMoveBlockedByPin(board, from, to))
                continue;
            const BYTE promotion = man == WHITE_PAWN && SquareRank(to) == 7 ? TYPE_QUEEN : 0;
            EmitMove(retakes, count, from, to, promotion);
        }
        return FirstShortageAfter(board, retakes, count);
    }
    if (IsWhiteInCheck(board)) {
        TMove evasions[kMaxMoves];
        const BYTE count = board.GenerateWhiteMovesOutOfCheck(evasions);
        return FirstShortageAfter(board, evasions, count);
    }
    TChessboard* pass = MakeWhitePassOnChildCopy(board);
    if (pass == nullptr)
        return 0;
    // After White's pass a Black left without a man's move is short of
    // replies too, in check or not.
    return ClassifyBlackReplyCount(*pass, TNoReplyShort::Always);
}
