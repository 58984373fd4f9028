// Perft counts of published positions walked with our own generators, legality
// filters and make-move; the counts come from the fixture file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "board/check_evasion.h"
#include "support/board_perft.h"

namespace {

const std::string kFixture = std::string(TQ_FIXTURES_DIR) + "/perft.tsv";

// Rows above this many leaves would run in the benchmark only; every row of
// the fixture file is well within it today.
constexpr std::uint64_t kTestNodeLimit = 20'000'000;

// Every pseudo-legal candidate of a node is made; make-move must accept
// exactly the moves the legality filter keeps, and the made position must
// agree with a rebuild of its derived fields from the squares.
struct TCrossCheck {
    std::uint64_t leaves = 0;
    int mismatches = 0;
    int fieldErrors = 0;
    int escapeErrors = 0;
    int squareFormErrors = 0;
    std::string firstProblem;

    void Note(int& counter, const TChessboard& pos, const TMove& m, const char* what)
    {
        if (counter++ == 0 && firstProblem.empty())
            firstProblem = std::string(what) + " at plies " + std::to_string(pos.m_shPliesLeft) + " move " +
                           std::to_string(m.from) + "-" + std::to_string(m.to);
    }

    void CheckFields(const TChessboard& made, const TChessboard& parent, const TMove& m)
    {
        TChessboard rebuilt = made;
        if (!rebuilt.TryValidatePosition(false) || !rebuilt.SetCheckersAndEdgeDistance()) {
            Note(fieldErrors, parent, m, "invalid position");
            return;
        }
        const bool same = std::memcmp(&rebuilt.m_nWhiteQueens, &made.m_nWhiteQueens, 10) == 0 &&
                          rebuilt.m_byWhiteKingFile == made.m_byWhiteKingFile &&
                          rebuilt.m_byWhiteKingRank == made.m_byWhiteKingRank &&
                          rebuilt.m_byBlackKingFile == made.m_byBlackKingFile &&
                          rebuilt.m_byBlackKingRank == made.m_byBlackKingRank &&
                          rebuilt.m_chWhiteKingChecker == made.m_chWhiteKingChecker &&
                          rebuilt.m_chBlackKingChecker == made.m_chBlackKingChecker &&
                          ((rebuilt.m_wPositionBits ^ made.m_wPositionBits) & 0x18) == 0;
        if (!same)
            Note(fieldErrors, parent, m, "derived fields");
        if (made.m_bPieceSquaresValid) {
            for (int i = 0; i < 2 && i < made.m_nWhiteRooks; ++i)
                if (made.m_aBoard[made.m_aWhiteRookSquares[i]] != WHITE_ROOK)
                    Note(fieldErrors, parent, m, "rook list");
            for (int i = 0; i < 2 && i < made.m_nWhiteKnights; ++i)
                if (made.m_aBoard[made.m_aWhiteKnightSquares[i]] != WHITE_KNIGHT)
                    Note(fieldErrors, parent, m, "knight list");
            for (int i = 0; i < 2 && i < made.m_nWhiteBishops; ++i)
                if (made.m_aBoard[made.m_aWhiteBishopSquares[i]] != WHITE_BISHOP)
                    Note(fieldErrors, parent, m, "bishop list");
            if (made.m_nWhiteQueens && made.m_aBoard[made.m_byWhiteQueenSquare] != WHITE_QUEEN)
                Note(fieldErrors, parent, m, "queen square");
        }
    }

    // The two forms of White's moves onto a black man's square give one set.
    void CompareSquareForms(const TChessboard& pos)
    {
        for (int sq = 0; sq < 64; ++sq) {
            if ((pos.m_aBoard[sq] & COLOR_BLACK) == 0)
                continue;
            TMove a[kMaxMovesOntoSquare] = {};
            TMove b[kMaxMovesOntoSquare] = {};
            const BYTE na = pos.GenerateWhiteMovesToSquareFromPieceLists(a, sq);
            const BYTE nb = pos.GenerateWhiteMovesToSquareByScan(b, sq);
            bool same = na == nb;
            for (BYTE i = 0; same && i < na; ++i) {
                bool found = false;
                for (BYTE j = 0; j < nb; ++j)
                    found = found || IsSameMove(a[i], b[j]);
                same = found;
            }
            if (!same)
                Note(squareFormErrors, pos, TMove{0, static_cast<BYTE>(sq), 0, 0}, "square forms");
        }
    }

