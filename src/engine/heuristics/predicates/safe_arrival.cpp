// Which white men can take on (or go to) a square and stay there, whether a
// white man stands near the black king, and the route filter: White's moves
// that stop a black man's step (declared in engine/heuristics/predicates/safe_arrival.h).
#include "engine/heuristics/predicates/safe_arrival.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/check_info.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/special_heuristics.h"
#include "board/square_attack_moves.h"
#include "board/square_geometry.h"
#include "board/position_restore.h"
#include "board/white_move_checks.h"
#include "board/white_safe_moves.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/heuristics/predicates/route_filter_checks.h"
#include "engine/heuristics/predicates/route_escape_checks.h"

namespace {

struct TArrival {
    int from;
    int to;       // the destination: the square, or the square above it for en passant
    int captured; // the pawn taken en passant, else -1
};

// The man on v leaves a line on which a white slider then sees the black king
// (d, its destination, on another line).
bool DiscoversCheck(const TChessboard& b, const TArrival& c)
{
    const BYTE man = b.m_aBoard[c.from];
    if (man == WHITE_PAWN && SquareFile(c.from) != SquareFile(c.to) && b.m_aBoard[c.to] == PIECE_EMPTY) {
        TMove move;
        move.from = static_cast<BYTE>(c.from);
        move.to = static_cast<BYTE>(c.to);
        return b.DoesWhitePawnMoveDiscoverCheck(move);
    }
    const int k = b.BlackKingSquare();
    if (k < 0 || !AreAligned(k, c.from) || !IsWhiteSliderBehind(b.m_aBoard, k, c.from))
        return false;
    const int step = LineStep(k, c.from);
    return !(AreAligned(k, c.to) && (LineStep(k, c.to) == step || LineStep(k, c.to) == -step));
}

// The candidate stays on its destination: Black must answer a discovered check,
// so only his king could take; otherwise no black man but the king takes it
// and the king stands too far.
bool ArrivesSafely(const TChessboard& b, const TArrival& c)
{
    const int df = SquareFile(c.to), dr = SquareRank(c.to);
    const int k = b.BlackKingSquare();
    const bool bKingNext = k >= 0 && KingDistance(k, c.to) <= 1;
    if (DiscoversCheck(b, c))
        return !(bKingNext && !b.IsSquareAttackedByWhiteIgnoringSquare(df, dr, c.from));
    // Black's men are asked on a copy without the arriving man and the pawn it takes en passant.
    TChessboard lifted = CopyWithSquareEmptied(b, c.from);
    if (c.captured >= 0)
        lifted.m_aBoard[c.captured] = PIECE_EMPTY;
    BYTE attacker[kMaxAttackListEntries];
    return !lifted.FindUnpinnedBlackAttackerExceptKing(df, dr, attacker) && !bKingNext;
}

// The white men that may arrive on the square (unpinned attackers, the king,
// an en-passant capture), in their order; returns their number.
int CollectArrivals(const TChessboard& b, int square, TArrival* out)
{
    int n = 0;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = b.ListUnpinnedWhiteAttackersExceptKing(SquareFile(square), SquareRank(square), attackers);
    for (BYTE i = 0; i < count; ++i)
        out[n++] = {attackers[i] & 63, square, -1};
    if (predicatesteps::CanWhiteKingTakeSafely(b, square))
        out[n++] = {b.WhiteKingSquare(), square, -1};
    const TMove& last = b.m_LastMove;
    const bool bDoubleStep = b.IsWhiteToMove() && SquareRank(square) == 4 && IsBlackPawnByte(b.m_aBoard[square]) &&
                             last.to == square && last.from == square + 16;
    if (bDoubleStep && b.m_aBoard[square + 8] == PIECE_EMPTY) {
        for (const int side : {-1, 1}) {
            const int f = SquareFile(square) + side;
            if (f < 0 || f > 7 || b.m_aBoard[square + side] != WHITE_PAWN)
                continue;
            TMove ep;
            ep.from = static_cast<BYTE>(square + side);
            ep.to = static_cast<BYTE>(square + 8);
            if (!b.DoesWhiteEnPassantExposeKing(ep))
                out[n++] = {square + side, square + 8, square};
        }
    }
    return n;
}

// The shared steps: accepted squares are written from the front of the list;
// with bFirstOnly the walk stops at the first.
int FindSafeArrivals(const TChessboard& b, int file, int rank, BYTE* list, bool bFirstOnly)
{
    if (!OnBoard(file, rank) || b.WhiteKingSquare() < 0)
        return 0;
    const int square = MakeSquare(file, rank);
    const signed char checker = b.m_chWhiteKingChecker;
    if (IsWhiteInCheck(b) && checker != square) {
        if (!predicatesteps::CanWhiteKingTakeSafely(b, square))
            return 0;
        list[0] = static_cast<BYTE>(b.WhiteKingSquare());
        return 1;
    }
    TArrival candidates[kMaxSafeArrivalEntries];
    const int count = CollectArrivals(b, square, candidates);
    for (int i = 0; i < count; ++i)
        list[i] = static_cast<BYTE>(candidates[i].from);
    int accepted = 0;
    for (int i = 0; i < count; ++i) {
        if (!ArrivesSafely(b, candidates[i]))
            continue;
        list[accepted++] = static_cast<BYTE>(candidates[i].from);
        if (bFirstOnly)
            break;
    }
    return accepted;
}

bool IsBishopNear(const TChessboard& b, int f, int r, int kf, int kr)
{
    const int adf = std::abs(f - kf), adr = std::abs(r - kr);
    if (adf == 0 || adr == 0)
        return std::max(adf, adr) <= 2;
    if (std::abs(adf - adr) > 2)
        return false;
    return std::max(adf, adr) < 3 || predicatesteps::DoesDiagonalWalkReachKing(b, f, r, kf, kr);
}

// Rates a move as the route filter reads it: 1 playable, 0 illegal, -1 to be tried.
int RateLegality(const TChessboard& b, const TMove& move)
{
    const BYTE rate = b.IsWhiteMoveLegalFast(move);
    return rate == 255 ? -1 : rate;
}

// The exposure test runs when White's force is thin, or on the edge with Black's
// pawns low.
bool NeedsExposureTest(const TChessboard& b)
{
    const int pieces = WhiteOfficers(b);
    if (pieces == 1 || (pieces == 2 && b.m_nWhiteQueens + b.m_nWhiteRooks == 0))
        return true;
    if (!(b.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) ||
        BlackOfficers(b) == 0)
        return false;
    int lowPawns = 0;
    for (int s = 0; s < 24; ++s)
        lowPawns += (b.m_aBoard[s] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN ? 1 : 0;
    return lowPawns >= 3;
}

// A check that leaves the checking man hanging.
bool IsCheckingManExposed(const TChessboard& b, const TMove& move)
{
    const int tf = SquareFile(move.to), tr = SquareRank(move.to);
    TChessboard lifted = b;
    lifted.m_bPieceSquaresValid = 0;
    lifted.m_aBoard[move.from] = PIECE_EMPTY;
    if (lifted.IsSquareAttackedByBlackExceptKing(tf, tr))
        return true;
    const int k = b.BlackKingSquare();
    return k >= 0 && KingDistance(k, move.to) == 1 && !lifted.IsSquareAttackedByWhiteScanningLines(tf, tr);
}

// Key of a playable move in the route filter's list (0 when it stops the step
// outright, 2 for a check), or -1 when it does not enter the list.
int KeyOfPlayableMove(TChessboard& b, const TMove& move, int a, int bSq)
{
    if (move.to == a || (move.to == bSq && bSq == a - 8))
        return 0;
    bool bCovers = false;
    {
        const TSquareLift lift(b, a);
        bCovers = DoesWhiteMoveAttackSquare(b, move, bSq);
    }
    if (bCovers)
        return 0;
    if (DoesWhiteMovePinBlackMan(b, move, a, bSq) && !IsPinningMoveRefuted(b, move, a, bSq))
        return 0;
    return DoesWhiteMoveGiveCheck(b, move) ? 2 : -1;
}

// Key of a castling or en passant move by its trial on the child slot, or -1.
int KeyOfTriedMove(TChessboard& b, const TMove& move, int a, int bSq)
{
    if (!predicatesteps::HasChildSlot(b))
        return -1;
    TChessboard* child = PrepareChildSlot(b);
    TMove tried = move;
    if (!MakeWhiteMove(*child, tried))
        return -1;
    const BYTE man = child->m_aBoard[a];
    child->m_aBoard[a] = PIECE_EMPTY;
    const bool bCovers = child->IsSquareAttackedByWhiteScanningLines(SquareFile(bSq), SquareRank(bSq));
    child->m_aBoard[a] = man;
    if (bCovers)
        return 0;
    return child->m_chBlackKingChecker != NO_CHECKER ? 2 : -1;
}

} // namespace

bool FindWhitePieceSafelyReachingSquare(const TChessboard& board, int file, int rank, BYTE* list)
{
    return FindSafeArrivals(board, file, rank, list, true) != 0;
}

BYTE ListWhitePiecesSafelyReachingSquare(const TChessboard& board, int file, int rank, BYTE* list)
{
    return static_cast<BYTE>(FindSafeArrivals(board, file, rank, list, false));
}

bool IsWhitePieceNearBlackKing(const TChessboard& board, int file, int rank)
{
    const int k = board.BlackKingSquare();
    if (k < 0 || !OnBoard(file, rank))
        return false;
    const int kf = SquareFile(k), kr = SquareRank(k);
    const int adf = std::abs(file - kf), adr = std::abs(rank - kr);
    switch (board.m_aBoard[MakeSquare(file, rank)]) {
    case WHITE_PAWN: return rank <= kr && kr <= rank + 2 && adf <= 2;
    case WHITE_KNIGHT: return std::max(adf, adr) <= 3 && adf + adr <= 5;
    case WHITE_ROOK: return predicatesteps::IsRookNear(board, file, rank, kf, kr);
    case WHITE_BISHOP: return IsBishopNear(board, file, rank, kf, kr);
    case WHITE_QUEEN: return predicatesteps::IsRookNear(board, file, rank, kf, kr) || IsBishopNear(board, file, rank, kf, kr);
    default: return false;
    }
}

BYTE FilterWhiteMovesAlongRoute(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, TMove* out)
{
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank) || board.WhiteKingSquare() < 0)
        return 0;
    const int a = MakeSquare(fromFile, fromRank), bSq = MakeSquare(toFile, toRank);
    if (IsWhiteInCheck(board))
        return GenerateWhiteRouteMovesOutOfCheck(board, a, bSq, out);
    const bool bExposure = NeedsExposureTest(board);
    BYTE n = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(board.m_aBoard[s]))
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE count = board.GenerateWhitePieceMoves(s, moves);
        for (BYTE i = 0; i < count && n < kMaxCountedMoves; ++i) {
            TMove move = moves[i];
            move.key = 0;
            const int rate = RateLegality(board, move);
            if (rate == 0)
                continue;
            const int key = rate > 0 ? KeyOfPlayableMove(board, move, a, bSq) : KeyOfTriedMove(board, move, a, bSq);
            if (key < 0)
                continue;
            move.key = static_cast<signed char>(key);
            // Every key-0 entry is tested, the tried castling and en passant
            // ones too; a key-2 entry only when its check was found without a trial.
            if (bExposure) {
                if (key == 0 && IsMovedManExposed(board, move))
                    move.key = 1;
                else if (key == 2 && rate > 0 && IsCheckingManExposed(board, move))
                    move.key = 1;
            }
            out[n++] = move;
        }
    }
    std::stable_sort(out, out + n,
                     [](const TMove& x, const TMove& y) { return static_cast<BYTE>(x.key) < static_cast<BYTE>(y.key); });
    return n;
}
