// The Sea snake descriptor of a position: Black's pendulum man and its two
// squares, and the facts the SH_SEASNAKE heuristic reads later.
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"

// STAND-IN: no descriptor (every byte empty) until the analysis is built.
TSeaSnakeDescriptor TChessboard::ComputeSeaSnakeDescriptor(TSeaSnakeKingTable&, TSeaSnakeRoute&)
{
    return TSeaSnakeDescriptor{};
}

// STAND-IN: no position is a candidate until the analysis is built.
bool TChessboard::IsSeaSnakeCandidate() { return false; }

// STAND-IN: no mobile black figure until the analysis is built.
BYTE TChessboard::CountMobileBlackFigures() { return 0; }

// STAND-IN: never stalemated until the analysis is built.
bool TChessboard::IsBlackStalematedWithoutPiece(int) { return false; }

// STAND-IN: no triangle square until the analysis is built.
BYTE TChessboard::FindZugzwangTriangleSquare() const { return NO_SQUARE; }

// STAND-IN: no mate until the analysis is built.
BYTE TChessboard::IsMateInTwoWithoutPiece(int) { return 0; }

BYTE TChessboard::FindPendulumManSquare(const TSeaSnakeDescriptor& d) const
{
    const BYTE piece = d.m_ucPendulumPiece;
    if (d.m_ucPendulumSquare2 < 64 && m_aBoard[d.m_ucPendulumSquare2] == piece)
        return d.m_ucPendulumSquare2;
    if (d.m_ucPendulumSquare1 < 64 && m_aBoard[d.m_ucPendulumSquare1] == piece)
        return d.m_ucPendulumSquare1;
    if (d.m_ucPendulumSquare2 >= 64 || piece == NO_SQUARE)
        return NO_SQUARE;
    TPieceLocator locator;
    locator.squareA = d.m_ucPendulumSquare2;
    locator.squareB = d.m_ucPendulumSquare1;
    locator.piece = piece;
    return FindPieceSquareByDescriptor(locator);
}
