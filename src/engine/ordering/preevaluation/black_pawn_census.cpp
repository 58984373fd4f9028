// The census of the black pawns: which ones White attacks, which of them it
// can win, which low pawns Black cannot save, and how near the white king
// stands to the pawns no black pawn protects.
#include "engine/ordering/preevaluation/black_pawn_census.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/black_attack_reach.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"

namespace {

constexpr int kLowRanksEnd = 24; // squares of ranks 1 to 3

// The black man on s cannot go to t: a pin holds it off that line.
bool IsHeldOffLine(const TChessboard& b, int s, int t) { return attackscan::IsPinnedOffLine<false>(b, s, t); }

// The pawn on p can take nothing: every white man diagonally below it stands
// off the line of a pin that holds the pawn.
bool CannotPawnCapture(const TChessboard& b, int p)
{
    const int f = SquareFile(p), r = SquareRank(p);
    if (r == 0)
        return true;
    for (const int side : {-1, 1}) {
        if (!OnBoard(f + side, r - 1))
            continue;
        const int t = MakeSquare(f + side, r - 1);
        if (IsWhitePiece(b.m_aBoard[t]) && !IsHeldOffLine(b, p, t))
            return false;
    }
    return true;
}

// The pawn on p cannot advance: held by a pin off its file, blocked, or the
// square below covered by White and not by Black (the pawn lifted for both).
bool CannotPawnAdvance(TChessboard& b, int p)
{
    const int below = p - 8;
    if (below < 0 || IsHeldOffLine(b, p, below) || b.m_aBoard[below] != PIECE_EMPTY)
        return true;
    const BYTE pawn = b.m_aBoard[p];
    b.m_aBoard[p] = PIECE_EMPTY;
    const int f = SquareFile(below), r = SquareRank(below);
    const bool bCovered = b.IsSquareAttackedByWhiteScanningLines(f, r) && !b.IsSquareAttackedByBlack(f, r);
    b.m_aBoard[p] = pawn;
    return bCovered;
}

// The pin test is left out for men a pin cannot freeze here: the king, a pawn
// on the king's file free to advance, and the pawns diagonally below the king
// where a pin along that diagonal cannot hold them.
bool IsFrozenDefender(const TChessboard& b, int d)
{
    const BYTE man = b.m_aBoard[d];
    if (man == BLACK_KING)
        return false;
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    const int f = SquareFile(d), r = SquareRank(d);
    if (IsBlackPawnByte(man)) {
        if (f == kf && d >= 8 && b.m_aBoard[d - 8] == PIECE_EMPTY)
            return false;
        if (r == kr - 1 && f == kf - 1 && (kf == 1 || (OnBoard(f - 1, r - 1) && IsWhitePiece(b.m_aBoard[MakeSquare(f - 1, r - 1)]))))
            return false;
        if (r == kr - 1 && f == kf + 1 && (kf == 6 || (OnBoard(f + 1, r - 1) && IsWhitePiece(b.m_aBoard[MakeSquare(f + 1, r - 1)]))))
            return false;
    }
    return b.IsBlackPieceFrozenByPin(f, r) != 0;
}

// No black man but the pawn itself, free of a freezing pin, comes to the
// pawn's square within two moves.
bool HasNoDefenderInTime(const TChessboard& b, int p)
{
    for (int d = 0; d < 64; ++d) {
        if (d == p || !IsBlackPiece(b.m_aBoard[d]) || IsFrozenDefender(b, d))
            continue;
        if (CanBlackPieceReachSquareInTwoMoves(b, d, p))
            return false;
    }
    return true;
}

bool IsLostForBlack(TChessboard& b, int p) { return CannotPawnCapture(b, p) && CannotPawnAdvance(b, p) && HasNoDefenderInTime(b, p); }

// One pawn of the census; answers its number of white attackers.
int SurveyPawn(TChessboard& b, int p, TBlackPawnCensus& census)
{
    const int f = SquareFile(p), r = SquareRank(p);
    BYTE attackers[kMaxAttackListEntries];
    int n = b.ListUnpinnedWhiteAttackersExceptKing(f, r, attackers);
    const int wk = b.WhiteKingSquare(), bk = b.BlackKingSquare();
    if (wk >= 0 && KingDistance(wk, p) <= 1)
        attackers[n++] = static_cast<BYTE>(wk);
    const bool bProtected = IsBlackPawnProtected(b, p);
    const bool bNextToBlackKing = bk >= 0 && KingDistance(bk, p) <= 1;
    if (n > 0) {
        ++census.attacked;
        census.attackedLow = static_cast<BYTE>(census.attackedLow + (p < kLowRanksEnd ? 1 : 0));
        const bool bPawnTakes = r >= 2 && (HoldsWhitePawn(b, f - 1, r - 1) || HoldsWhitePawn(b, f + 1, r - 1));
        const bool bWinnable =
            bPawnTakes ||
            (!bProtected && (n >= 2 || (!bNextToBlackKing && IsCaptureSafeFromPromotion(b, attackers[0] & 63, p))));
        if (bWinnable) {
            ++census.winnable;
            if (p < kLowRanksEnd) {
                ++census.winnableLow;
                if (IsLostForBlack(b, p))
                    ++census.lostLow;
            }
        }
    }
    const BYTE d = static_cast<BYTE>(wk >= 0 ? KingDistance(wk, p) : 8);
    if (!bProtected && d < census.nearestFree && !bNextToBlackKing)
        census.nearestFree = d;
    if (!bProtected && d < census.nearestUnprotected)
        census.nearestUnprotected = d;
    return n;
}

} // namespace

