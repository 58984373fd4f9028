// White's cut-off moves: queen and rook moves onto the files between a given
// file and the black king's. The mover's safety on its destination is the
// exposure test of the white safe moves.
#include "board/cut_off_moves.h"

#include <cstdlib>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/white_safe_moves.h"

BYTE ListWhiteCutOffMoves(const TChessboard& position, int file, TMove* out)
{
    const int kf = position.m_byBlackKingFile;
    if (kf > 7 || file < 0 || file > 7 || std::abs(kf - file) <= 1 || position.m_nWhiteQueens + position.m_nWhiteRooks == 0)
        return 0;
    const int low = file < kf ? file : kf, high = file < kf ? kf : file;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    BYTE n = 0;
    for (BYTE i = 0; i < count; ++i) {
        const BYTE man = position.m_aBoard[moves[i].from];
        const int to = SquareFile(moves[i].to);
        if ((man != WHITE_ROOK && man != WHITE_QUEEN) || to <= low || to >= high || IsMovedManExposed(position, moves[i]))
            continue;
        out[n++] = moves[i];
    }
    return n;
}
