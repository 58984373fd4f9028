// The steps of Black's reply ordering for king replies, each on positions
// made for it and their near twins: the change of the reply's coarse and
// fine scores, worked out by hand from the rules of each step.
#include <gtest/gtest.h>

#include <functional>

#include "board/special_heuristics.h"
#include "board/position_flags.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "support/mate_search_setup.h"
#include "support/reply_section_probe.h"

namespace {

using ordering::TOrderingCall;
using FullMember = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Full>;
using ReducedMember = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Reduced>;

constexpr int kFar = 20; // plies left: far from the horizon
constexpr int kMid = 12; // within the mid horizon: the king group ends after the scan

struct TScores {
    int coarse = 0;
    int fine = 0;
    BYTE blocks = 0;
};

using TTweak = std::function<void(const TChessboard&, TOrderingCall&)>;

// The king section on one reply of the position (Black to move, no verdict):
// the change it makes to the reply's two scores. The captured class is set as
// the capture section sets it; `tweak` may set further inputs of the call.
template <class Member = FullMember>
TScores RateKingReply(const char* fen, const char* reply, DWORD heuristics = 0, WORD status = 0, int plies = kFar,
                      const TTweak& tweak = {})
{
    matesearch::TSearchSetup setup;
    EXPECT_TRUE(setup.SetUp(fen, plies / 2, 2)) << fen;
    TChessboard& b = setup.root;
    b.m_shPliesLeft = b.m_shPliesAtStart = static_cast<WORD>(plies);
    setup.problem->m_shPlies = setup.problem->m_shStartPlies = b.m_shPliesAtStart;
    b.m_dwSpecialHeuristics = heuristics;
    b.m_wStatus = status;
    TOrderingCall call;
    replyprobe::SurveyAsTheOrderingDoes<Member>(b, call);
    TMove list[1] = {matesearch::ParseCoordinates(reply)};
    call.replyIndex = 0;
    int result = 0;
    EXPECT_EQ(ordering::PrepareReply<Member>(b, call, list, result), ordering::TReplyStep::Judge) << fen << " " << reply;
    const BYTE taken = b.m_aBoard[list[0].to];
    call.capturedClass = static_cast<BYTE>(taken != PIECE_EMPTY ? ordering::ManClass(b, taken) : 0);
    if (tweak)
        tweak(b, call);
    const int coarse = call.coarseScore, fine = call.fineScore;
    const BYTE blocks = call.oneSquareBlocks;
    EXPECT_EQ(ordering::RunKingReplySteps<Member>(b, call, list, result), ordering::TSectionFlow::Next);
    return {call.coarseScore - coarse, call.fineScore - fine, static_cast<BYTE>(call.oneSquareBlocks - blocks)};
}

struct TCase {
    const char* fen;
    const char* reply;
    DWORD heuristics;
    WORD status;
    int plies;
    int coarse, fine;
    const char* why;
};

void ExpectCases(std::initializer_list<TCase> cases)
{
    for (const TCase& c : cases) {
        const TScores s = RateKingReply(c.fen, c.reply, c.heuristics, c.status, c.plies);
        EXPECT_EQ(s.coarse, c.coarse) << c.fen << " " << c.reply << ": " << c.why;
        EXPECT_EQ(s.fine, c.fine) << c.fen << " " << c.reply << ": " << c.why;
        EXPECT_EQ(s.blocks, 1) << c.fen << " " << c.reply;
    }
}

constexpr const char* kCornerKing = "8/8/8/8/8/8/8/k6K b - - 0 1";
constexpr const char* kKingB2 = "8/8/8/8/8/8/1k6/7K b - - 0 1";

TEST(KingReplyEdge, KeepKingOnTheEdgeAndWithinTheNextEdge)
{
    ExpectCases({
        // Edge step alone (no status bits): corner 8, edge 4, one step off 0.
        {kCornerKing, "a1b2", 0, 0, kFar, 0, -8, "edge step 0 - 8"},
        {kCornerKing, "a1b1", 0, 0, kFar, 0, -4, "edge step 4 - 8"},
        // SH_KEEPKINGONTHEEDGE: leaving the edge costs E[a] + E[1] + 4 more; a step along it nothing.
        {kCornerKing, "a1b2", SH_KEEPKINGONTHEEDGE, 0, kFar, 0, -12, "-4 and the edge step"},
        {kCornerKing, "a1b1", SH_KEEPKINGONTHEEDGE, 0, kFar, 0, -4, "along the edge"},
        // SH_KEEPKINGWITHINEXTEDGE: b2 (ring 1) to c3 (ring 2) costs E[b] + E[2] + 2 = 4.
        {kKingB2, "b2c3", 0, 0, kFar, 0, -1, "edge step -1 - 0"},
        {kKingB2, "b2c3", SH_KEEPKINGWITHINEXTEDGE, 0, kFar, 0, -5, "-4 and the edge step"},
        {kKingB2, "b2a1", SH_KEEPKINGWITHINEXTEDGE, 0, kFar, 0, 8, "towards the edge: only the edge step"},
    });
}

TEST(KingReplyEdge, TheEdgeStepByTheStatusBits)
{
    const WORD chosen = kStatusChosenByMaterial, low = kStatusLowMaterial;
    ExpectCases({
        // Status 0x2: edge 12 -> one step off 0: r = -12, pushed to -20.
        {"7K/8/8/8/k7/8/8/8 b - - 0 1", "a4b4", 0, chosen, kFar, 0, -20, "r = -12"},
        // Corner 20 -> plain edge 12: r = -8, pushed to -16.
        {kCornerKing, "a1a2", 0, chosen, kFar, 0, -16, "r = -8"},
        // One step off -> edge: r = 12, pushed to 20; after taking a knight the gain is dropped.
        {"7K/8/8/8/1k6/8/7R/8 b - - 0 1", "b4a4", 0, chosen, kFar, 0, 20, "r = 12"},
        {"7K/8/8/8/Nk6/8/7R/8 b - - 0 1", "b4a4", 0, chosen, kFar, 0, 0, "captured class 2"},
        // Along the edge r = 0: the coarse score falls by 2 unless White keeps two heavy pieces.
        {"7K/8/8/8/8/8/k7/8 b - - 0 1", "a2a3", 0, chosen, kFar, -2, 0, "r = 0 on the edge"},
        {"7K/8/8/8/8/8/k7/5RR1 b - - 0 1", "a2a3", 0, chosen, kFar, 0, 0, "two rooks"},
        // Status 0x8: corner 3, edge 1.
        {kCornerKing, "a1a2", 0, low, kFar, 0, -2, "3 -> 1"},
        {kCornerKing, "a1a2", 0, 0, kFar, 0, -4, "the twin without status bits: 8 -> 4"},
    });
}

TEST(KingReplyEdge, FlightSquaresUnderTheSurroundedKing)
{
    const DWORD surrounded = SH_ASSERTBLACKKINGSURROUNDED;
    ExpectCases({
        // The rook on a4 leaves e5 five flights; e6 has eight: 2 x (5 - 8). The edge step +1 is
        // not added off the edge under the heuristic.
        {"8/8/8/4k3/R7/8/8/7K b - - 0 1", "e5e6", surrounded, 0, kFar, 0, -6, "gains three flights"},
        {"8/8/8/4k3/R7/8/8/7K b - - 0 1", "e5e6", 0, 0, kFar, 0, 1, "twin: only the edge step"},
        // A quiet step into the corner: 8 flights down to 3 gives +10, the edge step +8 (edge square).
        {"7R/8/8/8/8/8/1k6/7K b - - 0 1", "b2a1", surrounded, 0, kFar, 0, 18, "quiet loss of flights"},
        // The same loss by a capture is not penalised (6 flights with the knight, 3 after).
        {"7R/8/8/8/8/8/1k6/N6K b - - 0 1", "b2a1", surrounded, 0, kFar, 0, 8, "capture"},
    });
}

TEST(KingReplyEdge, TheLoneWhitePawn)
{
    const WORD bare = kStatusBareBlackKing;
    ExpectCases({
        // Towards the square in front of the pawn on e4 (e5): D(g6) 5 -> D(f6) 3; D(g7) 6 -> 3.
        {"N7/8/6k1/8/4P3/8/8/K7 b - - 0 1", "g6f6", 0, bare, kFar, 0, -2, "5 -> 3"},
        {"N7/6k1/8/8/4P3/8/8/K7 b - - 0 1", "g7f6", 0, bare, kFar, 0, -3, "6 -> 3"},
        // The twin without the status bit: only the edge step (-1 from ring 1 to ring 2).
        {"N7/8/6k1/8/4P3/8/8/K7 b - - 0 1", "g6f6", 0, 0, kFar, 0, -1, "edge step"},
        // The king takes the pawn while White keeps two minor pieces: -1. (With one minor piece
        // the capture leaves no mate and refutes before the steps run.)
        {"8/8/8/3k4/4P3/8/8/KNB5 b - - 0 1", "d5e4", 0, bare, kFar, -1, 0, "two minor pieces"},
    });
}

TEST(KingReplyEdge, TheMarkedRookPawnAndTheKingCentreMark)
{
    // The change of the king's distance score to White's last pawn (h2 here).
    const char* fen = "8/8/8/8/3k4/8/7P/7K b - - 0 1";
    matesearch::TSearchSetup probe;
    ASSERT_TRUE(probe.SetUp(fen, 10, 2));
    probe.root.m_shPliesLeft = 20;
    const int before = static_cast<signed char>(GetBlackKingDistanceScore(probe.root, 7, 1));
    TChessboard* after = PrepareChildSlot(probe.root);
    TMove step = matesearch::ParseCoordinates("d4e3");
    ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, step)), BLACK_MOVE_REFUSED);
    const int now = static_cast<signed char>(GetBlackKingDistanceScore(*after, 7, 1));
    const TTweak mark = [](const TChessboard& b, TOrderingCall& call) {
        const_cast<TChessboard&>(b).m_wPositionBits |= kMarkWrongBishop;
        call.markedPawnFile = 7;
        call.markedPawnRank = 1;
        call.markedPawnScore = GetBlackKingDistanceScore(b, 7, 1);
    };
    const TScores plain = RateKingReply(fen, "d4e3");
    const TScores marked = RateKingReply(fen, "d4e3", 0, 0, kFar, mark);
    EXPECT_EQ(marked.coarse - plain.coarse, now - before);
    EXPECT_EQ(marked.fine, plain.fine);

    // The king-centre mark: nothing changes in the full members, but the block count rises;
    // the reduced members run the group whatever the mark.
    const TTweak centre = [](const TChessboard&, TOrderingCall& call) { call.bKingCentreMark = true; };
    const TScores skipped = RateKingReply(kCornerKing, "a1b2", 0, 0, kFar, centre);
    EXPECT_EQ(skipped.coarse, 0);
    EXPECT_EQ(skipped.fine, 0);
    EXPECT_EQ(skipped.blocks, 1);
    const TScores reduced = RateKingReply<ReducedMember>(kCornerKing, "a1b2", 0, 0, kFar, centre);
    EXPECT_EQ(reduced.fine, -8);
    EXPECT_EQ(reduced.blocks, 1);
}

