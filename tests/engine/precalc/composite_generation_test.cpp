// Generation of a composite type's data: a white queen and the black king
// move among fixed men (the white king and black knights); every stored value
// is checked against an independent level-by-level analysis of the same rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/precalc/composite_generation.h"
#include "engine/precalc/generation.h"
#include "problems/chess_problem.h"
#include "support/brute_force_mate.h"
#include "support/perft_driver.h"
#include "support/placement_board.h"
#include "support/precalc_files.h"
#include "support/squares.h"
#include "support/solve_mode_setup.h"

namespace {

constexpr int kWhiteKing = 0; // a1
// Black knights, none attacking a1: d1, h3, h4, g7, h7 (a test may choose others).
const std::vector<int> kDefaultKnights = {3, 23, 31, 54, 55};
std::vector<int> kKnights = kDefaultKnights;

// The knights of one test; the default ones come back when it goes.
struct TKnightSquares {
    explicit TKnightSquares(std::vector<int> squares) { kKnights = std::move(squares); }
    ~TKnightSquares() { kKnights = kDefaultKnights; }
    TKnightSquares(const TKnightSquares&) = delete;
    TKnightSquares& operator=(const TKnightSquares&) = delete;
};
constexpr BYTE kOpen = 0xFF;

bool IsKnightSquare(int s) { return std::find(kKnights.begin(), kKnights.end(), s) != kKnights.end(); }
bool IsFixedSquare(int s) { return s == kWhiteKing || IsKnightSquare(s); }
bool Adjacent(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) <= 1 && std::abs(SquareRank(a) - SquareRank(b)) <= 1;
}

// Whether a queen on q attacks the square, the lines blocked by the fixed men and the blocker square.
bool QueenAttacks(int q, int target, int blocker)
{
    const int df = SquareFile(target) - SquareFile(q);
    const int dr = SquareRank(target) - SquareRank(q);
    if (q == target || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)))
        return false;
    const int sf = (df > 0) - (df < 0);
    const int sr = (dr > 0) - (dr < 0);
    for (int f = SquareFile(q) + sf, r = SquareRank(q) + sr; MakeSquare(f, r) != target; f += sf, r += sr)
        if (IsFixedSquare(MakeSquare(f, r)) || MakeSquare(f, r) == blocker)
            return false;
    return true;
}

bool KnightAttacks(int square)
{
    for (const int n : kKnights) {
        const int df = std::abs(SquareFile(n) - SquareFile(square));
        const int dr = std::abs(SquareRank(n) - SquareRank(square));
        if ((df == 1 && dr == 2) || (df == 2 && dr == 1))
            return true;
    }
    return false;
}

std::string FenOf(int q, int k)
{
    char board[64];
    std::fill(std::begin(board), std::end(board), '.');
    board[kWhiteKing] = 'K';
    for (const int n : kKnights)
        board[n] = 'n';
    board[q] = 'Q';
    board[k] = 'k';
    return placement::PlacementOfLetters(board) + " w - - 0 1";
}

// The analysis the generation must reproduce: at move 1 real chess (any
// White move, every Black defence); later only the queen moves, never onto a
// square a knight attacks, and Black answers with king moves, the knights
// staying where they are. Values by queen and king square: n, 0 or open.
class TReference {
public:
    TReference() : m_values(64 * 64, kOpen)
    {
        for (int q = 0; q < 64; ++q)
            for (int k = 0; k < 64; ++k)
                if (q == k || IsFixedSquare(q) || IsFixedSquare(k) || Adjacent(k, kWhiteKing) || QueenAttacks(q, k, -1))
                    At(q, k) = 0;
        for (int q = 0; q < 64; ++q)
            for (int k = 0; k < 64; ++k)
                if (At(q, k) == kOpen && MatesInOne(q, k))
                    At(q, k) = 1;
        for (int n = 2; n < 60; ++n) {
            std::vector<std::pair<int, int>> found;
            for (int q = 0; q < 64; ++q)
                for (int k = 0; k < 64; ++k)
                    if (At(q, k) == kOpen && MatesIn(q, k, n))
                        found.emplace_back(q, k);
            for (const auto& [q, k] : found)
                At(q, k) = static_cast<BYTE>(n);
            if (found.empty())
                break;
        }
        for (BYTE& v : m_values)
            if (v == kOpen)
                v = 0;
    }
    BYTE Value(int q, int k) const { return m_values[static_cast<std::size_t>(q * 64 + k)]; }
    BYTE Longest() const { return *std::max_element(m_values.begin(), m_values.end()); }

private:
    BYTE& At(int q, int k) { return m_values[static_cast<std::size_t>(q * 64 + k)]; }

