// Register-backed short mates of two and three White moves (the verdict's
// edge and blocking-figure sections, the king-approach step of the edge
// test, the sweeping-rook evaluators). Every move is made on the next slot
// of the position it starts from; the position itself is left as it was.
//
// Only what a search proved reaches the temporary register: a found mate,
// and the absence of a mate within three plies when every first move was
// tried against every reply with the exact mate in one. A reply that
// make-move answers with the draw cut-off defeats the move under test but
// proves nothing, so a failure it took part in is not stored; a stop of the
// thread ends a test with no mate and nothing stored.
#include "engine/heuristics/mate_patterns/register_backed_mates.h"
#include "board/piece_history.h"
#include "board/check_info.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"

#include <optional>

#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/small_patterns.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

constexpr WORD kTwoMovePlies = 3;
constexpr WORD kThreeMovePlies = 5;

// How a White move fared against Black's replies: mate, defended, or
// defended by a draw cut-off (no proof either way).
enum class TReplies : BYTE { Mated, Defended, CutOff };

// After White's move: every reply Black's generator gives (illegal ones come
// back refused and are skipped) must be met by `answer` on the position after
// it. With no reply made, Black is mated only when in check.
template <class Answer>
TReplies AnswerEveryReply(TChessboard& afterWhite, Answer&& answer)
{
    const TReplyWalkOutcome outcome = ForEachBlackReply(afterWhite, [&](TChessboard& reply) { return answer(reply); });
    if (outcome == TReplyWalkOutcome::CutOff)
        return TReplies::CutOff;
    if (outcome == TReplyWalkOutcome::Refuted)
        return TReplies::Defended;
    return outcome == TReplyWalkOutcome::Answered || IsBlackInCheck(afterWhite) ? TReplies::Mated : TReplies::Defended;
}

// Black's legal replies in the position (Black to move), in generator order.
BYTE ListLegalReplies(const TChessboard& position, TMove (&replies)[kMaxMoves + 1])
{
    const int count = GenerateBlackReplies(position, replies);
    return position.FilterLegalBlackMoves(replies, static_cast<BYTE>(count));
}

// Each reply in the list, made, gives no draw cut-off and allows a mate in one.
bool DoListedRepliesAllowMateInOne(TChessboard& position, TMove* replies, int count)
{
    for (int i = 0; i < count; ++i) {
        TChessboard* reply = PrepareChildSlot(position);
        if (SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, replies[i])) != BLACK_MOVE_MADE || !IsMateInOne(*reply))
            return false;
    }
    return true;
}

// The single reply to a check may be tried further: no capture, and a king
// move only into a corner.
bool IsAcceptedSingleReply(const TChessboard& afterCheck, const TMove& reply)
{
    if (reply.from == afterCheck.BlackKingSquare() && !IsCornerSquare(reply.to))
        return false;
    return !IsCapture(afterCheck, reply);
}

// One checking move of the single-reply test, played on `afterCheck`. A
// check without an answer is a mate, but the test does not store it.
TReplies TryCheckWithSingleReply(TChessboard& afterCheck, bool& bStore)
{
    TMove replies[kMaxMoves + 1];
    const BYTE legal = ListLegalReplies(afterCheck, replies);
    if (legal == 0) {
        bStore = false;
        return IsBlackInCheck(afterCheck) ? TReplies::Mated : TReplies::Defended;
    }
    if (legal >= 2 || !IsAcceptedSingleReply(afterCheck, replies[0]))
        return TReplies::Defended;
    TChessboard* reply = PrepareChildSlot(afterCheck);
    switch (SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, replies[0]))) {
    case BLACK_MOVE_REFUSED: return IsBlackInCheck(afterCheck) ? TReplies::Mated : TReplies::Defended;
    case BLACK_MOVE_MADE: return IsMateInOne(*reply) ? TReplies::Mated : TReplies::Defended;
    default: return TReplies::CutOff;
    }
}

// A non-checking second move is admitted when it takes a man on a line to
// the black king or with a slider aimed at the king through one man, or when
// it promotes to a queen that Black cannot take.
bool IsQuietSecondMoveAdmitted(TChessboard& afterSecond, const TChessboard& before, const TMove& move)
{
    const int to = move.to;
    if (IsCapture(before, move)) {
        if (IsOnPinLineToBlackKing(afterSecond, to))
            return true;
        const BYTE type = PieceType(afterSecond.m_aBoard[to]);
        if ((type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN) &&
            afterSecond.IsSliderAimedAtBlackKingThroughOnePiece(to))
            return true;
    }
    if (move.Promotion() != TYPE_QUEEN)
        return false;
    const int f = SquareFile(to), r = SquareRank(to);
    const int bk = afterSecond.BlackKingSquare();
    if (KingDistance(bk, to) == 1) {
        TPieceLiftGuard kingLifted(afterSecond, bk);
        if (!afterSecond.IsSquareAttackedByWhiteScanningLines(f, r))
            return false;
    }
    BYTE attacker = 0;
    return !afterSecond.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker);
}

