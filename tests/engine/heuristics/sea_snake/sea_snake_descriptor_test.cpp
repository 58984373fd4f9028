// The Sea snake descriptor and its blockade analysis on positions made for
// them, and their near twins. The chess facts behind each row (which black
// moves exist) are checked with the legal move generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "sea_snake_setup.h"
#include "support/squares.h"
#include "board/immobile_black_figures.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/sea_snake/black_figure_blockade.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/white_target_sets.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// The pendulum: the bishop b1 swings to c2 and back (d3 stops it), the black
// king a1 and the pawns a2, b2, d3 cannot move, h5-h4 runs into h3.
constexpr const char* kPendulum = "8/8/8/7p/5K2/3p3P/pp1P4/kb6 b - - 0 1";

std::set<std::string> LegalBlackMoves(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(b, moves);
    std::set<std::string> texts;
    for (BYTE i = 0; i < n; ++i)
        texts.insert(MoveCoordinates(moves[i]));
    return texts;
}

} // namespace

TEST(SeaSnakeDescriptor, TheBlockadeAnalysisFindsThePendulumAndOnlyIt)
{
    struct Case {
        const char* fen;
        std::set<std::string> blackMoves; // the chess fact the row rests on
        BYTE square2, square1;            // the analysis' pendulum squares (a failure clears only the first)
        const char* why;
    };
    const Case cases[] = {
        {kPendulum, {"b1c2", "h5h4"}, Sq("b1"), Sq("c2"), "the bishop's only squares are b1 and c2"},
        {"8/8/8/7p/5K2/7P/pp1P4/kb6 b - - 0 1", {"b1c2", "b1d3", "b1e4", "b1f5", "b1g6", "b1h7", "h5h4"}, NO_SQUARE,
         NO_SQUARE, "without d3 the bishop has the whole diagonal"},
        {"7b/8/5p2/5P1p/5K2/3p3P/pp1P4/kb6 b - - 0 1", {"b1c2", "h8g7", "h5h4"}, NO_SQUARE, NO_SQUARE,
         "a second bishop swinging h8-g7 makes two pendulums"},
    };
    for (const Case& c : cases) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 16)) << c.fen;
        EXPECT_EQ(LegalBlackMoves(s.root), c.blackMoves) << c.why;
        TSeaSnakeLists lists;
        const TChessboard before = s.root;
        const TSeaSnakeDescriptor d = AnalyseBlackFigureBlockade(s.root, lists, false);
        EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0) << c.why;
        EXPECT_EQ(d.m_ucPendulumSquare2, c.square2) << c.why;
        if (c.square2 != NO_SQUARE) {
            EXPECT_EQ(d.m_ucPendulumSquare1, c.square1) << c.why;
        }
        EXPECT_EQ(lists.tiedFigures.Count(), 0) << c.why;
    }
}

// The pinned pawn of the blockade rows cannot take diagonally: with the knight
// one rank in front, e5xd4 is no legal move, e5-e4 along the pin line is.
TEST(SeaSnakeDescriptor, APinnedPawnTakesNothingOffItsPinLine)
{
    TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "4k3/8/8/4p3/3N4/8/8/4R1K1 b - - 0 1", 16));
    const std::set<std::string> moves = LegalBlackMoves(s.root);
    EXPECT_EQ(moves.count("e5d4"), 0u);
    EXPECT_EQ(moves.count("e5e4"), 1u);
}

