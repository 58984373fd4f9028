// The forced-mate node members of forcing level 4 ("#1+"): the list holds
// exactly the level's 48 rows (seven per VerifyHeuristics value and log,
// and the main member of each); every member answers through its slot, its
// driver and its logging twin, and its mates are mates; a thread slot leads
// to the member its six values name, and the entry refuses a depth other
// than 9 or 11; the candidates are those of level 4, 5 or 6 as the
// repetition flags say; the quicker-mate test runs under the mask each
// VerifyHeuristics value gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/runner/ffm_level_workers.h"
#include "engine/runner/multithreading_level_driver.h"
#include "engine/runner/thread_slots.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "support/ffm_member_check.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;

constexpr bool Log = true;
constexpr bool NoLog = false;
constexpr bool TmpReg = true;
constexpr bool NoTmpReg = false;
constexpr bool QCap = true;
constexpr bool NoQCap = false;

// The seven members of one VerifyHeuristics value and log, in their places.
#define TQ_LEVEL4_SET(V, G)                                                                                \
    TFFMVariant{4, V, G, TmpReg, QCap, 9}, TFFMVariant{4, V, G, TmpReg, QCap, 11},                         \
        TFFMVariant{4, V, G, TmpReg, NoQCap, 11}, TFFMVariant{4, V, G, NoTmpReg, QCap, 9},                 \
        TFFMVariant{4, V, G, NoTmpReg, QCap, 11}, TFFMVariant{4, V, G, NoTmpReg, NoQCap, 9},               \
        TFFMVariant{4, V, G, NoTmpReg, NoQCap, 11}

// The level's member rows: VerifyHeuristics -1 and 0, then 1, each with and
// without the log.
constexpr TFFMVariant kLevel4Rows[] = {
    TQ_LEVEL4_SET(-1, Log), TQ_LEVEL4_SET(-1, NoLog), TQ_LEVEL4_SET(0, Log),
    TQ_LEVEL4_SET(0, NoLog), TQ_LEVEL4_SET(1, Log),   TQ_LEVEL4_SET(1, NoLog),
};
#undef TQ_LEVEL4_SET

// The main members: the register, no cap, depth 9.
constexpr TFFMVariant kLevel4MainRows[] = {
    {4, -1, Log, TmpReg, NoQCap, 9}, {4, -1, NoLog, TmpReg, NoQCap, 9}, {4, 0, Log, TmpReg, NoQCap, 9},
    {4, 0, NoLog, TmpReg, NoQCap, 9}, {4, 1, Log, TmpReg, NoQCap, 9},   {4, 1, NoLog, TmpReg, NoQCap, 9},
};

using ffmcheck::Describe;

std::vector<TFFMVariant> LevelFourRows()
{
    std::vector<TFFMVariant> rows(std::begin(kLevel4Rows), std::end(kLevel4Rows));
    rows.insert(rows.end(), std::begin(kLevel4MainRows), std::end(kLevel4MainRows));
    return rows;
}

TEST(FFMLevel4Members, TheLevelsListHoldsExactlyItsRowsAndItsMainMembers)
{
    static_assert(std::size(kLevel4Rows) == 42);
    const std::vector<TFFMVariant> rows = LevelFourRows();
    EXPECT_EQ(rows.size(), 48U);
    EXPECT_TRUE(ffmcheck::CheckLevelListIsExactly(4, rows));
}

std::vector<ffmcheck::TSample> WithLine(const std::vector<ffmcheck::TSample>& samples)
{
    std::vector<ffmcheck::TSample> below;
    for (const auto& sample : samples)
        if (!sample.line.empty())
            below.push_back(sample);
    return below;
}

// Every row: listed, the same answer through a worker slot as called
// directly, its driver's slots carrying its six values, the logging twin's
// answer the plain one's, and every mate confirmed by the exhaustive search
// within the member's plies: open (where the cap members search the replies
// to a queen move as mates in four) and under a limit of two moves. The
// samples sit at the rows' own depth and deeper in a longer search, where
// the register is probed and filled.
TEST(FFMLevel4Members, EveryMemberAnswersThroughItsSlotDriverAndTwinAndItsMatesAreMates)
{
    ffmcheck::TSampleChoice deepChoice;
    deepChoice.twoMoverRoots = 2;
    deepChoice.threeMoverRoots = 1;
    deepChoice.threeMoverReplyRows = 1;
    deepChoice.repliesPerRow = 2;
    deepChoice.pliesAtStartExtra = 10;
    ffmcheck::TTableRun run;
    run.samples = ffmcheck::SamplePositions();
    run.deep = ffmcheck::SamplePositions(deepChoice);
    run.bounds = {2};
    run.bExpectMatesOfEachKind = true;
    ffmcheck::ExpectEveryMemberOfTable(LevelFourRows(), run);
}

