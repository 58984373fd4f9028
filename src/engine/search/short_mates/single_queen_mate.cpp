// The single-queen-mate heuristic: the pattern in which White's only active
// force is one queen (present or about to be promoted) against locked black
// men, its candidate mating squares, the lists of fixed men, and the
// restriction of White's legal moves under it (members declared in
// board/chessboard.h).
#include "engine/search/short_mates/single_queen_mate.h"

#include <algorithm>
#include <cstdlib>

#include "board/chessboard.h"
#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/special_heuristics.h"
#include "engine/search/make_move/lifted_man.h"
#include "engine/search/probes/child_passes.h"
#include "engine/search/search_context.h"
#include "board/black_attack_reach.h"
#include "board/black_checking_moves.h"
#include "board/boxed_white_pieces.h"
#include "board/capture_safety.h"
#include "board/locked_positions.h"
#include "board/pawn_races.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

constexpr WORD kMinPliesForPattern = 8;
constexpr DWORD kNoMateSquares = 255;
constexpr BYTE kNoPatternMode = 0xFF;

// The first two conditions of a safe promotion square: White guards it when the
// black king stands next to it, and no black man but the king takes there.
bool IsPromotionSquareFreeOfTakers(TChessboard& b, int pawn, int t)
{
    TLiftedMan lifted(b, pawn);
    const int k = b.BlackKingSquare();
    const int tf = SquareFile(t), tr = SquareRank(t);
    if (k >= 0 && KingDistance(k, t) == 1 && !b.IsSquareAttackedByWhiteScanningLines(tf, tr))
        return false;
    BYTE attacker[kMaxAttackListEntries];
    return !b.FindUnpinnedBlackAttackerExceptKing(tf, tr, attacker);
}

// A capture on t that a second white pawn would take back against at most one black man.
bool IsCaptureBackedByPawn(TChessboard& b, int pawn, int t)
{
    const int other = t - 7 == pawn ? t - 9 : t - 7;
    if (other < 48 || other > 55 || std::abs(SquareFile(other) - SquareFile(t)) != 1 || b.m_aBoard[other] != WHITE_PAWN)
        return false;
    TLiftedMan lifted(b, pawn);
    if (!CanWhitePawnCaptureOnSquare(b, SquareFile(t), SquareRank(t)))
        return false;
    TLiftedMan recapturer(b, other);
    BYTE attackers[kMaxAttackListEntries];
    return b.ListUnpinnedBlackAttackersWithXRays(SquareFile(t), SquareRank(t), attackers) <= 1;
}

bool IsPromotionMoveSafe(TChessboard& b, int pawn, int t, bool bCapture)
{
    if (IsPromotionSquareFreeOfTakers(b, pawn, t))
        return !IsWhiteMoveBlockedByPin(b, pawn, t);
    return bCapture && IsCaptureBackedByPawn(b, pawn, t);
}

// A white pawn on the seventh rank promotes safely.
bool CanSeventhRankPawnPromote(TChessboard& b, int pawn)
{
    const int f = SquareFile(pawn);
    const signed char checker = b.m_chWhiteKingChecker;
    if (checker != NO_CHECKER) {
        if (checker == DOUBLE_CHECK || checker < 56 || checker > 63)
            return false;
        const bool bInFront = (checker == pawn + 7 && f != 0) || (checker == pawn + 9 && f != 7);
        return bInFront && IsPromotionSquareFreeOfTakers(b, pawn, checker) && !IsWhiteMoveBlockedByPin(b, pawn, checker);
    }
    if (b.m_aBoard[pawn + 8] == PIECE_EMPTY && IsPromotionMoveSafe(b, pawn, pawn + 8, false))
        return true;
    if (f != 0 && IsBlackPiece(b.m_aBoard[pawn + 7]) && IsPromotionMoveSafe(b, pawn, pawn + 7, true))
        return true;
    return f != 7 && IsBlackPiece(b.m_aBoard[pawn + 9]) && IsPromotionMoveSafe(b, pawn, pawn + 9, true);
}

// The black king beside the pawn's file on the eighth rank: the push is safe
// when White covers both squares ahead and no black man but the king reaches them.
bool IsPushBesideKingSafe(TChessboard& b, int pawn)
{
    const int ahead = pawn + 8, promotion = pawn + 16;
    if (IsWhiteMoveBlockedByPin(b, pawn, ahead))
        return false;
    TLiftedMan lifted(b, pawn);
    BYTE attacker[kMaxAttackListEntries];
    for (const int s : {ahead, promotion})
        if (!b.IsSquareAttackedByWhiteScanningLines(SquareFile(s), SquareRank(s)) ||
            b.FindBlackAttackerExceptKingMarkPinned(SquareFile(s), SquareRank(s), attacker))
            return false;
    return true;
}

