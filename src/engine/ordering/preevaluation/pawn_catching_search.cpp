// The pawn-catching search: at most three plies, only the stopper moving for
// White, every black reply answered.
#include "engine/ordering/preevaluation/pawn_catching_search.h"

#include "board/attack_lists.h"
#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Black to move: every legal reply still loses the pawn (it follows the pawn
// when the pawn moves); a reply that takes the stopper or cuts the line off
// saves it.
bool CatchesAfterEveryBlackReply(TChessboard& b, int m, int p, int plies)
{
    if (!IsBlackPawnByte(b.m_aBoard[m]))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(b, replies);
    return IsUnrefuted(ForEachBlackReply(b, replies, count, [&](TChessboard& child, TMove& reply) {
        if (reply.to == p || b.m_aBoard[p] == PIECE_EMPTY)
            return false;
        const int pawn = reply.from == m ? reply.to : m;
        return CanWhiteManCatchBlackPawn(child, pawn, p, plies - 1);
    }));
}

// The white king on p, White to move.
bool CatchesWithKing(TChessboard& b, int m, int p, int plies)
{
    const int k = KingDistance(p, m);
    if (k == 1) {
        b.m_aBoard[p] = PIECE_EMPTY;
        const bool bDefended = b.IsSquareAttackedByBlack(SquareFile(m), SquareRank(m));
        b.m_aBoard[p] = WHITE_KING;
        return !bDefended;
    }
    if (k != 2 || plies == 1)
        return false;
    BYTE common[4];
    GetCommonNeighbourSquares(p, m, common);
    for (int i = 1; i <= common[0]; ++i) {
        const int s = common[i];
        if (IsWhitePiece(b.m_aBoard[s]) || b.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(s), SquareRank(s), p))
            continue;
        TChessboard* child = PrepareChildSlot(b);
        TMove step{static_cast<BYTE>(p), static_cast<BYTE>(s), 0, 0};
        if (MakeWhiteMove(*child, step) && CanWhiteManCatchBlackPawn(*child, m, s, plies - 1))
            return true;
    }
    return false;
}

// The white figure on p attacks m along its lines or by its jump.
bool DoesFigureAttack(const TChessboard& b, int p, int m)
{
    switch (b.m_aBoard[p]) {
    case WHITE_BISHOP: return AreOnDiagonal(p, m) && IsPathClear(b.m_aBoard, p, m);
    case WHITE_ROOK: return AreOnFileOrRank(p, m) && IsPathClear(b.m_aBoard, p, m);
    case WHITE_QUEEN: return AreAligned(p, m) && IsPathClear(b.m_aBoard, p, m);
    case WHITE_KNIGHT: return IsKnightJump(p, m);
    default: return false;
    }
}

// The figure on p takes the pawn on m now. In check the capture is legal
// only when it takes the single checker itself.
bool TakesAtOnce(const TChessboard& b, int m, int p)
{
    const int mf = SquareFile(m), mr = SquareRank(m);
    if (b.m_chWhiteKingChecker != NO_CHECKER && b.m_chWhiteKingChecker != m)
        return false;
    if (b.IsSquareAttackedByBlackExceptKing(mf, mr))
        return false;
    const int bk = b.BlackKingSquare();
    if (bk >= 0 && KingDistance(bk, m) == 1) {
        BYTE attackers[kMaxAttackListEntries];
        if (b.ListWhiteAttackersMarkPinnedWithXRays(mf, mr, attackers) < 2)
            return false;
    }
    if (!DoesFigureAttack(b, p, m))
        return false;
    if (b.m_aBoard[p] == WHITE_KNIGHT)
        return b.IsWhitePieceFrozenByPin(SquareFile(p), SquareRank(p)) == 0;
    return !attackscan::IsPinnedOffLine<true>(b, p, m);
}