// A level-4 slot as a driver would fill it, with the bytes given.
struct TSlotBytes {
    BYTE verify;
    BYTE log;
    BYTE tmpReg;
    BYTE qCap;
    short depth;
};

void Fill(TMultithreadingLevelThreadFFM& slot, const TSlotBytes& bytes)
{
    slot.byFFMLevel = 4;
    slot.byVerifyHeuristics = bytes.verify;
    slot.bLog = bytes.log;
    slot.bUseTmpReg = bytes.tmpReg;
    slot.bQueenMoveDepthCap = bytes.qCap;
    slot.m_shLookForQuickerMateDepth = bytes.depth;
}

TEST(FFMLevel4Members, ASlotLeadsToTheMemberItsValuesName)
{
    struct Case {
        TSlotBytes bytes;
        TFFMVariant member;
    };
    const Case cases[] = {
        // Any non-zero flag byte counts as on.
        {{255, 0, 1, 0, 11}, {4, -1, NoLog, TmpReg, NoQCap, 11}},
        {{0, 1, 0, 7, 9}, {4, 0, Log, NoTmpReg, QCap, 9}},
        {{255, 1, 0, 0, 11}, {4, -1, Log, NoTmpReg, NoQCap, 11}},
        {{0, 0, 1, 1, 9}, {4, 0, NoLog, TmpReg, QCap, 9}},
        {{1, 0, 1, 0, 9}, {4, 1, NoLog, TmpReg, NoQCap, 9}},
        {{1, 0, 1, 0, 11}, {4, 1, NoLog, TmpReg, NoQCap, 11}},
        {{1, 2, 0, 1, 11}, {4, 1, Log, NoTmpReg, QCap, 11}},
        {{0, 0, 0, 0, 11}, {4, 0, NoLog, NoTmpReg, NoQCap, 11}},
    };
    for (const Case& c : cases) {
        TMultithreadingLevelThreadFFM slot;
        Fill(slot, c.bytes);
        EXPECT_EQ(FindFFMNodeMember(SlotVariantOf(slot)), FindFFMNodeMember(c.member)) << Describe(c.member);
        EXPECT_NE(FindFFMNodeMember(c.member), nullptr) << Describe(c.member);
    }
    // VerifyHeuristics -1 and 0 lead to different members, although both
    // use the generators and the ordering without verification.
    TMultithreadingLevelThreadFFM minusOne;
    TMultithreadingLevelThreadFFM zero;
    Fill(minusOne, {255, 0, 0, 1, 11});
    Fill(zero, {0, 0, 0, 1, 11});
    EXPECT_NE(FindFFMNodeMember(SlotVariantOf(minusOne)), FindFFMNodeMember(SlotVariantOf(zero)));
}

TEST(FFMLevel4Members, ASlotWithAnotherDepthOrVerifyValueLeadsToNoMember)
{
    const TSlotBytes unlisted[] = {
        {255, 0, 1, 0, 10}, {0, 1, 0, 1, -11}, {1, 0, 1, 0, 0}, {0, 0, 1, 0, 3}, {2, 0, 1, 0, 9}, {254, 1, 0, 0, 11},
    };
    for (const TSlotBytes& bytes : unlisted) {
        TMultithreadingLevelThreadFFM slot;
        Fill(slot, bytes);
        EXPECT_EQ(FindFFMNodeMember(SlotVariantOf(slot)), nullptr)
            << "verify byte " << int{bytes.verify} << " depth " << bytes.depth;
    }
}

TEST(FFMLevel4Members, TheEntryRefusesAQuickerMateDepthItHasNoMemberFor)
{
    const auto below = WithLine(ffmcheck::SamplePositions());
    ASSERT_FALSE(below.empty());
    for (short depth : {-11, 0, 3, 10})
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(4, depth, below.front())) << "depth " << depth;
}

// The first rows of the three-movers, five plies deep in a longer search.
std::vector<std::string> SampleFens()
{
    std::vector<std::string> fens;
    for (const auto& row : matesearch::LoadDirectMates(3))
        if (fens.size() < 6)
            fens.push_back(row.fen);
    return fens;
}

