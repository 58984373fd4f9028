// Predicates on the squares around the black king: which of them White
// covers (batteries counted), whether a white rook or queen closes a line
// next to the king, the corner shape of a set of free squares and the free
// squares in rings around the king. The free-square counts of the
// surrounded-king verdict and of the black-reply ordering are built from
// them (declared in engine/heuristics/king_zone/king_zone_predicates.h).
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/black_king_zone.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/heuristics/king_zone/king_zone_predicates.h"
#include "engine/heuristics/predicates/black_confinement.h"

namespace {

// From (pf, pr) the piece reaches the square two files (or ranks) beside the
// black king along its own file (or rank). A piece two files and two ranks
// away has both tests: a closed file leaves the rank to try.
bool ControlsSquareBesideKing(const TChessboard& position, int piece)
{
    const int pf = SquareFile(piece), pr = SquareRank(piece);
    const int kf = position.m_byBlackKingFile, kr = position.m_byBlackKingRank;
    if (std::abs(pf - kf) == 2 && (pr == kr || IsPathClear(position.m_aBoard, piece, MakeSquare(pf, kr))))
        return true;
    if (std::abs(pr - kr) == 2 && (pf == kf || IsPathClear(position.m_aBoard, piece, MakeSquare(kf, pr))))
        return true;
    return false;
}

} // namespace

bool IsWhiteQueenAlignedWithBlackKing(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return false;
    return AnyWhiteQueenOrRook(board, true, [&](int piece) { return ControlsSquareBesideKing(board, piece); });
}

// The same count with one man lifted off the board.
BYTE CountSafeSquaresForBlackKingAroundWithoutPiece(TChessboard& board, int file, int rank, int square)
{
    if (!OnBoard(file, rank) || square < 0 || square > 63)
        return 0;
    // The lift lowers the counts and the white piece-square lists too, so that
    // no attack is read from the emptied square.
    TPieceLiftGuard lifted(board, square);
    return CountSafeSquaresForBlackKingAround(board, file, rank);
}

BYTE CountBlackPieceGuardsOfKingZone(const TChessboard& board)
{
    BYTE guards = 0;
    if (board.BlackKingSquare() < 0)
        return 0;
    AnyNeighbour(board.m_byBlackKingFile, board.m_byBlackKingRank, [&](int f, int r) {
        BYTE attackers[kMaxAttackListEntries];
        const BYTE count = board.ListUnpinnedBlackAttackersExceptKing(f, r, attackers);
        guards = static_cast<BYTE>(guards + std::count_if(attackers, attackers + count, [&](BYTE a) {
                                       return PieceType(board.m_aBoard[a & 63]) != TYPE_PAWN;
                                   }));
        return false;
    });
    return guards;
}
