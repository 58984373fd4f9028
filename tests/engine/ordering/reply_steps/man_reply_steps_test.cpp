// The steps of Black's reply ordering for replies of black men other than
// the king (the racing pawns judged again, pawn, bishop, knight, rook and
// queen replies), each on positions made for it and their near twins: the
// change of the reply's coarse and fine scores, worked out by hand from the
// rules of each step.
#include <gtest/gtest.h>

#include <functional>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/ordering/reply_steps/reply_man_steps.h"
#include "problems/chess_problem.h"
#include "support/position_walk.h"
#include "support/reply_section_probe.h"

namespace {

using ordering::TOrderingCall;
using ordering_probe::TFullVerifying;
using ordering_probe::TReducedVerifying;

constexpr int kFar = 20;   // far from the horizon
constexpr int kMid = 12;   // inside the mid horizon, outside the short one
constexpr int kShort = 6;  // inside the short horizon

using TAdjust = std::function<void(TOrderingCall&)>;
using TPrepare = std::function<void(matesearch::TSearchSetup&)>;

struct TCase {
    const char* fen;
    const char* reply;
    int plies;
    WORD status;
    DWORD mask;
    int coarse, fine;
    const char* why;
};

// The call's race lists emptied, so that only the step under test moves the scores.
void NoRacingPawns(TOrderingCall& call)
{
    call.raceWinningPawns.Clear();
    call.raceFlaggedPawns.Clear();
    call.bRacingPawns = false;
    call.bRaceMarks = false;
}

// The section on one reply of the position (Black to move, no verdict).
template <class Member = TFullVerifying>
void ExpectCases(std::initializer_list<TCase> cases, const TAdjust& adjust = NoRacingPawns,
                 const TPrepare& prepare = {})
{
    for (const TCase& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(ordering_probe::SetUpBlackToMove(setup, c.fen, static_cast<WORD>(c.plies), c.mask)) << c.fen;
        setup.root.m_wStatus = c.status;
        if (prepare)
            prepare(setup);
        const auto change = ordering_probe::ProbeSection<Member>(
            setup.root, c.reply, ordering::RunManReplySteps<Member>, [&](TOrderingCall& call) {
                if (adjust)
                    adjust(call);
            });
        ASSERT_TRUE(change.bJudged) << c.fen << " " << c.reply;
        EXPECT_EQ(change.flow, ordering::TSectionFlow::Next);
        EXPECT_EQ(change.coarse, c.coarse) << c.fen << " " << c.reply << ": " << c.why;
        EXPECT_EQ(change.fine, c.fine) << c.fen << " " << c.reply << ": " << c.why;
    }
}

// One racing pawn on the square with its mark from the survey.
TAdjust RacingPawn(BYTE square, BYTE mark, bool bMarks = true)
{
    return [=](TOrderingCall& call) {
        NoRacingPawns(call);
        call.raceWinningPawns.AddUnique(square);
        call.raceCaptureMarks[0] = mark;
        call.bRaceMarks = bMarks;
        call.bFewWhiteFigures = false;
    };
}

constexpr BYTE kC4 = 26, kB2 = 9, kD7 = 51;

// ---- the racing pawns judged again ----

// The rook c1 attacks the racing pawn c4; the black king steps aside.
constexpr const char* kRookOnPawn = "k7/8/8/8/2p5/8/8/2R3K1 b - - 0 1";
// The same with the pawn guarded from b5.
constexpr const char* kGuardedPawn = "k7/8/8/1p6/2p5/8/8/2R3K1 b - - 0 1";
// The black king takes the rook that attacked the pawn (the queen h7 keeps White mating material).
constexpr const char* kKingTakesRook = "8/7Q/8/8/2p5/8/1k6/2R3K1 b - - 0 1";
// The black king can step in front of the pawn.
constexpr const char* kKingBesidePawn = "8/8/8/8/2p5/8/1k6/6K1 b - - 0 1";

TEST(ManReplyRaceMarks, TheMarkOfEachRacingPawnIsJudgedAgain)
{
    ExpectCases({{kRookOnPawn, "a8b8", kFar, 0, 0, 0, 0, "still takeable (2 -> 2)"}}, RacingPawn(kC4, 2));
    ExpectCases({{kRookOnPawn, "a8b8", kFar, 0, 0, 0, 4, "now takeable (0 -> 2)"}}, RacingPawn(kC4, 0));
    ExpectCases({{kGuardedPawn, "a8b8", kFar, 0, 0, 0, -2, "attacked but guarded (2 -> 1)"}}, RacingPawn(kC4, 2));
    ExpectCases({{kKingTakesRook, "b2c1", kFar, 0, 0, 0, -4, "the attacker is gone (2 -> 0)"}}, RacingPawn(kC4, 2));
    // Few white figures: an attackable pawn counts as not takeable.
    ExpectCases({{kRookOnPawn, "a8b8", kFar, 0, 0, 0, -4, "few white figures (2 -> 0)"}}, [](TOrderingCall& call) {
        RacingPawn(kC4, 2)(call);
        call.bFewWhiteFigures = true;
    });
}

TEST(ManReplyRaceMarks, TheSquareInFrontOfARacingPawn)
{
    // Kc3 fills the pawn's next square (+2) and stands in front of it (+1); the mark stays 0.
    ExpectCases({{kKingBesidePawn, "b2c3", kFar, 0, 0, 0, 3, "blocked and in front"}}, RacingPawn(kC4, 0));
    // Without the race marks only the term of the square in front is left.
    ExpectCases({{kKingBesidePawn, "b2c3", kFar, 0, 0, 0, 1, "marks off: in front only"}}, RacingPawn(kC4, 0, false));
    // A step elsewhere changes nothing.
    ExpectCases({{kKingBesidePawn, "b2a3", kFar, 0, 0, 0, 0, "elsewhere"}}, RacingPawn(kC4, 0));
    // The reduced members have no marks, but the square in front counts.
    ExpectCases<TReducedVerifying>({{kKingBesidePawn, "b2c3", kFar, 0, 0, 0, 1, "reduced: in front only"}},
                                   RacingPawn(kC4, 0));
}

TEST(ManReplyRaceMarks, APromotionPassesThePawnOverAndADoubleStepMayBeTakenEnPassant)
{
    // b2b1q promotes the racing pawn: its mark 2 is not judged again (only the pawn steps run: nothing).
    ExpectCases({{"k7/8/8/8/8/8/1p6/7K b - - 0 1", "b2b1q", kFar, 0, 0, 0, 0, "promotion skipped"}},
                RacingPawn(kB2, 2));
    // d7d5 beside the white pawn e5: White may take en passant (0 -> 2: +4); the pawn steps give
    // -1 (rank 5) and +2 (double step) within the mid horizon.
    ExpectCases({{"k7/3p4/8/4P3/8/8/8/6K1 b - - 0 1", "d7d5", kMid, 0, 0, 0, 5, "en passant possible"}},
                RacingPawn(kD7, 0));
    // The twin with the white king on h5 and a black rook on a5: the capture would open the rank.
    ExpectCases({{"k7/3p4/8/r3P2K/8/8/8/8 b - - 0 1", "d7d5", kMid, 0, 0, 0, 1, "en passant exposes the king"}},
                RacingPawn(kD7, 0));
}

// ---- pawn replies ----

TEST(ManReplyPawn, TheHorizonThePromotionAndTheBlockedFile)
{
    ExpectCases({
        // 3 plies left after the reply: rank 2 > 1, only the last step (nothing here).
        {"k7/8/8/8/8/1p6/8/7K b - - 0 1", "b3b2", 4, 0, 0, 0, 0, "beyond the horizon"},
        // 5 plies left: -2 on rank 2, -6 for an unwatched promotion square without a black queen.
        {"k7/8/8/8/8/1p6/8/7K b - - 0 1", "b3b2", kShort, 0, 0, 0, -8, "every step"},
        {"k5q1/8/8/8/8/1p6/8/7K b - - 0 1", "b3b2", kShort, 0, 0, 0, -5, "with a black queen: -3"},
        // White watches b1 from e1 and Black does not: only the rank term.
        {"k7/8/8/8/8/1p6/8/4R2K b - - 0 1", "b3b2", kShort, 0, 0, 0, -2, "promotion square watched"},
        {"k7/8/8/8/8/8/1p6/7K b - - 0 1", "b2b1q", kFar, 0, 0, 0, 0, "a promotion: only the last step"},
        // A white man below on the file with few figures on the board: +4 and no advance terms.
        {"k7/8/8/8/8/1p6/8/1N5K b - - 0 1", "b3b2", kFar, 0, 0, 0, 4, "knight below"},
        {"k7/8/8/1p6/8/8/1P6/7K b - - 0 1", "b5b4", kFar, 0, 0, 0, 4, "white pawn below"},
        {"k7/8/8/1p6/8/8/1P6/4RRRK b - - 0 1", "b5b4", kFar, 0, 0, 0, 0, "three figures: no rise"},
    });
}

TEST(ManReplyPawn, TheAdvanceWithHeuristicsChosenByMaterial)
{
    const WORD chosen = kStatusChosenByMaterial;
    ExpectCases({
        {"k7/8/8/8/1p6/8/8/7K b - - 0 1", "b4b3", kFar, chosen, 0, -1, 0, "coarse -1"},
        // Without the bit: -2 on rank 3 and -1 for a pawn that wins its race against the king h1.
        {"k7/8/8/8/1p6/8/8/7K b - - 0 1", "b4b3", kFar, 0, 0, 0, -3, "twin without the bit"},
        {"k7/8/8/8/1p6/8/8/7K b - - 0 1", "b4b3", kMid, 0, 0, 0, -2, "twin within the mid horizon"},
        // The double step leaves the king's side: -1 (and -1 fine) for the advance, -1 for the
        // cover, +2 for the double step.
        {"k7/1p6/8/8/8/8/8/7K b - - 0 1", "b7b5", kMid, chosen, 0, -2, 1, "double step"},
        {"k7/1p6/8/8/8/8/8/7K b - - 0 1", "b7b5", kMid, 0, 0, -1, 1, "twin: fine -1 for rank 5"},
        // Rank 2 with b1 empty and both squares held by the king a2: coarse -4 more, not within
        // the mid horizon and not in the reduced members.
        {"8/8/8/8/8/1p6/k7/7K b - - 0 1", "b3b2", kFar, chosen, 0, -5, -2, "promotion square held"},
        {"8/8/8/8/8/1p6/k7/7K b - - 0 1", "b3b2", kMid, chosen, 0, -1, -2, "mid horizon"},
    });
    ExpectCases<TReducedVerifying>({
        {"8/8/8/8/8/1p6/k7/7K b - - 0 1", "b3b2", kFar, chosen, 0, -1, -2, "reduced"},
        {"k7/1p6/8/8/8/8/8/7K b - - 0 1", "b7b5", kMid, chosen, 0, -2, 1, "reduced double step"},
    });
}

// The pawn b3 goes to b2, attacked by the rook b8 and guarded by the rook a2;
// the knight d2 guards b1 and is itself covered by the king e3.
constexpr const char* kPromotionDefence = "1R6/8/8/8/8/1p2k3/r2n4/7K b - - 0 1";

TEST(ManReplyPawn, ThePromotionDefenceUnderSaveQueenRook)
{
    // -2 (rank 2), -6 (b1 not held by White... nor by Black: White does not watch it), +1 (the
    // pawn is attacked): fine -7 in every row; coarse -7 under SH_SAVEQUEEN/ROOK far from the horizon.
    ExpectCases({
        {kPromotionDefence, "b3b2", kFar, 0, SH_SAVEQUEENROOK, -7, -7, "defended promotion"},
        {kPromotionDefence, "b3b2", kFar, 0, 0, 0, -7, "twin without the heuristic"},
        {kPromotionDefence, "b3b2", kMid, 0, SH_SAVEQUEENROOK, 0, -7, "mid horizon"},
        // Without the king on e3 the knight is not covered.
        {"1R6/8/8/8/8/1p6/r2n4/k6K b - - 0 1", "b3b2", kFar, 0, SH_SAVEQUEENROOK, 0, -7, "guard not covered"},
    });
    ExpectCases<TReducedVerifying>({{kPromotionDefence, "b3b2", kFar, 0, SH_SAVEQUEENROOK, 0, -7, "reduced"}});
}

TEST(ManReplyPawn, TheTermsOfEveryPawnReply)
{
    ExpectCases({
        // c4c3 onto the long diagonal: coarse -1 with status bit 0x200.
        {"k7/8/8/8/2p5/8/8/7K b - - 0 1", "c4c3", kMid, kStatusClosingPassForced, 0, -1, -2, "long diagonal"},
        {"k7/8/8/8/2p5/8/8/7K b - - 0 1", "c4c3", kMid, 0, 0, 0, -2, "twin without the bit"},
        // The pawn leaves the king, which then has no move: coarse -2.
        // a6 lies beyond the horizon (rank 6 > 5): only these terms.
        {"k7/p7/8/8/8/8/8/1R5K b - - 0 1", "a7a6", kMid, 0, 0, -2, 0, "the king is shut in"},
        {"k7/p7/8/8/8/8/8/2R4K b - - 0 1", "a7a6", kMid, 0, 0, -1, 0, "the king keeps b7 and b8"},
    });
    // White's last move was a king move and both sides keep three figures: fine +1.
    const char* fen = "kqrb4/8/8/8/8/1p6/8/1RBQ3K b - - 0 1";
    ExpectCases({{fen, "b3b2", kFar, 0, 0, 0, 1, "after a white king move"}}, NoRacingPawns,
                [](matesearch::TSearchSetup& setup) { setup.root.m_LastMove = TMove{15, 7, 0, 0}; });
    ExpectCases({{fen, "b3b2", kFar, 0, 0, 0, 0, "twin: no last move"}});
    // The king on a1 under the zero record (no move played): no king move, no rise (one less than Ka2-a1).
    const char* kingOnA1 = "kqrb4/8/8/8/8/6p1/8/KRBQ4 b - - 0 1";
    ExpectCases({{kingOnA1, "g3g2", kFar, 0, 0, 0, -1, "after a white king move to a1"}}, NoRacingPawns,
                [](matesearch::TSearchSetup& setup) { setup.root.m_LastMove = TMove{8, 0, 0, 0}; });
    ExpectCases({{kingOnA1, "g3g2", kFar, 0, 0, 0, -2, "twin: the zero record"}}, NoRacingPawns,
                [](matesearch::TSearchSetup& setup) { setup.root.m_LastMove = TMove{0, 0, 0, 0}; });
    // In thorough mode the double step has no bonus.
    ExpectCases({{"k7/1p6/8/8/8/8/8/7K b - - 0 1", "b7b5", kMid, 0, 0, -1, -1, "thorough"}}, NoRacingPawns,
                [](matesearch::TSearchSetup& setup) { setup.problem->m_bFullSearch = 1; });
}

// ---- bishop and knight replies ----

// The bishop f8 goes to b4, where the rook b1 attacks it.
constexpr const char* kLooseBishop = "k4b2/8/8/8/8/8/8/1R5K b - - 0 1";
constexpr const char* kGuardedBishop = "k4b2/8/8/p7/8/8/8/1R5K b - - 0 1";

void KeyDiagonalA5E1(matesearch::TSearchSetup& setup) { setup.problem->m_shKeyDiagonal = 4 | (32 << 8); }

TEST(ManReplyBishop, TheLooseBishopAndTheKeyDiagonal)
{
    ExpectCases({
        {kLooseBishop, "f8b4", kFar, 0, 0, 2, 0, "loose: coarse +2"},
        {kLooseBishop, "f8b4", kShort, 0, 0, 0, 0, "short horizon: no test"},
        {kLooseBishop, "f8b4", kFar, kStatusChosenByMaterial, 0, 0, 0, "status 0x2: no test"},
        {kGuardedBishop, "f8b4", kFar, 0, 0, 0, 0, "guarded"},
    });
    ExpectCases({{kLooseBishop, "f8b4", kFar, 0, 0, 0, 1, "after an unblocking penalty: fine +1"}},
                [](TOrderingCall& call) {
                    NoRacingPawns(call);
                    call.unblockAdjustment = -1;
                });
    ExpectCases({{kLooseBishop, "f8b4", kFar, 0, 0, 0, 0, "a discovered check: no test"}}, [](TOrderingCall& call) {
        NoRacingPawns(call);
        call.bDiscoveredCheck = true;
    });
    // b4 lies on the key diagonal a5-e1: a loose bishop gets no bonus there, a guarded one -3.
    ExpectCases(
        {
            {kLooseBishop, "f8b4", kFar, 0, SH_KEYDIAGONAL, 2, 0, "loose on the key diagonal"},
            {kGuardedBishop, "f8b4", kFar, 0, SH_KEYDIAGONAL, -3, 0, "guarded on the key diagonal"},
            {kGuardedBishop, "f8c5", kFar, 0, SH_KEYDIAGONAL, 0, 0, "off the key diagonal"},
        },
        NoRacingPawns, KeyDiagonalA5E1);
    ExpectCases({{kGuardedBishop, "f8b4", kFar, 0, SH_KEYDIAGONAL, 0, 0, "no key diagonal given"}});
    ExpectCases<TReducedVerifying>({{kLooseBishop, "f8b4", kFar, 0, SH_KEYDIAGONAL, -3, 0, "reduced: no loose test"}},
                                   NoRacingPawns, KeyDiagonalA5E1);
}

TEST(ManReplyBishop, OppositeBishopsAndCorneredKnights)
{
    const WORD opposite = kStatusOppositeBishops;
    ExpectCases({
        // From e6 the bishop newly meets the pawn b3, whose square above is blocked: -1 - 2.
        {"k1b5/8/8/8/1p6/1P6/8/7K b - - 0 1", "c8e6", kFar, opposite, 0, -3, 0, "meets a blocked pawn"},
        {"k1b5/8/8/8/8/1P6/8/7K b - - 0 1", "c8e6", kFar, opposite, 0, -1, 0, "meets a free pawn"},
        {"k1b5/8/8/8/8/1P6/8/7K b - - 0 1", "c8e6", kFar, 0, 0, 0, 0, "twin without the bit"},
        // h3 is loose (+2) and meets the queen f1 (-1).
        {"k1b5/8/8/8/8/8/8/5Q1K b - - 0 1", "c8h3", kFar, opposite, 0, 1, 0, "meets the queen f1"},
        {"k7/8/8/8/8/8/7K/1b2N3 b - - 0 1", "b1e4", kFar, opposite, 0, 0, 0, "nothing met"},
        // The knights a1 and h8: d1 covers a1's flights (-2), h8's row gives nothing.
        {"k6N/8/8/8/6b1/8/8/N6K b - - 0 1", "g4d1", kFar, 0, 0, -2, 0, "towards the cornered knight"},
        {"k6N/8/8/8/8/8/8/N2b3K b - - 0 1", "d1e2", kFar, 0, 0, 2, 0, "leaving its diagonal"},
        {"k6N/8/8/8/8/8/8/N2b3K b - - 0 1", "d1a4", kFar, 0, 0, 0, 0, "from one end to the other"},
    });
}

TEST(ManReplyKnight, AKnightThatWasEnPriseGetsNoCentreTerm)
{
    const auto enPrise = [](TOrderingCall& call) {
        NoRacingPawns(call);
        call.bOriginEnPrise = true;
    };
    ExpectCases({{"8/8/8/8/8/3k4/8/n6K b - - 0 1", "a1c2", kFar, 0, 0, 0, 0, "en prise at its origin"}}, enPrise);
    ExpectCases<TReducedVerifying>({{"8/8/8/8/8/3k4/8/n6K b - - 0 1", "a1c2", kFar, 0, 0, 0, -1, "reduced: no test"}},
                                   enPrise);
}

TEST(ManReplyKnight, CentreKingDistanceAndForks)
{
    ExpectCases({
        // a1 (3) to c2 (2): fine -1; with status 0x2 the king d3 comes from 3 to 1: -1 more.
        {"8/8/8/8/8/3k4/8/n6K b - - 0 1", "a1c2", kFar, 0, 0, 0, -1, "towards the centre"},
        {"8/8/8/8/8/3k4/8/n6K b - - 0 1", "a1c2", kFar, kStatusChosenByMaterial, 0, 0, -2, "and nearer the king"},
        // e5 (0) to d3 (1), forking the queen b4 and the rook e1 with White on two figures.
        {"7k/7b/8/4n3/1Q6/8/8/4R2K b - - 0 1", "e5d3", kFar, 0, 0, 0, -1, "fork"},
        {"7k/7b/8/4n3/1Q6/N7/8/4R2K b - - 0 1", "e5d3", kFar, 0, 0, 0, 1, "three white figures: no fork term"},
        {"8/8/8/8/8/3k4/8/n6K b - - 0 1", "a1c2", kShort, 0, 0, 0, -1, "the horizon does not matter"},
        // A knight check: no centre term; its twin without check e2 (2) to c3 (1).
        {"8/8/8/8/8/3k4/4n3/7K b - - 0 1", "e2g3", kFar, 0, 0, 0, 0, "check"},
        {"8/8/8/8/8/3k4/4n3/7K b - - 0 1", "e2c3", kFar, 0, 0, 0, -1, "no check"},
    });
}

// ---- rook and queen replies ----

// Rd5-d1+ is attacked by the rook a1 and the knight f2 and guarded by the rook d8.
constexpr const char* kRookExchange = "3r3k/8/8/3r4/8/8/5N2/R5K1 b - - 0 1";

TEST(ManReplyRook, TheExchangeTest)
{
    ExpectCases({
        {kRookExchange, "d5d1", kMid, 0, 0, 6, 0, "outnumbered with check at 12 plies"},
        {kRookExchange, "d5d1", 10, 0, 0, 5, 0, "below 12 plies"},
        // Inside the short horizon the line steps: mobility 13 -> 12 (0), onto the king's rank (-1).
        {kRookExchange, "d5d1", kShort, 0, 0, 0, -1, "short horizon"},
        // The cheapest attacker is the knight f4 and d5 is guarded: fine +2.
        {"k7/8/4p3/r7/5N2/8/8/7K b - - 0 1", "a5d5", kFar, 0, 0, 0, 2, "a knight attacks"},
        // Taking next to the own king: fine -1.
        {"8/8/3kp3/r2P4/5N2/8/8/7K b - - 0 1", "a5d5", kFar, 0, 0, 0, -1, "takes next to the king"},
        {"k7/8/4p3/r7/4P3/8/8/7K b - - 0 1", "a5d5", kFar, 0, 0, 3, 0, "a pawn attacks"},
    });
    ExpectCases<TReducedVerifying>({{kRookExchange, "d5d1", kMid, 0, 0, 0, -1, "reduced: the line steps"}});
    ExpectCases({{kRookExchange, "d5d1", kMid, 0, 0, 0, -1, "a discovered check: the line steps"}},
                [](TOrderingCall& call) {
                    NoRacingPawns(call);
                    call.bDiscoveredCheck = true;
                });
    // The rook leaves a blocking-figure square under SH_DONTLETFIGUREUNBLOCK: coarse +1 more.
    ExpectCases({{"k7/8/4p3/r7/5N2/8/8/7K b - - 0 1", "a5d5", kFar, 0, SH_DONTLETFIGUREUNBLOCK, 1, 2, "unblocks"}},
                NoRacingPawns, [](matesearch::TSearchSetup& setup) { setup.root.m_aBlockingFigureSquares[0] = 32; });
}

TEST(ManReplyRook, TheLineSteps)
{
    ExpectCases({
        // Status 0x2: the rook comes next to its king: min(1, 3) - min(6, 3) < 0.
        {"k7/8/8/8/8/8/r7/7K b - - 0 1", "a2a7", kFar, kStatusChosenByMaterial, 0, -1, 0, "towards the king"},
        {"k7/8/8/8/8/8/r7/7K b - - 0 1", "a2a3", kFar, kStatusChosenByMaterial, 0, 0, 0, "still far"},
        // Mobility 13 -> 14 (0), no king line, no loose minor: nothing.
        {"k7/8/8/8/8/8/r7/7K b - - 0 1", "a2d2", kFar, 0, SH_KEYLINE, 0, 0, "no key line given"},
    });
    // With a black queen the king-zone counts follow: the rook a3 reaches no square around the
    // white king h1, and the count from a2 comes from the cycle's memo (seeded here with 5).
    ExpectCases({{"kq6/8/8/8/8/8/r7/7K b - - 0 1", "a2a3", kFar, 0, 0, 0, 5, "king zone from the memo"}},
                [](TOrderingCall& call) {
                    NoRacingPawns(call);
                    call.squareMemoA[8] = 5;
                });
    const auto keyLineD = [](matesearch::TSearchSetup& setup) { setup.problem->m_byKeyLineFile = 3; };
    ExpectCases({{"k7/8/8/8/8/8/r7/7K b - - 0 1", "a2d2", kFar, 0, SH_KEYLINE, -3, 0, "onto the key line"},
                 {"k7/8/8/8/8/8/r7/7K b - - 0 1", "a2d2", kFar, kStatusChosenByMaterial, SH_KEYLINE, 0, 0,
                  "status 0x2: the key line is not looked at"}},
                NoRacingPawns, keyLineD);
}

TEST(ManReplyQueen, TheLooseQueenAndTheMobility)
{
    ExpectCases({
        // The queen e4 gives check and only the rook e1 attacks it, nothing guards it.
        {"1k2q3/8/8/8/8/8/8/4R2K b - - 0 1", "e8e4", kFar, 0, 0, 5, 6, "loose, giving check"},
        {"1k2q3/8/8/8/8/8/8/4R2K b - - 0 1", "e8e4", kFar, kStatusChosenByMaterial, 0, 9, 0, "status 0x2"},
        // Taking White's queen: +4, +1 under SH_FINDFORCEDMATE.
        {"1k2q3/8/8/8/4Q3/8/8/4R2K b - - 0 1", "e8e4", kFar, 0, 0, 4, 6, "takes the queen"},
        {"1k2q3/8/8/8/4Q3/8/8/4R2K b - - 0 1", "e8e4", kFar, 0, SH_FINDFORCEDMATE, 1, 6, "takes it under FFM"},
        // Guarded by the pawn c5 but attacked by the pawn e3: loose by the cheaper attacker.
        {"k2q4/8/8/2p5/8/4P3/8/7K b - - 0 1", "d8d4", kFar, 0, 0, 5, 0, "a cheaper attacker"},
        // Hemmed in by its pawns: mobility 1 -> 15, q = 14 / 4 = 3; no line reaches White's king.
        {"k7/pp6/qp6/p7/2p5/8/8/7K b - - 0 1", "a6b5", kFar, 0, 0, -3, 0, "gains mobility"},
    });
    ExpectCases<TReducedVerifying>(
        {{"k7/pp6/qp6/p7/2p5/8/8/7K b - - 0 1", "a6b5", kFar, 0, 0, -3, 0, "reduced: the mobility step"}});
}

// ---- the capture mark against White's legal moves ----

// White's legal captures of the black pawn on p (en passant included) by the
// king or by a man not pinned to the king, as the mark counts them.
bool HasLegalCaptureOfPawn(const TChessboard& b, int p)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(b, moves);
    for (BYTE i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        const BYTE man = b.m_aBoard[m.from];
        const bool bEnPassant = man == WHITE_PAWN && m.to == p + 8 && b.m_aBoard[m.to] == PIECE_EMPTY &&
                                SquareFile(m.from) != SquareFile(m.to);
        if (m.to != p && !bEnPassant)
            continue;
        if (man == WHITE_KING || !b.IsPinnedToWhiteKing(SquareFile(m.from), SquareRank(m.from)))
            return true;
    }
    return false;
}

TEST(ManReplyRaceMarks, TheMarkSeesExactlyWhitesLegalCapturesOfThePawn)
{
    int pawns = 0, attackable = 0;
    positionwalk::Walk(6000, 47, [&](TChessboard& b) {
        if (!b.IsWhiteToMove())
            return;
        for (int p = 8; p < 56; ++p) {
            if ((b.m_aBoard[p] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
                continue;
            const TChessboard before = b;
            const BYTE mark = ordering::RacingPawnCaptureMark(b, p, false);
            ASSERT_TRUE(positionwalk::SameRecord(before, b)) << b.GetFENString(false);
            const bool bExpected = HasLegalCaptureOfPawn(b, p);
            EXPECT_EQ(mark != 0, bExpected) << b.GetFENString(false) << " pawn " << p;
            EXPECT_EQ(ordering::RacingPawnCaptureMark(b, p, true), 0);
            ++pawns;
            attackable += bExpected ? 1 : 0;
        }
    });
    EXPECT_GT(pawns, 1000);
    EXPECT_GT(attackable, 50);
}

} // namespace
