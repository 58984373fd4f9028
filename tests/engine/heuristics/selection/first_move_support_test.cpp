// The tablebase cut of the first moves and the count of safe quiet mate
// threats of the root preparation.
#include <gtest/gtest.h>

#include <vector>

#include "board/sea_snake_records.h"
#include "platform/program_settings.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/selection/first_move_support.h"
#include "engine/ordering/preevaluation/preevaluation_entry.h"
#include "engine/ordering/pretests/first_move_pretests.h"
#include "engine/search/search_context.h"
#include "support/squares.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"

namespace {

TMove M(const char* text, BYTE promotion = 0, signed char key = 0)
{
    TMove m = matesearch::ParseCoordinates(text);
    m.flags = static_cast<BYTE>(m.flags | promotion);
    m.key = key;
    return m;
}

std::vector<std::string> Texts(const TMove* moves, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(matesearch::MoveCoordinates(moves[i]) + (moves[i].Promotion() != 0 ? "=" : ""));
    return out;
}

} // namespace

TEST(FirstMoveSupport, KeepTablebaseWinningMoves)
{
    TChessboard board;
    board.m_shPliesLeft = 5;
    struct TCase {
        TWhiteMoveScoreMap map;
        std::vector<std::string> kept;
        const char* why;
    };
    const TCase cases[] = {
        {{{0, {M("e2e4")}}, {-5, {M("d2d4")}}}, {"e2e4", "d2d4", "g1f3"}, "only a draw and a loss: the list stays whole"},
        {{{5, {M("d2d4")}}, {7, {M("e2e4")}}, {0, {M("g1f3")}}}, {"d2d4"}, "a win in 5 plies alone; a win in 7 is too slow"},
        {{{kTablebaseWinNoDistance, {M("g1f3")}}, {7, {M("e2e4")}}}, {"g1f3"}, "a win without a distance stays"},
        {{{kTablebaseScoreUnknown, {M("e2e4")}}}, {"e2e4"}, "an unscored move stays"},
        {{{3, {M("g1f3"), M("e2e4")}}}, {"e2e4", "g1f3"}, "the kept moves keep their order"},
        {{{5, {M("d2d4", 0, 9)}}}, {"d2d4"}, "the order key byte does not matter"},
        {{}, {"e2e4", "d2d4", "g1f3"}, "an empty answer keeps everything"},
    };
    for (const auto& c : cases) {
        TMove moves[] = {M("e2e4"), M("d2d4"), M("g1f3")};
        const BYTE n = KeepTablebaseWinningMoves(board, moves, 3, c.map);
        EXPECT_EQ(Texts(moves, n), c.kept) << c.why;
    }
    // A move differing only in the promotion type is another move.
    TMove promotions[] = {M("e7e8", TYPE_KNIGHT), M("e7e8", TYPE_QUEEN)};
    const TWhiteMoveScoreMap queen = {{1, {M("e7e8", TYPE_QUEEN)}}};
    ASSERT_EQ(KeepTablebaseWinningMoves(board, promotions, 2, queen), 1);
    EXPECT_EQ(promotions[0].Promotion(), TYPE_QUEEN);
}

TEST(FirstMoveSupport, CountSafeQuietMateThreats)
{
    // Rh8 mates but checks; Rh7 and Rg1 threaten mate on the eighth rank
    // quietly; Kc6 threatens Kb6 and Rh8 mate. A black bishop on c2 takes a
    // rook on h7 and, after Kc6, reaches c8 through f5 in time.
    struct TCase {
        const char* fen;
        int count;
        const char* why;
    };
    const TCase cases[] = {
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 3, "Rh7, Rg1 and Kc6"},
        {"k7/8/1K6/8/8/8/2b5/7R w - - 0 1", 1, "Rg1 only: the rook on h7 is en prise"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        const TMove moves[] = {M("h1h8"), M("h1h7"), M("h1g1"), M("b6c6")};
        const TChessboard before = root.board;
        EXPECT_EQ(CountSafeQuietMateThreats(root.board, 4, moves), c.count) << c.why;
        EXPECT_TRUE(positionwalk::SameRecord(before, root.board)) << c.why;
    }
    // The chess behind the table, by minimax: Rh8 is mate; after each counted
    // move and a black pass White mates in one or two; after Kc6 and a pass
    // with the bishop on c2 White does not.
    struct TThreat {
        const char* fen;
        int moves;
        bool bMate;
    };
    for (const TThreat t : {TThreat{"k6R/8/1K6/8/8/8/8/8 b - - 0 1", 1, true},
                            TThreat{"k7/7R/1K6/8/8/8/8/8 w - - 0 1", 1, true},
                            TThreat{"k7/8/1K6/8/8/8/2b5/6R1 w - - 0 1", 1, true},
                            TThreat{"k7/8/2K5/8/8/8/8/7R w - - 0 1", 2, true},
                            TThreat{"k7/8/2K5/8/8/8/2b5/7R w - - 0 1", 2, false}}) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, t.fen, static_cast<WORD>(2 * t.moves - 1))) << t.fen;
        if (root.board.IsWhiteToMove())
            EXPECT_EQ(bruteforce::WhiteMatesIn(root.board, t.moves), t.bMate) << t.fen;
        else
            EXPECT_EQ(bruteforce::BlackLosesWithin(root.board, t.moves), t.bMate) << t.fen;
    }
}

