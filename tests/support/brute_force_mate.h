// A plain minimax over the legal move generator and the board's make-move:
// does White mate in at most n moves? Chess truth for tests that owes nothing
// to the search (no search context is read or written, no cut-off applies; the
// check test walks the board itself).
#pragma once

#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/make_move.h"
#include "board_perft.h"

namespace bruteforce {

// Is the square attacked by a white man? Walks the board itself so that the
// check test owes nothing to the program's attack tables.
inline bool IsAttackedByWhite(const TChessboard& pos, int square)
{
    const int file = square % 8;
    const int rank = square / 8;
    auto at = [&](int f, int r) -> BYTE { return pos.m_aBoard[r * 8 + f]; };
    auto onBoard = [](int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; };
    auto isWhite = [&](int f, int r, BYTE type) { return IsWhitePiece(at(f, r)) && PieceType(at(f, r)) == type; };
    for (int df : {-1, 1})
        if (onBoard(file + df, rank - 1) && isWhite(file + df, rank - 1, TYPE_PAWN))
            return true;
    const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& d : knight)
        if (onBoard(file + d[0], rank + d[1]) && isWhite(file + d[0], rank + d[1], TYPE_KNIGHT))
            return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && onBoard(file + df, rank + dr) && isWhite(file + df, rank + dr, TYPE_KING))
                return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const BYTE slider = (df != 0 && dr != 0) ? TYPE_BISHOP : TYPE_ROOK;
            for (int f = file + df, r = rank + dr; onBoard(f, r); f += df, r += dr) {
                const BYTE p = at(f, r);
                if (p == PIECE_EMPTY)
                    continue;
                if (IsWhitePiece(p) && (PieceType(p) == slider || PieceType(p) == TYPE_QUEEN))
                    return true;
                break;
            }
        }
    return false;
}

inline bool MakeMove(TChessboard& child, TMove& move)
{
    return perft::MakeOnBoard(child, move);
}

inline BYTE LegalMoves(const TChessboard& pos, TMove* out)
{
    return pos.IsWhiteToMove() ? GenerateLegalWhiteMoves(pos, out) : GenerateLegalBlackMoves(pos, out);
}

// White to move: does White mate in at most n moves?
inline bool WhiteMatesIn(const TChessboard& pos, int n);

// Black to move after White's move: is Black mated, or does every reply
// allow a mate in n - 1?
inline bool BlackLosesWithin(const TChessboard& pos, int n)
{
    TMove replies[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(pos, replies);
    if (count == 0)
        return bruteforce::IsAttackedByWhite(pos, pos.BlackKingSquare());
    if (n <= 1)
        return false;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove reply = replies[i];
        if (!MakeMove(*child, reply))
            continue;
        if (!WhiteMatesIn(*child, n - 1))
            return false;
    }
    return true;
}

inline bool WhiteMatesIn(const TChessboard& pos, int n)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove move = moves[i];
        if (MakeMove(*child, move) && BlackLosesWithin(*child, n))
            return true;
    }
    return false;
}

// Black's legal replies after White's move (made on the position's child
// slot) that escape a mate in at most n moves; -1 when the move is illegal.
inline int CountRepliesEscapingMate(const TChessboard& pos, const TMove& move, int n)
{
    TChessboard* after = perft::ChildSlot(pos);
    TMove played = move;
    if (MakePlainWhiteMove(*after, played) == WHITE_MOVE_REFUSED)
        return -1;
    const TChessboard afterMove = *after;
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(afterMove, replies);
    int escapes = 0;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* reply = perft::ChildSlot(afterMove);
        TMove r = replies[i];
        if (MakePlainBlackMove(*reply, r) != BLACK_MOVE_REFUSED && !WhiteMatesIn(*reply, n))
            ++escapes;
    }
    return escapes;
}

} // namespace bruteforce
