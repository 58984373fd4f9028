// The scoring pass of the white-move pre-evaluation on the white nodes of the
// fixture's solves: every move it is given comes back, keys stay on the
// scale, a move the make-move refuses gets 127 and is not counted; and the
// fixed keys of its per-move frame in a table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/position_flags.h"
#include "board/side_moves.h"
#include "engine/ordering/preevaluation/preevaluation_setup.h"
#include "engine/ordering/preevaluation/scoring_pass.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "problems/sort_indications.h"
#include "support/mate_search_setup.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;

struct TTally {
    int calls = 0;
    int rejected = 0;
    int scored = 0;
};

std::vector<DWORD> Words(const TMove* moves, int count)
{
    std::vector<DWORD> words;
    for (int i = 0; i < count; ++i) {
        TMove m = moves[i];
        m.key = 0;
        words.push_back(m.ToWord());
    }
    std::sort(words.begin(), words.end());
    return words;
}

// The make-move refuses the move on a fresh copy of the node: the truth the
// pass's 127 is checked against.
bool IsRefused(const TChessboard& node, const TMove& move)
{
    TChessboard* child = PrepareChildSlot(node);
    TMove played = move;
    return !MakeWhiteMove(*child, played);
}

// One scoring pass over White's pseudo-legal moves (so that refused ones are
// among them), then the exit; the node is given back as it was.
void CheckScoringPass(TChessboard& node, const std::string& where, TTally& tally)
{
    TMove given[kMaxMoves] = {};
    const int count = GenerateAllWhiteMovesInOrder(node, given);
    int refused = 0;
    bool bRefused[kMaxMoves] = {};
    for (int i = 0; i < count; ++i) {
        bRefused[i] = IsRefused(node, given[i]);
        refused += bRefused[i] ? 1 : 0;
    }
    const TChessboard before = node;
    TMove moves[kMaxMoves] = {};
    std::copy_n(given, count, moves);
    TWhiteMoveSortCall call(node, count, moves, false);
    SetUpWhiteMovePreEvaluation(call);
    RunWhiteMoveScoringPass(call);
    ++tally.calls;
    tally.rejected += refused;
    ASSERT_EQ(call.nKept, count - refused) << where;
    for (int i = 0; i < count; ++i) {
        // The pass writes keys in place: the move at each index is the one given there.
        ASSERT_EQ(moves[i].from, given[i].from) << where;
        ASSERT_EQ(moves[i].to, given[i].to) << where;
        ASSERT_EQ(moves[i].Promotion(), given[i].Promotion()) << where;
        if (bRefused[i]) {
            EXPECT_EQ(moves[i].key, kWhiteKeyRejected) << where << " " << MoveCoordinates(given[i]);
        } else {
            EXPECT_LE(moves[i].key, kWhiteKeyKeptLast) << where << " " << MoveCoordinates(given[i]);
            ++tally.scored;
        }
    }
    const int result = FinishScoringPass(call);
    EXPECT_EQ(result, TrimWorstWhiteMoves(node.m_dwSpecialHeuristics, count - refused)) << where;
    EXPECT_EQ(Words(moves, count), Words(given, count)) << where << ": not the moves given";
    for (int i = 1; i < count; ++i)
        EXPECT_LE(moves[i - 1].key, moves[i].key) << where << ": not sorted";
    // The refused moves stand behind every kept one.
    for (int i = count - refused; i < count; ++i)
        EXPECT_TRUE(IsRefused(node, moves[i])) << where << " " << MoveCoordinates(moves[i]);
    node = before;
}

// The search pre-evaluates White's moves at nodes with seven plies left or
// more (its shallower nodes take every move as it comes).
constexpr int kSortedPlies = 7;

// The root, and the white nodes after each white move and the first and the
// last of Black's legal replies, where the search would sort.
void VisitWhiteNodes(TChessboard& root, const std::string& fen, TTally& tally)
{
    CheckScoringPass(root, fen, tally);
    if (root.m_shPliesLeft < kSortedPlies + 2)
        return;
    matesearch::ForEachSampledWhiteChild(root, [&](TChessboard& next, const TMove& move, const TMove& reply) {
        CheckScoringPass(next, fen + " " + MoveCoordinates(move) + " " + MoveCoordinates(reply), tally);
    });
}

