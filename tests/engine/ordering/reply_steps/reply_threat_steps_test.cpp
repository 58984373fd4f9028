// The threat steps of Black's reply ordering, each on positions made for it
// and their near twins: the change each step makes to the reply's coarse and
// fine scores, worked out by hand from the rules of the steps (the other
// steps of the section are kept quiet by the positions, or their share is
// named in the row).
#include <gtest/gtest.h>

#include <functional>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "support/reply_section_probe.h"
#include "support/squares.h"
#include "support/mate_search_setup.h"

namespace {

using replyprobe::TFullMember;
using replyprobe::TReducedMember;
using replyprobe::TReplyProbe;

// None is not the same as NoMaterialBalance: it leaves the flag as the probe prepared the call. In
// the Skewers rows for d8d1 with the knight on c3, None gives a coarse change of -7 and
// NoMaterialBalance gives -2.
enum class TTweak {
    None,
    MaterialBalance,   // the cycle's material-balance flag set
    NoMaterialBalance, // and cleared
    SecondCycle,       // the second cycle of the outer loop
    ChosenByMaterial,  // status bit of the choice of heuristics by material in the position
};

// One row: coarse and fine are the summed changes of the threat steps that act on the reply, so a
// row where two steps act carries both shares. The last field defaults to 0, which lets rows
// without special heuristics leave it out.
struct TCase {
    const char* fen;
    int plies;
    const char* reply;
    TTweak tweak;
    int coarse;
    int fine;
    const char* why;
    DWORD heuristics = 0;
};

// Reads only the reply and the tweak of the row. The position, horizon and heuristics must already
// be in the probe, and the expected scores are left to the caller to compare.
template <class Member>
replyprobe::TScoreChange RunCase(TReplyProbe& probe, const TCase& c)
{
    // This tweak lives in the position's status word and is set before the run; the other tweaks
    // are fields of the ordering call and are set in the lambda.
    if (c.tweak == TTweak::ChosenByMaterial)
        probe.setup.root.m_wStatus |= kStatusChosenByMaterial;
    return probe.Run<Member>(ordering::RunThreatSteps<Member>, c.reply, [&](ordering::TOrderingCall& call) {
        // Writes the flag for these two tweaks only; for the others it keeps the value the call
        // came with.
        if (c.tweak == TTweak::MaterialBalance || c.tweak == TTweak::NoMaterialBalance)
            call.bMaterialBalance = c.tweak == TTweak::MaterialBalance;
        if (c.tweak == TTweak::SecondCycle)
            call.bSecondCycle = true;
    });
}

// ASSERT_TRUE needs a function returning void and leaves only this function. An unjudged reply
// therefore drops the remaining rows of its table, while the calling test goes on with its next
// statement.
template <class Member = TFullMember>
void ExpectScoreChanges(const TCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TCase& c = cases[i];
        // A fresh probe for each row: the status bit, the en-prise memo and the marks left in the
        // call by one reply would otherwise colour the next.
        TReplyProbe probe(c.fen, c.plies, c.heuristics);
        const auto change = RunCase<Member>(probe, c);
        ASSERT_TRUE(change.bJudged) << c.fen << " " << c.reply;
        EXPECT_EQ(change.coarse, c.coarse) << c.fen << " " << c.reply << ": " << c.why;
        EXPECT_EQ(change.fine, c.fine) << c.fen << " " << c.reply << ": " << c.why;
    }
}

// Member stands before N so that a caller can name the member type and still have the row count
// deduced from the array. The call inside passes two arguments and so picks the pointer overload,
// not this one again.
template <class Member = TFullMember, std::size_t N>
void ExpectScoreChanges(const TCase (&cases)[N])
{
    ExpectScoreChanges<Member>(cases, N);
}

