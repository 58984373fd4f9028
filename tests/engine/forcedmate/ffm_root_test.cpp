// The FindForcedMate roots: what decides the hint move at once, the shapes
// of the levels, and the sound forms of the reply loop (a reply the
// standard-search fallback mates is one mated reply, an interrupted search
// is no verdict, the pre-stage searches the hint alone). Chess truth from
// the plain minimax.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_root.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/ffm_root_steps.h"
#include "engine/forcedmate/root_candidates.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/temp_folder.h"
#include "problems/scheduler_state.h"
#include "registers/temporary/aggregated_register.h"

using enum TSearchResult;

namespace {

using namespace ffmroot;
using matesearch::ParseCoordinates;

// A root of the position as the pass gives it: the hint in the context, the
// forced-mate flag in the mask.
struct TRoot {
    matesearch::TSearchSetup setup;

    bool SetUp(const char* fen, int n, const char* hint)
    {
        if (!setup.SetUp(fen, n, 1))
            return false;
        TChessboard& R = setup.root;
        R.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        R.m_dwHeurParams = ComputeHeurParams(R);
        Context().m_forcedMateState.RecordForcedMateFirstMove(ParseCoordinates(hint));
        return true;
    }
    TChessboard& Board() { return setup.root; }
    TSearchContext& Context() { return *setup.context; }
    // The hint as the only candidate, handed over as a multithreading level does.
    void HandOverHint()
    {
        m_handed[0] = Context().m_forcedMateState.ForcedMateFirstMove();
        Context().m_handOver.HandOverMoves(m_handed, 1, 2);
    }

