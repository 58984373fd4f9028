// The members of Black's reply ordering on the positions a solve of the
// fixture meets: the logging members agree with their twins when logging is
// off, every member keeps exactly the legal replies or decides the node, and
// a logging member writes the one reply that ends the node to the moves log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/legality.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/analysis_log.h"
#include "engine/search/nodes/black_node_body.h"
#include "engine/search/node_services.h"
#include "engine/search/search_context.h"
#include "board/side_moves.h"
#include "support/black_node_walk.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "support/temp_folder.h"

namespace {

using TMember = int (*)(TChessboard&, int, TMove*);

struct TNamedMember {
    TMember sort;
    ordering::TReplyOrderingForm form;
    const char* name;
};

using namespace ordering;

const TNamedMember kMembers[] = {
    {SortBlackMoves<Verify, NoLog, Full>, {Verify, NoLog, Full}, "Verify,NoLog"},
    {SortBlackMoves<Verify, Log, Full>, {Verify, Log, Full}, "Verify,Log"},
    {SortBlackMoves<NoVerify, NoLog, Full>, {NoVerify, NoLog, Full}, "NoVerify,NoLog"},
    {SortBlackMoves<NoVerify, Log, Full>, {NoVerify, Log, Full}, "NoVerify,Log"},
    {SortBlackMoves<Verify, NoLog, Reduced>, {Verify, NoLog, Reduced}, "Verify,NoLog,Reduced"},
    {SortBlackMoves<NoVerify, NoLog, Reduced>, {NoVerify, NoLog, Reduced}, "NoVerify,NoLog,Reduced"},
    {SortBlackMoves<Verify, Log, Reduced>, {Verify, Log, Reduced}, "Verify,Log,Reduced"},
    {SortBlackMoves<Verify, NoLog, ReportRefutations>, {Verify, NoLog, ReportRefutations}, "Verify,NoLog,Report"},
    {SortBlackMoves<Verify, Log, ReportRefutations>, {Verify, Log, ReportRefutations}, "Verify,Log,Report"},
};

bool IsAmong(const TMove& move, const TMove* list, int count)
{
    return std::any_of(list, list + count, [&](const TMove& m) { return IsSameMove(m, move); });
}

struct TList {
    TMove moves[kMaxMoves] = {};
    int count = 0;
};

// Legal replies kept at the front, illegal ones behind them at 127, the
// count right; or the node decided.
void ExpectKeptExactlyTheLegalReplies(TChessboard& position, const TList& sorted, int result, const std::string& where)
{
    ASSERT_GE(result, -3) << where;
    ASSERT_LE(result, sorted.count) << where;
    if (result < 0 || result == 1)
        return; // decided, or the single reply that leaves White no mate may stand alone
    TMove legal[kMaxMoves] = {};
    const int legalCount = GenerateLegalBlackMoves(position, legal);
    EXPECT_EQ(result, legalCount) << where << ": kept count";
    for (int i = 0; i < result; ++i)
        EXPECT_TRUE(IsAmong(sorted.moves[i], legal, legalCount) && sorted.moves[i].key != ordering::kDroppedKey)
            << where << ": kept reply " << i;
    for (int i = result; i < sorted.count; ++i)
        EXPECT_EQ(sorted.moves[i].key, ordering::kDroppedKey) << where << ": reply " << i << " cut off without 127";
}

struct TMemberVisit {
    int calls = 0;
    void operator()(TChessboard& position, const std::string& where)
    {
        TList given;
        given.count = GenerateAllBlackMovesInOrder(position, given.moves);
        TList first;
        for (const TNamedMember& member : kMembers) {
            TList sorted = given;
            const int result = member.sort(position, sorted.count, sorted.moves);
            ExpectKeptExactlyTheLegalReplies(position, sorted, result, where + " [" + member.name + "]");
            ++calls;
        }
        // The logging twins with logging off: same count, same keys, same order.
        for (int twin = 0; twin + 1 < 4; twin += 2) {
            TList plain = given;
            TList logged = given;
            const int a = kMembers[twin].sort(position, plain.count, plain.moves);
            const int b = kMembers[twin + 1].sort(position, logged.count, logged.moves);
            ASSERT_EQ(a, b) << where << " " << kMembers[twin].name;
            if (a < 0)
                continue;
            for (int i = 0; i < given.count; ++i)
                EXPECT_TRUE(IsSameMove(plain.moves[i], logged.moves[i]) && plain.moves[i].key == logged.moves[i].key)
                    << where << " " << kMembers[twin].name << ": entry " << i;
        }
    }
};

// Rows of the fixture's mates in n (every `every`-th) set inside a problem
// `extraMoves` longer, so that the steps kept for nodes far from the horizon
// run too; both modes; the tree walked one Black move deep.
int VisitRows(int n, int every, int extraMoves)
{
    TMemberVisit visit;
    int index = 0;
    for (const auto& row : matesearch::LoadDirectMates(n)) {
        if (index++ % every != 0)
            continue;
        for (const BYTE thorough : {0, 1}) {
            matesearch::TSearchSetup setup;
            EXPECT_TRUE(setup.SetUp(row.fen, row.n + extraMoves, 1)) << row.fen;
            setup.problem->m_bFullSearch = thorough;
            setup.context->m_analysisLog.SetLogsMoves(false);
            support::WalkBlackNodes(setup.root, static_cast<WORD>(2 * (row.n + extraMoves) - 3), row.fen, visit);
        }
    }
    return visit.calls;
}

TEST(BlackReplyOrderingMembers, EveryMemberKeepsTheLegalRepliesAndTheLoggingTwinsAgree)
{
    EXPECT_GT(VisitRows(3, 2, 0), 2000);
    EXPECT_GT(VisitRows(2, 6, 14), 1000);
}

// The areas below the ordering reach a member through the node services: a
// compiled form, never another one.
template <bool V, bool L, int E>
concept OrderableThroughServices =
    requires(TChessboard& board, TMove* moves) { services::OrderBlackReplies<V, L, E>(board, 0, moves); };
static_assert(OrderableThroughServices<Verify, Log, ReportRefutations>);
static_assert(!OrderableThroughServices<NoVerify, Log, Reduced>);
static_assert(!OrderableThroughServices<NoVerify, NoLog, ReportRefutations>);

// Each compiled form has its own place in the services' list, which holds that
// form's member.
TEST(BlackReplyOrderingServices, EachCompiledFormReachesItsOwnMember)
{
    static_assert(std::size(kMembers) == ordering::kCompiledFormCount);
    for (const TNamedMember& a : kMembers) {
        const std::size_t index = ordering::CompiledFormIndex(a.form);
        ASSERT_LT(index, ordering::kCompiledFormCount) << a.name;
        EXPECT_EQ(services::NodeServices().sortBlackMoves[index], a.sort) << a.name;
        for (const TNamedMember& b : kMembers)
            EXPECT_EQ(index == ordering::CompiledFormIndex(b.form), &a == &b) << a.name << " / " << b.name;
    }
}

TMove MoveOf(const char* text) { return TMove{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0}; }

TEST(OrderingMovesLog, TheReplyThatMatesWhiteIsTheOneLineWritten)
{
    const support::TTempProgramFolder folder("ordering_moves_log");
    // After c2c3 the rook mates on a1 (the pawns g2 and h2 box the king h1):
    // the check block ends the node with -2 far from the horizon.
    struct TCase {
        std::vector<const char*> replies;
        bool bLog;
        int expected;
        std::size_t lines; // header and move lines; 0: no file
    };
    const TCase cases[] = {
        {{"a8a1", "g8f8"}, true, -2, 2},
        {{"a8a1", "g8f8"}, false, -2, 0},
        {{"g8f8", "a8a7"}, true, 2, 0},
    };
    for (const TCase& c : cases) {
        std::filesystem::remove(MovesLogPath(0, 0));
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("r5k1/5ppp/8/8/8/8/2P3PP/7K w - - 0 1", 9, 1));
        setup.context->m_analysisLog.SetLogsMoves(true);
        TChessboard* black = PrepareChildSlot(setup.root);
        TMove first = MoveOf("c2c3");
        ASSERT_TRUE(perft::Make(*black, first));
        TMove list[4];
        int count = 0;
        for (const char* text : c.replies)
            list[count++] = MoveOf(text);
        const int result = c.bLog ? SortBlackMoves<ordering::Verify, ordering::Log, ordering::Full>(*black, count, list)
                                  : SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(*black, count, list);
        setup.context->CloseMovesLog();
        EXPECT_EQ(result, c.expected);
        const std::vector<std::string> lines = support::ReadTextLines(MovesLogPath(0, 0));
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines == 2) {
            EXPECT_NE(lines[1].find("1 ... "), std::string::npos) << lines[1];
            EXPECT_NE(lines[1].find("a1"), std::string::npos) << lines[1];
        }
    }
}

