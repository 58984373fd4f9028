// The steps of Black's reply ordering on hand-made lines: the repetition
// test in quick and thorough mode, the check block, the verdict's refutation,
// the member without the check block, and the save-queen/rook hand-offs a
// node starts afresh.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

TMove MoveOf(const char* text) { return TMove{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0}; }

// A problem of n moves from the FEN, and the line played from its start.
struct TLineSetup {
    matesearch::TSearchSetup setup;
    TChessboard* last = nullptr;

    TLineSetup(const char* fen, int n, BYTE passMode, BYTE thorough, std::initializer_list<const char*> moves)
    {
        EXPECT_TRUE(setup.SetUp(fen, n, passMode)) << fen;
        setup.problem->m_bFullSearch = thorough;
        last = &setup.root;
        for (const char* text : moves) {
            TChessboard* child = PrepareChildSlot(*last);
            TMove m = MoveOf(text);
            EXPECT_TRUE(perft::Make(*child, m)) << text;
            last = child;
        }
    }

    int Order(std::initializer_list<const char*> replies, TMove* list)
    {
        int count = 0;
        for (const char* text : replies)
            list[count++] = MoveOf(text);
        return SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(*last, count, list);
    }

    WORD ResultWord() const { return setup.context->m_plyMoves.RepetitionWord(last->m_shPliesLeft - 1); }
};

constexpr const char* kRookEnding = "7k/8/8/8/8/8/8/K2R4 w - - 0 1";

TEST(ReplyRepetition, QuickModeEndsTheNodeAndRaisesTheResultWord)
{
    // 21 plies: after a1a2 h8g8 a2a1 the reply g8h8 brings back the start.
    TLineSetup line(kRookEnding, 11, 2, 0, {"a1a2", "h8g8", "a2a1"});
    TMove list[4];
    EXPECT_EQ(line.Order({"g8h8", "g8g7"}, list), -3);
    EXPECT_GE(line.ResultWord(), 21);
}

TEST(ReplyRepetition, ThoroughModeMarksANearRepetitionAndEndsAfterTheLoop)
{
    TLineSetup line(kRookEnding, 11, 2, 1, {"a1a2", "h8g8", "a2a1"});
    TMove list[4];
    EXPECT_EQ(line.Order({"g8h8", "g8g7", "g8f7"}, list), -3);
    EXPECT_EQ(line.ResultWord(), 21);
}

TEST(ReplyRepetition, ThoroughModeTriesAFarRepetitionFirst)
{
    // Black walks a triangle h8-g8-h7-h8 while White's king goes a1-a2-b2-a1:
    // the reply h7h8 brings back the start six plies up, 16 plies left.
    TLineSetup line(kRookEnding, 11, 2, 1, {"a1a2", "h8g8", "a2b2", "g8h7", "b2a1"});
    ASSERT_EQ(line.last->m_shPliesLeft, 16);
    TMove list[4];
    EXPECT_EQ(line.Order({"h7g7", "h7h8"}, list), 2);
    EXPECT_TRUE(IsSameMove(list[0], MoveOf("h7h8")));
    EXPECT_EQ(list[0].key, -128);
    EXPECT_GT(list[1].key, -128);
    EXPECT_LT(list[1].key, ordering::kDroppedKey);
}

TEST(ReplyRepetition, NothingRepeatsWithTwelvePliesLeftInThoroughMode)
{
    TLineSetup line(kRookEnding, 8, 2, 1, {"a1a2", "h8g8", "a2a1"});
    ASSERT_EQ(line.last->m_shPliesLeft, 12);
    TMove list[4];
    EXPECT_EQ(line.Order({"g8h8", "g8g7"}, list), 2);
}

// After Nb1-a3 Black mates on the back rank with Re8-e1.
constexpr const char* kBackRank = "4r2k/8/8/8/8/8/5PPP/1N4K1 w - - 0 1";

TEST(CheckBlock, AMatingReplyRefutesFromFourteenPliesOn)
{
    TLineSetup line(kBackRank, 8, 2, 1, {"b1a3"});
    ASSERT_EQ(line.last->m_shPliesLeft, 14);
    TMove list[4];
    EXPECT_EQ(line.Order({"e8e1", "e8e7"}, list), -2);
}

TEST(CheckBlock, NearTheHorizonTheMateIsLeftToTheVerdict)
{
    // 12 plies: no check block; without the verdict (pass mode 2) both replies are kept.
    TLineSetup closing(kBackRank, 7, 2, 1, {"b1a3"});
    TMove list[4];
    EXPECT_EQ(closing.Order({"e8e1", "e8e7"}, list), 2);
    // Under heuristics the verdict sees White checkmated.
    TLineSetup heuristic(kBackRank, 7, 1, 1, {"b1a3"});
    EXPECT_EQ(heuristic.Order({"e8e1", "e8e7"}, list), -2);
}

TEST(CheckBlock, TheReducedMembersHaveNone)
{
    TLineSetup line(kBackRank, 8, 2, 1, {"b1a3"});
    TMove list[2] = {MoveOf("e8e1"), MoveOf("e8e7")};
    EXPECT_EQ((SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Reduced>(*line.last, 2, list)), 2);
}

TEST(SaveQueenRookHandOffs, TheOrderingOfANodeDropsWhatAnEarlierNodeOfItsPlyHandedOff)
{
    // After a1a2 (4 plies left) an earlier node of the same ply stack slot
    // left a hand-off for h8g8; a node two moves further up left one too.
    // Ordering the replies drops the first and keeps the second.
    TLineSetup line(kRookEnding, 3, 2, 0, {"a1a2"});
    TSaveQueenRookHandOffState& handOffs = line.setup.context->m_saveQueenRookHandOffs;
    TChessboard above = *line.last;
    above.m_shPliesLeft = 8;
    handOffs.HandOff(line.last, MoveOf("h8g8"), 3);
    handOffs.HandOff(&above, MoveOf("h8g8"), 7);
    TMove list[4];
    EXPECT_GT(line.Order({"h8g8", "h8h7", "h8g7"}, list), 0);
    EXPECT_EQ(handOffs.Find(line.last, MoveOf("h8g8")), nullptr);
    ASSERT_NE(handOffs.Find(&above, MoveOf("h8g8")), nullptr);
    EXPECT_EQ(handOffs.Find(&above, MoveOf("h8g8"))->wDeadline, 7);
}

} // namespace
