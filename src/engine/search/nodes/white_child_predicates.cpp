#include "engine/search/nodes/white_child_predicates.h"

#include <cstring>

#include "board/attacks.h"
#include "board/castling_en_passant.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {


inline const TChessboard* SearchRootOf(const TChessboard& position)
{
    return position.m_pSearchContext != nullptr ? position.m_pSearchContext->m_placement.Root() : nullptr;
}

// Presence code and rights code of one side must agree: the rights follow
// from the root and the whole parent chain, past the root, the presence from
// the squares. Past the root too: a king or rook that moved before the root
// of a solve from a later position has lost its rights, and its position,
// stored by its squares, would answer for one that still has them.
int RightsCode(const TChessboard& position, BYTE king, BYTE rook, int kingSquare, int aRook, int hRook)
{
    const TChessboard* root = SearchRootOf(position);
    if (root == nullptr || root->m_aBoard[kingSquare] != king || IsSquareReachedOnParentChain(position, kingSquare))
        return 0;
    int code = 0;
    if (position.m_aBoard[aRook] == rook && root->m_aBoard[aRook] == rook && !IsSquareReachedOnParentChain(position, aRook))
        code += 2;
    if (position.m_aBoard[hRook] == rook && root->m_aBoard[hRook] == rook && !IsSquareReachedOnParentChain(position, hRook))
        code += 1;
    return code;
}

bool CastlingAgrees(const TChessboard& position, BYTE king, BYTE rook, int kingSquare, int aRook, int hRook)
{
    if (position.m_aBoard[kingSquare] != king)
        return true;
    const int presence = (position.m_aBoard[aRook] == rook ? 2 : 0) + (position.m_aBoard[hRook] == rook ? 1 : 0);
    if (presence == 0)
        return true;
    return presence == RightsCode(position, king, rook, kingSquare, aRook, hRook);
}

// A double step that an enemy pawn beside it could take en passant.
bool IsEnPassantPossible(const TChessboard& x)
{
    if (x.m_pParent == nullptr)
        return false;
    const TMove& m = x.m_LastMove;
    const int t = m.to;
    if (x.m_shPliesLeft & 1) {
        // Any black pawn, marked or not: a marked pawn's double step can be taken en passant too.
        if (t < 32 || t > 39 || m.from != t + 16 || !IsBlackPawnByte(x.m_aBoard[t]))
            return false;
        if (x.m_chWhiteKingChecker != NO_CHECKER && x.m_chWhiteKingChecker != t)
            return false;
        return (SquareFile(t) != 0 && x.m_aBoard[t - 1] == WHITE_PAWN) ||
               (SquareFile(t) != 7 && x.m_aBoard[t + 1] == WHITE_PAWN);
    }
    if (t < 24 || t > 31 || m.from != t - 16 || x.m_aBoard[t] != WHITE_PAWN)
        return false;
    if (x.m_chBlackKingChecker != NO_CHECKER && x.m_chBlackKingChecker != t)
        return false;
    // Any black pawn beside it, marked or not: a pawn barred from advancing still takes en passant.
    return (SquareFile(t) != 0 && IsBlackPawnByte(x.m_aBoard[t - 1])) ||
           (SquareFile(t) != 7 && IsBlackPawnByte(x.m_aBoard[t + 1]));
}

// A move that can be taken back: no pawn moved, nothing captured; or a pass.
bool IsReversible(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    if (parent == nullptr)
        return false;
    const TMove& m = position.m_LastMove;
    if (m.IsNull())
        return true;
    // By type: a pawn marked as barred from advancing is a pawn too, and its move is as irreversible.
    // The mover is read before the move, so a promotion counts as the pawn move it is (no board
    // from before it can come back, so the walk loses nothing by stopping there).
    return PieceType(parent->m_aBoard[m.from]) != TYPE_PAWN && parent->m_aBoard[m.to] == PIECE_EMPTY;
}

// The walk for repetitions steps back over the move that led to the
// position: it stops at the search's root (a later-position solve keeps the
// moves played before it as parents, but a repetition of a position before
// the root is not one the solve's path made) and at an irreversible move.
bool CanStepBackOver(const TChessboard& position) { return !position.IsRoot() && IsReversible(position); }

bool HasBlackRightsToCompare(const TChessboard& position, const TChessboard* root)
{
    return position.m_aBoard[60] == BLACK_KING && (position.m_aBoard[56] == BLACK_ROOK || position.m_aBoard[63] == BLACK_ROOK) &&
           root != nullptr && root->m_aBoard[60] == BLACK_KING;
}

bool IsSamePosition(const TChessboard& a, const TChessboard& b)
{
    if (std::memcmp(a.m_aBoard, b.m_aBoard, sizeof a.m_aBoard) != 0)
        return false;
    const TChessboard* root = SearchRootOf(a);
    if (HasBlackRightsToCompare(a, root) && HasBlackRightsToCompare(b, root))
        return BlackCastlingRightsCode(a) == BlackCastlingRightsCode(b);
    return true;
}

} // namespace

