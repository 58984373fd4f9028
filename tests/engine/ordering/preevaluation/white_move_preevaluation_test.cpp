// The frame of White's move pre-evaluation: key scale and exit, entry
// shortcuts, the promotion-chance test after captures and the move record.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/ordering/evaluator/white_move_evaluation.h"
#include "engine/ordering/preevaluation/evaluation_pass.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "platform/program_settings.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/preevaluation/preevaluation_entry.h"
#include "engine/ordering/white_moves/white_move_ordering.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;

// The position after the move text, on the next child slot of node.
TChessboard* Play(TChessboard& node, const char* text)
{
    // The move is made on the child slot, not on node. A move that fails is reported but the slot
    // is still returned, so a wrong move text shows up first as a failure here.
    TChessboard* child = PrepareChildSlot(node);
    TMove move = ParseCoordinates(text);
    EXPECT_TRUE(perft::Make(*child, move)) << text;
    return child;
}

// Copies the first n entries of the local array; the braces pick the vector's constructor from two
// pointers.
std::vector<TMove> Legal(const TChessboard& node)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(node, moves);
    return {moves, moves + n};
}

// A sort call over a plain board and a list that has only keys. The call works on the fixture's
// own board and moves, so both are declared before it, and the vector must keep its size for the
// pointer to stay valid.
struct TCallFixture {
    TChessboard board;
    std::vector<TMove> moves;
    TWhiteMoveSortCall call;
    explicit TCallFixture(std::vector<signed char> keys)
        : moves(keys.size()), call(board, static_cast<int>(keys.size()), moves.data(), false)
    {
        // Move i starts on square i, so the from square tells which move stands in a slot after a
        // sort.
        for (std::size_t i = 0; i < keys.size(); ++i)
            moves[i] = TMove{static_cast<BYTE>(i), static_cast<BYTE>(i + 8), 0, keys[i]};
    }
};

TEST(WhiteMoveKeyScale, ComputedKeysAreClampedAndTheTablebaseKeyShiftsThem)
{
    TCallFixture f({0, 0, 0});
    EXPECT_EQ(ComposeScoringKey(f.call, 0, 3, 2), 11);
    // Sums beyond the scale stop at 125 and -127, which fit the signed char that holds a move's
    // key.
    EXPECT_EQ(ComposeScoringKey(f.call, 0, 100, 100), 125);
    EXPECT_EQ(ComposeScoringKey(f.call, 0, -100, -100), -127);
    // The offset raises a computed key by one, here from 11 to 12; FinishScoringPass takes it off
    // again.
    f.call.bKeyOffset = true;
    EXPECT_EQ(ComposeScoringKey(f.call, 0, 3, 2), 12);
    f.call.bTablebaseOrdered = true;
    f.moves[0].key = static_cast<signed char>(kNoTablebaseKey);
    f.moves[1].key = 5;
    f.moves[2].key = 0;
    // Reads the keys out of the move list, so they must be written before this call.
    f.call.AttachTablebaseKeys();
    // The tablebase key shifts the result by key minus 5. No key leaves 12 as it is, 5 gives 12 +
    // 0, and 0 gives 12 - 5 = 7.
    EXPECT_EQ(ComposeScoringKey(f.call, 0, 3, 2), 12);
    EXPECT_EQ(ComposeScoringKey(f.call, 1, 3, 2), 12);
    EXPECT_EQ(ComposeScoringKey(f.call, 2, 3, 2), 7);
}

TEST(WhiteMoveKeyScale, TheTablebaseKeyStaysWithItsMoveWhenTheListIsReordered)
{
    // Keys 0, 9 and none after the tablebase filter; the list is then
    // reversed, as the evaluation pass's sort may leave it for the scoring pass.
    TCallFixture f({0, 9, static_cast<signed char>(kNoTablebaseKey)});
    f.call.bTablebaseOrdered = true;
    f.call.AttachTablebaseKeys();
    std::reverse(f.moves.begin(), f.moves.end());
    // With scores of zero and no offset only the shift is left. After the reversal slot 0 holds
    // the move without a key, slot 1 the one with 9 and slot 2 the one with 0.
    const struct {
        int slot;
        int from;
        int key;
    } cases[] = {{0, 2, 0}, {1, 1, 9 - 5}, {2, 0, 0 - 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.moves[c.slot].from, c.from);
        EXPECT_EQ(ComposeScoringKey(f.call, c.slot, 0, 0), c.key) << c.slot;
    }
    // The preferred mark the evaluation pass writes does not part a move from its key.
    f.moves[1].flags |= 0x80;
    // Still 9 - 5 = 4: the lookup must find the move although its flags have changed.
    EXPECT_EQ(ComposeScoringKey(f.call, 1, 0, 0), 4);
}

