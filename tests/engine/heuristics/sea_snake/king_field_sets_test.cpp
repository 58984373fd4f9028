// The white king's field-set cache: keys, shared entries, extension by a new
// king square, recomputation of entries made with few plies left, and
// readers and writers on several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "board/sea_snake_records.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "sea_snake_setup.h"
#include "support/squares.h"

namespace {

// Black king a1 with bishop b1 swinging to c2, pawns b2, a2, d3, h5; the
// white king on f4 (or a6), white pawns d2, h3.
constexpr const char* kKingF4 = "8/8/8/7p/5K2/3p3P/pp1P4/kb6 b - - 0 1";
constexpr const char* kKingA6 = "8/8/K7/7p/8/3p3P/pp1P4/kb6 b - - 0 1";
constexpr const char* kBishopC2 = "8/8/8/7p/5K2/3p3P/ppbP4/k7 b - - 0 1";

// Two regions the king may use: e4 f4 e5 f5, and a5 a6; the rest closed.
TSeaSnakeKingTable TwoRegions()
{
    TSeaSnakeKingTable table;
    for (BYTE& v : table.m_aVerdicts)
        v = kKingFieldClosed;
    for (const char* sq : {"e4", "f4", "e5", "f5", "a5", "a6"})
        table.m_aVerdicts[Sq(sq)] = kKingFieldUsable;
    return table;
}

void UseDescriptor(matesearch::TSearchSetup& s)
{
    TSeaSnakeDescriptor d = s.context->m_seaSnakeState.SeaSnake();
    d.m_ucPendulumSquare2 = Sq("c2");
    d.m_ucPendulumSquare1 = Sq("b1");
    d.m_ucPendulumPiece = BLACK_BISHOP;
    d.m_ucApproachSquare = Sq("b3");
    s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
}

std::set<int> SquaresOf(const TSquareList65& list, int from, int to)
{
    std::set<int> out;
    for (int i = from; i < to; ++i)
        out.insert(list[i]);
    return out;
}

// Another placement under the setup's problem, context and plies.
TChessboard Beside(const matesearch::TSearchSetup& s, const char* fen)
{
    TChessboard b = s.root;
    bool a = false, e = false;
    EXPECT_TRUE(b.SetFromFEN(fen, a, e)) << fen;
    b.m_pSearchContext = s.root.m_pSearchContext;
    b.m_pProblem = s.root.m_pProblem;
    b.m_shPliesLeft = s.root.m_shPliesLeft;
    return b;
}

TSquares64 KeyOf(const char* fen, BYTE square1, BYTE square2, bool* removed = nullptr)
{
    matesearch::TSearchSetup s;
    EXPECT_TRUE(seasnake::SetUp(s, fen, 16));
    TSquares64 key;
    const bool r = MakeKingFieldSetCacheKey(key, square1, square2, s.root);
    if (removed != nullptr)
        *removed = r;
    return key;
}

} // namespace

