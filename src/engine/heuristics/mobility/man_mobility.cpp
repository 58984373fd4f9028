#include "engine/heuristics/mobility/man_mobility.h"

#include <cstdint>

#include "board/attack_lists.h"
#include "board/black_mobility.h"
#include "board/check_info.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/piece_history.h"
#include "board/piece_mobility.h"
#include "board/small_patterns.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace {

// A one-step move of the black man to (tf, tr) that the pin rule and the
// legality filter allow.
bool CanBlackStepTo(const TChessboard& b, int file, int rank, int tf, int tr)
{
    if (!OnBoard(tf, tr) || IsBlackPiece(b.m_aBoard[MakeSquare(tf, tr)]) ||
        !IsBlackMoveFreeOfPin(b, file, rank, tf, tr))
        return false;
    TMove step;
    step.from = static_cast<BYTE>(MakeSquare(file, rank));
    step.to = static_cast<BYTE>(MakeSquare(tf, tr));
    return b.FilterLegalBlackMoves(&step, 1) == 1;
}

template <int N>
bool CanBlackStepAlong(const TChessboard& b, int file, int rank, const int (&steps)[N][2])
{
    for (const auto& s : steps)
        if (CanBlackStepTo(b, file, rank, file + s[0], rank + s[1]))
            return true;
    return false;
}

constexpr int kKingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

bool CanBlackPawnLeaveSquare(const TChessboard& b, int file, int rank)
{
    if (rank == 0)
        return false;
    const int s = MakeSquare(file, rank);
    // A pawn marked as unable to advance straight keeps only its captures.
    if (b.m_aBoard[s] == BLACK_PAWN && b.m_aBoard[s - 8] == PIECE_EMPTY &&
        IsBlackMoveFreeOfPin(b, file, rank, file, rank - 1))
        return true;
    for (const int side : {file - 1, file + 1})
        if (side >= 0 && side <= 7 && IsWhitePiece(b.m_aBoard[MakeSquare(side, rank - 1)]) &&
            IsBlackMoveFreeOfPin(b, file, rank, side, rank - 1))
            return true;
    if (rank != 3)
        return false;
    for (const int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7 || b.m_aBoard[MakeSquare(side, 3)] != WHITE_PAWN ||
            b.m_LastMove.from != MakeSquare(side, 1) || b.m_LastMove.to != MakeSquare(side, 3) ||
            !IsBlackMoveFreeOfPin(b, file, rank, side, 2))
            continue;
        TMove capture;
        capture.from = static_cast<BYTE>(s);
        capture.to = static_cast<BYTE>(MakeSquare(side, 2));
        if (!DoesBlackEnPassantOpenLineToKing(b, capture))
            return true;
    }
    return false;
}

// A pawn that changes file captures, en passant too; any black pawn, marked or
// not, since a pawn barred from advancing still captures.
bool IsCaptureOrEnPassant(const TChessboard& b, const TMove& m)
{
    return b.m_aBoard[m.to] != PIECE_EMPTY ||
           (PieceType(b.m_aBoard[m.from]) == TYPE_PAWN && SquareFile(m.from) != SquareFile(m.to));
}

// Algorithm of HasUsefulBlackMoveFromSquare; bEnPriseTest off for its twin,
// bPawnPushTest off for HasBlackManUnpunishedMove, which takes every pawn
// push that survives the refutations.
bool HasUsefulBlackMove(TChessboard& b, int square, bool bCapturesOnly, bool bEnPriseTest, bool bPawnPushTest = true)
{
    if (!HasChildSlot(b) || square < 0 || square > 63 || !IsBlackPiece(b.m_aBoard[square]))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = b.GenerateBlackPieceMoves(square, moves);
    const bool bPawn = PieceType(b.m_aBoard[square]) == TYPE_PAWN; // a marked pawn too: it is still a pawn
    for (BYTE i = 0; i < count; ++i) {
        const bool bCapture = IsCaptureOrEnPassant(b, moves[i]);
        if (bCapturesOnly && !bCapture)
            continue;
        TChessboard* child = PrepareChildSlot(b);
        TMove move = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsMoveCutOff(made))
            return true;
        if (IsLastMovedPieceCapturable(*child) || IsCapturableBlackQueenOnLastFromDiagonal(*child) ||
            (bEnPriseTest && IsLastMovedBlackPieceEnPrise(*child)) || IsMateInOne(*child))
            continue;
        if (!bPawn || bCapture || !bPawnPushTest)
            return true;
        // A push onto a square that a white pawn can take is useful only while
        // White cannot win the pawn there.
        const int tf = SquareFile(moves[i].to), tr = SquareRank(moves[i].to);
        if (!CanWhitePawnCaptureOnSquare(b, tf, tr))
            return true;
        BYTE attackers[kMaxAttackListEntries];
        if (child->ListUnpinnedWhiteAttackersWithXRays(tf, tr, attackers) < 2 ||
            child->IsSquareAttackedByBlackExceptKing(tf, tr))
            return true;
    }
    return false;
}

