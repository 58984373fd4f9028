// The depth-limited verification search answers its own codes: 0 no escape,
// 1 an escape of doubtful standing, 2 Black escapes, 3 a request or a
// repetition above the node.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "registers/temporary/aggregated_register.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/scripted_requests.h"
#include "support/squares.h"
#include "engine/search/short_mates/verification_search.h"

namespace {

using matesearch::TSearchSetup;

// The position of a FEN with the given plies left; plies at start 11 so that
// the register takes part.
void SetUpDeep(TSearchSetup& setup, const std::string& fen, WORD plies)
{
    ASSERT_TRUE(setup.SetUp(fen, 6, 0)) << fen;
    setup.root.m_shPliesLeft = plies;
    setup.root.m_shPliesAtStart = 11;
    setup.problem->m_shPlies = setup.problem->m_shStartPlies = 11;
}

TEST(VerificationSearch, WhiteRoutineCodes)
{
    struct Case {
        const char* fen;
        WORD plies;
        WORD depth;
        BYTE expected;
        const char* why;
    };
    const Case cases[] = {
        // A mate in two of the fixture: some White move leaves Black no escape.
        {"8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 5, 2, 0, "mate within the depth"},
        {"2k5/4P3/8/Q7/8/8/4K3/N7 w - - 0 1", 5, 2, 0, "mate by promotion"},
        // White has no legal move: stalemated (king a1, black queen c2).
        {"8/8/8/8/8/k7/2q5/K7 w - - 0 1", 5, 2, 2, "no legal White move"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        SetUpDeep(setup, c.fen, c.plies);
        EXPECT_EQ(FindWhiteMateWithinDepth(setup.root, c.depth), c.expected) << c.why;
    }
}

TEST(VerificationSearch, RegisterAnswersWithoutSearch)
{
    // A stored no-mate for the position is an escape of doubtful standing;
    // a stored mate means no escape, though the position has none to find.
    TSearchSetup setup;
    SetUpDeep(setup, "8/8/8/8/8/k7/2q5/K7 w - - 0 1", 5);
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    reg->Insert(5, setup.root, false);
    EXPECT_EQ(FindWhiteMateWithinDepth(setup.root, 2), 1);

    TSearchSetup mated;
    SetUpDeep(mated, "8/8/8/8/8/k7/2q5/K7 w - - 0 1", 5);
    mated.problem->GetTemporaryRegister()->Insert(5, mated.root, true);
    EXPECT_EQ(FindWhiteMateWithinDepth(mated.root, 2), 0);
}

TEST(VerificationSearch, BlackRoutineWithoutReplies)
{
    // Checkmated: no escape (0); stalemated: Black escapes (2).
    struct Case {
        const char* fen;
        BYTE expected;
    };
    const Case cases[] = {
        {"R5k1/5ppp/8/8/8/8/8/K7 b - - 0 1", 0},
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 2},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        SetUpDeep(setup, c.fen, 4);
        EXPECT_EQ(FindBlackDefenceWithinDepth(setup.root, 3), c.expected) << c.fen;
        EXPECT_EQ(FindBlackDefenceWithinDepth(setup.root, 1), c.expected) << c.fen;
    }
}

TEST(VerificationSearch, StopForThisThreadAnswersAbove)
{
    TSearchSetup setup;
    SetUpDeep(setup, "8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 5);
    setup.problem->Run().m_schedulerState.Set(3, -1);
    EXPECT_EQ(FindWhiteMateWithinDepth(setup.root, 2), 3);
    // A stop for another thread leaves this one searching.
    setup.problem->Run().m_schedulerState.Set(3, 7);
    EXPECT_EQ(FindWhiteMateWithinDepth(setup.root, 2), 0);
}

// A stop for the thread's branch written before one poll of the routine and
// lifted before the next: the searches that gave up for it have no verdict.
// The fixture's mates in two with a single key (White's mate checked by brute
// force): the routine answers no escape (0) or, given up, 3; never an escape
// of doubtful standing stored for the position, which a fresh run on the
// same register would then read. The plies' repetition words are left as an
// earlier search may leave them (no repetition above any node), so that a
// reply given up is not taken for a repetition above the routine.
TEST(VerificationSearch, AStopLiftedAtTheNextPollLeavesNoDoubtfulEntry)
{
    constexpr WORD kPlies = 5;
    constexpr WORD kDepth = 3;
    std::size_t givenUp = 0;
    std::size_t rows = 0;
    for (const matesearch::TDirectMate& row : matesearch::LoadDirectMates(2)) {
        if (row.keys.size() != 1 || rows == 6)
            continue;
        std::size_t polls = 0;
        {
            TSearchSetup alone;
            SetUpDeep(alone, row.fen, kPlies);
            ASSERT_TRUE(bruteforce::WhiteMatesIn(alone.root, 2)) << row.fen;
            const scriptedrequests::TPollRecorder recorder(alone.problem->Run().m_schedulerState);
            if (FindWhiteMateWithinDepth(alone.root, kDepth) != 0)
                continue; // the verdict's heuristics find no mate within the depth
            polls = recorder.Plies().size();
        }
        ++rows;
        for (std::size_t at = 0; at < polls; ++at) {
            TSearchSetup setup;
            SetUpDeep(setup, row.fen, kPlies);
            TSchedulerState& state = setup.problem->Run().m_schedulerState;
            for (int plies = 0; plies <= kPlies; ++plies)
                setup.context->m_plyMoves.SetRepetitionWord(plies, 0);
            BYTE answer = 0;
            {
                const scriptedrequests::TOnePollBranchStop stop(state, at, setup.context->m_placement.BranchId());
                answer = FindWhiteMateWithinDepth(setup.root, kDepth);
            }
            const std::string where = row.fen + ", stop before poll " + std::to_string(at);
            givenUp += answer == 3;
            EXPECT_TRUE(answer == 0 || answer == 3) << where << ": " << int(answer);
            EXPECT_FALSE(setup.context->m_stopUnwinding.IsSet()) << where;
            state.SetNormal();
            EXPECT_EQ(FindWhiteMateWithinDepth(setup.root, kDepth), 0) << where << ": an entry of a search given up";
        }
    }
    EXPECT_GE(rows, 3U);
    EXPECT_GT(givenUp, 0U);
}

// White in check with one legal move, which mates in two (by hand: 1.Kxb2
// is forced, Black's only move is Kh7, 2.Rh3#; checked by brute force
// below): a stop lifted at the next poll that lands in that move's search
// leaves no other move to find the mate, so the routine either finds it (0)
// or gives up (3); a doubtful answer or entry would stand for a search given up.
TEST(VerificationSearch, AStopLiftedInTheOnlyMoveIsNoDoubtfulAnswer)
{
    const std::string fen = "7k/8/8/8/8/3R4/1q6/K5R1 w - - 0 1";
    constexpr WORD kPlies = 5;
    constexpr WORD kDepth = 3;
    std::size_t polls = 0;
    {
        TSearchSetup alone;
        SetUpDeep(alone, fen, kPlies);
        TMove legal[kMaxMoves];
        ASSERT_EQ(bruteforce::LegalMoves(alone.root, legal), 1);
        ASSERT_TRUE(bruteforce::WhiteMatesIn(alone.root, 2));
        ASSERT_FALSE(bruteforce::WhiteMatesIn(alone.root, 1));
        const scriptedrequests::TPollRecorder recorder(alone.problem->Run().m_schedulerState);
        ASSERT_EQ(FindWhiteMateWithinDepth(alone.root, kDepth), 0);
        polls = recorder.Plies().size();
    }
    ASSERT_GE(polls, 2U);
    for (std::size_t at = 0; at < polls; ++at) {
        TSearchSetup setup;
        SetUpDeep(setup, fen, kPlies);
        TSchedulerState& state = setup.problem->Run().m_schedulerState;
        for (int plies = 0; plies <= kPlies; ++plies)
            setup.context->m_plyMoves.SetRepetitionWord(plies, 0);
        BYTE answer = 0;
        {
            const scriptedrequests::TOnePollBranchStop stop(state, at, setup.context->m_placement.BranchId());
            answer = FindWhiteMateWithinDepth(setup.root, kDepth);
        }
        const std::string where = "stop before poll " + std::to_string(at);
        EXPECT_TRUE(answer == 0 || answer == 3) << where << ": " << int(answer);
        state.SetNormal();
        EXPECT_EQ(FindWhiteMateWithinDepth(setup.root, kDepth), 0) << where << ": an entry of a search given up";
    }
}

// A black node given up while paused has no verdict: it answers 3 as its poll
// would, never "no escape", whatever the position holds.
TEST(VerificationSearch, BlackRoutineGivenUpWhilePausedAnswersAbove)
{
    struct Case {
        const char* fen;
        BYTE pause;
        bool bStop;
        const char* why;
    };
    const Case cases[] = {
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 2, false, "an abort, Black stalemated"},
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 1, true, "a stop while paused, Black stalemated"},
        {"R5k1/5ppp/8/8/8/8/8/K7 b - - 0 1", 2, false, "an abort, Black mated"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        SetUpDeep(setup, c.fen, 4);
        if (c.bStop)
            setup.problem->Run().m_schedulerState.Set(3, -1);
        c.pause == TPauseState::kPause ? setup.context->m_pause.Pause() : setup.context->m_pause.Abort();
        EXPECT_EQ(FindBlackDefenceWithinDepth(setup.root, 3), 3) << c.why;
        setup.context->m_pause.Resume();
    }
}

TEST(VerificationSearch, AWhiteMoveBackToAPositionAboveTheNodeAnswersAbove)
{
    // Kh8-g8, Rd1-d2, Kg8-h8: White's Rd2-d1 would bring back the position
    // four plies up, where Black was to move with 8 plies left. No White move
    // mates in two (the king on b3 is far away), so the node answers 3 and
    // notes the repetition's plies for its own.
    TSearchSetup setup;
    SetUpDeep(setup, "7k/8/8/8/8/1K6/8/3R4 b - - 0 1", 8);
    const TChessboard* last = &setup.root;
    for (const char* text : {"h8g8", "d1d2", "g8h8"}) {
        TChessboard* child = PrepareChildSlot(*last);
        TMove m{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0};
        ASSERT_TRUE(perft::Make(*child, m)) << text;
        last = child;
    }
    TChessboard& node = *const_cast<TChessboard*>(last);
    ASSERT_EQ(node.m_shPliesLeft, 5);
    ASSERT_FALSE(bruteforce::WhiteMatesIn(node, 2));
    EXPECT_EQ(FindWhiteMateWithinDepth(node, 2), 3);
    EXPECT_EQ(setup.context->m_plyMoves.RepetitionWord(5), 8);
}

// The same line, solved from the position after Kh8-g8 (a later-position
// solve keeps Black's move as the root's parent): Rd2-d1 would bring back the
// position before the root, which is no repetition of the solve's path. No
// White move mates in two, and without the repetition Black escapes.
TEST(VerificationSearch, APositionBeforeTheSearchRootIsNoRepetition)
{
    TSearchSetup setup;
    SetUpDeep(setup, "7k/8/8/8/8/1K6/8/3R4 b - - 0 1", 8);
    const TChessboard* last = &setup.root;
    for (const char* text : {"h8g8", "d1d2", "g8h8"}) {
        TChessboard* child = PrepareChildSlot(*last);
        TMove m{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0};
        ASSERT_TRUE(perft::Make(*child, m)) << text;
        if (last == &setup.root)
            child->m_shPliesAtStart = child->m_shPliesLeft; // the search starts after Kh8-g8
        last = child;
    }
    TChessboard& node = *const_cast<TChessboard*>(last);
    ASSERT_EQ(node.m_shPliesLeft, 5);
    ASSERT_EQ(node.m_shPliesAtStart, 7);
    ASSERT_FALSE(bruteforce::WhiteMatesIn(node, 2));
    EXPECT_EQ(FindWhiteMateWithinDepth(node, 2), 2);
    EXPECT_EQ(setup.context->m_plyMoves.RepetitionWord(5), 0);
}

// Under SH_KEYWHITEFIGURE every White candidate writes the square the key
// figure now stands on (none here: no white man pins a black one), also when
// no key figure was chosen.
TEST(VerificationSearch, EveryCandidateWritesTheKeyFigureSquare)
{
    TSearchSetup setup;
    SetUpDeep(setup, "8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 5);
    setup.root.m_dwSpecialHeuristics |= SH_KEYWHITEFIGURE;
    ASSERT_EQ(setup.context->m_heuristicParams.KeyFigureSquare(), NO_SQUARE);
    setup.context->m_heuristicParams.SetKeyFigureCurrentSquare(static_cast<BYTE>(Sq("e4")));
    FindWhiteMateWithinDepth(setup.root, 2);
    EXPECT_EQ(setup.context->m_heuristicParams.KeyFigureCurrentSquare(), NO_SQUARE);
}

} // namespace