// The refutation search's black nodes order with the logging members when
// they write the analysis log: below the root the reduced member's verdict
// ends the node and writes its one reply line.
TEST(OrderingMovesLog, TheRefutationSearchOrdersWithTheLoggingMemberWhenLogging)
{
    const support::TTempProgramFolder folder("refutation_moves_log");
    for (const bool bLog : {true, false}) {
        std::filesystem::remove(MovesLogPath(0, 0));
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("r5k1/5ppp/8/8/8/8/2P3PP/7K w - - 0 1", 9, 1));
        setup.context->m_analysisLog.SetLogsMoves(true);
        TChessboard* black = PrepareChildSlot(setup.root);
        TMove first = MoveOf("c2c3");
        ASSERT_TRUE(perft::Make(*black, first));
        blacknode::TReplyBatch batch;
        batch.list[0] = MoveOf("a8a1");
        batch.list[1] = MoveOf("g8f8");
        batch.count = 2;
        const int result = bLog ? blacknode::OrderReplies<kSearchKindRefutation, true>(*black, batch)
                                : blacknode::OrderReplies<kSearchKindRefutation, false>(*black, batch);
        setup.context->CloseMovesLog();
        EXPECT_EQ(result, -2) << "the verdict sees White mated";
        const std::vector<std::string> lines = support::ReadTextLines(MovesLogPath(0, 0));
        ASSERT_EQ(lines.size(), bLog ? 2u : 0u) << (bLog ? "logging" : "not logging");
        if (bLog) {
            EXPECT_NE(lines[1].find("a1"), std::string::npos) << lines[1];
        }
    }
}

} // namespace