bool IsBlackPawnProtected(const TChessboard& board, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r >= 6)
        return false;
    for (const int side : {-1, 1}) {
        if (!OnBoard(f + side, r + 1))
            continue;
        const int q = MakeSquare(f + side, r + 1);
        if (IsBlackPawnByte(board.m_aBoard[q]) && !IsHeldOffLine(board, q, square))
            return true;
    }
    return false;
}

BYTE SurveyBlackPawns(TChessboard& board, TBlackPawnCensus& census, const TSquareList24* pawns)
{
    census = TBlackPawnCensus{};
    int result = 0;
    if (pawns != nullptr) {
        // A copy: the caller's list stays as it is whatever the survey does.
        const TSquareList24 list = *pawns;
        for (const BYTE p : list)
            if (p < 64 && IsBlackPawnByte(board.m_aBoard[p]))
                result += SurveyPawn(board, p, census);
    } else {
        for (int p = 0; p < 64; ++p)
            if (IsBlackPawnByte(board.m_aBoard[p]))
                result += SurveyPawn(board, p, census);
    }
    return static_cast<BYTE>(std::min(result, 255));
}

bool IsCaptureSafeFromPromotion(TChessboard& board, int a, int b)
{
    const int bk = board.BlackKingSquare();
    for (int l = 8; l < 16; ++l) {
        if (l == b || !IsBlackPawnByte(board.m_aBoard[l]))
            continue;
        const int g = SquareFile(l);
        int targets[3];
        int count = 0;
        if (board.m_aBoard[l - 8] == PIECE_EMPTY)
            targets[count++] = l - 8;
        if (g > 0 && IsWhitePiece(board.m_aBoard[l - 9]))
            targets[count++] = l - 9;
        if (g < 7 && IsWhitePiece(board.m_aBoard[l - 7]))
            targets[count++] = l - 7;
        for (int i = 0; i < count; ++i) {
            const int t = targets[i];
            // The capture is made on the position itself and taken back whole.
            const TRecordRestoreGuard restore(board);
            MoveManForTest(board, a, b);
            board.m_aBoard[l] = PIECE_EMPTY;
            LowerCountOfLiftedMan(board, l, BLACK_PAWN);
            const bool bUncovered = !board.IsSquareAttackedByWhiteScanningLines(SquareFile(t), SquareRank(t)) &&
                                    (bk < 0 || !board.IsSquareAttackedByWhite(SquareFile(bk), SquareRank(bk)));
            if (bUncovered)
                return false;
        }
    }
    return true;
}
