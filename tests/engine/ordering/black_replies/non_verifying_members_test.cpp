// The members of Black's reply ordering without heuristic verification: the
// surrounded-king test, the FindForcedMate narrowing of the mask for the
// length of a call, and the verdict step that replaces the full verdict.
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/black_replies/non_verifying_members.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/squares.h"

namespace {

TMove MoveOf(const char* text) { return TMove{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0}; }

constexpr DWORD kFFMAndSurrounded = SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED;

// Black king e5 with all eight squares free; White has a king, a pawn and a rook far away.
constexpr const char* kOpenKing = "8/p7/8/4k3/8/8/P7/K6R w - - 0 1";
// Black king a8 with three squares, which it leaves for b7 (eight squares).
constexpr const char* kCorneredKing = "k7/8/8/8/8/8/P7/K6R w - - 0 1";

// A problem of n moves under the mask, White's first move played: Black to move.
struct TBlackToMove {
    matesearch::TSearchSetup setup;
    TChessboard* position = nullptr;

    TBlackToMove(const char* fen, int n, DWORD mask, BYTE passMode = 1)
    {
        EXPECT_TRUE(setup.SetUp(fen, n, passMode)) << fen;
        setup.root.m_dwSpecialHeuristics = mask;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        setup.context->m_forcedMateState.SetVerifyHeuristicsSource(-1);
        setup.context->m_forcedMateState.LeaveForcedMateCustomMode();
        position = PrepareChildSlot(setup.root);
        TMove m = MoveOf("a2a3");
        EXPECT_TRUE(perft::Make(*position, m));
    }

    // The position after Black's reply (White to move), its parent set.
    TChessboard& Reply(const char* text)
    {
        TChessboard* reply = PrepareChildSlot(*position);
        TMove m = MoveOf(text);
        EXPECT_TRUE(perft::Make(*reply, m)) << text;
        return *reply;
    }

    int Order(std::initializer_list<const char*> replies)
    {
        TMove list[8];
        int count = 0;
        for (const char* text : replies)
            list[count++] = MoveOf(text);
        return SortBlackMoves<ordering::NoVerify, ordering::NoLog, ordering::Full>(*position, count, list);
    }
};

} // namespace

TEST(SurroundedKingVerdict, AnOpenKingBeforeAndAfterTheReplyWithoutAShortMateIsDoubtful)
{
    struct TCase {
        const char* fen;
        const char* reply;
        DWORD mask;
        bool expected;
        const char* why;
    };
    const TCase cases[] = {
        {kOpenKing, "a7a6", kFFMAndSurrounded, true, "eight free squares before and after, no mate in one"},
        {kOpenKing, "a7a6", SH_FINDFORCEDMATE, false, "the heuristic is not in the mask"},
        {kCorneredKing, "a8b7", kFFMAndSurrounded, false, "three free squares before the reply"},
    };
    for (const TCase& c : cases) {
        TBlackToMove line(c.fen, 2, c.mask);
        TChessboard& reply = line.Reply(c.reply);
        const BYTE nesting = line.setup.context->m_nesting.VerdictNesting();
        line.setup.context->m_analysisLog.NoteDoubtfulReason(0);
        EXPECT_EQ(IsMateDoubtfulBySurroundedKing<false>(reply), c.expected) << c.why;
        EXPECT_EQ(IsMateDoubtfulBySurroundedKing<true>(reply), c.expected) << c.why << " (logging twin)";
        EXPECT_EQ(line.setup.context->m_nesting.VerdictNesting(), nesting) << c.why;
        EXPECT_EQ(line.setup.context->m_analysisLog.DoubtfulReason(), c.expected ? static_cast<std::int32_t>(SH_ASSERTBLACKKINGSURROUNDED) : 0)
            << c.why;
    }
}

