// The immediate-promotion tests: the queen shortcuts of the line and the scan
// of White's 7th-rank pawns, on positions whose answer follows from the rules
// of chess by hand (who may take on the promotion square, which pawn is pinned).
#include <gtest/gtest.h>

#include "board/position_flags.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/verdict/immediate_promotion.h"

namespace {

struct TCase {
    const char* fen; // White to move
    bool bAssured;
    const char* why;
};

} // namespace

TEST(ImmediatePromotion, ScansTheSeventhRankPawns)
{
    const TCase cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false, "no pawn on the 7th rank"},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", true, "a8 empty and out of Black's reach"},
        {"8/1Pk5/8/8/8/8/8/K7 w - - 0 1", false, "the black king takes on b8"},
        {"8/KPk5/8/8/8/8/8/8 w - - 0 1", true, "the white king guards b8"},
        // Pinned along the diagonal b5-e8: the push leaves it, the capture of
        // the pinning bishop does not.
        {"4b3/3P4/8/1K6/8/8/8/7k w - - 0 1", true, "dxe8 along the pin"},
        {"4b2r/3P4/8/1K6/8/8/8/7k w - - 0 1", false, "the rook guards e8 and d8 is off the pin line"},
        {"4b2r/3P4/8/K7/8/8/8/7k w - - 0 1", true, "unpinned, d8 is safe"},
        // In check from c8: only the capture of the checker counts.
        {"2r5/1P6/8/7k/8/8/8/2K5 w - - 0 1", true, "bxc8 takes the checker"},
        {"2r5/1P6/8/5b1k/8/8/8/2K5 w - - 0 1", false, "the bishop on f5 guards c8"},
        {"4r2k/P7/8/8/8/3n4/8/4K3 w - - 0 1", false, "double check: no promotion meets it"},
        // A rook on a8 holds c8 and d8; c7xd8 is still good with e7 behind it.
        {"r2n4/2P1P3/5n2/8/8/k6K/8/8 w - - 0 1", true, "two pawns against one guard of d8"},
        {"r2n4/2P1P3/5n2/8/8/k6K/8/3r4 w - - 0 1", false, "two guards of d8"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 9)) << c.fen;
        TChessboard& p = root.board;
        const TChessboard before = p;
        EXPECT_EQ(IsWhiteQueenAssured(p), c.bAssured) << c.fen << ": " << c.why;
        EXPECT_EQ(IsWhiteQueenAssuredByLastMove(p), c.bAssured) << c.fen;
        EXPECT_EQ(HasWhiteImmediatePromotion(p), c.bAssured) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0) << c.fen << ": left as it was";
    }
}

TEST(ImmediatePromotion, QueenShortcutsReadTheLine)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 9));
    TChessboard& p = root.board;
    EXPECT_FALSE(IsWhiteQueenAssured(p)) << "a queen from the start, no pawn";
    SetMark(p, kMarkWhiteQueenPromotion);
    EXPECT_TRUE(IsWhiteQueenAssured(p)) << "the queen was promoted on this line";
    EXPECT_FALSE(IsWhiteQueenAssuredByLastMove(p)) << "but not by White's last move";
    // White's last move (the one that made the parent) promoted to a queen.
    TChessboard parent = p;
    parent.m_LastMove = TMove{static_cast<BYTE>(Sq("d7")), static_cast<BYTE>(Sq("d8")), TYPE_QUEEN, 0};
    p.m_pParent = &parent;
    EXPECT_TRUE(IsWhiteQueenAssuredByLastMove(p));
}