// A failure ends the analysis at once: the knight h8 has free squares and
// fails it, and neither it nor anything else is stored as unresolved.
TEST(SeaSnakeDescriptor, AFailedAnalysisStoresNoUnresolvedFigures)
{
    TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "7n/8/8/8/8/8/p1K5/k7 w - - 0 1", 17));
    TSquareList24 before;
    before.AddUnique(static_cast<BYTE>(Sq("d4")));
    s.context->m_seaSnakeState.StoreSeaSnakeUnresolvedFigures(before);
    TSeaSnakeLists lists;
    const TSeaSnakeDescriptor d = AnalyseBlackFigureBlockade(s.root, lists, false);
    EXPECT_EQ(d.m_ucPendulumSquare2, NO_SQUARE);
    const TSquareList24& stored = s.context->m_seaSnakeState.SeaSnakeUnresolvedFigures();
    EXPECT_EQ(stored.Count(), 1);
    EXPECT_TRUE(stored.Contains(static_cast<BYTE>(Sq("d4"))));
    EXPECT_FALSE(lists.unresolved.Contains(static_cast<BYTE>(Sq("h8"))));
}

TEST(SeaSnakeDescriptor, TheDescriptorOfThePendulumPositionAndItsTwins)
{
    struct Case {
        const char* fen;
        int plies;
        bool set;
        const char* why;
    };
    const Case cases[] = {
        // The white king finds no approach square: it could never take the
        // bishop on c2 (the pawn d3 guards it) nor on b1 (the king a1 does).
        {kPendulum, 16, false, "the pendulum position: no square from which the king could take the bishop"},
        {kPendulum, 14, false, "14 plies are too few for the type"},
        {"8/8/8/8/5K2/3p4/pp1P4/kb6 b - - 0 1", 16, false,
         "no mobile black pawn and a single mobile figure without a pinned rook"},
        {"8/8/8/7p/5K2/7P/pp1P4/kb6 b - - 0 1", 16, false, "the bishop is free"},
        {"8/8/8/7p/1Q3K2/3p3P/pp1P4/kb6 b - - 0 1", 16, false, "the queen b4 is a white man to route and none is pinned"},
    };
    for (const Case& c : cases) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, c.plies)) << c.fen;
        TSeaSnakeKingTable table;
        TSeaSnakeRoute route;
        const TChessboard before = s.root;
        const TSeaSnakeDescriptor d = ComputeSeaSnakeDescriptor(s.root, table, route);
        EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0) << c.why;
        EXPECT_EQ(d.IsSet(), c.set) << c.why;
        if (!c.set)
            continue;
        // b1 and c2 swap places: the approach square b3 touches c2, which the
        // pawn d3 defends besides the bishop, so the approachable square is b1.
        EXPECT_EQ(d.m_ucPendulumSquare2, Sq("c2")) << c.why;
        EXPECT_EQ(d.m_ucPendulumSquare1, Sq("b1")) << c.why;
        EXPECT_EQ(d.m_ucPendulumPiece, BLACK_BISHOP) << c.why;
        EXPECT_EQ(d.m_ucApproachSquare, Sq("b3")) << c.why;
        EXPECT_TRUE(d.IsOpen()) << "no white man needs a route";
        EXPECT_EQ(d.m_bMateWithoutPendulum, 0) << "king and two pawns do not mate in two";
        EXPECT_EQ(d.m_bFreePawnPair, 0);
        EXPECT_EQ(d.m_bBishopRegion, 0) << "the bishop's region spans more than two files and ranks";
        EXPECT_EQ(d.m_ucBishopRegionCount, 0);
        EXPECT_TRUE(route.empty());
        EXPECT_EQ(s.context->m_seaSnakeState.SeaSnakeBreakSquares().Contains(static_cast<BYTE>(Sq("d2"))), true)
            << "the pawn d3 is held by the white pawn d2";
    }
}

