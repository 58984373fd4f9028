/*
 * Looks for a forced mate for White through three narrow tries, run in a fixed order until one
 * succeeds: queen promotions, then a lone white queen near the black king, then forcing moves
 * against every reply. Each try first tests plies left and material, so most of the cost falls on
 * positions that pass these gates. Moves are played on the child slot behind the position they
 * start from, and replies on the slot behind that, which is why free slots are checked before
 * going deeper. A false answer means only that nothing was proved here, also when the search was
 * called off.
 */
#include "engine/search/short_mates/quicker_mate_fallbacks.h"

#include "board/black_king_box.h"
#include "board/black_pawn_stoppers.h"
#include "board/black_king_region.h"
#include "board/black_king_zone.h"
#include "board/boxed_white_pieces.h"
#include "board/legality.h"
#include "board/locked_positions.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/pawn_races.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/short_mates/forcing_mate_moves.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/short_mates/forcing_move_checks.h"

namespace {

// The largest cap the fallbacks accept, and the only one at which all three tries run.
constexpr int kFallbackCap = 13;

int CountBlackMenNextToKing(const TChessboard& b, int king)
{
    // The callback returns false so that the walk goes on over all neighbours; the count is kept
    // on the side.
    int n = 0;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        n += IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]) ? 1 : 0;
        return false;
    });
    return n;
}

// 1. A pawn on the seventh rank queens with a forced mate to follow.
bool TryPromotionPush(TChessboard& P)
{
    // Kings are not among these men: officers leave the king out, as the queen-only test further
    // down (one queen, one officer) relies on.
    const int men = P.m_nWhitePawns + P.m_nBlackPawns + WhiteOfficers(P) + BlackOfficers(P);
    if (P.m_shPliesLeft < 23 || WhiteOfficers(P) > 2 || men < 6)
        return false;
    for (int s = MakeSquare(0, 6); s <= MakeSquare(7, 6); ++s) {
        // Three slots suffice for one pawn: the push and a capture to either side.
        TMove promotions[3];
        const BYTE n = ListWhitePawnQueenPromotions(P, s, promotions);
        for (BYTE i = 0; i < n; ++i)
            if (DoesMoveForceMate(P, promotions[i]))
                return true;
    }
    return false;
}

// Whether the queen-against-king search is worth running at all.
bool IsQueenAgainstKingSetting(TChessboard& P)
{
    const int wk = P.WhiteKingSquare(), bk = P.BlackKingSquare();
    if (P.m_shPliesLeft <= 15 || wk < 0 || bk < 0 || KingDistance(wk, bk) != 2 || P.m_chWhiteKingChecker != NO_CHECKER ||
        P.m_nWhiteQueens != 1 || WhiteOfficers(P) != 1)
        return false;
    // Against a queen, a rook or two officers the search runs only if Black is nearly frozen
    // (fewer than two mobile men, some of them blocked) and has a pawn that cannot be stopped.
    const bool bHeavy = P.m_nBlackQueens > 0 || P.m_nBlackRooks > 0 || BlackOfficers(P) >= 2;
    if (bHeavy) {
        const BYTE* blocked = P.m_pSearchContext->m_immobilityState.StillBlockedCounts();
        const bool bBlocked = blocked[0] != 0 || blocked[1] != 0 || blocked[2] != 0 || blocked[3] != 0;
        return bBlocked && CountMobileBlackMen(P, 0) < 2 && FindUnstoppableBlackPawnInLowerHalf(P) != NO_SQUARE;
    }
    const int near = CountBlackMenNextToKing(P, bk);
    const bool bEdge = IsBlackKingOnEdge(P);
    // Two men beside the king pass in the open but not on the edge; three pass only off the edge
    // and with no white pawns; a corner king passes in neither case.
    return (near <= 2 && !IsCornerSquare(bk) && !(bEdge && near == 2)) || (near == 3 && !bEdge && P.m_nWhitePawns == 0);
}

