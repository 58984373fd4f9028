// The tablebase requirement of the regression run: met only by a stored,
// readable tablebase answer for a start position of at most seven men.
#include <gtest/gtest.h>

#include "app/regression_run.h"
#include "board/make_move.h"
#include "platform/program_folder.h"
#include "support/perft_driver.h"
#include "support/temp_folder.h"
#include "tablebase/lichess_answer.h"
#include "tablebase/lichess_cache.h"

namespace {

class TablebaseRequirement : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProgramFolder(m_folder.Path()); // no answer files of the user's
        ClearLichessAnswers();
    }
    void TearDown() override { ClearLichessAnswers(); }

    static void Store(const TChessboard& position, const char* json)
    {
        TCriticalSectionLock lock(LichessAnswersLock());
        LichessAnswers()[LichessKeyOfFen(position.GetFENString(false))] = ReadLichessAnswer(json);
    }

    support::TTempFolder m_folder{"tq_tablebase_requirement"};
};

TEST_F(TablebaseRequirement, MetOnlyByAStoredReadableAnswer)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k7/8/1K6/8/8/8/8/7R w - - 0 1", 5));
    EXPECT_TRUE(IsTablebaseAnswerMissing(root.board)) << "nothing stored";
    Store(root.board, R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"h1h8","category":"loss","dtz":0,"dtm":0}]})");
    EXPECT_FALSE(IsTablebaseAnswerMissing(root.board));
    Store(root.board, R"({"category":"win"})");
    EXPECT_TRUE(IsTablebaseAnswerMissing(root.board)) << "an answer without its moves is of no use";
}

TEST_F(TablebaseRequirement, PositionsOfMoreThanSevenMenNeverNeedIt)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k7/pp6/1K6/8/8/8/PP6/6RR w - - 0 1", 5));
    EXPECT_FALSE(IsTablebaseAnswerMissing(root.board));
}

// After 1. d2-d4 the black pawn on e4 may take en passant on d3: the expected defence is written
// with the squares of the position before it (d3 is empty there: no capture), the move made with
// the capture it was.
TEST(MainVariantCheckTexts, AnExpectedEnPassantIsAPlainMoveAndTheMoveMadeACapture)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/8/4p3/8/3P4/4K3 w - - 0 1", 2));
    TChessboard afterPush = root.board;
    afterPush.m_pParent = &root.board;
    TMove push{};
    push.from = 11; // d2
    push.to = 27;   // d4
    ASSERT_TRUE(IsMoveMade(MakePlainWhiteMove(afterPush, push)));
    TChessboard afterTake = afterPush;
    afterTake.m_pParent = &afterPush;
    TMove take{};
    take.from = 28; // e4
    take.to = 19;   // d3
    ASSERT_TRUE(IsMoveMade(MakePlainBlackMove(afterTake, take)));
    EXPECT_EQ(ExpectedMoveText(&afterPush, take, &afterTake), "e4-d3");
    EXPECT_EQ(LastMoveText(&afterPush, take, &afterTake), "e4:d3");
}

} // namespace
