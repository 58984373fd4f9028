// Worked cases the tests of single forced-mate levels share: every member of
// a level's table run through the member checks, a thread slot filled with
// chosen bytes, a line that repeats the start position but for one black
// pawn White took (it raises a node's candidate level), and the masks of the
// quicker-mate test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/search/ffm_variant.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/runner/ffm_level_workers.h"
#include "engine/runner/thread_slots.h"
#include "engine/search/search_results.h"
#include "support/ffm_member_check.h"
#include "support/mate_search_setup.h"

namespace ffmlevel {

// Every row of the table: listed, entered through a fabricated slot on each
// sample, its driver's slots carrying exactly the row, the logging twin
// answering alike, and every mate confirmed by the exhaustive search, on
// positions at their own depth and deep in a longer problem (the register
// probed and filled), open and under a two-move bound.
inline void ExpectEveryMemberOfTable(const std::vector<TFFMVariant>& rows)
{
    ffmcheck::TSampleChoice deepChoice;
    deepChoice.pliesAtStartExtra = 10;
    ffmcheck::TTableRun run;
    run.samples = ffmcheck::SamplePositions();
    run.deep = ffmcheck::SamplePositions(deepChoice);
    run.bounds = {2};
    run.bExpectMatesOfEachKind = true;
    ffmcheck::ExpectEveryMemberOfTable(rows, run);
}

// Quicker-mate depths the level has no member for: the level's entry refuses
// a slot with one with its error text, and a node's driver with one starts
// no worker (the node searches its moves alone).
inline void ExpectUnknownDepthsRefused(int level)
{
    ffmcheck::TSample sample;
    for (const auto& candidate : ffmcheck::SamplePositions())
        if (!candidate.line.empty()) {
            sample = candidate;
            break;
        }
    ASSERT_FALSE(sample.line.empty());
    for (short depth : {10, 0, 3, 13, -11}) {
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(level, depth, sample)) << "depth " << depth;
        auto board = ffmcheck::SetUpSample(sample, level, 2, 2);
        ASSERT_NE(board, nullptr);
        TMove moves[kMaxMoves] = {};
        const BYTE count = GenerateLegalWhiteMoves(*board->position, moves);
        ASSERT_GE(count, 2);
        const TFFMVariant unknown{static_cast<BYTE>(level), 1, false, true, false, depth};
        EXPECT_EQ(StartMultithreadingLevelFFMVariant(unknown, *board->position, count, moves, 0x7FFF), TFFMHandOff::NotStarted())
            << "depth " << depth;
    }
}

// The bytes by which a worker's slot names its member, as a driver or a
// damaged slot may hold them.
struct TSlotBytes {
    BYTE level;
    BYTE verify; // 255 for -1
    BYTE log;
    BYTE tmpReg;
    BYTE qCap;
    short depth;
};

inline void FillSlot(TMultithreadingLevelThreadFFM& slot, const TSlotBytes& bytes)
{
    slot.byFFMLevel = bytes.level;
    slot.byVerifyHeuristics = bytes.verify;
    slot.bLog = bytes.log;
    slot.bUseTmpReg = bytes.tmpReg;
    slot.bQueenMoveDepthCap = bytes.qCap;
    slot.m_shLookForQuickerMateDepth = bytes.depth;
}

// White's rook takes the black pawn on h2 and goes back while the black king
// steps out and back: four plies below the start the board is the start's
// but for the pawn (the node repeats), and two plies further, after the rook
// and the king have stepped aside again, the node's grandparent repeats.
// (The other men give the levels different candidate lists.)
constexpr const char* kRepetitionStart = "k7/p1p5/1p6/8/8/2N2N2/1B5p/K2Q3R w - - 0 1";

struct TRepetitionLine {
    matesearch::TSearchSetup setup;
    TChessboard* repeating = nullptr;   // four plies below the start
    TChessboard* afterRepeat = nullptr; // six plies below the start