// After the white move every legal black reply is a king move, and each one
// either brings the king nearer to the edge or rates within the zone bound.
bool DoKingRepliesOnlyGiveWay(TChessboard& after)
{
    TMove replies[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(after, replies);
    const int before = BlackKingEdgeDistance(after);
    // With no legal reply both flags stay true, so mate and stalemate alike pass;
    // DoesMoveForceMate tells them apart later.
    bool bAllNearer = true, bAllWithinBound = true;
    const BYTE bound = CountDistinctZoneLines(after);
    for (BYTE i = 0; i < n; ++i) {
        if (after.m_aBoard[replies[i].from] != BLACK_KING)
            return false;
        bAllNearer = bAllNearer && KingEdgeDistance(SquareFile(replies[i].to), SquareRank(replies[i].to)) < before;
        bAllWithinBound = bAllWithinBound && RateMoveEffect(after, replies[i].from, replies[i].to) <= bound;
    }
    // One criterion has to hold for all replies. If one reply only nears the edge and another only
    // stays within the bound, both flags are false and the move is dropped.
    return bAllNearer || bAllWithinBound;
}

// A checking queen move after which every reply lets the white king step into
// a mating opposition.
bool DoAllRepliesAllowOppositionMate(TChessboard& after)
{
    if (after.m_chBlackKingChecker == NO_CHECKER || !HasChildSlot(after))
        return false;
    return IsUnrefuted(ForEachBlackReply(after, [](TChessboard& reply) { return HasMatingOppositionKingMove(reply); }));
}

// 2. White's only piece, its queen, drives the lone king.
bool TryQueenAgainstKing(TChessboard& P)
{
    if (!IsQueenAgainstKingSetting(P))
        return false;
    // Zero is read as no such square.
    const int opposition = GetSquareBetweenOpposedKings(P);
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(P, moves);
    for (BYTE i = 0; i < n; ++i) {
        // A queen move to the square between the kings skips the give-way filter and gets a second
        // test below.
        const bool bMarked = opposition != 0 && moves[i].to == opposition && P.m_aBoard[moves[i].from] == WHITE_QUEEN;
        TChessboard* after = PrepareChildSlot(P);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        if (!bMarked && !DoKingRepliesOnlyGiveWay(*after))
            continue;
        if (DoesMoveForceMate(P, moves[i]))
            return true;
        if (!bMarked || P.m_shPliesLeft < 18)
            continue;
        // The slot is prepared and the move made again, so nothing depends on what
        // DoesMoveForceMate left in it.
        after = PrepareChildSlot(P);
        move = moves[i];
        if (MakeWhiteMove(*after, move) && DoAllRepliesAllowOppositionMate(*after))
            return true;
    }
    return false;
}

// One of White's last three moves took a black queen.
bool TookQueenLately(const TChessboard& P)
{
    const TChessboard* node = P.m_pParent;
    for (int k = 0; k < 3 && node != nullptr && node->m_pParent != nullptr; ++k) {
        // The board before the white move still shows the man that stood on its target square.
        // With White to move in P, the three rounds look at the moves one, three and five plies
        // back.
        if (node->m_pParent->m_aBoard[node->m_LastMove.to] == BLACK_QUEEN)
            return true;
        node = node->m_pParent->m_pParent;
    }
    return false;
}

// The candidates: White's forcing moves, and with more plies the captures on
// Black's only queen or on the square a black pawn has just queened on.
BYTE CollectCandidates(TChessboard& P, TMove* out)
{
    BYTE n = ListWhiteForcingMoves(P, 255, out);
    if (P.m_shPliesLeft <= 21)
        return n;
    // Stays NO_SQUARE when Black has two or more queens, or none and the last move was no
    // promotion.
    int square = NO_SQUARE;
    if (P.m_nBlackQueens == 1) {
        for (int s = 0; s < 64; ++s)
            if (P.m_aBoard[s] == BLACK_QUEEN)
                square = s;
    } else if (P.m_nBlackQueens == 0 && P.m_LastMove.Promotion() != 0) {
        square = P.m_LastMove.to;
    }
    return AddThreateningCapturesOnSquare(P, square, n, out);
}

// The capture could already be made, safely, in the root: its squares hold the
// same men there and no move since went to them.
bool WasCaptureSafeInRoot(const TChessboard& P, const TMove& move)
{
    const TChessboard* root = P.m_pSearchContext->m_placement.Root();
    if (root == nullptr || root == &P || !root->IsWhiteToMove() || root->m_aBoard[move.from] != P.m_aBoard[move.from] ||
        root->m_aBoard[move.to] != P.m_aBoard[move.to])
        return false;
    // Equal men on both squares are not enough: a man may have left and come back, or been
    // replaced by one of its kind, and the walk from P up to the root catches that.
    for (const TChessboard* p = &P; p != nullptr && p != root; p = p->m_pParent)
        if (p->m_LastMove.to == move.from || p->m_LastMove.to == move.to)
            return false;
    // Only the board array of this copy is changed; its counts and other fields are still the
    // root's, so it serves the recapture question alone.
    TChessboard moved = *root;
    moved.m_aBoard[move.to] = moved.m_aBoard[move.from];
    moved.m_aBoard[move.from] = PIECE_EMPTY;
    return !DoesBlackRecaptureOn(moved, SquareFile(move.to), SquareRank(move.to));
}

// bWide implies bNarrow. bNarrow lets a position with one flight square use the computed cap;
// bWide opens the single-reply test.
struct TCandidateFlags {
    bool bNarrow = false;
    bool bWide = false;
};

TCandidateFlags CandidateFlags(const TChessboard& P)
{
    TCandidateFlags flags;
    flags.bNarrow = TookQueenLately(P);
    const int pieces = WhiteOfficers(P);
    const int mobile = pieces - CountImmobileWhitePieces(P) - (IsProtectedBlackPawnBlockedOnSecondRank(P) ? 1 : 0);
    // After a queen capture, three pieces with one immobile leave two mobile and set the flag;
    // three mobile ones do not, while fewer than three pieces set it regardless.
    flags.bWide = flags.bNarrow && (pieces < 3 || (pieces == 3 && mobile <= 2));
    return flags;
}

// With the wide flag a move that leaves Black a single reply is followed by
// that reply and a deeper quicker-mate test.
bool DoesSingleReplyLoseDeep(TChessboard& after)
{
    // The caller has already made sure that `after` has a child slot. A reply that make-move
    // refuses or cuts off counts as not losing.
    TMove replies[kMaxMoves];
    if (GenerateLegalBlackMoves(after, replies) != 1)
        return false;
    TChessboard* reply = PrepareChildSlot(after);
    TMove r = replies[0];
    const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, r));
    return made != BLACK_MOVE_REFUSED && !IsMoveCutOff(made) && LookForQuickerMateDepth15(*reply);
}

