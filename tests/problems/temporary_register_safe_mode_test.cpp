// A problem solved thoroughly keeps a contradiction of its temporary register
// and has it reported.
#include <gtest/gtest.h>

#include <vector>

#include "problems/chess_problem.h"
#include "registers/register_test_util.h"
#include "registers/temporary/temporary_register.h"

namespace {

using regtest::Entry;
using regtest::Position;

TEST(TemporaryRegisterSafeMode, ContradictionIsKeptAndReportedOutsideTheLock)
{
    regtest::TSettingsGuard settings;
    std::vector<TRegisterEvent> events;
    TTemporaryChessboardRegister<0> reg;
    reg.m_Table.Resize(kSmallRegisterBuckets, true);
    SetRegisterEventCallback([&](const TRegisterEvent& e) {
        // Delivered once the inserting thread holds no register lock.
        EXPECT_EQ(HeldRegisterLockDepth(), 0);
        EXPECT_FALSE(reg.m_TableLock.IsWriteLocked());
        events.push_back(e);
    });
    TChessProblem problem;
    problem.m_bFullSearch = 1;
    TChessboard p = Position(4, 60, 0);
    p.m_pProblem = &problem;
    reg.Insert(5, p, true);
    reg.Insert(7, p, false);
    EXPECT_EQ(Entry(reg.m_Table, p), std::make_pair(WORD{5}, WORD{7}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TRegisterEventKind::CoherenceError);
    EXPECT_EQ(events[0].caption, "Error");
    EXPECT_EQ(events[0].text, "4k3/8/8/8/8/8/8/R3K3\n\nnMoves=7, bThereIsMate=0\nMovesMate=5, MovesNoMate=7");

    // Without the coherency setting the contradiction is kept silently.
    TRegisterSettings s = GetRegisterSettings();
    s.bCheckTempRegCoherency = false;
    SetRegisterSettings(s);
    reg.Insert(9, p, false);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(Entry(reg.m_Table, p), std::make_pair(WORD{5}, WORD{9}));
    p.m_pProblem = nullptr;
}

} // namespace