TEST(KingReplyEdge, TheReducedMembersSkipTheFlightSquares)
{
    const TScores s =
        RateKingReply<ReducedMember>("8/8/8/4k3/R7/8/8/7K b - - 0 1", "e5e6", SH_ASSERTBLACKKINGSURROUNDED);
    EXPECT_EQ(s.coarse, 0);
    EXPECT_EQ(s.fine, 0);
}

TEST(KingReplyNeighbourhood, AnUndefendedWhiteManNextToTheNewSquare)
{
    ExpectCases({
        // The knight on d6 is next to d5 and two steps from d4, and nothing guards it.
        {"8/8/3N4/8/3k4/8/8/7K b - - 0 1", "d4d5", 0, 0, kFar, -1, 0, "knight left unguarded"},
        // Guarded by the white king on e7: nothing.
        {"8/4K3/3N4/8/3k4/8/8/8 b - - 0 1", "d4d5", 0, 0, kFar, 0, 0, "guarded knight"},
    });
    // The reduced members have no scan.
    const TScores reduced = RateKingReply<ReducedMember>("8/8/3N4/8/3k4/8/8/7K b - - 0 1", "d4d5");
    EXPECT_EQ(reduced.coarse, 0);
}

TEST(KingReplyNeighbourhood, ARaceWinningPawnFreedFromItsPin)
{
    // The rook on a2 pins the b2 pawn to the king on d2; the king steps off the rank.
    // Within the mid horizon the promotion checks are not made.
    const TTweak racing = [](const TChessboard&, TOrderingCall& call) {
        call.raceWinningPawns.Clear();
        call.raceWinningPawns.AddUnique(static_cast<BYTE>(Sq("b2")));
    };
    const char* pinned = "8/8/8/8/8/8/Rp1k4/7K b - - 0 1";
    const char* free = "8/8/8/8/8/8/1p1k4/7K b - - 0 1";
    struct Case {
        const char* fen;
        const char* reply;
        int fine;
        const char* why;
    };
    const Case cases[] = {
        // To c3: b1 is not next to c3, V = 0: -2. With a racing pawn against one white
        // figure the edge step is 0 (the king keeps more than one flight square).
        {pinned, "d2c3", -2, "V = 0"},
        // To c1: b1 is next to c1 and is the whole path, V = 2: -4.
        {pinned, "d2c1", -4, "V = 2"},
        // The twins without the rook: no pin, no racing flag; only the edge step (-1, +4).
        {free, "d2c3", -1, "twin without the pin"},
        {free, "d2c1", 4, "twin without the pin"},
    };
    for (const Case& c : cases) {
        const TScores s = RateKingReply(c.fen, c.reply, 0, 0, kMid, racing);
        EXPECT_EQ(s.coarse, 0) << c.fen << " " << c.reply;
        EXPECT_EQ(s.fine, c.fine) << c.fen << " " << c.reply << ": " << c.why;
    }
}

