// The heuristics dialog's settings value: what it sets reaches the search
// context's records when the engine applies it, what it leaves unset stays as
// the context has it, and an applied value is empty again.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/heuristics/selection/heuristics_dialog_settings.h"
#include "engine/search/search_context.h"
#include "support/perft_driver.h"
#include "support/squares.h"

namespace {

// White has king e1 and rook a1, Black king e8, bishop a5 and knight c3. The knight stands between
// the bishop and the white king on the diagonal a5-e1, and the rook faces the bishop along the
// a-file, so a1, a5 and c3 in the tests below name occupied squares.
constexpr const char* kFen = "4k3/8/8/b7/8/2n5/8/R3K3 w - - 0 1";

// Owns the root for one test; Position() and X() hand out references into it, so they must not
// outlive it. The setup is checked with EXPECT_TRUE because a constructor cannot use the ASSERT
// macros, which return from the function.
struct TDialogRoot {
    perft::TRoot root;
    TDialogRoot() { EXPECT_TRUE(perft::SetUp(root, kFen, 4)); }
    TChessboard& Position() { return root.board; }
    TSearchContext& X() { return *root.board.m_pSearchContext; }
};

// Narrows to BYTE, the type in which the settings hold squares; a brace list of BYTEs would reject
// a wider run-time value.
BYTE Square(const char* name) { return static_cast<BYTE>(Sq(name)); }

} // namespace

TEST(HeuristicsDialogSettings, AnEmptyValueLeavesTheContextAsItIs)
{
    TDialogRoot r;
    // A copy, since the call below works on the live context; a reference would compare the
    // context with itself.
    const TSearchContextBlock before = r.X();
    THeuristicsDialogSettings none;
    ApplyHeuristicsDialogSettings(r.Position(), none);
    const TSearchContextBlock& after = r.X();
    EXPECT_EQ(std::memcmp(&after.m_heuristicParams, &before.m_heuristicParams, sizeof before.m_heuristicParams), 0);
    EXPECT_EQ(std::memcmp(&after.m_unblockState, &before.m_unblockState, sizeof before.m_unblockState), 0);
    EXPECT_EQ(std::memcmp(&after.m_forcedMateState, &before.m_forcedMateState, sizeof before.m_forcedMateState), 0);
    EXPECT_EQ(after.m_solveFlags.RelaxHeuristics(), before.m_solveFlags.RelaxHeuristics());
    EXPECT_EQ(after.m_choiceState.RelaxationStep(), before.m_choiceState.RelaxationStep());
}