TEST(ReplyThreatSteps, CorneredWhiteKing)
{
    // After g8g1 the king's one free square is h2: g1 is covered by the king on f2, and g2 is hit
    // by both black men. With the black king on e2 nothing covers g1, so the -1 goes and the
    // check's -6 remains.
    const TCase cases[] = {
        {"6r1/8/8/8/8/8/5k2/7K b - - 0 1", 16, "g8g1", TTweak::None, 0, -7,
         "covered rook next to the cornered king, one free square, no white check: -1 besides the check's -6"},
        {"6r1/8/8/8/8/8/4k3/7K b - - 0 1", 16, "g8g1", TTweak::None, 0, -6, "the king takes the uncovered rook"},
        {"6r1/8/8/8/8/8/5k2/7K b - - 0 1", 12, "g8g1", TTweak::None, 0, -6, "mid-horizon: the step is skipped"},
    };
    ExpectScoreChanges(cases);
}

TEST(ReplyThreatSteps, PromotingPawn)
{
    // Replies that expose or block the pawn on b2 get a positive coarse change, and the one that
    // leaves White no safe check a negative one. e2c1 clears e2, so the rook on h2 sees b2: 4 for
    // the bare pawn, 1 when the bishop on a3 covers it. After d2b1 the pawn can no longer push,
    // but a rook on a1 gives it a capture and brings the 1 back to 0.
    const TCase cases[] = {
        {"7K/8/8/8/8/3k4/1p2n2R/8 b - - 0 1", 16, "e2c1", TTweak::None, 4, 0,
         "the knight opens the rook's way to the uncovered promoting pawn"},
        {"7K/8/8/8/8/b2k4/1p2n2R/8 b - - 0 1", 16, "e2c1", TTweak::None, 1, 0,
         "the same with the pawn covered by the bishop"},
        {"7K/8/8/8/8/3k4/1p2n2R/8 b - - 0 1", 16, "b2b1q", TTweak::None, 0, 0, "the pawn itself moves"},
        {"7K/8/8/3k2n1/P7/8/1p6/8 b - - 0 1", 16, "g5e4", TTweak::None, -1, 0, "White has no safe check"},
        {"7K/8/8/3k2n1/P7/8/1p6/8 b - - 0 1", 12, "g5e4", TTweak::None, 0, 0,
         "mid-horizon: no safe-check rule"},
        {"7K/8/8/3k4/P7/8/1p1n4/8 b - - 0 1", 12, "d2b1", TTweak::None, 1, 0,
         "the knight blocks the pawn's square ahead"},
        {"7K/8/8/3k4/P7/8/1p1n4/R7 b - - 0 1", 12, "d2b1", TTweak::None, 0, 0,
         "a white man on a1 may still be taken by the pawn"},
        {"7r/8/8/8/8/K7/1p6/7k b - - 0 1", 12, "h8h3", TTweak::None, 4, -6,
         "in check White's king takes the pawn next to it, uncovered before the check (and the check's -6)"},
        {"7r/8/8/8/8/K7/1p6/2k5 b - - 0 1", 12, "h8h3", TTweak::None, 0, -6, "the black king covers the pawn"},
    };
    ExpectScoreChanges(cases);
}

// Looks at what the steps leave in the call besides the scores: the square of the promoting pawn
// and the mark that White has no safe check. The position is the g5e4 row of the table above,
// where the coarse change is -1.
TEST(ReplyThreatSteps, PromotingPawnFoundAndNoSafeCheckMarked)
{
    TReplyProbe probe("7K/8/8/3k2n1/P7/8/1p6/8 b - - 0 1", 16);
    const auto change = probe.Run<TFullMember>(ordering::RunThreatSteps<TFullMember>, "g5e4");
    ASSERT_TRUE(change.bJudged);
    EXPECT_EQ(probe.call.promotingPawn, Sq("b2"));
    EXPECT_TRUE(probe.call.bNoSafeCheck);
    // The same position and reply at 6 plies: neither score moves and the mark stays unset.
    TReplyProbe shortHorizon("7K/8/8/3k2n1/P7/8/1p6/8 b - - 0 1", 6);
    const auto none = shortHorizon.Run<TFullMember>(ordering::RunThreatSteps<TFullMember>, "g5e4");
    EXPECT_EQ(none.coarse, 0);
    EXPECT_EQ(none.fine, 0);
    EXPECT_FALSE(shortHorizon.call.bNoSafeCheck);
}

