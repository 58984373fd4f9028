// The level-2 members of the forced-mate node beyond their member table
// (the table itself, listed and run row by row, is checked with the other levels' in
// ffm_level_member_tables_test.cpp).
// Worked cases show what level 2 does of its own: the candidate levels the
// repetition flags choose, the knight-check flag reaching only the level's own
// generator, the level-3 retry putting back the level it found, and the
// entries picking a member by the slot's flags and depth.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/runner/ffm_level_workers.h"
#include "engine/runner/thread_slots.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "support/ffm_member_check.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using ffmcheck::TSample;

// A fixture root set up as a pass position of level 2.
struct TPassRoot {
    matesearch::TSearchSetup setup;
    bool SetUp(int n)
    {
        const auto rows = matesearch::LoadDirectMates(n);
        if (rows.empty() || !setup.SetUp(rows.front().fen, n, 1))
            return false;
        setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        setup.context->m_forcedMateState.SetForcedMateLevel(2);
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        return true;
    }
};

std::vector<std::string> MoveTexts(const TMove* list, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(matesearch::MoveCoordinates(list[i]));
    return texts;
}

// The node's candidates at levels 2 and 3: its own level's generator, one
// level up when only the grandparent repeats, two up when the node repeats;
// the knight-check flag reaches the generator of the node's own level only.
TEST(FFMLevel2Members, TheRepetitionFlagsRaiseTheCandidateLevelByOneOrTwo)
{
    TPassRoot pass;
    ASSERT_TRUE(pass.SetUp(3));
    TChessboard& node = pass.setup.root;
    struct TCase {
        BYTE level;
        ffmnode::TEscalation escalation;
        bool bVerify;
        bool bKnightCycle;
        int generatorLevel;
        BYTE generatorFlag;
    };
    const TCase cases[] = {
        {2, {false, false}, false, false, 2, 0}, {2, {false, false}, false, true, 2, 1},
        {2, {false, true}, false, true, 3, 0},   {2, {true, false}, false, true, 4, 0},
        {2, {false, true}, true, false, 3, 0},   {2, {true, false}, true, false, 4, 0},
        {2, {false, false}, true, true, 2, 1},   {3, {false, false}, false, false, 3, 0},
        {3, {false, true}, false, false, 4, 0},  {3, {true, false}, false, false, 5, 0},
        {3, {false, true}, true, false, 4, 0},   {3, {true, false}, true, false, 5, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << int{c.level} << " byTwo " << c.escalation.byTwo << " byOne "
                                        << c.escalation.byOne << " verify " << c.bVerify << " knight " << c.bKnightCycle);
        TMove built[ffm::kListCapacity] = {};
        TMove expected[ffm::kListCapacity] = {};
        const BYTE count = ffmnode::BuildFFMCandidatesFor(node, {}, c.escalation, c.level, c.bVerify, c.bKnightCycle, built);
        const BYTE expectedCount =
            c.bVerify ? GenerateFFMCandidates<ffm::Verify>(node, static_cast<BYTE>(c.generatorLevel), expected, c.generatorFlag)
                      : GenerateFFMCandidates<ffm::NoVerify>(node, static_cast<BYTE>(c.generatorLevel), expected,
                                                             c.generatorFlag);
        EXPECT_EQ(MoveTexts(built, count), MoveTexts(expected, expectedCount));
    }
    // The position tells the levels apart: the raised lists are not the level's own.
    TMove own[ffm::kListCapacity] = {};
    TMove raised[ffm::kListCapacity] = {};
    const BYTE nOwn = GenerateFFMLevelCandidates<2, ffm::NoVerify>(node, own);
    const BYTE nRaised = GenerateFFMLevelCandidates<4, ffm::NoVerify>(node, raised);
    EXPECT_NE(MoveTexts(own, nOwn), MoveTexts(raised, nRaised));
    // The run-time choice and the level's own generator give the same lists.
    TMove a[ffm::kListCapacity] = {};
    TMove b[ffm::kListCapacity] = {};
    const BYTE na = GenerateFFMCandidates<ffm::NoVerify>(node, 4, a, 0);
    const BYTE nb = GenerateFFMLevelCandidates<4, ffm::NoVerify>(node, b);
    EXPECT_EQ(MoveTexts(a, na), MoveTexts(b, nb));
}

// Handed-over moves stand whatever the flags say.
TEST(FFMLevel2Members, HandedOverMovesAreKeptUnderEitherRepetitionFlag)
{
    TPassRoot pass;
    ASSERT_TRUE(pass.SetUp(2));
    TMove handed[2] = {matesearch::ParseCoordinates("a1a2"), matesearch::ParseCoordinates("b1b2")};
    const ffmnode::THandOver handOver{true, 2, handed};
    for (const ffmnode::TEscalation escalation : {ffmnode::TEscalation{true, false}, ffmnode::TEscalation{false, true}}) {
        TMove list[ffm::kListCapacity] = {};
        const BYTE count = ffmnode::BuildFFMCandidatesFor(pass.setup.root, handOver, escalation, 2, false, true, list);
        EXPECT_EQ(MoveTexts(list, count), (std::vector<std::string>{"a1a2", "b1b2"}));
    }
}

