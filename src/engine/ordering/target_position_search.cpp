// The target-position search of SH_ZUGZWANG: the cheap filters that compare
// the position with a stored target, the move ordering toward it and the short
// search that forces it.
#include <cstdlib>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/pawn_bands.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/ordering/target_position_search.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/quicker_mate.h"
#include "engine/search/black_reply_walk.h"
#include "engine/search/white_move_walk.h"
#include "engine/heuristics/sea_snake/sea_snake_fields.h"

namespace {

constexpr signed char kReachesTarget = static_cast<signed char>(128);

bool IsPawnByte(BYTE piece) { return PieceType(piece) == TYPE_PAWN; }

// Material of the target beyond the position's: knights, bishops, rooks, queens.
BYTE ExcessMaterial(int q, int r, int b, int n, int tq, int tr, int tb, int tn)
{
    const auto more = [](int target, int current) { return target > current ? target - current : 0; };
    return static_cast<BYTE>(more(tq, q) + more(tr, r) + more(tb, b) + more(tn, n));
}

// A white pawn differing from the target is excused when a black pawn of the
// target can reach its square: the listed pawns, or without a list the black
// pawns of the position.
bool IsWhitePawnExcused(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (pawns.Count() != 0) {
        for (const BYTE pawn : pawns)
            if (CanTargetBlackPawnReachSquare(target, f, r, pawn))
                return true;
        return false;
    }
    for (int pawn = 0; pawn < 64; ++pawn)
        if ((board.m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN && CanTargetBlackPawnReachSquare(target, f, r, pawn))
            return true;
    return false;
}

// A black pawn differing from the target is excused by the first listed pawn
// not standing as a black pawn now that can reach its square; each listed pawn
// excuses one square only.
bool IsBlackPawnExcused(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns,
                        bool (&used)[TSquareList24::kCapacity], int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (int i = 0; i < pawns.Count(); ++i) {
        const BYTE pawn = pawns[i];
        if (used[i] || pawn >= 64 || (board.m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN ||
            !CanTargetBlackPawnReachSquare(target, f, r, pawn))
            continue;
        used[i] = true;
        return true;
    }
    return false;
}

} // namespace

bool CanTargetBlackPawnReachSquare(const TChessboard& target, int file, int rank, int pawnSquare)
{
    if (!OnBoard(file, rank) || pawnSquare < 0 || pawnSquare >= 64 || rank >= SquareRank(pawnSquare))
        return false;
    return CanBlackPawnReachSquare(target, file, rank, pawnSquare);
}

BYTE CollectWhiteMenOffTarget(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns, TSquareList24& out)
{
    const BYTE excess = ExcessMaterial(board.m_nWhiteQueens, board.m_nWhiteRooks, board.m_nWhiteBishops, board.m_nWhiteKnights,
                                       target.m_nWhiteQueens, target.m_nWhiteRooks, target.m_nWhiteBishops,
                                       target.m_nWhiteKnights);
    if (excess != 0)
        return excess;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int sq = MakeSquare(file, rank);
            const BYTE man = board.m_aBoard[sq];
            if (!IsWhitePiece(man) || man == target.m_aBoard[sq])
                continue;
            if (man != WHITE_PAWN || !IsWhitePawnExcused(board, target, pawns, sq))
                out.AddUnique(static_cast<BYTE>(sq));
        }
    return 0;
}

BYTE CollectBlackMenOffTarget(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns, TSquareList24& out)
{
    const BYTE excess = ExcessMaterial(board.m_nBlackQueens, board.m_nBlackRooks, board.m_nBlackBishops, board.m_nBlackKnights,
                                       target.m_nBlackQueens, target.m_nBlackRooks, target.m_nBlackBishops,
                                       target.m_nBlackKnights);
    if (excess != 0)
        return excess;
    bool used[TSquareList24::kCapacity] = {};
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int sq = MakeSquare(file, rank);
            const BYTE man = board.m_aBoard[sq];
            if (!IsBlackPiece(man) || man == target.m_aBoard[sq])
                continue;
            if (PieceType(man) != TYPE_PAWN || !IsBlackPawnExcused(board, target, pawns, used, sq))
                out.AddUnique(static_cast<BYTE>(sq));
        }
    return 0;
}