TEST(ReplyThreatSteps, FigureTakenOutOfCapture)
{
    // The fine change is minus the worth of the man saved. The knight on d5 is hit by the pawn on
    // e4 and counts 2 while the rook stands on a1, but 3 once no queen or rook is left. On c3 it
    // would only swap one pawn's capture for another's, from b2, so it earns nothing.
    const TCase cases[] = {
        {"7k/8/8/3n4/4P3/8/8/R6K b - - 0 1", 16, "d5b6", TTweak::None, 0, -2, "knight attacked by a pawn escapes"},
        {"7k/8/8/3n4/4P3/8/8/7K b - - 0 1", 16, "d5b6", TTweak::None, 0, -3,
         "no queens or rooks and no promoting pawn: the knight counts 3"},
        {"7k/8/8/3n4/4P3/8/1P6/R6K b - - 0 1", 16, "d5c3", TTweak::None, 0, 0,
         "the knight lands where a pawn takes it"},
        {"7k/8/8/3n4/4P3/8/8/R6K b - - 0 1", 6, "d5b6", TTweak::None, 0, 0, "short horizon: no en-prise step"},
        {"7k/8/4p3/3r4/8/8/8/3Q3K b - - 0 1", 16, "d5a5", TTweak::None, 0, 0,
         "a rook attacked only by the queen and covered by a pawn is not en prise"},
        {"7k/8/8/3r4/8/8/8/3Q3K b - - 0 1", 16, "d5a5", TTweak::None, 0, -3, "the uncovered rook escapes"},
        {"7k/8/8/3r4/8/8/8/3Q3K b - - 0 1", 16, "d5a5", TTweak::None, 0, 0,
         "no saving rule under SH_ASSERTBLACKKINGSURROUNDED", SH_ASSERTBLACKKINGSURROUNDED},
        {"7k/8/8/3b4/8/2N5/8/6K1 b - - 0 1", 16, "d5g8", TTweak::None, 0, -3, "the bishop escapes the knight"},
        {"7k/8/8/3b4/8/2N5/8/6K1 b - - 0 1", 16, "d5g8", TTweak::None, 0, 0,
         "only white rooks count under SH_SWEEPINGWHITEROOK", SH_SWEEPINGWHITEROOK},
    };
    ExpectScoreChanges(cases);
}

TEST(ReplyThreatSteps, TheOriginTestIsKeptForTheSameManInTheCycle)
{
    // The rook on d5 is en prise: its first reply computes that and gets the
    // saving rule; with the memo's outcome then cleared by hand, a second
    // reply of the same rook reads the memo instead of testing again.
    TReplyProbe probe("7k/8/8/3r4/8/8/8/3Q3K b - - 0 1", 16);
    const auto first = probe.Run<TFullMember>(ordering::RunThreatSteps<TFullMember>, "d5a5");
    EXPECT_EQ(first.fine, -3);
    // Square and outcome belong together: the stored outcome is meant for replies starting from
    // this square only.
    EXPECT_EQ(probe.call.enPriseMemoSquare, Sq("d5"));
    EXPECT_TRUE(probe.call.bOriginEnPrise);
    probe.call.bOriginEnPrise = false;
    // RunInCycle goes on with the call the first reply left, memo included. The same move d5b5
    // scores -3 in the last run below, so a 0 here can come only from the outcome cleared by hand.
    const auto second = probe.RunInCycle<TFullMember>(ordering::RunThreatSteps<TFullMember>, "d5b5");
    ASSERT_TRUE(second.bJudged);
    EXPECT_EQ(second.fine, 0);
    // With no square remembered, d5 does not match the memo; the origin is tested again and the
    // saving rule returns.
    probe.call.enPriseMemoSquare = NO_SQUARE;
    const auto fresh = probe.RunInCycle<TFullMember>(ordering::RunThreatSteps<TFullMember>, "d5b5");
    EXPECT_EQ(fresh.fine, -3);
}