    static bool MatesInOne(int q, int k)
    {
        perft::TRoot root;
        return perft::SetUp(root, FenOf(q, k), 0) && bruteforce::WhiteMatesIn(root.board, 1);
    }
    bool MatesIn(int q, int k, int n) const
    {
        for (int to = 0; to < 64; ++to)
            if (to != k && !IsFixedSquare(to) && QueenAttacks(q, to, k) && !KnightAttacks(to) && BlackLost(to, k, n - 1))
                return true;
        return false;
    }
    // Black to move with the queen on q: every king move leads to a mate within m moves.
    bool BlackLost(int q, int k, int m) const
    {
        int replies = 0;
        for (int to = 0; to < 64; ++to) {
            if (!Adjacent(k, to) || IsFixedSquare(to) || Adjacent(to, kWhiteKing) || QueenAttacks(q, to, k))
                continue;
            if (to == q)
                return false; // the queen is taken
            ++replies;
            const BYTE v = Value(q, to);
            if (v == 0 || v == kOpen || v > m)
                return false;
        }
        return replies != 0 || QueenAttacks(q, k, -1);
    }

    std::vector<BYTE> m_values;
};

// The problem whose start position names the composite type "Qk+Ka1+n...".
struct TCompositeProblem {
    TChessProblem problem;
    TFixedSquareSet capturable;
    std::unique_ptr<TGlobalRegister> reg;

    explicit TCompositeProblem(int q = 20, int k = 52)
    {
        TChessboard& start = *problem.m_pStartPosition;
        bool bCastlingDenied = false;
        bool bEnPassantGiven = false;
        EXPECT_TRUE(start.SetFromFEN(FenOf(q, k), bCastlingDenied, bEnPassantGiven));
        start.m_pProblem = &problem;
        start.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
        modesetup::StartRecordInMode(problem, {.m_bHasMoveHistory = 1});
        reg = MakeCompositeRegisterOfPosition(start, capturable, true);
    }
};

// Generates the type of the problem and compares every stored value with the
// independent analysis; the number of placements of each value.
std::map<int, std::uint64_t> GenerateAndCompare(TCompositeProblem& p)
{
    std::map<int, std::uint64_t> counts;
    EXPECT_TRUE(p.reg);
    if (!p.reg)
        return counts;
    EXPECT_EQ(p.reg->GetTypeName().substr(0, 6), "Qk+Ka1");
    EXPECT_TRUE(p.capturable.empty());
    TCompositeGenerationOptions options;
    const TGenerationOutcome outcome = GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, options);
    EXPECT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    const TReference truth;
    EXPECT_EQ(outcome.longestMate, truth.Longest());
    const std::vector<std::uint8_t> stored = precalc::ReadBytes(outcome.dataFile);
    EXPECT_EQ(stored.size(), p.reg->GetIndexCount());
    // The layout of the type: the queen's square, then the king's, each numbered among the free squares.
    const auto renumbered = [](int square) {
        int below = 0;
        for (int s = 0; s < square; ++s)
            below += IsFixedSquare(s);
        return static_cast<std::uint64_t>(square - below);
    };
    for (int q = 0; q < 64; ++q)
        for (int k = 0; k < 64; ++k) {
            if (q == k || IsFixedSquare(q) || IsFixedSquare(k))
                continue;
            const std::uint64_t index = renumbered(q) * (64 - 1 - kKnights.size()) + renumbered(k);
            if (index >= stored.size()) {
                ADD_FAILURE() << "index " << index << " outside the data";
                return counts;
            }
            EXPECT_EQ(stored[index], truth.Value(q, k)) << FenOf(q, k);
            ++counts[truth.Value(q, k)];
        }
    // Every placement decided: the LZ4 copy is there.
    EXPECT_TRUE(std::filesystem::exists(outcome.dataFile.string() + ".lz4"));
    return counts;
}