TEST(HeuristicsDialogSettings, TheEditsReachEachRecordAndTheValueIsEmptyAfterwards)
{
    TDialogRoot r;
    THeuristicsDialogSettings s;
    s.edgeStrictness = std::array<bool, 2>{true, true};
    // A negative limit shows that the sign survives the way into the record.
    s.nearCornerLimit = static_cast<signed char>(-2);
    s.bandCaptures = BYTE{2};
    s.bandDeferMoves = WORD{3};
    s.mainDiagonalSquare = Square("c3");
    // Clearing and setting the key figure in one value must end with the new figure: a1, a5 and
    // the rook flag are expected below, not a cleared record.
    s.clearKeyFigure = true;
    s.keyFigure = THeuristicsDialogSettings::TKeyFigure{Square("a1"), Square("a5"), true};
    THeuristicsDialogSettings::TBlockingList list;
    // Entries past the listed ones must read NO_SQUARE; index 2 is checked for that below.
    list.squares.fill(NO_SQUARE);
    list.squares[0] = Square("a5");
    list.squares[1] = Square("c3");
    // The two numbers are separate: listed says how many squares were read, while count is what
    // BlockingFigureCount() reports.
    list.listed = 2;
    list.count = 2;
    s.blockingList = list;
    s.markUnblockListAtRoot = true;
    s.seaSnakeRequested = true;
    // The second square, g6, is the one read back as the turn-back square.
    s.seaSnakeSquares = std::array<BYTE, 4>{Square("e4"), Square("g6"), Square("b2"), Square("c2")};
    s.relaxHeuristics = BYTE{0};
    s.ffmLevel = BYTE{5};
    s.verify = THeuristicsDialogSettings::TVerify::Never;
    s.relaxationStep = BYTE{3};
    ApplyHeuristicsDialogSettings(r.Position(), s);

    const TSearchContext& x = r.X();
    EXPECT_EQ(x.m_heuristicParams.EdgeStrict(), 1);
    EXPECT_EQ(x.m_heuristicParams.EdgeAlmostStrict(), 1);
    EXPECT_EQ(x.m_heuristicParams.NearCornerLimit(), -2);
    EXPECT_EQ(x.m_heuristicParams.BandCaptureCount(), 2);
    EXPECT_EQ(x.m_heuristicParams.BandDeferMoves(), 3);
    EXPECT_EQ(x.m_heuristicParams.MainDiagonalSquare(), Square("c3"));
    EXPECT_EQ(x.m_heuristicParams.KeyFigureSquare(), Square("a1"));
    EXPECT_EQ(x.m_heuristicParams.KeyFigurePinnedSquare(), Square("a5"));
    EXPECT_EQ(x.m_heuristicParams.KeyFigureIsRook(), 1);
    EXPECT_EQ(x.m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(x.m_unblockState.BlockingFigureSquares()[1], Square("c3"));
    EXPECT_EQ(x.m_unblockState.BlockingFigureRootSquares()[1], Square("c3"));
    EXPECT_EQ(x.m_unblockState.BlockingFigureSquares()[2], NO_SQUARE);
    EXPECT_EQ(x.m_unblockState.UnblockListAtRoot(), 1);
    EXPECT_EQ(x.m_seaSnakeState.SeaSnakeRequested(), 1);
    EXPECT_EQ(x.m_seaSnakeState.SeaSnake().m_ucTurnBackSquare, Square("g6"));
    EXPECT_EQ(x.m_solveFlags.RelaxHeuristics(), 0);
    EXPECT_EQ(x.m_forcedMateState.ForcedMateLevel(), 5);
    EXPECT_EQ(x.m_forcedMateState.VerifyHeuristicsSource(), 0);
    EXPECT_EQ(x.m_choiceState.RelaxationStep(), 3);

    // The value was emptied: applying it again after the context changed writes nothing.
    EXPECT_FALSE(s.edgeStrictness.has_value());
    EXPECT_FALSE(s.blockingList.has_value());
    EXPECT_FALSE(s.markUnblockListAtRoot);
    // The first application wrote 0 here. If the value still held that 0, the second call would
    // overwrite this 1.
    r.X().m_solveFlags.SetRelaxHeuristics(1);
    ApplyHeuristicsDialogSettings(r.Position(), s);
    EXPECT_EQ(r.X().m_solveFlags.RelaxHeuristics(), 1);
}

TEST(HeuristicsDialogSettings, TheFallbackChoiceAlsoSwitchesTheKingMoveSpecialCase)
{
    TDialogRoot r;
    // Starting from 1, the loop's 0 must switch the flag off and its 1 must switch it on again, so
    // both passes show a real change on the same context.
    ASSERT_EQ(r.X().m_solveFlags.KingMoveSpecialCaseEnabled(), 1) << "on before any dialog";
    for (const BYTE fallback : {BYTE{0}, BYTE{1}}) {
        THeuristicsDialogSettings s;
        s.heuristicsFallback = fallback;
        ApplyHeuristicsDialogSettings(r.Position(), s);
        EXPECT_EQ(r.X().m_solveFlags.HeuristicsFallback(), fallback);
        EXPECT_EQ(r.X().m_solveFlags.KingMoveSpecialCaseEnabled(), fallback);
    }
}

// A list the dialog stopped making at a bad square: the squares read so far
// are listed, and the count stays 0 as the list was cleared.
TEST(HeuristicsDialogSettings, AnUnfinishedBlockingListKeepsItsFirstSquaresAndNoCount)
{
    TDialogRoot r;
    THeuristicsDialogSettings s;
    THeuristicsDialogSettings::TBlockingList list;
    list.squares.fill(NO_SQUARE);
    list.squares[0] = Square("a5");
    // One square is listed while count keeps its default, which gives the expected count of 0
    // beside a filled first entry.
    list.listed = 1;
    s.blockingList = list;
    ApplyHeuristicsDialogSettings(r.Position(), s);
    const TSearchContext& x = r.X();
    EXPECT_EQ(x.m_unblockState.BlockingFigureCount(), 0);
    EXPECT_EQ(x.m_unblockState.BlockingFigureSquares()[0], Square("a5"));
    EXPECT_EQ(x.m_unblockState.BlockingFigureRootSquares()[0], Square("a5"));
    EXPECT_EQ(x.m_unblockState.BlockingFigureSquares()[1], NO_SQUARE);
}
