// How does the position stand for the edge sections: a black figure besides a new promotion, a move
// undone, the king's free neighbours, White's men near the king?
#pragma once

#include "board/chessboard.h"

// Position tests of the edge sections: Black has a figure that its last move
// did not just promote; the side undid its previous move; the last move
// touched the black king's square of the search root; the black king's free
// neighbours counted up to two; a white man whose any move gives a
// discovered check; a white move leaving the king no way off the edge; White's
// heavy and minor pieces bearing on the black king's zone; a material gain
// near the black king within three plies.
bool HasBlackFigureBesidesNewPromotion(const TChessboard& board);
bool IsLastMoveReversal(const TChessboard& board);
bool DoesLastMoveTouchRootKingSquare(const TChessboard& board);
BYTE CountBlackKingFreeSquaresUpToTwo(const TChessboard& board);
bool HasWhiteDiscoveredCheckPiece(const TChessboard& board);
bool CanWhiteSealBlackKingOnEdge(TChessboard& board);
BYTE CountWhiteHeavyPiecesNearBlackKing(const TChessboard& board);
BYTE CountWhiteMinorPiecesNearBlackKing(const TChessboard& board);
bool CanWhiteWinMaterialNearBlackKing(TChessboard& board);