bool HasLegalBlackMoveForCount(const TChessboard& b, int square)
{
    TMove moves[kMaxMovesPerMan];
    BYTE count = b.GenerateBlackPieceMoves(square, moves);
    if (PieceType(b.m_aBoard[square]) == TYPE_PAWN) { // any pawn, marked or not, by its captures alone
        BYTE kept = 0;
        for (BYTE i = 0; i < count; ++i)
            if (IsCaptureOrEnPassant(b, moves[i]))
                moves[kept++] = moves[i];
        count = kept;
    }
    return b.FilterLegalBlackMoves(moves, count) != 0;
}

BYTE CountUsefullyMobileBlackMenToMove(TChessboard& b)
{
    // After a pass White made in check (a double check too) the checkers count
    // without a test and every other man by a legal move alone.
    const std::uint64_t checkers = CheckersBeforePass(b, true);
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        if (!IsBlackPiece(man))
            continue;
        const bool bCounts = checkers != 0 ? (HoldsSquare(checkers, s) || HasLegalBlackMoveForCount(b, s))
                                           : HasUsefulBlackMoveFromSquareTwin(b, s, PieceType(man) == TYPE_PAWN);
        count += bCounts ? 1 : 0;
    }
    return count;
}

// A white move that leaves the boxed black king as boxed as before and the
// moved man safe.
bool HasUsefulWhiteMove(TChessboard& b, int square, bool bBlackKingFree)
{
    TMove moves[kMaxMovesPerMan];
    const BYTE count = b.GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(b);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        const int k = child->BlackKingSquare();
        if (!bBlackKingFree && k >= 0 && child->CanBlackKingMove(SquareFile(k), SquareRank(k)) != 0)
            continue;
        if (!IsLastMovedWhitePieceEnPrise(*child))
            return true;
    }
    return false;
}

BYTE CountUsefullyMobileWhitePiecesToMove(TChessboard& b, TSquareList65* list)
{
    // After a pass Black made in check the checkers count at once, both of a double check.
    const std::uint64_t checkers = CheckersBeforePass(b, false);
    const int bk = b.BlackKingSquare();
    const bool bBlackKingFree = bk >= 0 && b.CanBlackKingMove(SquareFile(bk), SquareRank(bk)) != 0;
    BYTE count = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        if (!IsWhitePiece(man) || PieceType(man) == TYPE_PAWN)
            continue;
        if (!HoldsSquare(checkers, s) && !HasUsefulWhiteMove(b, s, bBlackKingFree))
            continue;
        ++count;
        if (list != nullptr)
            list->AddUnique(static_cast<BYTE>(s));
    }
    return count;
}

} // namespace

bool CanBlackBishopMove(const TChessboard& position, int file, int rank)
{
    return CanBlackStepAlong(position, file, rank, kDiagonalNeighbourSteps);
}

bool CanBlackRookMove(const TChessboard& position, int file, int rank)
{
    return CanBlackStepAlong(position, file, rank, kStraightNeighbourSteps);
}

bool CanBlackQueenMove(const TChessboard& position, int file, int rank)
{
    return CanBlackStepAlong(position, file, rank, kKingSteps);
}

bool HasUsefulBlackMoveFromSquareTwin(TChessboard& position, int square, bool bCapturesOnly)
{
    return HasUsefulBlackMoveFromSquare(position, square, bCapturesOnly);
}

bool CanBlackManMove(TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    switch (board.m_aBoard[MakeSquare(file, rank)] & ~BLACK_PAWN_NO_PUSH) {
    case BLACK_KING: return board.CanBlackKingMove(file, rank) != 0;
    case BLACK_BISHOP: return CanBlackBishopMove(board, file, rank);
    case BLACK_ROOK: return CanBlackRookMove(board, file, rank);
    case BLACK_QUEEN: return CanBlackQueenMove(board, file, rank);
    case BLACK_KNIGHT: return CanBlackKnightMove(board, file, rank);
    case BLACK_PAWN: return CanBlackPawnLeaveSquare(board, file, rank);
    default: return false;
    }
}

bool HasUsefulBlackMoveFromSquare(TChessboard& board, int square, bool bCapturesOnly)
{
    return HasUsefulBlackMove(board, square, bCapturesOnly, true);
}

bool HasUsefulBlackMoveFromSquareNoEnPriseTest(TChessboard& board, int square, bool bCapturesOnly)
{
    return HasUsefulBlackMove(board, square, bCapturesOnly, false);
}

BYTE CountUsefullyMobileBlackMen(TChessboard& board)
{
    if (!board.IsWhiteToMove())
        return CountUsefullyMobileBlackMenToMove(board);
    TChessboard* pass = MakeWhitePassOnChildCopy(board);
    return pass != nullptr ? CountUsefullyMobileBlackMenToMove(*pass) : 0;
}

BYTE CountUsefullyMobileWhitePieces(TChessboard& board, TSquareList65* list)
{
    if (!HasChildSlot(board))
        return 0;
    if (board.IsWhiteToMove())
        return CountUsefullyMobileWhitePiecesToMove(board, list);
    // Black cannot pass while in check, and White's men are then not asked.
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return 0;
    TChessboard* pass = MakeBlackPassOnChildCopy(board);
    return pass != nullptr && HasChildSlot(*pass) ? CountUsefullyMobileWhitePiecesToMove(*pass, list) : 0;
}

bool HasBlackManUnpunishedMove(TChessboard& board, int square, bool bCapturesOnly)
{
    return HasUsefulBlackMove(board, square, bCapturesOnly, true, false);
}
