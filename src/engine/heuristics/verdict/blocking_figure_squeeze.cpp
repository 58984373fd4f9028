// The squeeze and only-move tests of the SH_DONTLETFIGUREUNBLOCK section:
// may a freed black figure be let go because White still holds Black in a
// bind, or because Black had nothing else to play?
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/piece_mobility.h"
#include "engine/heuristics/verdict/blocking_figure_squeeze.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// The walk stops once fewer than 33 entries are free, so the next man's moves still fit behind the
// list, a queen having at most 27. Men on later squares then go untried.
BYTE GenerateSqueezeCandidates(const TChessboard& x, TMove* moves)
{
    if (x.m_chWhiteKingChecker != NO_CHECKER)
        return x.GenerateWhiteMovesOutOfCheck(moves);
    int count = 0;
    for (int s = 0; s < 64 && count < kMaxMoves - 32; ++s)
        if (IsWhitePiece(x.m_aBoard[s]))
            count += x.GenerateWhitePieceMoves(s, moves + count);
    return static_cast<BYTE>(count);
}

bool CanBlackHeavyFigureMove(const TChessboard& p)
{
    // The material counters spare the walk over the board when Black has neither rook nor queen.
    if (p.m_nBlackRooks + p.m_nBlackQueens == 0)
        return false;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        if ((man == BLACK_ROOK || man == BLACK_QUEEN) && CanBlackPieceMoveLegally(p, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

// A quiet white move after which Black may move neither king nor heavy
// figure and, would Black pass, White mates at once.
bool IsSqueezingMove(TChessboard& after)
{
    // Quiet here means that the move gives no check; a capture is not excluded. The mate threat is
    // tested last, once the other conditions have passed.
    const int k = after.BlackKingSquare();
    return k >= 0 && after.CanBlackKingMove(SquareFile(k), SquareRank(k)) == 0 && !CanBlackHeavyFigureMove(after) &&
           after.m_chBlackKingChecker == NO_CHECKER && IsMateInOneThreat(after);
}

bool IsMadeAndGoesOn(BYTE made) { return IsMoveMade(made) && !IsMoveCutOff(made); }

// Each level takes two plies; one ply left ends the line without a squeeze.
bool CanWhiteSqueeze(TChessboard& x)
{
    // With 5 plies left, levels run at 5 and 3, and the one at 1 gives up, so at most two
    // squeezing moves are tried in a row.
    if (x.m_shPliesLeft <= 1 || !HasChildSlot(x))
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateSqueezeCandidates(x, moves);
    for (BYTE i = 0; i < count; ++i) {
        // A search called off answers like one that found nothing, so false does not prove that no
        // squeeze exists.
        if (IsSubSearchCalledOff(x))
            return false;
        TChessboard* after = PrepareChildSlot(x);
        if (!MakeWhiteMove(*after, moves[i]) || !IsSqueezingMove(*after))
            continue;
        TMove reply{};
        // Answer 2 ends the search with a squeeze. Answer 1 hands back a reply that must be
        // followed up; with other answers the candidate is dropped.
        const BYTE kind = ClassifyBlackRepliesAgainstMateInOne(*after, reply);
        if (kind == 2)
            return true;
        // The reply is followed only if its target square was empty in x, the position before
        // White's candidate move.
        if (kind != 1 || x.m_aBoard[reply.to] != PIECE_EMPTY || !HasChildSlot(*after))
            continue;
        TChessboard* next = PrepareChildSlot(*after);
        // The recursion needs White to move again, so the reply must have been made and its line
        // not cut off; otherwise the next candidate is tried.
        if (IsMadeAndGoesOn(SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, reply))) && CanWhiteSqueeze(*next))
            return true;
    }
    return false;
}

// The promotion piece is not compared, so promotions from and to the same squares count as one
// move.
bool IsSameFromTo(const TMove& m, int from, int to) { return m.from == from && m.to == to; }

bool IsTakableWhiteMan(BYTE man) { return IsWhitePiece(man) && man != WHITE_KING; }

// Some move of the black pawn on s other than m: a push, a capture, en passant.
bool HasOtherPawnMove(const TChessboard& p, int s, const TMove& m)
{
    const int f = SquareFile(s), r = SquareRank(s);
    // A pawn on the lowest rank would make s - 8 a negative index below.
    if (r == 0)
        return false;
    // A target counts when the pin test allows it and it is not the move already played.
    const auto counts = [&](int to) { return !IsBlackMoveBlockedByPin(p, s, to) && !IsSameFromTo(m, s, to); };
    // A marked pawn's push is no move Black has (make-move refuses it), so it is not counted.
    if ((p.m_aBoard[s] & BLACK_PAWN_NO_PUSH) == 0 && p.m_aBoard[s - 8] == PIECE_EMPTY && counts(s - 8))
        return true;
    for (const int df : {-1, 1}) {
        if (!OnBoard(f + df, r - 1))
            continue;
        const int to = MakeSquare(f + df, r - 1);
        if (IsTakableWhiteMan(p.m_aBoard[to]) && counts(to))
            return true;
    }
    const TMove& last = p.m_LastMove;
    // En passant needs a white two-step push as the last move. After e2-e4 the move runs from 12
    // to 28; a black pawn on d4 (27) stands next to it and takes on 20, which is e3.
    if (r == 3 && p.m_aBoard[last.to] == WHITE_PAWN && last.from == last.to - 16 && SquareRank(last.to) == 3 &&
        KingDistance(last.to, s) == 1) {
        const int to = last.to - 8;
        // En passant clears two squares at once, so the pin test empties the taken pawn's square
        // too. Otherwise a rook facing the king along the rank through both pawns would be missed.
        if (p.IsBlackPinnedWithSquareEmptied(f, r, SquareFile(to), SquareRank(to), last.to) == 0 &&
            !IsSameFromTo(m, s, to))
            return true;
    }
    return false;
}

// A capture along the line from s by (df, dr), the first man met being white.
bool HasOtherCaptureAlong(const TChessboard& p, int s, int df, int dr, const TMove& m)
{
    for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; OnBoard(f, r); f += df, r += dr) {
        const int to = MakeSquare(f, r);
        if (p.m_aBoard[to] == PIECE_EMPTY)
            continue;
        // The first man met decides, as a line piece cannot pass it: a black man or the white king
        // ends the line without a capture.
        return IsTakableWhiteMan(p.m_aBoard[to]) && !IsBlackMoveBlockedByPin(p, s, to) && !IsSameFromTo(m, s, to);
    }
    return false;
}