TEST(WhiteMoveKeyScale, TrimOfTheWorstMoves)
{
    // Four fifths of the list are kept, rounded down, but a trim never goes below 25. So 33 gives
    // 26 and 50 gives 40, while 32 gives 25 and a list of 25 or fewer stays whole.
    const struct {
        int kept, expected;
    } cases[] = {{24, 24}, {25, 25}, {32, 25}, {33, 26}, {40, 32}, {50, 40}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TrimWorstWhiteMoves(SH_SKIPWORSTWHITEMOVES, c.kept), c.expected) << c.kept;
        // Without the heuristic's bit the count comes back unchanged.
        EXPECT_EQ(TrimWorstWhiteMoves(0, c.kept), c.kept) << c.kept;
    }
}

TEST(WhiteMoveKeyScale, ExitLowersKeysUnlessAMoveWasPlacedFirst)
{
    // Three moves of which two count as kept: the rejected one stays in the array but not in the
    // returned number.
    TCallFixture f({125, kWhiteKeyRejected, -3});
    f.call.bKeyOffset = true;
    f.call.nKept = 2;
    EXPECT_EQ(FinishScoringPass(f.call), 2);
    // The sort puts the smallest key first and the offset is then taken off: -3 becomes -4, 125
    // becomes 124, and the rejected key drops by one as well.
    EXPECT_EQ(f.moves[0].key, -4);
    EXPECT_EQ(f.moves[1].key, 124);
    EXPECT_EQ(f.moves[2].key, 126); // the rejected move stands last
    EXPECT_EQ(f.moves[2].from, 1);

    TCallFixture g({7, kWhiteKeyRejected, kWhiteKeyFirst});
    g.call.bKeyOffset = true;
    // With a move placed first the keys are sorted but not lowered, so 7 stays 7 in spite of the
    // offset.
    g.call.bFirstKeyGiven = true;
    g.call.nKept = 2;
    EXPECT_EQ(FinishScoringPass(g.call), 2);
    EXPECT_EQ(g.moves[0].key, kWhiteKeyFirst);
    EXPECT_EQ(g.moves[1].key, 7);
    EXPECT_EQ(g.moves[2].key, kWhiteKeyRejected);
}

TEST(WhiteMoveKeyScale, EqualKeysKeepTheirOrderAndTheWorstAreTrimmed)
{
    // With thirty equal keys, any change of order could come only from the sort itself.
    TCallFixture f(std::vector<signed char>(30, 0));
    f.board.m_dwSpecialHeuristics = SH_SKIPWORSTWHITEMOVES;
    // Four fifths of 30 would be 24, so the floor of 25 decides.
    EXPECT_EQ(FinishScoringPass(f.call), 25);
    // Runs over all 30 entries: the five trimmed moves are still in the array, in their old
    // places.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(f.moves[i].from, i);
}

TEST(SortWhiteMoves, AnEmptyListGivesAnEmptyOrder)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/4K3/8/8/8/8/R7 w - - 0 1", 3));
    // White has legal moves in this position; the order is empty because the count passed is 0,
    // and the null list goes with it.
    const TWhiteMoveOrder order = SortWhiteMoves(root.board, 0, nullptr, false);
    EXPECT_EQ(order.nToTry, 0);
    EXPECT_EQ(order.nTablebaseWins, 0);
    EXPECT_EQ(order.nPreferred, 0);
    EXPECT_FALSE(order.bDlfuSwitchedOn);
    // The early return must leave the nesting balanced too.
    EXPECT_EQ(root.context->m_preEvaluationState.PreEvaluationNesting(), 0);
}