TEST(KingFieldSets, KeysWithoutAPendulumManKnown)
{
    // No descriptor in the search context: the squares given decide. An
    // unset first square takes part in neither the figure test nor the
    // neighbour passes.
    struct Case {
        const char* fen;
        BYTE square1;
        BYTE square2;
        const char* removed; // nullptr: only the white king goes
    };
    const Case cases[] = {
        {kKingF4, NO_SQUARE, static_cast<BYTE>(Sq("b1")), "b1"},            // a black figure on the square
        {kKingF4, NO_SQUARE, static_cast<BYTE>(Sq("b2")), nullptr},         // a black pawn stays
        {kKingF4, NO_SQUARE, static_cast<BYTE>(Sq("c3")), nullptr},         // empty, and no neighbour pass
        {kKingF4, NO_SQUARE, NO_SQUARE, nullptr},
        // Both squares set: a figure next to one of them that could guard the other.
        {"8/8/8/8/5K2/8/2b5/k7 b - - 0 1", static_cast<BYTE>(Sq("c3")), static_cast<BYTE>(Sq("b1")), "c2"},
        {"8/8/8/8/5K2/8/2b5/k7 b - - 0 1", static_cast<BYTE>(Sq("d3")), static_cast<BYTE>(Sq("b1")), nullptr},
        {"8/8/8/8/5K2/8/8/k1r5 b - - 0 1", static_cast<BYTE>(Sq("d3")), static_cast<BYTE>(Sq("b1")), "c1"},
        {"8/8/8/8/5K2/8/8/k1r5 b - - 0 1", static_cast<BYTE>(Sq("c3")), static_cast<BYTE>(Sq("b1")), nullptr},
    };
    for (const Case& c : cases) {
        bool removed = false;
        const TSquares64 key = KeyOf(c.fen, c.square1, c.square2, &removed);
        matesearch::TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 16));
        TSquares64 expected;
        std::copy(s.root.m_aBoard, s.root.m_aBoard + 64, expected.begin());
        expected[s.root.WhiteKingSquare()] = PIECE_EMPTY;
        if (c.removed != nullptr)
            expected[Sq(c.removed)] = PIECE_EMPTY;
        EXPECT_EQ(key, expected) << c.fen << " " << int(c.square1) << " " << int(c.square2);
        EXPECT_EQ(removed, c.removed != nullptr) << c.fen;
    }
}

TEST(KingFieldSets, OneEntryForTheKingAndThePendulumMan)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, kKingF4, 16));
    UseDescriptor(s);
    TKingFieldSetCache& cache = s.problem->Run().m_kingFieldCache;
    const TChessboard before = s.root;
    StoreKingFieldSetIfMissing(cache, s.root, TwoRegions(), Sq("c2"), Sq("b1"), Sq("b3"), {});
    EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0);
    const TKingFieldSetRef entry = FindKingFieldSetInCache(cache, s.root, Sq("c2"), Sq("b1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(cache->size(), 1u);

    // The bishop on c2 instead of b1: the same key and entry.
    EXPECT_EQ(FindKingFieldSetInCache(cache, Beside(s, kBishopC2), Sq("c2"), Sq("b1")), entry);
    // The king elsewhere: the same key; the entry found grows by its squares.
    const TChessboard moved = Beside(s, kKingA6);
    TSquares64 k1, k2;
    MakeKingFieldSetCacheKey(k1, Sq("c2"), Sq("b1"), s.root);
    MakeKingFieldSetCacheKey(k2, Sq("c2"), Sq("b1"), moved);
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(k1[Sq("b1")], PIECE_EMPTY); // the pendulum man is out of the key
    EXPECT_EQ(cache->size(), 1u);
}

TEST(KingFieldSets, ALookupFromANewKingSquareAppendsItsFlood)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, kKingF4, 16));
    UseDescriptor(s);
    TKingFieldSetCache& cache = s.problem->Run().m_kingFieldCache;
    StoreKingFieldSetIfMissing(cache, s.root, TwoRegions(), Sq("c2"), Sq("b1"), Sq("b3"), {});
    const TKingFieldSetRef first = FindKingFieldSetInCache(cache, s.root, Sq("c2"), Sq("b1"));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->reached.Count(), 4);
    EXPECT_EQ(first->reached[0], Sq("f4"));
    EXPECT_EQ(SquaresOf(first->reached, 0, 4), (std::set<int>{Sq("e4"), Sq("f4"), Sq("e5"), Sq("f5")}));
    // Neither region reaches b3: no route from any reached square.
    for (const BYTE sq : first->reached)
        EXPECT_LE(first->routeLengths[sq], 0) << int(sq);

    // Again from f4: nothing changes, the same version comes back.
    EXPECT_EQ(FindKingFieldSetInCache(cache, s.root, Sq("c2"), Sq("b1")), first);

    const TChessboard moved = Beside(s, kKingA6);
    const TChessboard before = moved;
    const TKingFieldSetRef grown = FindKingFieldSetInCache(cache, moved, Sq("c2"), Sq("b1"));
    EXPECT_EQ(std::memcmp(&before, &moved, sizeof before), 0);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, first);
    ASSERT_EQ(grown->reached.Count(), 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grown->reached[i], first->reached[i]);
    EXPECT_EQ(SquaresOf(grown->reached, 4, 6), (std::set<int>{Sq("a5"), Sq("a6")}));
    // The version read before stays as it was; the cache hands out the new one.
    EXPECT_EQ(first->reached.Count(), 4);
    EXPECT_EQ(FindKingFieldSetInCache(cache, s.root, Sq("c2"), Sq("b1")), grown);
}