TEST(KingReplyNeighbourhood, TheKingStepsInFrontOfAStoppedPawn)
{
    // The d5 pawn loses its race (both knights cover d3); the king steps in front of it
    // while White has two minor pieces and nothing stands below on the files c-e: +2.
    const TTweak noLists = [](const TChessboard&, TOrderingCall& call) {
        call.raceWinningPawns.Clear();
        call.raceFlaggedPawns.Clear();
        call.bRacingPawns = false;
    };
    const char* fen = "7K/8/8/3p4/4k3/8/8/2N1N3 b - - 0 1";
    const TScores blocking = RateKingReply(fen, "e4d4", 0, 0, kFar, noLists);
    EXPECT_EQ(blocking.coarse, 0);
    EXPECT_EQ(blocking.fine, 2);
    // Beside the pawn instead: the king was next to it already, nothing.
    const TScores beside = RateKingReply(fen, "e4e5", 0, 0, kFar, noLists);
    EXPECT_EQ(beside.coarse, 0);
    EXPECT_EQ(beside.fine, 0);
}

TEST(KingReplyNeighbourhood, AFigureLeftBehindThatWhiteWins)
{
    ExpectCases({
        // The knight on c4 loses its only guard; the bishop on e2 attacks it. Without queens
        // and rooks a knight counts 3.
        {"8/8/8/8/2nk4/8/4B3/7K b - - 0 1", "d4e5", 0, 0, kFar, 3, 0, "class 3"},
        {"R7/8/8/8/2nk4/8/4B3/7K b - - 0 1", "d4e5", 0, 0, kFar, 2, 0, "with a rook: class 2"},
        {"8/8/8/1p6/2nk4/8/4B3/7K b - - 0 1", "d4e5", 0, 0, kFar, 0, 0, "the pawn on b5 keeps it"},
    });
}

