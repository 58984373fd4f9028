// The left-right mirror of a problem's position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "board/check_info.h"
#include "board/validation.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/position_mirror.h"
#include "problems/sort_indications.h"
#include "registers/temporary/solved_register.h"
#include "support/fixture_positions.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "support/temp_folder.h"

namespace {

using fixtures::FixturePlacements;

// Squares and every derived field that carries meaning: piece-square list entries
// count only up to their men and only while the lists are valid.
bool SameDerivedState(const TChessboard& a, const TChessboard& b)
{
    if (std::memcmp(a.m_aBoard, b.m_aBoard, 64) != 0 || a.m_bPieceSquaresValid != b.m_bPieceSquaresValid)
        return false;
    // Compares ten bytes as one block starting at m_nWhiteQueens, so it depends on the order of
    // the fields in TChessboard: a field moved or inserted there changes what is compared.
    if (std::memcmp(&a.m_nWhiteQueens, &b.m_nWhiteQueens, 10) != 0)
        return false;
    if (a.m_byWhiteKingFile != b.m_byWhiteKingFile || a.m_byWhiteKingRank != b.m_byWhiteKingRank ||
        a.m_byBlackKingFile != b.m_byBlackKingFile || a.m_byBlackKingRank != b.m_byBlackKingRank ||
        a.m_chWhiteKingChecker != b.m_chWhiteKingChecker || a.m_chBlackKingChecker != b.m_chBlackKingChecker ||
        a.m_wPositionBits != b.m_wPositionBits || a.m_byPlayBits != b.m_byPlayBits || a.m_wStatus != b.m_wStatus)
        return false;
    // The flags were found equal above, so here neither board has valid lists and their contents
    // must not count.
    if (!a.m_bPieceSquaresValid)
        return true;
    // Compares at most two entries, in list order; with no men the length is 0 and memcmp reports
    // equality.
    const auto sameList = [](const BYTE* x, const BYTE* y, int n) { return std::memcmp(x, y, std::min(n, 2)) == 0; };
    return sameList(a.m_aWhiteRookSquares, b.m_aWhiteRookSquares, a.m_nWhiteRooks) &&
           sameList(a.m_aWhiteBishopSquares, b.m_aWhiteBishopSquares, a.m_nWhiteBishops) &&
           sameList(a.m_aWhiteKnightSquares, b.m_aWhiteKnightSquares, a.m_nWhiteKnights) &&
           (a.m_nWhiteQueens == 0 || a.m_byWhiteQueenSquare == b.m_byWhiteQueenSquare);
}

// A false answer is a warning and not a refusal: the men are mirrored all the same, and the king
// on file 4 lands on 7 - 4 = 3. On the way back the king starts on d1 and ends on e1, and the
// answer is false again.
TEST(LeftRightMirror, InitialPositionWarnsAboutCastlingAndSwapsKings)
{
    const TChessboard initial = placement::Board("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    TChessboard b = initial;
    EXPECT_FALSE(MirrorFiles(b));
    EXPECT_EQ(b.m_aBoard[Sq("d1")], WHITE_KING);
    EXPECT_EQ(b.m_aBoard[Sq("d8")], BLACK_KING);
    EXPECT_EQ(b.m_aBoard[Sq("e1")], WHITE_QUEEN);
    EXPECT_EQ(b.m_byWhiteKingFile, 3);
    EXPECT_FALSE(MirrorFiles(b));
    EXPECT_TRUE(placement::SameBytes(b, initial));
}

TEST(LeftRightMirror, MirrorTwiceIsIdentityOnEveryFixturePosition)
{
    const auto placements = FixturePlacements();
    // Keeps the test from passing with no or few positions if the fixtures fail to load.
    ASSERT_GT(placements.size(), 200u);
    for (const auto& p : placements) {
        const TChessboard original = placement::Board(p);
        TChessboard b = original;
        MirrorFiles(b);
        // Checked square by square because the round trip alone would also succeed for a mirror
        // that does nothing.
        for (int sq = 0; sq < 64; ++sq)
            ASSERT_EQ(b.m_aBoard[MirrorSquareFile(sq)], original.m_aBoard[sq]) << p;
        EXPECT_EQ(b.m_byBlackKingFile, 7 - original.m_byBlackKingFile) << p;
        EXPECT_EQ(b.m_nWhitePawns, original.m_nWhitePawns) << p;
        MirrorFiles(b);
        // Uses the comparison by meaning, since list entries beyond the men on the board may hold
        // different leftovers after a rebuild.
        EXPECT_TRUE(SameDerivedState(b, original)) << p;
    }
}

TEST(LeftRightMirror, AnswersTrueWithoutCastlingMen)
{
    TChessboard b = placement::Board("4k3/8/8/8/8/8/8/R3K3"); // rook a1, king e1: castling men
    EXPECT_FALSE(MirrorFiles(b));
    // With the rook on b1 instead of a1 there is nothing to castle with, so the answer turns true.
    // File 1 becomes 7 - 1 = 6, which puts the rook on g1.
    TChessboard c = placement::Board("4k3/8/8/8/8/8/8/1R2K3");
    EXPECT_TRUE(MirrorFiles(c));
    EXPECT_EQ(c.m_aBoard[Sq("g1")], WHITE_ROOK);
    EXPECT_EQ(c.m_aBoard[Sq("d1")], WHITE_KING);
    EXPECT_EQ(c.m_aWhiteRookSquares[0], Sq("g1")); // lists rebuilt
}

TEST(LeftRightMirror, InvalidPositionIsHandedBackUnmirrored)
{
    TChessboard b = placement::Squares("4k2P/8/8/8/8/8/8/1R2K3"); // pawn on h8
    const TChessboard before = b;
    EXPECT_THROW(MirrorFiles(b), ChessException);
    // The exception must leave the whole record as it was, byte for byte; a half-finished mirror
    // would show the pawn on a8.
    EXPECT_TRUE(placement::SameBytes(b, before));
}

TEST(LeftRightMirror, RebindsTheProblemsSolvedPositionsRegister)
{
    const support::TTempFolder folder("tq_mirror");
    // The program folder is global to the process, so the old one is kept and put back at the end
    // for the tests that follow.
    const auto previousFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    {
        // The problem lives in an inner scope so that it is destroyed while the temporary folder
        // is still set.
        TChessProblem problem;
        TChessboard b = placement::Board("4k3/8/8/8/8/8/8/1R2K3");
        // This link is how MirrorFiles, which is given just the board, reaches the problem and its
        // register.
        b.m_pProblem = &problem;
        TChessboardRegister<bool>& solved = *problem.GetSolvedSubproblemsRegister();
        solved.SetProblemPosition(b, nullptr);
        solved.Insert(3, b, 1, nullptr, false);
        // Shows that the position is known before the mirror; otherwise the changed answer
        // afterwards would prove nothing.
        ASSERT_EQ(solved.FindMate(3, b.m_aBoard), 1);

        const TChessboard before = b;
        ASSERT_TRUE(MirrorFiles(b));
        // Bound to the mirrored squares: what was known of the old position is gone.
        EXPECT_EQ(solved.FindMate(3, before.m_aBoard), 254);
    }
    platform::SetProgramFolder(previousFolder);
}

TEST(LeftRightMirror, TheProblemsSortIndicationsFollowTheMen)
{
    TChessProblem problem;
    // Files change and ranks and move numbers stay: b1-b7 becomes g1-g7, and e1-d2 becomes d1-e2.
    ParseSortIndicationsText(problem.m_sortIndications, "Rb1-b7; 2. Ke1-d2");
    const TSortIndicationMap original = problem.m_sortIndications;
    TChessboard b = placement::Board("4k3/8/8/8/8/8/8/1R2K3");
    b.m_pProblem = &problem;
    ASSERT_TRUE(MirrorFiles(b));
    // The expected text is parsed and written by the same functions, so the comparison does not
    // depend on how the writer formats moves.
    EXPECT_EQ(SortIndicationsToText(problem.m_sortIndications), SortIndicationsToText([] {
                  TSortIndicationMap m;
                  ParseSortIndicationsText(m, "Rg1-g7; 2. Kd1-e2");
                  return m;
              }()));
    ASSERT_TRUE(MirrorFiles(b));
    // A second mirror must bring back the map copied before the first one.
    EXPECT_TRUE(AreSortIndicationMapsEqual(problem.m_sortIndications, original));
}

} // namespace
