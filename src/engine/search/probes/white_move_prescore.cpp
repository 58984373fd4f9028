// The ordering of White's moves by one trial move each.
#include "engine/search/probes/white_move_prescore.h"

#include <algorithm>

#include "board/capture_values.h"
#include "board/square_geometry.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

namespace {

// Can Black take the white man that has just arrived on `to` (Black to move)?
bool CanBlackTakeArrivedMan(TChessboard& position, int to)
{
    const int king = position.BlackKingSquare();
    const int file = SquareFile(to);
    const int rank = SquareRank(to);
    const signed char checker = position.m_chBlackKingChecker;
    if (checker == NO_CHECKER || checker == to) {
        if (king >= 0 && IsNextTo(king, to) && !position.IsSquareAttackedByWhite(file, rank))
            return true;
        BYTE attacker = 0;
        return position.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
    }
    // Another man gives check: only the king can take, and only a man White
    // does not cover once the king has left its square.
    if (king < 0 || !IsNextTo(king, to))
        return false;
    const BYTE kingByte = position.m_aBoard[king];
    position.m_aBoard[king] = PIECE_EMPTY;
    const bool bCovered = position.IsSquareAttackedByWhiteScanningLines(file, rank);
    position.m_aBoard[king] = kingByte;
    return !bCovered;
}

} // namespace

BYTE PreScoreAndSortWhiteMoves(TChessboard& board, BYTE count, TMove* moves)
{
    if (count == 0)
        return 0;
    BYTE legal = 0;
    for (int i = 0; i < count; ++i) {
        TMove& move = moves[i];
        TChessboard* child = PrepareChildSlot(board);
        TMove trial = move;
        if (!MakeWhiteMove(*child, trial)) {
            move.key = 127;
            continue;
        }
        ++legal;
        int key = 0;
        if (child->m_chBlackKingChecker != NO_CHECKER)
            key = -8;
        else if (IsMateInOneAfterBlackPass(*child))
            key = -4;
        const int to = move.to;
        if (move.Promotion() == TYPE_QUEEN) {
            if (!CanBlackTakeArrivedMan(*child, to))
                key -= 4;
        } else if (child->m_aBoard[to] >= WHITE_BISHOP && IsWhitePiece(child->m_aBoard[to])) {
            if (CanBlackTakeArrivedMan(*child, to))
                key += 2;
        }
        if (GetBestBlackPromotionGain(*child) != 0)
            key += 4;
        move.key = static_cast<signed char>(key);
    }
    std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
    return legal;
}