TEST(KingFieldSets, APawnGuardedSquareOpensOnceThePathTookThePawn)
{
    // The king on f4 with f5 open only once the pawns that guard it are
    // taken: with e6 holding a black pawn the flood must pass e6 first.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "k7/8/4p3/8/5K2/8/8/8 b - - 0 1", 16));
    signed char weights[64];
    std::memset(weights, 0, sizeof weights);
    weights[Sq("f4")] = 1;
    weights[Sq("f5")] = -1;
    TSquareList65 reached;
    BYTE path[64];
    CollectKingFieldsRecursive(s.root, reached, 5, 3, weights, path, 0);
    EXPECT_FALSE(reached.Contains(static_cast<BYTE>(Sq("f5"))));
    // A way over e5 and e6 (the pawn's square) first.
    weights[Sq("e5")] = 1;
    weights[Sq("e6")] = 1;
    reached.Clear();
    CollectKingFieldsRecursive(s.root, reached, 5, 3, weights, path, 0);
    EXPECT_TRUE(reached.Contains(static_cast<BYTE>(Sq("f5"))));
}

TEST(KingFieldSets, EntriesMadeWithFewPliesLeftAreRecomputed)
{
    struct Case {
        WORD plies;
        bool recomputed;
    };
    for (const Case c : {Case{8, true}, Case{10, false}, Case{16, false}}) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, kKingF4, 16));
        UseDescriptor(s);
        s.root.m_shPliesLeft = c.plies;
        TKingFieldSetCache& cache = s.problem->Run().m_kingFieldCache;
        StoreKingFieldSetIfMissing(cache, s.root, TwoRegions(), Sq("c2"), Sq("b1"), Sq("b3"), {});
        const TKingFieldSetRef first = FindKingFieldSetInCache(cache, s.root, Sq("c2"), Sq("b1"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->bStale != 0, c.plies < 9);
        TSeaSnakeKingTable wider = TwoRegions();
        wider.m_aVerdicts[Sq("g4")] = kKingFieldUsable;
        s.root.m_shPliesLeft = 16;
        StoreKingFieldSetIfMissing(cache, s.root, wider, Sq("c2"), Sq("b1"), Sq("b3"), {});
        const TKingFieldSetRef second = FindKingFieldSetInCache(cache, s.root, Sq("c2"), Sq("b1"));
        EXPECT_EQ(second != first, c.recomputed) << c.plies;
        EXPECT_EQ(second->reached.Contains(static_cast<BYTE>(Sq("g4"))), c.recomputed) << c.plies;
        EXPECT_EQ(second->bStale, 0) << c.plies;
    }
}

// An entry stored with 12 plies left and grown by a lookup with 8 left stays
// fresh: the next store for its key keeps it.
TEST(KingFieldSets, AnEntryGrownByALookupWithFewPliesLeftIsNotRecomputed)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, kKingF4, 16));
    UseDescriptor(s);
    s.root.m_shPliesLeft = 12;
    TKingFieldSetCache& cache = s.problem->Run().m_kingFieldCache;
    StoreKingFieldSetIfMissing(cache, s.root, TwoRegions(), Sq("c2"), Sq("b1"), Sq("b3"), {});
    TChessboard moved = Beside(s, kKingA6);
    moved.m_shPliesLeft = 8;
    const TKingFieldSetRef grown = FindKingFieldSetInCache(cache, moved, Sq("c2"), Sq("b1"));
    ASSERT_NE(grown, nullptr);
    ASSERT_TRUE(grown->reached.Contains(static_cast<BYTE>(Sq("a6"))));
    EXPECT_EQ(grown->bStale, 0);
    TSeaSnakeKingTable wider = TwoRegions();
    wider.m_aVerdicts[Sq("g4")] = kKingFieldUsable;
    StoreKingFieldSetIfMissing(cache, s.root, wider, Sq("c2"), Sq("b1"), Sq("b3"), {});
    EXPECT_EQ(FindKingFieldSetInCache(cache, s.root, Sq("c2"), Sq("b1")), grown);
}

