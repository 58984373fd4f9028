// The scoring pass's pawn-race, target and promotion findings on positions
// whose answers are reasoned out beside each row, with the node left byte for
// byte as it was found and every finding a path does not work out left at its
// placeholder.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/position_flags.h"
#include "engine/ordering/preevaluation/preevaluation_setup.h"
#include "engine/ordering/preevaluation/scoring_pass_findings.h"
#include "engine/search/search_context.h"
#include "support/fen_root.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/mate_search_setup.h"

namespace {

// The findings of the root, checking that the position, its ancestors' slots
// and the side-stack index are untouched.
TScoringPassFindings Find(TFenRoot& r, int loneQueenClass, int blockedDefence = 0)
{
    TPreEvaluationSetUp setUp;
    setUp.loneQueenClass = loneQueenClass;
    setUp.blockedDefence = blockedDefence;
    const TPositionSnapshot before(*r);
    TScoringPassFindings found;
    FindPawnRaceAndTargetFindings(*r, setUp, found);
    EXPECT_TRUE(before.Matches(*r));
    EXPECT_EQ(found.blockedDefence, setUp.blockedDefence);
    return found;
}

} // namespace

TEST(ScoringPassFindings, LoneQueenTargets)
{
    struct Case {
        const char* fen;
        int runaway, front;
        bool bUndefended, bQueenWins;
        int minor;
        bool bMinorUndefended;
    };
    const Case cases[] = {
        // a2 runs (the white king is seven steps away, a1 free); the queen on d5
        // hits it over c4-b3, nothing stands diagonally in front of the queen.
        {"8/8/7K/3Q4/8/7k/p7/8 w - - 0 1", 8, 0, true, true, -1, false},
        // The same with a free pawn on c6 bearing on the queen: no win, the front stays a1.
        {"8/8/2p4K/3Q4/8/7k/p7/8 w - - 0 1", 8, 0, true, false, -1, false},
        // c6 is held on the c-file by the rook against its king on c8: the queen is not exposed.
        {"2k5/8/2p4K/3Q4/8/8/p1R5/8 w - - 0 1", 8, 0, true, true, -1, false},
        // c6 is pinned against Kb7 by the queen itself, along the diagonal it takes on: still exposed.
        {"8/1k6/2p4K/3Q4/8/8/p7/8 w - - 0 1", 8, 0, true, false, -1, false},
        // The black king on b3 stands next to a2 and only the queen attacks it.
        {"Q7/8/7K/8/8/1k6/p7/8 w - - 0 1", 8, 0, true, false, -1, false},
        // A knight on c3 adds a second attacker of a2.
        {"Q7/8/7K/8/8/1kN5/p7/8 w - - 0 1", 8, 0, true, true, -1, false},
        // No black pawn below the fourth rank: no runaway; the knight on g7 (next
        // to its king) comes before the bishop on b2.
        {"7k/6n1/8/8/8/8/1b6/K5Q1 w - - 0 1", 255, 255, false, false, 54, false},
        // Only a bishop, on e5, that nothing black guards.
        {"7k/8/8/4b3/8/8/8/K5Q1 w - - 0 1", 255, 255, false, false, 36, true},
    };
    for (const Case& c : cases) {
        TFenRoot r(c.fen);
        const TScoringPassFindings f = Find(r, 1);
        EXPECT_EQ(f.runawayPawn, c.runaway) << c.fen;
        EXPECT_EQ(f.runawayPawnFront, c.front) << c.fen;
        EXPECT_EQ(f.bRunawayPawnUndefended, c.bUndefended) << c.fen;
        EXPECT_EQ(f.bQueenWinsRunawayPawn, c.bQueenWins) << c.fen;
        EXPECT_EQ(f.minorPieceTarget, c.minor) << c.fen;
        EXPECT_EQ(f.bMinorPieceUndefended, c.bMinorUndefended) << c.fen;
    }
}

TEST(ScoringPassFindings, LoneQueenTargetsStayPlaceholdersWithoutTheClass)
{
    for (const char* fen : {"8/8/7K/3Q4/8/7k/p7/8 w - - 0 1", "7k/8/8/4b3/8/8/8/K5Q1 w - - 0 1"}) {
        TFenRoot r(fen);
        const TScoringPassFindings f = Find(r, 0);
        EXPECT_EQ(f.runawayPawn, NO_SQUARE) << fen;
        EXPECT_EQ(f.runawayPawnFront, NO_SQUARE) << fen;
        EXPECT_FALSE(f.bRunawayPawnUndefended) << fen;
        EXPECT_FALSE(f.bQueenWinsRunawayPawn) << fen;
        EXPECT_EQ(f.minorPieceTarget, kNoFindingSquare) << fen;
        EXPECT_FALSE(f.bMinorPieceUndefended) << fen;
    }
}

