// The level-0 members of the forced-mate node: the member table, each member
// entered through a worker slot and through its driver, the logging twins,
// and every mate they answer confirmed by the exhaustive search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "support/brute_force_mate.h"
#include "support/ffm_member_check.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

TEST(FFMLevelZeroMembers, EveryMemberAnswersThroughItsSlotDriverAndTwinAndItsMatesAreMates)
{
    ffmcheck::TTableRun run;
    run.samples = ffmcheck::SamplePositions();
    ffmcheck::ExpectEveryMemberOfTable(ffmcheck::LevelTableRows(0), run);
}

TEST(FFMLevelZeroMembers, TheEntryRefusesAQuickerMateDepthItHasNoMemberFor)
{
    // The first sample below a fixture's root: the position after a first move and a reply.
    const std::vector<ffmcheck::TSample> samples = ffmcheck::SamplePositions();
    const ffmcheck::TSample& sample = ffmcheck::FirstSampleWithLine(samples);
    ASSERT_FALSE(sample.line.empty());
    for (short depth : {10, 0, -11})
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(0, depth, sample)) << "depth " << depth;
}

TFFMVariant MainMember(int level, int verify)
{
    return TFFMVariant{static_cast<BYTE>(level), static_cast<signed char>(verify), false, true, false, 9};
}

TEST(FFMLevelZeroMembers, ANodeWithTwoPliesLeftAsksOnlyTheMateInOne)
{
    // Fixture mates in two that have no mate in one, at a node with an even
    // two plies left: no room for White's second move.
    int rows = 0;
    for (const auto& row : matesearch::LoadDirectMates(2)) {
        if (rows == 4)
            break;
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, 2, 1));
        if (bruteforce::WhiteMatesIn(setup.root, 1))
            continue;
        ++rows;
        setup.root.m_shPliesLeft = 2;
        EXPECT_EQ(RunFindMateFFM(MainMember(0, 1), setup.root, ffmcheck::kOpenMoves), SEARCH_NO_MATE) << row.fen;
        setup.root.m_shPliesLeft = 3;
        EXPECT_EQ(RunFindMateFFM(MainMember(0, 1), setup.root, ffmcheck::kOpenMoves), SEARCH_MATE) << row.fen;
    }
    EXPECT_EQ(rows, 4);
}

// White's rook and king against the lone black king, three moves: no mate.
// a1a7 is quiet, a1a8 checks.
const ffmcheck::TSample kRookEnding{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 3, {}, 0, false};

TEST(FFMLevelZeroMembers, AQuietCandidateIsPlayedAndDroppedWhileACheckIsSearched)
{
    auto board = ffmcheck::SetUpSample(kRookEnding, 0);
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(ffmcheck::IsMateWithinPlies(*board->position, 5));
    struct TCase {
        const char* move;
        bool bChecks;
    };
    // VerifyHeuristics 0 and -1 order Black's replies without the heuristics,
    // so the replies of every searched move are searched (with 1 the ordering
    // refutes both moves here before any reply).
    for (const TCase& c : {TCase{"a1a7", false}, TCase{"a1a8", true}})
        for (int verify : {0, -1}) {
            std::uint64_t levelZeroNodes = 0;
            std::uint64_t levelOneNodes = 0;
            EXPECT_EQ(ffmcheck::RunWithHandOver(MainMember(0, verify), kRookEnding, {c.move}, &levelZeroNodes), SEARCH_NO_MATE);
            EXPECT_EQ(ffmcheck::RunWithHandOver(MainMember(1, verify), kRookEnding, {c.move}, &levelOneNodes), SEARCH_NO_MATE);
            if (c.bChecks) {
                // Both levels search the check's replies alike.
                EXPECT_EQ(levelZeroNodes, levelOneNodes) << c.move << " verify " << verify;
                EXPECT_GT(levelZeroNodes, 1u) << c.move << " verify " << verify;
            } else {
                // Level 0 drops the quiet move unsearched; level 1 searches Black's replies.
                EXPECT_LT(levelZeroNodes, levelOneNodes) << c.move << " verify " << verify;
            }
        }
}