// A knight counts with jumps to empty squares as well as captures, whereas line pieces count with
// captures alone.
bool HasOtherOfficerMove(const TChessboard& p, int s, const TMove& m)
{
    const BYTE man = p.m_aBoard[s];
    const BYTE type = PieceType(man);
    if (type == TYPE_KNIGHT) {
        for (const auto& j : kKnightJumpSteps) {
            const int f = SquareFile(s) + j[0], r = SquareRank(s) + j[1];
            if (!OnBoard(f, r) || IsBlackPiece(p.m_aBoard[MakeSquare(f, r)]))
                continue;
            const int to = MakeSquare(f, r);
            if (!IsBlackMoveBlockedByPin(p, s, to) && !IsSameFromTo(m, s, to))
                return true;
        }
        return false;
    }
    // These are bit tests, not comparisons, so a type that carries both the rook and the bishop
    // bits is followed along all eight directions.
    if ((type & TYPE_ROOK) == TYPE_ROOK)
        for (const auto& d : kStraightNeighbourSteps)
            if (HasOtherCaptureAlong(p, s, d[0], d[1], m))
                return true;
    if ((type & TYPE_BISHOP) == TYPE_BISHOP)
        for (const auto& d : kDiagonalNeighbourSteps)
            if (HasOtherCaptureAlong(p, s, d[0], d[1], m))
                return true;
    return false;
}

} // namespace

bool IsDoubtfulDontLetFigureUnblockB(TChessboard& board) { return CanWhiteSqueeze(board); }

// The board is the position before the move, with Black to move. Any alternative found makes the
// answer false, and so does a black king in check.
bool IsDoubtfulDontLetFigureUnblockC(const TChessboard& board, const TMove& move)
{
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return false;
    const int k = board.BlackKingSquare();
    if (k < 0)
        return false;
    // As check was ruled out above, no white line runs through the king, so squares behind him
    // need no separate test with the king lifted.
    const bool bKingFree = AnyNeighbour(SquareFile(k), SquareRank(k), [&](int f, int r) {
        const int to = MakeSquare(f, r);
        return !IsBlackPiece(board.m_aBoard[to]) && !board.IsSquareAttackedByWhite(f, r) && !IsSameFromTo(move, k, to);
    });
    if (bKingFree)
        return false;
    if (board.m_nBlackPawns != 0)
        for (int s = 0; s < 64; ++s)
            if (IsBlackPawnByte(board.m_aBoard[s]) && HasOtherPawnMove(board, s, move))
                return false;
    // King and pawns have been dealt with by now, so without officers the move played was the only
    // one found.
    if (board.m_nBlackBishops + board.m_nBlackRooks + board.m_nBlackQueens + board.m_nBlackKnights == 0)
        return true;
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(board.m_aBoard[s]) && PieceType(board.m_aBoard[s]) >= TYPE_BISHOP && HasOtherOfficerMove(board, s, move))
            return false;
    return true;
}
