// The first classification steps of a reply: the cornered white king, the
// promoting black pawn, men taken out of a capture, checks, skewers, attacks
// on white figures, pins and first-rank tricks. None drops a reply or writes
// its key; each moves the reply forward or back through its two scores.
#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/man_kinds.h"
#include "board/material_patterns.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/white_king_room.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/heuristics/predicates/check_probes.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/reply_predicates/black_figure_attacks.h"
#include "engine/ordering/reply_predicates/reply_king_zone_predicates.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"

namespace ordering {
namespace {

constexpr int kCapturablePliesLeft = 20;
constexpr std::int16_t kSecondCycleCheckBonus = 15;

// White takes the black pawn on S en passant: it has just made its double
// step onto S and a white pawn beside it can take it without exposing its king.
bool CanWhiteTakeBlackPawnEnPassant(TChessboard& r, int s)
{
    if (!IsBlackPawnOn(r, s) || SquareRank(s) != 4 || r.m_pParent == nullptr || r.m_LastMove.to != s ||
        r.m_LastMove.from != s + 16 || !r.IsWhiteToMove())
        return false;
    const int file = SquareFile(s);
    for (const int side : {-1, 1}) {
        if (!OnBoard(file + side, 4) || r.m_aBoard[s + side] != WHITE_PAWN)
            continue;
        const TMove capture{static_cast<BYTE>(s + side), static_cast<BYTE>(MakeSquare(file, 5)), 0, 0};
        if (!r.DoesWhiteEnPassantExposeKing(capture))
            return true;
    }
    return false;
}

// White can take the black man on S of the reply position: the king an
// uncovered man next to it, a free man when no other man gives check, or a
// pawn en passant.
bool CanWhiteTakeMan(TChessboard& r, int s)
{
    if (CanWhiteTakeAtOnce(r, s))
        return true;
    const int checker = r.m_chWhiteKingChecker;
    return (checker == NO_CHECKER || checker == s) && CanWhiteTakeBlackPawnEnPassant(r, s);
}

// The black man on the square (its value given) is lost there: White's
// cheapest attacker is worth less, or Black cannot take back (a lone attacker
// may still be taken by the black king next to the square). Under
// SH_SWEEPINGWHITEROOK only white rooks count as attackers.
bool IsManEnPrise(const TChessboard& b, int square, BYTE man)
{
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE list[kMaxAttackListEntries];
    BYTE n = b.ListWhiteAttackersMarkPinnedWithXRays(f, r, list);
    if (HasHeuristic(b, SH_SWEEPINGWHITEROOK))
        KeepOnlyWhiteRookSquares(b, list, n);
    if (n == 0)
        return false;
    const BYTE cheapest = PickCheapestPieceSquare(b, n, list);
    if (cheapest == NO_SQUARE)
        return false;
    if (PieceValue(b.m_aBoard[cheapest]) < PieceValue(man))
        return true;
    BYTE defender[kMaxAttackListEntries];
    if (b.FindUnpinnedBlackAttackerExceptKing(f, r, defender))
        return false;
    if (n != 1)
        return true;
    return KingDistance(b.BlackKingSquare(), square) > 1;
}

// A black man next to a white king on the edge with at most one free square,
// which White can neither take nor answer with a check to a safe square.
void ScoreCorneredKing(TOrderingCall& call)
{
    TChessboard& r = *call.replyPosition;
    const int kf = r.m_byWhiteKingFile, kr = r.m_byWhiteKingRank;
    if (call.bMidHorizon || (kf != 0 && kf != 7 && kr != 0 && kr != 7))
        return;
    if (!CanBlackPieceReachWhiteKingZone(r, call.toFile, call.toRank) || CountWhiteKingUnattackedNeighbours(r) > 1)
        return;
    if (CanWhiteTakeMan(r, call.reply.to))
        return;
    if (r.m_chWhiteKingChecker == NO_CHECKER && !HasBlackUncapturableCheck(r))
        return;
    if (!HasWhiteCheckToUnattackedSquare(r))
        call.fineScore -= 1;
}

// The promoting black pawn: a reply that lets White take it goes back, one
// that leaves White without a safe check goes forward, one that blocks its
// path with another man goes back.
void ScorePromotingPawn(const TChessboard& position, TOrderingCall& call)
{
    const BYTE p = call.promotingPawn;
    if (p == NO_SQUARE || call.reply.from == p)
        return;
    TChessboard& r = *call.replyPosition;
    const int pf = SquareFile(p), pr = SquareRank(p);
    if (CanWhiteTakeMan(r, p)) {
        if (r.m_chWhiteKingChecker == NO_CHECKER)
            call.coarseScore += CanWhitePawnCaptureOnSquare(r, pf, pr) || !r.IsSquareAttackedByBlack(pf, pr) ? 4 : 1;
        else if (predicatesteps::CanWhiteKingTakeSafely(position, p))
            call.coarseScore += 4;
    }
    if (!call.bMidHorizon && call.flightSquares >= 2 && !HasNonRepeatingWhiteSafeCheck(r)) {
        call.coarseScore -= 1;
        call.bNoSafeCheck = true;
    }
    if (call.reply.to == p - 8 && (pf == 0 || !IsWhitePiece(position.m_aBoard[p - 9])) &&
        (pf == 7 || !IsWhitePiece(position.m_aBoard[p - 7])))
        call.coarseScore += 1;
}

// A figure that was en prise on its from-square and is safe on its
// to-square goes forward by its class. The origin test is kept for the
// other replies of the same man in this cycle.
void ScoreEscapeFromCapture(const TChessboard& position, TOrderingCall& call)
{
    if (!IsOfficer(call.movingMan))
        return;
    if (call.reply.from != call.enPriseMemoSquare) {
        call.bOriginEnPrise = IsManEnPrise(position, call.reply.from, call.movingMan);
        call.enPriseMemoSquare = call.reply.from;
    }
    const TChessboard& r = *call.replyPosition;
    if (r.m_chWhiteKingChecker != NO_CHECKER && r.m_chWhiteKingChecker != call.reply.to)
        return;
    if (!call.bOriginEnPrise || call.bSecondCycle || HasHeuristic(position, SH_ASSERTBLACKKINGSURROUNDED))
        return;
    if (!IsManEnPrise(r, call.reply.to, call.movingMan))
        call.fineScore -= ReplyManClassWithPromotingFlag(position, call.movingMan, call.bPromotingPawn);
}

// How a checking reply is moved forward, by what White can do about the checker.
template <class Member>
void ScoreCheckingMove(const TChessboard& position, TOrderingCall& call)
{
    if (call.reply.Promotion() == TYPE_KNIGHT) {
        call.fineScore -= 2;
    } else if ((position.m_wStatus & kStatusChosenByMaterial) != 0) {
        call.coarseScore -= 3;
        if (call.movingMan == BLACK_QUEEN)
            call.fineScore -= 1;
    } else if (position.m_shPliesLeft >= kCapturablePliesLeft && IsLastMovedPieceCapturable(*call.replyPosition)) {
        const int cls = Member::bReduced ? ManClass(position, call.movingMan)
                                         : ReplyManClassWithPromotingFlag(position, call.movingMan, call.bPromotingPawn);
        call.fineScore += cls - 5;
    } else {
        call.fineScore -= 6;
    }
}

// A check from a line the reply opened (or a double check): marked, and with
// few white figures moved forward further when the reply also took a man or
// the moved man now attacks White's queen or rook. A moved man next to the
// white king that Black does not cover is no discovery worth marking. The
// reduced members score it the same but never mark it.
template <class Member>
void ScoreDiscoveredCheck(const TChessboard& position, TOrderingCall& call)
{
    const TChessboard& r = *call.replyPosition;
    const int t = call.reply.to;
    if (r.m_chWhiteKingChecker == t)
        return;
    if (KingDistance(r.WhiteKingSquare(), t) <= 1 && !r.IsSquareAttackedByBlack(call.toFile, call.toRank))
        return;
    if constexpr (!Member::bReduced)
        call.bDiscoveredCheck = true;
    if (call.whiteFigures > 2)
        return;
    if (call.capturedType != 0)
        call.fineScore -= ManClass(position, call.capturedType);
    const BYTE q = FindWhiteQueenOrRook(r);
    if (q != NO_SQUARE && DoesPieceAttackSquare(r, q, t))
        call.coarseScore -= ManClass(position, position.m_aBoard[q]);
}

// A checking reply; true when the skewer step follows.
template <class Member>
bool ScoreCheck(const TChessboard& position, TOrderingCall& call)
{
    if (call.bSecondCycle) {
        call.coarseScore -= kSecondCycleCheckBonus;
        return false;
    }
    ScoreCheckingMove<Member>(position, call);
    ScoreDiscoveredCheck<Member>(position, call);
    call.savedCoarseScore = call.coarseScore;
    return !Member::bReduced && !call.bShortHorizon;
}

int WhiteFiguresOf(const TChessboard& b)
{
    return static_cast<signed char>(b.m_nWhiteKnights + b.m_nWhiteBishops + b.m_nWhiteRooks + b.m_nWhiteQueens);
}

void ApplySkewerAdjustment(const TChessboard& r, TOrderingCall& call)
{
    call.coarseScore -= WhiteFiguresOf(r) <= 2 ? 2 : 1;
}

// The white king takes the checker next to it on a copy; a safe black knight
// with a checking jump then hits the skewered piece.
bool DoesKnightForkFollowKingCapture(TChessboard& r, int checker, int skewered)
{
    if (!predicatesteps::HasChildSlot(r))
        return false;
    TChessboard* copy = PrepareChildSlot(r);
    TMove capture{static_cast<BYTE>(r.WhiteKingSquare()), static_cast<BYTE>(checker), 0, 0};
    (void)MakeWhiteMove(*copy, capture);
    return IsSquareHitBySafeBlackKnight(*copy, skewered);
}

// A line check that skewers a valuable white piece behind the white king,
// when White can neither interpose nor simply take the checker. Returns the
// skewered square (NO_SQUARE when none) for the attack step.
BYTE ScoreSkewer(const TChessboard& position, TOrderingCall& call)
{
    TChessboard& r = *call.replyPosition;
    const BYTE s = FindSkeweredPieceBehindWhiteKing(r);
    if (s == NO_SQUARE)
        return s;
    const int c = r.m_chWhiteKingChecker == DOUBLE_CHECK ? r.m_LastMove.to : r.m_chWhiteKingChecker;
    if (CanWhiteInterposeAgainstCheck(r))
        return s;
    const int cf = SquareFile(c), cr = SquareRank(c);
    if (KingDistance(r.WhiteKingSquare(), c) > 1) {
        if (!r.IsSquareAttackedByWhite(cf, cr))
            ApplySkewerAdjustment(r, call);
        return s;
    }
    BYTE list[kMaxAttackListEntries];
    int n = r.ListWhiteAttackersMarkPinned(cf, cr, list);
    if (n >= 2) {
        const int all = n;
        n = 0;
        for (int i = 0; i < all; ++i)
            n += list[i] < 64;
    }
    if (n == 0) {
        ApplySkewerAdjustment(r, call);
    } else if (n == 1) {
        if (r.IsSquareAttackedByBlack(cf, cr))
            ApplySkewerAdjustment(r, call);
        else if (position.m_nBlackKnights != 0 &&
                 ((position.m_aBoard[s] & TYPE_ROOK) != 0 || call.whiteFigures <= 2)) {
            const int figures = WhiteFiguresOf(r);
            const BYTE checker = r.m_aBoard[c];
            if (DoesKnightForkFollowKingCapture(r, c, s))
                call.coarseScore -= (figures <= 2 ? 2 : 1) +
                                    ReplyManClassWithPromotingFlag(position, checker, call.bPromotingPawn);
        }
    }
    return s;
}

// The moved man may stay where it is: no white pawn takes it, and White does
// not attack it or a black man other than the king covers it.
bool IsMovedManHeld(const TChessboard& r, const TOrderingCall& call, bool bPawnCaptureMatters)
{
    if (bPawnCaptureMatters && CanWhitePawnCaptureOnSquare(r, call.toFile, call.toRank))
        return false;
    return !r.IsSquareAttackedByWhite(call.toFile, call.toRank) ||
           r.IsSquareAttackedByBlackExceptKing(call.toFile, call.toRank);
}

// After a skewer, or when the moved man attacks a white figure, and it holds its square.
void ScoreAttack(TOrderingCall& call, BYTE skewered)
{
    const TChessboard& r = *call.replyPosition;
    if (skewered == NO_SQUARE && !DoesBlackPieceAttackWhiteFigure(r, call.reply.to))
        return;
    if (IsMovedManHeld(r, call, true))
        call.coarseScore -= 5;
}

// A black line piece that has just pinned a white man against its king and holds its square.
void ScorePin(TOrderingCall& call)
{
    const TChessboard& r = *call.replyPosition;
    if ((r.m_aBoard[call.reply.to] & (TYPE_BISHOP | TYPE_ROOK)) != 0 && DoesLastMovePinWhitePiece(r) &&
        IsMovedManHeld(r, call, false))
        call.coarseScore -= 5;
}

// A man leaving the promotion square of a black pawn on the second rank (and
// not stepping onto another such square) opens the pawn's way.
template <class Member>
void ScoreFirstRank(const TChessboard& position, TOrderingCall& call)
{
    if (call.fromRank != 0 || !IsBlackPawnOn(position, MakeSquare(call.fromFile, 1)))
        return;
    if (call.toRank == 0 && IsBlackPawnOn(position, MakeSquare(call.toFile, 1)))
        return;
    call.fineScore -= 7;
    if constexpr (!Member::bReduced) {
        if (!call.bMidHorizon &&
            static_cast<signed char>(AnalyseBlackPawnPromotion(*call.replyPosition, call.fromFile, 1)) <= 0)
            call.fineScore -= 1;
    }
}

} // namespace

template <class Member>
TSectionFlow RunThreatSteps(TChessboard& position, TOrderingCall& call, TMove*, int&)
{
    if constexpr (!Member::bReduced) {
        if (!call.bShortHorizon) {
            ScoreCorneredKing(call);
            ScorePromotingPawn(position, call);
            ScoreEscapeFromCapture(position, call);
        }
    }
    BYTE skewered = NO_SQUARE;
    const bool bCheck = call.replyPosition->m_chWhiteKingChecker != NO_CHECKER;
    if (bCheck && ScoreCheck<Member>(position, call)) {
        skewered = ScoreSkewer(position, call);
        if (call.bMaterialBalance)
            ScoreAttack(call, skewered);
    }
    if (call.bMaterialBalance)
        ScorePin(call);
    ScoreFirstRank<Member>(position, call);
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunThreatSteps)

} // namespace ordering