std::vector<TMove> Listed(const TMove* list, BYTE count) { return std::vector<TMove>(list, list + count); }

bool SameMoves(const std::vector<TMove>& a, const std::vector<TMove>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TMove& x, const TMove& y) {
        return x.from == y.from && x.to == y.to && x.flags == y.flags;
    });
}

// Level 4 takes its own candidates, those of level 6 when the position
// repeats, those of level 5 when the grandparent does.
TEST(FFMLevel4Members, TheRepetitionFlagsRaiseTheCandidatesToLevelsFiveAndSix)
{
    const auto fens = SampleFens();
    ASSERT_FALSE(fens.empty());
    for (const std::string& fen : fens) {
        for (bool bVerify : {false, true}) {
            TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(fen, 7, 1));
            setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
            setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
            TMove expected[ffm::kListCapacity];
            TMove built[ffm::kListCapacity];
            const ffmnode::THandOver none;
            struct Case {
                ffmnode::TEscalation escalation;
                int level;
            };
            for (const Case& c : {Case{{false, false}, 4}, Case{{false, true}, 5}, Case{{true, false}, 6}}) {
                BYTE n = 0;
                switch (c.level) {
                case 4:
                    n = bVerify ? GenerateFFMLevelCandidates<4, ffm::Verify>(setup.root, expected)
                                : GenerateFFMLevelCandidates<4, ffm::NoVerify>(setup.root, expected);
                    break;
                case 5:
                    n = bVerify ? GenerateFFMLevelCandidates<5, ffm::Verify>(setup.root, expected)
                                : GenerateFFMLevelCandidates<5, ffm::NoVerify>(setup.root, expected);
                    break;
                default:
                    n = bVerify ? GenerateFFMLevelCandidates<6, ffm::Verify>(setup.root, expected)
                                : GenerateFFMLevelCandidates<6, ffm::NoVerify>(setup.root, expected);
                    break;
                }
                const BYTE m = ffmnode::BuildFFMCandidatesFor(setup.root, none, c.escalation, 4, bVerify, false, built);
                EXPECT_TRUE(SameMoves(Listed(built, m), Listed(expected, n)))
                    << fen << " level " << c.level << (bVerify ? " verifying" : "");
            }
        }
    }
}

// A node whose placement is the root's but for a black pawn that White
// took next to the black king: it repeats the root but for a captured pawn.
struct TRepetitionLine {
    TSearchSetup setup;
    TChessboard root;
    TChessboard grandparent;
    TChessboard parent;
    TChessboard node;

    // Root: the black pawn on g7 beside the king on h8.
    bool SetUp()
    {
        if (!setup.SetUp("7k/6p1/8/8/8/8/8/KQ6 w - - 0 1", 8, 1))
            return false;
        root = setup.root;
        TSearchContext& X = *setup.context;
        X.m_placement.SetRoot(&root);
        X.m_captures.RecordWhiteCapture(0, BLACK_PAWN, 54);
        node = root;
        node.m_aBoard[54] = PIECE_EMPTY;
        grandparent = node;
        parent = node;
        parent.m_pParent = &grandparent;
        node.m_pParent = &parent;
        return true;
    }
    static void SetCaptured(TChessboard& p, int whiteCaptures)
    {
        p.m_byPlayBits = static_cast<BYTE>((p.m_byPlayBits & ~kWhiteCaptureCountMask) | (whiteCaptures << kWhiteCaptureCountShift));
    }
};

TEST(FFMLevel4Members, TheRepetitionFlagsNeedThirteenPliesAndSixPlayed)
{
    struct Case {
        WORD pliesLeft;
        WORD pliesAtStart;
        bool bNodeRepeats;
        bool bGrandparentRepeats;
        bool byTwo;
        bool byOne;
    };
    const Case cases[] = {
        {12, 20, true, true, false, false},   // too few plies left: no test at all
        {13, 20, true, true, true, false},    // the node repeats: the grandparent is not examined
        {13, 18, false, true, false, false},  // five plies played: the grandparent is not examined
        {13, 19, false, true, false, true},   // six played and the grandparent repeats
        {13, 19, false, false, false, false}, // neither repeats
    };
    for (const Case& c : cases) {
        TRepetitionLine line;
        ASSERT_TRUE(line.SetUp());
        TRepetitionLine::SetCaptured(line.node, c.bNodeRepeats ? 1 : 0);
        TRepetitionLine::SetCaptured(line.grandparent, c.bGrandparentRepeats ? 1 : 0);
        line.node.m_shPliesLeft = c.pliesLeft;
        line.node.m_shPliesAtStart = c.pliesAtStart;
        line.grandparent.m_shPliesLeft = static_cast<WORD>(c.pliesLeft + 2);
        line.grandparent.m_shPliesAtStart = c.pliesAtStart;
        const ffmnode::TEscalation e = ffmnode::ComputeEscalation(line.node);
        EXPECT_EQ(e.byTwo, c.byTwo) << c.pliesLeft << "/" << c.pliesAtStart;
        EXPECT_EQ(e.byOne, c.byOne) << c.pliesLeft << "/" << c.pliesAtStart;
    }
}