    // The start with pliesAtStart plies (odd: White moves at the start); false
    // when the count is even or a move is refused.
    bool Play(int pliesAtStart)
    {
        if (pliesAtStart % 2 == 0 || !setup.SetUp(kRepetitionStart, 3, 1, pliesAtStart))
            return false;
        setup.root.m_shPliesLeft = static_cast<WORD>(pliesAtStart);
        TChessboard* p = &setup.root;
        for (const char* move : {"h1h2", "a8b8", "h2h1", "b8a8"})
            if ((p = matesearch::Play(*p, move)) == nullptr)
                return false;
        repeating = p;
        for (const char* move : {"h1g1", "a8b8"})
            if ((p = matesearch::Play(*p, move)) == nullptr)
                return false;
        afterRepeat = p;
        return true;
    }
};

// A slot with the given bytes names the member of `expected` (its entry
// runs that member), or none when expected is null.
struct TEntryCase {
    TSlotBytes bytes;
    const TFFMVariant* expected;
};

inline void ExpectEntriesPick(const TEntryCase* cases, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const TEntryCase& c = cases[i];
        TMultithreadingLevelThreadFFM slot;
        FillSlot(slot, c.bytes);
        const TFFMVariant named = SlotVariantOf(slot);
        SCOPED_TRACE(testing::Message() << "case " << i << " slot level " << int{c.bytes.level} << " verify "
                                        << int{c.bytes.verify} << " log " << int{c.bytes.log} << " tmpReg "
                                        << int{c.bytes.tmpReg} << " qCap " << int{c.bytes.qCap} << " depth " << c.bytes.depth);
        if (c.expected == nullptr) {
            EXPECT_EQ(FindFFMNodeMember(named), nullptr);
            continue;
        }
        EXPECT_TRUE(named == *c.expected) << ffmcheck::Describe(named) << " in place of " << ffmcheck::Describe(*c.expected);
        EXPECT_NE(FindFFMNodeMember(named), nullptr);
        EXPECT_EQ(FindFFMNodeMember(named), FindFFMNodeMember(*c.expected));
    }
}

// The level's own generator of a level chosen at run time (5 to 9).
inline BYTE GenerateAtLevel(TChessboard& node, int level, bool bVerify, TMove* list)
{
    switch (level) {
    case 5: return bVerify ? GenerateFFMLevelCandidates<5, ffm::Verify>(node, list) : GenerateFFMLevelCandidates<5, ffm::NoVerify>(node, list);
    case 6: return bVerify ? GenerateFFMLevelCandidates<6, ffm::Verify>(node, list) : GenerateFFMLevelCandidates<6, ffm::NoVerify>(node, list);
    case 7: return bVerify ? GenerateFFMLevelCandidates<7, ffm::Verify>(node, list) : GenerateFFMLevelCandidates<7, ffm::NoVerify>(node, list);
    case 8: return bVerify ? GenerateFFMLevelCandidates<8, ffm::Verify>(node, list) : GenerateFFMLevelCandidates<8, ffm::NoVerify>(node, list);
    case 9: return bVerify ? GenerateFFMLevelCandidates<9, ffm::Verify>(node, list) : GenerateFFMLevelCandidates<9, ffm::NoVerify>(node, list);
    default: ADD_FAILURE() << "no generator of level " << level; return 0;
    }
}

inline std::vector<std::string> MoveTexts(const TMove* list, BYTE count)
{
    std::vector<std::string> texts;
    for (BYTE i = 0; i < count; ++i)
        texts.push_back(matesearch::MoveCoordinates(list[i]));
    return texts;
}

// The candidates a node of `level` builds for itself are those of the
// generator of `expectedLevel`, in both forms.
inline void ExpectCandidatesOfLevel(TChessboard& node, int level, int expectedLevel)
{
    for (bool bVerify : {true, false}) {
        TMove built[ffm::kListCapacity];
        TMove reference[ffm::kListCapacity];
        const BYTE n = ffmnode::BuildFFMCandidatesFor(node, ffmnode::THandOver{}, ffmnode::ComputeEscalation(node),
                                                     static_cast<BYTE>(level), bVerify, false, built);
        const BYTE m = GenerateAtLevel(node, expectedLevel, bVerify, reference);
        EXPECT_EQ(MoveTexts(built, n), MoveTexts(reference, m))
            << "level " << level << " verify " << bVerify << " with " << node.m_shPliesLeft << " plies left";
    }
}

