// The watch list built at the root after the immobility search (declared in
// engine/heuristics/mobility/root_immobility_analysis.h): black rooks beside the king in
// a lone-queen ending, a distant undefended minor piece against a queen, and,
// where White's force is small or far from the black king, Black's figures
// the blocking list does not hold. Men lifted for a test are put back and
// trial moves are played on children in the search context's slots.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "board/black_attack_reach.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/material_patterns.h"
#include "board/pawn_races.h"
#include "board/small_patterns.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/mobility/root_immobility_analysis.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/heuristics/mobility/immobility_state.h"

namespace {

struct TWatch {
    TChessboard& b;
    TSearchContext& ctx;
    const BYTE* result;
    int count;
    int total = 0; // watch list plus blocking list

    bool InResult(int s) const
    {
        for (int i = 0; i < count; ++i)
            if (result[i] == s)
                return true;
        return false;
    }
    bool Contains(int s) const { return ctx.m_immobilityState.WatchedBlackFigures().Contains(static_cast<BYTE>(s)) || InResult(s); }
    void Add(int s)
    {
        if (Contains(s) || ctx.m_immobilityState.WatchedBlackFigures().IsFull())
            return;
        ctx.m_immobilityState.WatchBlackFigure(static_cast<BYTE>(s));
        ++total;
    }
};

// Black's material less what the still-blocked figures are worth.
std::int16_t FreeBlackMaterial(const TChessboard& b, const TSearchContext& ctx)
{
    const BYTE* still = ctx.m_immobilityState.StillBlockedCounts(); // queens, rooks, bishops, knights
    return static_cast<std::int16_t>((b.m_nBlackBishops + b.m_nBlackKnights) * 3 - still[0] * 9 - still[1] * 5 -
                                     still[3] * 3 - still[2] * 3 + b.m_nBlackRooks * 5 + b.m_nBlackQueens * 9 +
                                     b.m_nBlackPawns);
}

// A lone white queen against black rooks beside the king.
void WatchRooksBesideKing(TWatch& w, BYTE flights)
{
    const int k = w.b.BlackKingSquare();
    const int queen = FindFirstSquareOf(w.b, WHITE_QUEEN);
    AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
        const int s = MakeSquare(f, r);
        if (w.b.m_aBoard[s] == BLACK_ROOK && !IsListedImmobile(w.ctx.m_immobilityState, s) && flights < 2 && queen >= 0 &&
            HasWhitePieceSafeMove(w.b, queen))
            w.Add(s);
        return false;
    });
}

// A queen against one black minor piece with pawns around the black king:
// the first figure far from the king, undefended and without a protected flight.
void WatchDistantMinorPiece(TWatch& w)
{
    TChessboard& b = w.b;
    const int k = b.BlackKingSquare();
    int pawns = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(k) + df, r = SquareRank(k) + dr;
            pawns += OnBoard(f, r) && PieceType(b.m_aBoard[MakeSquare(f, r)]) == TYPE_PAWN &&
                     IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]);
        }
    if (pawns < 2)
        return;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN || w.Contains(s))
            continue;
        if (KingDistance(s, k) > 2 && !b.IsSquareAttackedByBlack(SquareFile(s), SquareRank(s)) && !HasProtectedFlightSquare(b, s))
            w.Add(s);
        return;
    }
}

// The pin test of a white man leaving a line through its king, skipped for a
// man on the edge as the knight-jump test skips it.
bool IsLeavingPinLine(TChessboard& b, int from, int to)
{
    const int wk = b.WhiteKingSquare();
    if (wk < 0 || !AreAligned(from, wk))
        return false;
    const int ff = SquareFile(from), fr = SquareRank(from);
    const bool alongEdgeFile = (ff == 0 || ff == 7) && ff == SquareFile(wk);
    const bool alongEdgeRank = (fr == 0 || fr == 7) && fr == SquareRank(wk);
    if (IsEdgeSquare(from) && (BlackKingEdgeDistance(b) != 0 || (!alongEdgeFile && !alongEdgeRank)))
        return false;
    const int dfb = SquareFile(from) - SquareFile(wk), drb = SquareRank(from) - SquareRank(wk);
    const int dft = SquareFile(to) - SquareFile(wk), drt = SquareRank(to) - SquareRank(wk);
    if (dfb * drt == drb * dft)
        return false;
    return b.IsPinnedToWhiteKing(ff, fr);
}

// The promotion square q of the pawn on p stands: Black cannot take the new piece.
bool IsPromotionSquareSafeOrBacked(TChessboard& b, int p, int q)
{
    const int k = b.BlackKingSquare();
    const int qf = SquareFile(q), qr = SquareRank(q);
    TPieceLiftGuard pawn(b, p);
    bool refused = KingDistance(q, k) == 1 && !b.IsSquareAttackedByWhite(qf, qr);
    BYTE found = 0;
    refused = refused || b.FindUnpinnedBlackAttackerExceptKing(qf, qr, &found);
    if (!refused)
        return true;
    if (SquareFile(q) == SquareFile(p) || !CanWhitePawnCaptureOnSquare(b, qf, qr))
        return false;
    const int other = MakeSquare(2 * qf - SquareFile(p), SquareRank(p));
    if (!OnBoard(2 * qf - SquareFile(p), SquareRank(p)) || b.m_aBoard[other] != WHITE_PAWN)
        return false;
    TPieceLiftGuard second(b, other);
    BYTE attackers[kMaxAttackListEntries];
    return b.ListUnpinnedBlackAttackersWithXRays(qf, qr, attackers) <= 1;
}