// After the pawn's step to t, Black can neither stop its promotion square nor check.
bool IsSixthRankStepSafe(TChessboard& b, int pawn, int t)
{
    if (b.IsSquareAttackedByBlack(SquareFile(t), SquareRank(t)) || !HasChildSlot(b))
        return false;
    TChessboard* child = PrepareChildSlot(b);
    TMove move;
    move.from = static_cast<BYTE>(pawn);
    move.to = static_cast<BYTE>(t);
    if (!MakeWhiteMove(*child, move))
        return false;
    const int qf = SquareFile(t + 8), qr = SquareRank(t + 8);
    return !child->IsSquareAttackedByBlack(qf, qr) && !CanBlackAttackSquareInOneMove(*child, qf, qr) &&
           !HasBlackCheckingMove(*child);
}

bool CanSixthRankPawnAdvance(TChessboard& b, int pawn)
{
    const int f = SquareFile(pawn);
    const int k = b.BlackKingSquare();
    if (k >= 56 && std::abs(SquareFile(k) - f) == 1)
        return IsPushBesideKingSafe(b, pawn);
    if (f != 0 && IsBlackPiece(b.m_aBoard[pawn + 7]) && b.m_aBoard[pawn + 15] == PIECE_EMPTY &&
        IsSixthRankStepSafe(b, pawn, pawn + 7))
        return true;
    if (f != 7 && IsBlackPiece(b.m_aBoard[pawn + 9]) && b.m_aBoard[pawn + 17] == PIECE_EMPTY &&
        IsSixthRankStepSafe(b, pawn, pawn + 9))
        return true;
    return b.m_aBoard[pawn + 8] == PIECE_EMPTY && b.m_aBoard[pawn + 16] == PIECE_EMPTY &&
           IsSixthRankStepSafe(b, pawn, pawn + 8);
}

// White without a queen, to move: a pawn about to become the queen.
bool HasQueenToCome(TChessboard& b)
{
    for (int s = 48; s < 56; ++s)
        if (b.m_aBoard[s] == WHITE_PAWN && CanSeventhRankPawnPromote(b, s))
            return true;
    if (b.m_chWhiteKingChecker != NO_CHECKER)
        return HasUnstoppableWhitePawnPromotion(b);
    if (b.m_shPliesLeft == 1)
        return false;
    for (int s = 40; s < 48; ++s)
        if (b.m_aBoard[s] == WHITE_PAWN && CanSixthRankPawnAdvance(b, s))
            return true;
    return false;
}

// Every man but the white queen is locked: the black men now (mode 0) or for
// ever (mode 1), White's other men below the black pawns.
bool AreMenLockedWithoutQueen(TChessboard& b, int mode)
{
    int queen = -1;
    for (int s = 0; s < 64 && queen < 0; ++s)
        if (b.m_aBoard[s] == WHITE_QUEEN)
            queen = s;
    if (queen >= 0) {
        b.m_aBoard[queen] = PIECE_EMPTY;
        --b.m_nWhiteQueens;
    }
    TSquareList24 work;
    const bool bLocked = (mode == 0 ? AreBlackPiecesBlockedNow(b, work) : AreBlackPiecesBlockedPermanently(b)) &&
                         AreWhiteMenExceptQueenBlocked(b);
    if (queen >= 0) {
        b.m_aBoard[queen] = WHITE_QUEEN;
        ++b.m_nWhiteQueens;
    }
    return bLocked;
}

bool MatchesPattern(TChessboard& b, int mode, bool bAnyDepth)
{
    if ((!bAnyDepth && b.m_shPliesLeft < kMinPliesForPattern) || BlackOfficers(b) < 2)
        return false;
    bool bFinal = b.m_nWhiteQueens == 1;
    if (!bFinal && b.m_nWhiteQueens == 0 && b.IsWhiteToMove())
        bFinal = HasQueenToCome(b);
    if (!bFinal)
        bFinal = WhiteOfficers(b) == 0 && b.m_nWhitePawns == 1;
    return bFinal && AreMenLockedWithoutQueen(b, mode);
}

// Sets the heuristic for the pattern: with its squares when the black men are
// locked now, else in the locked-for-ever mode.
bool TrySetPattern(TChessboard& b, bool bForDisplay)
{
    TSearchContext* ctx = b.m_pSearchContext;
    if (ctx == nullptr)
        return false;
    if (IsSingleQueenMatePattern(b, 0)) {
        const DWORD packed = GetSingleQueenMateSquares(b);
        ctx->m_singleQueenState.SetTargets(packed);
        ctx->m_foundKeys.ForgetKeys();
        if (packed != kNoMateSquares) {
            b.m_dwSpecialHeuristics |= SH_SINGLEQUEENMATE;
            ctx->m_singleQueenState.SetPatternMode(0);
        }
    }
    if (b.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE)
        return true;
    if (bForDisplay ? IsSingleQueenMatePatternAnyDepth(b) : IsSingleQueenMatePattern(b, 1)) {
        ctx->m_foundKeys.ForgetKeys();
        b.m_dwSpecialHeuristics |= SH_SINGLEQUEENMATE;
        ctx->m_singleQueenState.SetPatternMode(1);
        return true;
    }
    ctx->m_singleQueenState.SetPatternMode(kNoPatternMode);
    return false;
}