// Around a cornered king only the eight squares on the board count: the rook
// attacks b6, b7 and b8, the bishop c6 and b7; a knight pinned to its king
// counts nowhere.
TEST(FirstMoveSupport, WhiteAttacksNearBlackKing)
{
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/KR5B b - - 0 1", 5, "rook 3, bishop 2 (the bishop has just checked)"},
        {"k7/8/3N4/8/8/8/8/K7 w - - 0 1", 2, "the knight attacks b7 and c8"},
        {"k4K2/8/3N4/8/1b6/8/8/8 w - - 0 1", 0, "the same knight pinned to its king adds nothing"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 5, 1));
        EXPECT_EQ(CountWhiteAttacksNearBlackKing(setup.root), c.expected) << c.why;
    }
}

// Without the analysis flag the preparation still stores the start
// position's field set (squares Black attacks closed) and empties the
// problem's target map; a second call finds the entry and changes nothing.
TEST(FirstMoveSupport, PrepareSeaSnakeFieldSetWithoutAnalysis)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/6b1/8/8/8/8/8/K7 w - - 0 1", 10, 1));
    TSeaSnakeDescriptor d = setup.context->m_seaSnakeState.SeaSnake();
    d.m_ucPendulumSquare2 = static_cast<BYTE>(Sq("g7"));
    d.m_ucPendulumSquare1 = static_cast<BYTE>(Sq("h6"));
    d.m_ucApproachSquare = static_cast<BYTE>(Sq("f5"));
    d.m_ucPendulumPiece = BLACK_BISHOP;
    setup.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
    ASSERT_EQ(setup.context->m_seaSnakeState.SeaSnakeAnalysis(), 0);
    setup.problem->SeaSnakeTargetSets()[0][1] = TSquareList24{};
    PrepareSeaSnakeFieldSet(setup.root);
    const TKingFieldSetRef entry =
        FindKingFieldSetInCache(setup.problem->Run().m_kingFieldCache, setup.root, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(setup.problem->SeaSnakeTargetSets().empty());
    // The bishop on g7 attacks f6 and the black king g8: closed for the white king.
    EXPECT_LE(entry->weights[Sq("f6")], 0);
    EXPECT_LE(entry->weights[Sq("g8")], 0);

    setup.problem->SeaSnakeTargetSets()[0][1] = TSquareList24{};
    PrepareSeaSnakeFieldSet(setup.root);
    EXPECT_EQ(setup.problem->SeaSnakeTargetSets().size(), 1u);
}

namespace {

TWhiteMoveScoreMap g_fakeAnswer;
int g_onlineRequests = 0;

// Stands for the online tablebase: no network, a fixed answer, and a count
// of the requests.
bool FakeOnlineAnswer(const TChessboard&, TWhiteMoveScoreMap& map)
{
    ++g_onlineRequests;
    map = g_fakeAnswer;
    return !map.empty();
}

// The cache holds nothing: an answer can only come from a request.
bool EmptyCache(const TChessboard&, TWhiteMoveScoreMap&) { return false; }

// The fake answer is handed to the engine for the length of a scope.
struct TFakeTablebase {
    explicit TFakeTablebase(TWhiteMoveScoreMap answer)
    {
        g_fakeAnswer = std::move(answer);
        g_onlineRequests = 0;
        SetWhiteMoveTablebaseSource(&FakeOnlineAnswer);
        SetCachedTablebaseSource(&EmptyCache);
    }
    ~TFakeTablebase()
    {
        SetWhiteMoveTablebaseSource(nullptr);
        SetCachedTablebaseSource(nullptr);
    }
};

} // namespace

// A definite distance is a score other than a draw, a win without distance,
// no score and a loss; the test asks the online tablebase (the cache alone
// is not enough) only for few men, enough plies and the tablebase levels.
TEST(FirstMoveSupport, TablebaseWinAtDistance)
{
    struct Case {
        const char* fen;
        int n;
        TWhiteMoveScoreMap answer;
        short levels;
        bool bExpected;
        int requests;
        const char* why;
    };
    const std::vector<TMove> one = {M("a1a8")};
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", 7, {{9, one}}, 1, true, 1, "a win in nine plies"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", 7, {{0, one}, {kTablebaseWinNoDistance, one}, {kTablebaseScoreUnknown, one},
                                              {kTablebaseScoreLoses, one}}, 1, false, 1, "no definite distance"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", 7, {}, 1, false, 1, "no answer came"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", 7, {{9, one}}, 0, false, 0, "the tablebase levels are off"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", 6, {{9, one}}, 1, false, 0, "eleven plies are too few"},
        {"7k/pppp4/8/8/8/8/8/R1B2NK1 w - - 0 1", 7, {{9, one}}, 1, false, 0, "seven men besides the kings"},
    };
    const auto savedLevels = engine_settings::LichessLevels.load();
    engine_settings::LichessLevels.store(0);
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, c.n, 1));
        setup.problem->m_shLichessLevelsOption = c.levels;
        const TFakeTablebase fake(c.answer);
        EXPECT_EQ(HasTablebaseWinAtDistance(setup.root), c.bExpected) << c.why;
        EXPECT_EQ(g_onlineRequests, c.requests) << c.why;
    }
    engine_settings::LichessLevels.store(savedLevels);
}