    void Walk(const TChessboard& pos, int depth)
    {
        const bool bWhite = pos.IsWhiteToMove();
        TMove candidates[kMaxMoves] = {};
        BYTE n = 0;
        if ((bWhite ? pos.m_chWhiteKingChecker : pos.m_chBlackKingChecker) != NO_CHECKER) {
            n = bWhite ? pos.GenerateWhiteMovesOutOfCheck(candidates) : pos.GenerateBlackMovesOutOfCheck(candidates);
        } else {
            for (int sq = 0; sq < 64; ++sq)
                n = static_cast<BYTE>(n + (bWhite ? pos.GenerateWhitePieceMoves(sq, candidates + n)
                                                  : pos.GenerateBlackPieceMoves(sq, candidates + n)));
        }
        TMove legal[kMaxMoves];
        std::memcpy(static_cast<void*>(legal), candidates, sizeof(TMove) * n);
        const BYTE legalCount = bWhite ? pos.FilterLegalWhiteMoves(legal, n) : pos.FilterLegalBlackMoves(legal, n);
        if (!bWhite && pos.m_chBlackKingChecker != NO_CHECKER && pos.CanBlackEscapeCheck() != (legalCount != 0))
            Note(escapeErrors, pos, TMove{}, "check escape");
        if (bWhite && pos.m_bPieceSquaresValid)
            CompareSquareForms(pos);
        for (BYTE i = 0; i < n; ++i) {
            bool bKept = false;
            for (BYTE j = 0; j < legalCount; ++j)
                bKept = bKept || IsSameMove(legal[j], candidates[i]);
            TChessboard* child = perft::ChildSlot(pos);
            TMove m = candidates[i];
            const bool bMade = perft::MakeOnBoard(*child, m);
            if (bMade != bKept) {
                Note(mismatches, pos, candidates[i], bKept ? "refused legal move" : "accepted illegal move");
                continue;
            }
            if (!bMade)
                continue;
            CheckFields(*child, pos, m);
            if (depth <= 1)
                ++leaves;
            else
                Walk(*child, depth - 1);
        }
    }
};

} // namespace

TEST(Perft, FixtureRowsMatchWithinTestBudget)
{
    const auto rows = perft::ReadRows(kFixture);
    ASSERT_FALSE(rows.empty()) << kFixture;
    int run = 0;
    for (const auto& row : rows) {
        if (row.nodes > kTestNodeLimit)
            continue;
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, row.fen, row.depth)) << row.fen;
        std::uint64_t refused = 0;
        EXPECT_EQ(perft::CountOnBoard(root.board, row.depth, refused), row.nodes) << row.fen << " depth " << row.depth;
        EXPECT_EQ(refused, 0u) << row.fen;
        ++run;
    }
    EXPECT_EQ(run, static_cast<int>(rows.size()));
}

TEST(Perft, MakeMoveAgreesWithLegalityFilterAndRebuild)
{
    // Every pseudo-legal candidate made: accepted exactly when the filter keeps
    // it, and the made position's derived fields equal a rebuild from squares;
    // along the way the check-escape test agrees with the legal replies and the
    // two forms of White's moves onto a square agree.
    for (const auto& row : perft::ReadRows(kFixture)) {
        if (row.nodes > 700'000)
            continue;
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, row.fen, row.depth)) << row.fen;
        TCrossCheck check;
        check.Walk(root.board, row.depth);
        EXPECT_EQ(check.leaves, row.nodes) << row.fen << " depth " << row.depth;
        EXPECT_EQ(check.mismatches, 0) << row.fen << ": " << check.firstProblem;
        EXPECT_EQ(check.fieldErrors, 0) << row.fen << ": " << check.firstProblem;
        EXPECT_EQ(check.escapeErrors, 0) << row.fen << ": " << check.firstProblem;
        EXPECT_EQ(check.squareFormErrors, 0) << row.fen << ": " << check.firstProblem;
    }
}
