// Positions for the board tests written as FEN placements ("4k3/8/.../4K3").
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "board/chessboard.h"
#include "reachable_position.h"

#ifndef TQ_WITHOUT_TEST_FRAMEWORK
#include <gtest/gtest.h>
#endif

namespace placement {

// The FEN placement of 64 letters ('.' for an empty square, index 0 = a1).
inline std::string PlacementOfLetters(const char* board)
{
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = board[MakeSquare(file, rank)];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty != 0)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty != 0)
            fen += static_cast<char>('0' + empty);
        if (rank != 0)
            fen += '/';
    }
    return fen;
}

// The squares of a placement, nothing else: the record is new otherwise, so
// its derived fields still have to be validated.
inline TChessboard Squares(std::string_view text)
{
    TChessboard b;
    int rank = 7;
    int file = 0;
    for (const char c : text) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (rank >= 0 && file < 8) {
            b.m_aBoard[rank * 8 + file++] = LetterToPiece(c);
        }
    }
    return b;
}

// A validated root position with the given plies left (odd: White to move);
// unchecked: the position may be one no game reaches.
inline TChessboard BoardUnchecked(std::string_view text, WORD plies = 5)
{
    TChessboard b = Squares(text);
    b.m_shPliesLeft = b.m_shPliesAtStart = plies;
    b.ValidatePosition(true);
    return b;
}

// BoardUnchecked, and the test fails when the side not to move is in check.
inline TChessboard Board(std::string_view text, WORD plies = 5)
{
    TChessboard b = BoardUnchecked(text, plies);
    reachable::ExpectReachable(b, text, 0);
    return b;
}

#ifndef TQ_WITHOUT_TEST_FRAMEWORK
// A whole FEN read as the board tests' root position, without a search
// context: its checkers and edge distance set, the plies left giving the move
// to the side the FEN names (whitePlies for White, one less for Black). The
// test fails when the text reads as no position or no game reaches it.
inline TChessboard FromFen(const std::string& fen, WORD whitePlies = 5)
{
    TChessboard b;
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    EXPECT_TRUE(b.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven)) << fen;
    EXPECT_TRUE(b.SetCheckersAndEdgeDistance()) << fen;
    b.m_shPliesLeft = b.m_shPliesAtStart =
        static_cast<WORD>(reachable::FenSideToMove(fen) == 'b' ? whitePlies - 1 : whitePlies);
    reachable::ExpectReachable(b, fen, reachable::FenSideToMove(fen));
    return b;
}
#endif

inline bool SameBytes(const TChessboard& a, const TChessboard& b)
{
    return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof a) == 0;
}

} // namespace placement
