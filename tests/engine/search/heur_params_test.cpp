// The packed heuristic parameter word: worked examples and bit-level edge cases.
#include <gtest/gtest.h>

#include "board/position_flags.h"
#include "support/board_builder.h"
#include "board/chessboard.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "board/special_heuristics.h"

using testboard::MakeBoard;

namespace {

struct HeurParams : ::testing::Test {
    TChessboard pos = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"a8", BLACK_ROOK}, {"b8", BLACK_KNIGHT},
                                 {"c7", BLACK_PAWN}});
    TSearchContext ctx{&pos};
    void SetUp() override
    {
        pos.m_pSearchContext = &ctx;
        ctx.m_unblockState.SetUnblockAppliedDynamically(0);
    }
    DWORD Word(DWORD mask)
    {
        pos.m_dwSpecialHeuristics = mask;
        return ComputeHeurParams(pos);
    }
};

} // namespace

TEST_F(HeurParams, WorkedExamples)
{
    ctx.m_unblockState.SetUnblockAppliedDynamically(1);
    EXPECT_EQ(Word(SH_SKIPWORSTWHITEMOVES), 3u);

    ctx.m_unblockState.SetUnblockAppliedDynamically(0);
    ctx.m_forcedMateState.SetForcedMateLevel(5);
    ctx.m_forcedMateState.SetVerifyHeuristicsSource(0);
    EXPECT_EQ(Word(SH_FINDFORCEDMATE), 52u);
}

TEST_F(HeurParams, ZeroMaskIsZeroWhateverTheParameters)
{
    ctx.m_unblockState.SetUnblockAppliedDynamically(1);
    ctx.m_unblockState.SetUnblockEffParameter(1);
    ctx.m_heuristicParams.SetKeyFigureSquare(12);
    EXPECT_EQ(Word(0), 0u);
}

TEST_F(HeurParams, AnyMaskCarriesTheDynamicBlockingBit)
{
    EXPECT_EQ(Word(SH_AREKINGSNEAR), 0u);
    ctx.m_unblockState.SetUnblockAppliedDynamically(1);
    EXPECT_EQ(Word(SH_AREKINGSNEAR), 1u);
}

TEST_F(HeurParams, EmptyBlockingList)
{
    ctx.m_unblockState.SetUnblockEffParameter(0);
    EXPECT_EQ(Word(SH_DONTLETFIGUREUNBLOCK), 2u); // A = 1
    ctx.m_unblockState.SetUnblockEffParameter(1);
    ctx.m_unblockState.SetUnblockAppliedDynamically(1);
    EXPECT_EQ(Word(SH_DONTLETFIGUREUNBLOCK), 7u); // A = 3, then the dynamic bit

    // Made at the root: A = 1 << (n + 1) with n = rook + knight of the root = 2.
    ctx.m_unblockState.SetUnblockListAtRoot(1);
    ctx.m_unblockState.SetUnblockAppliedDynamically(0);
    ctx.m_unblockState.SetUnblockEffParameter(0);
    EXPECT_EQ(Word(SH_DONTLETFIGUREUNBLOCK), 16u);
    ctx.m_unblockState.SetUnblockEffParameter(1);
    EXPECT_EQ(Word(SH_DONTLETFIGUREUNBLOCK), 18u);
    ctx.m_unblockState.SetUnblockPawnsAllowed(1); // the pawn counts too: n = 3
    EXPECT_EQ(Word(SH_DONTLETFIGUREUNBLOCK), 34u);
}

TEST_F(HeurParams, FirstCountedManWithEffCarries)
{
    // a8 is the first counted black man (the pawn on c7 is not counted): idx 0.
    ctx.m_unblockState.SetBlockingFigureCount(1);
    ctx.m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("a8")));
    ctx.m_unblockState.SetBlockingFigureRootSquare(0, static_cast<BYTE>(Sq("a8")));
    ctx.m_unblockState.SetUnblockEffParameter(1);
    // A = bit 0, + 1 carries into bit 1 (2), unmoved figure: 2 * 2 + 1 = 5.
    EXPECT_EQ(Word(SH_DONTLETFIGUREUNBLOCK), 10u);
}

TEST_F(HeurParams, MovedFigureAppendsItsSquare)
{
    // b8 (idx 1: a8 comes first) now stands on d7 (51).
    ctx.m_unblockState.SetBlockingFigureCount(1);
    ctx.m_unblockState.SetBlockingFigureRootSquare(0, static_cast<BYTE>(Sq("b8")));
    ctx.m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("d7")));
    ctx.m_unblockState.SetUnblockEffParameter(0);
    // A = 2, then (2 << 7) + 51 = 307; the word is 2 * 307.
    EXPECT_EQ(Word(SH_DONTLETFIGUREUNBLOCK), 614u);
}

