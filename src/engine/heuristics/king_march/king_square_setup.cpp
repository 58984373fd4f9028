/*
 * Prepares positions for asking whether the white king could stand on a given square. Passing the
 * turn works on a child copy, and finding the described man only reads, but placing the king edits
 * the given board in place and does not undo it. A caller that needs the old position must keep
 * it.
 */
#include "engine/heuristics/king_march/king_square_setup.h"

#include "board/attack_lists.h"
#include "board/sea_snake_records.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/null_move_probes.h"

TChessboard* PassWhiteTurn(TChessboard& board)
{
    TChessboard* passed = MakeWhitePassOnChildCopy(board);
    if (passed != nullptr)
        passed->m_chWhiteKingChecker = NO_CHECKER;
    return passed;
}

BYTE FindDescribedBlackMan(const TChessboard& board, const TSeaSnakeDescriptor& d)
{
    const BYTE first = d.m_ucPendulumSquare2;
    const BYTE second = d.m_ucPendulumSquare1;
    if (first >= 64)
        return NO_SQUARE;
    // The first square wins when both hold such a man; the wider search runs only when neither
    // does.
    if (board.m_aBoard[first] == d.m_ucPendulumPiece)
        return first;
    if (second < 64 && board.m_aBoard[second] == d.m_ucPendulumPiece)
        return second;
    TPieceLocator locator;
    locator.squareA = first;
    locator.squareB = second;
    locator.piece = d.m_ucPendulumPiece;
    locator.bListMode = d.m_bBishopRegion;
    // At most 23 region squares are passed on, even if the count is larger.
    for (int i = 0; i < d.m_ucBishopRegionCount && i < 23; ++i)
        locator.candidates.AddUnique(d.m_aBishopRegion[i]);
    return board.FindPieceSquareByDescriptor(locator);
}

void PlaceWhiteKingForVerification(TChessboard& board, int square)
{
    const BYTE man = board.m_aBoard[square];
    if (man != PIECE_EMPTY && man != WHITE_KING) {
        board.m_aBoard[square] = PIECE_EMPTY;
        LowerCountOfLiftedMan(board, square, man);
    }
    if ((board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0) {
        bool bListed = false;
        for (const BYTE s : board.m_aBlockingFigureSquares)
            bListed = bListed || s == square;
        if (bListed) {
            board.m_dwSpecialHeuristics &= ~DWORD{SH_DONTLETFIGUREUNBLOCK};
            // Recomputed after the bit is cleared, so that the parameters match the new mask.
            board.m_dwHeurParams = ComputeHeurParams(board);
        }
    }
    const int king = board.WhiteKingSquare();
    if (king >= 0 && king != square)
        board.m_aBoard[king] = PIECE_EMPTY;
    board.m_aBoard[square] = WHITE_KING;
    board.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(square));
    board.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(square));
    const int blackKing = board.BlackKingSquare();
    if (blackKing < 0)
        return;
    BYTE attackers[kMaxAttackListEntries];
    // Listed after the king has moved, since his old and new squares can open or close lines. The
    // mask leaves the bare square: 76 gives 12. Without an attacker the earlier checker stays.
    if (board.ListWhiteAttackersMarkPinned(SquareFile(blackKing), SquareRank(blackKing), attackers) > 0)
        board.m_chBlackKingChecker = static_cast<signed char>(attackers[0] & 63);
}
