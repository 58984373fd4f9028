// Auxiliary sub-searches (declared in engine/heuristics/auxiliary_pending_services.h).
#include "engine/heuristics/auxiliary_pending_services.h"

#include <algorithm>
#include <cstdlib>

#include "engine/search/quicker_mate.h"

// The main search run once at min(plies left, 9) with the deepening's
// bookkeeping; the position, the context and the node counter are put back.
bool LookForMateAtDepth9(TChessboard& board) { return LookForQuickerMateFixedDepth9(board); }

// STAND-IN: false (no single defence is ever reported) until the auxiliary
// sub-searches bring the test.
bool HasBlackSingleDefenceAgainstQuickMate(TChessboard&, TMove&) { return false; }

BYTE GetPathObstacleWeight(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    const int df = (toFile > fromFile) - (toFile < fromFile);
    const int dr = (toRank > fromRank) - (toRank < fromRank);
    const int files = std::abs(toFile - fromFile), ranks = std::abs(toRank - fromRank);
    // Only squares of one line have a path between them.
    if ((df == 0 && dr == 0) || (files != 0 && ranks != 0 && files != ranks))
        return 0;
    int weight = 0;
    for (int f = fromFile + df, r = fromRank + dr; f != toFile || r != toRank; f += df, r += dr) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        if (IsBlackPiece(man)) {
            weight += board.IsSquareAttackedByBlack(f, r) ? 8 : 1;
        } else if (man == WHITE_PAWN) {
            // A white pawn stuck behind a black man with nothing to take.
            const bool blocked = r < 7 && IsBlackPiece(board.m_aBoard[MakeSquare(f, r + 1)]);
            const bool capture = (f > 0 && r < 7 && IsBlackPiece(board.m_aBoard[MakeSquare(f - 1, r + 1)])) ||
                                 (f < 7 && r < 7 && IsBlackPiece(board.m_aBoard[MakeSquare(f + 1, r + 1)]));
            weight += blocked && !capture ? 8 : 1;
        } else {
            weight += 1;
        }
    }
    return static_cast<BYTE>(std::min(weight, 255));
}
