// The position tests of the forced-mate nodes, their line-repetition test,
// storing a proven mate and the rook-or-queen line test, on hand-made cases
// whose answers follow from the rules of chess and the tests' own statements.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/forcedmate/king_line_quick_test.h"
#include "engine/forcedmate/node_predicates.h"
#include "engine/forcedmate/search_protocol.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/search_context.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

using enum TSearchResult;

namespace {

using matesearch::Play;
using matesearch::TSearchSetup;

// The position after the moves from the FEN's root (White to move first),
// the root a mate in n; nullptr when a move is refused.
TChessboard* PlayLine(TSearchSetup& setup, const std::string& fen, int n, std::initializer_list<const char*> moves)
{
    if (!setup.SetUp(fen, n, 1))
        return nullptr;
    TChessboard* position = &setup.root;
    for (const char* move : moves)
        if ((position = Play(*position, move)) == nullptr)
            return nullptr;
    return position;
}

TEST(ForcedMateNodeTests, WonBlackPawnRepetitionNearKingOrLowRanks)
{
    struct Case {
        const char* fen;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/2p5/2R4K w - - 0 1", true, "pawn taken on c2, far from the king"},
        {"4k3/8/8/2p5/8/8/8/2R4K w - - 0 1", false, "pawn taken on c5, three files from the king"},
        {"4k3/8/8/8/8/8/2n5/2R4K w - - 0 1", false, "a knight, not a pawn"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        const std::string target = std::string(c.fen).find("2p5/8/8/8") != std::string::npos ? "c5" : "c2";
        const std::string capture = "c1" + target, back = target + "c1";
        TChessboard* position = PlayLine(setup, c.fen, 4, {capture.c_str(), "e8d8", back.c_str(), "d8e8"});
        ASSERT_NE(position, nullptr) << c.fen;
        EXPECT_EQ(IsRepetitionExceptCapturedBlackPawn(*position), c.expected) << c.why;
    }
}

// The earlier placements the test compares with: the start and the
// positions 1, 3 and 5 plies after it (each made in its parent's slot of
// the ply stack), never those 2 or 4 plies after it. The rook takes the
// black pawn on c2 and comes back; the kings' walks decide which earlier
// placement comes again.
TEST(ForcedMateNodeTests, WonBlackPawnRepetitionComparesOneThreeAndFivePliesAfterTheStart)
{
    struct Case {
        std::initializer_list<const char*> line;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {{"h1g1", "e8d8", "c1c2", "d8e7", "c2c1", "e7e8"}, true, "the placement 1 ply after the start"},
        {{"h1g1", "e8d8", "g1f1", "d8e8", "c1c2", "e8d7", "c2c1", "d7d8"}, true, "the placement 3 plies after the start"},
        {{"h1g1", "e8d8", "g1f1", "d8e8", "f1e1", "e8d8", "c1c2", "d8d7", "c2c1", "d7e8"}, true,
         "the placement 5 plies after the start"},
        {{"h1g1", "e8d8", "c1c2", "d8e8", "c2c1", "e8d8"}, false, "the placement 2 plies after the start"},
        {{"h1g1", "e8d8", "g1f1", "d8e8", "c1c2", "e8e7", "c2c1", "e7e8"}, false, "the placement 4 plies after the start"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        TChessboard* position = PlayLine(setup, "4k3/8/8/8/8/8/2p5/2R4K w - - 0 1", 7, c.line);
        ASSERT_NE(position, nullptr) << c.why;
        ASSERT_TRUE(position->IsWhiteToMove()) << c.why;
        EXPECT_EQ(IsRepetitionExceptCapturedBlackPawn(*position), c.expected) << c.why;
    }
}

// The won pawn must be a plain black pawn: one marked as barred from
// advancing (its byte carries BLACK_PAWN_NO_PUSH) does not count, since the
// test is a repetition rule and that byte is not the pawn code it asks for.
TEST(ForcedMateNodeTests, WonBlackPawnRepetitionIgnoresAMarkedPawn)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/8/2p5/2R4K w - - 0 1", 4, 1));
    setup.root.m_aBoard[Sq("c2")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
    TChessboard* position = &setup.root;
    for (const char* move : {"c1c2", "e8d8", "c2c1", "d8e8"})
        ASSERT_NE(position = Play(*position, move), nullptr) << move;
    EXPECT_FALSE(IsRepetitionExceptCapturedBlackPawn(*position));
}

TEST(ForcedMateNodeTests, OfficersOffTheEdgeLessTheListed)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("r3k3/8/8/7n/3b4/8/8/4K3 w - - 0 1", 3, 1));
    EXPECT_EQ(CountBlackOfficersNotInBlockingList(setup.root), 1); // a8 and h5 are edge squares
    ASSERT_NE(AddBlockingFigureSquare(setup.root, 27), NO_SQUARE); // d4
    EXPECT_EQ(CountBlackOfficersNotInBlockingList(setup.root), 0);
}

TEST(ForcedMateNodeTests, CaptureOfTheLastOfficerOrOfAPawn)
{
    TSearchSetup knight;
    TChessboard* afterKnight = PlayLine(knight, "4k3/8/8/8/8/8/2n5/2R4K w - - 0 1", 3, {"c1c2"});
    ASSERT_NE(afterKnight, nullptr);
    EXPECT_TRUE(LastMoveCapturedBlackOfficerAndRestBoxedIn(*afterKnight));
    TSearchSetup pawn;
    TChessboard* afterPawn = PlayLine(pawn, "4k3/8/8/8/8/8/2p5/2R4K w - - 0 1", 3, {"c1c2"});
    ASSERT_NE(afterPawn, nullptr);
    EXPECT_FALSE(LastMoveCapturedBlackOfficerAndRestBoxedIn(*afterPawn));
}

TEST(ForcedMateNodeTests, MobileOfficersAndBoxedInOfficers)
{
    struct Case {
        const char* fen;
        bool mobile;
        bool boxed;
    };
    const Case cases[] = {
        {"4k3/4p3/8/8/8/8/8/4K3 w - - 0 1", false, true},       // no officers
        {"1b6/p1p5/8/8/3K4/8/8/7k w - - 0 1", false, false},     // c7 can advance, d6 is on the board
        {"1b6/p1p5/2p5/8/3K4/8/8/7k w - - 0 1", false, true},    // c7 cannot move, a7 has no square beyond
        {"n7/1p6/2p5/8/3K4/8/8/7k w - - 0 1", true, false},      // the knight jumps to b6
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        EXPECT_EQ(HasMobileBlackOfficer(setup.root), c.mobile) << c.fen;
        EXPECT_EQ(AreAllBlackOfficersBoxedIn(setup.root), c.boxed) << c.fen;
    }
}

TEST(ForcedMateNodeTests, BlockerStepsAlongItsPinButNotOffIt)
{
    TSearchSetup file;
    ASSERT_TRUE(file.SetUp("4k3/8/4r3/8/8/8/8/4RK2 w - - 0 1", 3, 1));
    EXPECT_TRUE(CanBlackBlockerStepAway(file.root, 44)); // e6 to e5 or e7 stays on the pinning file
    TSearchSetup diagonal;
    ASSERT_TRUE(diagonal.SetUp("4k3/3r4/8/8/B7/8/8/4K3 w - - 0 1", 3, 1));
    EXPECT_FALSE(CanBlackBlockerStepAway(diagonal.root, 51)); // every rook step leaves the a4-e8 diagonal
}

TEST(ForcedMateNodeTests, LineRepetitionComparesBlackCastling)
{
    struct Case {
        std::initializer_list<const char*> line;
        bool expected;
    };
    const Case cases[] = {
        {{"d1d2", "b8c6", "d2d1", "c6b8"}, true},  // same placement, castling untouched
        {{"d1d2", "h8g8", "d2d1", "g8h8"}, false}, // the rook came back: no castling any more
        {{"d1d2", "e8d8", "d2d1", "d8e8"}, false}, // the king came back
        {{"d1d2", "b7b6", "d2d1", "b8c6"}, false}, // a pawn move in the line
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        TChessboard* position = PlayLine(setup, "1n2k2r/1p6/8/8/8/8/8/3K4 w - - 0 1", 4, c.line);
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(IsFFMLineRepetition(*position), c.expected) << *c.line.begin();
    }
}

TEST(ForcedMateNodeTests, ProvenMateStoredWithQuickerMateAllowance)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 9));
    TSearchContext& context = *setup.root.m_pSearchContext;
    context.m_quickerMateState.AllowQuickerMateAdditionalMoves(3);
    context.m_quickerMateState.MarkQuickerMateAdditionalTaken();
    EXPECT_EQ(StoreFFMMate(setup.root), SEARCH_MATE);
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    const DWORD mask = setup.root.m_dwSpecialHeuristics, params = setup.root.m_dwHeurParams;
    EXPECT_EQ(reg->Find(15, setup.root, mask, params), 1);
    EXPECT_NE(reg->Find(14, setup.root, mask, params), 1);

    TSearchSetup shallow;
    ASSERT_TRUE(shallow.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 5, 1)); // nine plies: never stored
    EXPECT_EQ(StoreFFMMate(shallow.root), SEARCH_MATE);
    EXPECT_NE(shallow.problem->GetTemporaryRegister()->Find(9, shallow.root, shallow.root.m_dwSpecialHeuristics,
                                                            shallow.root.m_dwHeurParams),
              1);
}