TEST(KingReplyChecks, ThePawnEscortOfTheRaceWinningPawn)
{
    // One race-winning pawn on b2 (weight 8), White with one rook: the king from d3
    // (distance 2: Dist 8) to c2 (Dist 0, Adj 8, b1 next to c2: Front 8):
    // (0 - 8) / 8 - 8 / 4 - 8 / 4 = -5. The near twin fails the few-white-figures test.
    const char* fen = "7R/8/8/8/8/3k4/1p6/7K b - - 0 1";
    const auto racing = [](bool bFew) {
        return [bFew](const TChessboard&, TOrderingCall& call) {
            call.raceWinningPawns.Clear();
            call.raceWinningPawns.AddUnique(static_cast<BYTE>(Sq("b2")));
            call.raceFlaggedPawns.Clear();
            call.bFewWhiteFigures = bFew;
        };
    };
    const TScores escorted = RateKingReply(fen, "d3c2", 0, 0, kFar, racing(true));
    const TScores twin = RateKingReply(fen, "d3c2", 0, 0, kFar, racing(false));
    EXPECT_EQ(escorted.coarse, twin.coarse);
    EXPECT_EQ(escorted.fine - twin.fine, -5);
    // Both lists empty: nothing, whatever the few-white-figures test says.
    const auto none = [](bool bFew) {
        return [bFew](const TChessboard&, TOrderingCall& call) {
            call.raceWinningPawns.Clear();
            call.raceFlaggedPawns.Clear();
            call.bFewWhiteFigures = bFew;
        };
    };
    const TScores empty = RateKingReply(fen, "d3c2", 0, 0, kFar, none(true));
    const TScores emptyTwin = RateKingReply(fen, "d3c2", 0, 0, kFar, none(false));
    EXPECT_EQ(empty.coarse, emptyTwin.coarse);
    EXPECT_EQ(empty.fine, emptyTwin.fine);
}