TEST(NonVerifyingMembers, TheMaskIsNarrowedForTheCallAndComesBackAfterIt)
{
    TBlackToMove line(kOpenKing, 2, kFFMAndSurrounded);
    const DWORD params = line.position->m_dwHeurParams;
    line.setup.context->m_forcedMateState.SetVerifyHeuristicsSource(0); // the verdict step does not run
    EXPECT_GT(line.Order({"a7a6", "e5d5"}), 0);
    EXPECT_EQ(line.position->m_dwSpecialHeuristics, kFFMAndSurrounded);
    EXPECT_EQ(line.position->m_dwHeurParams, params);
    // The reply positions were built in the child slot under the narrowed mask.
    EXPECT_EQ(line.setup.context->ChildSlot(line.position->m_shPliesLeft)->m_dwSpecialHeuristics, SH_FINDFORCEDMATE);
}

TEST(NonVerifyingMembers, TheSurroundedKingVerdictEndsTheCallOnlyWhereItMayRun)
{
    struct TCase {
        signed char verifyHeuristics;
        BYTE forcedVerification;
        BYTE passMode;
        DWORD mask;
        bool bDoubtful;
        const char* why;
    };
    const TCase cases[] = {
        {-1, 0, 1, kFFMAndSurrounded, true, "the first reply is doubtful: -1"},
        {0, 0, 1, kFFMAndSurrounded, false, "VerifyHeuristics 0 never asks the test"},
        {-1, 1, 1, kFFMAndSurrounded, false, "forced verification: never asked"},
        {-1, 0, 2, kFFMAndSurrounded, false, "pass mode 2: never asked"},
        {-1, 0, 1, SH_ASSERTBLACKKINGSURROUNDED, false, "no FindForcedMate: no narrowing, no test"},
    };
    for (const TCase& c : cases) {
        TBlackToMove line(kOpenKing, 2, c.mask, c.passMode);
        line.setup.context->m_forcedMateState.SetVerifyHeuristicsSource(c.verifyHeuristics);
        line.setup.context->m_forcedMateState.SetForcedMateCustomMode(c.forcedVerification);
        const DWORD params = line.position->m_dwHeurParams;
        const int result = line.Order({"a7a6", "a7a5"});
        if (c.bDoubtful)
            EXPECT_EQ(result, -1) << c.why;
        else
            EXPECT_NE(result, -1) << c.why;
        EXPECT_EQ(line.position->m_dwSpecialHeuristics, c.mask) << c.why;
        EXPECT_EQ(line.position->m_dwHeurParams, params) << c.why;
    }
}

TEST(NonVerifyingMembers, AListedFigureThatMovesIsListedOnItsNewSquare)
{
    // The black rook h8 is a listed blocking figure; the reply h8h6 moves it.
    TBlackToMove line("7r/8/8/4k3/8/8/P7/K7 w - - 0 1", 2, kFFMAndSurrounded | SH_DONTLETFIGUREUNBLOCK);
    line.setup.context->m_unblockState.SetBlockingFigureCount(1);
    line.position->m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("h8"));
    for (int i = 1; i < 8; ++i)
        line.position->m_aBlockingFigureSquares[i] = NO_SQUARE;
    EXPECT_EQ(FindBlockingFigureEntry(*line.position, Sq("h8")), 0);
    EXPECT_EQ(FindBlockingFigureEntry(*line.position, Sq("e5")), -1);
    TChessboard& reply = line.Reply("h8h6");
    reply.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("h8"));
    reply.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    const DWORD narrowedParams = reply.m_dwHeurParams;
    ordering::AskSurroundedKingVerdict<false>(*line.position, reply, MoveOf("h8h6"), kFFMAndSurrounded | SH_DONTLETFIGUREUNBLOCK,
                                              line.position->m_dwHeurParams);
    EXPECT_EQ(reply.m_aBlockingFigureSquares[0], Sq("h6"));
    EXPECT_EQ(reply.m_dwSpecialHeuristics, SH_FINDFORCEDMATE);
    EXPECT_EQ(reply.m_dwHeurParams, narrowedParams);
    // Without SH_DONTLETFIGUREUNBLOCK no entry is found.
    line.position->m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    EXPECT_EQ(FindBlockingFigureEntry(*line.position, Sq("h8")), -1);
}
