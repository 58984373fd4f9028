// The grade of a mate of the black king (declared in board/mate_classification.h):
// plain, model (every flight square taken once) or ideal (every white man
// takes part as well).
#include <algorithm>

#include "board/attack_lists.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/mate_classification.h"
#include "board/material_patterns.h"

namespace {

// Whether the white slider on `square`, which pins a black man, is needed for
// the mate: without it Black could take the checker or step between.
bool IsPinnerNeeded(TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    const int checker = board.m_chBlackKingChecker;
    const int cf = SquareFile(checker);
    const int cr = SquareRank(checker);
    // A knight, or a checker beside the king, leaves no square to step onto, so the only question
    // is whether some black man but the king could take the checker once the pinner is gone.
    if (KingDistance(checker, king) == 1 || board.m_aBoard[checker] == WHITE_KNIGHT) {
        const BYTE pinner = board.m_aBoard[square];
        board.m_aBoard[square] = PIECE_EMPTY;
        BYTE attacker = 0;
        const bool bTaken = board.FindUnpinnedBlackAttackerExceptKing(cf, cr, &attacker);
        board.m_aBoard[square] = pinner;
        return bTaken;
    }
    TPieceLiftGuard lifted(board, square);
    if (board.IsSquareAttackedByBlackExceptKing(cf, cr))
        return true;
    // Step from the checker toward the king: a rook on e1 (4) against a king on e8 (60) gives 8,
    // so the loop tries 12, 20 and on to 52.
    const int step = Sign(SquareRank(king) - cr) * 8 + Sign(SquareFile(king) - cf);
    for (int s = checker + step; s != king; s += step) {
        BYTE mover[2];
        if (board.FindUnpinnedBlackMoverToSquare(SquareFile(s), SquareRank(s), mover))
            return true;
    }
    return false;
}

} // namespace

BYTE ClassifyMate(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    const int checker = position.m_chBlackKingChecker;
    if (king < 0 || checker == NO_CHECKER)
        return 0;
    TChessboard board = position;
    TSquareList65 gathered;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = position.m_byBlackKingFile + df;
            const int r = position.m_byBlackKingRank + dr;
            if (!OnBoard(f, r))
                continue;
            const int square = MakeSquare(f, r);
            // A square held by a black man is no flight square, so how often White attacks it does
            // not matter.
            if (square != king && IsBlackPiece(position.m_aBoard[square]))
                continue;
            BYTE attackers[kMaxAttackListEntries];
            // The king is lifted so that lines run on through it: with a rook on a8 and the king
            // on e8, f8 counts as covered too.
            board.m_aBoard[king] = PIECE_EMPTY;
            const BYTE count = board.ListWhiteAttackersMarkPinned(f, r, attackers);
            board.m_aBoard[king] = BLACK_KING;
            // The king's own square may be attacked twice, as in double check; a second attacker
            // on any other square rules out both grades.
            if (square != king && count > 1)
                return 0;
            for (BYTE i = 0; i < count; ++i)
                gathered.AddUnique(attackers[i]);
        }
    const int whiteMen = WhiteOfficers(position) + position.m_nWhitePawns + 1;
    if (gathered.Count() == whiteMen)
        return 2;
    // Only king moves answer a double check, so no pin can matter, and the checker value here is
    // no square that IsPinnerNeeded could use.
    if (checker == DOUBLE_CHECK)
        return 1;
    for (int square = 0; square < 64; ++square) {
        const BYTE piece = position.m_aBoard[square];
        // A man may be listed by its square or by its square plus 64; either form means it takes
        // part.
        if (!IsWhitePiece(piece) || gathered.Contains(static_cast<BYTE>(square)) ||
            gathered.Contains(static_cast<BYTE>(square + 64)))
            continue;
        const bool bSlider = piece == WHITE_BISHOP || piece == WHITE_ROOK || piece == WHITE_QUEEN;
        if (!bSlider || FindBlackManPinnedByWhitePiece(position, square) == 0 || !IsPinnerNeeded(board, square))
            return 1;
    }
    return 2;
}