TEST(SeaSnakeDescriptor, MateWithoutAManStalemateWithoutAManAndTheTriangleSquare)
{
    struct MateCase {
        const char* fen;
        const char* square;
        BYTE expected;
        const char* why;
    };
    const MateCase mates[] = {
        {"k7/7b/1K6/8/8/8/8/7R b - - 0 1", "h7", 1, "without the bishop h7, Rh8 mates"},
        {"k7/7b/1K6/8/8/8/8/8 b - - 0 1", "h7", 0, "king against king does not mate"},
        {"k7/8/2K5/b7/8/8/8/R7 b - - 0 1", "a5", 255, "lifting the bishop a5 uncovers the rook's check"},
        {"r6k/8/8/8/b7/8/8/K7 b - - 0 1", "a4", 0, "the bishop a4 shields the white king from the rook a8"},
    };
    for (const MateCase& c : mates) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 16)) << c.fen;
        const TChessboard before = s.root;
        EXPECT_EQ(IsMateInTwoWithoutPiece(s.root, Sq(c.square)), c.expected) << c.why;
        EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0) << c.why;
    }

    // Two plies left with Black to move: Black passes and Rh8 mates in the ply
    // that is left; with the white king on c6 instead Rh8+ leaves a7 free.
    for (const auto& [fen, expected] : {std::pair<const char*, BYTE>{"k7/7b/1K6/8/8/8/8/7R b - - 0 1", 1},
                                        std::pair<const char*, BYTE>{"k7/7b/2K5/8/8/8/8/7R b - - 0 1", 0}}) {
        TSearchSetup shallow;
        ASSERT_TRUE(seasnake::SetUp(shallow, fen, 2)) << fen;
        ASSERT_EQ(shallow.root.m_shPliesLeft, 2);
        EXPECT_EQ(IsMateInTwoWithoutPiece(shallow.root, Sq("h7")), expected) << fen;
    }

    // Ka8 with the white pawn a7 and the king b6 round it: only the bishop h1 can move.
    TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "k7/P7/1K6/8/8/8/8/7b b - - 0 1", 16));
    std::set<std::string> moves = LegalBlackMoves(s.root);
    EXPECT_TRUE(std::all_of(moves.begin(), moves.end(), [](const std::string& m) { return m.substr(0, 2) == "h1"; }));
    EXPECT_TRUE(IsBlackStalematedWithoutPiece(s.root, Sq("h1"))) << "without the bishop Black has no move";
    EXPECT_FALSE(IsBlackStalematedWithoutPiece(s.root, Sq("a7"))) << "without the pawn a7 the king goes to b8";

    TSearchSetup near;
    ASSERT_TRUE(seasnake::SetUp(near, "7k/8/5K2/8/8/8/8/8 w - - 0 1", 17));
    EXPECT_EQ(FindZugzwangTriangleSquare(near.root), Sq("a1")) << "a1, a2 and b1 are free and far from the black king";
    TSearchSetup far;
    ASSERT_TRUE(seasnake::SetUp(far, "7k/8/8/8/3K4/8/8/8 w - - 0 1", 17));
    EXPECT_EQ(FindZugzwangTriangleSquare(far.root), NO_SQUARE) << "the kings are four squares apart";
}

