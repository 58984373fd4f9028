// The Sea snake candidates of a white node: which rule answers, the list it
// gives and the order keys of the scorers. Each row's chess facts (legal moves,
// mates, attacked squares) are stated in its comment and checked with the
// legal move generator or the brute-force mate search; the keys are worked out
// by hand from the distances, weights and pawn tests the comments give.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/sea_snake/candidate_call.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/sea_snake_scoring.h"
#include "engine/heuristics/sea_snake/white_candidate_moves.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "sea_snake_setup.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::Play;
using matesearch::TSearchSetup;

BYTE S(const char* name) { return static_cast<BYTE>(Sq(name)); }

// The pendulum: the bishop b1 swings to c2 and back (the white pawn d3,
// guarded by e2, stops it), the black king a1 and the pawns a2, b2 cannot
// move, h5-h4 runs into h3. The white king walks to d2 next to c2.
constexpr const char* kSnake = "8/8/8/7p/5K2/3P3P/pp2P3/kb6 w - - 0 1";

std::set<std::string> Texts(const TMove* moves, int count)
{
    std::set<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.insert(MoveCoordinates(moves[i]));
    return texts;
}

std::set<std::string> LegalWhiteMoves(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    return Texts(moves, GenerateLegalWhiteMoves(b, moves));
}

// The detected position with SH_SEASNAKE on and its descriptor accepted.
void SetUpDetected(TSearchSetup& s, int plies)
{
    ASSERT_TRUE(seasnake::SetUp(s, kSnake, plies));
    TSeaSnakeKingTable table;
    TSeaSnakeRoute route;
    const TSeaSnakeDescriptor d = ComputeSeaSnakeDescriptor(s.root, table, route);
    ASSERT_TRUE(d.IsSet()) << "the type is detected";
    ASSERT_EQ(d.m_ucPendulumSquare2, S("b1"));
    ASSERT_EQ(d.m_ucPendulumSquare1, S("c2"));
    ASSERT_EQ(d.m_ucApproachSquare, S("d2"));
    s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
    s.root.m_dwSpecialHeuristics = SH_SEASNAKE;
    s.root.m_dwHeurParams = ComputeHeurParams(s.root);
}

// A hand-set Sea snake for the rule rows: a bishop's pendulum squares, b1 and
// c2 unless given, approach d2 (the heuristics dialog lets a user set these).
void SetUpByHand(TSearchSetup& s, const char* fen, int plies, const char* square2 = "b1", const char* square1 = "c2",
                 const char* approach = "d2")
{
    ASSERT_TRUE(seasnake::SetUp(s, fen, plies)) << fen;
    TSeaSnakeDescriptor d = s.context->m_seaSnakeState.SeaSnake();
    d.m_ucPendulumSquare2 = S(square2);
    d.m_ucPendulumSquare1 = S(square1);
    d.m_ucApproachSquare = S(approach);
    d.m_ucPendulumPiece = BLACK_BISHOP;
    s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
    s.root.m_dwSpecialHeuristics = SH_SEASNAKE;
    s.root.m_dwHeurParams = ComputeHeurParams(s.root);
}

struct TKeyed {
    std::string move;
    int key;
};

std::vector<TKeyed> Keyed(const TMove* moves, int count)
{
    std::vector<TKeyed> out;
    for (int i = 0; i < count; ++i)
        out.push_back({MoveCoordinates(moves[i]), moves[i].key});
    return out;
}

} // namespace

TEST(SeaSnakeCandidates, NearTheDepthLimitEveryMoveIsTried)
{
    struct Case {
        int plies;
        signed char builderMode;
        bool allMoves;
        const char* why;
    };
    const Case cases[] = {
        {5, 0, true, "5 plies: 2 * (0 + 0) + 5"},
        {7, 0, false, "7 plies are above the limit"},
        {5, -1, false, "a builder mode of -1 lowers the limit to 3"},
    };
    for (const Case& c : cases) {
        TSearchSetup s;
        SetUpDetected(s, 21);
        s.root.m_shPliesLeft = s.root.m_shPliesAtStart = static_cast<WORD>(c.plies);
        s.context->m_seaSnakeState.SetSeaSnakeVariant(c.builderMode);
        TMove moves[kMaxMoves];
        const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(s.root, moves);
        EXPECT_EQ(r.bMateFound, 0) << c.why;
        // The chess fact: White's legal moves are the king's seven (g4 is
        // attacked by h5) and d4, e3, e4, h4.
        const std::set<std::string> legal = {"f4e3", "f4e4", "f4e5", "f4f3", "f4f5", "f4g3", "f4g5",
                                             "d3d4", "e2e3", "e2e4", "h3h4"};
        EXPECT_EQ(LegalWhiteMoves(s.root), legal);
        std::set<std::string> got = Texts(moves, r.count);
        if (c.allMoves) {
            got.erase("f4g4"); // the pseudo-legal step the make-move refuses
            EXPECT_EQ(got, legal) << c.why;
            EXPECT_EQ(s.root.m_dwSpecialHeuristics, static_cast<DWORD>(SH_SEASNAKE)) << "the mask comes back: " << c.why;
        } else {
            EXPECT_EQ(got.count("d3d4"), 0u) << "the king walk: " << c.why;
        }
    }
}

