// Promotion tests of the scoring-pass set-up: a promotion forced without a
// given man, another pawn's safe move, a weak promotion guard, and the
// rook-against-pawns pattern.
#include "engine/ordering/preevaluation/promotion_pattern_predicates.h"

#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

// a and the king's square share a line with nothing between them.
bool IsOpenLineToKing(const TChessboard& b, int a, int king)
{
    return king >= 0 && AreAligned(a, king) && IsPathClear(b.m_aBoard, a, king);
}

// The white king's checker field without the man just lifted; false when the
// king would be in a check the position never allowed (a second checker
// uncovered while the king was in single check, or more).
bool RecomputeWhiteKingChecker(TChessboard& b, signed char kept)
{
    const int wk = b.WhiteKingSquare();
    BYTE checkers[kMaxMarkedAttackEntries];
    const BYTE n = b.ListBlackAttackersExceptKingMarkPinned(SquareFile(wk), SquareRank(wk), checkers);
    if (n == 0)
        b.m_chWhiteKingChecker = NO_CHECKER;
    else if (n == 1)
        b.m_chWhiteKingChecker = static_cast<signed char>(checkers[0] & 0x3F);
    else if (n == 2 && kept == DOUBLE_CHECK)
        b.m_chWhiteKingChecker = DOUBLE_CHECK;
    else
        return false;
    return true;
}

// The black pawns on the second to seventh ranks, from a2 on.
int ListBlackPawns(const TChessboard& b, BYTE (&pawns)[48])
{
    int n = 0;
    for (int s = 8; s < 56; ++s)
        if (IsBlackPawnByte(b.m_aBoard[s]))
            pawns[n++] = static_cast<BYTE>(s);
    return n;
}

// Up the file from the second rank, a black pawn with another right above it
// or one square above that.
bool HasDoubledPawnsUpFile(const TChessboard& b, int f)
{
    for (int c = 1; c < 5;) {
        if (HoldsBlackPawn(b, f, c)) {
            if (HoldsBlackPawn(b, f, c + 1) ||
                (b.m_aBoard[MakeSquare(f, c + 1)] == PIECE_EMPTY && HoldsBlackPawn(b, f, c + 2)))
                return true;
            c += 1;
        } else {
            c += 2;
        }
    }
    return false;
}

// The files next to f hold no black pawn below the eighth rank, except from
// rank index `blockedFrom` up with a white pawn right below it, and no white
// pawn on the second or third rank.
bool AreNeighbourFilesQuiet(const TChessboard& b, int f, int blockedFrom, int blockedTo)
{
    for (const int g : {f - 1, f + 1}) {
        if (g < 0 || g > 7)
            continue;
        for (int r = 0; r <= 6; ++r)
            if (HoldsBlackPawn(b, g, r) && !(r >= blockedFrom && r <= blockedTo && HoldsWhitePawn(b, g, r - 1)))
                return false;
        if (HoldsWhitePawn(b, g, 1) || HoldsWhitePawn(b, g, 2))
            return false;
    }
    return true;
}

} // namespace

bool CanWhiteForcePawnPromotionWithout(TChessboard& board, int a)
{
    const int wk = board.WhiteKingSquare(), bk = board.BlackKingSquare();
    if (a < 0 || a >= 64 || wk < 0 || bk < 0)
        return false;
    // The whole record comes back, the piece-square lists in their order.
    const signed char kept = board.m_chWhiteKingChecker;
    const TRecordRestoreGuard restore(board);
    const BYTE man = board.m_aBoard[a];
    board.m_aBoard[a] = PIECE_EMPTY;
    LowerCountOfLiftedMan(board, a, man);
    const bool bKingLine = IsOpenLineToKing(board, a, wk);
    if ((bKingLine || (man == BLACK_KNIGHT && IsKnightJump(a, wk))) && !RecomputeWhiteKingChecker(board, kept))
        return false;
    if (board.IsWhiteToMove() && IsOpenLineToKing(board, a, bk) &&
        board.IsSquareAttackedByWhite(SquareFile(bk), SquareRank(bk)))
        return false;
    return CanWhiteForcePawnPromotion(board) != 0;
}