TEST(ReplyThreatSteps, Checks)
{
    // Most rows vary the plain check's fine -6. At 20 plies the rook on e3, which the rook on h3
    // can take, gets 3 - 5 = -2 instead; at 18 plies it is still -6. c3f3 opens the diagonal from
    // a5 to the king on e1 while the rook hits the queen on h3; a third white figure, the knight
    // on a7, removes the coarse -4.
    const TCase cases[] = {
        {"4r2k/8/8/8/8/1K6/8/8 b - - 0 1", 16, "e8e3", TTweak::None, 0, -6, "a plain check"},
        {"4r2k/8/8/8/8/1K6/8/8 b - - 0 1", 6, "e8e3", TTweak::None, 0, -6, "the check step runs near the horizon too"},
        {"4r1k1/8/8/8/8/1K5R/8/8 b - - 0 1", 20, "e8e3", TTweak::None, 0, -2,
         "20 plies: the rook White can take counts class 3 - 5"},
        {"4r1k1/8/8/8/8/1K5R/8/8 b - - 0 1", 18, "e8e3", TTweak::None, 0, -6, "18 plies: a plain check"},
        {"7k/8/8/8/8/8/2p1K3/8 b - - 0 1", 16, "c2c1n", TTweak::None, 0, -2, "a checking knight promotion"},
        {"7k/8/8/8/8/8/2p5/4K3 b - - 0 1", 16, "c2c1q", TTweak::None, 0, -6, "a checking queen promotion"},
        {"3q2k1/8/8/8/8/1K6/8/8 b - - 0 1", 16, "d8d3", TTweak::ChosenByMaterial, -3, -1,
         "heuristics chosen by material: coarse -3, a queen fine -1"},
        {"3q2k1/8/8/8/8/1K6/8/8 b - - 0 1", 16, "d8d3", TTweak::None, 0, -6, "the same check otherwise"},
        {"N5k1/8/8/b7/8/2r4Q/8/4K3 b - - 0 1", 16, "c3f3", TTweak::None, -4, -6,
         "discovered check, the rook attacks the queen, two white figures"},
        {"N5k1/N7/8/b7/8/2r4Q/8/4K3 b - - 0 1", 16, "c3f3", TTweak::None, 0, -6, "the same with three white figures"},
        {"N5k1/8/8/b7/8/2r4Q/8/4K3 b - - 0 1", 16, "c3f3", TTweak::SecondCycle, -15, 0,
         "second cycle: coarse -15 and nothing else"},
    };
    ExpectScoreChanges(cases);
}

// The mark is read from the call after the run, apart from the scores. The second cycle scores the
// same move with -15 but leaves it unmarked, and a plain check is not marked either.
TEST(ReplyThreatSteps, DiscoveredCheckMark)
{
    struct Case {
        const char* fen;
        const char* reply;
        TTweak tweak;
        bool bMarked;
    };
    const Case cases[] = {
        {"N5k1/8/8/b7/8/2r4Q/8/4K3 b - - 0 1", "c3f3", TTweak::None, true},
        {"N5k1/8/8/b7/8/2r4Q/8/4K3 b - - 0 1", "c3f3", TTweak::SecondCycle, false},
        {"4r2k/8/8/8/8/1K6/8/8 b - - 0 1", "e8e3", TTweak::None, false},
    };
    for (const auto& c : cases) {
        TReplyProbe probe(c.fen, 16);
        // The zeros and the empty text are fillers: RunCase does not read them, and the scores are
        // not compared in this loop.
        const auto change = RunCase<TFullMember>(probe, {c.fen, 16, c.reply, c.tweak, 0, 0, ""});
        ASSERT_TRUE(change.bJudged) << c.fen;
        EXPECT_EQ(probe.call.bDiscoveredCheck, c.bMarked) << c.fen << " " << c.reply;
    }
    // The probe already holds the position, so the row built for it below can leave its FEN empty.
    TReplyProbe reduced("N5k1/8/8/b7/8/2r4Q/8/4K3 b - - 0 1", 16);
    const auto change = RunCase<TReducedMember>(reduced, {"", 16, "c3f3", TTweak::None, 0, 0, ""});
    ASSERT_TRUE(change.bJudged);
    EXPECT_FALSE(reduced.call.bDiscoveredCheck);
    EXPECT_EQ(change.coarse, -4); // the discovered check is scored, only not marked
    EXPECT_EQ(change.fine, -6);
}

