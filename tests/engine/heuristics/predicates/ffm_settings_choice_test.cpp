// The choice of the FindForcedMate settings: its worked examples, the
// translation of a setting code into the search context's fields, the small
// measures of the choice, and the distribution of the setting codes over the
// direct-mate fixture (printed, so that a change of the rules shows).
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "board/black_king_box.h"
#include "board/black_king_region.h"
#include "engine/heuristics/predicates/ffm_custom_decision.h"
#include "engine/heuristics/predicates/ffm_pattern_rules.h"
#include "engine/heuristics/predicates/ffm_settings_choice.h"

namespace {

// A root of a mate in 3 with the FEN's side to move, its own problem and context.
struct TRoot : matesearch::TSearchSetup {
    explicit TRoot(const std::string& fen, int n = 3)
    {
        EXPECT_TRUE(SetUp(fen, n, 1)) << fen;
        if (fen.find(" b ") != std::string::npos)
            root.m_shPliesLeft = root.m_shPliesAtStart = problem->m_shStartPlies = static_cast<WORD>(2 * n);
    }
};

std::int16_t WhiteMaterial(const TChessboard& b)
{
    return static_cast<std::int16_t>(9 * b.m_nWhiteQueens + 5 * b.m_nWhiteRooks + 3 * (b.m_nWhiteBishops + b.m_nWhiteKnights) +
                                     b.m_nWhitePawns);
}

std::int16_t BlackMaterial(const TChessboard& b)
{
    return static_cast<std::int16_t>(9 * b.m_nBlackQueens + 5 * b.m_nBlackRooks + 3 * (b.m_nBlackBishops + b.m_nBlackKnights) +
                                     b.m_nBlackPawns);
}

// The flight count the automatic choice passes: the black king lifted.
BYTE LiftedKingFlights(const TChessboard& b)
{
    TChessboard copy = b;
    copy.m_aBoard[copy.BlackKingSquare()] = PIECE_EMPTY;
    return CountBlackKingFlightSquares(copy);
}

WORD Choose(TChessboard& b) { return ChooseFindForcedMateSettings(b, WhiteMaterial(b), BlackMaterial(b), LiftedKingFlights(b)); }

} // namespace

TEST(FfmSettingsChoice, SettingCodesBecomeLevelsAndRaises)
{
    // A white queen and a black king with nothing of his own in the 2-box: the box is open.
    const char* open = "7k/8/8/8/8/8/8/K5Q1 w - - 0 1";
    // Black men around the king and few white pieces near: the box is closed.
    const char* closed = "5rrk/6pp/8/8/8/8/8/K5Q1 w - - 0 1";
    struct Case {
        const char* fen;
        WORD code;
        int level;
        int raises;
    };
    const Case cases[] = {
        {closed, 1, 2, 0},   {open, 1, 2, 0},     // a single request never opens a level
        {closed, 2, 2, 1},   {open, 2, 3, 1},     // code 2 gives one raise
        {closed, 3, 2, 3},   {open, 4, 3, 3},     // four raises at level 3 become three
        {closed, 5, 2, 5},   {open, 5, 3, 5},     {closed, 0x502, 7, 2}, // 0x502: two raises before the cap
        {open, 0x502, 8, 1},                      // level 8 leaves one raise below 9
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        SetDefaultFindForcedMateSettings(r.root, c.code);
        const TSearchContext& ctx = *r.context;
        EXPECT_EQ(ctx.m_forcedMateState.ForcedMateLevel(), c.level) << c.fen << " code " << c.code;
        EXPECT_EQ(ctx.m_forcedMateState.ForcedMateFirstLevel(), c.level) << c.fen << " code " << c.code;
        EXPECT_EQ(ctx.m_forcedMateState.ForcedMateRelaxations(), c.raises) << c.fen << " code " << c.code;
        EXPECT_EQ(ctx.m_forcedMateState.ForcedMateKingZoneCaptures(), 1);
        EXPECT_EQ(ctx.m_forcedMateState.VerifyHeuristicsSource(), -1);
    }
}

TEST(FfmSettingsChoice, WorkedExamples)
{
    struct Case {
        const char* fen;
        WORD expected;
        const char* why;
    };
    const Case cases[] = {
        // Pattern raw 2: White in check, weaker, against two black rooks.
        {"k7/8/8/8/8/8/r6Q/1r2K3 w - - 0 1", 4, "counter-checks"},
        // No pattern, no flight square, four white minor pieces and ten men: the
        // material rules decide at once, and without a queen, rook or forced
        // promotion they grade 2, so the code is 3.
        {"q5bk/6pp/8/8/8/8/8/NNBBK3 w - - 0 1", 3, "early material rule"},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = r.root;
        EXPECT_EQ(Choose(r.root), c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, &r.root, sizeof before), 0) << c.fen;
    }
}

