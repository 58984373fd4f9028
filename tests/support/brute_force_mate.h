// A plain minimax over the legal move generator and the board's make-move:
// does White mate in at most n moves? Chess truth for tests that owes nothing
// to the search (no search context is read or written, no cut-off applies; the
// check test walks the board itself). It plays legal moves only: a move stands
// when, walked on the board after it, the mover's king is not attacked, and a
// start where the king of the side that has just moved stands attacked is
// reported as a test fault (no game reaches it).
#pragma once

#include <gtest/gtest.h>

#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/make_move.h"
#include "board_perft.h"

namespace bruteforce {

// Is the square attacked by a man of the colour? Walks the board itself so
// that the check test owes nothing to the program's attack tables.
inline bool IsAttackedBy(const TChessboard& pos, int square, bool bByWhite)
{
    const int file = square % 8;
    const int rank = square / 8;
    auto at = [&](int f, int r) -> BYTE { return pos.m_aBoard[r * 8 + f]; };
    auto onBoard = [](int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; };
    auto isOurs = [&](int f, int r, BYTE type) {
        const BYTE man = at(f, r);
        return (bByWhite ? IsWhitePiece(man) : IsBlackPiece(man)) && PieceType(man) == type;
    };
    // A white pawn takes upwards, a black pawn downwards.
    const int pawnRank = bByWhite ? rank - 1 : rank + 1;
    for (int df : {-1, 1})
        if (onBoard(file + df, pawnRank) && isOurs(file + df, pawnRank, TYPE_PAWN))
            return true;
    const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& d : knight)
        if (onBoard(file + d[0], rank + d[1]) && isOurs(file + d[0], rank + d[1], TYPE_KNIGHT))
            return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && onBoard(file + df, rank + dr) && isOurs(file + df, rank + dr, TYPE_KING))
                return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const BYTE slider = (df != 0 && dr != 0) ? TYPE_BISHOP : TYPE_ROOK;
            for (int f = file + df, r = rank + dr; onBoard(f, r); f += df, r += dr) {
                if (at(f, r) == PIECE_EMPTY)
                    continue;
                if (isOurs(f, r, slider) || isOurs(f, r, TYPE_QUEEN))
                    return true;
                break;
            }
        }
    return false;
}

inline bool IsAttackedByWhite(const TChessboard& pos, int square) { return IsAttackedBy(pos, square, true); }
inline bool IsAttackedByBlack(const TChessboard& pos, int square) { return IsAttackedBy(pos, square, false); }

// Is the king of the colour attacked on the board? (False without that king.)
inline bool IsKingAttacked(const TChessboard& pos, bool bWhiteKing)
{
    const int king = bWhiteKing ? pos.WhiteKingSquare() : pos.BlackKingSquare();
    return king >= 0 && IsAttackedBy(pos, king, !bWhiteKing);
}

// Can the position arise in play with its side to move: the king of the side
// that has just moved is not attacked.
inline bool IsPlayable(const TChessboard& pos)
{
    const bool bWhiteToMove = pos.IsWhiteToMove();
    return !IsKingAttacked(pos, !bWhiteToMove);
}

// The move of the side to move, played on the child slot (a copy of the
// position): true when make-move takes it and the mover's king is not attacked
// after it. The checks of the position after it come from the board, so that
// the legal generators there do not hang on the plies the record has left.
inline bool MakeMove(TChessboard& child, TMove& move)
{
    const bool bWhite = child.IsWhiteToMove();
    if (!perft::MakeOnBoard(child, move) || IsKingAttacked(child, bWhite))
        return false;
    if (child.WhiteKingSquare() >= 0 && child.BlackKingSquare() >= 0)
        child.SetCheckersAndEdgeDistance();
    return true;
}

inline BYTE LegalMoves(const TChessboard& pos, TMove* out)
{
    return pos.IsWhiteToMove() ? GenerateLegalWhiteMoves(pos, out) : GenerateLegalBlackMoves(pos, out);
}

namespace detail {

inline bool WhiteMatesFrom(const TChessboard& pos, int n);

// Black to move: is Black mated, or does every legal reply allow a mate in
// n - 1? Mated: no legal reply and the king attacked (no reply and no check is
// stalemate).
inline bool BlackLosesFrom(const TChessboard& pos, int n)
{
    TMove replies[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(pos, replies);
    bool bAnyReply = false;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove reply = replies[i];
        if (!MakeMove(*child, reply))
            continue;
        bAnyReply = true;
        if (n <= 1 || !WhiteMatesFrom(*child, n - 1))
            return false;
    }
    return bAnyReply || IsKingAttacked(pos, false);
}

// White to move: does a legal move of White leave Black lost within n?
inline bool WhiteMatesFrom(const TChessboard& pos, int n)
{
    if (n < 1)
        return false;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove move = moves[i];
        if (MakeMove(*child, move) && BlackLosesFrom(*child, n))
            return true;
    }
    return false;
}

// A start the solver can answer: the given side to move, and no king of the
// side that has just moved standing attacked. Otherwise a test fault.
inline bool IsSoundStart(const TChessboard& pos, bool bWhiteToMove, const char* what)
{
    if (pos.IsWhiteToMove() == bWhiteToMove && IsPlayable(pos))
        return true;
    ADD_FAILURE() << what << " asked on a position that no game reaches ("
                  << (pos.IsWhiteToMove() == bWhiteToMove ? "the king of the side not to move is attacked"
                                                          : "the other side is to move")
                  << "): " << pos.GetFENString(true);
    return false;
}

} // namespace detail

// White to move: does White mate in at most n moves? A start that no game
// reaches fails the test and answers false.
inline bool WhiteMatesIn(const TChessboard& pos, int n)
{
    return detail::IsSoundStart(pos, true, "WhiteMatesIn") && detail::WhiteMatesFrom(pos, n);
}

// Black to move after White's move: is Black mated, or does every reply
// allow a mate in n - 1? A start that no game reaches fails the test.
inline bool BlackLosesWithin(const TChessboard& pos, int n)
{
    return detail::IsSoundStart(pos, false, "BlackLosesWithin") && detail::BlackLosesFrom(pos, n);
}

// Black's legal replies after White's move (made on the position's child
// slot) that escape a mate in at most n moves; -1 when the move is illegal.
inline int CountRepliesEscapingMate(const TChessboard& pos, const TMove& move, int n)
{
    if (!detail::IsSoundStart(pos, true, "CountRepliesEscapingMate"))
        return -1;
    TChessboard* after = perft::ChildSlot(pos);
    TMove played = move;
    if (!MakeMove(*after, played))
        return -1;
    const TChessboard afterMove = *after;
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(afterMove, replies);
    int escapes = 0;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* reply = perft::ChildSlot(afterMove);
        TMove r = replies[i];
        if (MakeMove(*reply, r) && !detail::WhiteMatesFrom(*reply, n))
            ++escapes;
    }
    return escapes;
}

} // namespace bruteforce