TEST(KingReplyChecks, SafeChecksUnderSaveQueenRook)
{
    ExpectCases({
        // No white check at all after Ke5: -3 on the fine score (Black has no queen).
        {"8/8/8/3k4/8/8/P7/7K b - - 0 1", "d5e5", SH_SAVEQUEENROOK, 0, kFar, 0, -3, "no safe check"},
        // With a black queen the coarse score falls by 2 instead.
        {"1q6/8/8/3k4/8/8/P7/7K b - - 0 1", "d5e5", SH_SAVEQUEENROOK, 0, kFar, -2, 0, "black queen"},
        // Ra5+ and Re1+ are safe: nothing.
        {"8/8/8/3k4/8/8/P7/R6K b - - 0 1", "d5e5", SH_SAVEQUEENROOK, 0, kFar, 0, 0, "safe check"},
    });
}

TEST(KingReplyChecks, SoundChecksUnderFindForcedMate)
{
    ExpectCases({
        // No check: B - 3.
        {"8/8/8/3k4/8/8/P7/7K b - - 0 1", "d5e5", SH_FINDFORCEDMATE, 0, kFar, -3, 0, "no sound check"},
        // d4-d5 would hit e6 (the check itself is not sound: Kxd5): B - 1; the edge step -1.
        {"8/4k3/8/8/3P4/8/8/7K b - - 0 1", "e7e6", SH_FINDFORCEDMATE, 0, kFar, -1, -1, "pawn strike"},
        {"8/4k3/8/8/8/8/P7/7K b - - 0 1", "e7e6", SH_FINDFORCEDMATE, 0, kFar, -3, -1, "twin without it"},
        // Two sound rook checks (Ra5+, Re1+): B + 2.
        {"8/8/8/3k4/8/8/8/R6K b - - 0 1", "d5e5", SH_FINDFORCEDMATE, 0, kFar, 2, 0, "two sound checks"},
        // One sound check (Ra5+; the king on c1 blocks Re1) leaving six flights, no white queen:
        // it counts as none.
        {"8/8/8/3k4/8/8/8/R1K5 b - - 0 1", "d5e5", SH_FINDFORCEDMATE, 0, kFar, -3, 0, "one check, six flights"},
    });
}

TEST(KingReplyChecks, TheMoveListFieldsArePutBack)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/3k4/8/8/8/R6K b - - 0 1", 10, 2));
    TChessboard& b = setup.root;
    b.m_shPliesLeft = b.m_shPliesAtStart = kFar;
    b.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    TMove theirs[3] = {};
    for (int ply = 0; ply <= kFar; ++ply) {
        setup.context->m_plyMoves.ListMoves(ply, theirs, 3);
    }
    TMove list[2] = {matesearch::ParseCoordinates("d5e5"), matesearch::ParseCoordinates("d5c4")};
    EXPECT_EQ((SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(b, 2, list)), 2);
    for (int ply = 0; ply <= kFar; ++ply) {
        EXPECT_EQ(setup.context->m_plyMoves.MoveCount(ply), 3) << ply;
        EXPECT_EQ(setup.context->m_plyMoves.MoveList(ply), theirs) << ply;
    }
}

} // namespace