// Every square that differs from the target differs by a pawn only, as the
// pawn list allows; without a list only far from the black king.
bool MatchesTargetPosition(const TChessboard& board, const TChessboard& target, const TSquareList24& pawns)
{
    const bool bListed = pawns.Count() != 0;
    const int king = board.BlackKingSquare();
    for (int sq = 0; sq < 64; ++sq) {
        const BYTE c = board.m_aBoard[sq];
        const BYTE t = target.m_aBoard[sq];
        if (c == t)
            continue;
        if (c != PIECE_EMPTY && !IsPawnByte(c))
            return false;
        if (t == BLACK_PAWN && bListed) {
            if (!pawns.Contains(static_cast<BYTE>(sq)))
                return false;
            continue;
        }
        if (t != BLACK_PAWN) {
            if (c == PIECE_EMPTY && (t != WHITE_PAWN || sq == board.m_LastMove.from))
                return false;
            if (c != PIECE_EMPTY && t != PIECE_EMPTY && t != WHITE_PAWN)
                return false;
        }
        if (!bListed && (king < 0 || KingDistance(sq, king) < 3))
            return false;
    }
    return true;
}

// Moves that reach the target first, then safe checks, safe quiet moves,
// checks and quiet moves onto attacked squares, refused moves last.
void ScoreWhiteMovesTowardTarget(const TChessboard& board, TMove* moves, BYTE count, const TChessboard& target,
                                 const TSquareList24& pawns)
{
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove played = moves[i];
        if (!MakeWhiteMove(*child, played)) {
            moves[i].key = 127;
            continue;
        }
        const int f = SquareFile(moves[i].to);
        const int r = SquareRank(moves[i].to);
        int key = child->IsSquareAttackedByBlack(f, r) && !child->IsSquareAttackedByWhite(f, r) ? 10 : 0;
        if (child->m_chBlackKingChecker != NO_CHECKER)
            key -= 5;
        moves[i].key = MatchesTargetPosition(*child, target, pawns) ? kReachesTarget : static_cast<signed char>(key);
    }
    std::qsort(moves, count, sizeof(TMove), CompareMoveOrderKeySigned);
}

// With one ply left a move counts when it mates, or when the black king can
// no longer move and every black reply allows a short mate.
bool CanForceTargetPosition(const TChessboard& board, WORD plies, const TChessboard& target, const TSquareList24& pawns)
{
    if ((plies & 1) == 0) {
        TMove replies[kMaxMoves + 1];
        const int count = GenerateBlackReplies(board, replies);
        return IsUnrefuted(ForEachBlackReply(board, replies, count, [&](TChessboard& child, TMove& reply) {
            const BYTE before = board.m_aBoard[reply.to];
            const bool bCapture = before != PIECE_EMPTY && reply.from != reply.to;
            if (bCapture)
                return LookForQuickerMateComputedDepth(child);
            return CanForceTargetPosition(child, static_cast<WORD>(plies - 1), target, pawns) ||
                   LookForQuickerMateComputedDepth(child);
        }));
    }
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    ScoreWhiteMovesTowardTarget(board, moves, count, target, pawns);
    return ForEachWhiteMove(board, moves, count, [&](TChessboard& child) {
        if (MatchesTargetPosition(child, target, pawns))
            return true;
        if (plies != 1)
            return CanForceTargetPosition(child, static_cast<WORD>(plies - 1), target, pawns);
        if (child.m_chBlackKingChecker != NO_CHECKER && !child.CanBlackEscapeCheck())
            return true;
        return child.m_shPliesLeft >= 2 && child.BlackKingSquare() >= 0 &&
               child.CanBlackKingMove(child.m_byBlackKingFile, child.m_byBlackKingRank) == 0 &&
               DoAllBlackRepliesAllowShortMate(child);
    }) == TWhiteWalkOutcome::Found;
}