TEST(SeaSnakeCandidates, TheKingWalkAtTheRootAndItsKeys)
{
    TSearchSetup s;
    SetUpDetected(s, 21);
    // With the recorded men's arrivals marked the walk takes the field set's
    // first step and makes no route plan (the plan has tests of its own).
    SetStatus(s.root, kStatusSeaSnakeArrivalsRecorded);
    TMove moves[kMaxMoves];
    const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(s.root, moves);
    ASSERT_EQ(r.bMateFound, 0);
    // The keys, with A = T = d2 (no plan) and E = e3, the first step of the
    // field set's route f4-e3-d2. Weights: e3, e4, f3, f5, g3, g5, e5 open (2
    // or 1), g4 -1 (h5 guards it). The full scorer runs: with the pendulum
    // man off the board nothing of Black's covers c2.
    //   f4e3: E next to c2: the pawn h5 is the nearest reachable (f4-g5-h5,
    //         2 steps); no pawn push gives a walk, so the push measure 255
    //         wraps to 0 and the detour test gives 129.
    //   f4g5: 3 + 8 * 3 - 20 = 7, next to h5, and after Bc2 the bishop
    //         cannot reach h5: 131.
    //   f4f3, f4e4: 2 + 8 * 2 - 20 = -2; h5 is nearer from f4 (2 steps via g5)
    //         than from there (3), so the walk adds nothing.
    //   f4g3, f4f5, f4e5: 3 + 8 * 3 - 20 = 7; h5 no nearer.
    //   f4g4: 3 + 8 * 3 = 27 (weight -1, no walk).
    const std::vector<TKeyed> expected = {{"f4e3", -127}, {"f4g5", -125}, {"f4f3", -2}, {"f4e4", -2},
                                          {"f4g3", 7},    {"f4f5", 7},    {"f4e5", 7},  {"f4g4", 27}};
    const std::vector<TKeyed> got = Keyed(moves, r.count);
    ASSERT_EQ(got.size(), expected.size());
    std::map<std::string, int> byMove;
    for (const TKeyed& k : got)
        byMove[k.move] = k.key;
    for (const TKeyed& k : expected)
        EXPECT_EQ(byMove[k.move], k.key) << k.move;
    for (int i = 1; i < r.count; ++i)
        EXPECT_LE(moves[i - 1].key, moves[i].key) << "ascending";
    EXPECT_EQ(MoveCoordinates(moves[0]), "f4e3");
    EXPECT_EQ(MoveCoordinates(moves[1]), "f4g5");
    // Every candidate but the refused step to g4 is legal.
    const std::set<std::string> legal = LegalWhiteMoves(s.root);
    for (const TKeyed& k : got)
        EXPECT_EQ(legal.count(k.move), k.move == "f4g4" ? 0u : 1u) << k.move;
    EXPECT_EQ(s.context->m_seaSnakeState.SeaSnakeApproachTargets()[21 / 2], S("d2"));
}