TEST_F(HeurParams, EightMovedFiguresShiftBySeventeen)
{
    // Eight entries that all name the same unmoved-at-root man a8 (idx 0) but stand on h1 now.
    ctx.m_unblockState.SetBlockingFigureCount(8);
    for (int i = 0; i < 8; ++i) {
        ctx.m_unblockState.SetBlockingFigureRootSquare(i, static_cast<BYTE>(Sq("a8")));
        ctx.m_unblockState.SetBlockingFigureSquare(i, 7);
    }
    ctx.m_unblockState.SetUnblockEffParameter(0);
    DWORD f = 0;
    for (int i = 0; i < 8; ++i)
        f = f * 64 + 7;
    const DWORD a = (DWORD{1} << 17) + f; // k = 48, shifted by 49 mod 32
    EXPECT_EQ(Word(SH_DONTLETFIGUREUNBLOCK), a * 2);
}

TEST_F(HeurParams, KeyFigureOfNoneSubtractsOne)
{
    ctx.m_heuristicParams.SetKeyFigureSquare(0xFF);
    EXPECT_EQ(Word(SH_KEYWHITEFIGURE), 0xFFFFFFFFu);
    ctx.m_unblockState.SetUnblockAppliedDynamically(1);
    EXPECT_EQ(Word(SH_KEYWHITEFIGURE), 63u);
    ctx.m_heuristicParams.SetKeyFigureSquare(10);
    EXPECT_EQ(Word(SH_KEYWHITEFIGURE), 74u);
}

TEST_F(HeurParams, CornerParameterMinusOneAndZeroAgree)
{
    ctx.m_heuristicParams.SetNearCornerLimit(-1);
    const DWORD minusOne = Word(SH_KEEPKINGNEARCORNER);
    ctx.m_heuristicParams.SetNearCornerLimit(0);
    EXPECT_EQ(Word(SH_KEEPKINGNEARCORNER), minusOne);
    EXPECT_EQ(minusOne, 1u);
    ctx.m_heuristicParams.SetNearCornerLimit(-2);
    EXPECT_EQ(Word(SH_KEEPKINGNEARCORNER), 0u);
    ctx.m_heuristicParams.SetNearCornerLimit(3);
    EXPECT_EQ(Word(SH_KEEPKINGNEARCORNER), 4u);
}

TEST_F(HeurParams, FindForcedMateFields)
{
    ctx.m_forcedMateState.SetForcedMateLevel(2);
    ctx.m_forcedMateState.SetVerifyHeuristicsSource(1);
    EXPECT_EQ(Word(SH_FINDFORCEDMATE), 6u); // (0, 3, 0)
    ctx.m_forcedMateState.EnterForcedMateCustomMode();
    EXPECT_EQ(Word(SH_FINDFORCEDMATE), 14u); // custom replaces the verify field by 7
    ctx.m_forcedMateState.SetPreliminaryForcedMate(true);
    EXPECT_EQ(Word(SH_FINDFORCEDMATE), 15u);
}

TEST_F(HeurParams, LoopOrderOfTheMaskBits)
{
    // Edge heuristic (4 bits) before one-colour play (2 bits) before save-queen (2 bits).
    ctx.m_heuristicParams.SetEdgeStrict(1);
    ctx.m_heuristicParams.SetEdgeCornerIncluded(1);
    SetOneColourMode(pos, ONE_COLOUR_DARK_SQUARES);
    ctx.m_heuristicParams.SetSaveQueenRookGeneral(1);
    const DWORD w = Word(SH_KEEPKINGONTHEEDGE | SH_ONECOLORPLAYPOSSIBLE | SH_SAVEQUEENROOK);
    EXPECT_EQ(w, ((((0u * 16 + 9) * 4) + 2) * 4) + 2);
    SetMark(pos, kMarkStrictEdgeRelaxed); // the strict bit is then left out
    EXPECT_EQ(Word(SH_KEEPKINGONTHEEDGE), 1u);
    EXPECT_EQ(Word(SH_SINGLEQUEENMATE), 0u);
    ctx.m_singleQueenState.SelectTarget(3);
    EXPECT_EQ(Word(SH_SINGLEQUEENMATE), 3u);
}
