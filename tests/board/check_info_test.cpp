#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/check_info.h"
#include "board/validation.h"
#include "support/board_perft.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {

TEST(CheckInformation, RecomputesCheckersAndEdgeDistance)
{
    TChessboard b = placement::Board("8/8/8/8/3k4/8/8/K7");
    // Move the black king to b7 and add a white rook on h7 and a black knight on c4
    // by hand, keeping counts and king squares in step but not the check fields.
    b.m_aBoard[Sq("d4")] = PIECE_EMPTY;
    b.m_aBoard[Sq("b7")] = BLACK_KING;
    b.m_byBlackKingFile = 1;
    b.m_byBlackKingRank = 6;
    b.m_aBoard[Sq("h7")] = WHITE_ROOK;
    b.m_nWhiteRooks = 1;
    b.m_aBoard[Sq("c4")] = BLACK_KNIGHT;
    b.m_nBlackKnights = 1;
    ASSERT_TRUE(b.SetCheckersAndEdgeDistance());
    EXPECT_EQ(b.m_chBlackKingChecker, Sq("h7"));
    EXPECT_EQ(b.m_chWhiteKingChecker, NO_CHECKER);
    EXPECT_EQ(BlackKingEdgeDistance(b), 1);
    EXPECT_EQ(b.m_wPositionBits & ~kEdgeDistanceMask, 4);

    // The knight goes to b3 and checks the king on a1 instead of the rook on b7.
    b.m_aBoard[Sq("c4")] = PIECE_EMPTY;
    b.m_aBoard[Sq("b3")] = BLACK_KNIGHT;
    b.m_aBoard[Sq("h7")] = PIECE_EMPTY;
    b.m_aBoard[Sq("h8")] = WHITE_ROOK;
    ASSERT_TRUE(b.SetCheckersAndEdgeDistance());
    EXPECT_EQ(b.m_chBlackKingChecker, NO_CHECKER);
    EXPECT_EQ(b.m_chWhiteKingChecker, Sq("b3"));
}

// Both kings in check: the answer is false, both checker bytes are written and
// nothing else changes (the edge distance stays as it was).
TEST(CheckInformation, BothKingsInCheckWritesOnlyTheCheckers)
{
    TChessboard b = placement::Board("8/8/8/8/3k4/8/8/K7");
    b.m_aBoard[Sq("d4")] = PIECE_EMPTY;
    b.m_aBoard[Sq("b2")] = BLACK_KING; // touching the white king on a1
    b.m_byBlackKingFile = 1;
    b.m_byBlackKingRank = 1;
    const TChessboard before = b;
    EXPECT_FALSE(b.SetCheckersAndEdgeDistance());
    EXPECT_EQ(b.m_chWhiteKingChecker, Sq("b2"));
    EXPECT_EQ(b.m_chBlackKingChecker, Sq("a1"));
    TChessboard expected = before;
    expected.m_chWhiteKingChecker = b.m_chWhiteKingChecker;
    expected.m_chBlackKingChecker = b.m_chBlackKingChecker;
    EXPECT_TRUE(placement::SameBytes(b, expected));
}

// After a pass made in check, the men that gave the check, both of a double
// check however it arose, read from the position the pass left unchanged.
// Each row plays its moves from the FEN (the last one gives the check), then
// the checked side passes.
TEST(CheckInformation, CheckersBeforePassAreTheMenThatGaveTheCheck)
{
    struct Case {
        const char* fen;
        std::vector<std::string> moves; // from, to and 'q' for a queen promotion
        std::vector<const char*> checkers;
        const char* why;
    };
    const Case cases[] = {
        {"k6r/8/8/7n/8/8/8/7K b - - 0 1", {"h5g3"}, {"g3", "h8"},
         "Ng3 checks Kh1 and uncovers Rh8 along the h-file"},
        {"k7/8/8/8/8/8/rpK5/8 b - - 0 1", {"b2b1q"}, {"b1", "a2"},
         "b1=Q checks Kc2 from beside it and uncovers Ra2 along the second rank"},
        {"8/3pk3/8/4P3/8/8/8/4R2K b - - 0 1", {"d7d5", "e5d6"}, {"d6", "e1"},
         "exd6 e.p. checks Ke7 by the pawn and uncovers Re1 along the e-file"},
        {"k7/8/8/8/8/8/8/4K2R w K - 0 1", {"e1g1"}, {}, "no check: nothing"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", {"e1g1"}, {"f1"},
         "castling checks by the rook alone: the king leaves no line open"},
        {"k7/8/8/8/8/8/1r6/K7 b - - 0 1", {"b2b1"}, {"b1"}, "a single check by the rook"},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 3)) << c.why;
        const TChessboard* position = &root.board;
        for (const std::string& text : c.moves) {
            TMove moves[kMaxMoves];
            const BYTE n = perft::LegalMoves(*position, moves);
            const TMove* found = std::find_if(moves, moves + n, [&](const TMove& m) {
                return m.from == Sq(text.substr(0, 2).c_str()) && m.to == Sq(text.substr(2, 2).c_str()) &&
                       (text.size() < 5 || m.Promotion() == TYPE_QUEEN);
            });
            ASSERT_NE(found, moves + n) << c.why << ": " << text;
            TChessboard* child = perft::ChildSlot(*position);
            TMove move = *found;
            ASSERT_TRUE(perft::MakeOnBoard(*child, move)) << c.why << ": " << text;
            position = child;
        }
        const bool bWhiteKing = position->IsWhiteToMove();
        const signed char checker = bWhiteKing ? position->m_chWhiteKingChecker : position->m_chBlackKingChecker;
        if (c.checkers.size() == 2) {
            ASSERT_EQ(checker, DOUBLE_CHECK) << c.why;
        }
        TChessboard* pass = perft::ChildSlot(*position);
        const BYTE king = static_cast<BYTE>(bWhiteKing ? position->WhiteKingSquare() : position->BlackKingSquare());
        pass->m_LastMove = TMove{king, king, 0, 0};
        --pass->m_shPliesLeft;
        std::uint64_t expected = 0;
        for (const char* square : c.checkers)
            expected |= std::uint64_t{1} << Sq(square);
        EXPECT_EQ(CheckersBeforePass(*pass, bWhiteKing), expected) << c.why;
        for (const char* square : c.checkers)
            EXPECT_TRUE(HoldsSquare(CheckersBeforePass(*pass, bWhiteKing), Sq(square))) << c.why << ": " << square;
        EXPECT_EQ(CheckersBeforePass(*position, bWhiteKing), 0u) << c.why << ": the last move is no pass";
    }
}

} // namespace
