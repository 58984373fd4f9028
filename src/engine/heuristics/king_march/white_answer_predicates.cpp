// The white-answer tests of the king-square verifiers and the black-escape
// tests they end with. Every move is made on the next slot of the position it
// starts from; a man lifted to ask a question is put back before the answer.
#include "engine/heuristics/king_march/white_answer_predicates.h"

#include "board/attacks.h"
#include "board/check_info.h"
#include "board/move_list.h"
#include "board/sea_snake_records.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/king_march/king_square_verifiers.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/short_mate_subsearches.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"
#include "engine/ordering/evaluator/heuristic_short_mates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

constexpr WORD kSolverPlies = 9;

// A bishop, rook, queen or knight (the type bits 4 and above).
bool IsPiece(BYTE man) { return PieceType(man) >= TYPE_BISHOP; }

// A forced mate of the sub-position: with one ply left the mate in one, else
// the solver on the position or on a copy capped at nine plies.
template <bool bWithRegister>
bool HasSubPositionMate(TChessboard& position)
{
    if (position.m_shPliesLeft <= 1)
        return position.m_shPliesLeft == 1 && IsMateInOne(position);
    TChessboard& asked = *MakeCappedCopy(position, kSolverPlies);
    if constexpr (bWithRegister)
        return SolveSubPositionWithRegister(asked) != 0;
    else
        return SolveSubPosition(asked) != 0;
}

// A man White has just put on the square is lost at once (Black not in check
// or in check from the square): the black king beside it with White not
// defending it, or an unpinned black man other than the king attacking it.
bool IsCapturerLost(const TChessboard& after, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int king = after.BlackKingSquare();
    if (king >= 0 && KingDistance(king, square) == 1 && !after.IsSquareAttackedByWhite(f, r))
        return true;
    BYTE attacker = 0;
    return after.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker);
}

// The black pawn that has just moved to the square checks the white king.
bool DoesPawnCheckFrom(const TChessboard& position, int square)
{
    if (!IsBlackPawnByte(position.m_aBoard[square])) // a marked pawn gives check all the same
        return false;
    const int king = position.WhiteKingSquare();
    return king >= 0 && SquareRank(king) == SquareRank(square) - 1 &&
           (SquareFile(king) == SquareFile(square) - 1 || SquareFile(king) == SquareFile(square) + 1);
}

// The pawn-check re-entry: the white king takes the checking pawn, Black not
// defending its square; the square test of the kind says whether the king
// may stand there, with the pawn lifted for the question.
template <TWhiteAnswerKind Kind>
bool IsPawnCheckAnsweredByKing(TChessboard& afterReply, int square, TSquareList24* list)
{
    if constexpr (Kind == TWhiteAnswerKind::Quiet) {
        return false;
    } else {
        if (!DoesPawnCheckFrom(afterReply, square) ||
            afterReply.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square)))
            return false;
        TSquareList24 scratch;
        TSquareList24& used = list != nullptr ? *list : scratch;
        const TSeaSnakeDescriptor& d = afterReply.m_pSearchContext->m_seaSnakeState.SeaSnake();
        TPieceLiftGuard lifted(afterReply, square);
        if constexpr (Kind == TWhiteAnswerKind::Stage1)
            return TestWhiteKingSquareStage1(afterReply, SquareFile(square), SquareRank(square), d, used, nullptr) != 0;
        else
            return TestWhiteKingSquareNested(afterReply, SquareFile(square), SquareRank(square), d, used, nullptr);
    }
}

enum class TCapture : BYTE { Wins, Fails, PassedOver };

// One capture of the capture step, played on `after`: every black reply is
// answered by a forced mate, by the king taking a checking pawn, or (the
// reply taking no piece after White took one) by every later reply allowing
// a short mate; the extended kind also takes the heuristic mate in four.
template <TWhiteAnswerKind Kind>
TCapture JudgeCapture(TChessboard& after, BYTE taken, TSquareList24* list, const TSeaSnakeDescriptor& d)
{
    const bool bCheck = IsBlackInCheck(after);
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(after, replies);
    if (count == 0)
        return bCheck ? TCapture::Wins : TCapture::PassedOver;
    bool bAnsweredBySearch = false;
    const TReplyWalkOutcome outcome = ForEachBlackReply(after, replies, count, [&](TChessboard& reply, TMove& r) {
        const BYTE replyTook = after.m_aBoard[r.to];
        if (IsPawnCheckAnsweredByKing<Kind>(reply, r.to, list))
            return true;
        bool bAnswered = HasSubPositionMate<false>(reply);
        if (!bAnswered && Kind == TWhiteAnswerKind::Extended && IsPiece(taken))
            bAnswered = IsMateInFourHeuristic(reply);
        if (!bAnswered && IsPiece(taken) && !IsPiece(replyTook))
            bAnswered = DoAllBlackRepliesAllowShortMateSeaSnake(after, DescriptorBytes(d));
        bAnsweredBySearch = bAnswered;
        return bAnswered;
    });
    if (!IsUnrefuted(outcome))
        return TCapture::Fails;
    return bAnsweredBySearch || bCheck ? TCapture::Wins : TCapture::PassedOver;
}