// A square on the board that the king could use: no black man but the king on
// it, and White sees it with nothing or with the queen alone.
bool IsOpenForKing(const TChessboard& b, int f, int r)
{
    if (!OnBoard(f, r))
        return false;
    const BYTE man = b.m_aBoard[MakeSquare(f, r)];
    if (IsBlackPiece(man) && man != BLACK_KING)
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
    return n == 0 || (n == 1 && attackers[0] == b.m_byWhiteQueenSquare);
}

// The direction code of the mating square: +-1 or 2 sideways, +-8 or 16 up and down; 0 none.
int FindMateDirection(const TChessboard& b, int x, int y)
{
    const auto open = [&](int f, int r) { return IsOpenForKing(b, f, r); };
    for (const int h : {-1, 1}) {
        const int a = x + h, c = x - h;
        if (!open(a, y) || open(c, y + 1) || open(c, y - 1) || open(x, y + 1) || open(x, y - 1))
            continue;
        const bool up = open(a, y + 1), down = open(a, y - 1);
        if (up != down)
            return h;
        if (!up)
            return 2;
    }
    for (const int h : {-1, 1}) {
        const int c1 = y + h, d = y - h;
        if (!open(x, c1) || open(x - 1, d) || open(x + 1, d) || open(x - 1, y) || open(x + 1, y))
            continue;
        const bool left = open(x - 1, c1), right = open(x + 1, c1);
        if (left != right)
            return 8 * h;
        if (!left)
            return 16;
    }
    return 0;
}

bool IsTargetFreeOfBlackGuards(const TChessboard& b, int f, int r)
{
    BYTE attacker[kMaxAttackListEntries];
    return OnBoard(f, r) && !b.FindBlackAttackerExceptKingMarkPinned(f, r, attacker);
}

} // namespace

int CompareSingleQueenMateSquares(BYTE a, BYTE b)
{
    if (IsCornerSquare(a))
        return 1;
    if (IsCornerSquare(b))
        return -1;
    return KingEdgeDistance(SquareFile(b), SquareRank(b)) - KingEdgeDistance(SquareFile(a), SquareRank(a));
}

bool TrySetSingleQueenMateHeuristic(TChessboard& board) { return TrySetPattern(board, false); }

bool TrySetSingleQueenMateHeuristicForDisplay(TChessboard& board) { return TrySetPattern(board, true); }

bool IsSingleQueenMatePattern(TChessboard& board, int mode) { return MatchesPattern(board, mode, false); }

bool IsSingleQueenMatePatternAnyDepth(TChessboard& board) { return MatchesPattern(board, 1, true); }

DWORD GetSingleQueenMateSquares(const TChessboard& board)
{
    BYTE squares[64];
    int n = 0;
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r)
            if (IsSingleQueenMateSquare(board, f, r))
                squares[n++] = static_cast<BYTE>(MakeSquare(f, r));
    std::stable_sort(squares, squares + n, [](BYTE a, BYTE b) { return CompareSingleQueenMateSquares(a, b) < 0; });
    DWORD packed = kNoMateSquares;
    for (int i = 0; i < n && i < 4; ++i)
        packed = packed * 256 + squares[i];
    return packed;
}

bool IsSingleQueenMateSquare(const TChessboard& board, int file, int rank)
{
    if (!IsOpenForKing(board, file, rank))
        return false;
    switch (const int c = FindMateDirection(board, file, rank)) {
    case 1:
    case -1: return IsTargetFreeOfBlackGuards(board, file + 2 * c, rank);
    case 8:
    case -8: return IsTargetFreeOfBlackGuards(board, file, rank + 2 * (c / 8));
    case 2: return IsTargetFreeOfBlackGuards(board, file - 2, rank) || IsTargetFreeOfBlackGuards(board, file + 2, rank);
    case 16: return IsTargetFreeOfBlackGuards(board, file, rank + 2) || IsTargetFreeOfBlackGuards(board, file, rank - 2);
    default: return false;
    }
}

bool IsAnySquareFarFromWhiteKing(const TChessboard& board, DWORD packedSquares)
{
    const int king = board.WhiteKingSquare();
    if (king < 0)
        return false;
    for (int i = 0; i < 4; ++i) {
        const BYTE s = static_cast<BYTE>(packedSquares >> (8 * i));
        if (s == 0xFF || s > 63)
            return false;
        if (KingDistance(s, king) > 2)
            return true;
    }
    return false;
}