TEST(ScoringPassFindings, RacingBlackPawn)
{
    struct Case {
        const char* fen;
        int pawn, file, rank;
        bool bAhead, bUnstoppable;
        int nBelow, firstBelow;
        bool bBlocked, bAttacked;
    };
    const Case cases[] = {
        // a2 against a bare king on h8: nothing catches it, a1 is free and unattacked.
        {"7K/8/8/8/8/8/p7/4k3 w - - 0 1", 8, 0, 1, true, true, 0, 255, false, false},
        // b2 with the knight on d2 covering b1: one attacker below, the step is refused.
        {"7K/8/8/8/8/8/1p1N4/7k w - - 0 1", 9, 1, 1, true, false, 1, 11, true, false},
        // c4 next to the white king on d4, which also holds c3; the black king on
        // b3 guards c3, so the king cannot take there: the pawn steps on.
        {"8/8/8/8/2pK4/1k6/8/8 w - - 0 1", 26, 2, 3, false, true, 0, 255, false, true},
        // The same with the black king on a3, too far to guard c3.
        {"8/8/8/8/2pK4/k7/8/8 w - - 0 1", 26, 2, 3, false, true, 0, 255, true, true},
        // The only black pawn stands on h7, beyond the racing ranks: no racing pawn.
        {"8/7p/8/4k3/8/8/8/1N1NK3 w - - 0 1", -1, 255, 255, false, false, 0, 255, false, false},
    };
    for (const Case& c : cases) {
        TFenRoot r(c.fen);
        const TScoringPassFindings f = Find(r, 0);
        EXPECT_EQ(f.racingPawn, c.pawn) << c.fen;
        EXPECT_EQ(f.racingPawnFile, c.file) << c.fen;
        EXPECT_EQ(f.racingPawnRank, c.rank) << c.fen;
        EXPECT_EQ(f.bBlackPawnAhead, c.bAhead) << c.fen;
        EXPECT_EQ(f.bRacingPawnUnstoppable, c.bUnstoppable) << c.fen;
        EXPECT_EQ(f.nAttackersBelowRacingPawn, c.nBelow) << c.fen;
        EXPECT_EQ(f.firstAttackerBelowRacingPawn, c.firstBelow) << c.fen;
        EXPECT_EQ(f.bRacingPawnBlocked, c.bBlocked) << c.fen;
        EXPECT_EQ(f.bRacingPawnAttacked, c.bAttacked) << c.fen;
    }
}

TEST(ScoringPassFindings, KingAndMaterialValues)
{
    struct Case {
        const char* fen;
        bool bCorner;
        int mostAdvancedWhitePawn;
        bool bKnightPair;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", true, 255, false},
        {"8/8/8/4k3/8/8/8/1N1NK3 w - - 0 1", false, 255, true},   // two knights against the bare king
        {"8/7p/8/4k3/8/8/8/1N1NK3 w - - 0 1", false, 255, true},  // a black pawn does not matter
        {"8/8/8/4k3/8/8/4b3/1N1NK3 w - - 0 1", false, 255, false}, // a black bishop does
        {"8/8/8/4k3/8/8/3P4/1N1NK3 w - - 0 1", false, 11, false},  // so does a white pawn (d2)
        {"8/8/8/4k3/8/8/8/NN1NK3 w - - 0 1", false, 255, false},   // three knights
    };
    for (const Case& c : cases) {
        TFenRoot r(c.fen);
        const TScoringPassFindings f = Find(r, 0);
        EXPECT_EQ(f.bBlackKingInCorner, c.bCorner) << c.fen;
        EXPECT_EQ(f.mostAdvancedWhitePawn, c.mostAdvancedWhitePawn) << c.fen;
        EXPECT_EQ(f.bKnightPair, c.bKnightPair) << c.fen;
    }
}

TEST(ScoringPassFindings, EdgeDistanceComesFromThePositionBits)
{
    TFenRoot r("8/8/8/4k3/8/8/8/4K3 w - - 0 1");
    (*r).m_wPositionBits = static_cast<WORD>(((*r).m_wPositionBits & ~kEdgeDistanceMask) | (2 << kEdgeDistanceShift));
    const TScoringPassFindings f = Find(r, 0);
    EXPECT_EQ(f.blackKingEdgeDistance, 2);
    EXPECT_EQ(f.blackKingEdgeDistanceWork, 2);
}

