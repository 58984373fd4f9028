// White's mate threats and the threats to White's king shelter after a black
// reply, and the forcing-line steps of Black's reply ordering that ask them:
// each case is a position made for the step and its near twin, the answers
// worked out on the board by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/move_marks.h"
#include "board/special_heuristics.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/reply_predicates/mate_threat_checks.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/reply_section_probe.h"

namespace {

struct TThreatCase {
    const char* fen;
    WORD plies;
    bool expected;
    const char* why;
};

TEST(WhiteMateInTwoOrThreat, AnswersChecksAndQuietThreatsAsWorkedOut)
{
    const TThreatCase cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1", 3, true, "Re8 mates: a check Black cannot answer"},
        {"6k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1", 1, false, "one ply left: nothing is tried"},
        {"7k/8/5K2/8/8/8/8/R7 w - - 0 1", 3, true, "Kf7 threatens Rh1 mate; Black's Kh7 is not looked at"},
        {"7k/8/8/8/3K4/8/8/R7 w - - 0 1", 3, false, "the far king: no check mates in two, no quiet threat"},
        {"k7/8/1Q6/8/8/8/8/4K3 w - - 0 1", 3, false, "Qb7+ Kxb7 leaves White no mate: the capture refutes"},
    };
    for (const TThreatCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.plies)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(HasWhiteMateInTwoOrMateThreat(root.board), c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.fen;
    }
}

struct TShelterCase {
    const char* fen; // Black to move
    const char* reply;
    int value;
    int strictValue;
    const char* why;
};

// Knight f2 pinned by the bishop d4 to the king g1; the black knight comes to d3.
constexpr const char* kPinnedKnight = "7k/8/8/2n5/3b4/8/P4N2/6K1 b - - 0 1";
// Pawn f2 pinned the same way.
constexpr const char* kPinnedPawn = "7k/8/8/2n5/3b4/8/P4P2/6K1 b - - 0 1";
// Bishop f1 pinned along the first rank by the rook a1; the knight comes to d2.
constexpr const char* kPinnedOnRank = "8/8/7k/8/2n5/8/P7/r4BK1 b - - 0 1";

const TShelterCase kShelterCases[] = {
    {kPinnedKnight, "c5d3", 3, 3, "the bishop behind the knight is the second attacker and takes along the line"},
    {kPinnedKnight, "c5e6", 0, 0, "the moved knight does not attack f2"},
    {"7k/8/8/2n5/3b4/8/P1P2N2/6K1 b - - 0 1", "c5d3", 0, 0, "the pawn c2 takes the moved knight"},
    {"3N3k/8/8/2n5/3b4/8/P4N2/6K1 b - - 0 1", "c5d3", 0, 0, "Nf7 is a safe check"},
    {"7k/8/8/2n5/3b4/6B1/P4N2/6K1 b - - 0 1", "c5d3", 0, 0, "the bishop g3 covers f2"},
    {kPinnedPawn, "c5d3", 1, 1, "a pinned pawn of the shelter"},
    {kPinnedOnRank, "c4d2", 3, 0, "the rook pins along the rank: it counts only for a man on the king's file"},
    {"8/8/7k/8/2n5/8/PB6/r4BK1 b - - 0 1", "c4d2", 0, 0, "the bishop b2 attacks the rook, the only other attacker"},
};

TEST(KingShelterThreat, ValuesTheLostPinnedManAsWorkedOut)
{
    for (const TShelterCase& c : kShelterCases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 10)) << c.fen;
        TChessboard* after = matesearch::Play(root.board, c.reply);
        ASSERT_NE(after, nullptr) << c.fen << " " << c.reply;
        EXPECT_EQ(GetThreatenedWhitePieceValueNearWhiteKing(*after), c.value) << c.fen << " " << c.reply << ": " << c.why;
        EXPECT_EQ(GetThreatenedWhitePieceValueNearWhiteKingStrict(*after), c.strictValue)
            << c.fen << " " << c.reply << ": " << c.why;
    }
}

using ordering_probe::ProbeSection;
using ordering_probe::TFullVerifying;
using ordering_probe::TReducedVerifying;

struct TStepCase {
    const char* fen; // Black to move
    WORD plies;
    DWORD mask;
    const char* reply;
    int coarse;
    int fine;
    const char* why;
};

// The rook b2 is pinned to the king a1 by the bishop e5: White has no check
// and no forcing candidate while the bishop stays on the long diagonal.
constexpr const char* kPinnedRook = "7k/7p/8/4b3/8/8/1R6/K7 b - - 0 1";
// The rook d8 guards the back rank; leaving it allows Re8 mate.
constexpr const char* kBackRank = "3r2k1/5ppp/8/8/8/8/5PPP/4R1K1 b - - 0 1";

void ExpectSteps(const TStepCase& c)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(ordering_probe::SetUpBlackToMove(setup, c.fen, c.plies, c.mask)) << c.fen;
    const auto change = ProbeSection<TFullVerifying>(setup.root, c.reply, ordering::RunForcingLineSteps<TFullVerifying>);
    ASSERT_TRUE(change.bJudged) << c.fen << " " << c.reply;
    EXPECT_EQ(change.flow, ordering::TSectionFlow::Next);
    EXPECT_EQ(change.coarse, c.coarse) << c.fen << " " << c.reply << " at " << c.plies << ": " << c.why;
    EXPECT_EQ(change.fine, c.fine) << c.fen << " " << c.reply << " at " << c.plies << ": " << c.why;
}