TEST(SeaSnakeDescriptor, SmallTestsOfTheAnalysis)
{
    struct ImmobileCase {
        const char* fen;
        const char* square;
        bool immobile;
        const char* why;
    };
    const ImmobileCase immobile[] = {
        {"7k/8/8/8/8/8/P7/RN5K w - - 0 1", "a1", true, "the rook a1 is walled in by a2 and b1"},
        {"7k/8/8/8/8/8/P7/R6K w - - 0 1", "a1", false, "the rook a1 can go along the first rank"},
        {"7k/8/8/8/8/8/P7/R6K w - - 0 1", "a2", true, "pawns always count as immobile"},
        {"7k/8/8/8/8/1P6/2P5/N6K w - - 0 1", "a1", true, "the knight's targets b3 and c2 hold white pawns"},
        {"6k1/6B1/5P1P/8/8/8/8/K7 w - - 0 1", "g7", true, "f8 and h8 touch the black king and nothing else covers them"},
        {"2k5/6B1/5P1P/8/8/8/8/K7 w - - 0 1", "g7", false, "with the black king away the bishop steps to f8"},
        {"7k/8/8/8/8/8/P7/R6K w - - 0 1", "h1", false, "the king is no piece to wall in"},
    };
    for (const ImmobileCase& c : immobile) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 17)) << c.fen;
        EXPECT_EQ(IsWhitePieceImmobile(s.root, Sq(c.square)), c.immobile) << c.why;
    }

    struct PawnCase {
        const char* fen;
        const char* pawn;
        bool held;
        const char* breakSquare; // nullptr: none recorded
        const char* why;
    };
    const PawnCase pawns[] = {
        {"7k/8/8/p7/8/P7/8/7K w - - 0 1", "a5", true, "a3", "the white pawn a3 stops it"},
        {"7k/8/8/p7/1N6/8/8/7K w - - 0 1", "a5", false, nullptr, "it can take the knight b4"},
        {"7k/8/8/p7/8/8/8/7K w - - 0 1", "a5", false, nullptr, "nothing stops it"},
        {"7k/8/8/p7/8/8/8/n6K w - - 0 1", "a5", true, nullptr, "its own knight a1 stands on its promotion square"},
        // The rook e1 pins e5 to the king e8 along the file at every rank of its walk.
        {"4k3/8/8/4p3/8/3N4/8/4R1K1 w - - 0 1", "e5", true, nullptr,
         "pinned along the file it never takes the knight d3, and the rook e1 stops it"},
        {"3k4/8/8/4p3/8/3N4/8/4R1K1 w - - 0 1", "e5", false, nullptr, "unpinned it takes the knight d3 on its way"},
        // The bishop d2 defends the pawn b4 (c3 is empty): a5 is held there, and the knight a3 stops it.
        {"7k/8/8/p7/1P6/N7/3B4/7K w - - 0 1", "a5", true, "b4", "b4 defended, nothing behind it on its file"},
        {"7k/8/8/pp6/1P6/N7/3B4/7K w - - 0 1", "a5", false, nullptr,
         "a5xb4 opens the b-file: with b4 gone the pawn b5 walks down and takes the knight a3"},
    };
    // The pawn behind on the b-file may be one barred from advancing (0xA2): it
    // is a black pawn all the same, and a5xb4 still breaks through.
    const char* const kMarkedBehind = "b5";
    for (const PawnCase& c : pawns) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 17)) << c.fen;
        TSquareList24 guards, breaks;
        BYTE holder = 0;
        EXPECT_EQ(IsBlackPawnHeldByBlockade(s.root, SquareFile(Sq(c.pawn)), SquareRank(Sq(c.pawn)), guards, breaks, holder,
                                                   NO_SQUARE, false),
                  c.held)
            << c.why;
        EXPECT_EQ(holder, NO_SQUARE) << c.why;
        EXPECT_EQ(breaks.Count(), c.breakSquare != nullptr ? 1 : 0) << c.why;
        if (c.breakSquare != nullptr) {
            EXPECT_TRUE(breaks.Contains(static_cast<BYTE>(Sq(c.breakSquare)))) << c.why;
        }
    }
    {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, "7k/8/8/pp6/1P6/N7/3B4/7K w - - 0 1", 17));
        s.root.m_aBoard[Sq(kMarkedBehind)] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
        TSquareList24 guards, breaks;
        BYTE holder = 0;
        EXPECT_FALSE(IsBlackPawnHeldByBlockade(s.root, 0, 4, guards, breaks, holder, NO_SQUARE, false));
        EXPECT_EQ(breaks.Count(), 0);
    }

    // A defender in the guard list is bound round the black king: the bishop
    // d2 listed, b4 counts as undefended and a5 breaks through there.
    {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, "7k/8/8/p7/1P6/N7/3B4/7K w - - 0 1", 17));
        TSquareList24 guards, breaks;
        guards.AddUnique(static_cast<BYTE>(Sq("d2")));
        BYTE holder = 0;
        EXPECT_FALSE(IsBlackPawnHeldByBlockade(s.root, 0, 4, guards, breaks, holder, NO_SQUARE, false));
        EXPECT_EQ(breaks.Count(), 0);
    }

    struct FreeCase {
        const char* fen;
        const char* square;
        bool free;
        const char* why;
    };
    const FreeCase frees[] = {
        {"7k/8/8/8/8/8/1p6/b6K w - - 0 1", "a1", false, "the bishop a1's one diagonal step is its own pawn"},
        {"7k/8/8/8/8/8/1P6/b6K w - - 0 1", "a1", true, "the bishop a1 can take the white pawn b2"},
        {"7k/8/8/8/8/8/1p6/r6K w - - 0 1", "a1", true, "the rook a1 steps to a2 or b1"},
        {"7k/8/8/8/8/1p6/2p5/n6K w - - 0 1", "a1", false, "the knight's targets hold black pawns"},
    };
    for (const FreeCase& c : frees) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 17)) << c.fen;
        EXPECT_EQ(HasBlackFigureFreeNeighbour(s.root, Sq(c.square)), c.free) << c.why;
    }

    TSquareList24 a, b;
    a.AddUnique(1), a.AddUnique(2);
    b.AddUnique(2), b.AddUnique(1);
    EXPECT_TRUE(TSquareList24::IsSameSet(a, b));
    b.AddUnique(3);
    EXPECT_FALSE(TSquareList24::IsSameSet(a, b));
    EXPECT_TRUE(TSquareList24::IsSameSet(TSquareList24{}, TSquareList24{}));
}

