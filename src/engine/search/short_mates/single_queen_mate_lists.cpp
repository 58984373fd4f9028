// The single-queen mate's lists and the restriction of White's moves under it.
#include "engine/search/short_mates/single_queen_mate_lists.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

BYTE DropMovesOfSingleQueenMateStayers(const TChessboard& position, TMove* moves, BYTE count)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    // In check every move is handed back, so a listed king may still step out of the check.
    if (!(position.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) || ctx == nullptr ||
        position.m_chWhiteKingChecker != NO_CHECKER)
        return count;
    BYTE kept = 0;
    for (BYTE i = 0; i < count; ++i) {
        const TMove& m = moves[i];
        // A king move two files wide is castling and stays in the list even when the king's square
        // is listed.
        const bool bKingStep = position.m_aBoard[m.from] == WHITE_KING &&
                               std::abs(SquareFile(m.to) - SquareFile(m.from)) != 2;
        if (bKingStep && ctx->m_singleQueenState.StayList().Contains(m.from))
            continue;
        // Compacting in place is sound because kept never runs ahead of i, so no unread move is
        // overwritten.
        moves[kept++] = m;
    }
    return kept;
}

BYTE GenerateLegalWhiteMovesUnderSingleQueenMate(const TChessboard& position, TMove* moves)
{
    return DropMovesOfSingleQueenMateStayers(position, moves, GenerateLegalWhiteMoves(position, moves));
}

void PrepareSingleQueenMateSquareLists(TChessboard& board)
{
    if (board.m_pSearchContext != nullptr) {
        TSquareList65 stayList, secondList;
        PrepareSingleQueenMateSquareLists(board, stayList, secondList);
        board.m_pSearchContext->m_singleQueenState.StoreSquareLists(stayList, secondList);
    }
}

void PrepareSingleQueenMateSquareLists(const TChessboard& board, TSquareList65& fixedSquares, TSquareList65& takeablePawns)
{
    fixedSquares.Clear();
    takeablePawns.Clear();
    // The scan must climb from rank 0: a pawn's test reads the entries already made for the
    // squares below it.
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (man == PIECE_EMPTY || man == WHITE_QUEEN || man == BLACK_KING)
            continue;
        if (!IsBlackPawnByte(man)) {
            fixedSquares.AddUnique(static_cast<BYTE>(s));
            continue;
        }
        const int f = SquareFile(s), r = SquareRank(s);
        // A black pawn is fixed only when each square below it on its file, down to rank index 1,
        // is listed. A pawn at index 3 needs indexes 1 and 2; an empty square or the white queen
        // there breaks the chain. At index 1 the loop does not run and the pawn is fixed.
        bool bBaseFixed = true;
        for (int below = 1; below < r && bBaseFixed; ++below)
            bBaseFixed = fixedSquares.Contains(static_cast<BYTE>(MakeSquare(f, below)));
        if (!bBaseFixed)
            continue;
        fixedSquares.AddUnique(static_cast<BYTE>(s));
        // A solidly guarded pawn stays on the fixed list but is not takeable.
        if (IsSquareSolidlyProtectedByBlack(board, f, r))
            continue;
        // With another black pawn directly behind, a black piece above pawn rank bearing on that
        // rear pawn's square also keeps the front pawn off the takeable list.
        if (s + 8 < 64 && IsBlackPawnByte(board.m_aBoard[s + 8])) {
            BYTE attackers[kMaxAttackListEntries];
            const BYTE n = board.ListBlackAttackersOfSquareWithPins(f, r + 1, attackers);
            bool bOfficer = false;
            for (BYTE i = 0; i < n && !bOfficer; ++i)
                bOfficer = PieceType(board.m_aBoard[attackers[i] & 63]) > TYPE_PAWN;
            if (bOfficer)
                continue;
        }
        takeablePawns.AddUnique(static_cast<BYTE>(s));
    }
}

bool IsSquareSolidlyProtectedByBlack(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = board.ListUnpinnedBlackAttackers(file, rank, attackers);
    for (BYTE i = 0; i < n; ++i) {
        const int a = attackers[i] & 63;
        const BYTE man = board.m_aBoard[a];
        if (man == BLACK_KING)
            continue;
        if (!IsBlackPawnByte(man))
            return true;
        // Each recursion moves to a strictly higher rank, so it ends. A chain of pawns counts only
        // if a non-king piece guards some link; pawns backed by the king alone give false.
        if (SquareRank(a) > rank && IsSquareSolidlyProtectedByBlack(board, SquareFile(a), SquareRank(a)))
            return true;
    }
    return false;
}