TEST(ScoringPassFindings, PromotionWatch)
{
    struct Case {
        const char* fen;
        WORD plies;
        bool bAvailable;
    };
    const Case cases[] = {
        // White to move, g7 steps onto an unguarded g8.
        {"8/6P1/8/8/8/8/8/k6K w - - 0 1", 5, true},
        // Black to move: after every king move g8 stays out of Black's reach.
        {"8/6P1/8/8/8/8/8/k6K b - - 0 1", 3, true},
        // Black to move and White has no pawn.
        {"8/8/8/8/8/8/8/k6K b - - 0 1", 3, false},
        // Black to move is stalemated (b8 under the pawn, a7 and b7 under the king).
        {"k7/P7/1K6/8/8/8/8/8 b - - 0 1", 3, false},
    };
    for (const Case& c : cases) {
        TFenRoot r(c.fen, c.plies);
        const TScoringPassFindings f = Find(r, 0);
        EXPECT_EQ(f.bPromotionAvailable, c.bAvailable) << c.fen;
    }
}

TEST(ScoringPassFindings, BlockedDefenceAndTheEvaluationPassByte)
{
    TFenRoot r("8/8/8/4k3/8/8/3P4/4K3 w - - 0 1");
    (*r).m_pSearchContext->m_preEvaluationState.BeginEvaluationPass();
    const TScoringPassFindings unknown = Find(r, 0, -1);
    EXPECT_TRUE(unknown.blockedDefence == 0 || unknown.blockedDefence == 1);
    EXPECT_EQ((*r).m_pSearchContext->m_preEvaluationState.EvaluationPassRunning(), 0);
    // A value the set-up already worked out is kept.
    EXPECT_EQ(Find(r, 0, 1).blockedDefence, 1);
}

// Over legal positions of random games from the fixture positions, with White
// or Black to move: the node is left as it was found and every finding is a
// placeholder or a value of its own range, consistent with the others.
TEST(ScoringPassFindings, PropertiesOverRandomPositions)
{
    constexpr int kPositions = 1500;
    const int visited = positionwalk::Walk(kPositions, 120, [&](TChessboard& p) {
        for (const int loneQueenClass : {0, 1}) {
            TPreEvaluationSetUp setUp;
            setUp.loneQueenClass = loneQueenClass;
            const TPositionSnapshot before(p);
            TScoringPassFindings f;
            FindPawnRaceAndTargetFindings(p, setUp, f);
            ASSERT_TRUE(before.Matches(p)) << p.GetFENString(false);
            EXPECT_TRUE(setUp.blockedDefence == 0 || setUp.blockedDefence == 1);
            if (f.runawayPawn != NO_SQUARE) {
                ASSERT_LT(f.runawayPawn, 32);
                EXPECT_TRUE(IsBlackPawnByte(p.m_aBoard[f.runawayPawn]));
                EXPECT_EQ(f.runawayPawnFront, f.runawayPawn - 8);
            } else {
                EXPECT_EQ(f.runawayPawnFront, NO_SQUARE);
                EXPECT_FALSE(f.bQueenWinsRunawayPawn);
            }
            if (f.minorPieceTarget != kNoFindingSquare) {
                const BYTE man = p.m_aBoard[f.minorPieceTarget];
                EXPECT_TRUE(man == BLACK_KNIGHT || man == BLACK_BISHOP);
            }
            EXPECT_GE(f.blackKingEdgeDistance, 0);
            EXPECT_LE(f.blackKingEdgeDistance, 3);
            EXPECT_LE(f.runningBlackPawns.Count(), TSquareList24::kCapacity);
            EXPECT_LE(f.flaggedBlackPawns.Count(), TSquareList24::kCapacity);
            if (f.racingPawn == kNoFindingSquare) {
                EXPECT_EQ(f.racingPawnRank, NO_SQUARE);
                EXPECT_FALSE(f.bRacingPawnBlocked || f.bRacingPawnAttacked || f.bBlackPawnAhead);
            } else {
                ASSERT_GE(f.racingPawn, 8);
                ASSERT_LT(f.racingPawn, 64);
                EXPECT_TRUE(IsBlackPawnByte(p.m_aBoard[f.racingPawn]));
                EXPECT_EQ(f.racingPawnRank, f.racingPawn / 8);
                EXPECT_EQ(f.racingPawnFile, f.racingPawn % 8);
            }
            if (f.racingPawn < 8 || f.racingPawn >= 16) {
                EXPECT_EQ(f.nAttackersBelowRacingPawn, 0);
            }
            if (f.nAttackersBelowRacingPawn > 0) {
                EXPECT_TRUE(IsWhitePiece(p.m_aBoard[f.firstAttackerBelowRacingPawn]));
            }
        }
    });
    EXPECT_EQ(visited, kPositions);
}