// The pawn d3 walks to d1 unstopped; both rooks can hold d1 (the black king's
// moves are left out). The holding rook is the first of the piece squares
// while they are valid, else the first in square order.
TEST(SeaSnakeDescriptor, TheRookHoldingThePromotionSquareComesFromThePieceSquares)
{
    const struct {
        const char* first;
        const char* second;
        bool bValid;
        const char* holder;
    } cases[] = {
        {"h1", "a1", true, "h1"},
        {"a1", "h1", true, "a1"},
        {"h1", "a1", false, "a1"},
    };
    for (const auto& c : cases) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, "7k/8/8/8/8/3p3K/8/R6R w - - 0 1", 17));
        ASSERT_EQ(s.root.m_nWhiteRooks, 2);
        s.root.m_aWhiteRookSquares[0] = static_cast<BYTE>(Sq(c.first));
        s.root.m_aWhiteRookSquares[1] = static_cast<BYTE>(Sq(c.second));
        s.root.m_bPieceSquaresValid = c.bValid ? 1 : 0;
        TSquareList24 guards, breaks;
        BYTE holder = 0;
        EXPECT_TRUE(IsBlackPawnHeldByBlockade(s.root, 3, 2, guards, breaks, holder, static_cast<BYTE>(Sq("h8")), false))
            << c.first << " " << c.second << " " << c.bValid;
        EXPECT_EQ(holder, Sq(c.holder)) << c.first << " " << c.second << " " << c.bValid;
    }
}

