// Material and pawn tests of the position record (members declared in
// board/chessboard.h). Those marked STAND-IN answer so that no make-move
// cut-off fires on them until their owner is built.
#include "board/chessboard.h"

// STAND-IN: 0, so the low-material flag is never raised.
BYTE TChessboard::IsLowMaterialWithBlackKingUnblocked() const { return 0; }

// STAND-IN: every white pawn on one rook file (true with no white pawn), as its callers state it.
bool TChessboard::AreWhitePawnsAllOnOneRookFile() const
{
    int file = -1;
    for (int square = 0; square < 64; ++square) {
        if (m_aBoard[square] != WHITE_PAWN)
            continue;
        const int f = SquareFile(square);
        if ((f != 0 && f != 7) || (file >= 0 && file != f))
            return false;
        file = f;
    }
    return true;
}

// STAND-IN: false, the ending is not declared drawn.
bool TChessboard::IsPawnEndingDrawn() const { return false; }

// STAND-IN: false, the ending is not declared drawn.
bool TChessboard::IsBishopPawnEndingDrawn() const { return false; }

// STAND-IN: false, the pawns are taken to be in time.
bool TChessboard::AreWhitePawnsOutOfReach() const { return false; }

// STAND-IN: 0, nothing lifted.
BYTE TChessboard::LiftSingleWhiteMinorPiece(BYTE&) { return 0; }