TEST(CompositeGeneration, EveryValueIsTheIndependentAnalysis)
{
    precalc::TDataFolder folder("tq_composite_generate");
    TCompositeProblem p;
    const std::map<int, std::uint64_t> counts = GenerateAndCompare(p);
    ASSERT_FALSE(HasFailure());
    EXPECT_GE(counts.rbegin()->first, 3);
    std::uint64_t mates = 0;
    for (const auto& [value, count] : counts)
        mates += value != 0 ? count : 0;
    EXPECT_GT(mates, 100u);
}

// Knights on g8 and h7 shut a black king on h8 in: a queen's check along the
// long diagonal mates while the knights stay where they are, though in real
// chess either of them steps in between on f6. No placement of the type is a
// mate in one of real chess and no smaller type is reached, so the first
// level finds nothing; the levels after it still find the mates of the
// standing knights (stopping there would store no mate for them).
TEST(CompositeGeneration, AFirstLevelWithoutMatesDoesNotEndTheSearchForLongerOnes)
{
    const TKnightSquares knights({48, 55, 56, 57, 62});
    precalc::TDataFolder folder("tq_composite_empty_first_level");
    TCompositeProblem p(9, 39);
    const std::map<int, std::uint64_t> counts = GenerateAndCompare(p);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(counts.count(1), 0u) << "no mate in one of real chess";
    EXPECT_GT(counts.count(2) ? counts.at(2) : 0, 0u) << "mates of the standing knights";
}

TEST(CompositeGeneration, AMobileBlackPawnWithoutBoundFailsTheEstimateAndKeepsTheFile)
{
    precalc::TDataFolder folder("tq_composite_estimate");
    TCompositeProblem p;
    ASSERT_TRUE(p.reg);
    // A name whose mobile black pawn carries no bound group.
    p.reg->m_typeName = "Qkp" + p.reg->m_typeName.substr(2);
    const std::filesystem::path dataFile = p.reg->GetDataFileName(kDataFileRaw, false, false);
    std::filesystem::create_directories(dataFile.parent_path());
    precalc::WriteBytes(dataFile, {1, 2, 3});
    const TGenerationOutcome outcome = GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, {});
    EXPECT_EQ(outcome.result, TGenerationResult::Failed);
    EXPECT_EQ(outcome.message, "Not implemented yet!!!");
    EXPECT_EQ(precalc::ReadBytes(dataFile), (std::vector<std::uint8_t>{1, 2, 3})) << "the user's data stays";
}

TEST(CompositeGeneration, AShortStoredFileIsReportedAndKept)
{
    precalc::TDataFolder folder("tq_composite_short");
    TCompositeProblem p;
    ASSERT_TRUE(p.reg);
    const std::filesystem::path dataFile = p.reg->GetDataFileName(kDataFileRaw, false, false);
    std::filesystem::create_directories(dataFile.parent_path());
    const std::vector<std::uint8_t> part = {3, 0, 2, kOpen};
    precalc::WriteBytes(dataFile, part);
    const TGenerationOutcome outcome = GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, {});
    EXPECT_EQ(outcome.result, TGenerationResult::Failed);
    EXPECT_EQ(outcome.message, "Error reading register data from disk");
    EXPECT_EQ(precalc::ReadBytes(dataFile), part);
}

TEST(CompositeGeneration, BothStipulationFieldsFollowTheLevel)
{
    precalc::TDataFolder folder("tq_composite_plies");
    TCompositeProblem p;
    ASSERT_TRUE(p.reg);
    p.problem.m_shStartPlies = 77;
    const TGenerationOutcome outcome = GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, {});
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    EXPECT_EQ(p.problem.m_shPlies % 2, 1);
    EXPECT_EQ(p.problem.m_shStartPlies, p.problem.m_shPlies);
}

