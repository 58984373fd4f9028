// The tablebase requirement of the regression run: met only by a stored,
// readable tablebase answer for a start position of at most seven men.
#include <gtest/gtest.h>

#include "app/regression_run.h"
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

} // namespace
