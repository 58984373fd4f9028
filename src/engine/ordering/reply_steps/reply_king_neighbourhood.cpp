// The scan around a black king reply: undefended white men next to the new
// square, the king's own pawns that it frees, escorts or blocks, and black
// figures it leaves hanging behind.
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/material_counts.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/reply_predicates/pawn_race_predicates.h"
#include "engine/ordering/reply_steps/reply_king_steps.h"
#include "engine/ordering/black_replies/reply_sections.h"

namespace ordering {
namespace {

constexpr BYTE kPinnedMark = 64;
constexpr BYTE kXRayMark = 128;
constexpr BYTE kExaminePromotions = 1;

bool IsScanSkipped(const TChessboard& position, const TOrderingCall& call)
{
    if ((position.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) != 0 || call.bShortHorizon)
        return true;
    const bool bHeavy = position.m_nWhiteQueens != 0 ||
                        (position.m_nWhiteRooks != 0 &&
                         position.m_nWhiteRooks + position.m_nWhiteBishops + position.m_nWhiteKnights >= 2);
    return call.flightSquares <= 1 && bHeavy;
}

bool HasAnyRacingPawn(const TOrderingCall& call)
{
    return call.raceWinningPawns.Count() != 0 || call.raceFlaggedPawns.Count() != 0;
}

// The rank-2 pawn on the file has no good promotion.
bool HasNoGoodPromotion(const TOrderingCall& call, int file)
{
    return static_cast<signed char>(AnalyseBlackPawnPromotion(*call.replyPosition, file, kExaminePromotions)) <= 0;
}

// The coarse score falls once more, and a positive edge step is taken back.
void ApplyPromotionFallback(TOrderingCall& call)
{
    AddCoarse(call, -1);
    if (call.addedEdgeStep >= 1) {
        AddFine(call, -call.addedEdgeStep);
        call.addedEdgeStep = 0;
    }
}

// An attack list's count less its men pinned off the line, and less the
// x-ray men standing behind a pinned x-ray man.
int EffectiveCount(const BYTE* entries, int count)
{
    int effective = count;
    bool bChain = false;
    for (int i = 0; i < count; ++i) {
        if (bChain) {
            if ((entries[i - 1] & kXRayMark) != 0)
                --effective;
            else
                bChain = false;
        }
        if ((entries[i] & kPinnedMark) != 0) {
            --effective;
            if ((entries[i] & kXRayMark) != 0)
                bChain = true;
        }
    }
    return effective;
}

// A1: an undefended white man that the king now attacks.
void RateWhiteManNearKing(const TChessboard& position, TOrderingCall& call, int s, int o)
{
    const TChessboard& reply = *call.replyPosition;
    if (KingDistance(s, o) < 2 || reply.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s)))
        return;
    if (position.m_aBoard[s] == WHITE_PAWN && HasPawnOrWhiteKingNearFileAbove(position, SquareFile(s), SquareRank(s)) &&
        HasAnyRacingPawn(call))
        AddFine(call, -1);
    else
        AddCoarse(call, -1);
}

bool HasRaceWinnerBelow(const TOrderingCall& call, int rank)
{
    for (const BYTE p : call.raceWinningPawns)
        if (SquareRank(p) < rank)
            return true;
    return false;
}

// A2, a pawn that was not winning its race before the step but wins it now.
void RateNewRunner(TOrderingCall& call, int s)
{
    const TChessboard& reply = *call.replyPosition;
    if (reply.m_nWhiteQueens + reply.m_nWhiteRooks == 0)
        AddFine(call, -4);
    else if (WhiteOfficers(reply) == 1 || HoldsEdgeWithLowBlackPawns(reply))
        AddFine(call, HasRaceWinnerBelow(call, SquareRank(s)) ? -1 : -4);
    else
        AddFine(call, -1);
    if (!call.bMidHorizon && SquareRank(s) == 1 && HasNoGoodPromotion(call, SquareFile(s))) {
        AddCoarse(call, -2);
        if (HasAtMostFewWhiteFigures(reply))
            ApplyPromotionFallback(call);
    }
}

// A2, a pawn that does not win its race: the king blocks it, or has come next
// to it while White has few figures.
void RateStoppedPawn(TOrderingCall& call, int s, int n, int o)
{
    const TChessboard& reply = *call.replyPosition;
    const int file = SquareFile(s), rank = SquareRank(s);
    if (s == n + 8 && call.capturedType == 0) {
        if (PassesFewWhiteFiguresTest(reply) && !HasPawnOrWhiteKingNearFileBelow(reply, file, rank))
            AddFine(call, 2);
        return;
    }
    if (KingDistance(s, o) < 2 || !PassesFewWhiteFiguresTest(reply) || HasPawnOrWhiteKingNearFileBelow(reply, file, rank))
        return;
    if (reply.IsSquareAttackedByWhite(file, rank) && !IsSquareAttackedByBlackExceptKingWithSquareEmptied(reply, file, rank, o)) {
        AddCoarse(call, -1);
        return;
    }
    const int f = s - 8;
    const BYTE front = reply.m_aBoard[f];
    const bool bFrontHeld = reply.IsSquareAttackedByWhite(file, rank - 1) ||
                            (IsWhitePiece(front) && PieceType(front) != TYPE_QUEEN && PieceType(front) != TYPE_KING);
    if (bFrontHeld && !IsSquareAttackedByBlackExceptKingWithSquareEmptied(reply, file, rank - 1, o))
        AddFine(call, -3);
}

