/*
 * Replays a stored variant through the make-move functions and writes down White's moves on the
 * way. Each position is built in the child slot of the one before, so checks and captures are read
 * from the positions actually reached. Black's moves are played only to get to White's next one.
 */
#include "engine/runner/main_variant_indications.h"

#include "board/move_text.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "problems/variants.h"

namespace {

// A capture: a man stood on the target before a move that is not the null
// move, or a pawn changed its file onto an empty square (en passant).
bool WasCapture(const TChessboard& parent, const TChessboard& child, const TMove& move)
{
    if (move.from == move.to)
        return false;
    if (parent.m_aBoard[move.to] != PIECE_EMPTY)
        return true;
    return PieceType(child.m_aBoard[move.to]) == TYPE_PAWN && (move.from & 7) != (move.to & 7);
}

} // namespace

std::string ToSortIndicationsText(const TProblemVariant& variant, const TChessboard& start)
{
    std::string text;
    if (start.m_pSearchContext == nullptr)
        return text;
    const TChessboard* from = &start;
    const auto& moves = variant.GetMoves();
    for (std::size_t i = 0; i < moves.size() && from->m_shPliesLeft != 0; ++i) {
        TChessboard* child = PrepareChildSlot(*from);
        TMove move = moves[i].m_move;
        const bool bWhite = i % 2 == 0;
        const BYTE made = bWhite ? MakeWhiteMoveUnpruned(*child, move) : SettleOwedBlackMoveCuts(*child, MakeBlackMoveDrawCutoffOnly(*child, move));
        // The one constant is compared for both colours; any other answer ends the text with the
        // items gathered so far.
        if (made != BLACK_MOVE_MADE)
            break;
        if (bWhite) {
            if (!text.empty())
                text += "; ";
            char buffer[kMoveTextSize] = {};
            MoveToText(move, buffer, from->m_aBoard[move.from], WasCapture(*from, *child, move));
            // The index counts both sides' moves, so i = 0 gives number 1 and i = 2 gives number
            // 2.
            text += std::to_string(i / 2 + 1) + "." + buffer;
            if (child->m_chBlackKingChecker != NO_CHECKER)
                text += "+";
        }
        from = child;
    }
    return text;
}