// The queen rule on Black's mobile figures takes off the figures the root's
// immobility search met shut in, as a byte: with none or one of the two met,
// fewer than three stay mobile and the choice ends with 0; a count above the
// figures (the search's second pass meets them again) wraps round and the
// rules go on.
TEST(FfmSettingsChoice, ImmobileCountOfTheRootIsReadAsAByte)
{
    // Thirteen men, White a queen and three pawns (14), Black a rook, a bishop
    // and five pawns (13). Four black men next to the king on g8 (f8, h8, f7,
    // g7), its one free square h7 covered by the queen, and the black men
    // defending its zone outnumber White's attackers: the crowded-king rule
    // grades 2 once the count of immobile figures lets the choice reach it.
    const char* fen = "5rkb/ppp2pp1/8/8/8/3Q4/PPP5/1K6 w - - 0 1";
    struct Case {
        BYTE immobile;
        WORD expected;
    } cases[] = {{0, 0}, {1, 0}, {3, 2}, {0xFF, 2}};
    for (const Case& c : cases) {
        TRoot r(fen);
        r.context->m_immobilityState.SetImmobileFigureCount(c.immobile);
        EXPECT_EQ(Choose(r.root), c.expected) << int(c.immobile);
    }
}

TEST(FfmSettingsChoice, RookReachAndRegionMeasures)
{
    TRoot r("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    // A rook on the king's file or next to it reaches its box; one on the king's rank level.
    EXPECT_EQ(DoesRookSquareReachBlackKingBox(r.root, Sq("e1")), 1); // up the e-file to e7
    EXPECT_EQ(DoesRookSquareReachBlackKingBox(r.root, Sq("d8")), 2); // level with the king
    EXPECT_EQ(DoesRookSquareReachBlackKingBox(r.root, Sq("a8")), 1); // along the rank to d8
    EXPECT_EQ(DoesRookSquareReachBlackKingBox(r.root, Sq("d5")), 1);
    EXPECT_EQ(DoesRookSquareReachBlackKingBox(r.root, Sq("a1")), 0);
    // The lone black king walks over every square the rook on a1 and the king on e1
    // leave: the 56 squares of ranks 2-8 without the a-file (7), d2, e2, f2 and its
    // own e8, g1 and h1 behind the white king, and a1, where the king takes the
    // undefended rook; the region holds e8 too, the king not being in check.
    TSquareList65 region;
    CollectBlackKingRegion(r.root, region);
    EXPECT_EQ(region.Count(), 49);
    EXPECT_TRUE(region.Contains(static_cast<BYTE>(Sq("a1"))));
    EXPECT_TRUE(region.Contains(static_cast<BYTE>(Sq("e8"))));
    EXPECT_FALSE(region.Contains(static_cast<BYTE>(Sq("a5"))));
    EXPECT_TRUE(region.Contains(static_cast<BYTE>(Sq("h1"))));
    // Black pawns on the second rank: e2 stopped by the white king with nothing to
    // take, g2 stopped by the knight, h2 free ahead: one bonus of 2.
    TRoot p("4k3/8/8/8/8/8/4p1pp/4K1N1 w - - 0 1");
    EXPECT_EQ(AddBlackPawnPromotionBonus(p.root, 10), 12);
    EXPECT_EQ(CountBlackPawnsOnLowRanks(p.root, 1), 3);
    EXPECT_EQ(CountBlackPawnsOnSecondRank(p.root), 3);
}

TEST(FfmSettingsChoice, DistributionOverTheDirectMateFixture)
{
    std::map<WORD, int> distribution;
    int positions = 0;
    for (const matesearch::TDirectMate& row : matesearch::LoadDirectMates()) {
        TRoot r(row.fen, row.n);
        const TChessboard before = r.root;
        const WORD code = Choose(r.root);
        ASSERT_EQ(std::memcmp(&before, &r.root, sizeof before), 0) << row.fen;
        ASSERT_TRUE(code <= 5 || code == 0x502) << row.fen << " code " << code;
        if (code != 0) {
            SetDefaultFindForcedMateSettings(r.root, code);
            ASSERT_LE(r.context->m_forcedMateState.ForcedMateLevel() + r.context->m_forcedMateState.ForcedMateRelaxations(), 9);
        }
        ++distribution[code];
        ++positions;
    }
    std::ostringstream text;
    text << "FindForcedMate setting codes over " << positions << " fixture positions:";
    for (const auto& [code, count] : distribution)
        text << " 0x" << std::hex << code << std::dec << "=" << count;
    std::cout << text.str() << "\n";
    RecordProperty("distribution", text.str());
    EXPECT_GT(positions, 0);
}