// White in check by one man on rank 8 diagonally ahead of the pawn on p.
bool CanPawnTakeChecker(const TChessboard& b, int p)
{
    const int c = b.m_chWhiteKingChecker;
    return c != DOUBLE_CHECK && c >= 0 && c < 64 && SquareRank(c) == 7 && std::abs(SquareFile(c) - SquareFile(p)) == 1;
}

bool CanSeventhRankPawnPromoteOffPinLine(TChessboard& b, int p)
{
    const int f = SquareFile(p);
    int candidates[3];
    int n = 0;
    if (b.m_chWhiteKingChecker != NO_CHECKER) {
        if (!CanPawnTakeChecker(b, p))
            return false;
        candidates[n++] = b.m_chWhiteKingChecker;
    } else {
        if (b.m_aBoard[p + 8] == PIECE_EMPTY)
            candidates[n++] = p + 8;
        if (f > 0 && IsBlackPiece(b.m_aBoard[p + 7]))
            candidates[n++] = p + 7;
        if (f < 7 && IsBlackPiece(b.m_aBoard[p + 9]))
            candidates[n++] = p + 9;
    }
    for (int i = 0; i < n; ++i)
        if (IsPromotionSquareSafeOrBacked(b, p, candidates[i]) && !IsLeavingPinLine(b, p, candidates[i]))
            return true;
    return false;
}

// A sixth-rank pawn two moves from promotion that Black can neither stop nor
// answer with a check.
bool CanSixthRankPawnPromote(TChessboard& b, int p)
{
    const int f = SquareFile(p), k = b.BlackKingSquare();
    if (SquareRank(k) == 7 && std::abs(SquareFile(k) - f) == 1) {
        TPieceLiftGuard lifted(b, p);
        bool held = true;
        for (int q : {p + 8, p + 16}) {
            BYTE found[kMaxMarkedAttackEntries];
            held = held && b.IsSquareAttackedByWhite(SquareFile(q), SquareRank(q)) &&
                   !b.FindBlackAttackerExceptKingMarkPinned(SquareFile(q), SquareRank(q), found);
        }
        if (held)
            return true;
    }
    int steps[3][2];
    int n = 0;
    for (int side : {-1, 1})
        if (OnBoard(f + side, 6) && IsBlackPiece(b.m_aBoard[p + 8 + side]) && b.m_aBoard[p + 16 + side] == PIECE_EMPTY) {
            steps[n][0] = p + 8 + side;
            steps[n++][1] = p + 16 + side;
        }
    if (b.m_aBoard[p + 8] == PIECE_EMPTY && b.m_aBoard[p + 16] == PIECE_EMPTY) {
        steps[n][0] = p + 8;
        steps[n++][1] = p + 16;
    }
    for (int i = 0; i < n; ++i) {
        const int seventh = steps[i][0], eighth = steps[i][1];
        if (b.IsSquareAttackedByBlack(SquareFile(seventh), SquareRank(seventh)))
            continue;
        TChessboard* child = PrepareChildSlot(b);
        TMove m{static_cast<BYTE>(p), static_cast<BYTE>(seventh), 0, 0};
        if (!MakeWhiteMove(*child, m))
            continue;
        if (!child->IsSquareAttackedByBlack(SquareFile(eighth), 7) &&
            !CanBlackAttackSquareInOneMove(*child, SquareFile(eighth), 7) && !HasBlackCheckingMove(*child))
            return true;
    }
    return false;
}

// White's single pawn promotes by force.
bool DoesLonePawnPromote(TChessboard& b)
{
    if (b.m_shPliesLeft == 0)
        return false;
    if (!b.IsWhiteToMove()) {
        return ForEachBlackReply(b, [](TChessboard& child) { return CanWhiteForcePawnPromotion(child) != 0; }) ==
               TReplyWalkOutcome::Answered;
    }
    // In check, a seventh-rank pawn counts only when it can take the checker;
    // one that cannot (a double check, a checker elsewhere) leaves the question
    // to the next such pawn, or to the test of unstoppable promotions below.
    for (int p = 48; p < 56; ++p)
        if (b.m_aBoard[p] == WHITE_PAWN && (b.m_chWhiteKingChecker == NO_CHECKER || CanPawnTakeChecker(b, p)))
            return CanSeventhRankPawnPromoteOffPinLine(b, p);
    if (b.m_chWhiteKingChecker != NO_CHECKER)
        return HasUnstoppableWhitePawnPromotion(b);
    for (int p = 40; p < 64; ++p)
        if (b.m_aBoard[p] == WHITE_PAWN)
            return SquareRank(p) == 5 && b.m_shPliesLeft > 1 && CanSixthRankPawnPromote(b, p);
    return false;
}

