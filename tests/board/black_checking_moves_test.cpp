// Black's checks at hand, compared with Black's moves played one by one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "attack_reference.h"
#include "board/legality.h"
#include "support/fixture_positions.h"
#include "support/board_perft.h"
#include "support/move_line.h"
#include "support/squares.h"
#include "board/black_checking_moves.h"

namespace {

// Some legal black move leaves the white king in check.
bool ReferenceHasCheck(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(b, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = perft::ChildSlot(b);
        TMove m = moves[i];
        if (perft::MakeOnBoard(*child, m) && child->m_chWhiteKingChecker != NO_CHECKER)
            return true;
    }
    return false;
}

// A knight, bishop, rook or queen move that obeys pins and attacks the white king from its new square.
bool ReferenceHasPieceCheck(const TChessboard& b)
{
    const int king = b.WhiteKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = b.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING || PieceType(man) == TYPE_PAWN)
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE n = b.GenerateBlackPieceMoves(s, moves);
        for (BYTE i = 0; i < n; ++i) {
            if (IsBlackMoveBlockedByPin(b, s, moves[i].to))
                continue;
            TChessboard after = b;
            after.m_aBoard[s] = PIECE_EMPTY;
            after.m_aBoard[moves[i].to] = man;
            if (testboard::ManAttacks(after, moves[i].to, king))
                return true;
        }
    }
    return false;
}

bool IsWhiteKingAttacked(const TChessboard& b)
{
    const int king = b.WhiteKingSquare();
    return b.IsSquareAttackedByBlack(SquareFile(king), SquareRank(king));
}

} // namespace

TEST(BlackChecks, AtHandExactlyWhenAMoveChecksOnEveryFixture)
{
    int compared = 0;
    for (const std::string& placement : fixtures::FixturePlacements()) {
        perft::TBoardRoot root;
        if (!perft::SetUpUnchecked(root, placement + " b - - 0 1", 1) || IsWhiteKingAttacked(root.board))
            continue; // White would be in check with Black to move
        EXPECT_EQ(HasBlackCheckingMove(root.board), ReferenceHasCheck(root.board)) << placement;
        EXPECT_EQ(HasBlackPieceCheckingMove(root.board), ReferenceHasPieceCheck(root.board)) << placement;
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

TEST(BlackChecks, AtHandExactlyWhenAMoveChecksOnRandomBoards)
{
    std::mt19937 rng(1130);
    int compared = 0;
    for (int round = 0; round < 3000 && compared < 800; ++round) {
        TChessboard b = testboard::RandomPosition(rng, 12);
        b.m_shPliesLeft = b.m_shPliesAtStart = 4;
        if (!b.TryValidatePosition(true) || b.m_chWhiteKingChecker != NO_CHECKER)
            continue;
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, b.GetFENString(true) + " b - - 0 1", 1));
        if (IsWhiteKingAttacked(root.board))
            continue;
        EXPECT_EQ(HasBlackCheckingMove(root.board), ReferenceHasCheck(root.board)) << b.GetFENString(true);
        EXPECT_EQ(HasBlackPieceCheckingMove(root.board), ReferenceHasPieceCheck(root.board)) << b.GetFENString(true);
        ++compared;
    }
    EXPECT_GT(compared, 300);
}

TEST(BlackChecks, HandCases)
{
    struct Case {
        const char* fen;
        bool check;
        bool pieceCheck;
    } cases[] = {
        // b2-b1 promotes with check along the first rank; a knight on d1 blocks it.
        {"k7/8/8/8/8/8/1p6/7K b - - 0 1", true, false},
        {"k7/8/8/8/8/8/1p6/3N3K b - - 0 1", false, false},
        // Re5-e4 checks along the fourth rank and stays on its pinning file.
        {"4k3/8/8/4r3/7K/8/8/4R3 b - - 0 1", true, true},
        {"4k3/8/8/4r3/6PK/8/8/4R3 b - - 0 1", false, false},
        // Castling checks along rank 8: 0-0 puts the rook on f8 against Ka8.
        {"K3k2r/3ppp2/8/8/8/8/8/8 b k - 0 1", true, false},
        // ... and not once the rook has stood elsewhere: g8 is taken.
        {"K3k1nr/3ppp2/8/8/8/8/8/8 b k - 0 1", false, false},
        // e2-e1=N checks Kc2; no queen there would.
        {"7k/8/8/8/8/8/2K1p3/8 b - - 0 1", true, false},
        // In check from Ra1, bxa1=Q takes the checker and checks along rank 1.
        {"8/8/8/k7/8/8/1p6/R6K b - - 0 1", true, false},
        // A knight on g1 closes rank 1, and a knight on a1 does not reach h1.
        {"8/8/8/k7/8/8/1p6/R5NK b - - 0 1", false, false},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        ASSERT_EQ(ReferenceHasCheck(root.board), c.check) << c.fen;
        EXPECT_EQ(HasBlackCheckingMove(root.board), c.check) << c.fen;
        EXPECT_EQ(HasBlackPieceCheckingMove(root.board), c.pieceCheck) << c.fen;
    }
}

// En passant checks need the double step in the line: after d2-d4 with the
// white king on e2 a pawn on c4 or e4 takes with check, one on g4 cannot take.
TEST(BlackChecks, EnPassantCheckAfterTheDoubleStep)
{
    const struct {
        const char* fen;
        bool check;
    } cases[] = {
        {"4k3/8/8/8/2p5/8/3PK3/8 w - - 0 1", true},
        {"4k3/8/8/8/4p3/8/3PK3/8 w - - 0 1", true},
        {"4k3/8/8/8/6p1/8/3PK3/8 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        TLine line(c.fen, {"d2d4"});
        ASSERT_EQ(ReferenceHasCheck(*line.last), c.check) << c.fen;
        EXPECT_EQ(HasBlackCheckingMove(*line.last), c.check) << c.fen;
    }
}

TEST(BlackChecks, DiscoveredCheckerOfAWhiteEnPassantCapture)
{
    // e5xd6 en passant takes the pawn on d5, the one man between the bishop on
    // e4 and the black king on a8 (b7 and c6 empty).
    perft::TBoardRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k7/8/8/3pP3/4B3/8/8/4K3 w - - 0 1", 1));
    EXPECT_EQ(GetDiscoveredCheckerOfWhitePawnMove(root.board, TMove{BYTE(Sq("e5")), BYTE(Sq("d6")), 0, 1}), Sq("e4"));
    perft::TBoardRoot none;
    ASSERT_TRUE(perft::SetUp(none, "k7/8/8/3pP3/8/8/8/4K3 w - - 0 1", 1));
    EXPECT_EQ(GetDiscoveredCheckerOfWhitePawnMove(none.board, TMove{BYTE(Sq("e5")), BYTE(Sq("d6")), 0, 1}), NO_SQUARE);
}
