// Black pawns held by a white bishop: Black has nothing useful to move but
// pawns, and three of them can only step onto squares a white bishop covers
// (declared in engine/heuristics/predicates/bishop_held_pawns.h).
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/chessboard.h"
#include "engine/search/probes/null_move_probes.h"
#include "board/capture_safety.h"
#include "engine/heuristics/predicates/bishop_held_pawns.h"
#include "engine/search/probes/piece_win_predicates.h"

namespace {

constexpr WORD kMinPliesForHeldPawns = 16;

// White passed while in check: the black man on the checker's square may take
// the king, and any black man but the king with a legal move counts.
bool HasMoveAfterPassInCheck(const TChessboard& b)
{
    const int checker = b.m_pParent->m_chWhiteKingChecker;
    // A double check (64) records no checker square: both checkers then need a legal move like any man.
    if (checker >= 0 && checker < 64 && IsBlackPiece(b.m_aBoard[checker]))
        return true;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(b.m_aBoard[s]) || b.m_aBoard[s] == BLACK_KING)
            continue;
        TMove moves[kMaxMovesPerMan];
        if (b.FilterLegalBlackMoves(moves, b.GenerateBlackPieceMoves(s, moves)) != 0)
            return true;
    }
    return false;
}

// The push of the pawn on (f, r) is not barred by a pin to its king.
bool IsPushPinLegal(const TChessboard& b, int f, int r)
{
    const int k = b.BlackKingSquare();
    const int pawn = MakeSquare(f, r);
    return k < 0 || !AreAligned(pawn, k) || SquareFile(k) == f || !b.IsPinnedToBlackKing(f, r);
}

// A black pawn beside the pawn guards its push square.
bool IsPushSquareGuardedByNeighbourPawn(const TChessboard& b, int f, int r)
{
    const int push = MakeSquare(f, r - 1);
    for (const int side : {-1, 1}) {
        const int nf = f + side;
        if (nf < 0 || nf > 7 || !IsBlackPawnByte(b.m_aBoard[MakeSquare(nf, r)]))
            continue;
        if (!IsBlackMoveBlockedByPin(b, MakeSquare(nf, r), push))
            return true;
    }
    return false;
}

// An unpinned white bishop covers the square.
bool IsSquareCoveredByWhiteBishop(const TChessboard& b, int square)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = b.ListUnpinnedWhiteAttackersExceptKing(SquareFile(square), SquareRank(square), attackers);
    for (BYTE i = 0; i < count; ++i)
        if (b.m_aBoard[attackers[i] & 63] == WHITE_BISHOP)
            return true;
    return false;
}

bool CanPawnTakeWhiteMan(const TChessboard& b, int f, int r)
{
    for (const int side : {-1, 1})
        if (f + side >= 0 && f + side <= 7 && r > 0 && IsWhitePiece(b.m_aBoard[MakeSquare(f + side, r - 1)]))
            return true;
    return false;
}

} // namespace

bool HasBlackNonKingSafeMove(TChessboard& board)
{
    if (board.IsWhiteToMove()) {
        TChessboard* pass = MakeWhitePassOnChildCopy(board);
        return pass != nullptr && HasBlackNonKingSafeMove(*pass);
    }
    if (board.m_LastMove.IsNull() && board.m_pParent != nullptr && board.m_pParent->m_chWhiteKingChecker != NO_CHECKER &&
        HasMoveAfterPassInCheck(board))
        return true;
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(board.m_aBoard[s]) && board.m_aBoard[s] != BLACK_KING && HasBlackManSafeMove(board, s, TPawnLoss::Counted))
            return true;
    return false;
}

bool AreBlackPawnsHeldByWhiteBishop(TChessboard& board)
{
    if (board.m_shPliesLeft < kMinPliesForHeldPawns || board.m_nWhiteBishops == 0 || board.m_nBlackPawns < 3 || HasBlackNonKingSafeMove(board))
        return false;
    int held = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (r > 0 && board.m_aBoard[s - 8] == PIECE_EMPTY && IsPushPinLegal(board, f, r)) {
            const int push = s - 8;
            if (SquareRank(push) >= 1 && SquareRank(push) <= 6 && IsPushSquareGuardedByNeighbourPawn(board, f, r))
                return false;
            if (CanBlackCaptureOnSquareIgnoringSquare(board, f, r - 1, s) || !IsSquareCoveredByWhiteBishop(board, push))
                return false;
            ++held;
        }
        if (CanPawnTakeWhiteMan(board, f, r))
            return false;
    }
    return held > 2;
}
