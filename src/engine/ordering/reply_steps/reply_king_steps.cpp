// The steps of a black king reply: edge and flight squares, the lone white
// pawn and the edge step; then the neighbourhood scan, the pawn escort, safe
// checks and sound checks (the other files of the group).
#include "engine/ordering/reply_steps/reply_king_steps.h"

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/reply_predicates/pawn_race_predicates.h"
#include "engine/ordering/black_replies/reply_sections.h"

namespace ordering {
namespace {

// Maps a file or rank index 0..7 to its distance from the nearer border, so index 2 and index 5
// both give 2.
constexpr int kEdgeOfLine[8] = {0, 1, 2, 3, 3, 2, 1, 0};

int MinEdge(int file, int rank) { return kEdgeOfLine[file] < kEdgeOfLine[rank] ? kEdgeOfLine[file] : kEdgeOfLine[rank]; }

// The edge score of the black king in `kingOf`, by the status bits of `statusOf`.
int EdgeScore(const TChessboard& statusOf, const TChessboard& kingOf)
{
    // Off the edge the score falls with distance: 0 one line in, -1 two lines in, -2 three lines
    // in. Every edge square scores above that, and a corner highest, so a walk to the border
    // raises the result and delays the reply.
    const int d = BlackKingEdgeDistance(kingOf);
    if (d > 0)
        return 1 - d;
    const bool bCorner = IsCornerSquare(kingOf.BlackKingSquare());
    // The order matters when both status bits are set: the low-material scale wins over the larger
    // one below.
    if (HasStatus(statusOf, kStatusLowMaterial))
        return bCorner ? 3 : 1;
    if (HasStatus(statusOf, kStatusChosenByMaterial))
        return bCorner ? 20 : 12;
    return bCorner ? 8 : 4;
}

// Rule 3 of the edge step (status bit 0x2): small changes as they are, big
// ones pushed 8 further; a gain is dropped after a capture of a minor piece or more.
int ChosenByMaterialEdgeStep(const TChessboard& position, TOrderingCall& call)
{
    const TChessboard& reply = *call.replyPosition;
    const int r = EdgeScore(position, reply) - call.edgeStepBase;
    if (r == 0) {
        // An unchanged score on the edge means the king slid along it; with at most one white
        // queen or rook left, that is preferred through the coarse score, not the returned step.
        if (BlackKingEdgeDistance(reply) == 0 && position.m_nWhiteQueens + position.m_nWhiteRooks < 2)
            call.coarseScore = static_cast<std::int16_t>(call.coarseScore - 2);
        return 0;
    }
    // The integer division leaves changes of -3 to 3 alone. Going from one line in (0) to a plain
    // edge square (12) gives r = 12 and s = 20; r = -4 gives -12.
    const int s = r + 8 * Sign(r / 4);
    return s > 0 && call.capturedClass >= 2 ? 0 : s;
}

// The distance measure of the lone-pawn step: king steps to t, counted twice,
// plus the shorter coordinate distance.
int LonePawnDistance(int s, int t)
{
    const int df = SquareFile(s) > SquareFile(t) ? SquareFile(s) - SquareFile(t) : SquareFile(t) - SquareFile(s);
    const int dr = SquareRank(s) > SquareRank(t) ? SquareRank(s) - SquareRank(t) : SquareRank(t) - SquareRank(s);
    // The smaller coordinate separates squares that are equally many king steps away: offsets 3
    // and 1 give 7, offsets 3 and 0 give 6.
    return 2 * (df > dr ? df : dr) + (df < dr ? df : dr);
}

} // namespace

bool HasAtMostFewWhiteFigures(const TChessboard& b) { return WhiteOfficers(b) <= 1 || HasFewWhiteFigures(b); }

void RateMarkedRookPawn(const TChessboard& position, TOrderingCall& call)
{
    if (!HasMark(position, kMarkWrongBishop))
        return;
    // Both scores are read as signed bytes before the subtraction, so a byte of 255 counts as -1
    // and not as a huge distance.
    const auto now = static_cast<signed char>(
        GetBlackKingDistanceScore(*call.replyPosition, call.markedPawnFile, call.markedPawnRank));
    AddCoarse(call, now - static_cast<signed char>(call.markedPawnScore));
}

void RateEdgeHeuristics(const TChessboard& position, TOrderingCall& call)
{
    // The sum of both coordinates sizes the bonus, while the tests below use other measures. A
    // king leaving file 4, rank 0 has the sum 3 and gets -7 under the first heuristic.
    const int oldEdge = kEdgeOfLine[call.fromFile] + kEdgeOfLine[call.fromRank];
    if (HasHeuristic(position, SH_KEEPKINGONTHEEDGE)) {
        if (BlackKingEdgeDistance(*call.replyPosition) != 0)
            AddFine(call, -(oldEdge + 4));
    } else if (HasHeuristic(position, SH_KEEPKINGWITHINEXTEDGE)) {
        if (MinEdge(call.fromFile, call.fromRank) < MinEdge(call.toFile, call.toRank))
            AddFine(call, -(oldEdge + 2));
    }
}

void RateFlightSquares(const TChessboard& position, TOrderingCall& call)
{
    if (!HasHeuristic(position, SH_ASSERTBLACKKINGSURROUNDED) || call.bShortHorizon)
        return;
    const TChessboard& reply = *call.replyPosition;
    const int n = CountBlackKingFlightSquaresLifted(reply);
    const bool bQuiet = call.capturedType == 0 && reply.m_chWhiteKingChecker == NO_CHECKER;
    // A loss of flight squares counts only for a reply that neither captures nor checks. From 3
    // squares to 5 gives -4 for any reply; from 3 to 1 gives +4 for a quiet one and nothing for
    // the others.
    if (n >= call.flightSquares || bQuiet)
        AddFine(call, 2 * (call.flightSquares - n));
}

bool RateLoneWhitePawn(const TChessboard& position, TOrderingCall& call)
{
    if (!HasStatus(position, kStatusBareBlackKing) || position.m_nWhitePawns != 1 ||
        position.m_nWhiteQueens + position.m_nWhiteRooks != 0)
        return false;
    const int pawn = FindFirstSquareOf(position, WHITE_PAWN);
    if (pawn < 0)
        return false;
    if (call.reply.to == pawn) {
        AddCoarse(call, position.m_nWhiteBishops + position.m_nWhiteKnights >= 2 ? -1 : -3);
        return true;
    }
    // White pawns advance by +8 and never stand on the last rank, so this square is on the board.
    const int front = pawn + 8;
    // Negative when the king comes nearer. With the pawn on 35 the target is 43; a step from 61 to
    // 52 cuts the measure from 6 to 3 and adds -3.
    AddFine(call, LonePawnDistance(call.reply.to, front) - LonePawnDistance(call.reply.from, front));
    return true;
}

// Low material is tested first and so overrides the racing-pawns rule. Whatever path is taken,
// call.addedEdgeStep ends up equal to the amount added here, because the neighbourhood scan may
// later take a positive step back.
void RateEdgeStep(const TChessboard& position, TOrderingCall& call, bool bFlightTest)
{
    const TChessboard& reply = *call.replyPosition;
    call.addedEdgeStep = 0;
    int s = 0;
    if (HasStatus(position, kStatusLowMaterial)) {
        s = EdgeScore(position, reply) - call.edgeStepBase;
    } else if (call.bRacingPawns && (!bFlightTest || call.bShortHorizon)) {
        s = 0;
    } else {
        if (call.bRacingPawns) {
            // With racing pawns the edge counts only if the king is already short of flight
            // squares: at most 1 when the kings are 4 or more apart or White has one officer or
            // none, otherwise at most 2.
            const int b = KingsDistance(reply) >= 4 || WhiteOfficers(reply) <= 1 ? 1 : 2;
            if (CountBlackKingFlightSquaresLifted(reply) > b)
                return;
        }
        s = HasStatus(position, kStatusChosenByMaterial) ? ChosenByMaterialEdgeStep(position, call)
                                                         : EdgeScore(position, reply) - call.edgeStepBase;
    }
    // Under this heuristic a king that stays off the edge gets no penalty for drifting towards it;
    // a negative step, away from the edge, still counts.
    if (HasHeuristic(position, SH_ASSERTBLACKKINGSURROUNDED) && s >= 0 && !IsEdgeSquare(call.reply.to))
        return;
    AddFine(call, s);
    call.addedEdgeStep = static_cast<signed char>(s);
}

template <class Member>
TSectionFlow RunKingReplySteps(TChessboard& position, TOrderingCall& call, TMove*, int&)
{
    if (PieceType(call.movingMan) != TYPE_KING)
        return TSectionFlow::Next;
    ++call.oneSquareBlocks;
    // Cleared here as well as in RateEdgeStep, since the centre-mark and lone-pawn exits never
    // reach that method and would leave an older value behind.
    call.addedEdgeStep = 0;
    if constexpr (!Member::bReduced) {
        if (call.bKingCentreMark)
            return TSectionFlow::Next;
    }
    RateMarkedRookPawn(position, call);
    RateEdgeHeuristics(position, call);
    if constexpr (!Member::bReduced)
        RateFlightSquares(position, call);
    // A rated lone-pawn reply bypasses the edge step, the scan and the escort, but the full
    // variant still rates the checks unless the horizon is middling.
    if (RateLoneWhitePawn(position, call)) {
        if constexpr (!Member::bReduced) {
            if (!call.bMidHorizon) {
                RateSafeChecks(position, call);
                RateSoundChecks(position, call);
            }
        }
        return TSectionFlow::Next;
    }
    RateEdgeStep(position, call, !Member::bReduced);
    if constexpr (!Member::bReduced) {
        // Must follow RateEdgeStep, because the scan's promotion fallback reads and undoes
        // call.addedEdgeStep. The escort below depends in turn on the scan having applied.
        const bool bScanned = ScanKingNeighbourhood(position, call);
        if (call.bMidHorizon)
            return TSectionFlow::Next;
        if (bScanned)
            RatePawnEscort(position, call);
        RateSafeChecks(position, call);
        RateSoundChecks(position, call);
    }
    return TSectionFlow::Next;
}

ORDERING_INSTANTIATE_SECTION(RunKingReplySteps)

} // namespace ordering
