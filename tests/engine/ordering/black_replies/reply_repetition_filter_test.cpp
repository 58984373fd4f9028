// The repetition test of Black's reply ordering compares a reply's board with
// the earlier boards of the line before it walks the line for a repetition:
// on random games full of moves that go back and forth, it finds a repetition
// for exactly the replies the walk alone finds one for, in quick and in
// thorough mode.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/legality.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/black_replies/reply_repetition.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "support/mate_search_setup.h"

namespace {

using ordering::TRepetition;

bool IsPlainMove(const TChessboard& b, const TMove& m)
{
    return PieceType(b.m_aBoard[m.from]) != TYPE_PAWN && b.m_aBoard[m.to] == PIECE_EMPTY;
}

struct TTally {
    int replies = 0;
    int repeats = 0;
};

// Every legal reply of the position, with one call record per position as
// the ordering keeps it: the test finds a repetition exactly where the walk
// alone finds one (what follows a found repetition is the walk's answer).
void CompareReplies(TChessboard& position, TTally& tally)
{
    TMove replies[kMaxMoves] = {};
    const BYTE n = GenerateLegalBlackMoves(position, replies);
    ordering::TOrderingCall call;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* reply = PrepareChildSlot(position);
        TMove played = replies[i];
        if (SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, played, false)) != BLACK_MOVE_MADE)
            continue;
        const bool bWalkFinds = FindEarlierRepetition(*reply, position.m_shPliesLeft) != 0;
        EXPECT_EQ(ordering::TestReplyRepetition(position, *reply, call) != TRepetition::None, bWalkFinds) << int(i);
        ++tally.replies;
        tally.repeats += bWalkFinds;
    }
}

// A random game from the row's position: mostly moves without pawns or
// captures, and half of the time the move that takes back the side's last one.
void PlayGame(const std::string& fen, BYTE thorough, unsigned seed, TTally& tally)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(fen, 20, 1)) << fen;
    setup.problem->m_bFullSearch = thorough;
    std::mt19937 rng(seed);
    std::vector<TMove> line;
    TChessboard* node = &setup.root;
    while (node->m_shPliesLeft > 4) {
        if (!node->IsWhiteToMove())
            CompareReplies(*node, tally);
        TMove moves[kMaxMoves] = {};
        const BYTE n = node->IsWhiteToMove() ? GenerateLegalWhiteMoves(*node, moves) : GenerateLegalBlackMoves(*node, moves);
        if (n == 0)
            return;
        std::vector<TMove> plain;
        for (BYTE i = 0; i < n; ++i)
            if (IsPlainMove(*node, moves[i]))
                plain.push_back(moves[i]);
        TMove move = moves[std::uniform_int_distribution<int>(0, n - 1)(rng)];
        if (!plain.empty() && rng() % 10 != 0)
            move = plain[std::uniform_int_distribution<int>(0, static_cast<int>(plain.size()) - 1)(rng)];
        if (line.size() >= 2 && rng() % 2 == 0) {
            const TMove& last = line[line.size() - 2];
            for (const TMove& back : plain)
                if (back.from == last.to && back.to == last.from)
                    move = back;
        }
        TChessboard* child = PrepareChildSlot(*node);
        TMove played = move;
        const bool bMade = node->IsWhiteToMove() ? MakeWhiteMove(*child, played) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, played)) != BLACK_MOVE_REFUSED;
        if (!bMade)
            return;
        line.push_back(move);
        node = child;
    }
}

TEST(ReplyRepetitionFilter, EveryReplyGetsTheAnswerOfTheWalk)
{
    TTally tally;
    unsigned seed = 1;
    for (const BYTE thorough : {0, 1})
        for (const auto& row : matesearch::LoadDirectMates())
            for (int game = 0; game < 3; ++game)
                PlayGame(row.fen, thorough, seed++, tally);
    EXPECT_GT(tally.replies, 20000);
    EXPECT_GT(tally.repeats, 200);
}

// The nearest equal earlier position decides alone. Knights shuffle twice
// from the root; once the position four plies up has the wrong parity of
// plies left (as inside a deepening), the root eight plies up does not count.
TEST(ReplyRepetitionFilter, TheNearestEqualPositionDecides)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("6nk/8/8/8/8/8/8/6NK w - - 0 1", 20, 1));
    const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"};
    std::vector<TChessboard*> line{&setup.root};
    for (const char* text : moves) {
        TChessboard* child = PrepareChildSlot(*line.back());
        TMove m = matesearch::ParseCoordinates(text);
        ASSERT_TRUE(line.back()->IsWhiteToMove() ? MakeWhiteMove(*child, m) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, m)) != BLACK_MOVE_REFUSED);
        line.push_back(child);
    }
    TChessboard& position = *line.back();
    for (const bool bShifted : {false, true}) {
        if (bShifted)
            ++line[4]->m_shPliesLeft;
        TChessboard* reply = PrepareChildSlot(position);
        TMove back = matesearch::ParseCoordinates("f6g8");
        ASSERT_EQ(SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, back, false)), BLACK_MOVE_MADE);
        ordering::TOrderingCall call;
        // The reply's board is the board four and eight plies up.
        EXPECT_EQ(std::memcmp(reply->m_aBoard, line[4]->m_aBoard, 64), 0);
        EXPECT_EQ(std::memcmp(reply->m_aBoard, line[0]->m_aBoard, 64), 0);
        EXPECT_EQ(ordering::TestReplyRepetition(position, *reply, call) != TRepetition::None, !bShifted);
    }
}

} // namespace
