// The small questions the per-move evaluators ask of a position between a
// white move and Black's replies. Each reads one position, its parents and its
// search context; the two that change anything say so at their definition.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <utility>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/pin_lines.h"
#include "engine/search/search_context.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "engine/heuristics/mobility/immobile_figures.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/ordering/evaluator/evaluator_predicates.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

constexpr int kLastFile = 7;

// The step squares of the square in the given directions whose content shares
// no colour bit with the man on it (an empty square shares none with anything).
template <std::size_t N>
BYTE CountStepSquares(const BYTE* board, int square, const int (&steps)[N][2])
{
    const BYTE colour = board[square] & (COLOR_WHITE | COLOR_BLACK);
    BYTE count = 0;
    for (const auto& step : steps) {
        const int file = SquareFile(square) + step[0];
        const int rank = SquareRank(square) + step[1];
        if (OnBoard(file, rank) && (board[MakeSquare(file, rank)] & colour) == 0)
            ++count;
    }
    return count;
}

// The must-not-unblock record of the search context, as the immobility search
// may rewrite it while it looks at a trial position.
struct TUnblockRecordSnapshot {
    explicit TUnblockRecordSnapshot(TSearchContext& context)
        : m_context(context), m_nCount(context.m_unblockState.BlockingFigureCount()), m_nSaved(context.m_unblockState.SavedBlockingFigureCount()),
          m_bAtRoot(context.m_unblockState.UnblockListAtRoot()), m_bPawns(context.m_unblockState.UnblockPawnsAllowed()),
          m_usPlies(context.m_unblockState.UnblockListPlies())
    {
        std::memcpy(m_aSquares, context.m_unblockState.BlockingFigureSquares(), sizeof m_aSquares);
        std::memcpy(m_aRootSquares, context.m_unblockState.BlockingFigureRootSquares(), sizeof m_aRootSquares);
    }
    ~TUnblockRecordSnapshot()
    {
        m_context.m_unblockState.RestoreBlockingFigureList(m_nCount, m_nSaved, m_aSquares, m_aRootSquares, m_bAtRoot, m_bPawns, m_usPlies);
    }
    TUnblockRecordSnapshot(const TUnblockRecordSnapshot&) = delete;
    TUnblockRecordSnapshot& operator=(const TUnblockRecordSnapshot&) = delete;

    TSearchContext& m_context;
    BYTE m_nCount;
    BYTE m_nSaved;
    BYTE m_aSquares[8];
    BYTE m_aRootSquares[8];
    BYTE m_bAtRoot;
    BYTE m_bPawns;
    WORD m_usPlies;
};

static_assert(sizeof(std::declval<const TUnblockState&>().BlockingFigureSquares()) == 8);
static_assert(sizeof(std::declval<const TUnblockState&>().BlockingFigureRootSquares()) == 8);

} // namespace

BYTE CountOrthogonalStepSquares(const TChessboard& board, int square)
{
    return CountStepSquares(board.m_aBoard, square, kStraightNeighbourSteps);
}

BYTE CountDiagonalStepSquares(const TChessboard& board, int square)
{
    return CountStepSquares(board.m_aBoard, square, kDiagonalNeighbourSteps);
}

bool DidBlackMinorPieceLeaveEdgeSafely(const TChessboard& board)
{
    if (board.m_pParent == nullptr)
        return false;
    const int from = board.m_LastMove.from;
    const int to = board.m_LastMove.to;
    if (!IsEdgeSquare(from) || IsEdgeSquare(to))
        return false;
    const BYTE man = board.m_aBoard[to];
    if (man != BLACK_BISHOP && man != BLACK_KNIGHT)
        return false;
    // Defended where it stood, it had no reason to leave; undefended where it
    // went, it left unsafely.
    if (board.m_pParent->IsSquareAttackedByBlack(SquareFile(from), SquareRank(from)))
        return false;
    if (!board.IsSquareAttackedByBlack(SquareFile(to), SquareRank(to)))
        return false;
    if (man == BLACK_KNIGHT)
        return true;
    return CountDiagonalStepSquares(*board.m_pParent, from) == 1 && CountDiagonalStepSquares(board, to) > 1;
}

bool IsFindForcedMateBeyondMateInOne(const TChessboard& board)
{
    constexpr BYTE kFirstLevelBeyondMateInOne = 4;
    return (board.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) != 0 && board.m_pSearchContext != nullptr &&
           board.m_pSearchContext->m_forcedMateState.ForcedMateLevel() >= kFirstLevelBeyondMateInOne;
}

BYTE FindListedFigureIndex(const TChessboard& board, int square)
{
    const BYTE* end = board.m_aBlockingFigureSquares + 8;
    const BYTE* found = std::find(board.m_aBlockingFigureSquares, end, static_cast<BYTE>(square));
    return found == end ? NO_SQUARE : static_cast<BYTE>(found - board.m_aBlockingFigureSquares);
}

