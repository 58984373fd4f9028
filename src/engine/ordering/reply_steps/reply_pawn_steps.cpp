// Black pawn replies: a pawn that can still promote in the plies left is
// tried early, more so near promotion and on a free file; a pawn on the
// second rank whose promotion square Black holds very early; a pawn step that
// strips the black king of cover late.
#include "board/attack_lists.h"
#include "board/material_patterns.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/reply_predicates/check_capture_predicates.h"
#include "engine/ordering/reply_predicates/pawn_race_predicates.h"
#include "engine/ordering/reply_steps/reply_man_steps.h"
#include "problems/chess_problem.h"

namespace ordering {
namespace {

bool IsDoubleStep(const TOrderingCall& call) { return call.reply.from - call.reply.to == 16; }

bool AttackedByWhite(const TChessboard& b, int s) { return b.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s)); }
bool AttackedByBlack(const TChessboard& b, int s) { return b.IsSquareAttackedByBlack(SquareFile(s), SquareRank(s)); }

// The pawn cannot reach the first rank in the plies left after the reply.
bool IsBeyondHorizon(const TOrderingCall& call)
{
    return call.toRank + 1 > call.replyPosition->m_shPliesLeft / 2;
}

// The first man below the pawn on its file that stops it (a white man or a
// black pawn): with few figures on the board the pawn is tried later. True
// when such a man stands there.
bool RateBlockedFile(TOrderingCall& call)
{
    const TChessboard& reply = *call.replyPosition;
    for (int s = call.reply.to - 8; s >= 0; s -= 8) {
        const BYTE man = reply.m_aBoard[s];
        if (IsWhitePiece(man) || IsBlackPawnOn(reply, s)) {
            if (call.whiteFigures + call.blackFigures < 3)
                AddFineScore(call, 4);
            return true;
        }
    }
    return false;
}

// A racing pawn of either list stands on a lower rank than the reply's pawn.
bool HasRacingPawnBelow(const TOrderingCall& call)
{
    for (const BYTE s : call.raceFlaggedPawns)
        if (SquareRank(s) < call.toRank)
            return true;
    for (const BYTE s : call.raceWinningPawns)
        if (SquareRank(s) < call.toRank)
            return true;
    return false;
}

// Step for positions whose heuristics were chosen by material.
template <bool bReduced>
void RateAdvanceChosenByMaterial(const TChessboard& position, TOrderingCall& call)
{
    if (!bReduced && !call.bMidHorizon && call.bRacingPawns && HasRacingPawnBelow(call))
        AddFineScore(call, -3);
    else
        AddCoarseScore(call, -1);
    if (IsDoubleStep(call))
        AddFineScore(call, -1);
    if (call.toRank != 1)
        return;
    AddFineScore(call, -2);
    if constexpr (!bReduced) {
        const int promotion = call.reply.to - 8;
        const TChessboard& reply = *call.replyPosition;
        if (!call.bMidHorizon && position.m_aBoard[promotion] == PIECE_EMPTY && AttackedByBlack(reply, call.reply.to) &&
            AttackedByBlack(reply, promotion))
            AddCoarseScore(call, -4);
    }
}

// Under SH_SAVEQUEEN/ROOK: White cannot win the promotion square back, since
// a black man that guards it is itself covered. The pawn (on rank 2) is then
// tried much earlier. bBlackGuardsPawn: Black attacks the pawn's square.
void RatePromotionDefence(TChessboard& reply, TOrderingCall& call, bool bBlackGuardsPawn)
{
    const int to = call.reply.to, promotion = to - 8;
    BYTE attackers[kMaxAttackListEntries];
    BYTE n = reply.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(to), SquareRank(to), attackers);
    if (HasHeuristic(reply, SH_SWEEPINGWHITEROOK))
        KeepOnlyWhiteRookSquares(reply, attackers, n);
    if (n == 0 || PickCheapestPieceSquare(reply, n, attackers) == NO_SQUARE)
        return;
    BYTE defender = 0;
    if (!reply.FindUnpinnedBlackAttackerExceptKing(SquareFile(to), SquareRank(to), &defender) &&
        !(n == 1 && KingDistance(reply.BlackKingSquare(), to) <= 1))
        return;
    if (!bBlackGuardsPawn && TestWhiteQueenReachToSquare(reply, SquareFile(to), SquareRank(to)))
        return;
    BYTE guards[kMaxAttackListEntries];
    const BYTE m = reply.ListBlackAttackersExceptKingMarkPinned(SquareFile(promotion), SquareRank(promotion), guards);
    for (BYTE i = 0; i < m; ++i)
        if (AttackedByBlack(reply, guards[i] & 63)) {
            AddCoarseScore(call, -7);
            return;
        }
}

