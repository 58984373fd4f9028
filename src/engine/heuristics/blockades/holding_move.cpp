// The blockade-break walk down a file, and the white move that holds a
// blockade against every black reply.
#include "engine/heuristics/blockades/holding_move.h"

#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/side_moves.h"
#include "engine/heuristics/auxiliary_searches/retreat_answers.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

struct TBreakWalk {
    TChessboard& board;
    const TSquareList24& blackPawns;
    TSquareList24& collected;
    BYTE& out;
    signed char excluded;
};

bool Walk(TBreakWalk& w, int file, int rank, bool bRealPawn);

// The white man diagonally in front may be taken: no white man protects it
// and, for the real pawn, no pin forbids the capture.
bool MayTakeDiagonally(const TBreakWalk& w, int from, int to, bool bPinTest)
{
    const BYTE man = w.board.m_aBoard[to];
    if (!IsWhitePiece(man) || PieceType(man) == TYPE_KING)
        return false;
    if (bPinTest && attackscan::IsPinnedOffLine<false>(w.board, from, to))
        return false;
    return !w.board.IsSquareAttackedByWhite(SquareFile(to), SquareRank(to));
}

// A white pawn guarding the square ahead from below, with a black pawn of the
// list higher up its file: the walk again from that black pawn, the white
// pawn lifted.
bool RestartsFromLever(TBreakWalk& w, int ahead)
{
    for (const int df : {-1, 1}) {
        const int f = SquareFile(ahead) + df, r = SquareRank(ahead) - 1;
        if (!OnBoard(f, r) || w.board.m_aBoard[MakeSquare(f, r)] != WHITE_PAWN)
            continue;
        for (const BYTE pawn : w.blackPawns) {
            if (SquareFile(pawn) != f || SquareRank(pawn) <= r || !IsBlackPawnByte(w.board.m_aBoard[pawn]))
                continue;
            const TPieceLiftGuard lifted(w.board, MakeSquare(f, r));
            // The same walk as the outer name's, continued in this one's state (out is not cleared again).
            if (Walk(w, f, SquareRank(pawn), false))
                return true;
        }
    }
    return false;
}

// The promotion square ahead is free: a white rook on the first rank or on
// the file with an open line to it may hold it.
bool IsPromotionSquareHeldByRook(TBreakWalk& w, int ahead)
{
    for (int sq = 0; sq < 64; ++sq) {
        if (w.board.m_aBoard[sq] != WHITE_ROOK || (SquareRank(sq) != 0 && SquareFile(sq) != SquareFile(ahead)))
            continue;
        if (!IsPathClear(w.board.m_aBoard, sq, ahead))
            continue;
        if (DoesWhiteMoveHoldAgainstAllReplies(w.board, sq, ahead, w.excluded)) {
            w.out = static_cast<BYTE>(sq);
            return true;
        }
    }
    return false;
}

bool Walk(TBreakWalk& w, int file, int rank, bool bRealPawn)
{
    for (int r = rank; r >= 1; --r) {
        const int here = MakeSquare(file, r), ahead = here - 8;
        w.collected.AddUnique(static_cast<BYTE>(here));
        const bool bPinTest = bRealPawn && r == rank;
        for (const int df : {-1, 1}) {
            if (!OnBoard(file + df, r - 1) || !MayTakeDiagonally(w, here, ahead + df, bPinTest))
                continue;
            if (PieceType(w.board.m_aBoard[ahead + df]) != TYPE_PAWN)
                return true;
            if (CanBlackBreakThroughBlockadeBelow(w.board, file + df, r - 1, w.blackPawns, w.collected, w.out,
                                                  w.excluded, false))
                return true;
        }
        if (RestartsFromLever(w, ahead))
            return true;
        if (w.board.m_aBoard[ahead] != PIECE_EMPTY)
            return false;
        if (r == 1)
            return !IsPromotionSquareHeldByRook(w, ahead);
        if (w.board.IsSquareAttackedByWhite(file, r - 1))
            return false;
    }
    return false;
}

} // namespace

bool DoesWhiteMoveHoldAgainstAllReplies(TChessboard& board, int from, int to, int excluded)
{
    if (from < 0 || from >= 64 || to < 0 || to >= 64 || !board.IsWhiteToMove() || !HasChildSlot(board))
        return false;
    TChessboard* afterWhite = PrepareChildSlot(board);
    TMove move;
    move.from = static_cast<BYTE>(from);
    move.to = static_cast<BYTE>(to);
    if (!MakeWhiteMove(*afterWhite, move) || !HasChildSlot(*afterWhite))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*afterWhite, replies);
    for (int i = 0; i < count; ++i) {
        const TMove& candidate = replies[i];
        if (candidate.from == excluded || PieceType(afterWhite->m_aBoard[candidate.from]) == TYPE_PAWN)
            continue;
        const bool bCaptures = !candidate.IsNull() && afterWhite->m_aBoard[candidate.to] != PIECE_EMPTY;
        TChessboard* reply = PrepareChildSlot(*afterWhite);
        TMove played = candidate;
        const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, played));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsMoveCutOff(made) || bCaptures)
            return false;
        // White's answer and Black's replies to it need two plies below the reply.
        TMove answer[1];
        if (reply->m_shPliesLeft < 2 || !HasChildSlot(*reply) || FindWhiteMoveAgainstRetreats(*reply, answer) == 0)
            return false;
    }
    return true;
}

bool CanBlackBreakThroughBlockade(TChessboard& board, int file, int rank, const TSquareList24& blackPawns,
                                  TSquareList24& collected, BYTE& out, signed char excluded, bool bRealPawn)
{
    // One walk serves both names; the rook square of a holding move found on the way stays in out.
    out = NO_SQUARE;
    return CanBlackBreakThroughBlockadeBelow(board, file, rank, blackPawns, collected, out, excluded, bRealPawn);
}

bool CanBlackBreakThroughBlockadeBelow(TChessboard& board, int file, int rank, const TSquareList24& blackPawns,
                                       TSquareList24& collected, BYTE& out, signed char excluded, bool bRealPawn)
{
    if (!OnBoard(file, rank))
        return false;
    TBreakWalk walk{board, blackPawns, collected, out, excluded};
    return Walk(walk, file, rank, bRealPawn);
}
