// The survey at the head of every cycle of Black's reply ordering: the
// per-cycle marks start afresh, and the facts about White's leading pawn and
// promotion chances, the material, the diagonal key piece, the black king's
// flight squares and Black's chance to win White's lone figure are computed.
#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/shared/ordering_captures.h"
#include "engine/search/search_context.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "board/piece_history.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/reply_predicates/black_material_gain.h"
#include "engine/ordering/shared/ordering_survey_services.h"
#include "engine/ordering/pretests/white_promotion_predicates.h"

namespace ordering {
namespace {

constexpr WORD kNoRepetitionYet = 599;
constexpr int kMaterialGainPlies = 3;

void ResetCycleMarks(TOrderingCall& call)
{
    call.oneSquareBlocks = 0;
    call.bNearRepetition = false;
    call.bOriginEnPrise = false;
    call.enPriseMemoSquare = NO_SQUARE;
    call.smallestRepeatedPlies = kNoRepetitionYet;
}

// Runs under the low-material status or when White has no figures; otherwise it leaves the pawn
// fields as they were. The rank test before the stop square keeps the lookup on the board.
void SurveyLeadingWhitePawn(const TChessboard& b, TOrderingCall& call)
{
    if (!HasStatus(b, kStatusLowMaterial) && call.whiteFigures != 0)
        return;
    call.leadingPawn = FindMostAdvancedWhitePawn(b);
    if (call.leadingPawn == NO_SQUARE)
        return;
    call.leadingPawnFile = static_cast<BYTE>(SquareFile(call.leadingPawn));
    call.leadingPawnRank = static_cast<BYTE>(SquareRank(call.leadingPawn));
    call.bLeadingPawnAttacked = b.IsSquareAttackedByBlack(call.leadingPawnFile, call.leadingPawnRank);
    call.bLeadingPawnStopAttacked = call.leadingPawnRank < 7 && b.IsSquareAttackedByBlack(call.leadingPawnFile, call.leadingPawnRank + 1);
}

// Off the edge the base falls with the distance: 1 gives 0, 2 gives -1, 3 gives -2. On the edge it
// is positive and higher in a corner. The low-material status is tested first, so it wins over
// kStatusNoPromotablePawn when both are set.
signed char EdgeStepBase(const TChessboard& b)
{
    const int d = BlackKingEdgeDistance(b);
    if (d > 0)
        return static_cast<signed char>(1 - d);
    const bool bCorner = IsCornerSquare(b.BlackKingSquare());
    if (HasStatus(b, kStatusLowMaterial))
        return bCorner ? 3 : 1;
    if (HasStatus(b, kStatusNoPromotablePawn))
        return bCorner ? 20 : 12;
    return bCorner ? 8 : 4;
}

// A second pawn also takes on t: with both pawns lifted, fewer than two black men guard t.
bool WinsWithSecondPawn(TChessboard& b, int s, int t)
{
    predicatesteps::TLiftedMan first(b, s);
    if (!CanWhitePawnCaptureOnSquare(b, SquareFile(t), SquareRank(t)))
        return false;
    // The pawns that can take on t stand on t - 9 and t - 7, and this picks the one that is not s.
    // For t = 59, s = 52 gives 50 and s = 50 gives 52. Near the board's side the result can leave
    // the rank, as t = 56 with s = 49 gives 47; the range test below then passes -1 instead of a
    // square.
    const int second = t - 8 == s - 1 ? s - 2 : s + 2;
    predicatesteps::TLiftedMan other(b, second >= 48 && second < 56 && b.m_aBoard[second] == WHITE_PAWN ? second : -1);
    BYTE attackers[kMaxAttackListEntries];
    // A single black guard can take the first pawn but not the second one that takes back, so two
    // guards are needed to refute the promotion.
    return b.ListUnpinnedBlackAttackersWithXRays(SquareFile(t), SquareRank(t), attackers) < 2;
}

// The capture test runs with the pawn lifted, and the inner block puts it back before the pin rule
// or the second-pawn test looks at s. A straight promotion that Black can take fails at once,
// because no second pawn can recapture on the strength of a capture there.
bool CanPawnPromoteSafely(TChessboard& b, int s, int t, bool bCapture)
{
    bool bTaken;
    {
        predicatesteps::TLiftedMan lifted(b, s);
        bTaken = CanBlackTakeAtOnce(b, t);
    }
    if (!bTaken)
        return PassesWhitePinRule(b, s, t);
    return bCapture && WinsWithSecondPawn(b, s, t);
}

bool HasSafeWhitePawnPromotionMove(TChessboard& b)
{
    for (int s = 48; s < 56; ++s) {
        if (b.m_aBoard[s] != WHITE_PAWN)
            continue;
        const int f = SquareFile(s);
        if (b.m_aBoard[s + 8] == PIECE_EMPTY && CanPawnPromoteSafely(b, s, s + 8, false))
            return true;
        // The file tests prevent wrapping: from 48, s + 7 would be 55 on the same rank, and from
        // 55, s + 9 would be 64, past the board.
        if (f > 0 && IsBlackPiece(b.m_aBoard[s + 7]) && CanPawnPromoteSafely(b, s, s + 7, true))
            return true;
        if (f < 7 && IsBlackPiece(b.m_aBoard[s + 9]) && CanPawnPromoteSafely(b, s, s + 9, true))
            return true;
    }
    return false;
}

// The test is one-sided: Black needs at least twice White's material less 2. With White at 5 the
// limit is 8, so 8 passes and 7 does not. The status bit grants it without counting.
bool HasMaterialBalance(const TChessboard& b)
{
    if (HasStatus(b, kStatusWhiteMaterialClass))
        return true;
    const int black = BlackMaterial(b);
    const int white = WhiteMaterial(b);
    return black >= 2 * white - 2;
}

// The key square is given for the root position, so the piece is first followed to where it stands
// now. It counts only while it shares a diagonal with the black king, meaning equal file and rank
// distances; men standing between them are not looked at.
BYTE FindDiagonalKeyPiece(const TChessboard& b)
{
    const BYTE key = b.m_pSearchContext->m_heuristicParams.MainDiagonalSquare();
    if ((b.m_dwSpecialHeuristics & SH_DONTLEAVEMAINDIAGONAL) == 0 || key == NO_SQUARE)
        return NO_SQUARE;
    const BYTE now = TracePieceFromRoot(b, key);
    if (now == NO_SQUARE)
        return NO_SQUARE;
    const int k = b.BlackKingSquare();
    return std::abs(SquareFile(now) - SquareFile(k)) == std::abs(SquareRank(now) - SquareRank(k)) ? now : NO_SQUARE;
}

// The king is lifted so that he does not shield the squares behind him: stepping straight back
// from a checking rook is no escape.
BYTE CountLiftedKingFlights(TChessboard& b)
{
    predicatesteps::TLiftedMan lifted(b, b.BlackKingSquare());
    return CountBlackKingFlightSquares(b);
}

// Leaves 0 unless White has exactly one figure and the horizon is far. A figure that can be taken
// at once needs no forced line, and without queen or rook Black is not tried while White still has
// a pawn. The goal passed on is one below the figure's value, so a value of 5 asks for 4.
BYTE SurveyMaterialGain(TChessboard& b, TOrderingCall& call)
{
    if (call.bMidHorizon || call.whiteFigures != 1)
        return 0;
    const int figure = FindFirstWhiteFigure(b);
    if (figure == NO_SQUARE || CanBlackTakeAtOnce(b, figure))
        return 0;
    if (b.m_nBlackQueens == 0 && b.m_nBlackRooks == 0 && FindMostAdvancedWhitePawn(b) != NO_SQUARE)
        return 0;
    return CanBlackForceMaterialGain(b, kMaterialGainPlies, PieceValue(b.m_aBoard[figure]) - 1, 0, call.materialGainMoves);
}

void SurveyMarkedRookPawn(const TChessboard& b, TOrderingCall& call)
{
    if (!HasMark(b, kMarkWrongBishop))
        return;
    // Scanning down from 63 finds the white pawn on the highest rank first, and the higher file on
    // a shared rank. With pawns on 35 and 50 it takes 50, which is file 2, rank 6.
    for (int s = 63; s >= 0; --s)
        if (b.m_aBoard[s] == WHITE_PAWN) {
            call.markedPawnFile = static_cast<BYTE>(SquareFile(s));
            call.markedPawnRank = static_cast<BYTE>(SquareRank(s));
            call.markedPawnScore = GetBlackKingDistanceScore(b, call.markedPawnFile, call.markedPawnRank);
            return;
        }
}

} // namespace

// Relies on the survey of the call having run: the figure counts and, in the full members, the
// horizon flags are read from call and not computed again.
template <class Member>
void SurveyCycle(TChessboard& position, TOrderingCall& call)
{
    TChessboard& b = position;
    ResetCycleMarks(call);
    SurveyLeadingWhitePawn(b, call);
    call.edgeStepBase = EdgeStepBase(b);
    call.whiteLongPieces = b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops;
    // memset writes byte by byte, and sizeof covers the whole memo only while these members are
    // arrays; turning them into pointers would leave most entries stale.
    std::memset(call.squareMemoA, NO_SQUARE, sizeof call.squareMemoA);
    std::memset(call.squareMemoB, NO_SQUARE, sizeof call.squareMemoB);
    call.bPositionSets = false;
    call.mobilitySquare = NO_SQUARE;
    call.bCorneredKnights = false;
    call.bWhitePromotion = HasSafeWhitePawnPromotionMove(b);
    call.bMaterialBalance = HasMaterialBalance(b);
    call.diagonalKeyPiece = FindDiagonalKeyPiece(b);
    if constexpr (!Member::bReduced) {
        if (!call.bShortHorizon)
            call.flightSquares = CountLiftedKingFlights(b);
        call.materialGain = SurveyMaterialGain(b, call);
    }
    SurveyMarkedRookPawn(b, call);
    call.replyIndex = 0;
    call.bNoSafeCheck = false;
}

#define INSTANTIATE(M) template void SurveyCycle<M>(TChessboard&, TOrderingCall&);
ORDERING_FOR_EACH_MEMBER(INSTANTIATE)
#undef INSTANTIATE

} // namespace ordering