// Does the second White move w2, played from `afterReply`, refute Black's
// reply: every legal answer (at most two after a check) allows a mate in one?
bool DoesSecondMoveRefute(TChessboard& afterReply, const TMove& move)
{
    TChessboard* afterSecond = PrepareChildSlot(afterReply);
    TMove played = move;
    if (!MakeWhiteMove(*afterSecond, played))
        return false;
    const bool bCheck = IsBlackInCheck(*afterSecond);
    if (!bCheck && !IsQuietSecondMoveAdmitted(*afterSecond, afterReply, move))
        return false;
    TMove replies[kMaxMoves + 1];
    const BYTE legal = ListLegalReplies(*afterSecond, replies);
    if (legal == 0)
        return bCheck;
    if (legal >= 3 && bCheck)
        return false;
    return DoListedRepliesAllowMateInOne(*afterSecond, replies, legal);
}

// A reply without a mate in one is refuted by some forcing second move: the
// checks, then the captures of every white man.
bool IsReplyRefutedByForcingMove(TChessboard& afterReply)
{
    TMove candidates[kMaxMoves];
    const int count = AppendWhiteCapturesInOrder(afterReply, candidates, afterReply.GenerateWhiteCheckingMoves(candidates));
    for (int i = 0; i < count; ++i)
        if (DoesSecondMoveRefute(afterReply, candidates[i]))
            return true;
    return false;
}

// What the register knows of the position, asked first: mate or no mate
// within the bound, or nothing (nullopt) and the test searches. With too few
// plies for a mate in two the mate in one answers.
std::optional<bool> AskRegisterFirst(TChessboard& board, WORD bound)
{
    if (!CanRunSubSearch(board))
        return false;
    const TSubSearchKnowledge known = ProbeSubSearchRegister(board, bound);
    if (known != TSubSearchKnowledge::Undecided)
        return known == TSubSearchKnowledge::MateKnown;
    if (board.m_shPliesLeft < kTwoMovePlies)
        return IsMateInOne(board);
    return std::nullopt;
}

// The first moves tried in order, each judged on the position after it by
// `judge` (which may set bStore to false to keep a found mate out of the
// register); the first mate is stored with the plies `judge` gives. After a
// failure of every move the absence of a mate within three plies is stored
// when bExhaustive says the moves and replies covered it and no draw cut-off
// or stop took part. The index of the mating move goes to *pIndex.
template <class Judge>
bool TryFirstMoves(TChessboard& board, TMove* moves, int count, bool bExhaustive, Judge&& judge, int* pIndex = nullptr)
{
    bool bCutOff = false;
    for (int i = 0; i < count; ++i) {
        if (IsSubSearchCalledOff(board))
            return false;
        TChessboard* afterWhite = PrepareChildSlot(board);
        if (!MakeWhiteMove(*afterWhite, moves[i]))
            continue;
        WORD plies = kTwoMovePlies;
        bool bStore = true;
        const TReplies outcome = judge(*afterWhite, plies, bStore);
        if (outcome == TReplies::Mated) {
            if (bStore)
                StoreSubSearchResult(board, plies, true);
            if (pIndex != nullptr)
                *pIndex = i;
            return true;
        }
        bCutOff = bCutOff || outcome == TReplies::CutOff;
    }
    if (bExhaustive && !bCutOff && !IsSubSearchCalledOff(board))
        StoreSubSearchResult(board, kTwoMovePlies, false);
    return false;
}

TReplies AnswerEveryReplyByMateInOne(TChessboard& afterWhite, WORD&, bool&)
{
    return AnswerEveryReply(afterWhite, IsMateInOne);
}

} // namespace

bool IsMateInTwoByCheckWithSingleReply(TChessboard& board)
{
    if (const auto known = AskRegisterFirst(board, kTwoMovePlies))
        return *known;
    TMove checks[kMaxMoves];
    const BYTE count = board.GenerateWhiteCheckingMoves(checks);
    // Only checks are tried: a failure proves nothing and is not stored.
    return TryFirstMoves(board, checks, count, false, [](TChessboard& afterCheck, WORD&, bool& bStore) {
        return TryCheckWithSingleReply(afterCheck, bStore);
    });
}

bool IsMateInThreeByForcingContinuation(TChessboard& board)
{
    if (const auto known = AskRegisterFirst(board, kThreeMovePlies))
        return *known;
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(board, moves);
    // Every first move meets every reply with the exact mate in one: a
    // failure proves there is no mate within three plies.
    return TryFirstMoves(board, moves, count, true, [](TChessboard& afterWhite, WORD& plies, bool&) {
        return AnswerEveryReply(afterWhite, [&](TChessboard& reply) {
            if (IsMateInOne(reply))
                return true;
            if (reply.m_shPliesLeft < 2)
                return false;
            plies = kThreeMovePlies;
            return IsReplyRefutedByForcingMove(reply);
        });
    });
}

bool IsMateInTwoByCheckOrKingApproach(TChessboard& board)
{
    if (const auto known = AskRegisterFirst(board, kTwoMovePlies))
        return *known;
    TMove candidates[kMaxMoves];
    const int count = CollectNarrowMateCandidates(board, candidates);
    return TryFirstMoves(board, candidates, count, false, AnswerEveryReplyByMateInOne);
}

bool FindMateInTwoAndRecordKey(TChessboard& board)
{
    if (!CanRunSubSearch(board) || board.m_shPliesLeft < kTwoMovePlies)
        return false;
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(board, moves);
    int mating = -1;
    if (!TryFirstMoves(board, moves, count, true, AnswerEveryReplyByMateInOne, &mating))
        return false;
    board.m_pSearchContext->m_notedMoves.RecordPatternMate(moves[mating]);
    return true;
}
