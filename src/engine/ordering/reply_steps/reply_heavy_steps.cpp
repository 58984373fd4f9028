// Black rook and queen replies: a rook or queen that stops where White wins
// it is tried late (later still when it gives check); a rook that follows its
// king, takes the key line, leaves White's king lines or hits a loose white
// minor piece early; both are rated by the mobility they gain and by the
// squares around the two kings they reach from their new square.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/reply_predicates/line_piece_predicates.h"
#include "engine/ordering/reply_steps/reply_man_steps.h"
#include "engine/search/probes/small_position_predicates.h"
#include "problems/chess_problem.h"

namespace ordering {
namespace {

constexpr WORD kLongExchangePlies = 12;
constexpr int kLongPiecesForBlackKingZone = 3;

bool IsWhiteKingInCheck(const TChessboard& b) { return b.m_chWhiteKingChecker != NO_CHECKER; }

// The position's square sets, read once per cycle.
const TBoardSquareSets& PositionSets(const TChessboard& position, TOrderingCall& call)
{
    if (!call.bPositionSets) {
        call.positionSets = BoardSquareSetsOf(position);
        call.bPositionSets = true;
    }
    return call.positionSets;
}

// The reply position's sets: a rook or queen reply only leaves its square
// and lands on another.
TBoardSquareSets ReplySets(const TChessboard& position, TOrderingCall& call)
{
    return SetsAfterPlainBlackMove(PositionSets(position, call), call.reply.from, call.reply.to);
}

// The rook-line and diagonal mobility of the man on the reply's from-square
// in the position, kept while the replies of one man follow each other.
void NoteMobilityBefore(const TChessboard& position, TOrderingCall& call)
{
    const int from = call.reply.from;
    if (call.mobilitySquare == from)
        return;
    const TBoardSquareSets& sets = PositionSets(position, call);
    call.mobilitySquare = static_cast<BYTE>(from);
    call.rookMobility = CountBlackRookMobility(sets, from);
    call.bishopMobility = CountBlackBishopMobility(sets, from);
}

// A memo entry of the cycle, filled on first use.
BYTE Memoised(BYTE& entry, const TChessboard& b, const TBoardSquareSets& sets, int target, int slider)
{
    if (entry == NO_SQUARE)
        entry = CountSliderSquaresAroundSquare(b, sets, target, slider);
    return entry;
}

// The squares around the white king (and, with three white long pieces or
// more, around the black king) that the line piece reaches: from its square
// in the position (memoised per cycle) and from its square after the reply.
int KingZoneCountBefore(const TChessboard& position, TOrderingCall& call)
{
    const int s = call.reply.from;
    const TBoardSquareSets& sets = PositionSets(position, call);
    int n = Memoised(call.squareMemoA[s], position, sets, position.WhiteKingSquare(), s);
    if (call.whiteLongPieces >= kLongPiecesForBlackKingZone)
        n += Memoised(call.squareMemoB[s], position, sets, position.BlackKingSquare(), s);
    return n;
}

int KingZoneCountAfter(const TOrderingCall& call, const TBoardSquareSets& replySets)
{
    const TChessboard& reply = *call.replyPosition;
    const int s = call.reply.to;
    int n = CountSliderSquaresAroundSquare(reply, replySets, reply.WhiteKingSquare(), s);
    if (call.whiteLongPieces >= kLongPiecesForBlackKingZone)
        n += CountSliderSquaresAroundSquare(reply, replySets, reply.BlackKingSquare(), s);
    return n;
}

void RateKingZones(const TChessboard& position, TOrderingCall& call, const TBoardSquareSets& replySets)
{
    AddFineScore(call, KingZoneCountBefore(position, call) - KingZoneCountAfter(call, replySets));
}

bool IsOnWhiteKingLine(const TChessboard& position, int s)
{
    return SquareFile(s) == position.m_byWhiteKingFile || SquareRank(s) == position.m_byWhiteKingRank;
}

// The exchange on the rook's new square. True when it rated the reply (the
// rook steps end); false to go on with the line steps.
bool RateRookExchange(const TChessboard& position, TOrderingCall& call)
{
    const TChessboard& reply = *call.replyPosition;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = reply.ListWhiteAttackersMarkPinnedWithXRays(call.toFile, call.toRank, attackers);
    if (n == 0)
        return false;
    // White's king alone takes, but must then stay clear of the promoting pawn.
    if (call.capturedType != 0 && call.bPromotingPawn && n == 1 && attackers[0] == position.WhiteKingSquare() &&
        IsWhiteKingInCheck(reply) && AreWhiteKingStepsToSquareAttacked(reply, call.promotingPawn))
        return false;
    BYTE defenders[kMaxAttackListEntries];
    const BYTE m = reply.ListBlackAttackersMarkPinnedWithXRays(call.toFile, call.toRank, defenders);
    if (m < n) {
        AddCoarseScore(call, 3);
        if (IsWhiteKingInCheck(reply)) {
            AddCoarseScore(call, 2);
            if (position.m_shPliesLeft >= kLongExchangePlies)
                AddCoarseScore(call, 1);
        }
        return true;
    }
    const BYTE p = PickCheapestPieceSquare(position, n, attackers);
    if (p == NO_SQUARE)
        return false;
    const BYTE cheapest = position.m_aBoard[p];
    if (cheapest == WHITE_PAWN) {
        AddCoarseScore(call, 3);
        return true;
    }
    if (cheapest != WHITE_BISHOP && cheapest != WHITE_KNIGHT)
        return false;
    if (call.capturedType == 0)
        AddFineScore(call, 2);
    else if (KingDistance(call.reply.to, position.BlackKingSquare()) <= 1)
        AddFineScore(call, -1);
    if (HasHeuristic(position, SH_DONTLETFIGUREUNBLOCK))
        for (const BYTE s : position.m_aBlockingFigureSquares)
            if (s == call.reply.from) {
                AddCoarseScore(call, 1);
                break;
            }
    return true;
}

void RateRookLines(const TChessboard& position, TOrderingCall& call)
{
    const int from = call.reply.from, to = call.reply.to;
    if (HasStatus(position, kStatusChosenByMaterial)) {
        const int king = position.BlackKingSquare();
        AddCoarseScore(call, Sign(std::min(KingDistance(to, king), 3) - std::min(KingDistance(from, king), 3)));
        return;
    }
    const TChessProblem* problem = position.m_pProblem;
    if (HasHeuristic(position, SH_KEYLINE) && problem != nullptr && call.toFile == problem->m_byKeyLineFile) {
        AddCoarseScore(call, -3);
        return;
    }
    const TChessboard& reply = *call.replyPosition;
    const TBoardSquareSets replySets = ReplySets(position, call);
    NoteMobilityBefore(position, call);
    const int mobilityGain = CountBlackRookMobility(replySets, to) - call.rookMobility;
    AddFineScore(call, -mobilityGain / 4 + (IsOnWhiteKingLine(position, from) ? 1 : 0) -
                      (IsOnWhiteKingLine(position, to) ? 1 : 0) -
                      (DoesLineFromSquareHitUndefendedWhiteMinor(reply, replySets, to) ? 1 : 0));
    if (position.m_nBlackQueens != 0)
        RateKingZones(position, call, replySets);
}

// The queen stops where White wins it. True when it rated the reply (no
// mobility step follows).
bool RateLooseQueen(const TChessboard& position, TOrderingCall& call)
{
    const TChessboard& reply = *call.replyPosition;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE a = reply.ListUnpinnedWhiteAttackers(call.toFile, call.toRank, attackers);
    if (a == 0)
        return false;
    BYTE defenders[kMaxAttackListEntries];
    const BYTE listed = reply.ListBlackAttackersMarkPinnedWithXRays(call.toFile, call.toRank, defenders);
    int b = 0;
    for (BYTE i = 0; i < listed; ++i)
        b += defenders[i] < 64 ? 1 : 0;
    const bool bOutnumbered =
        b == 0 || (b == 1 && a >= 2 && KingDistance(call.reply.to, position.BlackKingSquare()) == 1);
    if (!bOutnumbered && !HasPieceCheaperThan(reply, a, attackers, 8))
        return false;
    if (call.capturedType == TYPE_QUEEN)
        AddCoarseScore(call, HasHeuristic(position, SH_FINDFORCEDMATE) ? 1 : 4);
    else
        AddCoarseScore(call, 5);
    if (bOutnumbered && IsWhiteKingInCheck(reply)) {
        if (HasStatus(position, kStatusChosenByMaterial))
            AddCoarseScore(call, 4);
        else
            AddFineScore(call, 6);
    }
    return true;
}

void RateQueenMobility(const TChessboard& position, TOrderingCall& call)
{
    if (call.capturedType != 0)
        return;
    const int to = call.reply.to;
    const TBoardSquareSets replySets = ReplySets(position, call);
    NoteMobilityBefore(position, call);
    const int before = call.bishopMobility + call.rookMobility;
    const int after = CountBlackBishopMobility(replySets, to) + CountBlackRookMobility(replySets, to);
    const int q = (after - before) / (before <= 3 ? 4 : 6);
    if (q != 0)
        AddCoarseScore(call, -q);
    else if (after > 2 * before && before < 5)
        AddCoarseScore(call, -1);
    RateKingZones(position, call, replySets);
}

} // namespace

template <bool bReduced>
void RateRookReply(const TChessboard& position, TOrderingCall& call)
{
    if constexpr (!bReduced) {
        if (!call.bShortHorizon && !call.bDiscoveredCheck && RateRookExchange(position, call))
            return;
    }
    RateRookLines(position, call);
}

template <bool bReduced>
void RateQueenReply(const TChessboard& position, TOrderingCall& call)
{
    if constexpr (!bReduced) {
        if (!call.bShortHorizon && RateLooseQueen(position, call))
            return;
    }
    RateQueenMobility(position, call);
}

template void RateRookReply<false>(const TChessboard&, TOrderingCall&);
template void RateRookReply<true>(const TChessboard&, TOrderingCall&);
template void RateQueenReply<false>(const TChessboard&, TOrderingCall&);
template void RateQueenReply<true>(const TChessboard&, TOrderingCall&);

} // namespace ordering
