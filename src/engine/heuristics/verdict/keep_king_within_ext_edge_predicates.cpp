// The predicates of the keep-king-within-the-extended-edge section: a checking
// fork of White's lone queen on Black's last figure, the squares two king
// steps away the black king can reach, and the next black figure's square.
// Each leaves the position as it was; trial moves are played on child slots.
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/ordering/pretests/preevaluation_probes.h"
#include "engine/heuristics/verdict/keep_king_within_ext_edge_predicates.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

int RecordedOrFoundWhiteQueen(const TChessboard& p)
{
    if (p.m_bPieceSquaresValid)
        return p.m_byWhiteQueenSquare;
    for (int s = 0; s < 64; ++s)
        if (p.m_aBoard[s] == WHITE_QUEEN)
            return s;
    return -1;
}

bool HasWhiteAttackerMarkPinned(const TChessboard& p, int square)
{
    BYTE attacker = 0;
    return p.FindWhiteAttackerMarkPinned(SquareFile(square), SquareRank(square), &attacker);
}

// After the queen's capture of the target with check: no black man but the
// king retakes, and the king only where White does not guard.
bool DoesCheckingCaptureStand(const TChessboard& after, int target)
{
    const int f = SquareFile(target), r = SquareRank(target);
    BYTE attacker = 0;
    if (after.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker))
        return false;
    return KingDistance(after.BlackKingSquare(), target) > 1 || after.IsSquareAttackedByWhite(f, r);
}

// After the queen's fork from its new square: the queen stays, and Black
// cannot save the target at once or come near enough to guard it.
bool DoesForkStand(const TChessboard& after, int queen, int target)
{
    BYTE attacker = 0;
    if (after.FindUnpinnedBlackAttackerExceptKing(SquareFile(queen), SquareRank(queen), &attacker))
        return false;
    const int king = after.BlackKingSquare();
    if (KingDistance(king, queen) <= 1 && !HasWhiteAttackerMarkPinned(after, queen))
        return false;
    if (after.FindUnpinnedBlackAttacker(SquareFile(target), SquareRank(target), &attacker))
        return false;
    const int distance = KingDistance(king, target);
    return distance > 2 ||
           (distance == 2 && CanWhiteCoverSquaresBetween(after, SquareFile(king), SquareRank(king), SquareFile(target),
                                                               SquareRank(target)));
}

} // namespace

bool IsDoubtfulKeepKingWithinExtEdgeA(TChessboard& board, int file, int rank)
{
    if (board.m_nWhiteQueens != 1 || board.m_pSearchContext == nullptr)
        return false;
    const int queen = RecordedOrFoundWhiteQueen(board);
    const int target = MakeSquare(file, rank);
    const int king = board.BlackKingSquare();
    if (queen < 0 || queen >= 64 || king < 0)
        return false;
    TMove checks[kMaxMoves];
    const BYTE count = board.FilterLegalWhiteMoves(checks, board.GenerateWhiteCheckingMoves(checks));
    for (BYTE i = 0; i < count; ++i) {
        TMove check = checks[i];
        if (check.from != queen)
            continue;
        if (check.to == target) {
            TChessboard* after = PrepareChildSlot(board);
            return MakeWhiteMove(*after, check) && DoesCheckingCaptureStand(*after, target);
        }
        const bool bAttacksTarget = AreAligned(check.to, target) && IsLineClear(board, check.to, target) &&
                                    (SquareFile(check.to) == SquareFile(king) || AreAligned(check.to, king));
        // The walk from the king reaches the queen's new square past no man:
        // the queen herself checks, and a check she only uncovers does not fork.
        const bool bKingInView = AreAligned(king, check.to) && IsPathClear(board.m_aBoard, king, check.to);
        if (!bAttacksTarget || !bKingInView || IsWhiteMoveBlockedByPin(board, queen, check.to))
            continue;
        TChessboard* after = PrepareChildSlot(board);
        if (MakeWhiteMove(*after, check) && DoesForkStand(*after, check.to, target))
            return true;
    }
    return false;
}

BYTE IsDoubtfulKeepKingWithinExtEdgeB(TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return 0;
    const int kf = SquareFile(king), kr = SquareRank(king);
    const auto isOpen = [&](int f, int r) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        return !IsBlackPiece(man) && !board.IsSquareAttackedByWhite(f, r);
    };
    board.m_aBoard[king] = PIECE_EMPTY;
    bool free[64] = {};
    AnyNeighbour(kf, kr, [&](int f, int r) {
        free[MakeSquare(f, r)] = isOpen(f, r);
        return false;
    });
    BYTE count = 0;
    const auto countRingSquare = [&](int f, int r) {
        if (!OnBoard(f, r) || !isOpen(f, r))
            return;
        BYTE common[4];
        GetCommonNeighbourSquares(king, MakeSquare(f, r), common);
        for (int i = 1; i <= common[0]; ++i)
            if (free[common[i]]) {
                ++count;
                return;
            }
    };
    for (const int dr : {-2, 2})
        for (int df = -2; df <= 2; ++df)
            countRingSquare(kf + df, kr + dr);
    for (const int df : {-2, 2})
        for (int dr = -1; dr <= 1; ++dr)
            countRingSquare(kf + df, kr + dr);
    board.m_aBoard[king] = BLACK_KING;
    return count;
}

BYTE FindNextBlackFigureSquare(const TChessboard& board, int square)
{
    for (int s = (square + 1) & 0xFF; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (IsBlackPiece(man) && man != BLACK_KING && PieceType(man) != TYPE_PAWN)
            return static_cast<BYTE>(s);
    }
    return NO_SQUARE;
}
