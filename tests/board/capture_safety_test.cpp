// Capture and safety tests, checked against the legal move generator and
// against attacks worked out man by man.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "attack_reference.h"
#include "support/board_builder.h"
#include "support/move_line.h"
#include "support/board_perft.h"
#include "support/fixture_positions.h"
#include "board/capture_safety.h"


namespace {

bool HasLegalMoveOnto(const TChessboard& b, int square)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(b, moves);
    for (BYTE i = 0; i < n; ++i)
        if (moves[i].to == square)
            return true;
    return false;
}

} // namespace

TEST(PieceAttacks, AgreeWithTheReferenceOnRandomBoards)
{
    std::mt19937 rng(1173);
    for (int round = 0; round < 300; ++round) {
        const TChessboard b = testboard::RandomPosition(rng);
        for (int s = 0; s < 64; ++s)
            for (int t = 0; t < 64; ++t)
                if (s != t) {
                    ASSERT_EQ(DoesPieceAttackSquare(b, t, s), testboard::ManAttacks(b, s, t)) << s << " " << t;
                }
    }
    const TChessboard kings = testboard::MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"d4", WHITE_PAWN}});
    EXPECT_TRUE(DoesPieceAttackSquare(kings, Sq("e1"), Sq("e1"))) << "a king on its own square";
    EXPECT_FALSE(DoesPieceAttackSquare(kings, Sq("d5"), Sq("d4"))) << "a pawn straight ahead";
    EXPECT_FALSE(DoesPieceAttackSquare(kings, Sq("d5"), 64)) << "off the board";
}

// Without en passant on the board, Black can take on a square of a white man
// exactly when some legal black move ends there.
TEST(BlackCaptures, TakingOnASquareMatchesTheLegalMovesOnEveryFixture)
{
    int compared = 0;
    for (const std::string& placement : fixtures::FixturePlacements()) {
        perft::TBoardRoot root;
        if (!perft::SetUpUnchecked(root, placement + " b - - 0 1", 1) ||
            root.board.IsSquareAttackedByBlack(root.board.m_byWhiteKingFile, root.board.m_byWhiteKingRank))
            continue; // White would be in check with Black to move
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(root.board.m_aBoard[s]) && root.board.m_aBoard[s] != WHITE_KING) {
                EXPECT_EQ(CanBlackTakeOnSquare(root.board, s), HasLegalMoveOnto(root.board, s))
                    << placement << " square " << s;
                ++compared;
            }
    }
    EXPECT_GT(compared, 100);
}

// White to move and not in check: a white pawn may take on a black man's square
// exactly when a legal pawn capture ends there.
TEST(WhitePawnCaptures, MatchTheLegalMovesOnEveryFixture)
{
    for (const std::string& placement : fixtures::FixturePlacements()) {
        perft::TBoardRoot root;
        if (!perft::SetUp(root, placement + " w - - 0 1", 1) || root.board.m_chWhiteKingChecker != NO_CHECKER)
            continue;
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(root.board, moves);
        bool anyCapture = false;
        for (int s = 16; s < 64; ++s) {
            const BYTE man = root.board.m_aBoard[s];
            if (!IsBlackPiece(man) || man == BLACK_KING)
                continue;
            bool legal = false;
            for (BYTE i = 0; i < n; ++i)
                legal |= moves[i].to == s && root.board.m_aBoard[moves[i].from] == WHITE_PAWN;
            EXPECT_EQ(CanWhitePawnCaptureOnSquare(root.board, SquareFile(s), SquareRank(s)), legal) << placement << " " << s;
            anyCapture |= legal;
        }
        if (anyCapture) {
            EXPECT_TRUE(HasWhitePawnCapture(root.board)) << placement;
        }
    }
}

TEST(BlackCaptures, EnPassantCountsUnlessItExposesTheKing)
{
    // After e2-e4 the pawn on d4 takes en passant.
    TLine free("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", {"e2e4"});
    EXPECT_TRUE(CanBlackTakeOnSquare(*free.last, Sq("e4")));
    // With the black king on a4 and a white rook on h4, both pawns leave the rank.
    TLine pinned("8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", {"e2e4"});
    EXPECT_FALSE(CanBlackTakeOnSquare(*pinned.last, Sq("e4")));
    EXPECT_EQ(HasLegalMoveOnto(*pinned.last, Sq("e3")), false);
}

TEST(LastMovedMan, CapturableOrSafe)
{
    struct Case {
        const char* fen;
        const char* moves;
        bool capturable;
    } cases[] = {
        // Nd3 gives a double check with the rook on e8: the knight is two steps
        // from the king, which must move.
        {"4r2k/8/8/8/4n3/8/8/4K3 b - - 0 1", "e4d3", false},
        // The knight lands where the rook takes it and nothing defends it.
        {"7k/8/8/8/4n3/8/8/R3K3 b - - 0 1", "e4c3", false},
        {"7k/8/8/8/4n3/8/8/2R1K3 b - - 0 1", "e4c3", true},
        // Defended by a pawn: taking it loses the rook.
        {"7k/8/8/3p4/4n3/8/8/2R1K3 b - - 0 1", "e4c4", false},
        // Defended only by the black king: the rook still takes it.
        {"8/8/8/8/3kn3/8/8/2R1K3 b - - 0 1", "e4c3", true},
    };
    for (const Case& c : cases) {
        TLine line(c.fen, {c.moves});
        EXPECT_EQ(IsLastMovedPieceCapturable(*line.last), c.capturable) << c.fen << " " << c.moves;
    }
    // Double check: the legal moves agree that d3 cannot be taken.
    TLine doubleCheck("4r2k/8/8/8/4n3/8/8/4K3 b - - 0 1", {"e4d3"});
    EXPECT_EQ(doubleCheck.last->m_chWhiteKingChecker, DOUBLE_CHECK);
    EXPECT_FALSE(HasLegalMoveOnto(*doubleCheck.last, Sq("d3")));
}

TEST(CaptureShapes, DiagonalOfMoveIsArithmetic)
{
    const TChessboard b;
    // h2 against a2-b1: differences 7 and 14.
    EXPECT_TRUE(IsSquareOnDiagonalOfMove(b, 0, Sq("h2"), static_cast<WORD>(Sq("a2") + 256 * Sq("b1"))));
    EXPECT_TRUE(IsSquareOnDiagonalOfMove(b, 0, Sq("h8"), static_cast<WORD>(Sq("a1") + 256 * Sq("c3"))));
    EXPECT_FALSE(IsSquareOnDiagonalOfMove(b, 0, Sq("h8"), static_cast<WORD>(Sq("a1") + 256 * Sq("a3"))));
}

TEST(CaptureShapes, BlackPawnsAndFirstRank)
{
    perft::TBoardRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/p7/8/8/8/8/8/4K3 w - - 0 1", 1));
    EXPECT_TRUE(HasBlackPawnOnFile(root.board, 0));
    EXPECT_FALSE(HasBlackPawnOnFile(root.board, 1));
    EXPECT_FALSE(HasBlackPawnOnFile(root.board, 8));
    EXPECT_FALSE(CanBlackCaptureOnFirstRankBesidePawn(root.board, 3)) << "no black pawn below rank 4";
}