TEST(ScoringPassProperty, KeepsEveryMoveAndRejectsOnlyRefusedMovesOnTheFixturesWhiteNodes)
{
    TTally tally;
    // The rows set two moves deeper, so that the white nodes below the root
    // are ones the search sorts; the deep rows as they stand, and set four
    // moves deeper for the set-up's long-line findings (13 plies and more).
    for (const auto& row : matesearch::LoadDirectMates()) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n + 2, 2)) << row.fen;
        VisitWhiteNodes(setup.root, row.fen, tally);
    }
    for (const auto& row : matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv"))
        for (const int extra : {0, 4}) {
            matesearch::TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(row.fen, row.n + extra, 2)) << row.fen;
            VisitWhiteNodes(setup.root, row.fen, tally);
        }
    EXPECT_GT(tally.calls, 5000);
    EXPECT_GT(tally.rejected, 100);
    EXPECT_GT(tally.scored, 50000);
}

// ---- The fixed keys of the per-move frame ----

struct TFrameCall {
    matesearch::TSearchSetup setup;
    TChessboard* node = nullptr;
    std::vector<TMove> moves;

    // The node after the line of moves (coordinates) from the FEN's root.
    TFrameCall(const char* fen, int n, const std::vector<const char*>& line)
    {
        EXPECT_TRUE(setup.SetUp(fen, n, 2)) << fen;
        node = &setup.root;
        for (const char* text : line) {
            node = matesearch::Play(*node, text);
            EXPECT_NE(node, nullptr) << text;
        }
    }

    // The keys the pass gives the moves, in the order given.
    std::vector<int> Keys(const std::vector<const char*>& texts, bool bSafeMode, bool bKeyOffset,
                          bool* pbFirstKeyGiven = nullptr)
    {
        moves.clear();
        for (const char* text : texts)
            moves.push_back(ParseCoordinates(text));
        TWhiteMoveSortCall call(*node, static_cast<int>(moves.size()), moves.data(), false);
        call.setUp.bSafeMode = bSafeMode;
        call.bKeyOffset = bKeyOffset;
        call.setUp.bSortIndicationsAhead = setup.problem->Run().m_effectiveSortIndications.Peek() != nullptr;
        call.setUp.nMoveNumber = 1;
        RunWhiteMoveScoringPass(call);
        if (pbFirstKeyGiven != nullptr)
            *pbFirstKeyGiven = call.bFirstKeyGiven;
        std::vector<int> keys;
        for (const TMove& m : moves)
            keys.push_back(m.key);
        return keys;
    }

    void Indicate(const char* text)
    {
        ParseSortIndicationsText(*setup.problem->Run().m_effectiveSortIndications, text);
    }
};

// "1.d4; 2.Nc3": the second indication holds for Nc3 only when White's first
// move was d4; an indication for any move asks nothing of the line.
TEST(ScoringPassFrame, AnIndicationMatchesOnlyAfterTheLineItsEarlierMovesIndicate)
{
    const struct {
        const char* first;
        const char* indications;
        bool bMatch;
    } cases[] = {
        {"d2d4", "1.d2-d4; 2.Nb1-c3", true},
        {"e2e4", "1.d2-d4; 2.Nb1-c3", false},
        {"e2e4", "1.e2-e4; 2.Nb1-c3", true},
        {"e2e4", "1.d2-d4; Nb1-c3", false},
        {"e2e4", "Nb1-c3", true},
    };
    for (const auto& c : cases) {
        TFrameCall f("4k3/8/8/8/8/8/3PP3/1N2K3 w - - 0 1", 3, {c.first, "e8d8"});
        f.Indicate(c.indications);
        std::vector<TMove> moves = {ParseCoordinates("b1c3")};
        TWhiteMoveSortCall call(*f.node, 1, moves.data(), false);
        call.setUp.nMoveNumber = 2;
        TChessboard* after = matesearch::Play(*f.node, "b1c3");
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(FindMatchingSortIndication(call, *after) != nullptr, c.bMatch) << c.first << " " << c.indications;
    }
}

TEST(ScoringPassFrame, RefusedMoveGetsTheRejectedKeyAndIsNotCounted)
{
    // The rook on e2 is pinned against its king by the rook on e8.
    TFrameCall f("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", 3, {});
    std::vector<TMove> moves = {ParseCoordinates("e2a2"), ParseCoordinates("e2e5"), ParseCoordinates("e1d1")};
    TWhiteMoveSortCall call(*f.node, 3, moves.data(), false);
    RunWhiteMoveScoringPass(call);
    EXPECT_EQ(moves[0].key, kWhiteKeyRejected);
    EXPECT_NE(moves[1].key, kWhiteKeyRejected);
    EXPECT_NE(moves[2].key, kWhiteKeyRejected);
    EXPECT_EQ(call.nKept, 2);
}