// White's force allows the list to be built.
bool PassesImmobilityListGate(TWatch& w)
{
    TChessboard& b = w.b;
    const int n = WhiteOfficers(b);
    if (n == 0)
        return b.m_nWhitePawns == 1 && DoesLonePawnPromote(b);
    if (n == 1)
        return b.m_nWhiteQueens == 1 && b.m_nWhitePawns == 0;
    TSquareList24 defenders;
    const int cap = CollectBlackDefendersOfBlackKingZoneInclPawns(b, defenders) >= 5 ? 3 : 2;
    if (n > cap || b.m_nWhiteQueens + b.m_nWhiteRooks < 2 || KingsDistance(b) < 4 || b.m_nWhiteQueens != 1)
        return false;
    const int kf = b.m_byBlackKingFile;
    int near = 0;
    for (int s = 0; s < 64; ++s)
        near += b.m_aBoard[s] == WHITE_PAWN && std::abs(SquareFile(s) - kf) <= 3;
    return near <= 1 && FreeBlackMaterial(b, w.ctx) >= WhiteMaterial(b) * 5 / 3;
}

// The bishop commands an empty edge square beside the king from which the
// edge line to the king's side is clear: it is left off the list.
bool IsBishopGuardingOpenEdge(const TChessboard& b, int s, const TSquareList24& box)
{
    const int k = b.BlackKingSquare();
    for (const BYTE g : box) {
        const bool inner = g > 8 && g < 55 && SquareFile(g) != 0 && SquareFile(g) != 7;
        if (inner || !AreOnDiagonal(s, g) || IsPawnBetweenSquares(b, SquareFile(s), SquareRank(s), SquareFile(g), SquareRank(g)))
            continue;
        int ef, er;
        if (SquareFile(g) == SquareFile(k)) {
            ef = SquareFile(g);
            er = SquareRank(g) > SquareRank(k) ? 7 : 0;
        } else {
            ef = SquareFile(g) > SquareFile(k) ? 7 : 0;
            er = SquareRank(g);
        }
        if (!IsPawnBetweenSquares(b, SquareFile(k), SquareRank(k), ef, er))
            return true;
    }
    return false;
}

void WatchEveryFigure(TWatch& w)
{
    TChessboard& b = w.b;
    const int k = b.BlackKingSquare();
    TSquareList24 box;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(k) + df, r = SquareRank(k) + dr;
            if ((df != 0 || dr != 0) && OnBoard(f, r) && b.m_aBoard[MakeSquare(f, r)] == PIECE_EMPTY && OnBoard(f + df, r + dr))
                box.AddUnique(static_cast<BYTE>(MakeSquare(f, r)));
        }
    w.total = w.ctx.m_immobilityState.WatchedBlackFigures().Count() + w.ctx.m_unblockState.BlockingFigureCount();
    for (const BYTE kind : {BLACK_QUEEN, BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT})
        for (int s = 0; s < 64 && w.total < 8; ++s)
            if (b.m_aBoard[s] == kind && (kind != BLACK_BISHOP || !IsBishopGuardingOpenEdge(b, s, box)))
                w.Add(s);
}

} // namespace

void AnalyseImmobileBlackPiecesAtRoot(TChessboard& board, const BYTE* result, BYTE count)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || board.BlackKingSquare() < 0 || board.WhiteKingSquare() < 0)
        return;
    TRecordRestoreGuard restore(board);
    ctx->m_immobilityState.ClearWatchedBlackFigures();
    TWatch w{board, *ctx, result, result != nullptr ? (count < 8 ? count : 8) : 0};
    const BYTE flights = CountBlackKingFlightSquaresLiftedInPlace(board);
    const int n = WhiteOfficers(board);
    const bool loneQueen = n == 1 && board.m_nWhiteQueens == 1;
    if (loneQueen && ctx->m_immobilityState.FiguresNotImmobileCount() == 1)
        WatchRooksBesideKing(w, flights);
    if (loneQueen && board.m_nBlackBishops + board.m_nBlackKnights == 1 && board.m_nBlackRooks + board.m_nBlackQueens == 0 &&
        ctx->m_immobilityState.FiguresNotImmobileCount() == 1 && board.m_nWhitePawns + 1 < board.m_nBlackPawns && !HasWhitePawnPromotingInTime(board))
        WatchDistantMinorPiece(w);
    if (ctx->m_immobilityState.WatchedBlackFigures().Count() != 0 && HasMobileBlackPawn(board))
        ctx->m_immobilityState.MarkWatchedFiguresPawnMobile();
    if (!PassesImmobilityListGate(w))
        return;
    if (!HasBlackPawnNearLowBlackKing(board) || !(2 * WhiteMaterial(board) < FreeBlackMaterial(board, *ctx) || n >= 2))
        return;
    WatchEveryFigure(w);
}
