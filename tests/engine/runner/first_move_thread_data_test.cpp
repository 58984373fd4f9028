// A first-move worker's data and the moves log of the start position it was
// cloned from: the worker's clone writes into the parent's file and never
// closes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>

#include "engine/runner/first_move_drivers.h"
#include "engine/search/search_context.h"
#include "problems/multithreaded_chessboard.h"

TEST(FirstMoveThreadData, DestroyedBeforeItsParentLeavesTheParentsLogOpen)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    const int fd = fileno(log);
    TMultithreadedChessboard main{2, 1};
    main.m_pSearchContext = new TSearchContext(&main);
    main.m_pSearchContext->m_analysisLog.TakeOwnFile(log, 0);
    delete new TFirstMoveThreadData(main);
    const bool open = fcntl(fd, F_GETFD) != -1;
    EXPECT_TRUE(open) << "the worker closed its parent's moves log";
    EXPECT_EQ(main.m_pSearchContext->m_analysisLog.File(), log);
    if (!open)
        main.m_pSearchContext->m_analysisLog.ForgetFile();
    // The parent, the file's owner, closes it.
    delete main.m_pSearchContext;
    main.m_pSearchContext = nullptr;
    if (open) {
        EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the owner closes its log";
    }
}