// The mask of the quicker-mate test by VerifyHeuristics, on the material
// and king distances of the node position.
TEST(FFMLevel4Members, TheQuickerMateTestRunsUnderTheMaskOfItsVerifyValue)
{
    // King, queen, bishop and pawns; queen and rook; no queen, a rook, two
    // bishops and a knight with the kings three files apart, and two files
    // and two ranks apart.
    constexpr const char* kQueenBishop = "7k/8/8/8/8/8/PP6/KQB5 w - - 0 1";
    constexpr const char* kQueenRook = "7k/8/8/8/8/8/8/KQR5 w - - 0 1";
    constexpr const char* kMinorsThreeApart = "R7/B7/B7/N7/8/8/8/K2k4 w - - 0 1";
    constexpr const char* kMinorsTwoApart = "R7/B7/B7/N7/8/2k5/8/K7 w - - 0 1";
    constexpr DWORD kEdge = SH_KEEPKINGONTHEEDGE;
    constexpr DWORD kSurrounded = SH_ASSERTBLACKKINGSURROUNDED;
    struct Case {
        const char* fen;
        signed char verify;
        DWORD mask;
        BYTE strict;
        BYTE automatic;
        DWORD expected;
        bool bClearsStrict;
    };
    const Case cases[] = {
        {kQueenRook, 0, SH_FINDFORCEDMATE | SH_SWEEPINGWHITEROOK | kEdge, 1, 0, 0, false},
        {kQueenBishop, -1, SH_FINDFORCEDMATE | kEdge, 1, 0, kSurrounded, true},
        {kQueenRook, -1, SH_FINDFORCEDMATE | kEdge, 1, 0, kEdge, true},
        {kMinorsThreeApart, -1, SH_FINDFORCEDMATE | kEdge, 0, 0, kSurrounded, false},
        {kMinorsTwoApart, -1, SH_FINDFORCEDMATE | kEdge, 0, 0, kEdge, false},
        {kQueenRook, -1, SH_FINDFORCEDMATE | kSurrounded, 0, 0, kSurrounded, false},
        {kQueenRook, -1, SH_FINDFORCEDMATE | kSurrounded, 0, 1, 0, false},
        {kMinorsThreeApart, -1, SH_FINDFORCEDMATE | kSurrounded | kEdge, 0, 1, kSurrounded, false},
        // A mask that holds the surrounded king already keeps it when the
        // edge heuristic gives way to it.
        {kMinorsThreeApart, -1, SH_FINDFORCEDMATE | kSurrounded | kEdge, 0, 0, kSurrounded, false},
        {kQueenBishop, -1, SH_FINDFORCEDMATE | kSurrounded | kEdge, 1, 0, kSurrounded, true},
        // VerifyHeuristics 1: no rewrite, the strictness stays.
        {kQueenBishop, 1, SH_FINDFORCEDMATE | kSurrounded | kEdge, 1, 0, kSurrounded | kEdge, false},
        {kQueenBishop, 1, SH_FINDFORCEDMATE | kSurrounded | kEdge, 1, 1, kEdge, false},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 7, 1)) << c.fen;
        setup.root.m_dwSpecialHeuristics = c.mask;
        setup.context->m_heuristicParams.SetEdgeStrict(c.strict);
        setup.context->m_forcedMateState.SetForcedMateCustomMode(c.automatic);
        bool bClearsStrict = false;
        EXPECT_EQ(ffmnode::QuickerMateTestMaskFor(setup.root, c.verify, bClearsStrict), c.expected)
            << c.fen << " verify " << int{c.verify} << " mask " << std::hex << c.mask;
        EXPECT_EQ(bClearsStrict, c.bClearsStrict) << c.fen << " verify " << int{c.verify};
    }
}

