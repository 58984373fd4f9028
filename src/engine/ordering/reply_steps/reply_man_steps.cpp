// The race-capture marks and the steps of pawn, bishop, knight, rook and queen
// replies: the racing pawns are judged again after every reply (king replies
// included), then the reply is rated by the man that moved.
#include "engine/ordering/reply_steps/reply_man_steps.h"

#include "board/attacks.h"
#include "board/black_checking_moves.h"
#include "board/piece_history.h"
#include "board/square_geometry.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/ordering/black_replies/reply_sections.h"

namespace ordering {
namespace {

// The black pawn on p (rank 5) has just made a double step and a white pawn
// beside it may take it en passant without exposing its king.
bool CanWhiteTakeDoubleStepEnPassant(TChessboard& reply, int p)
{
    if (SquareRank(p) != 4 || !IsBlackPawnOn(reply, p) || reply.m_pParent == nullptr || !reply.IsWhiteToMove() ||
        reply.m_LastMove.to != p || reply.m_LastMove.from != p + 16)
        return false;
    for (const int beside : {p - 1, p + 1}) {
        if (SquareRank(beside) != 4 || reply.m_aBoard[beside] != WHITE_PAWN)
            continue;
        const TMove capture{static_cast<BYTE>(beside), static_cast<BYTE>(p + 8), 0, 0};
        if (!reply.DoesWhiteEnPassantExposeKing(capture))
            return true;
    }
    return false;
}

// The square of the i-th racing pawn after the reply; -1 when the reply
// promotes it.
int RacingPawnSquareAfterReply(const TOrderingCall& call, int i)
{
    const int p = call.raceWinningPawns[i];
    if (p != call.reply.from)
        return p;
    return SquareRank(call.reply.to) == 0 ? -1 : call.reply.to;
}

} // namespace

BYTE RacingPawnCaptureMark(TChessboard& reply, int square, bool bFewWhiteFigures)
{
    const signed char checker = reply.m_chWhiteKingChecker;
    bool bAttackable = CanWhiteTakeAtOnce(reply, square);
    if (!bAttackable && (checker == NO_CHECKER || checker == square))
        bAttackable = CanWhiteTakeDoubleStepEnPassant(reply, square);
    if (!bAttackable || bFewWhiteFigures)
        return 0;
    return CanWhiteCaptureOnSquare(reply, SquareFile(square), SquareRank(square)) ? 2 : 1;
}

void RateRaceCaptureMarks(TChessboard& position, TOrderingCall& call)
{
    if (call.raceWinningPawns.Count() == 0 || !call.bRaceMarks)
        return;
    TChessboard& reply = *call.replyPosition;
    const bool bPawnMoved = IsBlackPawnByte(call.movingMan);
    for (int i = 0; i < call.raceWinningPawns.Count(); ++i) {
        const int p = RacingPawnSquareAfterReply(call, i);
        if (p < 0)
            continue;
        const int mark = RacingPawnCaptureMark(reply, p, call.bFewWhiteFigures);
        AddFineScore(call, 2 * (mark - call.raceCaptureMarks[i]));
        if (bPawnMoved || p < 8)
            continue;
        if (position.m_aBoard[p - 8] == PIECE_EMPTY)
            AddFineScore(call, 2);
        if (reply.m_aBoard[p - 8] == PIECE_EMPTY)
            AddFineScore(call, -2);
    }
}

void RateManInFrontOfRacingPawn(TOrderingCall& call)
{
    const int above = call.reply.to + 8;
    if (above < 64 && call.raceWinningPawns.Contains(static_cast<BYTE>(above)))
        AddFineScore(call, 1);
}

template <class Member>
TSectionFlow RunManReplySteps(TChessboard& position, TOrderingCall& call, TMove*, int&)
{
    // Without racing pawns neither racing step changes a score.
    const bool bRacingPawns = call.raceWinningPawns.Count() != 0;
    if constexpr (!Member::bReduced) {
        if (bRacingPawns)
            RateRaceCaptureMarks(position, call);
    }
    if (IsBlackPawnByte(call.movingMan)) {
        RatePawnReply<Member::bReduced>(position, call);
        return TSectionFlow::Next;
    }
    if (bRacingPawns)
        RateManInFrontOfRacingPawn(call);
    switch (PieceType(call.movingMan)) {
    case TYPE_BISHOP: RateBishopReply<Member::bReduced>(position, call); break;
    case TYPE_KNIGHT: RateKnightReply<Member::bReduced>(position, call); break;
    case TYPE_ROOK: RateRookReply<Member::bReduced>(position, call); break;
    case TYPE_QUEEN: RateQueenReply<Member::bReduced>(position, call); break;
    default: break;
    }
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunManReplySteps)

} // namespace ordering