// A position with White to move plies left deep in a search of
// plies + played plies, after the line given (made by the search's make-moves).
struct TLine {
    matesearch::TSearchSetup setup;
    TChessboard* node = nullptr;
};
std::unique_ptr<TLine> PlayLine(const std::string& fen, int pliesAtNode, const std::vector<std::string>& line)
{
    auto played = std::make_unique<TLine>();
    matesearch::TSearchSetup& setup = played->setup;
    const int start = pliesAtNode + static_cast<int>(line.size());
    if (!setup.SetUp(fen, 9, 1, start))
        return nullptr;
    setup.root.m_shPliesLeft = static_cast<WORD>(start);
    setup.root.m_shPliesAtStart = static_cast<WORD>(start);
    setup.problem->m_shPlies = setup.problem->m_shStartPlies = static_cast<WORD>(start);
    setup.problem->m_bFullSearch = 1;
    setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    setup.context->m_placement.SetRoot(&setup.root);
    TChessboard* position = &setup.root;
    for (const std::string& move : line) {
        position = matesearch::Play(*position, move.c_str());
        if (position == nullptr)
            return nullptr;
    }
    played->node = position;
    return played;
}

// The rook takes the pawn beside the black king and goes home while the king
// steps out and back: the start's placement but for the pawn.
const char* const kPawnTakenFen = "4k3/3p4/8/8/8/8/8/K2R4 w - - 0 1";
const std::vector<std::string> kBackHome{"d1d7", "e8f8", "d7d1", "f8e8"};
const std::vector<std::string> kTwoPliesOn{"d1d7", "e8f8", "d7d1", "f8e8", "a1b1", "e8f8"};

TEST(FFMLevelZeroMembers, TheRepetitionButForATakenPawnRaisesTheGeneratorFromThirteenPliesOn)
{
    struct TCase {
        int plies;
        const std::vector<std::string>* line;
        bool byTwo;
        bool byOne;
    };
    const TCase cases[] = {
        {13, &kBackHome, true, false},   // the node repeats the start: level 0 + 2
        {11, &kBackHome, false, false},  // fewer than 13 plies: no test
        {13, &kTwoPliesOn, false, true}, // its grandparent repeats it: level 0 + 1
        {11, &kTwoPliesOn, false, false},
    };
    for (const TCase& c : cases) {
        auto line = PlayLine(kPawnTakenFen, c.plies, *c.line);
        ASSERT_NE(line, nullptr);
        TChessboard& node = *line->node;
        ASSERT_EQ(node.m_shPliesLeft, c.plies);
        const ffmnode::TEscalation escalation = ffmnode::ComputeEscalation(node);
        EXPECT_EQ(escalation.byTwo, c.byTwo) << c.plies << " plies after " << c.line->size();
        EXPECT_EQ(escalation.byOne, c.byOne) << c.plies << " plies after " << c.line->size();
        // The node's candidates are the generator's of the raised level.
        const int raised = c.byTwo ? 2 : c.byOne ? 1 : 0;
        TMove built[ffm::kListCapacity] = {};
        TMove expected[ffm::kListCapacity] = {};
        const BYTE count = ffmnode::BuildFFMCandidatesFor(node, ffmnode::THandOver{}, escalation, 0, true, false, built);
        const BYTE expectedCount = GenerateFFMCandidates<ffm::Verify>(node, static_cast<BYTE>(raised), expected, 0);
        ASSERT_EQ(count, expectedCount) << c.plies << " plies, level " << raised;
        for (BYTE i = 0; i < count; ++i)
            EXPECT_EQ(matesearch::MoveCoordinates(built[i]), matesearch::MoveCoordinates(expected[i]));
    }
}

} // namespace
