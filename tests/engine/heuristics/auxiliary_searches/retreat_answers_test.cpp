// White moves answered only by retreats, the retreat repetition test, and the
// uncapturable checks without repetition, on short lines played from hand-
// checked positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/move_list.h"
#include "engine/heuristics/auxiliary_searches/retreat_answers.h"
#include "engine/heuristics/checks/uncapturable_check_list.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

// The position after the moves (coordinates) played from the root; nullptr
// when one is refused.
TChessboard* AfterLine(perft::TRoot& root, const char* fen, WORD plies, std::initializer_list<const char*> moves)
{
    if (!matesearch::SetUpWithPlies(root, fen, plies))
        return nullptr;
    TChessboard* node = &root.board;
    for (const char* m : moves) {
        node = matesearch::Play(*node, m);
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

std::vector<std::string> Listed(TChessboard& b)
{
    TMove out[kMaxMoves];
    const BYTE n = ListUncapturableChecksWithoutRepetition(b, out);
    std::vector<std::string> texts;
    for (BYTE i = 0; i < n; ++i)
        texts.push_back(matesearch::MoveCoordinates(out[i]));
    return texts;
}

bool Contains(const std::vector<std::string>& list, const char* move)
{
    for (const auto& m : list)
        if (m == move)
            return true;
    return false;
}

} // namespace

TEST(CheckAnsweredOnlyByRetreats, RepetitionRefutesACaptureDoesNot)
{
    // Ra8-a1 Bd8-b6, then Ra1-a8+ can only be met by Bb6-d8, which brings back
    // the root position: the check fails.
    perft::TRoot root;
    TChessboard* p = AfterLine(root, "R2b3k/6pp/8/8/8/2K5/8/8 w - - 0 1", 7, {"a8a1", "d8b6"});
    ASSERT_NE(p, nullptr);
    TMove out[1];
    const TPositionSnapshot before(*p);
    EXPECT_EQ(FindCheckAnsweredOnlyByRetreats(*p, out), 0);
    EXPECT_TRUE(before.Matches(*p));
    // The same line with Ra8xa1 taking a knight: no repetition, the check stands.
    p = AfterLine(root, "R2b3k/6pp/8/8/8/2K5/8/n7 w - - 0 1", 7, {"a8a1", "d8b6"});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(FindCheckAnsweredOnlyByRetreats(*p, out), 1);
    EXPECT_EQ(matesearch::MoveCoordinates(out[0]), "a1a8");
    // A black rook that can interpose on e8 refutes the check at once.
    p = AfterLine(root, "R2b3k/6pp/8/8/8/2K5/4r3/n7 w - - 0 1", 7, {"a8a1", "d8b6"});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(FindCheckAnsweredOnlyByRetreats(*p, out), 0);
    // No checking move at all.
    p = AfterLine(root, "7k/6pp/8/8/8/2K5/8/8 w - - 0 1", 7, {"c3c4", "h8g8"});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(FindCheckAnsweredOnlyByRetreats(*p, out), 0);
}

// At the end of the line: with one ply left (White to move) Black has no ply
// to reply to the check in, so the check fails, and nothing is made in the
// stack's last slot (slot 0), let alone below it.
TEST(CheckAnsweredOnlyByRetreats, WithFewerThanThreePliesLeftTheCheckFailsAndSlotZeroIsUntouched)
{
    for (const WORD plies : {WORD{1}}) {
        perft::TRoot root;
        TChessboard* p = AfterLine(root, "R2b3k/6pp/8/8/8/2K5/3r4/n7 w - - 0 1", static_cast<WORD>(plies + 2), {"a8a1", "d8b6"});
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->m_shPliesLeft, plies);
        const TSearchContext& ctx = *p->m_pSearchContext;
        const TChessboard slotZero = ctx.m_stacks.PlyStack()[0];
        const TPositionSnapshot before(*p);
        TMove out[1];
        EXPECT_EQ(FindCheckAnsweredOnlyByRetreats(*p, out), 0) << plies << " plies left";
        EXPECT_TRUE(before.Matches(*p)) << plies << " plies left";
        EXPECT_EQ(std::memcmp(static_cast<const void*>(&slotZero), &ctx.m_stacks.PlyStack()[0], sizeof slotZero), 0)
            << plies << " plies left";
    }
}

TEST(RetreatRepetition, FourPliesUpQuietMovesOnly)
{
    perft::TRoot root;
    TChessboard* r = AfterLine(root, "R2b3k/6pp/8/8/8/2K5/8/8 w - - 0 1", 7, {"a8a1", "d8b6", "a1a8", "b6d8"});
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(IsRetreatRepetition(*r));
    // Three plies only: too short a line.
    r = AfterLine(root, "R2b3k/6pp/8/8/8/2K5/8/8 w - - 0 1", 7, {"a8a1", "d8b6", "a1a8"});
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(IsRetreatRepetition(*r));
    // A capture in the span.
    r = AfterLine(root, "R2b3k/6pp/8/8/8/2K5/8/n7 w - - 0 1", 7, {"a8a1", "d8b6", "a1a8", "b6d8"});
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(IsRetreatRepetition(*r));
}

