// White men boxed in by black pawns and white captures onto a square, checked
// against the legal move generator and by hand.
#include <gtest/gtest.h>

#include <string>

#include "support/board_builder.h"
#include "support/board_perft.h"
#include "board/square_lists.h"
#include "support/fixture_positions.h"
#include "board/boxed_white_pieces.h"
#include "board/small_patterns.h"


// A white pawn, bishop or knight may take on a black man's square exactly when
// a legal move of that kind ends there (pawns also in check).
TEST(WhiteCapturesOnSquare, MatchTheLegalMovesOnEveryFixture)
{
    int compared = 0;
    for (const std::string& placement : fixtures::FixturePlacements()) {
        perft::TBoardRoot root;
        if (!perft::SetUp(root, placement + " w - - 0 1", 1))
            continue;
        const TChessboard& b = root.board;
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(b, moves);
        const bool bInCheck = b.m_chWhiteKingChecker != NO_CHECKER;
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(b.m_aBoard[s]) || b.m_aBoard[s] == BLACK_KING)
                continue;
            bool pawn = false, bishop = false, knight = false;
            for (BYTE i = 0; i < n; ++i) {
                if (moves[i].to != s)
                    continue;
                pawn |= b.m_aBoard[moves[i].from] == WHITE_PAWN;
                bishop |= b.m_aBoard[moves[i].from] == WHITE_BISHOP;
                knight |= b.m_aBoard[moves[i].from] == WHITE_KNIGHT;
            }
            EXPECT_EQ(CanWhitePawnCaptureOn(b, s), pawn && s > 15) << placement << " " << s;
            if (!bInCheck) {
                EXPECT_EQ(CanWhiteBishopCaptureOn(b, SquareFile(s), SquareRank(s)), bishop) << placement << " " << s;
                EXPECT_EQ(HasUnpinnedWhiteKnightReachingSquare(b, SquareFile(s), SquareRank(s)), knight) << placement << " " << s;
            }
            ++compared;
        }
        if (AreWhiteMenExceptQueenBlocked(b)) {
            const int king = b.WhiteKingSquare();
            EXPECT_TRUE(king < 48 && b.m_aBoard[king + 8] == BLACK_PAWN) << placement;
        }
    }
    EXPECT_GT(compared, 100);
}

TEST(BoxedWhiteMen, KingBelowAProtectedPawn)
{
    struct Case {
        const char* fen;
        bool blocked;
    } cases[] = {
        // a3 guarded by the pawn on b4, which the bishop on d6 guards in turn.
        {"4k3/8/3b4/8/1p6/p7/K7/8 w - - 0 1", true},
        // Without the bishop the guarding pawn is loose.
        {"4k3/8/8/8/1p6/p7/K7/8 w - - 0 1", false},
        // A white pawn counts only beside a queen: here it must be boxed too.
        {"4k3/8/3b4/8/1p6/p6p/K6P/7Q w - - 0 1", false},
        {"4k3/8/8/8/8/p7/K6P/8 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        EXPECT_EQ(AreWhiteMenExceptQueenBlocked(root.board), c.blocked) << c.fen;
    }
}

TEST(BoxedWhiteMen, PawnAttackersAndHeldSquares)
{
    perft::TBoardRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/2p5/3n4/2P1P3/8/4K3 w - - 0 1", 1));
    const TChessboard& b = root.board;
    TSquareList24 listed;
    EXPECT_EQ(FindWhitePawnAttackerNotListed(b, 3, 3, listed), Sq("c3"));
    listed.AddUnique(static_cast<BYTE>(Sq("c3")));
    EXPECT_EQ(FindWhitePawnAttackerNotListed(b, 3, 3, listed), Sq("e3"));
    EXPECT_EQ(FindWhitePawnAttackerNotListed(b, 3, 0, listed), NO_SQUARE);
    // d4 is guarded by the pawn on c5 but the white pawns take there.
    EXPECT_FALSE(IsSquareHeldByBlackAgainstWhite(b, 3, 3));
    perft::TBoardRoot held;
    ASSERT_TRUE(perft::SetUp(held, "4k3/8/8/2p5/3n4/8/8/4K3 w - - 0 1", 1));
    EXPECT_TRUE(IsSquareHeldByBlackAgainstWhite(held.board, 3, 3));
    EXPECT_FALSE(IsSquareHeldByBlackAgainstWhite(held.board, 5, 5)) << "nothing guards f6";
}
