/*
 * Sets the position's heuristic mask and parameters from the black king's flight squares and
 * White's officers, then lists the black pawns with at least one move after which no quicker mate
 * is found.
 */
#include "engine/shell/heuristics_view.h"

#include "board/black_king_box.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

void PrepareZugzwangEntry(TChessboard& position, TSquareList24& out)
{
    position.m_dwSpecialHeuristics = 0;
    const int kingSquare = position.BlackKingSquare();
    if (kingSquare >= 0) {
        // The inner scope ends the lift, so the king is back on its square before anything else
        // reads the board.
        BYTE flights = 0;
        {
            // Counted with the king off the board, so that it does not shield
            // the squares behind it from White's lines.
            TPieceLiftGuard lifted(position, kingSquare);
            flights = CountBlackKingFlightSquares(position);
        }
        const int whitePieces = WhiteOfficers(position);
        // One flight square and two officers set the flag; two flight squares, or a single
        // officer, leave the mask at zero.
        if (flights < 2 && whitePieces > 1)
            position.m_dwSpecialHeuristics = SH_ASSERTBLACKKINGSURROUNDED;
    }
    position.m_dwHeurParams = ComputeHeurParams(position);

    out.Clear();
    for (int square = 0; square < 64; ++square) {
        const BYTE piece = position.m_aBoard[square];
        if (!IsBlackPiece(piece) || PieceType(piece) != TYPE_PAWN)
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE count = position.GenerateBlackPieceMoves(square, moves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* child = PrepareChildSlot(position);
            const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, moves[i], false));
            if (made == BLACK_MOVE_REFUSED)
                continue;
            // When mate is impossible the search is skipped. One such move is enough to list the
            // pawn, so its remaining moves are not tried.
            if (made == BLACK_MOVE_MATE_IMPOSSIBLE || !LookForQuickerMateDepth11(*child)) {
                out.AddUnique(static_cast<BYTE>(square));
                break;
            }
        }
    }
}