// The reduced members score a discovered check like the full ones: Bxf3 opens
// the g-file on the king g1 and takes a knight with two white figures on the board.
TEST(ReplyThreatSteps, ReducedMembersScoreTheDiscoveredCheck)
{
    // The fine -8 is the check's -6 and -2 for the knight taken on f3; the twin without the knight
    // keeps the -6. Coarse stays 0 in both, as the bishop on f3 does not hit the queen on d7.
    const TCase cases[] = {
        {"6rk/3Q4/8/8/6b1/5N2/8/6K1 b - - 0 1", 16, "g4f3", TTweak::None, 0, -8,
         "plain check -6, the knight's class -2"},
        {"6rk/3Q4/8/8/6b1/8/8/6K1 b - - 0 1", 16, "g4f3", TTweak::None, 0, -6, "twin: nothing taken"},
    };
    ExpectScoreChanges<TReducedMember>(cases);
}

TEST(ReplyThreatSteps, Skewers)
{
    // Two shares add up in the coarse score: the skewer's -2 and the attack step's -5, together
    // -7. The bishop on d3 can step in on b1, which removes the first share and leaves the second.
    // In the rows with the knight on h3 the rook is given up on d1: the knight then hits the queen
    // on g1 and can check from f2, worth -(2 + 3) = -5 until a pawn on g2 attacks it.
    const TCase cases[] = {
        {"r6k/8/8/8/8/8/8/3K2Q1 b - - 0 1", 16, "a8a1", TTweak::None, -2, -6,
         "rook check skewers the queen, one white figure"},
        {"r6k/8/8/8/8/8/8/3K2Q1 b - - 0 1", 16, "a8a1", TTweak::MaterialBalance, -7, -6,
         "the same, and the attack step's -5 for the unattacked rook"},
        {"r6k/8/8/8/8/3B4/8/3K2Q1 b - - 0 1", 16, "a8a1", TTweak::None, 0, -6, "the bishop can interpose"},
        {"r6k/8/8/8/8/3B4/8/3K2Q1 b - - 0 1", 16, "a8a1", TTweak::MaterialBalance, -5, -6,
         "no skewer adjustment, the attack step still counts the skewer"},
        {"3q2k1/8/8/8/8/2n5/8/4K2R b - - 0 1", 16, "d8d1", TTweak::NoMaterialBalance, -2, -6,
         "covered queen next to the king skewers the rook"},
        {"3q2k1/8/8/8/8/2n5/8/4K2R b - - 0 1", 16, "d8d1", TTweak::None, -7, -6,
         "material balance (12 against 5): the covered queen also holds its square"},
        {"3q2k1/8/8/8/8/8/8/4K2R b - - 0 1", 16, "d8d1", TTweak::None, 0, -6, "the king takes the queen, no black knight"},
        {"3q2k1/8/8/8/8/8/8/4K2R b - - 0 1", 16, "d8d1", TTweak::MaterialBalance, 0, -6,
         "the uncovered queen does not hold its square"},
        {"3r3k/8/8/8/8/7n/8/4K1Q1 b - - 0 1", 16, "d8d1", TTweak::None, -5, -6,
         "after Kxd1 the safe knight on h3 hits the queen and can check from f2: 2 + rook class 3"},
        {"3r3k/8/8/8/8/7n/6P1/4K1Q1 b - - 0 1", 16, "d8d1", TTweak::None, 0, -6, "the pawn on g2 attacks the knight"},
    };
    ExpectScoreChanges(cases);
}

