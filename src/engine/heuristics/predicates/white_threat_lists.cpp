// White's forcing moves as the FindForcedMate generators and the evaluators
// list them, and the pawn that promotes before Black can stop it (declared in
// engine/heuristics/predicates/white_threat_lists.h). Candidates are played on the search
// context's child slot; the position itself is never changed.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/small_patterns.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/search/probes/black_mobility_checks.h"

namespace {

// A candidate forcing by itself: a check, a move that leaves Black a single
// legal reply, or a capture by a piece that lands on a pin line to the black king.
bool IsForcingByItself(const TChessboard& b, TChessboard& child, const TMove& move, bool bCheck)
{
    const BYTE man = b.m_aBoard[move.from];
    return bCheck || HasBlackExactlyOneLegalMove(child) ||
           (b.m_aBoard[move.to] != PIECE_EMPTY && PieceType(man) != TYPE_PAWN && IsOnPinLineToBlackKing(child, move.to));
}

} // namespace

BYTE AddWhiteChecksAndThreatsToList(TChessboard& board, BYTE count, TMove* list)
{
    return AppendWhiteThreatMoves(board, count, list, &IsForcingByItself);
}

bool HasWhitePawnAboutToPromote(TChessboard& board, BYTE* pNearKing)
{
    if (pNearKing != nullptr)
        *pNearKing = 1;
    if (board.m_nWhitePawns == 0)
        return false;
    const int bk = board.BlackKingSquare();
    bool bAny = false;
    for (int square = 8; square < 56; ++square) {
        if (board.m_aBoard[square] != WHITE_PAWN || !CanWhitePawnPromoteInTime(board, square))
            continue;
        if (pNearKing == nullptr)
            return true;
        bAny = true;
        if (bk < 0)
            continue;
        const int pf = SquareFile(square), pr = SquareRank(square);
        const int kf = SquareFile(bk), kr = SquareRank(bk);
        bool bClear = std::abs(pf - kf) > 2 || pr > kr;
        if (!bClear && pr == kr && std::abs(pf - kf) == 2) {
            BYTE attackers[kMaxAttackListEntries];
            bClear = pr == 6 || board.ListWhiteAttackersMarkPinnedWithXRays((pf + kf) / 2, pr + 1, attackers) > 1;
        }
        if (bClear) {
            *pNearKing = 0;
            return true;
        }
    }
    return bAny;
}