TEST(SeaSnakeCandidates, RulesThatAnswerWhatBlackHasJustDone)
{
    struct Case {
        const char* fen;
        int plies;
        std::vector<const char*> line;
        TSeaSnakeCandidates expected;
        std::vector<const char*> moves; // with their order when keys are given
        std::vector<int> keys;
        bool seaSnakeAfter;
        const char* why;
    };
    const Case cases[] = {
        // Black promotes on g1 with check next to the white king f2; nothing
        // of Black's guards g1.
        {"7k/8/8/8/8/8/6p1/4K3 w - - 0 1", 9, {"e1f2", "g2g1q"}, {1, 0}, {"f2g1"}, {0}, true,
         "the king takes the new queen"},
        // The same promotion with the king on d2, three steps away: no
        // allowance, no candidate.
        {"7k/8/8/8/8/8/6p1/4K3 w - - 0 1", 9, {"e1d2", "g2g1q"}, {0, 0}, {}, {}, true,
         "a promotion with no allowance leaves nothing to try"},
        // Rxb2+ took a pawn with check along the b-file and the king stepped
        // to c7: the rook goes back with key 1.
        {"1k6/8/8/8/8/8/1p6/1R4K1 w - - 0 1", 9, {"b1b2", "b8c7"}, {1, 0}, {"b2b1"}, {1}, true,
         "the checking man goes back"},
    };
    for (const Case& c : cases) {
        TSearchSetup s;
        SetUpByHand(s, c.fen, c.plies);
        TChessboard* node = &s.root;
        for (const char* m : c.line) {
            node = Play(*node, m);
            ASSERT_NE(node, nullptr) << m << ": " << c.why;
        }
        ASSERT_TRUE(node->IsWhiteToMove());
        TMove moves[kMaxMoves];
        const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(*node, moves);
        EXPECT_EQ(r.count, c.expected.count) << c.why;
        EXPECT_EQ(r.bMateFound, c.expected.bMateFound) << c.why;
        const std::set<std::string> legal = LegalWhiteMoves(*node);
        for (size_t i = 0; i < c.moves.size() && i < r.count; ++i) {
            EXPECT_EQ(MoveCoordinates(moves[i]), c.moves[i]) << c.why;
            EXPECT_EQ(moves[i].key, c.keys[i]) << c.why;
            EXPECT_EQ(legal.count(c.moves[i]), 1u) << "a legal move: " << c.why;
        }
        EXPECT_EQ((node->m_dwSpecialHeuristics & SH_SEASNAKE) != 0, c.seaSnakeAfter) << c.why;
        EXPECT_EQ(HasStatus(*node, kStatusSeaSnakeDeviation), c.keys == std::vector<int>{1}) << "only the return deviates";
    }
    // A pawn that took with check (axb5+) is not sent back.
    TSearchSetup pawn;
    SetUpByHand(pawn, "8/8/2k5/1p6/P7/8/8/K7 w - - 0 1", 9);
    TChessboard* node = Play(pawn.root, "a4b5");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->m_chBlackKingChecker, NO_CHECKER) << "b5 checks c6";
    node = Play(*node, "c6c5");
    ASSERT_NE(node, nullptr);
    TMove moves[kMaxMoves];
    const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(*node, moves);
    EXPECT_FALSE(r.count == 1 && moves[0].key == 1) << "no return move";
}

TEST(SeaSnakeCandidates, APromotionOntoAFreePendulumSquareAndTheFallback)
{
    // g8, a pendulum square on the last rank, is empty and unguarded: g8=Q
    // mates at once (the king b6 takes a7 and b7 from Ka8).
    TSearchSetup promotion;
    SetUpByHand(promotion, "k7/6P1/1K6/8/8/8/8/8 w - - 0 1", 9, "g8", "h7", "f6");
    EXPECT_TRUE(bruteforce::WhiteMatesIn(promotion.root, 1));
    TMove moves[kMaxMoves];
    const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(promotion.root, moves);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.bMateFound, 1) << "the quicker-mate search settles the node";
    EXPECT_EQ(promotion.root.m_dwSpecialHeuristics & SH_SEASNAKE, 0u) << "switched off for the node";

    // Without a field set, White not in check and away from the start, the
    // fallback decides: after Rh2 Ka8, Rh8 mates (Kb6 covers a7 and b7, the
    // rook the eighth rank).
    struct Case {
        int plies;
        TSeaSnakeCandidates expected;
        const char* why;
    };
    const Case cases[] = {
        {13, {0, 0}, "11 plies at the node: every move, the heuristic off"},
        {17, {0, 1}, "15 plies: the quicker-mate search finds Rh8 mate"},
    };
    for (const Case& c : cases) {
        TSearchSetup s;
        SetUpByHand(s, "1k6/8/1K6/8/8/8/8/7R w - - 0 1", c.plies);
        TChessboard* node = Play(s.root, "h1h2");
        ASSERT_NE(node, nullptr);
        node = Play(*node, "b8a8");
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(bruteforce::WhiteMatesIn(*node, 1)) << "Rh8 mates";
        const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(*node, moves);
        EXPECT_EQ(r.bMateFound, c.expected.bMateFound) << c.why;
        if (c.expected.bMateFound == 0) {
            // Every legal move, and the king's pseudo-legal steps next to the
            // black king that the make-move refuses.
            std::set<std::string> got = Texts(moves, r.count);
            EXPECT_EQ(got.erase("b6a7") + got.erase("b6b7"), 2u) << c.why;
            EXPECT_EQ(got, LegalWhiteMoves(*node)) << "all of White's moves: " << c.why;
        } else
            EXPECT_EQ(r.count, 0) << c.why;
        EXPECT_EQ(node->m_dwSpecialHeuristics & SH_SEASNAKE, 0u) << c.why;
    }
}

