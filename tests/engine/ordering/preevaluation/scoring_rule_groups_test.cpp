// The per-piece and common rule groups of the white-move scoring pass, each
// run alone on one opened move of a position made for a rule and on its near
// twins. The expected changes are the rules' arithmetic worked by hand on the
// position (distances, mobilities and colours counted on the board).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/position_flags.h"
#include "engine/ordering/preevaluation/no_move_probe.h"
#include "engine/ordering/preevaluation/pawn_catching_search.h"
#include "engine/ordering/preevaluation/scoring_pass.h"
#include "engine/ordering/preevaluation/scoring_rule_terms.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/scoring_rule_bench.h"
#include "support/squares.h"

namespace {

using TGroup = void (*)(TScoringPass&, TScoringMove&);
using TPrepare = std::function<void(scoringbench::TRuleBench&)>;

struct Case {
    const char* fen;
    const char* move;
    TPrepare prepare; // findings or node bits the rule reads; may be empty
    int coarse;
    int fine;
    const char* why;
    bool bFineOnly = false; // the coarse change is another rule's business here
};

void RunGroup(TGroup group, const Case& c)
{
    scoringbench::TRuleBench bench;
    ASSERT_TRUE(bench.Open(c.fen, c.move)) << c.fen << " " << c.move;
    if (c.prepare) {
        c.prepare(bench);
        ASSERT_TRUE(bench.Reopen());
    }
    group(*bench.pass, bench.mv);
    if (!c.bFineOnly) {
        EXPECT_EQ(bench.mv.coarse, c.coarse) << c.fen << " " << c.move << ": " << c.why;
    }
    EXPECT_EQ(bench.mv.fine, c.fine) << c.fen << " " << c.move << ": " << c.why;
}

// King distances 7 and Manhattan 7 between e1 and e8, as the set-up finds them.
void KingsSevenApart(scoringbench::TRuleBench& b)
{
    b.Found().kingDistance = 7;
    b.Found().kingManhattanDistance = 7;
    b.Found().nBlackMenAroundWhiteKing = 0;
}

void RookMarchOnAC(scoringbench::TRuleBench& b)
{
    b.Found().bRookPawnPattern = true;
    b.Found().rookPatternFiles[0] = 0;
    b.Found().rookPatternFiles[1] = 2;
}

void LoosePawns(scoringbench::TRuleBench& b, BYTE blackKingCode, BYTE farthestWhiteCode)
{
    TScoringPassFindings& f = b.Found();
    f.bPawnEnding = true;
    f.looseBlackPawns.AddUnique(static_cast<BYTE>(Sq("a7")));
    f.looseWhitePawns.AddUnique(static_cast<BYTE>(Sq("h2")));
    f.nearestLooseBlackPawnCode = 16 * 6 + 4 + 6;
    f.blackKingCodeToLoosePawn = blackKingCode;
    f.farthestLooseWhitePawnCode = farthestWhiteCode;
}

TEST(ScoringRuleGroups, PerPieceRules)
{
    const Case cases[] = {
        {"8/6P1/7k/8/8/1r6/8/K7 w - - 0 1", "g7g8q", {}, -8, 0, "a queen promotion from the 7th: -3 and -5"},
        {"8/6P1/7k/8/8/1r6/8/K7 w - - 0 1", "g7g8r", {}, -3, 0, "a rook promotion gets only the 7th-rank -3"},
        // The knight comes from distance 4 to distance 2 of the black king on e5.
        {"8/8/8/4k3/8/8/8/KN5R w - - 0 1", "b1c3", {}, 0, -16, "2 steps nearer, x 8 with a white rook"},
        {"8/8/8/4k3/8/8/8/KN6 w - - 0 1", "b1c3", {}, 0, -14, "2 steps nearer, x 7 without rook or queen"},
        {"7r/8/8/4k3/8/8/8/KN5R w - - 0 1", "b1c3", {}, 0, -1, "a black rook: only the sign of the approach"},
        // The bishop from a1 (7 squares, centre distance 3) to d4 (13 squares,
        // centre distance 0): d = 0 - 3 - (13 - 7) / 2 = -6.
        {"8/4k3/8/8/8/8/8/BK6 w - - 0 1", "a1d4", {}, 0, -6, "the bishop adds d", true},
        {"8/4k3/8/8/8/8/8/QK6 w - - 0 1", "a1d4", {}, 0, -3, "the queen adds d / 2", true},
        {"8/4k3/8/8/8/8/8/BK6 w - - 0 1", "a1d4", [](auto& b) { b.Found().blockedDefence = 1; }, 0, -3,
         "a frozen defence halves d", true},
        {"8/4k3/8/8/8/8/8/QK6 w - - 0 1", "a1d4", [](auto& b) { b.Found().blockedDefence = 1; }, 0, -1,
         "the queen's quarter of d, truncated at each step", true},
        // The white king from e1 towards e8: D 7 -> 6, Manhattan 7 -> 6.
        {"4k3/8/8/8/8/8/7R/Q3K3 w - - 0 1", "e1e2", KingsSevenApart, -3, 0, "M + 2(D - D0) - M0 = 6 - 2 - 7"},
        {"4k3/8/8/8/8/8/7R/Q3K3 w - - 0 1", "e1d1", KingsSevenApart, 1, 0, "sideways: 8 + 0 - 7"},
        {"4k3/8/8/8/8/8/7R/Q3K3 w - - 0 1", "e1e2",
         [](auto& b) {
             KingsSevenApart(b);
             b.Node().m_wStatus |= kStatusWhiteMaterialClass;
         },
         0, -7, "the fine form of bit 0x100: 5(D - D0) + (5M - 5M0) / 2 = -5 - 2"},
        {"4k3/8/8/8/8/8/7R/Q3K3 w - - 0 1", "e1e2",
         [](auto& b) {
             KingsSevenApart(b);
             b.Found().blockedDefence = 1;
         },
         0, 0, "no approach rule with a frozen defence"},
        // The rook-march pattern on files a and c, the black king above.
        {"4k3/p7/8/8/8/8/8/4K2R w - - 0 1", "e1d2", RookMarchOnAC, -1, 0,
         "outside the window with the black king far above (+1), one file from it (-2)"},
        {"4k3/p7/8/8/8/8/8/2K4R w - - 0 1", "c1b2", RookMarchOnAC, -2, 0, "into the window"},
        {"8/p7/8/8/8/8/7R/2K1k3 w - - 0 1", "c1b2", RookMarchOnAC, 0, 0,
         "the black king on the white king's rank, not above it: no rule"},
        {"k7/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1e2", [](auto& b) { b.Found().blockedDefence = 1; }, 0, -1,
         "the king takes the checking rook"},
        // Pawn ending, loose black pawn a7: from d2 the code is 16 x 5 + 3 + 5,
        // from e1 it was 16 x 6 + 4 + 6.
        {"k7/p7/8/8/8/8/7P/4K3 w - - 0 1", "e1d2", [](auto& b) { LoosePawns(b, 0x70, 255); }, -1, -2,
         "nearer the loose pawn; the white pawns' term skipped on the king's edge"},
        {"k7/p7/8/8/8/8/7P/4K3 w - - 0 1", "e1d2", [](auto& b) { LoosePawns(b, 0x20, 50); }, -1, -1,
         "farther from the loose white pawn on h2 (16 x 4 + 4 against 50): fine + 1"},
    };
    for (const Case& c : cases)
        RunGroup(ApplyPerPieceScoringRules, c);
}

void CorridorOnFilesAB(scoringbench::TRuleBench& b)
{
    b.Node().m_wStatus |= kStatusBlackPassedPawnPair;
    b.Node().m_pSearchContext->m_choiceState.SetBlackPawnPairFile(0);
}

void LeadPawnOnE7Blocked(scoringbench::TRuleBench& b)
{
    b.Found().leadPawnRank = 6;
    b.Found().leadPawnFile = 4;
    b.Found().bLeadPawnBlocked = true;
}

void RunawayPawnOnC2(scoringbench::TRuleBench& b)
{
    b.Found().runawayPawn = static_cast<BYTE>(Sq("c2"));
    b.Found().runawayPawnFront = static_cast<BYTE>(Sq("c1"));
    b.pass->call.setUp.loneQueenClass = 1;
}

// The lone queen hunts the undefended knight on d8.
void KnightOnD8Hunted(scoringbench::TRuleBench& b)
{
    b.Found().minorPieceTarget = Sq("d8");
    b.Found().bMinorPieceUndefended = true;
    b.pass->call.setUp.loneQueenClass = 1;
}

TEST(ScoringRuleGroups, ColourCorridorAndLeadingPawnRules)
{
    const Case cases[] = {
        {"k7/8/pp6/8/8/7R/8/K7 w - - 0 1", "h3a3", CorridorOnFilesAB, 0, -22,
         "into the corridor below both pawn columns"},
        {"k7/8/pp6/8/8/8/R7/K7 w - - 0 1", "a2a3", CorridorOnFilesAB, 0, 0,
         "inside the corridor with both columns still ahead of the from square"},
        {"k7/8/p7/8/8/7R/8/K7 w - - 0 1", "h3a3", CorridorOnFilesAB, 0, 0, "one pawn column only"},
        {"k7/8/pp6/8/8/7R/8/K7 w - - 0 1", "h3a3", {}, 0, 0, "no corridor bit"},
        // The black bishop on c8 stands on a dark square (file + rank odd).
        {"2b1k3/8/8/4p3/8/4P3/8/4K3 w - - 0 1", "e3e4",
         [](auto& b) { b.Node().m_wStatus |= kStatusOppositeBishops; }, 4, 0,
         "a push onto the bishop's colour with the square ahead blocked: 1 + 3"},
        {"2b1k3/8/8/4p3/8/4P3/8/4K3 w - - 0 1", "e1d1",
         [](auto& b) { b.Node().m_wStatus |= kStatusOppositeBishops; }, 1, 0, "a king move onto its colour"},
        {"2b1k3/8/8/4p3/8/4P3/8/4K3 w - - 0 1", "e1d2",
         [](auto& b) { b.Node().m_wStatus |= kStatusOppositeBishops; }, -2, 0, "onto the other colour"},
        {"2b1k3/8/8/4p3/8/4P3/8/4K3 w - - 0 1", "e3e4", {}, 0, 0, "without the opposite-bishops bit"},
        // The rook in front of the pawn on e7 steps aside.
        {"4R3/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e8h8", LeadPawnOnE7Blocked, -1, 0, "the blocker leaves the pawn's way"},
        {"4R3/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e8a8", LeadPawnOnE7Blocked, -2, 0, "and gives check on the way"},
        {"4R3/4P3/8/8/8/8/8/k3K3 w - - 0 1", "e1d2", LeadPawnOnE7Blocked, 0, 0, "another man moves"},
        // A lone queen against the runaway pawn on c2 (its front square c1).
        {"1k6/8/8/8/8/Q7/2p5/7K w - - 0 1", "a3c1", RunawayPawnOnC2, -3, 0, "onto the square in front of the pawn"},
        {"1k6/8/8/8/8/Q7/2p5/7K w - - 0 1", "a3a1", RunawayPawnOnC2, -2, 0, "onto its rank with b1 empty"},
        {"1k6/8/8/8/8/Q7/2p5/7K w - - 0 1", "a3b4", RunawayPawnOnC2, 0, 0, "on no line with c1"},
        {"1k6/8/8/8/8/Q7/2p5/7K w - - 0 1", "a3c1", {}, 0, 0, "no lone-queen class"},
        // d3xe4 checks from the pawn and uncovers the queen on d1: a double check
        // in which the queen, on the knight's file, is one of the two checkers.
        // The king must step off the d-file (d4 and d6 are the queen's), and
        // after every step the queen takes the knight: - 5.
        {"3n4/8/8/3k4/4p3/3P4/8/3Q3K w - - 0 1", "d3e4", KnightOnD8Hunted, -5, 0,
         "a double check with the queen on the target's file"},
    };
    for (const Case& c : cases)
        RunGroup(ApplyColourCorridorScoringRules, c);
}

// The black pawn on a3 is stuck on the white pawn a2; the white king's route
// to it starts with d2.
void RouteToA3(scoringbench::TRuleBench& b, bool bGuardedWide)
{
    TScoringPassFindings& f = b.Found();
    f.blockedDefence = 1;
    f.freeBlackPawns.AddUnique(static_cast<BYTE>(Sq("a3")));
    f.kingRouteFirstStep[Sq("a3")] = static_cast<BYTE>(Sq("d2"));
    if (bGuardedWide) {
        f.guardedChainPawns.AddUnique(static_cast<BYTE>(Sq("a3")));
        f.stoppedBlackPawns.AddUnique(static_cast<BYTE>(Sq("h6")));
    }
}

TEST(ScoringRuleGroups, KingTargetRule)
{
    const char* fen = "k7/8/7p/7P/8/p7/P7/4K3 w - - 0 1";
    const Case cases[] = {
        {fen, "e1d2", [](auto& b) { RouteToA3(b, false); }, -4, 0, "the route's first step"},
        // Another step: 2 x (king distance f2-a3 5 - e1-a3 4).
        {fen, "e1f2", [](auto& b) { RouteToA3(b, false); }, 2, 0, "off the route: twice the distance lost"},
        {fen, "e1d2", [](auto& b) { RouteToA3(b, true); }, -2, 0, "a guarded chain pawn among wide lists"},
        {fen, "e1f2", [](auto& b) { RouteToA3(b, true); }, 1, 0, "off the route to a guarded pawn: the distance once"},
        {fen, "e1d2", [](auto& b) { b.Found().blockedDefence = 1; }, 0, 0, "no route known"},
    };
    for (const Case& c : cases)
        RunGroup(ApplyRookLadderScoringRules, c);
}

// The black pawn on a3 runs (it stands in both the running list and the
// rules' list of running pawns); the set-up found the pawns far from their king.
void RunnerOnA3(scoringbench::TRuleBench& b, bool bFar)
{
    TScoringPassFindings& f = b.Found();
    f.runningBlackPawns.AddUnique(static_cast<BYTE>(Sq("a3")));
    f.runningPawns.AddUnique(static_cast<BYTE>(Sq("a3")));
    f.bPawnsFarFromBlackKing = bFar;
}

TEST(ScoringRuleGroups, RunnerDistanceRule)
{
    // The route rating walks the black king to the square next to a3 (the rook
    // lifted): six steps from h8 (255, s = 1), one from b5 (0, s = 0); e = s - 1
    // when the pawns are found far from the black king, else s. The weights:
    // from e1 to a3 2 x 4 + 2 = 10, from d2 2 x 3 + 1 = 7; from h8 2 x 7 + 5 =
    // 19, from b5 2 x 2 + 1 = 5.
    const Case cases[] = {
        {"7k/8/8/8/8/p7/P7/4K1R1 w - - 0 1", "e1d2", [](auto& b) { RunnerOnA3(b, true); }, 0, 0,
         "the long walk agrees with the finding: e = 0"},
        {"8/8/8/1k6/8/p7/P7/4K2R w - - 0 1", "e1d2", [](auto& b) { RunnerOnA3(b, true); }, 8, 0,
         "the black king nearer: coarse - 8e"},
        {"7k/8/8/8/8/p7/P7/4K1R1 w - - 0 1", "e1d2", [](auto& b) { RunnerOnA3(b, false); }, 0, -4,
         "a long walk though the pawns were found near: e = 1, the kings weighed before the move, fine - 4e"},
    };
    for (const Case& c : cases)
        RunGroup(ApplyRookLadderScoringRules, c);
}

TEST(ScoringRuleGroups, ForcingMoveLists)
{
    const char* fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    const TMove ra7 = matesearch::ParseCoordinates("a1a7");
    const auto inLists = [ra7](bool bPromotion, bool bQueen, bool bPawn) {
        return [=](scoringbench::TRuleBench& b) {
            TScoringPassFindings& f = b.Found();
            f.promotionLineMoves[0] = f.queenWinningMoves[0] = f.pawnWinningMoves[0] =
                matesearch::ParseCoordinates("h1h2");
            f.nPromotionLines = f.nQueenWinningMoves = f.nPawnWinningMoves = 1;
            if (bPromotion)
                f.promotionLineMoves[f.nPromotionLines++] = ra7;
            if (bQueen)
                f.queenWinningMoves[f.nQueenWinningMoves++] = ra7;
            if (bPawn)
                f.pawnWinningMoves[f.nPawnWinningMoves++] = ra7;
        };
    };
    const Case cases[] = {
        {fen, "a1a7", inLists(true, false, false), -5, 0, "a promotion-line move"},
        {fen, "a1a7", inLists(false, true, false), -9, 0, "a queen-winning move: capture value 0 - class 0 - 9"},
        {fen, "a1a7", inLists(false, false, true), -2, 0, "a pawn-winning move"},
        {fen, "a1a7", inLists(true, true, true), -16, 0, "all three lists"},
        {fen, "a1a7", inLists(false, false, false), 0, 0, "in no list (each holds another move)"},
    };
    for (const Case& c : cases)
        RunGroup(ApplyForcingLineScoringRules, c);
}

// Ke5 blocks the pawn e6 and takes it next; after the quiet Nd1-b2 the
// knight takes c4, which c3 blocks: White can still stop both. The two-pawn
// watch then takes the 4 it adds for pawns found stoppable back again, with
// or without that finding.
TEST(ScoringRuleGroups, TwoPawnWatchKeepsTheStopAfterAQuietMove)
{
    int coarse[2] = {};
    for (const bool bStoppable : {false, true}) {
        scoringbench::TRuleBench bench;
        ASSERT_TRUE(bench.Open("7k/8/4p3/4K3/2p5/2P5/8/3N4 w - - 0 1", "d1b2"));
        bench.call->setUp.raceClass = 1;
        bench.call->setUp.nWhitePieces = 1;
        TScoringPassFindings& f = bench.Found();
        f.pawnsToStop.Clear();
        for (const char* s : {"e6", "c4"})
            f.pawnsToStop.AddUnique(static_cast<BYTE>(Sq(s)));
        f.bTwoPawnsStoppable = bStoppable;
        ASSERT_TRUE(bench.Reopen());
        ASSERT_TRUE(CanStopTwoBlackPawns(*bench.mv.pAfter, f.pawnsToStop));
        ApplyForcingLineScoringRules(*bench.pass, bench.mv);
        coarse[bStoppable ? 1 : 0] = bench.mv.coarse;
    }
    EXPECT_EQ(coarse[1] - coarse[0], 4);
}

TEST(ScoringRuleGroups, KeyIsSummedWideAndClamped)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 5));
    TMove list[1] = {matesearch::ParseCoordinates("a1a7")};
    TWhiteMoveSortCall call(root.board, 1, list, false);
    struct KeyCase {
        int fine, coarse;
        bool bOffset;
        BYTE tablebaseKey;
        int expected;
        const char* why;
    };
    const KeyCase cases[] = {
        {0, 0, false, kNoTablebaseKey, 0, "nothing"},
        {10, 5, false, kNoTablebaseKey, 30, "fine + 4 coarse"},
        {2, -1, true, kNoTablebaseKey, -1, "the offset raises the fine score by one"},
        {127, 0, true, kNoTablebaseKey, 125, "127 + 1 is 128, held at 125 (a byte would wrap to -128)"},
        {127, 127, false, kNoTablebaseKey, 125, "far above the range"},
        {-128, -128, false, kNoTablebaseKey, -127, "far below: -127, never -128"},
        {-1, 31, false, kNoTablebaseKey, 123, "just inside"},
        {0, 0, false, 7, 2, "the tablebase key less 5"},
        {1, 31, true, 9, 125, "126 would sort with the repetitions: held at 125"},
    };
    for (const KeyCase& c : cases) {
        call.bKeyOffset = c.bOffset;
        call.bTablebaseOrdered = c.tablebaseKey != kNoTablebaseKey;
        list[0].key = static_cast<signed char>(c.tablebaseKey);
        call.AttachTablebaseKeys();
        EXPECT_EQ(ComposeScoringKey(call, 0, c.fine, c.coarse), c.expected) << c.why;
    }
}

TEST(ScoringRuleGroups, NoMoveProbeBonus)
{
    struct BonusCase {
        WORD v;
        int expected;
        const char* why;
    };
    const BonusCase cases[] = {
        {1, 100, "Black without a reply: the largest bonus"},
        {3, 97, "a mate in one: 2160 / 28 + 20"},
        {57, 20, "a mate in 28: exactly 20"},
        {61, 20, "a mate in 30: the first term held at 0"},
        {0xFFFF, 20, "the longest value"},
    };
    for (const BonusCase& c : cases)
        EXPECT_EQ(NoMoveProbeBonus(c.v), c.expected) << c.why;
    // Lowering the key by b moves it by exactly b, whatever b.
    for (int b = 0; b <= 160; ++b) {
        TScoringMove mv;
        LowerKeyBy(mv, b);
        EXPECT_EQ(4 * mv.coarse + mv.fine, -b) << b;
        EXPECT_GE(mv.coarse, -32);
        EXPECT_GT(mv.fine, -128);
    }
}

} // namespace