// 2 when every square of the pawn's way is next to the king, 1 when only the
// first is, else 0.
int PathEscortValue(int s, int n)
{
    if (KingDistance(s - 8, n) != 1)
        return 0;
    for (int f = s - 8; f >= 0; f -= 8)
        if (KingDistance(f, n) != 1)
            return 1;
    return 2;
}

// A2, a race-winning pawn that still runs: the step may free it from a pin.
void RateRunnerFreedFromPin(const TChessboard& position, TOrderingCall& call, int s, int n)
{
    const TChessboard& reply = *call.replyPosition;
    const bool bPinnedBefore = IsPawnStepPinnedToBlackKing(position, s);
    const bool bPinnedAfter = IsPawnStepPinnedToBlackKing(reply, s);
    const bool bPromotionTest = !call.bMidHorizon && SquareRank(s) == 1;
    if (bPinnedBefore && bPinnedAfter)
        return;
    if (bPinnedBefore) {
        AddFine(call, -(PathEscortValue(s, n) + 2));
        if (bPromotionTest && HasNoGoodPromotion(call, SquareFile(s))) {
            AddCoarse(call, -1);
            if (HasAtMostFewWhiteFigures(reply))
                ApplyPromotionFallback(call);
        }
        return;
    }
    if (bPromotionTest && !bPinnedAfter && HasNoGoodPromotion(call, SquareFile(s)))
        AddCoarse(call, -1);
}

// A2: a black pawn next to the king's new square.
void RateBlackPawnNearKing(const TChessboard& position, TOrderingCall& call, int s, int n, int o)
{
    const TChessboard& reply = *call.replyPosition;
    const bool bRuns = SearchBlackPawnRace(reply, SquareFile(s), SquareRank(s), 0) != 0;
    if (!call.raceWinningPawns.Contains(static_cast<BYTE>(s))) {
        if (bRuns)
            RateNewRunner(call, s);
        else
            RateStoppedPawn(call, s, n, o);
        return;
    }
    if (!bRuns)
        AddFine(call, reply.m_nWhiteQueens + reply.m_nWhiteRooks != 0 ? 1 : 4);
    else
        RateRunnerFreedFromPin(position, call, s, n);
}

// B: a black figure that the king has left behind and White now wins.
void RateFigureLeftBehind(const TChessboard& position, TOrderingCall& call, int t, int n)
{
    const BYTE man = position.m_aBoard[t];
    const BYTE type = PieceType(man);
    if (!IsBlackPiece(man) || type == TYPE_KING || type == TYPE_PAWN || KingDistance(t, n) < 2)
        return;
    const TChessboard& reply = *call.replyPosition;
    BYTE white[kMaxAttackListEntries], black[kMaxAttackListEntries];
    const int whiteCount = reply.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(t), SquareRank(t), white);
    if (whiteCount == 0)
        return;
    const int a = EffectiveCount(white, whiteCount);
    const int b = EffectiveCount(black, reply.ListBlackAttackersMarkPinnedWithXRays(SquareFile(t), SquareRank(t), black));
    if (b < a)
        AddCoarse(call, ReplyManClassWithPromotingFlag(position, man, call.bPromotingPawn));
}

} // namespace

bool ScanKingNeighbourhood(const TChessboard& position, TOrderingCall& call)
{
    if (IsScanSkipped(position, call))
        return false;
    const int n = call.reply.to, o = call.reply.from;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            if (OnBoard(SquareFile(n) + df, SquareRank(n) + dr)) {
                const int s = MakeSquare(SquareFile(n) + df, SquareRank(n) + dr);
                const BYTE man = position.m_aBoard[s];
                if (IsWhitePiece(man))
                    RateWhiteManNearKing(position, call, s, o);
                else if (IsBlackPawnByte(man))
                    RateBlackPawnNearKing(position, call, s, n, o);
            }
            if (call.capturedClass < 2 && OnBoard(SquareFile(o) + df, SquareRank(o) + dr))
                RateFigureLeftBehind(position, call, MakeSquare(SquareFile(o) + df, SquareRank(o) + dr), n);
        }
    return true;
}

} // namespace ordering