// The knight d1 against one open black rook, with no pinned rook to free: a
// rook that attacks the knight leaves him nothing to keep and no route to
// take; a rook sharing b2 and f2 with him (he alone covers them) gives him
// that share; a rook sharing nothing with him asks for a route, which fails.
TEST(SeaSnakeDescriptor, OnlyAManWithNoShareAtAllIsRouted)
{
    const struct {
        const char* fen;
        const char* rook;
        bool bSucceeds;
        int shared;
        const char* why;
    } cases[] = {
        {"7k/8/8/8/8/8/8/r2N3K w - - 0 1", "a1", true, 0, "the rook a1 attacks the knight along the first rank"},
        {"7k/8/8/8/8/8/r7/3N3K w - - 0 1", "a2", true, 2, "b2 and f2 are reached by both, the knight alone covers them"},
        {"r6k/8/8/8/8/8/8/3N3K w - - 0 1", "a8", false, 0, "the rook a8 reaches none of the knight's squares"},
    };
    for (const auto& c : cases) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 17)) << c.fen;
        TSeaSnakeDescriptor d;
        TSeaSnakeLists lists;
        lists.unresolved.AddUnique(static_cast<BYTE>(Sq(c.rook)));
        TSquareList24 pawns;
        TSeaSnakeTargetSets targets;
        TSeaSnakeRoute route;
        EXPECT_EQ(CollectWhitePieceTargetSets(s.root, d, lists, pawns, targets, route), c.bSucceeds) << c.why;
        if (!c.bSucceeds)
            continue;
        EXPECT_TRUE(route.empty()) << c.why;
        EXPECT_TRUE(d.IsOpen()) << c.why;
        const auto knight = targets.find(static_cast<BYTE>(Sq("d1")));
        if (c.shared == 0) {
            EXPECT_TRUE(targets.empty()) << c.why;
            continue;
        }
        ASSERT_NE(knight, targets.end()) << c.why;
        const TSquareList24& share = knight->second.at(static_cast<BYTE>(Sq(c.rook)));
        EXPECT_EQ(share.Count(), c.shared) << c.why;
        EXPECT_TRUE(share.Contains(static_cast<BYTE>(Sq("b2"))) && share.Contains(static_cast<BYTE>(Sq("f2")))) << c.why;
    }
}

TEST(SeaSnakeDescriptor, GuardsOfTheBlackKingZone)
{
    // Black Kh8 with g7 and h7 pawns; the rook move a1-a8 mates: g8 is held by
    // the rook alone, so the rook joins the guards and every free square of the
    // king's zone has a single guard.
    TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "7k/6pp/8/8/8/8/8/R5K1 w - - 0 1", 17));
    TSquareList24 guards;
    TMove mate = matesearch::ParseCoordinates("a1a8");
    EXPECT_EQ(CollectWhiteGuardsOfBlackKingZone(s.root, guards, mate), 1);
    EXPECT_TRUE(guards.Contains(static_cast<BYTE>(Sq("a8"))));
    EXPECT_EQ(guards.Count(), 1);
}

// Bb6-c7: the rook d7 takes on c7 and the rook e7 stands behind it on the
// seventh rank, pinned to the king e8 by the rook e1. The pinned rook's pinner
// e1 joins the guards though the rook only bears on c7 through d7.
TEST(SeaSnakeDescriptor, ThePinnerOfAnXRayingPinnedDefenderIsAGuard)
{
    TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "4k3/3rr3/1B6/8/8/8/8/4R2K w - - 0 1", 17));
    TSquareList24 guards;
    TMove move = matesearch::ParseCoordinates("b6c7");
    CollectWhiteGuardsOfBlackKingZone(s.root, guards, move);
    EXPECT_TRUE(guards.Contains(static_cast<BYTE>(Sq("c7")))) << "the bishop alone holds d8";
    EXPECT_TRUE(guards.Contains(static_cast<BYTE>(Sq("e1"))));
    EXPECT_EQ(guards.Count(), 2);
}

// After White passes in check the man on the checker's square counts without
// a test. In double check (Rb7 and Nc3 against Kb1) the checker byte names no
// square: the rook, pinned on a8-c6, has no legal move and is not counted; the
// knight counts by its moves.
TEST(SeaSnakeDescriptor, APassOutOfDoubleCheckCountsTheCheckersByTheirMoves)
{
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, "k7/1r6/2B5/8/8/2n5/8/1K6 w - - 0 1", 9));
    ASSERT_EQ(setup.root.m_chWhiteKingChecker, DOUBLE_CHECK);
    BYTE last = NO_SQUARE;
    EXPECT_EQ(CountMobileBlackFigures(setup.root, &last), 1);
    EXPECT_EQ(last, Sq("c3"));
}
