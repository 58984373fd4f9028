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

// The white man on `from` attacks `target` on this board.
bool ManAttacksSquare(const TChessboard& b, int from, int target)
{
    if (from == target)
        return false;
    const BYTE man = b.m_aBoard[from];
    const int df = SquareFile(target) - SquareFile(from), dr = SquareRank(target) - SquareRank(from);
    switch (PieceType(man)) {
    case TYPE_KING: return KingDistance(from, target) == 1;
    case TYPE_PAWN: return dr == 1 && std::abs(df) == 1;
    case TYPE_KNIGHT: return std::abs(df * dr) == 2;
    case TYPE_ROOK: return AreOnFileOrRank(from, target) && IsPathClear(b.m_aBoard, from, target);
    case TYPE_BISHOP: return AreOnDiagonal(from, target) && IsPathClear(b.m_aBoard, from, target);
    case TYPE_QUEEN: return AreAligned(from, target) && IsPathClear(b.m_aBoard, from, target);
    default: return false;
    }
}

} // namespace

bool DoesWhiteMoveAttackSquare(const TChessboard& position, const TMove& move, int square, int emptied)
{
    TChessboard copy = AfterWhiteMoveOnSquares(position, move);
    if (emptied >= 0 && emptied < 64 && emptied != move.to)
        copy.m_aBoard[emptied] = PIECE_EMPTY;
    if (ManAttacksSquare(copy, move.to, square)) {
        if (copy.m_aBoard[move.to] != WHITE_KING)
            return true;
        return !copy.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square));
    }
    return AreAligned(move.from, square) && IsWhiteSliderBehind(copy.m_aBoard, square, move.from);
}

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

BYTE FilterWhiteEvasionsAlongRoute(const TChessboard& position, int a, int b, TMove* out)
{
    TMove moves[kMaxMoves];
    const BYTE count = position.FilterLegalWhiteMoves(moves, position.GenerateWhiteMovesOutOfCheck(moves));
    const int checker = position.m_chWhiteKingChecker;
    BYTE n = 0;
    for (BYTE i = 0; i < count; ++i) {
        const TMove& m = moves[i];
        const bool bKing = position.m_aBoard[m.from] == WHITE_KING;
        const bool bStops = (bKing && (m.to == a || KingDistance(m.to, b) <= 1)) || (checker >= 0 && checker < 64 && m.to == checker);
        if (bStops) {
            out[n] = m;
            out[n++].key = 0;
        }
    }
    return n;
}

bool AreAllKnightJumpsOnBlackPieces(const TChessboard& position, int file, int rank)
{
    static constexpr int kJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : kJumps) {
        const int f = file + j[0], r = rank + j[1];
        if (!OnBoard(f, r))
            continue;
        const BYTE man = position.m_aBoard[MakeSquare(f, r)];
        if (!IsBlackPiece(man) || man == BLACK_KING)
            return false;
    }
    return true;
}

bool HasBlackReplyRefutingShortMate(TChessboard& position, WORD excludedMoveKey)
{
    // Without plies left White mates no more.
    if (!predicatesteps::HasChildSlot(position))
        return true;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(position, replies);
    for (int i = 0; i < count; ++i) {
        if (replies[i].from * 256 + replies[i].to == excludedMoveKey)
            continue;
        TChessboard* child = PrepareChildSlot(position);
        TMove reply = replies[i];
        const BYTE made = MakeBlackMove(*child, reply);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE || !predicatesteps::IsShortMateOnCopy(*child))
            return true;
    }
    return false;
}