// The pre-stage runs no quicker-mate test: on this mate in three, whose key
// is quiet, the level's members with depth 9 and 11 find the mate by their
// quicker-mate test and the pre-stage members, with the same candidates, do
// not.
TEST(FFMLevel2Members, ThePreStageRunsNoQuickerMateTest)
{
    const char* fen = "8/4P3/8/8/7Q/7K/8/k7 w - - 0 1";
    for (signed char verify : {1, 0, -1})
        for (short depth : {9, 11, -11}) {
            matesearch::TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(fen, 3, 1));
            setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
            setup.context->m_forcedMateState.SetForcedMateLevel(2);
            setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
            const TSearchResult answer = RunFindMateFFM(TFFMVariant{2, verify, false, true, false, depth}, setup.root, 0x7FFF);
            EXPECT_EQ(answer, depth == -11 ? SEARCH_NO_MATE : SEARCH_MATE) << "verify " << int{verify} << " depth " << depth;
        }
}

// With fewer than 13 plies left neither flag is set, whatever repeats.
TEST(FFMLevel2Members, BelowThirteenPliesNoRepetitionFlagIsSet)
{
    TPassRoot pass;
    ASSERT_TRUE(pass.SetUp(3));
    for (WORD plies : {WORD{5}, WORD{11}, WORD{12}}) {
        pass.setup.root.m_shPliesLeft = plies;
        const ffmnode::TEscalation e = ffmnode::ComputeEscalation(pass.setup.root);
        EXPECT_FALSE(e.byTwo) << plies;
        EXPECT_FALSE(e.byOne) << plies;
    }
}

// The level-3 retry reads level 3 in the context and recomputes the reply's
// HeurParams for it, then puts back the level it found (not a fixed 2), also
// when the retry ends by an exception.
TEST(FFMLevel2Members, TheLevelThreeRetryPutsBackTheLevelItFound)
{
    TPassRoot pass;
    ASSERT_TRUE(pass.SetUp(2));
    TChessboard& reply = pass.setup.root;
    TForcedMateState& state = pass.setup.context->m_forcedMateState;
    for (BYTE before : {BYTE{2}, BYTE{7}, BYTE{0}}) {
        state.SetForcedMateLevel(before);
        reply.m_dwHeurParams = 0;
        {
            ffmnode::TLevelThreeRetry retry(reply);
            EXPECT_EQ(state.ForcedMateLevel(), 3);
            EXPECT_EQ(reply.m_dwHeurParams, ComputeHeurParams(reply));
        }
        EXPECT_EQ(state.ForcedMateLevel(), before);
        try {
            ffmnode::TLevelThreeRetry retry(reply);
            throw std::runtime_error("the retry's search failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(state.ForcedMateLevel(), before) << "after an exception";
    }
}

// What a level's thread entry runs for a slot: the slot's level,
// VerifyHeuristics byte and log flag pick the entry, its register flag,
// cap flag (any non-zero byte is set) and depth the member; a depth other
// than 9 or 11 names no member and the entry throws.
TEST(FFMLevel2Members, TheEntriesPickTheMemberBySlotFlagsAndDepth)
{
    struct TCase {
        BYTE level;
        BYTE verifyByte;
        BYTE log;
        BYTE tmpReg;
        BYTE qCap;
        short depth;
        TFFMNodeMember expected;
    };
    const TCase cases[] = {
        // A main member the instance table lacks.
        {2, 255, 0, 1, 0, 11, &FindMateFFM<TFFMVariant{2, -1, false, true, false, 11}>},
        {2, 0, 1, 0, 0, 9, &FindMateFFM<TFFMVariant{2, 0, true, false, false, 9}>},
        {2, 1, 1, 7, 3, 11, &FindMateFFM<TFFMVariant{2, 1, true, true, true, 11}>},
        {2, 0, 0, 0, 1, 9, &FindMateFFM<TFFMVariant{2, 0, false, false, true, 9}>},
        {2, 255, 1, 0, 0, 11, &FindMateFFM<TFFMVariant{2, -1, true, false, false, 11}>},
        // The pre-stage members are dealt with their own depth.
        {2, 1, 0, 1, 0, -11, &FindMateFFM<TFFMVariant{2, 1, false, true, false, -11}>},
        {2, 255, 0, 1, 0, -11, &FindMateFFM<TFFMVariant{2, -1, false, true, false, -11}>},
    };
    for (const TCase& c : cases) {
        TMultithreadingLevelThreadFFM slot;
        slot.byFFMLevel = c.level;
        slot.byVerifyHeuristics = c.verifyByte;
        slot.bLog = c.log;
        slot.bUseTmpReg = c.tmpReg;
        slot.bQueenMoveDepthCap = c.qCap;
        slot.m_shLookForQuickerMateDepth = c.depth;
        EXPECT_EQ(FindFFMNodeMember(SlotVariantOf(slot)), c.expected) << ffmcheck::Describe(SlotVariantOf(slot));
    }
}

// Level 2 knows the depths 9, 11 and its pre-stage's -11; any other depth
// makes its entry fail with the entry's error, and so does -11 with values
// no pre-stage member has (the log).
TEST(FFMLevel2Members, TheEntryRefusesAQuickerMateDepthItHasNoMemberFor)
{
    const TSample& sample = ffmcheck::FirstSampleWithLine(ffmcheck::SamplesAndSixPliesDeeper());
    for (short depth : {0, 3, 10, -9})
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(2, depth, sample)) << "depth " << depth;
    EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(2, -11, sample, true)) << "depth -11 with the log";
}

} // namespace