// Every call keeps every move it was given and leaves the nesting as it found it.
TEST(SortWhiteMoves, KeepsEveryMoveOnWalkedPositions)
{
    int checked = 0;
    positionwalk::Walk(300, 29, [&](TChessboard& node) {
        if (!node.IsWhiteToMove())
            return;
        std::vector<TMove> moves = Legal(node);
        // The sort works in place, so the untouched list is kept for the comparison.
        std::vector<TMove> sorted = moves;
        const BYTE nesting = node.m_pSearchContext->m_preEvaluationState.PreEvaluationNesting();
        const TWhiteMoveOrder order = SortWhiteMoves(node, static_cast<int>(sorted.size()), sorted.data(), false);
        const int n = order.nToTry;
        EXPECT_EQ(node.m_pSearchContext->m_preEvaluationState.PreEvaluationNesting(), nesting);
        EXPECT_EQ(order.nTablebaseWins, 0);
        EXPECT_LE(n, static_cast<int>(moves.size()));
        // Read after the call, because the sort itself may switch heuristics on in the node. Only
        // with trimming off must the full count come back.
        if ((node.m_dwSpecialHeuristics & SH_SKIPWORSTWHITEMOVES) == 0) {
            EXPECT_EQ(n, static_cast<int>(moves.size()));
        }
        // Both lists are put into one fixed order after their keys and marks are cleared, so the
        // comparison sees which moves are there and not how they were ranked.
        const auto less = [](const TMove& a, const TMove& b) { return a.ToWord() < b.ToWord(); };
        // The routine writes keys and the evaluation pass's preferred mark, nothing else.
        for (auto* list : {&moves, &sorted}) {
            for (TMove& m : *list) {
                m.key = 0;
                m.flags &= static_cast<BYTE>(~kMoveMarkedByEvaluation);
            }
            std::sort(list->begin(), list->end(), less);
        }
        EXPECT_EQ(moves, sorted);
        ++checked;
    });
    // Guards against a walk that hardly ever reached White to move.
    EXPECT_GT(checked, 50);
}

TEST(PromotedQueenSwitch, KeepsAQueenBlackCannotTake)
{
    // Each case promotes on e8 and lets Black's king step to c4. Only in the first does the queen
    // stand alone with nothing able to take it.
    const struct {
        const char* fen;
        bool bSwitched;
    } cases[] = {
        {"8/4P3/8/8/3k4/8/8/4K3 w - - 0 1", true},
        {"7r/4P3/8/8/3k4/8/8/4K3 w - - 0 1", false}, // the rook on h8 takes the queen
        {"8/4P3/8/8/3k4/8/8/R3K3 w - - 0 1", false}, // a rook besides the queen
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 7));
        TChessboard* afterPromotion = Play(root.board, "e7e8q");
        // Black's reply brings White back to move, with the promotion one move behind.
        TChessboard* node = Play(*afterPromotion, "d4c4");
        std::vector<TMove> moves = Legal(*node);
        (void)SortWhiteMoves(*node, static_cast<int>(moves.size()), moves.data(), false);
        EXPECT_EQ((node->m_dwSpecialHeuristics & SH_SAVEQUEENROOK) != 0, c.bSwitched) << c.fen;
        if (c.bSwitched) {
            // The parameters depend on the heuristics mask, so a switch must recompute them along
            // with it.
            EXPECT_EQ(node->m_dwHeurParams, ComputeHeurParams(*node));
        }
    }
}

// A source that answers with a fixed map and counts the questions.
TWhiteMoveScoreMap g_answer;
// A global, since the source gets nothing but the board and the map to work with; SetUp resets it
// and the answer before each test.
int g_questions = 0;
bool FixedAnswer(const TChessboard&, TWhiteMoveScoreMap& map)
{
    // Counted before the answer is looked at, so an empty map, which is reported as no answer,
    // still counts as a question.
    ++g_questions;
    map = g_answer;
    return !map.empty();
}

// Puts the fixed source and a known level setting in place for each test. Both outlive a single
// test, so TearDown clears the source and restores the saved level.
class TablebaseShortcut : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_questions = 0;
        g_answer.clear();
        SetWhiteMoveTablebaseSource(&FixedAnswer);
        m_savedLevels = engine_settings::LichessLevels.load();
        engine_settings::LichessLevels = 2;
    }
    void TearDown() override
    {
        SetWhiteMoveTablebaseSource(nullptr);
        engine_settings::LichessLevels = m_savedLevels;
    }
    std::int16_t m_savedLevels = 0;

    // Builds a tablebase answer: the move named by the text, with the value stored in its key.
    static TMove WithValue(const char* text, BYTE value)
    {
        TMove m = ParseCoordinates(text);
        m.key = static_cast<signed char>(value);
        return m;
    }
};

