// STAND-IN bodies of the services the predicates ask (declared in
// predicate_services.h); each answers its question from a copy with the move
// played on the squares, until the board queries, the auxiliary sub-searches
// and the per-move evaluators that own them are built.
#include <cstdlib>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"
#include "board/side_moves.h"
#include "engine/heuristics/predicates/predicate_services.h"
#include "engine/heuristics/route_escape_tests.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/make_move_black.h"

namespace {

// The position's squares after the move, for the scanning attack tests only.
TChessboard AfterWhiteMoveOnSquares(const TChessboard& position, const TMove& move)
{
    TChessboard copy = position;
    copy.m_bPieceSquaresValid = 0;
    const BYTE man = position.m_aBoard[move.from];
    copy.m_aBoard[move.from] = PIECE_EMPTY;
    copy.m_aBoard[move.to] = move.Promotion() != 0 ? static_cast<BYTE>(COLOR_WHITE | move.Promotion()) : man;
    if (man == WHITE_KING) {
        copy.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(move.to));
        copy.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(move.to));
    }
    return copy;
}

} // namespace

bool DoesWhiteMovePinAgainstStep(const TChessboard& position, const TMove& move, int a, int b)
{
    const int k = position.BlackKingSquare();
    if (k < 0 || !AreAligned(k, a) || move.to == a)
        return false;
    const TChessboard copy = AfterWhiteMoveOnSquares(position, move);
    if (!IsWhiteSliderBehind(copy.m_aBoard, k, a))
        return false;
    return !(AreAligned(k, b) && (LineStep(k, b) == LineStep(k, a)));
}

bool DoesPinningMoveFail(TChessboard&, const TMove&, int, int) { return false; }

bool IsCheckingWhiteMove(const TChessboard& position, const TMove& move)
{
    const int k = position.BlackKingSquare();
    if (k < 0)
        return false;
    const TChessboard copy = AfterWhiteMoveOnSquares(position, move);
    return copy.IsSquareAttackedByWhiteScanningLines(SquareFile(k), SquareRank(k));
}