// Every reply to the candidate (made on `after`) is answered by a quicker mate.
bool DoAllRepliesLoseQuickly(TChessboard& P, TChessboard& after, const TMove& move, const TCandidateFlags& flags)
{
    // Read from P, since on `after` the white man already stands there.
    const BYTE captured = P.m_aBoard[move.to];
    const BYTE flights = CountBlackKingFlightSquaresLiftedInPlace(after);
    const bool bTookOnlyQueen = captured == BLACK_QUEEN && P.m_nBlackQueens == 1;
    const bool bRetookPromoted = P.m_LastMove.Promotion() != 0 && move.to == P.m_LastMove.to;
    // With 22 plies or more and at most three white officers, no flight square gives the computed
    // cap, and one gives it only after a queen capture or a retaken promotion. Everything else
    // gets the fixed 13-ply test.
    const bool bComputed = P.m_shPliesLeft >= 22 && WhiteOfficers(P) <= 3 &&
                           (flights == 0 || (flights == 1 && (flags.bNarrow || bTookOnlyQueen || bRetookPromoted)));
    return AreAllRepliesAnswered(after, [bComputed](TChessboard& reply) {
        return bComputed ? LookForQuickerMateComputedDepth(reply) : LookForQuickerMateDepth13(reply);
    });
}

// 3. White's forcing moves, each against every reply.
bool TryForcingCandidates(TChessboard& P)
{
    if (P.m_shPliesLeft <= 17)
        return false;
    TMove candidates[kMaxMoves];
    const BYTE n = CollectCandidates(P, candidates);
    const TCandidateFlags flags = CandidateFlags(P);
    const int bk = P.BlackKingSquare();
    const bool bKingStuck = BlackOfficers(P) == 0 && bk >= 0 && IsCornerSquare(bk) &&
                            P.CanBlackKingMove(SquareFile(bk), SquareRank(bk)) == 0;
    for (BYTE i = 0; i < n; ++i) {
        // Asked before each candidate, because testing one against all replies can be long.
        if (IsSubSearchCalledOff(P))
            return false;
        const TMove& move = candidates[i];
        const BYTE mover = P.m_aBoard[move.from];
        TChessboard* after = PrepareChildSlot(P);
        TMove played = move;
        if (!MakeWhiteMove(*after, played) || !HasChildSlot(*after))
            continue;
        // Comes before the capture filters, so even a capture that Black can retake may win here
        // if it leaves a single reply.
        if (flags.bWide && P.m_shPliesLeft > 23 && !bKingStuck && DoesSingleReplyLoseDeep(*after))
            return true;
        // Judged by the target square in P, so en passant counts as a quiet move. Quiet moves skip
        // both filters, and captures by pawn or king skip the recapture test.
        if (P.m_aBoard[move.to] != PIECE_EMPTY) {
            const BYTE type = PieceType(mover);
            const bool bFigure = type != TYPE_PAWN && type != TYPE_KING;
            if (bFigure && DoesBlackRecaptureOn(*after, SquareFile(move.to), SquareRank(move.to)))
                continue;
            if (WasCaptureSafeInRoot(P, move))
                continue;
        }
        if (DoAllRepliesLoseQuickly(P, *after, move, flags))
            return true;
    }
    return false;
}

} // namespace

bool FindQuickerMateByForcingFallbacks(TChessboard& position, int cap)
{
    // A cap of 15 tries nothing, 11 only the promotions, 13 all three.
    if (cap > kFallbackCap || !HasChildSlot(position) || IsSubSearchCalledOff(position))
        return false;
    if (TryPromotionPush(position))
        return true;
    return cap == kFallbackCap && (TryQueenAgainstKing(position) || TryForcingCandidates(position));
}