TEST(CompositeGeneration, APauseOfTheProblemHoldsTheGeneration)
{
    precalc::TDataFolder folder("tq_composite_pause");
    TCompositeProblem p;
    ASSERT_TRUE(p.reg);
    std::atomic<bool> bDecided{false};
    std::atomic<bool> bStop{false};
    TCompositeGenerationOptions options;
    options.isStopped = [&] { return bStop.load(); };
    // The first decided placement is reported at once.
    options.progress = [&](int, double, bool, int) { bDecided = true; };
    p.problem.Run().m_schedulerState.Set(SCHEDULER_PAUSE, kAllBranches);
    TGenerationResult result = TGenerationResult::Failed;
    std::thread generation([&] { result = GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, options).result; });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(bDecided.load()) << "no placement is decided while paused";
    p.problem.Run().m_schedulerState.SetNormal();
    for (int i = 0; i < 100 && !bDecided.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(bDecided.load()) << "the generation goes on after the resume";
    bStop = true;
    generation.join();
    EXPECT_EQ(result, TGenerationResult::Cancelled);
}

// A generation held by a pause on the calling thread hears its idle callback
// while it waits (the caller serves its window there); it decides nothing
// until the callback lets it go on.
TEST(CompositeGeneration, APausedGenerationCallsItsIdleCallbackOnItsThread)
{
    precalc::TDataFolder folder("tq_composite_pause_idle");
    TCompositeProblem p;
    ASSERT_TRUE(p.reg);
    const std::thread::id caller = std::this_thread::get_id();
    int idles = 0;
    int idlesBeforeTheFirstDecision = -1;
    bool bOnTheCaller = true;
    TCompositeGenerationOptions options;
    options.isStopped = [&] { return idlesBeforeTheFirstDecision >= 0; };
    // The first decided placement is reported at once.
    options.progress = [&](int, double, bool, int) {
        if (idlesBeforeTheFirstDecision < 0)
            idlesBeforeTheFirstDecision = idles;
    };
    options.idle = [&] {
        bOnTheCaller = bOnTheCaller && std::this_thread::get_id() == caller;
        if (++idles == 3)
            p.problem.Run().m_schedulerState.SetNormal();
    };
    p.problem.Run().m_schedulerState.Set(SCHEDULER_PAUSE, kAllBranches);
    EXPECT_EQ(GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, options).result,
              TGenerationResult::Cancelled);
    EXPECT_EQ(idlesBeforeTheFirstDecision, 3);
    EXPECT_TRUE(bOnTheCaller);
}

TEST(CompositeGeneration, AStopOfTheProblemEndsTheGeneration)
{
    precalc::TDataFolder folder("tq_composite_problem_stop");
    TCompositeProblem p;
    ASSERT_TRUE(p.reg);
    p.problem.Run().m_schedulerState.StopAll();
    EXPECT_EQ(GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, {}).result, TGenerationResult::Cancelled);
}

TEST(CompositeGeneration, StoredDataAsksWhereToGoOnAndCancelLeavesItAlone)
{
    precalc::TDataFolder folder("tq_composite_resume");
    TCompositeProblem p;
    ASSERT_TRUE(p.reg);
    const std::filesystem::path dataFile = p.reg->GetDataFileName(kDataFileRaw, false, false);
    std::filesystem::create_directories(dataFile.parent_path());
    std::vector<std::uint8_t> table(p.reg->GetIndexCount(), kOpen);
    table[10] = 5;
    table[11] = 2;
    precalc::WriteBytes(dataFile, table);
    int asked = -1;
    TCompositeGenerationOptions options;
    options.askAboutStoredData = [&](int largest) {
        asked = largest;
        return TStoredDataAnswer::Cancel;
    };
    const TGenerationOutcome outcome = GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, options);
    EXPECT_EQ(outcome.result, TGenerationResult::Cancelled);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(precalc::ReadBytes(dataFile), table);
}