TEST(SeaSnakeCandidates, AStopInTheKingWalkEndsTheNodeAndStoresNothing)
{
    TSearchSetup s;
    SetUpDetected(s, 21);
    // Kf4-e3 and h5-h4: a black pawn move off the pendulum squares asks for
    // a new field set of the new pawn placement.
    TChessboard* node = Play(s.root, "f4e3");
    ASSERT_NE(node, nullptr);
    node = Play(*node, "h5h4");
    ASSERT_NE(node, nullptr);
    const size_t before = s.problem->Run().m_kingFieldCache->size();
    s.problem->Run().m_schedulerState.StopAll();
    TMove moves[kMaxMoves];
    const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(*node, moves);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.bMateFound, 0);
    EXPECT_EQ(s.problem->Run().m_kingFieldCache->size(), before) << "nothing stored";
}

TEST(SeaSnakeCandidates, TheSideListsKeepTheirFirstMovesAndNeverWritePast)
{
    TBoundedMoveList<kSavedPawnPushes> pushes;
    TMove many[30];
    for (int i = 0; i < 30; ++i)
        many[i] = TMove{static_cast<BYTE>(8 + i % 8), static_cast<BYTE>(16 + i), 0, 0};
    pushes.AppendAll(many, 30);
    ASSERT_EQ(pushes.count, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pushes.moves[i], many[i]);
    EXPECT_FALSE(pushes.Append(many[0]));
    TBoundedMoveList<kSavedPawnCaptures> captures;
    captures.AppendAll(many, 30);
    EXPECT_EQ(captures.count, 24);
}

TEST(SeaSnakeCandidates, TheEscapedPendulumManAndItsCaptureByAFreeMan)
{
    struct Case {
        const char* fen;
        std::vector<const char*> line;
        const char* square2;
        const char* square1;
        std::set<std::string> expected;
        bool seaSnakeAfter;
        const char* why;
    };
    const Case cases[] = {
        // Without d3 the bishop leaves b1 for e4, next to the white king: the
        // heuristic goes off for the node and the king takes.
        {"8/8/8/7p/5K2/7P/pp2P3/kb6 w - - 0 1", {"e2e3", "b1e4"}, "b1", "c2", {"f4e4"}, false,
         "the pendulum man escaped"},
        // The pendulum man on d4 with a free knight f3 that may take it.
        {"6k1/8/8/8/3b4/5N2/8/3K4 w - - 0 1", {"d1e1", "g8h8"}, "d4", "e5", {"f3d4"}, true,
         "a free man takes the pendulum man"},
    };
    for (const Case& c : cases) {
        TSearchSetup s;
        SetUpByHand(s, c.fen, 11, c.square2, c.square1);
        TChessboard* node = &s.root;
        for (const char* m : c.line) {
            node = Play(*node, m);
            ASSERT_NE(node, nullptr) << m << ": " << c.why;
        }
        TMove moves[kMaxMoves];
        const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(*node, moves);
        EXPECT_EQ(r.bMateFound, 0) << c.why;
        EXPECT_EQ(Texts(moves, r.count), c.expected) << c.why;
        const std::set<std::string> legal = LegalWhiteMoves(*node);
        for (const std::string& m : c.expected)
            EXPECT_EQ(legal.count(m), 1u) << m << " is legal: " << c.why;
        EXPECT_EQ((node->m_dwSpecialHeuristics & SH_SEASNAKE) != 0, c.seaSnakeAfter) << c.why;
    }
}

// The escape rule reads the last move of the line, so a root, whose last move
// is none of the line's, never takes it: the same board as the escape row
// above (the bishop on e4 next to the white king), set up as a root with that
// last move, keeps SH_SEASNAKE and gets more than the king's capture.
TEST(SeaSnakeCandidates, TheEscapeRuleIsNotReadAtTheRoot)
{
    TSearchSetup s;
    SetUpByHand(s, "8/8/8/7p/4bK2/4P2P/pp6/k7 w - - 0 1", 9);
    ASSERT_EQ(s.root.m_pParent, nullptr);
    s.root.m_LastMove = TMove{S("b1"), S("e4"), 0, 0};
    TMove moves[kMaxMoves];
    const TSeaSnakeCandidates r = GenerateWhiteCandidateMoves(s.root, moves);
    EXPECT_FALSE(r.bMateFound == 0 && Texts(moves, r.count) == std::set<std::string>{"f4e4"} &&
                 (s.root.m_dwSpecialHeuristics & SH_SEASNAKE) == 0)
        << "the escape rule answered at the root";
}