TEST_F(TablebaseShortcut, AskedOnlyNearTheRootOfLongProblemsWithFewMen)
{
    // Seven men; the shortcut needs 13 plies at the root and at most 7 men.
    const struct {
        const char* fen;
        WORD plies;
        WORD atStart;
        int questions;
    } cases[] = {
        {"4k3/8/4K3/8/8/1p6/PP6/R6R w - - 0 1", 13, 0, 1},
        {"4k3/8/4K3/8/8/1p6/PP6/R6R w - - 0 1", 11, 0, 0}, // the odd count below 13: White to move
        {"4k3/8/4K3/8/8/1pp5/PP6/R6R w - - 0 1", 13, 0, 0},
        {"4k3/8/4K3/8/8/1p6/PP6/R6R w - - 0 1", 13, 15, 0}, // one move played: 15 plies needed
        {"4k3/8/4K3/8/8/1p6/PP6/R6R w - - 0 1", 15, 17, 1},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.plies, c.atStart));
        // SetUp runs once per test, not once per row, so the count is reset here.
        g_questions = 0;
        std::vector<TMove> moves = Legal(root.board);
        (void)SortWhiteMoves(root.board, static_cast<int>(moves.size()), moves.data(), false);
        EXPECT_EQ(g_questions, c.questions) << c.fen << " " << c.plies;
    }
}

TEST_F(TablebaseShortcut, MatingMovesFirstAndCounted)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/4K3/8/8/1p6/PP6/R6R w - - 0 1", 13));
    // The map's index is the kind of result. A mate in 9 plies fits into the 13 left, the win
    // without a distance comes after it, and index 0 is a draw.
    g_answer[kTablebaseWinNoDistance] = {WithValue("a2a3", 3)};
    g_answer[9] = {WithValue("h1h8", 1)};
    g_answer[0] = {WithValue("e6d6", 7)};
    std::vector<TMove> moves = Legal(root.board);
    const TWhiteMoveOrder order = SortWhiteMoves(root.board, static_cast<int>(moves.size()), moves.data(), false);
    const int n = order.nToTry;
    // With a mate in time the list shrinks to the winning moves: the draw goes, and so does every
    // legal move the answer does not name.
    ASSERT_EQ(n, 2);
    // Only the win with a distance is counted, not a2a3.
    EXPECT_EQ(order.nTablebaseWins, 1);
    EXPECT_EQ(MoveCoordinates(moves[0]), "h1h8");
    EXPECT_EQ(MoveCoordinates(moves[1]), "a2a3");
    EXPECT_EQ(root.context->m_preEvaluationState.PreEvaluationNesting(), 0);
}

TEST_F(TablebaseShortcut, WithoutDistanceTheListIsFilteredAndOrderedByTheKeys)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/4K3/8/8/1p6/PP6/R6R w - - 0 1", 13));
    // No group gives a distance, so nothing can be placed as a mate in time, and the moves named
    // in the answer become the whole list.
    g_answer[kTablebaseWinNoDistance] = {WithValue("a2a3", 9), WithValue("h1h7", 2)};
    g_answer[kTablebaseScoreUnknown] = {WithValue("a1b1", 5)};
    std::vector<TMove> moves = Legal(root.board);
    const TWhiteMoveOrder order = SortWhiteMoves(root.board, static_cast<int>(moves.size()), moves.data(), false);
    const int n = order.nToTry;
    ASSERT_EQ(n, 3);
    // Dropped moves may still lie behind the first n entries, so this loop and the search below
    // stop at n.
    EXPECT_EQ(order.nTablebaseWins, 0);
    // The three moves the tablebase kept; the passes weigh their own scores by
    // the tablebase's keys, so the smallest key (h1h7's 2) comes first or ties with the first.
    std::vector<std::string> kept;
    for (int i = 0; i < n; ++i)
        kept.push_back(MoveCoordinates(moves[i]));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"a1b1", "a2a3", "h1h7"}));
    const auto h1h7 = std::find_if(moves.begin(), moves.begin() + n, [](const TMove& m) { return MoveCoordinates(m) == "h1h7"; });
    EXPECT_EQ(h1h7->key, moves[0].key);
}

TEST_F(TablebaseShortcut, DistanceWithoutAMateInTimeGoesOnWithTheFilteredList)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/4K3/8/8/1p6/PP6/R6R w - - 0 1", 13));
    // A mate in 41 plies is too slow for the 13 left.
    g_answer[41] = {WithValue("a2a3", 1)};
    g_answer[0] = {WithValue("h1h7", 1)};
    std::vector<TMove> moves = Legal(root.board);
    const int all = static_cast<int>(moves.size());
    const TWhiteMoveOrder order = SortWhiteMoves(root.board, all, moves.data(), false);
    const int n = order.nToTry;
    EXPECT_EQ(order.nTablebaseWins, 0);
    // Here the moves missing from the answer stay in the list, unlike in the two tests above; only
    // the two named ones go.
    EXPECT_EQ(n, all - 2); // the drawing and the too slow move are dropped
    for (int i = 0; i < n; ++i) {
        EXPECT_NE(MoveCoordinates(moves[i]), "h1h7");
        EXPECT_NE(MoveCoordinates(moves[i]), "a2a3");
    }
}

