// Who guards a pawn's promotion: the squares a pawn reaches, a man taken off
// the board with its counters, the one white man that alone guards a black
// pawn's promotion square, and the black move that gives up the only guard of
// a white pawn's (declared in board/promotion_guards.h).
#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/chessboard.h"
#include "board/promotion_guards.h"
#include "board/square_geometry.h"

namespace {

// The promotion squares of the black pawn on `pawn` (second rank): below,
// then the captures towards the a-file and the h-file; -1 where there is none.
void BlackPromotionSquares(const TChessboard& board, int pawn, int (&targets)[3])
{
    PawnTargets(board.m_aBoard, pawn, -8, [](BYTE man) { return IsWhitePiece(man); }, targets);
}

// For the guard test of a black pawn's promotion on t: every other
// promotion square is covered by White, and, with the guard lifted, by no
// unpinned black man.
bool AreOtherPromotionSquaresCovered(const TChessboard& board, int guard, const int (&targets)[3], int t)
{
    for (const int u : targets) {
        if (u < 0 || u == t)
            continue;
        if (!board.IsSquareAttackedByWhite(SquareFile(u), SquareRank(u)))
            return false;
        TChessboard emptied = board;
        emptied.m_aBoard[guard] = PIECE_EMPTY;
        BYTE attacker = 0;
        if (emptied.FindUnpinnedBlackAttackerExceptKing(SquareFile(u), SquareRank(u), &attacker))
            return false;
    }
    return true;
}

// The man on `guard` attacks t, and once it is gone neither side can take on t.
bool IsSoleGuardOfSquare(const TChessboard& board, int pawn, int guard, int t)
{
    TChessboard lifted = board;
    LiftManWithCounters(lifted, pawn);
    if (!DoesPieceAttackSquare(lifted, t, guard))
        return false;
    TChessboard bare = lifted;
    bare.m_aBoard[guard] = PIECE_EMPTY;
    BYTE man = 0;
    if (bare.FindUnpinnedBlackAttacker(SquareFile(t), SquareRank(t), &man))
        return false;
    LiftManWithCounters(lifted, guard);
    return lifted.FindUnpinnedWhiteAttacker(SquareFile(t), SquareRank(t), &man) == 0;
}

// Black's guards of q other than the moving man: unpinned men (x-ray men
// behind them too) and the king next to an unattacked q.
bool HasOtherGuard(const TChessboard& board, int q, int from)
{
    BYTE guards[kMaxAttackListEntries];
    const BYTE n = board.ListUnpinnedBlackAttackersExceptKingWithXRays(SquareFile(q), SquareRank(q), guards);
    for (BYTE i = 0; i < n; ++i)
        if (guards[i] != from)
            return true;
    const int king = board.BlackKingSquare();
    return king >= 0 && KingDistance(king, q) == 1 &&
           !board.IsSquareAttackedByWhiteScanningLines(SquareFile(q), SquareRank(q));
}

// After the man moved to `to`: it still sees q along one of its lines.
bool StillGuards(const BYTE* squares, BYTE man, int to, int q, int pawn)
{
    const bool bFile = SquareFile(to) == SquareFile(pawn) && to != q;
    const bool bEighth = SquareRank(to) == 7 && to != q;
    const bool bDiagonal = AreOnDiagonal(to, q);
    bool bLine = false;
    switch (man) {
    case BLACK_BISHOP: bLine = bDiagonal; break;
    case BLACK_ROOK: bLine = bFile || bEighth; break;
    case BLACK_QUEEN: bLine = bFile || bEighth || bDiagonal; break;
    default: return false;
    }
    return bLine && IsPathClear(squares, to, q);
}

} // namespace

void LiftManWithCounters(TChessboard& board, int square)
{
    const BYTE man = board.m_aBoard[square];
    board.m_aBoard[square] = PIECE_EMPTY;
    auto unlist = [&](BYTE* listed, BYTE& counter) {
        if (board.m_bPieceSquaresValid && listed[0] == square)
            listed[0] = listed[1];
        --counter;
    };
    switch (man) {
    case WHITE_QUEEN: --board.m_nWhiteQueens; break;
    case WHITE_ROOK: unlist(board.m_aWhiteRookSquares, board.m_nWhiteRooks); break;
    case WHITE_BISHOP: unlist(board.m_aWhiteBishopSquares, board.m_nWhiteBishops); break;
    case WHITE_KNIGHT: unlist(board.m_aWhiteKnightSquares, board.m_nWhiteKnights); break;
    case WHITE_PAWN: --board.m_nWhitePawns; break;
    case BLACK_QUEEN: --board.m_nBlackQueens; break;
    case BLACK_ROOK: --board.m_nBlackRooks; break;
    case BLACK_BISHOP: --board.m_nBlackBishops; break;
    case BLACK_KNIGHT: --board.m_nBlackKnights; break;
    case BLACK_PAWN:
    // A marked pawn is counted as a pawn.
    case BLACK_PAWN | BLACK_PAWN_NO_PUSH: --board.m_nBlackPawns; break;
    default: break;
    }
}

bool IsOnlyGuardOfBlackPromotion(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    for (int pawn = 8; pawn < 16; ++pawn) {
        const BYTE man = board.m_aBoard[pawn];
        if (!IsBlackPiece(man) || PieceType(man) != TYPE_PAWN)
            continue;
        int targets[3];
        BlackPromotionSquares(board, pawn, targets);
        const int found = (targets[0] >= 0) + (targets[1] >= 0) + (targets[2] >= 0);
        for (const int t : targets) {
            if (t < 0 || !IsSoleGuardOfSquare(board, pawn, square, t))
                continue;
            if (found == 1 || AreOtherPromotionSquaresCovered(board, square, targets, t))
                return true;
            break;
        }
    }
    return false;
}

bool DoesBlackMoveReleasePromotionSquare(const TChessboard& board, const TMove& move, int pawn)
{
    const int q = pawn + 8;
    if (q > 63 || move.to == q || move.from == board.BlackKingSquare() || move.from == q ||
        board.m_aBoard[q] != PIECE_EMPTY)
        return false;
    TChessboard lifted = board;
    lifted.m_aBoard[pawn] = PIECE_EMPTY;
    if (!DoesPieceAttackSquare(lifted, q, move.from) || HasOtherGuard(lifted, q, move.from))
        return false;
    const BYTE man = board.m_aBoard[move.from];
    if (man == BLACK_KNIGHT)
        return true;
    if (man != BLACK_BISHOP && man != BLACK_ROOK && man != BLACK_QUEEN)
        return false;
    TChessboard moved = board;
    moved.m_aBoard[move.from] = PIECE_EMPTY;
    return !StillGuards(moved.m_aBoard, man, move.to, q, pawn);
}
