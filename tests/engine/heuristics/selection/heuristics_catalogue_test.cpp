/*
 * Tests how the special heuristics, single bits of a DWORD mask, are turned into text, and how
 * names, square lists and user options are read back. The text tests fill a THeuristicParameters
 * by hand and compare the string built from it. The later tests build a TChessProblem, hold a
 * TSearchContextLease on its start position, and only then fill state and call the catalogue. That
 * state is spread over three objects: the mask lies in the position, the unblock squares in the
 * search context with a copy in the position, and the options and key line in the problem.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/heuristics/selection/heuristics_catalogue.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "support/squares.h"
#include "engine/search/heur_params.h"

namespace {


// Turns the thrown std::string into a return value, so that a bad text can be compared in one
// expectation. An exception of another type is not caught here and fails the calling test.
std::string ParseSetError(const std::string& text)
{
    try {
        (void)ParseSetOfFields(text);
    } catch (const std::string& e) {
        return e;
    }
    return "no error";
}

} // namespace

// The lookup matches the whole value, not its lowest bit: 0x3 joins two bits and gives "..."
// although 0x1 alone has a name. Zero and bits without a name give the same dots.
TEST(HeuristicsCatalogue, IdentifiersOfSingleBits)
{
    struct Case {
        DWORD bit;
        const char* expected;
    };
    const Case cases[] = {
        {0x1, "SH_AREKINGSNEAR"},       {0x4, "SH_KEEPKINGONTHEEDGE"},
        {0x4000, "SH_SAVEQUEEN/ROOK"},  {0x200000, "SH_3MOVESTOMATE"},
        {0x40000000, "SH_REDUCTIONTOGLOBREGPOS"}, {0x80000000, "SH_ZUGZWANG"},
        {0x100, "..."},                 {0x10000000, "..."},
        {0x20000000, "..."},            {0, "..."},
        {0x3, "..."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(SpecialHeuristic2String(c.bit), c.expected) << std::hex << c.bit;
}

// The result must be wider than 32 bits or the top bit would clash with the failure value:
// 0x80000000 comes back as a positive number, while -1 means not found.
TEST(HeuristicsCatalogue, IdentifiersReadBackInAnyCase)
{
    EXPECT_EQ(SpecialHeuristicFromName("sh_keyfield"), 0x40000);
    EXPECT_EQ(SpecialHeuristicFromName("SH_SAVEQUEEN/ROOK"), 0x4000);
    EXPECT_EQ(SpecialHeuristicFromName("Sh_Zugzwang"), 0x80000000LL);
    EXPECT_EQ(SpecialHeuristicFromName("SH_DONTLETKINGMOVE"), -1); // display alias only
    EXPECT_EQ(SpecialHeuristicFromName("..."), -1);
    EXPECT_EQ(SpecialHeuristicFromName(""), -1);
}

TEST(HeuristicsCatalogue, MaskSetIsAscending)
{
    // The 42 put in beforehand must vanish: the function replaces the content of the set and does
    // not add to it. 0x80000005 splits into 0x80000000, 0x4 and 0x1, and as DWORD is unsigned the
    // top bit sorts last.
    std::set<DWORD> set{42};
    SpecialHeuristicsMask2Set(0x80000005, set);
    EXPECT_EQ(set, (std::set<DWORD>{0x1, 0x4, 0x80000000}));
    SpecialHeuristicsMask2Set(0, set);
    EXPECT_TRUE(set.empty());
}

// Squares count from A1 along the rank, so c7 is 6 * 8 + 2 = 50. From 64 upwards the second
// argument is returned, which is an empty text unless the caller passes one.
TEST(HeuristicsCatalogue, SquareTexts)
{
    EXPECT_EQ(Field2String(0), "A1");
    EXPECT_EQ(Field2String(63), "H8");
    EXPECT_EQ(Field2String(Sq("c7")), "C7");
    EXPECT_EQ(Field2String(64), "");
    EXPECT_EQ(Field2String(200, "-"), "-");
}

TEST(HeuristicsCatalogue, ParameterTextsOfSingleHeuristics)
{
    struct Case {
        const char* name;
        DWORD bit;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*set)(THeuristicParameters&);
        const char* expected;
    };
    // Squares appear as indices: 50 is C7, 35 is D5, 28 is E4 and 46 is G6. The key diagonal packs
    // two of them, the first in the low byte: 0x3F00 holds 0 and 63 and gives "A1-H8", while
    // 0x00FF has an off-board first square and gives "-A1". The near corner limit carries its unit
    // in the sign: 3 gives "3S", -2 gives "2M", and zero counts with the moves. An unblock count
    // of 0x80 is read as a negative signed byte, so no square is listed.
    const Case cases[] = {
        {"ext edge in full", SH_KEEPKINGWITHINEXTEDGE,
         [](THeuristicParameters& p) { p.parameters.SetBandCaptureCount(2); p.parameters.SetBandAdvancedPawnTrigger(1); p.parameters.SetBandDeferMoves(3); p.parameters.SetBandDeferCompanion(11); p.parameters.SetExtendedEdgeStrict(1); },
         "C2A,D3,M11,strict"},
        {"edge repeats incl.corner in its continuation", SH_KEEPKINGONTHEEDGE,
         [](THeuristicParameters& p) { p.parameters.SetEdgeStrict(1); p.parameters.SetEdgeCornerIncluded(1); p.parameters.SetBandCaptureCount(1); },
         "STRICT,incl.corner,C1,incl.corner"},
        {"edge continuation only when not ext-edge only", SH_KEEPKINGONTHEEDGE,
         [](THeuristicParameters& p) { p.parameters.SetBandCaptureCount(2); p.parameters.SetBandExtendedEdgeOnly(1); }, ""},
        {"one colour", SH_ONECOLORPLAYPOSSIBLE, [](THeuristicParameters& p) { p.oneColorPlay = 3; }, "SeparatedBlackBishop"},
        {"main diagonal unset", SH_DONTLEAVEMAINDIAGONAL, [](THeuristicParameters&) {}, ""},
        {"main diagonal off board", SH_DONTLEAVEMAINDIAGONAL, [](THeuristicParameters& p) { p.parameters.SetMainDiagonalSquare(100); }, ""},
        {"unblock with EFF", SH_DONTLETFIGUREUNBLOCK,
         [](THeuristicParameters& p) { p.unblockEff = 1; p.unblockCount = 2; p.unblockSquares[0] = 50; p.unblockSquares[1] = 35; },
         "EFF,C7,D5"},
        {"unblock without EFF", SH_DONTLETFIGUREUNBLOCK,
         [](THeuristicParameters& p) { p.unblockCount = 2; p.unblockSquares[0] = 50; p.unblockSquares[1] = 35; }, "C7,D5"},
        {"unblock negative count", SH_DONTLETFIGUREUNBLOCK,
         [](THeuristicParameters& p) { p.unblockCount = 0x80; }, ""},
        {"forced mate", SH_FINDFORCEDMATE,
         [](THeuristicParameters& p) { p.ffmLevel = 5; p.ffmPreliminary = 1; p.ffmCustom = 1; }, "#2-Preliminary-Custom"},
        {"forced mate unknown level", SH_FINDFORCEDMATE, [](THeuristicParameters& p) { p.ffmLevel = 10; }, ""},
        {"check-only level", SH_FINDFORCEDMATE, [](THeuristicParameters& p) { p.ffmLevel = 2; }, "CheckOnly"},
        {"promoted strict", SH_DONTLETPROMOTEDFIGUREMOVE, [](THeuristicParameters& p) { p.parameters.SetPromotedStrict(1); }, "strict"},
        {"key line", SH_KEYLINE, [](THeuristicParameters& p) { p.keyLine = 7; }, "H"},
        {"key diagonal", SH_KEYDIAGONAL, [](THeuristicParameters& p) { p.keyDiagonal = 0x3F00; }, "A1-H8"},
        {"key diagonal half unset", SH_KEYDIAGONAL, [](THeuristicParameters& p) { p.keyDiagonal = 0x00FF; }, "-A1"},
        {"pawns before promotion", SH_DONTLOSEANYFIGURES, [](THeuristicParameters& p) { p.parameters.SetLostFiguresMode(5); }, "incl.pawnsBeforePromo"},
        {"key field unset", SH_KEYFIELD, [](THeuristicParameters& p) { p.parameters.SetKeyFieldSquare(64); }, ""},
        {"near corner squares", SH_KEEPKINGNEARCORNER, [](THeuristicParameters& p) { p.parameters.SetNearCornerLimit(3); }, "3S"},
        {"near corner moves", SH_KEEPKINGNEARCORNER, [](THeuristicParameters& p) { p.parameters.SetNearCornerLimit(-2); }, "2M"},
        {"near corner zero", SH_KEEPKINGNEARCORNER, [](THeuristicParameters& p) { p.parameters.SetNearCornerLimit(0); }, "0M"},
        {"sea snake", SH_SEASNAKE, [](THeuristicParameters& p) { p.seaSnakeApproach = 28; p.seaSnakeTurnBack = 46; }, "E4,G6"},
        {"sea snake variant", SH_SEASNAKE,
         [](THeuristicParameters& p) { p.seaSnakeApproach = 28; p.seaSnakeTurnBack = 46; p.seaSnakeVariant = 2; }, "E4,G6,2"},
        {"no parameters", SH_AREKINGSNEAR, [](THeuristicParameters& p) { p.parameters.SetEdgeStrict(1); }, ""},
    };
    for (const auto& c : cases) {
        // A fresh object for each row keeps the settings of one row out of the next.
        THeuristicParameters p;
        c.set(p);
        EXPECT_EQ(HeuristicParams2String(c.bit, p), c.expected) << c.name;
    }
    // Without a position there is nothing to read the parameter from, and the text is empty even
    // for a heuristic that has one.
    EXPECT_EQ(SpecialHeuristicParams2String(SH_KEYFIELD, nullptr), "");
}

// Names are joined in ascending bit order, and parentheses appear only around a parameter text
// that is not empty. Strict edge play alone is shown under its alias without parameters; adding
// the corner brings back the long form. The suffix about the unblock heuristic depends on its flag
// alone, so it appears even for an empty mask, with its leading space.
TEST(HeuristicsCatalogue, WholeMaskTexts)
{
    struct Case {
        const char* name;
        DWORD mask;
        void (*set)(THeuristicParameters&);
        const char* expected;
    };
    const Case cases[] = {
        {"empty mask", 0, [](THeuristicParameters&) {}, ""},
        {"unblock not dynamic", 0, [](THeuristicParameters& p) { p.applyUnblockDynamically = 0; }, " (CannotApplyDLFUDynamically)"},
        {"strict alias", SH_KEEPKINGONTHEEDGE, [](THeuristicParameters& p) { p.parameters.SetEdgeStrict(1); }, "SH_DONTLETKINGMOVE"},
        {"almost strict alias", SH_KEEPKINGONTHEEDGE,
         [](THeuristicParameters& p) { p.parameters.SetEdgeStrict(1); p.parameters.SetEdgeAlmostStrict(1); }, "SH_DONTLETKINGMOVE(excptns)"},
        {"strict with corner keeps the long form", SH_KEEPKINGONTHEEDGE,
         [](THeuristicParameters& p) { p.parameters.SetEdgeStrict(1); p.parameters.SetEdgeCornerIncluded(1); }, "SH_KEEPKINGONTHEEDGE(STRICT,incl.corner)"},
        {"edge with C", SH_KEEPKINGONTHEEDGE, [](THeuristicParameters& p) { p.parameters.SetBandCaptureCount(2); }, "SH_KEEPKINGONTHEEDGE(C2)"},
        {"edge with C for the ext edge only", SH_KEEPKINGONTHEEDGE,
         [](THeuristicParameters& p) { p.parameters.SetBandCaptureCount(2); p.parameters.SetBandExtendedEdgeOnly(1); }, "SH_KEEPKINGONTHEEDGE"},
        {"three heuristics", SH_KEEPKINGONTHEEDGE | SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED,
         [](THeuristicParameters& p) { p.parameters.SetEdgeStrict(1); p.ffmLevel = 5; p.ffmPreliminary = 1; p.parameters.SetSurroundedStrict(1); },
         "SH_DONTLETKINGMOVE, SH_FINDFORCEDMATE(#2-Preliminary), SH_ASSERTBLACKKINGSURROUNDED(strict)"},
        {"unnamed bit and suffix", 0x100 | SH_ZUGZWANG, [](THeuristicParameters& p) { p.applyUnblockDynamically = 0; },
         "..., SH_ZUGZWANG (CannotApplyDLFUDynamically)"},
    };
    for (const auto& c : cases) {
        THeuristicParameters p;
        c.set(p);
        EXPECT_EQ(SpecialHeuristicsMask2String(c.mask, p), c.expected) << c.name;
    }
}

TEST(HeuristicsCatalogue, WholeMaskTextReadsThePositionAndItsContext)
{
    TChessProblem problem;
    TChessboard& pos = *problem.GetStartPosition();
    // The lease must be a named local: a temporary would end at its semicolon, before ctx is used.
    const TSearchContextLease lease(pos);
    TSearchContext& ctx = *pos.m_pSearchContext;
    pos.m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK | SH_KEYLINE;
    ctx.m_unblockState.SetUnblockEffParameter(1);
    ctx.m_unblockState.SetBlockingFigureCount(2);
    ctx.m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("c7")));
    ctx.m_unblockState.SetBlockingFigureSquare(1, static_cast<BYTE>(Sq("d5")));
    // Set so that the expected text ends without the suffix for unblocking that cannot be applied
    // dynamically.
    ctx.m_unblockState.SetUnblockAppliedDynamically(1);
    // Files count from zero, so 2 is the C file.
    problem.m_byKeyLineFile = 2;
    EXPECT_EQ(SpecialHeuristics2String(pos), "SH_DONTLETFIGUREUNBLOCK(EFF,C7,D5), SH_KEYLINE(C)");
    EXPECT_EQ(SpecialHeuristicParams2String(SH_KEYLINE, &pos), "C");
}

TEST(HeuristicsCatalogue, SetsOfSquares)
{
    EXPECT_EQ(ParseSetOfFields("").count, 0);
    // Case is ignored, blanks around a comma are skipped, and the repeated c7 is dropped while the
    // order of first appearance stays.
    const TSetOfFields s = ParseSetOfFields("c7, D5 ,c7");
    ASSERT_EQ(s.count, 2);
    EXPECT_EQ(s.squares[0], Sq("c7"));
    EXPECT_EQ(s.squares[1], Sq("d5"));
    // Squares need no separator between them, and the byte 0xA0 counts as a blank. The h ends the
    // hex escape; a digit or a letter from a to f in its place would be read as part of it.
    const TSetOfFields t = ParseSetOfFields("a1b2\t\xA0h8");
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.squares[1], Sq("b2"));
    EXPECT_EQ(t.squares[2], Sq("h8"));

    // A comma must be followed by a square, and "a12" fails on the digit left over after a1. The
    // message repeats the whole input, not just the part that failed.
    for (const char* bad : {"c7,", "c7 x", "c9", "c", "a12", " ", "i1", "c7;d5"})
        EXPECT_EQ(ParseSetError(bad), std::string("Error in ParseSetOfFields: ") + bad) << bad;
}

TEST(HeuristicsCatalogue, UnblockOptionsNamingMoreThanEightSquaresAreRefused)
{
    // Eight squares are the most the option takes; the ninth is refused. The throw must be a
    // std::string, as another exception type would not satisfy the expectations below.
    EXPECT_NO_THROW(ValidateHeuristicOption(SH_DONTLETFIGUREUNBLOCK, "a1,b1,c1,d1,e1,f1,g1,h1"));
    EXPECT_THROW(ValidateHeuristicOption(SH_DONTLETFIGUREUNBLOCK, "a1,b1,c1,d1,e1,f1,g1,h1,a2"), std::string);
    EXPECT_THROW(ValidateHeuristicOption(SH_DONTLETFIGUREUNBLOCK, "c9"), std::string);
    // The word off passes although it is no list of squares, and for the key field the text is not
    // checked at all.
    EXPECT_NO_THROW(ValidateHeuristicOption(SH_DONTLETFIGUREUNBLOCK, "off"));
    EXPECT_NO_THROW(ValidateHeuristicOption(SH_KEYFIELD, "whatever"));

    TChessProblem problem;
    TChessboard& pos = *problem.GetStartPosition();
    const TSearchContextLease lease(pos);
    problem.m_heuristicOptions[SH_DONTLETFIGUREUNBLOCK] = "a1,b1,c1,d1,e1,f1,g1,h1,a2";
    EXPECT_THROW(ApplyHeuristicOptions(&problem, &pos), std::string);
    // The refused option leaves no partly filled list behind.
    EXPECT_EQ(pos.m_pSearchContext->m_unblockState.BlockingFigureCount(), 0);
}

// Switching on one of the bits 0x4, 0x40 and 0x80000 clears the other two.
TEST(HeuristicsCatalogue, EdgeOptionsExcludeEachOther)
{
    struct Case {
        const char* name;
        // The map is walked in ascending key order, so the last edge option switched on wins. The
        // keys are signed: SH_ZUGZWANG, the top bit, becomes negative and sorts before the others.
        std::map<std::int32_t, std::string> options;
        DWORD before;
        DWORD expected;
    };
    // In the first row 0x4 clears both bits of 0x80040 and sets itself; switching 0x40 off then
    // changes nothing, which leaves 0x4. Bits that no option concerns survive, like the 1 in the
    // fourth row.
    const Case cases[] = {
        {"edge on, ext edge off", {{0x4, "anything"}, {0x40, "off"}}, 0x80040, 0x4},
        {"surrounded wins when applied last", {{0x4, "x"}, {0x40, "y"}, {0x80000, ""}}, 0, 0x80000},
        {"ext edge clears edge and surrounded", {{0x40, "z"}}, 0x80004, 0x40},
        {"OFF in any case clears", {{SH_KEYFIELD, "oFf"}, {static_cast<std::int32_t>(SH_ZUGZWANG), "OFF"}}, SH_KEYFIELD | SH_ZUGZWANG | 1, 1},
        {"no options leave the mask", {}, 0x123, 0x123},
    };
    for (const auto& c : cases) {
        TChessProblem problem;
        TChessboard& pos = *problem.GetStartPosition();
        const TSearchContextLease lease(pos);
        pos.m_dwSpecialHeuristics = c.before;
        problem.m_heuristicOptions = c.options;
        ApplyHeuristicOptions(&problem, &pos);
        EXPECT_EQ(pos.m_dwSpecialHeuristics, c.expected) << c.name;
        // The stored parameters are compared with a new computation only where options were
        // applied; for an empty option map nothing is claimed about them.
        if (!c.options.empty()) {
            EXPECT_EQ(pos.m_dwHeurParams, ComputeHeurParams(pos)) << c.name;
        }
    }
}

TEST(HeuristicsCatalogue, UnblockOptionFillsTheListsAndMirrors)
{
    struct Case {
        const char* name;
        BYTE mirrored;
        BYTE passMode;
        std::vector<int> expected; // empty: the list is not touched
    };
    // Mirroring swaps the files and keeps the ranks: c7 (50) becomes f7 (53), and d5 (35) becomes
    // e5 (36).
    const Case cases[] = {
        {"plain", 0, 1, {Sq("c7"), Sq("d5")}},
        {"mirrored problem", 1, 1, {Sq("f7"), Sq("e5")}},
        {"second pass keeps the list", 0, 2, {}},
    };
    for (const auto& c : cases) {
        TChessProblem problem;
        problem.m_bMirrored = c.mirrored;
        TChessboard& pos = *problem.GetStartPosition();
        const TSearchContextLease lease(pos);
        // The pass mode has to be set before the options are applied. In pass 2 the heuristic bit
        // is still switched on, but neither list of squares is written.
        pos.m_byPassMode = c.passMode;
        problem.m_heuristicOptions[SH_DONTLETFIGUREUNBLOCK] = "c7 d5";
        ApplyHeuristicOptions(&problem, &pos);
        EXPECT_TRUE(pos.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) << c.name;
        const TSearchContext& ctx = *pos.m_pSearchContext;
        if (c.expected.empty()) {
            EXPECT_EQ(ctx.m_unblockState.BlockingFigureCount(), 0) << c.name;
            EXPECT_EQ(pos.m_aBlockingFigureSquares[0], NO_SQUARE) << c.name;
            continue;
        }
        ASSERT_EQ(ctx.m_unblockState.BlockingFigureCount(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(ctx.m_unblockState.BlockingFigureSquares()[i], c.expected[i]) << c.name;
            EXPECT_EQ(pos.m_aBlockingFigureSquares[i], c.expected[i]) << c.name;
        }
        // The context stores a count, while the position's copy is closed by NO_SQUARE after its
        // last entry.
        EXPECT_EQ(pos.m_aBlockingFigureSquares[c.expected.size()], NO_SQUARE) << c.name;
    }
}

TEST(HeuristicsCatalogue, SeaSnakeSetAllowsEveryMoveWhenEmpty)
{
    TChessProblem problem;
    const TChessboard& pos = *problem.GetStartPosition();
    // The position is held as const for the calls below, but the lease wants a mutable one. The
    // cast is legal because the object itself is not const.
    const TSearchContextLease lease(const_cast<TChessboard&>(pos));
    TMove a{12, 28, 0, 0};
    TMove b{6, 21, 0, 0};
    // Must run before the first insert: an empty set restricts nothing, but once it holds e2e4 (12
    // to 28), the move g1f3 (6 to 21) is refused.
    EXPECT_TRUE(IsMoveInSeaSnakeSet(pos, a));
    problem.SeaSnakeFirstMoves().insert(a);
    // The ordering key plays no part in the comparison, so a move that was scored after the set
    // was filled is still found.
    TMove keyed = a;
    keyed.key = 50;
    EXPECT_TRUE(IsMoveInSeaSnakeSet(pos, keyed));
    EXPECT_FALSE(IsMoveInSeaSnakeSet(pos, b));
    // The promotion piece does count: with e7e8 to a queen in the set, the same step promoting to
    // a knight is refused.
    TMove promoted{52, 60, TYPE_QUEEN, 0};
    problem.SeaSnakeFirstMoves().insert(promoted);
    TMove underPromoted{52, 60, TYPE_KNIGHT, 0};
    EXPECT_FALSE(IsMoveInSeaSnakeSet(pos, underPromoted));
}