TEST(ReplyThreatSteps, AttacksAndPins)
{
    // Both steps give -5 and need the material balance. From e3 the rook checks along the rank and
    // hits the knight on e5 along the file, unless the pawn on d2 can take it. From c5 the bishop
    // pins the knight on e3 to the king on g1; this is no check, so fine stays 0.
    const TCase cases[] = {
        {"4r1k1/8/8/4N3/8/1K6/8/8 b - - 0 1", 16, "e8e3", TTweak::MaterialBalance, -5, -6,
         "the checking rook attacks the knight and is not attacked"},
        {"4r1k1/8/8/4N3/8/1K6/8/8 b - - 0 1", 16, "e8e3", TTweak::NoMaterialBalance, 0, -6, "no material balance"},
        {"4r1k1/8/8/4N3/8/1K6/3P4/8 b - - 0 1", 16, "e8e3", TTweak::MaterialBalance, 0, -6, "a pawn takes the rook"},
        {"5bk1/8/1p6/8/8/4N3/8/6K1 b - - 0 1", 16, "f8c5", TTweak::MaterialBalance, -5, 0,
         "the bishop pins the knight, covered by the pawn"},
        {"5bk1/8/1p6/8/8/4N3/8/6K1 b - - 0 1", 16, "f8c5", TTweak::NoMaterialBalance, 0, 0, "no material balance"},
        {"5bk1/8/1p6/8/8/4B3/8/6K1 b - - 0 1", 16, "f8c5", TTweak::MaterialBalance, 0, 0,
         "a bishop on the diagonal is not pinned"},
    };
    ExpectScoreChanges(cases);
}

TEST(ReplyThreatSteps, FirstRank)
{
    // Leaving h1 frees the square of the pawn on h2 and gives -7. At 16 plies the promotion is
    // also examined and adds -1, making -8; at 12 plies that part is skipped. h1g1 frees one
    // promotion square but blocks that of the pawn on g2, and gets nothing.
    const TCase cases[] = {
        {"8/8/2K5/4k3/8/8/7p/7n b - - 0 1", 16, "h1g3", TTweak::None, 0, -8,
         "the knight leaves the pawn's promotion square and White cannot stop it"},
        {"8/8/2K5/4k3/8/8/7p/7n b - - 0 1", 12, "h1g3", TTweak::None, 0, -7, "mid-horizon: no promotion examination"},
        {"8/8/2K5/4k3/8/8/6pp/7r b - - 0 1", 16, "h1g1", TTweak::None, 0, 0,
         "the rook steps onto another pawn's promotion square"},
    };
    ExpectScoreChanges(cases);
    // The position and horizon of the first row above: the reduced members keep the -7 without the
    // further -1.
    const TCase reduced[] = {
        {"8/8/2K5/4k3/8/8/7p/7n b - - 0 1", 16, "h1g3", TTweak::None, 0, -7, "reduced members: -7 only"},
    };
    ExpectScoreChanges<TReducedMember>(reduced);
}

TEST(ReplyThreatSteps, ReducedMembersHaveNoCorneredKingEnPriseOrSkewerSteps)
{
    // Positions from the tests of the full members, so each difference is a step left out: -7
    // becomes -6 for the cornered king, -2 becomes 0 for the saved knight, and the skewer's coarse
    // -7 becomes 0. The pin keeps its -5.
    const TCase cases[] = {
        {"6r1/8/8/8/8/8/5k2/7K b - - 0 1", 16, "g8g1", TTweak::None, 0, -6, "no cornered-king step"},
        {"7k/8/8/3n4/4P3/8/8/R6K b - - 0 1", 16, "d5b6", TTweak::None, 0, 0, "no en-prise step"},
        {"r6k/8/8/8/8/8/8/3K2Q1 b - - 0 1", 16, "a8a1", TTweak::MaterialBalance, 0, -6, "no skewer or attack step"},
        {"5bk1/8/1p6/8/8/4N3/8/6K1 b - - 0 1", 16, "f8c5", TTweak::MaterialBalance, -5, 0, "the pin step runs"},
    };
    ExpectScoreChanges<TReducedMember>(cases);
}

} // namespace