TEST(CompositeGeneration, AStopEndsTheGenerationAsCancelled)
{
    precalc::TDataFolder folder("tq_composite_stop");
    TCompositeProblem p;
    ASSERT_TRUE(p.reg);
    TCompositeGenerationOptions options;
    options.isStopped = [] { return true; };
    EXPECT_EQ(GenerateCompositePrecalcData(*p.reg, p.problem, p.capturable, options).result,
              TGenerationResult::Cancelled);
}

// The estimate empties the item's square only: a bound pawn that has moved
// below its bound square stays, and so does anything else.
TEST(CompositeGeneration, TheEstimateEmptiesOnlyTheItemsSquare)
{
    struct Case {
        const char* placement;
        const char* item;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/2p5/8/8/4K3", "c6", "4k3/8/8/8/2p5/8/8/4K3", "the bound pawn below its bound stays"},
        {"4k3/8/2p5/8/8/8/8/4K3", "c6", "4k3/8/8/8/8/8/8/4K3", "the bound pawn on its bound goes"},
        {"4k3/8/2n5/8/2p5/8/8/4K3", "c6", "4k3/8/8/8/2p5/8/8/4K3", "the man on the item's square goes"},
        {"4k3/8/8/8/8/8/8/4K3", "c6", "4k3/8/8/8/8/8/8/4K3", "an empty square takes nothing off"},
    };
    for (const Case& c : cases) {
        TChessboard position = placement::Board(c.placement);
        TakeEstimateItemOff(position, Sq(c.item));
        const TChessboard expected = placement::Board(c.expected);
        EXPECT_TRUE(std::equal(std::begin(position.m_aBoard), std::end(position.m_aBoard), std::begin(expected.m_aBoard)))
            << c.placement << ": " << c.why;
    }
}

// A generation's start position loses its special heuristics and then tries
// the single-queen pattern before its type is named: black men locked by
// their own get the heuristic (the men not counted as fixed are more than
// seven mobile men, so no type is named); a plain type keeps its name and an
// empty mask.
TEST(CompositeGeneration, TheStartPositionIsPreparedBeforeItsTypeIsNamed)
{
    struct Case {
        const char* fen;
        const char* name;
        DWORD mask; // afterwards
    };
    const Case cases[] = {
        {"b5k1/ppp5/pbp5/p1p5/K1P5/8/8/4Q3 w - - 0 1", "", SH_SINGLEQUEENMATE},
        {"7Q/8/8/8/8/2k5/8/K7 w - - 0 1", "Q", 0},
    };
    for (const Case& c : cases) {
        TChessProblem problem;
        TChessboard& start = *problem.m_pStartPosition;
        bool bCastlingDenied = false;
        bool bEnPassantGiven = false;
        ASSERT_TRUE(start.SetFromFEN(c.fen, bCastlingDenied, bEnPassantGiven)) << c.fen;
        start.m_pProblem = &problem;
        ASSERT_TRUE(start.TryValidatePosition(false));
        ASSERT_TRUE(start.SetCheckersAndEdgeDistance());
        start.m_byPassMode = 1;
        start.m_shPliesLeft = start.m_shPliesAtStart = 11;
        problem.m_shPlies = problem.m_shStartPlies = 11;
        start.m_dwSpecialHeuristics = 1;
        const std::string name = GenerationTypeName(start);
        EXPECT_EQ(name, c.name) << c.fen;
        EXPECT_EQ(start.m_dwSpecialHeuristics, c.mask) << c.fen;
        EXPECT_EQ(start.m_pSearchContext, nullptr) << "the call's own context is gone";
    }
}

TEST(NextCombinationOrder, SubsetsComeInLexicographicOrder)
{
    struct Case {
        int n, k;
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {3, 2, {{0, 1}, {0, 2}, {1, 2}}},
        {4, 1, {{0}, {1}, {2}, {3}}},
        {2, 2, {{0, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<int> chosen(static_cast<std::size_t>(c.k));
        for (int i = 0; i < c.k; ++i)
            chosen[static_cast<std::size_t>(i)] = i;
        std::vector<std::vector<int>> seen{chosen};
        while (NextCombination(c.n, c.k, chosen.data()))
            seen.push_back(chosen);
        EXPECT_EQ(seen, c.expected) << c.n << " " << c.k;
    }
}

} // namespace