// After the figure's capture on m (the copy): the figure stays there.
bool IsCapturingFigureSafeOn(TChessboard& c, int m)
{
    const int bk = c.BlackKingSquare();
    const int mf = SquareFile(m), mr = SquareRank(m);
    const bool bNextToKing = bk >= 0 && KingDistance(bk, m) == 1;
    const signed char checker = c.m_chBlackKingChecker;
    if (checker != NO_CHECKER && checker != m) {
        if (!bNextToKing)
            return true;
        c.m_aBoard[bk] = PIECE_EMPTY;
        const bool bCovered = c.IsSquareAttackedByWhiteScanningLines(mf, mr);
        c.m_aBoard[bk] = BLACK_KING;
        return bCovered;
    }
    if (bNextToKing && !c.IsSquareAttackedByWhite(mf, mr))
        return false;
    BYTE attacker = 0;
    return !c.FindUnpinnedBlackAttackerExceptKing(mf, mr, &attacker);
}

// The figure on p wins the pawn on m with White to move and three plies.
bool CatchesWithFigureInThree(TChessboard& b, int m, int p, int plies)
{
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(b, moves);
    for (BYTE i = 0; i < count; ++i) {
        if (moves[i].from != p)
            continue;
        TChessboard* child = PrepareChildSlot(b);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        if (move.to == m ? IsCapturingFigureSafeOn(*child, m) : CanWhiteManCatchBlackPawn(*child, m, move.to, plies - 1))
            return true;
    }
    return false;
}

// White's single piece for the two-pawn test: from the piece-square lists
// while they are valid (queen, rook, bishop, knight), else the lowest white
// figure on the board; -1 when there is none.
int FindWhitePieceForTwoPawns(const TChessboard& b)
{
    if (!b.m_bPieceSquaresValid) {
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(b.m_aBoard[s]) && b.m_aBoard[s] >= WHITE_BISHOP)
                return s;
        return -1;
    }
    int q = NO_SQUARE;
    if (b.m_nWhiteQueens > 0)
        q = b.m_byWhiteQueenSquare;
    else if (b.m_nWhiteRooks > 0)
        q = b.m_aWhiteRookSquares[0];
    else if (b.m_nWhiteBishops > 0)
        q = b.m_aWhiteBishopSquares[0];
    else if (b.m_nWhiteKnights > 0)
        q = b.m_aWhiteKnightSquares[0];
    return q < 64 ? q : -1;
}

} // namespace

bool CanWhiteManCatchBlackPawn(TChessboard& board, int pawn, int stopper, int plies)
{
    // The trial moves need the ply slots above the position and its plies.
    if (pawn < 0 || pawn >= 64 || stopper < 0 || stopper >= 64 || plies < 1 || board.m_pSearchContext == nullptr ||
        board.m_shPliesLeft < plies || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    if (!board.IsWhiteToMove())
        return CatchesAfterEveryBlackReply(board, pawn, stopper, plies);
    if (board.m_aBoard[stopper] == WHITE_KING)
        return CatchesWithKing(board, pawn, stopper, plies);
    if (plies == 1)
        return TakesAtOnce(board, pawn, stopper);
    if (plies == 3)
        return CatchesWithFigureInThree(board, pawn, stopper, plies);
    return false;
}

bool CanStopTwoBlackPawns(TChessboard& board, const TSquareList24& pawns)
{
    if (pawns.Count() < 2)
        return false;
    int held = 0;
    for (const BYTE s : pawns)
        held += s < 64 && IsBlackPawnByte(board.m_aBoard[s]) ? 1 : 0;
    const int wk = board.WhiteKingSquare();
    if (held != 2 || wk < 0)
        return false;
    const int piece = FindWhitePieceForTwoPawns(board);
    const int plies = board.IsWhiteToMove() ? 3 : 2;
    bool bKingUsed = false, bPieceUsed = false;
    for (const BYTE s : pawns) {
        if (s >= 64 || !IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        if (KingDistance(wk, s) <= 2 && !bKingUsed && CanWhiteManCatchBlackPawn(board, s, wk, plies))
            bKingUsed = true;
        else if (!bPieceUsed && piece >= 0 && CanWhiteManCatchBlackPawn(board, s, piece, plies))
            bPieceUsed = true;
        else
            return false;
    }
    return true;
}