TEST(ForcedMateNodeTests, RookLineTestNeedsElevenPliesAndAHeavyPiece)
{
    // Positions unreachable in a game (the side not to move in check, or the
    // plies giving the move to the other side): set up unchecked until the
    // cases are rebuilt on legal positions.
    struct Case {
        const char* fen;
        WORD plies;
        bool expected;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 11, true},  // Ra8 mates at once
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 10, false}, // ten plies: nothing is tried
        {"7k/8/6K1/8/8/8/8/B7 w - - 0 1", 11, false}, // no rook or queen
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPliesUnchecked(c.fen, c.plies)) << c.fen;
        EXPECT_EQ(IsMateAfterRookOrQueenMoveToBlackKingLines(setup.root), c.expected) << c.fen << " " << c.plies;
    }
}

} // namespace

TEST(ForcedMateNodeTests, LineRepetitionJudgesOnlyTheNearestEqualPosition)
{
    // Rook and king go back and forth twice: the last position equals the ones
    // four and eight plies up.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/5K2/8/8/8/8/R7 w - - 0 1", 7, 1));
    const char* moves[9] = {"a1a2", "h8g8", "a2a1", "g8h8", "a1a2", "h8g8", "a2a1", "g8h8", "a1a2"};
    TChessboard line[9];
    const TChessboard* parent = &setup.root;
    for (int i = 0; i < 9; ++i) {
        line[i] = *parent;
        line[i].m_pParent = parent;
        TMove m{static_cast<BYTE>(Sq(moves[i])), static_cast<BYTE>(Sq(moves[i] + 2)), 0, 0};
        if (i % 2 == 0) {
            ASSERT_TRUE(MakeWhiteMove(line[i], m));
        } else {
            ASSERT_EQ(SettleOwedBlackMoveCuts(line[i], MakeBlackMove(line[i], m)), BLACK_MOVE_MADE);
        }
        parent = &line[i];
    }
    EXPECT_TRUE(IsFFMLineRepetition(line[8]));
    // The nearer equal position stops counting (its plies of the other parity):
    // the older one, which still would, is not tried.
    line[4].m_shPliesLeft = static_cast<WORD>(line[4].m_shPliesLeft - 1);
    EXPECT_FALSE(IsFFMLineRepetition(line[8]));
}