// A pawn reaching rank 2 with its promotion square empty: hanging or not,
// and whether Black holds the promotion square.
template <bool bReduced>
void RateSecondRankPawn(const TChessboard& position, TOrderingCall& call)
{
    TChessboard& reply = *call.replyPosition;
    const int to = call.reply.to, promotion = to - 8;
    const bool bWhiteAttacksPawn = AttackedByWhite(reply, to);
    const bool bBlackGuardsPawn = AttackedByBlack(reply, to);
    if (!bWhiteAttacksPawn || bBlackGuardsPawn) {
        const bool bWhiteAttacksPromotion = AttackedByWhite(reply, promotion);
        if (!bWhiteAttacksPromotion || AttackedByBlack(reply, promotion)) {
            AddFineScore(call, position.m_nBlackQueens == 0 ? -6 : -3);
            if (bWhiteAttacksPawn || bWhiteAttacksPromotion)
                AddFineScore(call, 1);
        }
    }
    if constexpr (!bReduced) {
        if (!call.bMidHorizon && HasHeuristic(position, SH_SAVEQUEENROOK))
            RatePromotionDefence(reply, call, bBlackGuardsPawn);
    }
}

// Step for the other positions.
template <bool bReduced>
void RateAdvance(const TChessboard& position, TOrderingCall& call)
{
    AddFineScore(call, call.toRank == 1 || call.toRank == 2 ? -2 : -1);
    if (call.toRank == 1 && position.m_aBoard[call.reply.to - 8] == PIECE_EMPTY) {
        RateSecondRankPawn<bReduced>(position, call);
        return;
    }
    if constexpr (!bReduced) {
        if (!call.bMidHorizon && SearchBlackPawnRace(*call.replyPosition, call.toFile, call.toRank) != kPawnRaceLost)
            AddFineScore(call, -1);
    }
}

// The terms every pawn reply gets: the king's cover, the double step, the
// long diagonal and White's last king move.
void RatePawnStepEverywhere(TChessboard& position, TOrderingCall& call)
{
    const int king = position.BlackKingSquare();
    const int from = call.reply.from, to = call.reply.to;
    if (KingDistance(from, king) == 1 && KingDistance(to, king) > 1 && !AttackedByWhite(*call.replyPosition, from)) {
        AddCoarseScore(call, -1);
        if (!position.CanBlackKingMove(SquareFile(king), SquareRank(king)))
            AddCoarseScore(call, -1);
    }
    const bool bNoQuickMode = position.m_pProblem != nullptr && position.m_pProblem->m_bFullSearch != 0;
    if (IsDoubleStep(call) && !call.bRacingPawns && !bNoQuickMode)
        AddFineScore(call, 2);
    if (HasStatus(position, kStatusClosingPassForced) && call.toFile == call.toRank)
        AddCoarseScore(call, -1);
    const TMove& last = position.m_LastMove;
    // A null record (a White pass, or none with the king on a1) is no king move.
    if (!last.IsNull() && position.m_aBoard[last.to] == WHITE_KING &&
        position.m_nWhiteQueens + position.m_nWhiteRooks + position.m_nWhiteBishops + position.m_nWhiteKnights >= 3 &&
        position.m_nBlackQueens + position.m_nBlackRooks + position.m_nBlackBishops + position.m_nBlackKnights >= 3)
        AddFineScore(call, 1);
}

} // namespace

template <bool bReduced>
void RatePawnReply(TChessboard& position, TOrderingCall& call)
{
    if (!IsBeyondHorizon(call) && call.toRank != 0 && (call.bRacingPawns || !RateBlockedFile(call))) {
        if (HasStatus(position, kStatusChosenByMaterial))
            RateAdvanceChosenByMaterial<bReduced>(position, call);
        else
            RateAdvance<bReduced>(position, call);
    }
    RatePawnStepEverywhere(position, call);
}

template void RatePawnReply<false>(TChessboard&, TOrderingCall&);
template void RatePawnReply<true>(TChessboard&, TOrderingCall&);

} // namespace ordering
