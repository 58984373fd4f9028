// STAND-IN: the target-position search of SH_ZUGZWANG, the least that the
// moves toward the position-map targets need until its owner builds it. What
// each body answers until then is said above it.
#include <cstdlib>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/ordering/target_position_search.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/quicker_mate.h"

namespace {

constexpr signed char kReachesTarget = static_cast<signed char>(128);

bool IsPawnByte(BYTE piece) { return PieceType(piece) == TYPE_PAWN; }

// Material of the target beyond the position's: knights, bishops, rooks, queens.
BYTE ExcessMaterial(int q, int r, int b, int n, int tq, int tr, int tb, int tn)
{
    const auto more = [](int target, int current) { return target > current ? target - current : 0; };
    return static_cast<BYTE>(more(tq, q) + more(tr, r) + more(tb, b) + more(tn, n));
}

} // namespace

// STAND-IN: the excess rule and the differing white men in full; no white
// pawn difference is excused yet (the pawn-path test is not built).
BYTE CollectWhiteMenOffTarget(const TChessboard& board, const TChessboard& target, const TSquareList24&, TSquareList24& out)
{
    const BYTE excess = ExcessMaterial(board.m_nWhiteQueens, board.m_nWhiteRooks, board.m_nWhiteBishops, board.m_nWhiteKnights,
                                       target.m_nWhiteQueens, target.m_nWhiteRooks, target.m_nWhiteBishops,
                                       target.m_nWhiteKnights);
    if (excess != 0)
        return excess;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int sq = MakeSquare(file, rank);
            if (IsWhitePiece(board.m_aBoard[sq]) && board.m_aBoard[sq] != target.m_aBoard[sq])
                out.AddUnique(static_cast<BYTE>(sq));
        }
    return 0;
}

// STAND-IN: as the white twin; no black pawn difference is excused yet.
BYTE CollectBlackMenOffTarget(const TChessboard& board, const TChessboard& target, const TSquareList24&, TSquareList24& out)
{
    const BYTE excess = ExcessMaterial(board.m_nBlackQueens, board.m_nBlackRooks, board.m_nBlackBishops, board.m_nBlackKnights,
                                       target.m_nBlackQueens, target.m_nBlackRooks, target.m_nBlackBishops,
                                       target.m_nBlackKnights);
    if (excess != 0)
        return excess;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int sq = MakeSquare(file, rank);
            if (IsBlackPiece(board.m_aBoard[sq]) && board.m_aBoard[sq] != target.m_aBoard[sq])
                out.AddUnique(static_cast<BYTE>(sq));
        }
    return 0;
}

// STAND-IN (complete but for its owner's review): every square that differs
// from the target differs by a pawn only, as the pawn list allows.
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

// STAND-IN (complete but for its owner's review): moves that reach the target
// first, then safe checks, safe quiet moves, checks and quiet moves onto
// attacked squares, refused moves last.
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

// STAND-IN: the short search in full, except that with one ply left a quiet
// move is never taken on the strength of Black's replies allowing a short
// mate (that test is not built): only a mate or the target itself counts.
bool CanForceTargetPosition(const TChessboard& board, WORD plies, const TChessboard& target, const TSquareList24& pawns)
{
    if ((plies & 1) == 0) {
        TMove replies[kMaxMoves + 1];
        const int count = GenerateBlackReplies(board, replies);
        for (int i = 0; i < count; ++i) {
            TChessboard* child = PrepareChildSlot(board);
            const BYTE before = board.m_aBoard[replies[i].to];
            const BYTE made = MakeBlackMove(*child, replies[i], false);
            if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
                return false;
            if (made == BLACK_MOVE_REFUSED)
                continue;
            const bool bCapture = before != PIECE_EMPTY && replies[i].from != replies[i].to;
            if (bCapture) {
                if (!LookForQuickerMateComputedDepth(*child))
                    return false;
            } else if (!CanForceTargetPosition(*child, static_cast<WORD>(plies - 1), target, pawns) &&
                       !LookForQuickerMateComputedDepth(*child)) {
                return false;
            }
        }
        return true;
    }
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    ScoreWhiteMovesTowardTarget(board, moves, count, target, pawns);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove played = moves[i];
        if (!MakeWhiteMove(*child, played))
            continue;
        if (MatchesTargetPosition(*child, target, pawns))
            return true;
        if (plies == 1) {
            if (child->m_chBlackKingChecker != NO_CHECKER && !child->CanBlackEscapeCheck())
                return true;
        } else if (CanForceTargetPosition(*child, static_cast<WORD>(plies - 1), target, pawns)) {
            return true;
        }
    }
    return false;
}
