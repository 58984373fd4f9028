// Small geometric services of the heuristics: the captures onto one square by
// either side, the first man on a ray, the knight's surroundings and the
// white figures with a move along their lines (whether a blocked line can be
// opened is the board's, board/line_predicates.h). Declared in engine/heuristics/predicates/capture_lists_rays.h; none changes the position.
#include "board/attack_lists.h"
#include "board/black_mobility.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"
#include "engine/search/probes/safe_checking_move.h"

namespace {

// Gathers the side's attackers of the square without the king, then keeps those whose move there
// no pin blocks. out gets at most one record per attacker, and the return value is the number
// written; a square outside 0 to 63 gives 0.
template <bool White>
BYTE GenerateCapturesOnSquare(const TChessboard& b, int square, TMove* out)
{
    if (square < 0 || square > 63)
        return 0;
    const signed char checker = White ? b.m_chWhiteKingChecker : b.m_chBlackKingChecker;
    // A capture here does not help a king in check from another square, so the list stays empty;
    // taking the checker itself goes on.
    if (checker != NO_CHECKER && checker != square)
        return 0;
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = White ? b.ListUnpinnedWhiteAttackersExceptKing(f, r, attackers)
                         : b.ListUnpinnedBlackAttackersExceptKing(f, r, attackers);
    BYTE count = 0;
    for (BYTE i = 0; i < n; ++i) {
        const int from = attackers[i] & 63;
        // count moves on only for a kept capturer, so a skipped one leaves no gap in out.
        if (White ? IsWhiteMoveBlockedByPin(b, from, square) : IsBlackMoveBlockedByPin(b, from, square))
            continue;
        TMove& move = out[count++];
        move.from = static_cast<BYTE>(from);
        move.to = static_cast<BYTE>(square);
        // Any pawn reaching the last rank, a marked black one included, promotes.
        const bool bPromotes = PieceType(b.m_aBoard[from]) == TYPE_PAWN && r == (White ? 7 : 0);
        move.flags = bPromotes ? TYPE_KNIGHT : 0;
    }
    return count;
}

} // namespace

BYTE GenerateBlackCapturesOnSquare(const TChessboard& board, int square, TMove* out) { return GenerateCapturesOnSquare<false>(board, square, out); }
BYTE GenerateWhiteCapturesOnSquare(const TChessboard& board, int square, TMove* out) { return GenerateCapturesOnSquare<true>(board, square, out); }

bool IsWhiteRookOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    const BYTE man = FirstManMetByStep(board, file, rank, fileStep, rankStep);
    // The mask asks for the rook's bits, so a queen byte that contains them passes too, and the
    // knight is ruled out by its type. Only the first man on the ray is judged: a rook behind
    // another man does not count.
    return (man & WHITE_ROOK) == WHITE_ROOK && PieceType(man) != TYPE_KNIGHT;
}

bool IsWhiteBishopOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep)
{
    const BYTE man = FirstManMetByStep(board, file, rank, fileStep, rankStep);
    return (man & WHITE_BISHOP) == WHITE_BISHOP && PieceType(man) != TYPE_KNIGHT;
}

// One empty or white-held jump square is enough for false, while jumps that leave the board are
// skipped: from a1 just b3 and c2 have to hold black men. The black king is accepted when
// bAllowBlackKing equals 1.
bool AreKnightTargetsAllBlack(const TChessboard& board, int file, int rank, BYTE bAllowBlackKing)
{
    if (!OnBoard(file, rank))
        return false;
    for (const auto& j : kKnightJumpSteps) {
        const int f = file + j[0], r = rank + j[1];
        if (!OnBoard(f, r))
            continue;
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (!IsBlackPiece(man) || (man == BLACK_KING && bAllowBlackKing != 1))
            return false;
    }
    return true;
}

// Adds to what the list already holds, so the return value is its whole count, earlier entries
// included.
BYTE CollectWhiteFiguresWithDirectionalMove(const TChessboard& board, TSquareList24& list)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsWhitePiece(man) || PieceType(man) <= TYPE_PAWN || list.Contains(static_cast<BYTE>(s)))
            continue;
        if (HasWhiteFigureDirectionalMove(board, s, 0))
            list.AddUnique(static_cast<BYTE>(s));
    }
    return static_cast<BYTE>(list.Count());
}
