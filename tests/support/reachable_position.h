// Could a game reach the position a test set up? The side that has just moved
// may not stand in check, and the plies left (odd: White to move) must give
// the move to the side the FEN names. The shared set-up helpers fail the test
// (with the FEN) when either is not so; a test of the program's own legality
// checks uses the helpers' "Unchecked" forms. The benchmark programs, which
// link no test framework, get the message on the error stream.
#pragma once

#include <string>
#include <string_view>

#ifdef TQ_WITHOUT_TEST_FRAMEWORK
#include <cstdio>
#else
#include <gtest/gtest.h>
#endif

#include "board/attacks.h"
#include "board/chessboard.h"

namespace reachable {

// 'w' or 'b' from the FEN's second field; 0 when the text names no side.
inline char FenSideToMove(std::string_view fen)
{
    const std::size_t space = fen.find(' ');
    if (space == std::string_view::npos)
        return 0;
    const std::size_t side = fen.find_first_not_of(' ', space);
    if (side == std::string_view::npos)
        return 0;
    const char c = fen[side];
    return c == 'w' || c == 'b' ? c : 0;
}

// Is the king of the side not to move attacked (by the side to move)?
inline bool IsSideNotToMoveInCheck(const TChessboard& board)
{
    if (board.IsWhiteToMove()) {
        const int king = board.BlackKingSquare();
        return king >= 0 && IsAttackedByWhite(board, king);
    }
    const int king = board.WhiteKingSquare();
    return king >= 0 && IsAttackedByBlack(board, king);
}

// Why no game reaches the position with its plies as they are, given the side
// the FEN names (0: any); empty when one can.
inline std::string WhyUnreachable(const TChessboard& board, char fenSide)
{
    const char plySide = board.IsWhiteToMove() ? 'w' : 'b';
    if (fenSide != 0 && fenSide != plySide)
        return std::string("the plies left (") + std::to_string(board.m_shPliesLeft) + ") give the move to " +
               (plySide == 'w' ? "White" : "Black") + ", the FEN to " + (fenSide == 'w' ? "White" : "Black");
    if (IsSideNotToMoveInCheck(board))
        return std::string("the side not to move (") + (plySide == 'w' ? "Black" : "White") + ") is in check";
    return {};
}

// Reports a position no game reaches; true when it is reachable.
inline bool ExpectReachable(const TChessboard& board, std::string_view fen, char fenSide)
{
    const std::string why = WhyUnreachable(board, fenSide);
    if (why.empty())
        return true;
#ifdef TQ_WITHOUT_TEST_FRAMEWORK
    std::fprintf(stderr, "position unreachable in a game: %.*s: %s\n", static_cast<int>(fen.size()), fen.data(),
                 why.c_str());
#else
    ADD_FAILURE() << "position unreachable in a game: " << fen << ": " << why;
#endif
    return false;
}

// The same with the side to move read from the FEN itself.
inline bool ExpectReachable(const TChessboard& board, std::string_view fen)
{
    return ExpectReachable(board, fen, FenSideToMove(fen));
}

} // namespace reachable