    TMove m_handed[1] = {};
};

// The position after the hint and the given replies, for the reply loop.
struct TReplies {
    TChessboard* afterHint = nullptr;
    std::vector<TMove> list;
};

TReplies AfterHint(TRoot& root, const char* hint, std::initializer_list<const char*> replies)
{
    TReplies r;
    r.afterHint = matesearch::Play(root.Board(), hint);
    for (const char* reply : replies)
        r.list.push_back(ParseCoordinates(reply));
    return r;
}

TSearchResult AnswerNoMate(TChessboard&, WORD) { return SEARCH_NO_MATE; }
TSearchResult AnswerMate(TChessboard&, WORD) { return SEARCH_MATE; }
TSearchResult AnswerInterrupted(TChessboard&, WORD) { return SEARCH_INTERRUPTED; }

TEST(FFMRootTest, AHintThatMatesAtOnceIsAKeyAtEveryLevelThatListsIt)
{
    // Rh8 mates; the minimax agrees. The logging root writes its analysis
    // log into a folder of its own.
    const support::TTempProgramFolder logFolder("ffm_root_hint");
    const char* fen = "k7/8/1K6/8/8/8/8/7R w - - 0 1";
    for (int level : {0, 2, 5, 9}) {
        SCOPED_TRACE(level);
        TRoot root;
        ASSERT_TRUE(root.SetUp(fen, 2, "h1h8"));
        TChessboard* after = matesearch::Play(root.Board(), "h1h8");
        ASSERT_NE(after, nullptr);
        ASSERT_TRUE(bruteforce::BlackLosesWithin(*after, 1));
        root.HandOverHint();
        const TSearchResult r = level == 0 ? FindMateFFMRoot<0, 1, false>(root.Board(), 0x7FFF)
                       : level == 2 ? FindMateFFMRoot<2, 0, false>(root.Board(), 0x7FFF)
                       : level == 5 ? FindMateFFMRoot<5, -1, false>(root.Board(), 0x7FFF)
                                    : FindMateFFMRoot<9, -1, true>(root.Board(), 0x7FFF);
        EXPECT_EQ(r, SEARCH_MATE);
        EXPECT_EQ(root.Context().m_handOver.HandOverMode(), 0) << "the hand-over is consumed";
    }
}

TEST(FFMRootTest, AQuietHintAtLevelZeroAndAStalematingHintGiveZero)
{
    {
        // Level 0 searches checks only: the quiet rook move is skipped even when handed over.
        TRoot root;
        ASSERT_TRUE(root.SetUp("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2, "h1h7"));
        root.HandOverHint();
        EXPECT_EQ((FindMateFFMRoot<0, 0, false>(root.Board(), 0x7FFF)), SEARCH_NO_MATE);
    }
    {
        // Rb7 leaves the black king without a move and out of check.
        TRoot root;
        ASSERT_TRUE(root.SetUp("k7/8/1K6/8/8/8/8/1R6 w - - 0 1", 2, "b1b7"));
        TChessboard* after = matesearch::Play(root.Board(), "b1b7");
        ASSERT_NE(after, nullptr);
        TMove replies[kMaxMoves];
        ASSERT_EQ(GenerateLegalBlackMoves(*after, replies), 0);
        ASSERT_FALSE(bruteforce::IsAttackedByWhite(*after, after->BlackKingSquare()));
        root.HandOverHint();
        EXPECT_EQ((FindMateFFMRoot<3, -1, false>(root.Board(), 0x7FFF)), SEARCH_NO_MATE);
    }
}

TEST(FFMRootTest, TheRootPutsBackWhatItChanges)
{
    TRoot root;
    ASSERT_TRUE(root.SetUp("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2, "h1h8"));
    TSearchContext& X = root.Context();
    TChessboard& R = root.Board();
    TMove published[2] = {};
    X.m_plyMoves.ListMoves(R.m_shPliesLeft, published, 2);
    X.m_forcedMateState.SetForcedMateLevel(1);
    const DWORD mask = R.m_dwSpecialHeuristics;
    const DWORD params = R.m_dwHeurParams;
    // A reorder at the root's own level is served in the root's list.
    R.m_pProblem->Run().m_schedulerState.RequestReorder(kAllBranches, R.m_shPliesLeft, 1);
    root.HandOverHint();
    EXPECT_EQ((FindMateFFMRoot<1, 1, false>(R, 0x7FFF)), SEARCH_MATE);
    EXPECT_EQ(X.m_plyMoves.MoveCount(R.m_shPliesLeft), 2);
    EXPECT_EQ(X.m_plyMoves.MoveList(R.m_shPliesLeft), published);
    EXPECT_EQ(X.m_forcedMateState.ForcedMateLevel(), 1);
    EXPECT_EQ(R.m_dwSpecialHeuristics, mask);
    EXPECT_EQ(R.m_dwHeurParams, params);
}

// The fallback fault: after Rxa5 Black's king moves are mated by the
// standard search (the fallback applies: Black's queen is gone, Black has no
// officer), but bxc1=Q escapes. A loop that took the first fallback mate
// for the whole move would make Rxa5 a key of this mate in three.
TEST(FFMRootTest, AReplyTheFallbackMatesIsOneMatedReplyAndTheLoopGoesOn)
{
    const char* fen = "7k/8/5K2/qR6/8/8/1p6/2R5 w - - 0 1";
    TRoot root;
    ASSERT_TRUE(root.SetUp(fen, 3, "b5a5"));
    ASSERT_GT(bruteforce::CountRepliesEscapingMate(root.Board(), ParseCoordinates("b5a5"), 2), 0) << "Rxa5 is no key";
    TReplies r = AfterHint(root, "b5a5", {"h8h7", "b2c1q"});
    ASSERT_NE(r.afterHint, nullptr);
    const TMove hint = ParseCoordinates("b5a5");
    {
        // Kh7 alone: the fallback mates it.
        TChessboard* afterReply = matesearch::Play(*r.afterHint, "h8h7");
        ASSERT_NE(afterReply, nullptr);
        ASSERT_TRUE(bruteforce::WhiteMatesIn(*afterReply, 2));
        TMove one[1] = {r.list[0]};
        EXPECT_EQ(SearchRootReplies(root.Board(), hint, *r.afterHint, one, 1, {&AnswerNoMate, nullptr}, false, false),
                  TRootVerdict::Mates);
    }
    r.afterHint = matesearch::Play(root.Board(), "b5a5");
    EXPECT_EQ(SearchRootReplies(root.Board(), hint, *r.afterHint, r.list.data(), 2, {&AnswerNoMate, nullptr}, false, false),
              TRootVerdict::Fails);
}

// The reorder fault: a node given up for a reorder above it answers
// interrupted. Counted as a mated reply it would make any move a key; here
// the non-key first move of a two-mover stays undecided.
TEST(FFMRootTest, AnInterruptedReplyIsNoVerdictAndTheRootAnswersZero)
{
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    const auto& row = rows.front();
    TRoot root;
    ASSERT_TRUE(root.SetUp(row.fen.c_str(), 2, "a1a1"));
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(root.Board(), moves);
    const TMove* nonKey = nullptr;
    for (BYTE i = 0; i < count && nonKey == nullptr; ++i)
        if (!matesearch::IsKey(row, moves[i]) && bruteforce::CountRepliesEscapingMate(root.Board(), moves[i], 1) > 0)
            nonKey = &moves[i];
    ASSERT_NE(nonKey, nullptr);
    TChessboard* after = PrepareChildSlot(root.Board());
    TMove played = *nonKey;
    ASSERT_TRUE(MakeWhiteMove(*after, played));
    TMove replies[kReplyCapacity];
    const int n = CollectRootReplies(*after, replies);
    ASSERT_GT(n, 0);
    EXPECT_EQ(SearchRootReplies(root.Board(), *nonKey, *after, replies, n, {&AnswerInterrupted, nullptr}, false, false),
              TRootVerdict::Interrupted);
    EXPECT_EQ(RootAnswer(TRootVerdict::Interrupted), 0);
    // With the level-3 retry the interrupted answer stands as well.
    EXPECT_EQ(SearchRootReplies(root.Board(), *nonKey, *after, replies, n, {&AnswerNoMate, &AnswerInterrupted}, true, false),
              TRootVerdict::Interrupted);
}

TEST(FFMRootTest, AReorderAboveTheRootEndsItWithZero)
{
    const auto rows = matesearch::LoadDirectMates(2);
    const auto& row = rows.front();
    TRoot root;
    ASSERT_TRUE(root.SetUp(row.fen.c_str(), 2, "a1a1"));
    TChessboard& R = root.Board();
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(R, moves);
    for (BYTE i = 0; i < count; ++i) {
        if (matesearch::IsKey(row, moves[i]))
            continue;
        SCOPED_TRACE(matesearch::MoveCoordinates(moves[i]));
        root.Context().m_forcedMateState.RecordForcedMateFirstMove(moves[i]);
        root.HandOverHint();
        // One ply above the root: the level the text would answer 1 for.
        R.m_pProblem->Run().m_schedulerState.RequestReorder(kAllBranches, static_cast<std::uint16_t>(R.m_shPliesLeft + 1), 1);
        EXPECT_EQ((FindMateFFMRoot<4, 0, false>(R, 0x7FFF)), SEARCH_NO_MATE);
        R.m_pProblem->Run().m_schedulerState.SetNormal();
    }
}

// Writes a reorder request for the root's own plies at the root's poll and
// notes the entries for those plies at the next poll, inside the search of
// the hint.
class TReorderAtTheRootsPoll {
public:
    TReorderAtTheRootsPoll(TRoot& root, std::uint8_t action)
        : m_state(root.Board().m_pProblem->Run().m_schedulerState), m_context(root.Context()),
          m_plies(root.Board().m_shPliesLeft), m_action(action)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TReorderAtTheRootsPoll() { m_state.SetPollObserver(nullptr, nullptr); }
    TReorderAtTheRootsPoll(const TReorderAtTheRootsPoll&) = delete;
    TReorderAtTheRootsPoll& operator=(const TReorderAtTheRootsPoll&) = delete;

    bool Noted() const { return m_bNoted; }
    const TMove* List() const { return m_pList; }
    BYTE Count() const { return m_nCount; }
    const TMove& First() const { return m_first; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t plies)
    {
        auto& self = *static_cast<TReorderAtTheRootsPoll*>(user);
        if (!self.m_bWritten && plies == self.m_plies) {
            state.RequestReorder(self.m_context.m_placement.BranchId(), self.m_plies, self.m_action);
            self.m_bWritten = true;
        } else if (self.m_bWritten && !self.m_bNoted && plies < self.m_plies) {
            self.m_pList = self.m_context.m_plyMoves.MoveList(self.m_plies);
            self.m_nCount = self.m_context.m_plyMoves.MoveCount(self.m_plies);
            if (self.m_pList != nullptr && self.m_nCount > 0)
                self.m_first = self.m_pList[0];
            self.m_bNoted = true;
        }
    }

    TSchedulerState& m_state;
    const TSearchContext& m_context;
    const WORD m_plies;
    const std::uint8_t m_action;
    bool m_bWritten = false;
    bool m_bNoted = false;
    const TMove* m_pList = nullptr;
    BYTE m_nCount = 0;
    TMove m_first;
};

// A reorder request served at the root's poll: with action 0, or with the
// hint at the first index, the list and the entries for the root's plies
// stay as they stood (here, a list its caller published); a swap at a later
// index writes the root's reordered list there, the hint first. The hint is
// a first move brute force shows to fail, so that the nodes below it poll.
TEST(FFMRootTest, ASkipOrAReorderAtTheFirstIndexLeavesTheEntriesForTheRootsPlies)
{
    const auto rows = matesearch::LoadDirectMates(4);
    ASSERT_FALSE(rows.empty());
    const auto& row = rows.front();
    matesearch::TSearchSetup moves;
    ASSERT_TRUE(moves.SetUp(row.fen, row.n, 1));
    TMove legal[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(moves.root, legal);
    std::vector<TMove> failing;
    for (BYTE i = 0; i < count && failing.size() < 2; ++i)
        if (!matesearch::IsKey(row, legal[i]) && bruteforce::CountRepliesEscapingMate(moves.root, legal[i], row.n - 1) > 0)
            failing.push_back(legal[i]);
    ASSERT_EQ(failing.size(), 2u);
    const TMove hint = failing[0];
    const TMove other = failing[1];
    struct Case {
        bool bHintFirst;
        std::uint8_t action;
        bool bWritten;
    };
    for (const Case c : {Case{true, 1, false}, Case{false, 0, false}, Case{false, 1, true}}) {
        const std::string what = std::string(c.bHintFirst ? "hint first" : "hint second") + ", action " +
                                 std::to_string(c.action);
        TRoot root;
        ASSERT_TRUE(root.SetUp(row.fen.c_str(), row.n, matesearch::MoveCoordinates(hint).c_str()));
        TChessboard& R = root.Board();
        TSearchContext& X = root.Context();
        TMove published[3] = {};
        X.m_plyMoves.ListMoves(R.m_shPliesLeft, published, 3);
        TMove handed[2] = {c.bHintFirst ? hint : other, c.bHintFirst ? other : hint};
        X.m_handOver.HandOverMoves(handed, c.bHintFirst ? 1 : 2, 2);
        const TReorderAtTheRootsPoll request(root, c.action);
        const TSearchResult answer = FindMateFFMRoot<3, 1, false>(R, 0x7FFF);
        EXPECT_EQ(answer, SEARCH_NO_MATE) << what;
        ASSERT_TRUE(request.Noted()) << what << ": no poll below the root after its own";
        if (c.bWritten) {
            EXPECT_NE(request.List(), published) << what;
            EXPECT_EQ(request.Count(), 2) << what;
            EXPECT_TRUE(IsSameMove(request.First(), hint)) << what;
        } else {
            EXPECT_EQ(request.List(), published) << what;
            EXPECT_EQ(request.Count(), 3) << what;
        }
    }
}

TEST(FFMRootTest, EveryReplyMatedMakesAKeyAndAnEscapeFailsIt)
{
    TRoot root;
    ASSERT_TRUE(root.SetUp("7k/8/5K2/qR6/8/8/1p6/2R5 w - - 0 1", 3, "b5a5"));
    TReplies r = AfterHint(root, "b5a5", {});
    ASSERT_NE(r.afterHint, nullptr);
    TMove replies[kReplyCapacity];
    const int n = CollectRootReplies(*r.afterHint, replies);
    EXPECT_EQ(SearchRootReplies(root.Board(), ParseCoordinates("b5a5"), *r.afterHint, replies, n, {&AnswerMate, nullptr},
                                false, false),
              TRootVerdict::Mates);
}

TEST(FFMRootTest, ThePreStageIsDueOnlyAfterWhiteTookTheBlackQueen)
{
    TRoot root;
    ASSERT_TRUE(root.SetUp("k7/8/1K6/3q4/8/8/8/3R4 w - - 0 1", 4, "a1a1"));
    TChessboard& G = root.Board();
    TSearchContext& X = root.Context();
    X.m_solveFlags.SetHeuristicsFallback(1);
    EXPECT_FALSE(IsPreStageDue(G)) << "no parent";
    // White takes the queen, Black's king steps aside: the root after them.
    TChessboard* P = matesearch::Play(G, "d1d5");
    ASSERT_NE(P, nullptr);
    TChessboard* R = matesearch::Play(*P, "a8b8");
    ASSERT_NE(R, nullptr);
    EXPECT_TRUE(IsPreStageDue(*R));
    X.m_solveFlags.SetHeuristicsFallback(0);
    EXPECT_FALSE(IsPreStageDue(*R)) << "the heuristic fallback is off";
    X.m_solveFlags.SetHeuristicsFallback(1);
    // A quiet white move before Black's reply.
    TChessboard* Q = matesearch::Play(G, "d1e1");
    ASSERT_NE(Q, nullptr);
    TChessboard* S = matesearch::Play(*Q, "d5d4");
    ASSERT_NE(S, nullptr);
    EXPECT_FALSE(IsPreStageDue(*S));
}

// The pre-stage fault on a real position: White has just taken Black's
// queen and mates at once with Rd8, but the hint is a rook move that mates
// in no fewer than four. The pre-stage node with its own candidates finds
// Rd8 (a key for whatever hint the pass was asked about); given the hint
// alone it finds nothing, and the root does not make the hint a key.
TEST(FFMRootTest, ThePreStageMateOfAnotherMoveDoesNotMakeTheHintAKey)
{
    TRoot root;
    ASSERT_TRUE(root.SetUp("k7/8/1K6/3q4/8/8/8/3R4 w - - 0 1", 3, "a1a1"));
    TChessboard& G = root.Board();
    TSearchContext& X = root.Context();
    X.m_solveFlags.SetHeuristicsFallback(1);
    TChessboard* P = matesearch::Play(G, "d1d5");
    ASSERT_NE(P, nullptr);
    TChessboard* R = matesearch::Play(*P, "a8b8");
    ASSERT_NE(R, nullptr);
    ASSERT_TRUE(IsPreStageDue(*R));
    ASSERT_TRUE(bruteforce::BlackLosesWithin(*matesearch::Play(*R, "d5d8"), 1));
    // A rook move that does not mate within the root's two moves.
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(*R, moves);
    const TMove* hint = nullptr;
    for (BYTE i = 0; i < count && hint == nullptr; ++i)
        if (R->m_aBoard[moves[i].from] == WHITE_ROOK && bruteforce::CountRepliesEscapingMate(*R, moves[i], 1) > 0)
            hint = &moves[i];
    ASSERT_NE(hint, nullptr);
    SCOPED_TRACE(matesearch::MoveCoordinates(*hint));
    constexpr TFFMVariant kPreStage{2, -1, false, true, false, -11};
    EXPECT_EQ(RunFindMateFFM(kPreStage, *R, 0x7FFF), SEARCH_MATE) << "the node on its own candidates mates";
    // Handing the node the hint alone is not enough: at this depth it
    // answers from its mate test of the whole position.
    TMove only[1] = {*hint};
    X.m_handOver.HandOverMoves(only, 1, 2);
    EXPECT_EQ(RunFindMateFFM(kPreStage, *R, 0x7FFF), SEARCH_MATE);
    X.m_handOver.ConsumeHandOver();
    X.m_handOver.ForgetHandedMoves();
    X.m_forcedMateState.RecordForcedMateFirstMove(*hint);
    EXPECT_EQ((FindMateFFMRoot<7, -1, false>(*R, 0x7FFF)), SEARCH_NO_MATE);
    EXPECT_EQ((FindMateFFMRoot<9, 1, false>(*R, 0x7FFF)), SEARCH_NO_MATE);
    // The mating move itself is a key through the pre-stage.
    X.m_forcedMateState.RecordForcedMateFirstMove(ParseCoordinates("d5d8"));
    EXPECT_EQ((FindMateFFMRoot<8, 0, false>(*R, 0x7FFF)), SEARCH_MATE);
}

// A hint the pre-stage mates is stored as the root's mate, as the pre-stage
// member's mate exit and the root's own hint path store it: deep in a longer
// problem, the temporary register holds the root afterwards.
TEST(FFMRootTest, APreStageMateIsStoredAsTheRootsMate)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/1K6/3q4/8/8/8/3R4 w - - 0 1", 3, 1, 11));
    TChessboard& G = setup.root;
    G.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    G.m_dwHeurParams = ComputeHeurParams(G);
    TSearchContext& X = *setup.context;
    X.m_solveFlags.SetHeuristicsFallback(1);
    TChessboard* P = matesearch::Play(G, "d1d5");
    ASSERT_NE(P, nullptr);
    TChessboard* R = matesearch::Play(*P, "a8b8");
    ASSERT_NE(R, nullptr);
    ASSERT_TRUE(IsPreStageDue(*R));
    ASSERT_GE(R->m_shPliesLeft, 3);
    ASSERT_TRUE(bruteforce::BlackLosesWithin(*matesearch::Play(*R, "d5d8"), 1));
    const TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg->GetCount(), 0u);
    X.m_forcedMateState.RecordForcedMateFirstMove(ParseCoordinates("d5d8"));
    EXPECT_EQ((FindMateFFMRoot<8, 0, false>(*R, 0x7FFF)), SEARCH_MATE);
    EXPECT_EQ(reg->GetCount(), 1u) << "the root's mate is stored";
}

// The pre-stage searches the hint only where the pre-stage node's own list
// (the level-2 candidates) holds it: a hint that mates in two but that
// neither that list nor the root's own list holds is no key of the root.
TEST(FFMRootTest, ThePreStageSearchesOnlyAHintItsNodeWouldList)
{
    TRoot root;
    ASSERT_TRUE(root.SetUp("k7/8/1K6/3q4/8/8/8/3R4 w - - 0 1", 3, "a1a1"));
    TChessboard& G = root.Board();
    TSearchContext& X = root.Context();
    X.m_solveFlags.SetHeuristicsFallback(1);
    TChessboard* P = matesearch::Play(G, "d1d5");
    ASSERT_NE(P, nullptr);
    TChessboard* R = matesearch::Play(*P, "a8b8");
    ASSERT_NE(R, nullptr);
    ASSERT_TRUE(IsPreStageDue(*R));
    const auto holds = [](const TMove* list, int count, const TMove& m) {
        for (int i = 0; i < count; ++i)
            if (IsSameMove(list[i], m))
                return true;
        return false;
    };
    TMove levelTwo[ffm::kListCapacity];
    const int levelTwoCount = ffmnode::BuildFFMCandidates<2, false>(*R, ffmnode::THandOver{}, ffmnode::ComputeEscalation(*R),
                                                                    ffmnode::IsKnightCheckCycleNode(*R), levelTwo);
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(*R, moves);
    int tried = 0;
    for (BYTE i = 0; i < count; ++i) {
        const TMove hint = moves[i];
        if (bruteforce::CountRepliesEscapingMate(*R, hint, 1) != 0 || holds(levelTwo, levelTwoCount, hint))
            continue;
        TMove rootList[ffm::kListCapacity];
        const int rootCount = GenerateFFMRootCandidates<7, ffm::NoVerify>(*R, rootList, &hint, 0);
        if (holds(rootList, rootCount, hint))
            continue;
        SCOPED_TRACE(matesearch::MoveCoordinates(hint));
        ++tried;
        X.m_forcedMateState.RecordForcedMateFirstMove(hint);
        EXPECT_EQ((FindMateFFMRoot<7, -1, false>(*R, 0x7FFF)), SEARCH_NO_MATE);
    }
    EXPECT_GT(tried, 0) << "no mate in two outside both lists";
}

} // namespace