TEST(ForcingLineSteps, ScoreTheRepliesAsTheStepsGive)
{
    const TStepCase cases[] = {
        {kPinnedRook, 16, SH_FINDFORCEDMATE, "h7h6", -4, 0, "no check (-1) and no forcing candidate (-3)"},
        {kPinnedRook, 14, SH_FINDFORCEDMATE, "h7h6", -1, 0, "below 16 plies only the check test"},
        {kPinnedRook, 16, SH_FINDFORCEDMATE, "e5d6", 0, 0, "the rook is free: checks and candidates"},
        {kPinnedRook, 16, 0, "h7h6", 0, 0, "without SH_FINDFORCEDMATE"},
        {kPinnedRook, 20, SH_FINDFORCEDMATE, "h7h6", -4, -14, "no safe check and no capture on h6"},
        {kPinnedRook, 20, SH_FINDFORCEDMATE, "h8g8", -4, 0, "a king reply never takes the safe-check test"},
        {kPinnedRook, 12, SH_FINDFORCEDMATE, "h7h6", 0, 0, "near the horizon nothing runs"},
        {kBackRank, 16, SH_FINDFORCEDMATE, "d8d7", 6, 0, "Re8 mates at once"},
        {kBackRank, 16, SH_FINDFORCEDMATE, "h7h6", 0, 0, "the luft: Re8 is a check and a candidate"},
        {kPinnedKnight, 30, 0, "c5d3", -2, 0, "the shelter knight is lost"},
        {kPinnedPawn, 30, 0, "c5d3", -1, 0, "the shelter pawn is lost"},
        {kPinnedOnRank, 30, 0, "c4d2", 0, -2, "lost only by the first test"},
        {kPinnedKnight, 30, 0, "c5e6", 0, 0, "no threat to the shelter"},
        {kPinnedKnight, 12, 0, "c5d3", 0, 0, "near the horizon"},
    };
    for (const TStepCase& c : cases)
        ExpectSteps(c);
}

TEST(ForcingLineSteps, TheNoSafeCheckTestStopsAtTheThirdLevel)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(ordering_probe::SetUpBlackToMove(setup, kPinnedRook, 20, SH_FINDFORCEDMATE));
    setup.context->m_forcedMateState.SetForcedMateLevel(3);
    const auto change = ProbeSection<TFullVerifying>(setup.root, "h7h6", ordering::RunForcingLineSteps<TFullVerifying>);
    ASSERT_TRUE(change.bJudged);
    EXPECT_EQ(change.fine, 0);
}

TEST(ForcingLineSteps, AMaterialGainMoveMatchesWhateverItsKeyAndMarks)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(ordering_probe::SetUpBlackToMove(setup, kPinnedKnight, 30, 0));
    for (const bool bListed : {true, false}) {
        const auto change = ProbeSection<TFullVerifying>(
            setup.root, "c5e6", ordering::RunForcingLineSteps<TFullVerifying>, [&](ordering::TOrderingCall& call) {
                call.materialGain = 2;
                call.materialGainMoves[0] = matesearch::ParseCoordinates("c5b3");
                call.materialGainMoves[1] = matesearch::ParseCoordinates(bListed ? "c5e6" : "c5a4");
                call.materialGainMoves[1].key = 57;
                call.materialGainMoves[1].flags |= kReplyExceptionMark;
            });
        ASSERT_TRUE(change.bJudged);
        EXPECT_EQ(change.coarse, bListed ? -5 : 0) << bListed;
    }
}

TEST(ForcingLineSteps, TheReducedMembersRunOnlyTheKeyWrite)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(ordering_probe::SetUpBlackToMove(setup, kPinnedRook, 20, SH_FINDFORCEDMATE));
    const auto change =
        ProbeSection<TReducedVerifying>(setup.root, "h7h6", ordering::RunForcingLineSteps<TReducedVerifying>);
    ASSERT_TRUE(change.bJudged);
    EXPECT_EQ(change.coarse, 0);
    EXPECT_EQ(change.fine, 0);
}

TEST(ForcingLineSteps, TheKeyIsFourTimesCoarsePlusFineClamped)
{
    EXPECT_EQ(ordering::ClampOrderKey(40, 0), 126);
    EXPECT_EQ(ordering::ClampOrderKey(-40, -5), -128);
    EXPECT_EQ(ordering::ClampOrderKey(31, 2), 126);
    EXPECT_EQ(ordering::ClampOrderKey(-4, -14), -30);
    // The whole ordering writes it: the pinned-rook reply at 20 plies gets
    // 4 x -4 - 14 from the forcing-line steps, and the pawn steps add coarse -1
    // (the pawn leaves its king's side) and fine -2 (rank 6, a race it wins):
    // 4 x -5 - 16.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(ordering_probe::SetUpBlackToMove(setup, kPinnedRook, 20, SH_FINDFORCEDMATE));
    TMove list[2] = {matesearch::ParseCoordinates("h7h6"), matesearch::ParseCoordinates("e5d6")};
    ASSERT_EQ((SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(setup.root, 2, list)), 2);
    EXPECT_EQ(matesearch::MoveCoordinates(list[0]), "h7h6");
    EXPECT_EQ(list[0].key, -36);
}

} // namespace