// The repetition line raises a node of `level` by two where the node repeats
// (13 plies left and more), by one where its grandparent does (six plies
// played), and not at all below 13 plies left or with fewer plies played.
inline void ExpectCandidateLevelsOf(int level)
{
    {
        TRepetitionLine line;
        ASSERT_TRUE(line.Play(17));
        ASSERT_EQ(line.repeating->m_shPliesLeft, 13);
        const ffmnode::TEscalation e = ffmnode::ComputeEscalation(*line.repeating);
        ASSERT_TRUE(e.byTwo) << "the line does not repeat the start";
        // The raised and the plain lists differ here, so the test tells them apart.
        TMove raised[ffm::kListCapacity];
        TMove plain[ffm::kListCapacity];
        const BYTE r = GenerateAtLevel(*line.repeating, level + 2, false, raised);
        const BYTE p = GenerateAtLevel(*line.repeating, level, false, plain);
        ASSERT_NE(MoveTexts(raised, r), MoveTexts(plain, p)) << "levels " << level + 2 << " and " << level << " agree";
        ExpectCandidatesOfLevel(*line.repeating, level, level + 2);
    }
    {
        // Six plies played: the grandparent repeats, the node does not.
        TRepetitionLine line;
        ASSERT_TRUE(line.Play(19));
        ASSERT_EQ(line.afterRepeat->m_shPliesLeft, 13);
        const ffmnode::TEscalation e = ffmnode::ComputeEscalation(*line.afterRepeat);
        EXPECT_FALSE(e.byTwo);
        EXPECT_TRUE(e.byOne);
        ExpectCandidatesOfLevel(*line.afterRepeat, level, level + 1);
        // The node that repeats, four plies played, raises by two: it never
        // looks at a grandparent.
        const ffmnode::TEscalation first = ffmnode::ComputeEscalation(*line.repeating);
        EXPECT_TRUE(first.byTwo);
        EXPECT_FALSE(first.byOne);
    }
    {
        // Eleven plies left at the repeating node (the most below 13 with
        // White to move): the level's own candidates.
        TRepetitionLine line;
        ASSERT_TRUE(line.Play(15));
        ASSERT_EQ(line.repeating->m_shPliesLeft, 11);
        const ffmnode::TEscalation e = ffmnode::ComputeEscalation(*line.repeating);
        EXPECT_FALSE(e.byTwo || e.byOne);
        ExpectCandidatesOfLevel(*line.repeating, level, level);
    }
}

// The quicker-mate test's mask, one case: the node's material (a FEN), its
// mask, the context's custom and strictness flags, and what the test runs
// under.
struct TQuickMaskCase {
    const char* fen;
    signed char verify;
    DWORD mask;
    bool bCustom;
    bool bStrict;
    DWORD expected;
    bool bClearsStrict;
};

inline void ExpectQuickTestMasks(const TQuickMaskCase* cases, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const TQuickMaskCase& c = cases[i];
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        setup.root.m_dwSpecialHeuristics = c.mask;
        setup.context->m_forcedMateState.SetForcedMateCustomMode(c.bCustom);
        setup.context->m_heuristicParams.SetEdgeStrict(c.bStrict ? 1 : 0);
        bool bClearsStrict = false;
        const DWORD mask = ffmnode::QuickerMateTestMaskFor(setup.root, c.verify, bClearsStrict);
        EXPECT_EQ(mask, c.expected) << "case " << i << " " << c.fen << " verify " << int{c.verify};
        EXPECT_EQ(bClearsStrict, c.bClearsStrict) << "case " << i << " " << c.fen << " verify " << int{c.verify};
        EXPECT_EQ(setup.root.m_dwSpecialHeuristics, c.mask) << "case " << i << ": the node's own mask changed";
    }
}

} // namespace ffmlevel
