#include "engine/search/make_move/quick_white_move.h"


#include "engine/search/make_move/search_make_moves.h"
#include "engine/search/make_move/make_move_hooks.h"

namespace {

// The quick form: piece squares moved whatever their validity flag says, a pawn
// taken en passant counted as a plain black pawn, the bare-king rule and the
// wrong-rook-pawn marker after every move, the single-queen stay list, no other hook.
struct TQuickWhiteHooks : makemove::TSearchContextHooks {
    static constexpr bool kQuickPlacement = true;

    static bool IsWhiteKingHeldOnSquare(const TChessboard& pos, int from)
    {
        return IsWhiteKingOnSingleQueenStaySquare(pos, from);
    }

    static bool BeforeWhiteRecord(TChessboard& pos, const TMove& m, const makemove::TWhitePlacement& placed)
    {
        // A bare black king: only mating material may remain.
        if (!ApplyBareKingRule(pos))
            return false;
        UpdateWrongRookPawnMarker(pos, m.to, placed.mover == WHITE_PAWN);
        return true;
    }
};

} // namespace

TMakeMoveResult MakeWhiteMoveQuick(TChessboard& board, TMove& m) { return makemove::PlayWhiteMove<TQuickWhiteHooks>(board, m); }

