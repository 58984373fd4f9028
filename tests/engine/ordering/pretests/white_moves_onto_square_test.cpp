// White's moves landing on a square: the edge cases as a table, and over
// random legal positions the generator lists exactly the legal White moves
// onto each square (castling aside), each once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/ordering/pretests/white_moves_onto_square.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

// The texts stay in the order the generator wrote them. The table compares them unsorted, so a
// change of that order fails the test.
std::vector<std::string> Texts(const TMove* moves, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(matesearch::MoveCoordinates(moves[i]));
    return texts;
}

// The legal White moves onto the square, castling left out, from the legal generator.
std::vector<std::string> LegalMovesOnto(const TChessboard& b, int target)
{
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(b, moves);
    std::vector<std::string> texts;
    for (BYTE i = 0; i < count; ++i) {
        // Castling is the king's only move of two squares. The generator under test leaves it out,
        // so without this filter a legal e1g1 would count as a landing on g1 and break the
        // comparison.
        const bool bCastles = b.m_aBoard[moves[i].from] == WHITE_KING && std::abs(moves[i].to - moves[i].from) == 2;
        if (moves[i].to == target && !bCastles)
            texts.push_back(matesearch::MoveCoordinates(moves[i]));
    }
    // The two generators need not list moves in the same order, so callers must sort their own
    // side before comparing with this result.
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

TEST(WhiteMovesLandingOnSquare, EdgeCases)
{
    struct Case {
        const char* fen;
        const char* target;
        std::vector<std::string> expected; // in the generator's order
        const char* why;
        // Rows that give only four values keep the null pointer and get neither a parent nor a
        // last move.
        const char* lastMove = nullptr; // Black's double step, for en passant
    };
    const Case cases[] = {
        {"4r2k/8/8/8/7b/8/3n4/4K3 w - - 0 1", "d2", {"e1d2"}, "double check: the king takes the undefended knight"},
        {"4r2k/8/8/8/7b/2p5/3n4/R3K3 w - - 0 1", "d2", {}, "double check: the knight is defended, the rook may not take"},
        {"7k/3P4/8/8/8/8/8/K7 w - - 0 1", "d8", {"d7d8q", "d7d8r", "d7d8b", "d7d8n"}, "four promotions, queen first"},
        {"4r2k/8/8/8/8/8/8/K3R3 w - - 0 1", "e5", {"e1e5"}, "a rook pinned on its file moves along it"},
        {"k3r3/8/8/8/8/8/4R3/4K3 w - - 0 1", "a2", {}, "the pinned rook may not leave the file"},
        {"7k/8/8/r2pPK2/8/8/8/8 w - d6 0 1", "d6", {}, "en passant would open the king's rank", "d7d5"},
        {"7k/8/8/3pP3/8/8/8/K7 w - d6 0 1", "d6", {"e5d6"}, "en passant onto the target", "d7d5"},
        {"7k/8/8/8/8/8/8/KR6 w - - 0 1", "b2", {"b1b2", "a1b2"}, "a rook, then the king last"},
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", "b2", {}, "nothing lands on the square of a white man"},
        {"7k/8/8/8/8/8/1P6/K1n5 w - - 0 1", "c1", {}, "no pawn moves onto the first rank"},
        {"7k/8/8/8/8/8/1P6/K7 w - - 0 1", "b4", {"b2b4"}, "the double step over an empty square"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 5)) << c.fen;
        // The copy is taken before the parent pointer is set, so it does not point to itself. It
        // must live as long as the root refers to it, which here is the rest of this pass of the
        // loop.
        const TChessboard parent = s.root;
        if (c.lastMove != nullptr)
            s.root.m_pParent = &parent;
        // The text holds both squares: for "d7d5" the start gives d7, and two characters further
        // on stands d5.
        if (c.lastMove != nullptr)
            s.root.m_LastMove = TMove{static_cast<BYTE>(Sq(c.lastMove)), static_cast<BYTE>(Sq(c.lastMove + 2)), 0, 0};
        TMove moves[kMaxMovesLandingOnSquare];
        // Taken after the parent and last move are set, so the later comparison shows only what
        // the generator itself changed.
        const TPositionSnapshot before(s.root);
        const BYTE n = GenerateWhiteMovesLandingOnSquare(s.root, Sq(c.target), moves);
        EXPECT_EQ(Texts(moves, n), c.expected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
        // The legal moves come back sorted while the table holds the generator's order: b1b2, a1b2
        // in the row with the rook and king becomes a1b2, b1b2. Checking both ways also catches a
        // row worked out wrongly by hand.
        std::vector<std::string> sorted = c.expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(LegalMovesOnto(s.root, Sq(c.target)), sorted) << c.fen << ": the legal generator agrees";
    }
}

TEST(WhiteMovesLandingOnSquare, AgreesWithTheLegalMovesOnRandomPositions)
{
    int compared = 0, found = 0;
    positionwalk::Walk(1500, 71, [&](TChessboard& b) {
        // Only positions with White to move, a white king and at most two rooks, two bishops, two
        // knights and one queen are compared. A second queen from a promotion, for instance, takes
        // the position out.
        if (!b.IsWhiteToMove() || b.WhiteKingSquare() < 0 || b.m_nWhiteRooks > 2 || b.m_nWhiteBishops > 2 ||
            b.m_nWhiteKnights > 2 || b.m_nWhiteQueens > 1)
            return;
        const TPositionSnapshot before(b);
        for (int target = 0; target < 64; ++target) {
            // No legal move lands on a white man or on the black king, so these squares are left
            // out and do not add to the count of comparisons.
            if (IsWhitePiece(b.m_aBoard[target]) || b.m_aBoard[target] == BLACK_KING)
                continue;
            TMove moves[kMaxMovesLandingOnSquare];
            const BYTE n = GenerateWhiteMovesLandingOnSquare(b, target, moves);
            std::vector<std::string> texts = Texts(moves, n);
            std::sort(texts.begin(), texts.end());
            // Whole lists are compared, so a move listed twice fails as surely as one missing. A
            // failed assertion leaves only this callback, not the walk or the test.
            ASSERT_EQ(texts, LegalMovesOnto(b, target)) << b.GetFENString(false) << " onto " << target;
            found += n;
            ++compared;
        }
        ASSERT_TRUE(before.Matches(b)) << b.GetFENString(false);
    });
    // These floors keep the test from passing on next to nothing if the walk or the skip
    // conditions change. The white king's own square is always skipped, so a position gives at
    // most 63 comparisons, and more than 10000 need at least 159 positions.
    EXPECT_GT(compared, 10000);
    EXPECT_GT(found, 1000);
}