TEST(PutTablebaseWinningMovesFirst, GroupsOfTheAnswer)
{
    TChessboard node;
    // The limit the distances are held against: 7 is in time, 11 in the second half is not.
    node.m_shPliesLeft = 9;
    TMove moves[4] = {ParseCoordinates("a2a3"), ParseCoordinates("b2b3"), ParseCoordinates("c2c3"), ParseCoordinates("d2d3")};
    TWhiteMoveScoreMap map;
    map[kTablebaseWinNoDistance] = {moves[0]};
    map[7] = {moves[2]};
    map[0] = {moves[1]};
    int result[2] = {};
    // The routine fills the caller's two numbers and returns the same pointer: first the moves
    // kept, then the mates in time among them.
    EXPECT_EQ(PutTablebaseWinningMovesFirst(node, result, moves, 4, map), result);
    // Kept are c2c3 with its distance of 7 and a2a3, the win without one. The drawing b2b3 and the
    // unnamed d2d3 fall out.
    EXPECT_EQ(result[0], 2);
    EXPECT_EQ(result[1], 1);
    EXPECT_EQ(MoveCoordinates(moves[0]), "c2c3");
    EXPECT_EQ(MoveCoordinates(moves[1]), "a2a3");

    TMove rest[3] = {ParseCoordinates("a2a3"), ParseCoordinates("b2b3"), ParseCoordinates("c2c3")};
    TWhiteMoveScoreMap losing;
    losing[0] = {rest[1]};
    losing[11] = {rest[2]}; // too slow
    losing[-5] = {rest[0]};
    // The same buffer goes in again, so the 2 and 1 of the first call must be overwritten. Of the
    // three moves only the one under -5 is kept, and it does not count as a win.
    PutTablebaseWinningMovesFirst(node, result, rest, 3, losing);
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(result[1], 0);
    EXPECT_EQ(MoveCoordinates(rest[0]), "a2a3");
}

// The node after White's capture and Black's reply, or after the capture alone.
struct TAfterCapture {
    // Held beside node, which points to a slot reached from this root.
    perft::TRoot root;
    TChessboard* node = nullptr;
    TAfterCapture(const char* fen, const char* capture, const char* reply)
    {
        // The side to move sets the parity of the plies: odd with White to move, even with Black.
        const bool bBlackToMove = std::string(fen).find(" b ") != std::string::npos;
        EXPECT_TRUE(matesearch::SetUpWithPlies(root, fen, bBlackToMove ? 10 : 9));
        node = Play(root.board, capture);
        // Without a reply, node stays on the position right after the capture.
        if (reply != nullptr)
            node = Play(*node, reply);
    }
};

TEST(PromotionChances, SetWhenNoPawnCanPromoteSoon)
{
    const struct {
        const char* fen;
        const char* capture;
        const char* reply;
        bool bSet;
    } cases[] = {
        // King and rook against a king that can move: nothing promotes.
        {"4k3/8/8/8/8/8/n7/R3K3 w - - 0 1", "a1a2", "e8d7", true},
        // The b-pawn queens on b8, which Black's king on d8 does not reach.
        {"3k4/1P6/8/8/8/8/n7/R3K3 w - - 0 1", "a1a2", "d8e8", false},
        // The pawn queens on b8 from b6 in two moves: b7 is not covered, b8 neither.
        {"6k1/8/1P6/8/8/8/n7/R3K3 w - - 0 1", "a1a2", "g8h8", false},
        // White in check from a8 by the rook that just took there: b7xa8 promotes and
        // nothing black can take back.
        {"N6K/1P6/8/8/8/4k3/8/r7 b - - 0 1", "a1a8", nullptr, false},
        // Black to move after the capture, no white pawn.
        {"4k3/8/8/8/8/8/n7/R3K3 w - - 0 1", "a1a2", nullptr, true},
        // Nine men and a white queen after the rook was taken: not asked.
        {"4k3/ppp5/8/8/8/8/r6P/Q3K1NN w - - 0 1", "a1a2", "e8d7", false},
    };
    for (const auto& c : cases) {
        TAfterCapture a(c.fen, c.capture, c.reply);
        // Taken before the test runs, so that any man it moves or removes while trying must be
        // back afterwards.
        const TChessboard before = *a.node;
        TestPromotionChancesAfterCapture(*a.node);
        // The routine returns nothing; its verdict is this status bit.
        EXPECT_EQ(HasStatus(*a.node, kStatusNoPromotablePawn), c.bSet) << c.fen;
        EXPECT_TRUE(std::equal(std::begin(before.m_aBoard), std::end(before.m_aBoard), std::begin(a.node->m_aBoard)));
        EXPECT_EQ(before.m_nWhitePawns, a.node->m_nWhitePawns);
    }
}