TEST(RetreatRepetition, CastlingRightsCountOnlyForARookOnItsCorner)
{
    // Ke8 and Rh8 stay put: the queen's trip to a8 and back takes no right
    // (no rook stands on a8). The rook's trip to g8 and back takes the
    // king-side right, so the two positions differ.
    struct TCase {
        const char* fen;
        const char* line[4];
        bool bRepeats;
    } const cases[] = {
        {"1q2k2r/8/8/8/8/8/8/3K4 w k - 0 1", {"d1c1", "b8a8", "c1d1", "a8b8"}, true},
        {"1q2k2r/8/8/8/8/8/8/3K4 w k - 0 1", {"d1c1", "h8g8", "c1d1", "g8h8"}, false},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        TChessboard* r = AfterLine(root, c.fen, 9, {c.line[0], c.line[1], c.line[2], c.line[3]});
        ASSERT_NE(r, nullptr) << c.fen;
        r->m_pSearchContext->m_placement.SetRoot(&root.board);
        EXPECT_EQ(IsRetreatRepetition(*r), c.bRepeats) << c.line[1];
    }
}

TEST(WhiteMoveAgainstRetreats, OnlyStraightRetreatsLeft)
{
    // After Ra8-a1 Bd8-b6 the first white moves in generator order are the
    // rook's: Ra1-a8+ leaves Black only the straight retreat Bb6-d8.
    perft::TRoot root;
    TChessboard* p = AfterLine(root, "R2b3k/6pp/8/8/8/2K5/8/n7 w - - 0 1", 7, {"a8a1", "d8b6"});
    ASSERT_NE(p, nullptr);
    TMove out[1];
    const TPositionSnapshot before(*p);
    EXPECT_EQ(FindWhiteMoveAgainstRetreats(*p, out), 1);
    EXPECT_TRUE(before.Matches(*p));
}

TEST(UncapturableChecksWithoutRepetition, TakersPawnsKingStepsAndRepetition)
{
    perft::TRoot root;
    struct Case {
        const char* fen;
        const char* move;
        bool listed;
        const char* why;
    } cases[] = {
        {"8/8/8/8/8/8/6k1/R3K3 w - - 0 1", "a1g1", false, "the king takes the unprotected rook on g1"},
        {"8/8/8/8/8/8/6k1/R3K3 w - - 0 1", "a1a2", true, "nothing reaches the rook on a2"},
        {"8/8/8/3k4/5p2/6N1/4P3/4K3 w - - 0 1", "e2e4", false, "fxe3 en passant takes the checking pawn"},
        {"8/8/8/3k4/8/6N1/4P3/4K3 w - - 0 1", "e2e4", true, "nothing takes the protected pawn on e4"},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d2", true, "the king step unmasks the rook on the e-file"},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2e3", false, "a king step along the file uncovers nothing"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        EXPECT_EQ(Contains(Listed(root.board), c.move), c.listed) << c.fen << " " << c.move << ": " << c.why;
    }
    // Ra8+ Kg7 Ra1 Kg8: Ra8+ again brings back the position after the first
    // check and is no longer listed; Rg1+ is.
    TChessboard* p = AfterLine(root, "6k1/8/8/8/8/8/4K3/R7 w - - 0 1", 7, {});
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Contains(Listed(*p), "a1a8"));
    p = AfterLine(root, "6k1/8/8/8/8/8/4K3/R7 w - - 0 1", 7, {"a1a8", "g8g7", "a8a1", "g7g8"});
    ASSERT_NE(p, nullptr);
    const auto listed = Listed(*p);
    EXPECT_FALSE(Contains(listed, "a1a8"));
    EXPECT_TRUE(Contains(listed, "a1g1"));
    // Black to move and in check: nothing.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "6k1/8/8/8/8/8/8/R3K1R1 b - - 0 1", 6));
    EXPECT_TRUE(Listed(root.board).empty());
    // Black to move, not in check: the checks after Black's pass.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "6k1/8/8/8/8/8/8/R3K3 b - - 0 1", 6));
    EXPECT_TRUE(Contains(Listed(root.board), "a1a8"));
}

TEST(WhiteMoveAgainstRetreats, AStalematingMoveIsNoAnswer)
{
    // After ...h6-h5 the pawns are locked; White has only king moves. Kc7
    // leaves Black no legal move at all (b8 and b7 are the king's and the
    // pawn's): a stalemate, not a mate. Every other king move lets Black play
    // Kb8, which is no retreat, and nothing mates after it.
    perft::TRoot root;
    TChessboard* p = AfterLine(root, "k7/p7/P1K4p/8/7P/8/8/8 b - - 0 1", 8, {"h6h5"});
    ASSERT_NE(p, nullptr);
    TMove out[1];
    const TPositionSnapshot before(*p);
    EXPECT_EQ(FindWhiteMoveAgainstRetreats(*p, out), 0);
    EXPECT_TRUE(before.Matches(*p));
}