bool HasOtherWhitePawnSafeMove(const TChessboard& board, int b)
{
    for (int c = b & ~7; c < 56; ++c) {
        if (c == b || board.m_aBoard[c] != WHITE_PAWN)
            continue;
        const int f = SquareFile(c), r = SquareRank(c);
        if (board.m_aBoard[c + 8] == PIECE_EMPTY && !board.IsSquareAttackedByBlack(f, r + 1))
            return true;
        for (const int side : {-1, 1})
            if (OnBoard(f + side, r + 1) && IsBlackPiece(board.m_aBoard[c + 8 + side]) &&
                !board.IsSquareAttackedByBlack(f + side, r + 1))
                return true;
    }
    return false;
}

BYTE FindWeakPromotionGuard(const TChessboard& board)
{
    BYTE result = NO_SQUARE;
    const int bk = board.BlackKingSquare();
    const auto nextToBlackKing = [&](int s) { return bk >= 0 && KingDistance(bk, s) == 1; };
    for (int w = 48; w < 56; ++w) {
        if (board.m_aBoard[w] != WHITE_PAWN)
            continue;
        const int q = w + 8;
        const int f = SquareFile(w);
        if (board.m_aBoard[q] != PIECE_EMPTY || (board.IsPinnedToWhiteKing(f, 6) && board.m_byWhiteKingFile != f))
            continue;
        BYTE guards[kMaxMarkedAttackEntries];
        const BYTE n = board.ListUnpinnedBlackAttackersExceptKingWithXRays(f, 7, guards);
        if (n == 0)
            return 0;
        if (n != 1)
            continue;
        const int g = guards[0] & 0x3F;
        const int gf = SquareFile(g), gr = SquareRank(g);
        if ((!nextToBlackKing(q) || board.IsSquareAttackedByWhite(f, 7)) && !board.IsSquareAttackedByBlackExceptKing(gf, gr) &&
            (!nextToBlackKing(g) || board.IsSquareAttackedByWhite(gf, gr)))
            result = static_cast<BYTE>(g);
    }
    return result;
}

bool IsRookAgainstPawnsPattern(const TChessboard& board, BYTE* files)
{
    if (!board.m_bPieceSquaresValid || board.m_nBlackPawns < 3 || board.m_nWhiteRooks == 0)
        return false;
    const int rook = board.m_aWhiteRookSquares[0];
    if (rook >= 64 || SquareRank(rook) != 0)
        return false;
    BYTE pawns[48];
    const int n = ListBlackPawns(board, pawns);
    if (n < 2 || SquareRank(pawns[0]) != 1)
        return false;
    const int p1 = pawns[1];
    if (rook == pawns[0] - 8) {
        if (SquareRank(p1) != 1)
            return false;
    } else {
        const int f1 = SquareFile(p1), r1 = SquareRank(p1);
        if (r1 > 2 || HoldsWhitePawn(board, f1, r1 - 1) || HoldsWhitePawn(board, f1 - 1, r1 - 1) ||
            HoldsWhitePawn(board, f1 + 1, r1 - 1))
            return false;
    }
    if (board.m_byWhiteKingRank >= board.m_byBlackKingRank)
        return false;
    int f = -1;
    for (int i = 0; i < n && f < 0; ++i)
        if (SquareRank(pawns[i]) == 1 && HasDoubledPawnsUpFile(board, SquareFile(pawns[i])))
            f = SquareFile(pawns[i]);
    if (f < 0 || !(HoldsBlackPawn(board, f, 2) || HoldsBlackPawn(board, f, 3)) || !AreNeighbourFilesQuiet(board, f, 5, 6))
        return false;
    int h = -1, low = 0;
    for (int i = 0; i < n && h < 0; ++i)
        if (SquareFile(pawns[i]) != f && !HoldsWhitePawn(board, SquareFile(pawns[i]), SquareRank(pawns[i]) - 1)) {
            h = SquareFile(pawns[i]);
            low = SquareRank(pawns[i]) + 2;
        }
    if (h < 0 || !AreNeighbourFilesQuiet(board, h, low, 6))
        return false;
    if (files != nullptr) {
        files[0] = static_cast<BYTE>(f);
        files[1] = static_cast<BYTE>(h);
    }
    return true;
}
