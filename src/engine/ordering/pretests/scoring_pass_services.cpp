// Position tests of the scoring pass of the white-move pre-evaluation.
#include "engine/ordering/pretests/scoring_pass_services.h"

#include "board/black_checking_moves.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"

bool CanWhiteCaptureOnPlayColour(const TChessboard& position)
{
    const BYTE mode = OneColourMode(position);
    if (mode == ONE_COLOUR_OFF)
        return false;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = position.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING)
            continue;
        const bool bLight = SquareColour(s) == 1;
        const bool bOnColour = mode == ONE_COLOUR_SEPARATED_BISHOP || (mode == ONE_COLOUR_LIGHT_SQUARES) == bLight;
        if (bOnColour && CanWhiteCaptureOnSquare(position, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

// STAND-IN: the bishop distance to the black king's zone of the per-move
// evaluator services is not built yet; answers 255 (no route), which keeps the
// lone-queen rules that read it inert.
BYTE GetBishopDistanceToKingZone(TChessboard&, int, int) { return 255; }

// STAND-IN: the figure-winning capture test of the per-move evaluator services
// is not built yet; answers false (no figure won at once).
bool CanWhiteWinBlackFigureNow(TChessboard&) { return false; }