namespace {

// The reduced members have no check block: a reply that mates White ends the
// call only through the verifying member's verdict, below pass mode 2.
TEST(ReducedMembers, AMateOfWhiteEndsTheCallOnlyThroughTheVerdict)
{
    struct TCase {
        BYTE passMode;
        bool bVerify;
        int expected;
        const char* why;
    };
    const TCase cases[] = {
        {1, true, -2, "the verdict sees White mated"},
        {1, false, 2, "no check block and no verdict: both replies keyed"},
        {2, true, 2, "pass mode 2: no verdict"},
        {2, false, 2, "pass mode 2, without verification"},
    };
    for (const TCase& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("r5k1/5ppp/8/8/8/8/2P3PP/7K w - - 0 1", 9, c.passMode));
        TChessboard* black = PrepareChildSlot(setup.root);
        TMove first = MoveOf("c2c3");
        ASSERT_TRUE(perft::Make(*black, first));
        TMove list[2] = {MoveOf("a8a1"), MoveOf("g8f8")};
        const int result = c.bVerify ? SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Reduced>(*black, 2, list)
                                     : SortBlackMoves<ordering::NoVerify, ordering::NoLog, ordering::Reduced>(*black, 2, list);
        EXPECT_EQ(result, c.expected) << c.why;
    }
}

} // namespace