bool IsListedFigureRecordedImmobile(const TChessboard& board, int square)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    const TSearchContext& context = *board.m_pSearchContext;
    const int listed = std::min<int>(context.m_unblockState.BlockingFigureCount(), 8);
    const BYTE* end = board.m_aBlockingFigureSquares + listed;
    const BYTE* found = std::find(board.m_aBlockingFigureSquares, end, static_cast<BYTE>(square));
    if (found == end)
        return false;
    const BYTE listedSquare = context.m_unblockState.BlockingFigureSquares()[found - board.m_aBlockingFigureSquares];
    const int recorded = std::min<int>(context.m_immobilityState.ImmobileFigureCount(), sizeof context.m_immobilityState.ImmobileFigureSquares());
    const BYTE* immobileEnd = context.m_immobilityState.ImmobileFigureSquares() + recorded;
    return std::find(context.m_immobilityState.ImmobileFigureSquares(), immobileEnd, listedSquare) != immobileEnd;
}

bool FindUnpinnedBlackAttackerIgnoringSquare(TChessboard& board, int file, int rank, BYTE* out, int ignored)
{
    // Only the square is emptied: counts and piece lists stay as they are,
    // which the attacker search does not read.
    const BYTE kept = board.m_aBoard[ignored];
    board.m_aBoard[ignored] = PIECE_EMPTY;
    const bool bFound = board.FindUnpinnedBlackAttackerExceptKing(file, rank, out);
    board.m_aBoard[ignored] = kept;
    return bFound;
}

bool MakeWhiteNullMoveInPlace(TChessboard& board)
{
    // A pass is no answer to a check: the node is left exactly as copied.
    const TChessboard& before = board.m_pParent != nullptr ? *board.m_pParent : board;
    if (before.m_chWhiteKingChecker != NO_CHECKER || board.WhiteKingSquare() < 0)
        return false;
    return MakeNullMoveForWhite(board);
}

BYTE FindImmobileBlackPiecesAfterBlackMove(TChessboard& board, TMove move)
{
    TChessboard* child = PrepareChildSlot(board);
    const TMakeMoveResult result = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move));
    if (result != BLACK_MOVE_MADE)
        return 0;
    // The immobility search may rebuild the must-not-unblock record for the
    // trial position; the evaluator's own record comes back on every way out.
    const TUnblockRecordSnapshot snapshot(*board.m_pSearchContext);
    BYTE found[8] = {};
    return FindImmobileBlackPieces(*child, found, 0);
}

bool IsBlackPawnBlockedFromPromotion(const TChessboard& board, int square, bool bRequirePawn)
{
    if (bRequirePawn && !IsBlackPawnByte(board.m_aBoard[square]))
        return false;
    const int file = SquareFile(square);
    if (SquareRank(square) == 0)
        return false;
    const int ahead = square - 8;
    if (board.m_aBoard[ahead] == PIECE_EMPTY && !IsBlackPawnBlockedFromPromotion(board, ahead, false))
        return false;
    // A capture towards a file is followed only when the square beside the
    // pawn on that side holds no white man.
    if (file > 0 && IsWhitePiece(board.m_aBoard[ahead - 1]) && !IsWhitePiece(board.m_aBoard[square - 1]) &&
        !IsBlackPawnBlockedFromPromotion(board, ahead - 1, false))
        return false;
    if (file == kLastFile)
        return true;
    if (!IsWhitePiece(board.m_aBoard[ahead + 1]) || IsWhitePiece(board.m_aBoard[square + 1]))
        return true;
    return IsBlackPawnBlockedFromPromotion(board, ahead + 1, false);
}

bool DoesVacatedSquareLetBlackPawnUnblock(TChessboard& board)
{
    if ((board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || board.m_pParent == nullptr ||
        board.m_pParent->m_pParent == nullptr)
        return false;
    const TChessboard& before = *board.m_pParent->m_pParent;
    const int from = board.m_pParent->m_LastMove.from;
    const int to = board.m_pParent->m_LastMove.to;
    if ((before.m_aBoard[to] != PIECE_EMPTY && to != from) || board.m_LastMove.to == to)
        return false;
    if (HasNonRepeatingWhiteSafeCheck(board) || HasWhiteMoveLeavingPieceUncapturable(board))
        return false;
    if (!AreCapturableBlackMenUnchangedSince(board, before))
        return false;
    if (SquareRank(from) >= 6 || !IsBlackPawnByte(board.m_aBoard[from + 8]))
        return false;
    if (CanBlackCaptureOnSquareIgnoringSquare(board, SquareFile(from), SquareRank(from), board.m_LastMove.to))
        return false;
    return DoesMoveUnblockListedFigure(board, from + 8, from) != 0;
}

// Every black man White can take here (the king and the man the key figure
// pins excepted) stood on the same square, and was takeable, two plies ago.
bool AreCapturableBlackMenUnchangedSince(const TChessboard& board, const TChessboard& before)
{
    int pinned = -1;
    if ((board.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) != 0) {
        BYTE pin[2] = {NO_SQUARE, NO_SQUARE};
        FindKeyFigurePinOnBlackKing(board, pin);
        if (pin[0] != NO_SQUARE)
            pinned = pin[0];
    }
    for (int square = 0; square < 64; ++square) {
        const BYTE man = board.m_aBoard[square];
        if ((man & COLOR_BLACK) == 0 || man == BLACK_KING || square == pinned)
            continue;
        const int file = SquareFile(square), rank = SquareRank(square);
        if (!CanWhiteCaptureOnSquare(board, file, rank))
            continue;
        if (before.m_aBoard[square] != man || !CanWhiteCaptureOnSquare(before, file, rank))
            return false;
    }
    return true;
}
