#include <gtest/gtest.h>

#include <atomic>

#include "support/board_builder.h"
#include "board/square_lists.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "engine/search/global_register_entries.h"

namespace {

using testboard::MakeBoard;

class GlobalRegisterEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        TGlobalRegisterManager::Instance().Reset(false);
        TGlobalRegisterManager::Instance().SetLoader([this](TGlobalRegister&, bool, bool) {
            ++m_loads;
            return true;
        });
    }
    void TearDown() override
    {
        TGlobalRegisterManager::Instance().SetLoader({});
        TGlobalRegisterManager::Instance().Reset(false);
    }
    std::atomic<int> m_loads{0};
};

TChessboard WithPlies(TChessboard board, WORD left, WORD atStart)
{
    board.m_shPliesLeft = left;
    board.m_shPliesAtStart = atStart;
    return board;
}

// Queen and rook against a rook: three men besides the kings.
TChessboard QueenEnding(WORD plies)
{
    return WithPlies(MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"h1", WHITE_ROOK}, {"h8", BLACK_KING},
                                {"a8", BLACK_ROOK}}),
                     plies, plies);
}

TEST_F(GlobalRegisterEntries, KeysOfPositions)
{
    TSquareList65 fixed;
    TSquareList65 capturable;
    const TChessboard kings = WithPlies(MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}}), 9, 9);
    EXPECT_EQ(GetGlobalRegisterKey(kings, fixed, capturable), 0u);
    EXPECT_EQ(GetGlobalRegisterForPosition(kings), nullptr);
    EXPECT_EQ(GetGlobalRegisterKey(QueenEnding(9), fixed, capturable), 0x24Eu);
    EXPECT_EQ(GetRegisterTypeNameOfPosition(QueenEnding(9)), "QRr");

    // Six men besides the kings, no single-queen-mate pattern: no register at
    // the start of a search of 7 plies, nor at a later ply of one of 9.
    const TChessboard six = MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"a2", WHITE_PAWN}, {"b2", WHITE_PAWN},
                                       {"h8", BLACK_KING}, {"a8", BLACK_ROOK}, {"b8", BLACK_ROOK}, {"h7", BLACK_PAWN}});
    EXPECT_EQ(GetGlobalRegisterKey(WithPlies(six, 7, 7), fixed, capturable), 0u);
    EXPECT_EQ(GetGlobalRegisterKey(WithPlies(six, 9, 11), fixed, capturable), 0u);
    EXPECT_EQ(fixed.Count(), 0);
    EXPECT_EQ(GetGlobalRegisterByMaterial(WithPlies(six, 9, 9)), nullptr);
    EXPECT_EQ(m_loads.load(), 0);
}

TEST_F(GlobalRegisterEntries, SearchGateLoadsOnlyDeepEnough)
{
    // Queen case, all-solutions flag clear: refused below 15 plies, loaded
    // from 19 on (three men besides the kings are too many in between).
    EXPECT_EQ(GetGlobalRegisterForPositionGated(QueenEnding(16)), nullptr);
    EXPECT_EQ(m_loads.load(), 0);
    EXPECT_FALSE(TGlobalRegisterManager::Instance().HasEntry(0x24E));
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(QueenEnding(19));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(m_loads.load(), 1);
    MarkGlobalRegisterUsed(reg, false);
    // Once loaded, any depth gets it.
    TGlobalRegister* again = GetGlobalRegisterForPositionGated(QueenEnding(1));
    EXPECT_EQ(again, reg);
    MarkGlobalRegisterUsed(again, false);
    EXPECT_EQ(m_loads.load(), 1);
}

TEST_F(GlobalRegisterEntries, AllSolutionsOpenTheGateEarlier)
{
    TChessProblem problem;
    // Added to the flags: their board bit says how the start position is freed.
    problem.m_bySolveFlags |= 0x02;
    TChessboard position = QueenEnding(13);
    position.m_pProblem = &problem;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(position);
    ASSERT_NE(reg, nullptr);
    MarkGlobalRegisterUsed(reg, false);
    // Two men besides the kings load from 9 plies (other rows: 17 without the flag).
    TChessboard qr = WithPlies(MakeBoard({{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"h8", BLACK_KING},
                                          {"a8", BLACK_ROOK}}),
                               9, 9);
    qr.m_pProblem = &problem;
    TGlobalRegister* small = GetGlobalRegisterForPositionGated(qr);
    ASSERT_NE(small, nullptr);
    MarkGlobalRegisterUsed(small, false);
    // With a heuristic that excludes the queen rows: refused below 11 plies.
    qr.m_dwSpecialHeuristics = 0x4;
    TGlobalRegisterManager::Instance().Reset(false);
    EXPECT_EQ(GetGlobalRegisterForPositionGated(qr), nullptr);
    EXPECT_EQ(m_loads.load(), 2);
}

} // namespace