TEST(PromotionChances, NothingAtTheRoot)
{
    perft::TRoot root;
    // King and rook against king gets the bit after a capture, as in the first case above. Here no
    // move has been played, so the bit must stay off.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/8/8/8/8/R7/4K3 w - - 0 1", 9));
    TestPromotionChancesAfterCapture(root.board);
    EXPECT_FALSE(HasStatus(root.board, kStatusNoPromotablePawn));
}

// The test leaves every square and counter as it found them.
TEST(PromotionChances, LeavesWalkedPositionsUnchanged)
{
    int checked = 0;
    positionwalk::Walk(400, 103, [&](TChessboard& node) {
        const TChessboard before = node;
        TestPromotionChancesAfterCapture(node);
        EXPECT_TRUE(std::equal(std::begin(before.m_aBoard), std::end(before.m_aBoard), std::begin(node.m_aBoard)));
        // The total of pawns and officers is compared, in addition to the squares.
        EXPECT_EQ(before.m_nWhitePawns + before.m_nBlackPawns + AllOfficers(before),
                  node.m_nWhitePawns + node.m_nBlackPawns + AllOfficers(node));
        EXPECT_EQ(before.BlackKingSquare(), node.BlackKingSquare());
        // The verdict bit is masked out on both sides, since it is the one status bit the call may
        // change.
        EXPECT_EQ(before.m_wStatus & ~kStatusNoPromotablePawn, node.m_wStatus & ~kStatusNoPromotablePawn);
        ++checked;
    });
    EXPECT_GT(checked, 100);
}

TEST(WhiteMoveEvaluationRecord, FreshRecordOfThePreEvaluation)
{
    const TMove move = ParseCoordinates("e2e4");
    // The four arguments must come back unchanged in their fields; everything else starts from a
    // fixed value.
    TWhiteMoveEvaluation r(move, 1, kNoPromotionPawn, 37);
    EXPECT_EQ(r.m_move, move);
    EXPECT_EQ(r.m_bKingDiscovery, 1);
    EXPECT_EQ(r.m_byPromotionPawn, kNoPromotionPawn);
    EXPECT_EQ(r.m_shNodePressure, 37);
    // 0x7FFF is 32767, the top of the signed 16-bit range, so a minimum taken from here falls to
    // the first smaller value.
    EXPECT_EQ(r.m_shMinimum1, 0x7FFF);
    EXPECT_EQ(r.m_shMinimum2, 0x7FFF);
    EXPECT_EQ(r.m_pAfter, nullptr);
    EXPECT_EQ(r.m_pReplyList, nullptr);
    // The braced list needs one common type for all its entries, so a field of another type has to
    // be checked on its own.
    for (BYTE count : {r.m_ucLegalReplies, r.m_ucPromotionReplies, r.m_ucUnsafePromotionReplies, r.m_ucPawnReplies,
                       r.m_ucKingReplies, r.m_ucKingEdgeLeaves, r.m_ucCaptureReplies, r.m_ucFarCaptureReplies,
                       r.m_ucUnblockingPawnReplies, r.m_ucUnblockingReplies, r.m_ucSweepingRookReplies,
                       r.m_ucRookEscapeReplies, r.m_ucFigureCaptures, r.m_ucPinnedAfter, r.m_bCheck, r.m_bMate,
                       r.m_bRefuted, r.m_bRepetition, r.m_bSafeLanding, r.m_bLoneReply})
        EXPECT_EQ(count, 0);
    EXPECT_EQ(r.m_nEvaluatorCount, 0);
    r.m_pReplyList = std::make_unique<std::vector<TMove>>(3); // freed with the record
}

} // namespace