// The capture step: a capture of a piece (or one giving check) that Black
// cannot win back at once, after which every reply is answered.
template <TWhiteAnswerKind Kind>
bool HasWinningCapture(TChessboard& position, TSquareList24* list, const TSeaSnakeDescriptor& d)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(position.m_aBoard[s]))
            continue;
        TMove captures[kMaxMovesPerMan];
        const BYTE count = position.GenerateWhitePieceCaptures(s, captures);
        const bool bWins = ForEachWhiteMove(position, captures, count, [&](TChessboard& after, TMove& capture) {
            const BYTE taken = position.m_aBoard[capture.to];
            if (!IsBlackInCheck(after) && (!IsPiece(taken) || IsCapturerLost(after, capture.to)))
                return false;
            return JudgeCapture<Kind>(after, taken, list, d) == TCapture::Wins;
        }) == TWhiteWalkOutcome::Found;
        if (bWins)
            return true;
    }
    return false;
}

// Black's move that led to the position landed on a man. An en passant
// capture lands on an empty square and is not counted: this is a filter of the
// quiet answer, no chess fact, and it asks what stood on the square reached.
bool WasBlackMoveCapture(const TChessboard& position, const TMove& blackMove)
{
    const TChessboard* before = position.m_pParent;
    if (before == nullptr || blackMove.from == blackMove.to || blackMove.from > 63 || blackMove.to > 63)
        return false;
    return before->m_aBoard[blackMove.to] != PIECE_EMPTY;
}

// The quiet step: a white move after which Black has no escape (or, taking a
// piece, every reply allows a short mate). With a list every move is tried
// and the king's destinations collected.
template <TWhiteAnswerKind Kind>
bool HasQuietAnswer(TChessboard& position, const TMove& blackMove, TSquareList24* list, const TSeaSnakeDescriptor& d)
{
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(position, moves);
    bool bFound = false;
    const bool bDecided = ForEachWhiteMove(position, moves, count, [&](TChessboard& after, TMove& move) {
        const BYTE taken = position.m_aBoard[move.to];
        const bool bKingMove = position.m_aBoard[move.from] == WHITE_KING;
        if (IsPiece(taken) && IsBlackPiece(taken) && DoAllBlackRepliesAllowShortMateSeaSnake(after, DescriptorBytes(d)))
            return true;
        const bool bEscape = Kind == TWhiteAnswerKind::Quiet ? CanBlackEscapeAfterWhiteMoveShort(after, blackMove)
                                                              : CanBlackEscapeAfterWhiteMove(after, blackMove);
        if (bEscape)
            return false;
        if (list == nullptr)
            return true;
        bFound = true;
        if (bKingMove)
            list->AddUnique(move.to);
        return false;
    }) == TWhiteWalkOutcome::Found;
    return bDecided || bFound;
}

// The deeper test of an escape: the narrow mate in three on a copy capped
// at five plies, or the mate in two capped at three for the short test.
template <bool bShort>
bool IsMatedDeeper(TChessboard& reply)
{
    if (reply.m_shPliesLeft <= 1)
        return reply.m_shPliesLeft == 1 && IsMateInOne(reply);
    constexpr WORD cap = bShort ? 3 : 5;
    TChessboard& asked = *MakeCappedCopy(reply, cap);
    if constexpr (bShort)
        return IsMateInTwo(asked);
    else
        return HasMateInThreeNarrowWithRegisterProbe(asked);
}

template <bool bShort>
bool CanBlackEscape(TChessboard& position, const TMove& blackMove)
{
    TMove moves[kMaxMoves + 1];
    const int count = GenerateBlackReplies(position, moves);
    for (int i = 0; i < count; ++i) {
        if (moves[i].from == blackMove.to && moves[i].to == blackMove.from)
            continue;
        TChessboard* reply = PrepareChildSlot(position);
        const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, moves[i]));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made != BLACK_MOVE_MADE)
            return true;
        if (IsMateInOne(*reply) || IsMatedDeeper<bShort>(*reply))
            continue;
        if (moves[i].to != blackMove.from)
            return true;
        // Back onto the square the black move left.
        const WORD plies = reply->m_shPliesLeft;
        if (plies == 1 || (plies == 3 ? HasBlackPieceMoveAvoidingMateInOne(*reply)
                                      : HasBlackPieceMoveEscapingShortMate(*reply)))
            return true;
    }
    return false;
}

} // namespace

template <TWhiteAnswerKind Kind>
bool FindWhiteAnswer(TChessboard& board, const TMove& blackMove, TSquareList24* list, const TSeaSnakeDescriptor& d)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize || board.BlackKingSquare() < 0)
        return false;
    if (HasSubPositionMate<true>(board))
        return true;
    if constexpr (Kind != TWhiteAnswerKind::Quiet) {
        if (HasWinningCapture<Kind>(board, list, d))
            return true;
    }
    if (WasBlackMoveCapture(board, blackMove))
        return false;
    return HasQuietAnswer<Kind>(board, blackMove, list, d);
}

bool CanBlackEscapeAfterWhiteMove(TChessboard& board, const TMove& blackMove) { return CanBlackEscape<false>(board, blackMove); }

bool CanBlackEscapeAfterWhiteMoveShort(TChessboard& board, const TMove& blackMove)
{
    return CanBlackEscape<true>(board, blackMove);
}

// Explicit template instantiations
template bool FindWhiteAnswer<TWhiteAnswerKind::Nested>(TChessboard&, const TMove&, TSquareList24*,
                                                          const TSeaSnakeDescriptor&);
template bool FindWhiteAnswer<TWhiteAnswerKind::Stage1>(TChessboard&, const TMove&, TSquareList24*,
                                                          const TSeaSnakeDescriptor&);
template bool FindWhiteAnswer<TWhiteAnswerKind::Quiet>(TChessboard&, const TMove&, TSquareList24*,
                                                         const TSeaSnakeDescriptor&);
template bool FindWhiteAnswer<TWhiteAnswerKind::Extended>(TChessboard&, const TMove&, TSquareList24*,
                                                            const TSeaSnakeDescriptor&);