TEST(ScoringPassFrame, RepetitionKeepsTheMoveLastOnlyInSafeModeWithinThePlyLimit)
{
    // After Rg2 Kb8 Rg1 Ka8 the rook's move to g2 again repeats the position
    // four plies back (10 plies left there, the same side to move).
    const char* fen = "k7/8/8/8/8/8/8/K5R1 w - - 0 1";
    const std::vector<const char*> line = {"g1g2", "a8b8", "g2g1", "b8a8"};
    struct Case {
        bool bSafeMode;
        WORD plyLimit;
        bool bKeptLast;
    } cases[] = {{false, 11, false}, {true, 11, true}, {true, 10, true}, {true, 9, false}};
    for (const Case& c : cases) {
        TFrameCall f(fen, 6, line);
        f.setup.problem->m_shPlies = c.plyLimit;
        const std::vector<int> keys = f.Keys({"g1g2", "g1g3"}, c.bSafeMode, false);
        EXPECT_EQ(keys[0] == kWhiteKeyKeptLast, c.bKeptLast) << c.bSafeMode << " " << c.plyLimit;
        EXPECT_NE(keys[1], kWhiteKeyKeptLast);
    }
}

TEST(ScoringPassFrame, RepetitionWithOtherCastlingRightsIsNone)
{
    // The black king went e8-d8-e8 in between: the squares repeat, the
    // castling rights with the h8 rook do not.
    TFrameCall f("4k2r/8/8/8/8/8/8/K5R1 w k - 0 1", 6, {"g1g2", "e8d8", "g2g1", "d8e8"});
    const std::vector<int> keys = f.Keys({"g1g2"}, true, false);
    EXPECT_NE(keys[0], kWhiteKeyKeptLast);
}

TEST(ScoringPassFrame, SortIndicationsGiveTheirKeysWithTheKeyOffset)
{
    const char* fen = "3k4/8/3K4/8/8/8/8/Rn6 w - - 0 1";
    struct Case {
        const char* indication;
        std::vector<const char*> moves;
        std::vector<int> expected; // 0: a computed key
        bool bFirstKeyGiven;
    } cases[] = {
        // "~": tried last, and still counts as a first key given.
        {"~Ra1-a7", {"a1a7", "a1a6"}, {kWhiteKeyHighest, 0}, true},
        {"Ra1-a7", {"a1a7", "a1a6"}, {kWhiteKeyFirst, 0}, true},
        // No from square: every move to the square matches.
        {"a2", {"a1a2", "d6c6"}, {kWhiteKeyFirst, 0}, true},
        // A capture only: the rook's capture on b1 matches, a quiet move to a2 does not.
        {":b1", {"a1b1", "a1a2"}, {kWhiteKeyFirst, 0}, true},
        {":a2", {"a1a2"}, {0}, false},
    };
    for (const Case& c : cases) {
        TFrameCall f(fen, 3, {});
        f.Indicate(c.indication);
        bool bFirst = false;
        const std::vector<int> keys = f.Keys(c.moves, false, true, &bFirst);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (c.expected[i] != 0)
                EXPECT_EQ(keys[i], c.expected[i]) << c.indication << " " << c.moves[i];
            else
                EXPECT_TRUE(keys[i] != kWhiteKeyFirst && keys[i] != kWhiteKeyHighest) << c.indication << " " << c.moves[i];
        }
        EXPECT_EQ(bFirst, c.bFirstKeyGiven) << c.indication;
    }
}

TEST(ScoringPassFrame, RegisterProbeComesBeforeTheSortIndication)
{
    // Ra1-a8 mates at once: every black reply (none) is a mate the registers
    // answer, so the probe's -127 wins over the indication naming the move.
    TFrameCall f("3k4/8/3K4/8/8/8/8/R7 w - - 0 1", 3, {});
    f.Indicate("Ra1-a8");
    bool bFirst = false;
    const std::vector<int> keys = f.Keys({"a1a8", "a1a7"}, false, true, &bFirst);
    EXPECT_EQ(keys[0], kWhiteKeyLowest);
    EXPECT_FALSE(bFirst);
}

TEST(ScoringPassFrame, QueenPromotionStartsOneFineStepAhead)
{
    const struct {
        const char* move;
        int fine;
    } cases[] = {{"b7b8q", -1}, {"b7b8r", 0}, {"b7b8n", 0}, {"g2g3", 0}};
    for (const auto& c : cases) {
        TFrameCall f("7k/1P6/8/8/8/8/6P1/K7 w - - 0 1", 4, {});
        std::vector<TMove> moves = {ParseCoordinates(c.move)};
        TWhiteMoveSortCall call(*f.node, 1, moves.data(), false);
        TScoringPass pass(call);
        TScoringMove mv;
        ASSERT_TRUE(OpenScoringMove(pass, mv, 0)) << c.move;
        EXPECT_EQ(mv.fine, c.fine) << c.move;
        EXPECT_EQ(mv.queenPromotionMark, c.fine) << c.move;
        EXPECT_EQ(mv.coarse, 0) << c.move;
    }
}

} // namespace
