// Position tests of the scoring pass of the white-move pre-evaluation.
#include "engine/ordering/pretests/scoring_pass_services.h"

#include <algorithm>
#include <iterator>

#include "board/attack_lists.h"
#include "board/black_checking_moves.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/pawn_races.h"
#include "engine/search/search_context.h"

// STAND-IN: the per-move evaluator services' own test is not built yet;
// answers the question as those services state it, from the board alone.
bool CanWhiteCaptureOnPlayColour(const TChessboard& position)
{
    const BYTE mode = OneColourMode(position);
    if (mode == ONE_COLOUR_OFF)
        return false;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = position.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING)
            continue;
        const bool bLight = SquareColour(s) == 1;
        const bool bOnColour = mode == ONE_COLOUR_SEPARATED_BISHOP || (mode == ONE_COLOUR_LIGHT_SQUARES) == bLight;
        if (bOnColour && CanWhiteCaptureOnSquare(position, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

// STAND-IN: the bishop distance to the black king's zone of the per-move
// evaluator services is not built yet; answers 255 (no route), which keeps the
// lone-queen rules that read it inert.
BYTE GetBishopDistanceToKingZone(TChessboard&, int, int) { return 255; }

// STAND-IN: the figure-winning capture test of the per-move evaluator services
// is not built yet; answers false (no figure won at once).
bool CanWhiteWinBlackFigureNow(TChessboard&) { return false; }

// STAND-IN: the rescue test of the per-move evaluator services is not built
// yet; answers true (Black saves the man), which keeps the rules that would
// count the man as won inert.
bool CanBlackRescueManOnSquare(TChessboard&, int) { return true; }

// STAND-IN: the per-move evaluator services' own test is not built yet;
// answers the question as those services state it, from the board alone.
bool IsSquareAttackedByOtherWhiteMan(const TChessboard& position, int square, int from)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = position.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), attackers);
    return n >= 2 || (n == 1 && (attackers[0] & 63) != from);
}

// STAND-IN: the concession test of the per-move evaluator services is not
// built yet; answers false (some reply holds), which keeps the rules that
// reward a concession inert.
bool DoesEveryBlackReplyConcedeGain(TChessboard&) { return false; }

// STAND-IN: the per-move evaluator services' own test is not built yet;
// answers the question as those services state it, from the board alone.
bool CanWhitePawnPromoteAfterMove(TChessboard& after)
{
    for (int s = 8; s < 56; ++s)
        if (after.m_aBoard[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(after, s))
            return true;
    return false;
}

// STAND-IN: the per-move evaluator services' own test is not built yet;
// answers the question as those services state it, from the board alone.
bool IsUnblockFigureSquare(const TChessboard& position, int square)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if ((position.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || ctx == nullptr)
        return false;
    const int n = std::min<int>(ctx->m_unblockState.m_nBlockingFigures, std::size(ctx->m_unblockState.m_aBlockingFigureSquares));
    for (int i = 0; i < n; ++i)
        if (ctx->m_unblockState.m_aBlockingFigureSquares[i] == square && position.m_aBlockingFigureSquares[i] == square)
            return true;
    return false;
}
