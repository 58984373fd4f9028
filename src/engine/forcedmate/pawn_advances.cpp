// Pawn advances that keep the threat.
#include "engine/forcedmate/pawn_advances.h"

#include "board/square_geometry.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/threat_predicates.h"
#include "board/pin_lines.h"

namespace {

// A pawn on the sixth rank goes on only when its promotion square is free
// and no black man but the king covers it once the pawn has left.
bool IsPromotionSquareOpen(TChessboard& board, int from, int to)
{
    const int promotion = to + 8;
    if (board.m_aBoard[promotion] != PIECE_EMPTY)
        return false;
    // The pawn is lifted only for the attack test, so that a black line piece behind it sees
    // through the square. It must be back before returning, because the caller goes on scanning
    // this same board.
    board.m_aBoard[from] = PIECE_EMPTY;
    const bool bCovered = board.IsSquareAttackedByBlackExceptKing(SquareFile(promotion), SquareRank(promotion));
    board.m_aBoard[from] = WHITE_PAWN;
    return !bCovered;
}

} // namespace

BYTE CollectPawnAdvances(TChessboard& board, TMove* out)
{
    BYTE n = 0;
    for (int s = 40; s < 56; ++s) {
        if (board.m_aBoard[s] != WHITE_PAWN)
            continue;
        const int file = SquareFile(s);
        // A missing target becomes -1. The file tests stop a capture from wrapping round the
        // board: from 40 on file 0, 40 + 7 = 47 is the far end of the same rank. They also keep s
        // + 9 at 63 or below.
        const int targets[3] = {board.m_aBoard[s + 8] == PIECE_EMPTY ? s + 8 : -1,
                                file > 0 && IsBlackPiece(board.m_aBoard[s + 7]) ? s + 7 : -1,
                                file < 7 && IsBlackPiece(board.m_aBoard[s + 9]) ? s + 9 : -1};
        for (const int t : targets) {
            if (t < 0 || !IsFreeOfPinFor(board, s, t, true))
                continue;
            const bool bSeventh = s >= 48;
            // A pawn going from 43 to 51 needs 59 empty and uncovered; one from 48 up promotes at
            // once and skips this test.
            if (!bSeventh && !IsPromotionSquareOpen(board, s, t))
                continue;
            EmitMove(out, n, s, t, bSeventh ? TYPE_QUEEN : 0);
        }
    }
    return n;
}

template <int Level>
BYTE AddWhitePawnMovesKeepingThreat(TChessboard& board, BYTE count, TMove* list)
{
    if (board.m_shPliesLeft <= 3)
        return count;
    // Sixteen squares with three targets each give at most 48 moves, so a wider scan needs a
    // larger buffer.
    TMove candidates[48];
    const BYTE n = CollectPawnAdvances(board, candidates);
    return AppendAcceptedMoves(board, candidates, n, count, list, false,
                               [](TChessboard& after, const TMove&) { return DoesEveryBlackReplyAllowFFMThreat<Level>(after); });
}

// The template's body lives in this file, so each level declared extern in the header needs its
// line here to link.
template BYTE AddWhitePawnMovesKeepingThreat<3>(TChessboard&, BYTE, TMove*);
template BYTE AddWhitePawnMovesKeepingThreat<4>(TChessboard&, BYTE, TMove*);
template BYTE AddWhitePawnMovesKeepingThreat<5>(TChessboard&, BYTE, TMove*);
template BYTE AddWhitePawnMovesKeepingThreat<6>(TChessboard&, BYTE, TMove*);
template BYTE AddWhitePawnMovesKeepingThreat<7>(TChessboard&, BYTE, TMove*);
template BYTE AddWhitePawnMovesKeepingThreat<8>(TChessboard&, BYTE, TMove*);
template BYTE AddWhitePawnMovesKeepingThreat<9>(TChessboard&, BYTE, TMove*);