WORD WalkToEarlierEqualPosition(const TChessboard& y, WORD startPlies)
{
    const TChessboard* q = &y;
    // The square the last move reached tells most candidates apart at once
    // (any square would do: boards that differ there differ).
    const int arrival = y.m_LastMove.to & 63;
    // Step over two moves per round; the first candidate needs four.
    for (int round = 0;; ++round) {
        const int steps = round == 0 ? 4 : 2;
        for (int i = 0; i < steps; ++i) {
            if (!CanStepBackOver(*q))
                return 0;
            q = q->m_pParent;
        }
        if (q->m_aBoard[arrival] == y.m_aBoard[arrival] && IsSamePosition(y, *q)) {
            const WORD k = q->m_shPliesLeft;
            if (k != 0 && ((k ^ y.m_shPliesLeft) & 1) == 0 && k <= startPlies)
                return k;
        }
    }
}

const TChessboard* FindFirstEarlierEqualPosition(const TChessboard& y)
{
    const TChessboard* q = &y;
    // As in the walk above: boards that differ on the arrival square differ.
    const int arrival = y.m_LastMove.to & 63;
    for (int round = 0;; ++round) {
        const int steps = round == 0 ? 4 : 2;
        for (int i = 0; i < steps; ++i) {
            if (!CanStepBackOver(*q))
                return nullptr;
            q = q->m_pParent;
        }
        if (q->m_aBoard[arrival] == y.m_aBoard[arrival] && IsSamePosition(y, *q))
            return q;
    }
}

WORD WalkToEarlierTempoPosition(const TChessboard& y, WORD startPlies)
{
    if (!y.IsRoot() && !IsReversible(y))
        return 0;
    const TChessboard* q = y.m_pParent;
    for (int distance = 3; distance <= 9; distance += 2) {
        // The two moves below the candidate; a missing parent reads as irreversible.
        for (int i = 0; i < 2; ++i) {
            if (q == nullptr || !IsReversible(*q))
                return 0;
            q = q->m_pParent;
        }
        if (q == nullptr)
            return 0;
        if (IsSamePosition(y, *q)) {
            const WORD k = q->m_shPliesLeft;
            return k != 0 && ((k ^ y.m_shPliesLeft) & 1) != 0 && k <= startPlies ? k : 0;
        }
    }
    return 1;
}

namespace {

const TChessboard* FindOnPath(const TChessboard& from, WORD plies)
{
    for (const TChessboard* p = &from; p != nullptr; p = p->m_pParent)
        if (p->m_shPliesLeft == plies)
            return p;
    return nullptr;
}

} // namespace

int BlackCastlingRightsCode(const TChessboard& position) { return RightsCode(position, BLACK_KING, BLACK_ROOK, 60, 56, 63); }
int WhiteCastlingRightsCode(const TChessboard& position) { return RightsCode(position, WHITE_KING, WHITE_ROOK, 4, 0, 7); }

bool AgreesWithRegisterKey(const TChessboard& board)
{
    if (IsEnPassantPossible(board))
        return false;
    return CastlingAgrees(board, WHITE_KING, WHITE_ROOK, 4, 0, 7) && CastlingAgrees(board, BLACK_KING, BLACK_ROOK, 60, 56, 63);
}

int PlaceOneColourMarker(TChessboard& board)
{
    const int mode = OneColourMode(board);
    if (mode != 1 && mode != 2)
        return -1;
    for (int sq = mode == 1 ? 1 : 0; sq < 64; sq += 2)
        if (board.m_aBoard[sq] == PIECE_EMPTY) {
            board.m_aBoard[sq] = BLACK_BISHOP;
            return sq;
        }
    return -1;
}

WORD FirstEarlierRepetitionPlies(const TChessboard& y, WORD startPlies)
{
    const TChessboard* e = FindFirstEarlierEqualPosition(y);
    if (e == nullptr)
        return 0;
    const WORD k = e->m_shPliesLeft;
    return k != 0 && ((k ^ y.m_shPliesLeft) & 1) == 0 && k <= startPlies ? k : 0;
}

WORD FindEarlierRepetition(const TChessboard& board, WORD p)
{
    const TChessProblem* problem = board.m_pProblem;
    const WORD startPlies = problem != nullptr ? problem->m_shStartPlies : board.m_shPliesAtStart;
    const WORD k = FirstEarlierRepetitionPlies(board, startPlies);
    if (k == 0)
        return 0;
    const bool bThorough = problem != nullptr && problem->m_bFullSearch != 0;
    if (!bThorough)
        return k;
    if (p < kRepetitionIgnoredBelow)
        return 0;
    if (p > 15)
        return k;
    const bool bQuicker = board.m_pSearchContext != nullptr && board.m_pSearchContext->m_quickerMateState.QuickerMateNesting() != 0;
    if (!bQuicker && k - board.m_shPliesLeft < 5)
        return k;
    // A repetition this far up counts only when the earlier position was itself repeated.
    const TChessboard* h = FindOnPath(board, k);
    if (h == nullptr || FirstEarlierRepetitionPlies(*h, startPlies) == 0)
        return 0;
    return k;
}

namespace {

WORD StipulationPlies(const TChessboard& position)
{
    return position.m_pProblem != nullptr ? position.m_pProblem->m_shStartPlies : position.m_shPliesAtStart;
}

} // namespace

bool RepeatsEarlierPosition(const TChessboard& board)
{
    return WalkToEarlierEqualPosition(board, StipulationPlies(board)) != 0;
}

bool RepeatsFirstEarlierEqualPosition(const TChessboard& board)
{
    return FirstEarlierRepetitionPlies(board, StipulationPlies(board)) != 0;
}

WORD GetTempoRepetitionPlies(const TChessboard& board)
{
    return WalkToEarlierTempoPosition(board, StipulationPlies(board));
}