TEST(KingFieldSets, ADetourTripleOfEqualRoutesIsMarked)
{
    // An open 2 x 2 block e1 f1 e2 f2 around the king, approach square f2:
    // f1 and e2 lie equally far, e1 farther.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "k7/8/8/8/8/8/8/4K3 b - - 0 1", 16));
    TSeaSnakeDescriptor descriptor = s.context->m_seaSnakeState.SeaSnake();
    descriptor.m_ucApproachSquare = static_cast<BYTE>(Sq("f2"));
    s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(descriptor);
    TKingFieldSet entry;
    std::memset(entry.weights, 0, sizeof entry.weights);
    for (const char* sq : {"e1", "f1", "e2", "f2"})
        entry.weights[Sq(sq)] = 1;
    TChessboard board = s.root;
    ASSERT_TRUE(ComputeKingFieldSet(board, entry, static_cast<BYTE>(Sq("f2"))));
    EXPECT_EQ(std::memcmp(&board, &s.root, sizeof board), 0);
    EXPECT_EQ(entry.routeLengths[Sq("f2")], 1);
    EXPECT_EQ(entry.routeLengths[Sq("e1")], 2);
    EXPECT_EQ(entry.routeLengths[Sq("f1")], 2);
    EXPECT_EQ(entry.firstSteps[Sq("e1")], Sq("f2"));
    // e1 (2) with its neighbour e2 (2) and f1 (2): all equal, all marked;
    // f2 (1) shares its triples with farther squares and stays 1.
    EXPECT_EQ(entry.weights[Sq("e1")], 2);
    EXPECT_EQ(entry.weights[Sq("e2")], 2);
    EXPECT_EQ(entry.weights[Sq("f1")], 2);
    EXPECT_EQ(entry.weights[Sq("f2")], 1);
}

TEST(KingFieldSets, ReadersAndWritersOnSeveralThreads)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, kKingF4, 16));
    TKingFieldSetCache& cache = s.problem->Run().m_kingFieldCache;
    TChessboard atF4 = s.root;
    atF4.m_pSearchContext = nullptr; // no routes: the threads share no ply stack
    TChessboard atA6 = atF4;
    bool a = false, b = false;
    ASSERT_TRUE(atA6.SetFromFEN(kKingA6, a, b));
    atA6.m_pProblem = atF4.m_pProblem;
    atA6.m_shPliesLeft = atF4.m_shPliesLeft;
    const BYTE s1 = NO_SQUARE, s2 = static_cast<BYTE>(Sq("b1"));
    const TSeaSnakeKingTable table = TwoRegions();
    StoreKingFieldSet(cache, atF4, table, s1, s2, NO_SQUARE, {});

    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const TChessboard& here = (i + t) % 2 == 0 ? atF4 : atA6;
                if (t % 4 == 0) {
                    StoreKingFieldSet(cache, here, table, s1, s2, NO_SQUARE, {});
                    continue;
                }
                const TKingFieldSetRef entry = FindKingFieldSetInCache(cache, here, s1, s2);
                const int king = here.WhiteKingSquare();
                if (entry == nullptr || !entry->reached.Contains(static_cast<BYTE>(king)) ||
                    entry->reached.Count() > 6 || entry->weights[king] <= 0 || entry->weights[Sq("a1")] != 0)
                    ++bad;
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(cache->size(), 1u);
}