// Whatever the member, the node's mask, HeurParams and edge strictness are
// as they were once the quicker-mate test is over.
TEST(FFMLevel4Members, MaskHeurParamsAndStrictnessComeBackInEveryMember)
{
    for (const TFFMVariant& v : kLevel4Rows) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("k7/8/1K6/8/8/8/8/1Q6 w - - 0 1", 3, 1, 15));
        setup.problem->m_bFullSearch = 1;
        setup.context->m_forcedMateState.SetForcedMateLevel(4);
        setup.context->m_analysisLog.SetLogsMoves(false);
        setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE | SH_SWEEPINGWHITEROOK | SH_KEEPKINGONTHEEDGE;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        setup.context->m_heuristicParams.SetEdgeStrict(1);
        const DWORD mask = setup.root.m_dwSpecialHeuristics;
        const DWORD params = setup.root.m_dwHeurParams;
        EXPECT_EQ(RunFindMateFFM(v, setup.root, 0x7FFF), SEARCH_MATE) << Describe(v);
        EXPECT_EQ(setup.root.m_dwSpecialHeuristics, mask) << Describe(v);
        EXPECT_EQ(setup.root.m_dwHeurParams, params) << Describe(v);
        EXPECT_EQ(setup.context->m_heuristicParams.EdgeStrict(), 1) << Describe(v);
    }
}

// The lookups of the workers' members, each checked against the row.
std::mutex g_askedLock;
std::vector<TFFMVariant> g_asked;
TFFMNodeMember RecordingLookup(const TFFMVariant& v)
{
    {
        std::lock_guard<std::mutex> lock(g_askedLock);
        g_asked.push_back(v);
    }
    return FindFFMNodeMember(v);
}

// A mate in seven searched as a mate in eight one move below a search's
// start, with three levels of two workers: the member hands its candidates
// to its driver, whose workers run the same member and hand theirs on to the
// same driver again; every member asked for on every level is the row's,
// and the answer is the one the member gives alone.
struct TNodeInPlyStack {
    TSearchSetup setup;
    TChessboard* node = nullptr;

    bool SetUp(const std::string& fen, int levels)
    {
        if (!setup.SetUp(fen, 8, 1, 17))
            return false;
        setup.problem->m_bFullSearch = 1;
        setup.problem->m_byMultithreadingLevels = static_cast<BYTE>(levels);
        TSearchContext& X = *setup.context;
        X.m_forcedMateState.SetForcedMateLevel(4);
        X.m_levelWorker.SetThreadCap(2);
        setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        // A driver deals the moves of a node that lies in its context's ply stack.
        node = &X.m_stacks.WritablePlyStack()[setup.root.m_shPliesLeft + 1];
        *node = setup.root;
        node->m_pSearchContext = &X;
        node->m_pParent = nullptr;
        return true;
    }
};

TEST(FFMLevel4Members, ALevelStartedInsideAWorkerRunsTheSameMember)
{
    const auto rows = matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepermates.tsv");
    ASSERT_GE(rows.size(), 3U);
    const TFFMVariant row{4, 0, NoLog, NoTmpReg, QCap, 11};
    // Rows whose levels started workers inside workers (a row the quicker-mate
    // test mates hands nothing off).
    int nested = 0;
    for (std::size_t r = 0; r < 3; ++r) {
        const std::string& fen = rows[r].fen;
        TNodeInPlyStack alone;
        ASSERT_TRUE(alone.SetUp(fen, 0));
        const TSearchResult expected = RunFindMateFFM(row, *alone.node, 0x7FFF);
        TNodeInPlyStack shared;
        ASSERT_TRUE(shared.SetUp(fen, 3));
        g_asked.clear();
        TakePeakRunningLevelWorkers();
        SetFFMMemberLookupForTesting(&RecordingLookup);
        auto answer = std::async(std::launch::async, [&] { return RunFindMateFFM(row, *shared.node, 0x7FFF); });
        if (answer.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
            shared.setup.problem->Run().m_schedulerState.StopAll();
            answer.wait();
            ADD_FAILURE() << fen << ": the levels did not end";
        }
        const TSearchResult result = answer.get();
        SetFFMMemberLookupForTesting(nullptr);
        EXPECT_EQ(result, expected) << fen;
        EXPECT_EQ(CountRunningLevelWorkers(), 0);
        nested += TakePeakRunningLevelWorkers() > 2 ? 1 : 0;
        for (const TFFMVariant& v : g_asked)
            EXPECT_EQ(Describe(v), Describe(row)) << fen;
    }
    EXPECT_GT(nested, 0) << "no worker started a level of its own";
}

} // namespace
