// The order keys of the Sea snake scorers on small positions whose keys are
// worked out by hand: the two distances, the open-square bonus, the pawn
// captures, the steps next to pendulum field 1 and the tie-break against
// black checks. Chess facts are checked with the legal move generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/black_checking_moves.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/heuristics/sea_snake/sea_snake_scoring.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "sea_snake_setup.h"
#include "support/squares.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;
using matesearch::TSearchSetup;

BYTE S(const char* name) { return static_cast<BYTE>(Sq(name)); }

void SetUpPendulum(TSearchSetup& s, const char* fen)
{
    ASSERT_TRUE(seasnake::SetUp(s, fen, 21)) << fen;
    TSeaSnakeDescriptor d = s.context->m_seaSnakeState.SeaSnake();
    d.m_ucPendulumSquare2 = S("b1");
    d.m_ucPendulumSquare1 = S("c2");
    d.m_ucApproachSquare = S("d2");
    d.m_ucPendulumPiece = BLACK_BISHOP;
    s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
}

std::vector<TMove> Moves(const TChessboard& b, std::vector<const char*> texts)
{
    std::vector<TMove> moves;
    TMove legal[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(b, legal);
    for (const char* t : texts) {
        moves.push_back(ParseCoordinates(t));
        bool found = false;
        for (BYTE i = 0; i < n; ++i)
            found = found || MoveCoordinates(legal[i]) == t;
        EXPECT_TRUE(found) << t << " is legal";
    }
    return moves;
}

struct TExpected {
    const char* move;
    int key;
};

void ExpectOrder(const std::vector<TMove>& moves, const std::vector<TExpected>& expected, const char* why)
{
    ASSERT_EQ(moves.size(), expected.size()) << why;
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(MoveCoordinates(moves[i]), expected[i].move) << why;
        EXPECT_EQ(moves[i].key, expected[i].key) << expected[i].move << ": " << why;
    }
}

std::vector<signed char> AllOpen() { return std::vector<signed char>(64, 1); }

} // namespace

TEST(SeaSnakeScoring, KeysOfDistancesPawnCapturesAndPendulumSteps)
{
    struct Case {
        const char* fen;
        std::vector<const char*> moves;
        const char* T;
        const char* A;
        const char* E;
        bool full;
        std::vector<TExpected> expected;
        const char* why;
    };
    const Case cases[] = {
        // Rxc3 takes a black pawn: 127 at first, then one below the least
        // key. Ke2: 1 + 8 - 20 = -11, and the king walks to c3 in 2 steps
        // (e2-d3-c3, d2 is guarded) against 3 from e1: 2 - 126 = -124 (full),
        // 2 - 127 = -125 (simple). Kf2: 2 + 16 - 20 = -2, no nearer to c3
        // than e1 (3 steps); the simple scorer does not compare and gives
        // 3 - 127 = -124.
        {"7k/8/8/8/8/2p5/8/2R1K3 w - - 0 1", {"e1f2", "c1c3", "e1e2"}, "d2", "d2", nullptr, true,
         {{"c1c3", -125}, {"e1e2", -124}, {"e1f2", -2}}, "a pawn taken by the rook goes first"},
        {"7k/8/8/8/8/2p5/8/2R1K3 w - - 0 1", {"e1f2", "c1c3", "e1e2"}, "d2", "d2", nullptr, false,
         {{"c1c3", -126}, {"e1e2", -125}, {"e1f2", -124}}, "the simple scorer's walk keys"},
        // Kd2 onto E next to pendulum field 1 with no black pawn reachable:
        // 129 full, 128 simple. Kf3: 2 + 16 - 20 = -2.
        {"7k/8/8/8/8/4K3/8/8 w - - 0 1", {"e3f3", "e3d2"}, "d1", "d1", "d2", true, {{"e3d2", -127}, {"e3f3", -2}},
         "the full scorer's step next to c2"},
        {"7k/8/8/8/8/4K3/8/8 w - - 0 1", {"e3f3", "e3d2"}, "d1", "d1", "d2", false, {{"e3d2", -128}, {"e3f3", -2}},
         "the simple scorer's step next to c2"},
        // A single move is keyed (1 + 8 - 20) and stays where it is.
        {"7k/8/8/8/8/4K3/8/8 w - - 0 1", {"e3e2"}, "d2", "d2", nullptr, true, {{"e3e2", -11}}, "one move"},
    };
    for (const Case& c : cases) {
        TSearchSetup s;
        SetUpPendulum(s, c.fen);
        std::vector<TMove> moves = Moves(s.root, c.moves);
        const std::vector<signed char> weights = AllOpen();
        const BYTE E = c.E != nullptr ? S(c.E) : NO_SQUARE;
        const auto score = c.full ? ScoreSeaSnakeWhiteMoves : ScoreSeaSnakeWhiteMovesSimple;
        const BYTE n = score(s.root, static_cast<BYTE>(moves.size()), moves.data(), S(c.T), S(c.A), E, weights.data(),
                             NO_SQUARE, 0);
        EXPECT_EQ(n, moves.size()) << c.why;
        ExpectOrder(moves, c.expected, c.why);
    }
    TSearchSetup empty;
    SetUpPendulum(empty, "7k/8/8/8/8/4K3/8/8 w - - 0 1");
    EXPECT_EQ(ScoreSeaSnakeWhiteMoves(empty.root, 0, nullptr, S("d2"), S("d2"), NO_SQUARE, AllOpen().data(), NO_SQUARE, 0),
              0);
}

// Kd2 onto E beside pendulum field 1 gets -128 in the simple scorer; Rxa4
// takes a black pawn and goes one below the least key, which stays -128
// rather than wrap round to the last key.
TEST(SeaSnakeScoring, APawnTakenByAManStaysAtTheHeadBesideTheFirstKey)
{
    TSearchSetup s;
    SetUpPendulum(s, "7k/8/8/8/p7/4K3/8/R7 w - - 0 1");
    std::vector<TMove> moves = Moves(s.root, {"e3d2", "a1a4"});
    const std::vector<signed char> weights = AllOpen();
    ScoreSeaSnakeWhiteMovesSimple(s.root, 2, moves.data(), S("d1"), S("d1"), S("d2"), weights.data(), NO_SQUARE, 0);
    for (const TMove& m : moves)
        EXPECT_EQ(m.key, -128) << MoveCoordinates(m);
}

TEST(SeaSnakeScoring, AHeadTieGoesAgainstTheMoveThatAllowsACheck)
{
    // Kd1 and Kf1 are both one step from e2: 1 + 8 - 20 = -11. After Kf1 the
    // knight b3 checks from d2; after Kd1 it has no check (c3, e3, b2 and f2
    // are out of its reach).
    TSearchSetup s;
    SetUpPendulum(s, "7k/8/8/8/8/1n6/8/4K3 w - - 0 1");
    for (const auto& [move, check] : {std::pair{"e1f1", true}, std::pair{"e1d1", false}}) {
        TChessboard* after = PrepareChildSlot(s.root);
        TMove m = ParseCoordinates(move);
        ASSERT_TRUE(MakeWhiteMove(*after, m));
        EXPECT_EQ(HasBlackCheckingMove(*after), check) << move;
    }
    std::vector<TMove> moves = Moves(s.root, {"e1f1", "e1d1"});
    const std::vector<signed char> weights = AllOpen();
    ScoreSeaSnakeWhiteMoves(s.root, 2, moves.data(), S("e2"), S("e2"), NO_SQUARE, weights.data(), NO_SQUARE, 0);
    ExpectOrder(moves, {{"e1d1", -11}, {"e1f1", -10}}, "the checked move follows");
}
