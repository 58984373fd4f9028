// The walks over Black's replies and White's moves: every legal move visited
// once in list order, the illegal ones skipped, the walk stopped where the
// judgement or a cut-off stops it, and the outcome told apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "board/side_moves.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// One data row of the perft fixture: a position, the depth in plies and the leaf count expected
// there.
struct TPerftRow {
    std::string fen;
    int depth = 0;
    std::uint64_t leaves = 0;
};

// The rows of the perft fixture of the given depth.
std::vector<TPerftRow> LoadPerftRows(int depth)
{
    std::vector<TPerftRow> rows;
    // A file that cannot be opened makes the first getline fail, so the result is empty rather
    // than an error; the caller has to assert that rows came back.
    std::ifstream in(std::string(TQ_FIXTURES_DIR) + "/perft.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        TPerftRow row;
        std::string depthText, leavesText;
        std::getline(fields, row.fen, '\t');
        std::getline(fields, depthText, '\t');
        std::getline(fields, leavesText, '\t');
        // stoi and stoull throw on empty text, so a row with a missing column ends the test with
        // an exception instead of being counted as zero.
        row.depth = std::stoi(depthText);
        row.leaves = std::stoull(leavesText);
        if (row.depth == depth)
            rows.push_back(row);
    }
    return rows;
}

// Black's legal replies counted by the walk (every reply judged, none refuting).
std::uint64_t CountRepliesWalked(TChessboard& afterWhite)
{
    std::uint64_t judged = 0;
    // Judge is passed so that replies the make-move cuts off are still counted; perft counts legal
    // moves, and a skipped or stopping cut-off would make the total too small. The comma
    // expression counts the reply and then accepts it.
    const TReplyWalkOutcome outcome = ForEachBlackReply(
        afterWhite, [&](TChessboard&) { return ++judged, true; }, TCutOffMoves::Judge);
    EXPECT_EQ(outcome, judged == 0 ? TReplyWalkOutcome::NoLegalReply : TReplyWalkOutcome::Answered);
    return judged;
}

TEST(MoveWalks, VisitEveryLegalMoveOnceAsPerftCounts)
{
    // Depth 2 is one white move and one black reply, so the sum of the replies after each white
    // move must equal the row's leaf count.
    const std::vector<TPerftRow> rows = LoadPerftRows(2);
    ASSERT_FALSE(rows.empty());
    for (const TPerftRow& row : rows) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, row.fen, 2)) << row.fen;
        TMove moves[kMaxMoves];
        const int count = GenerateAllWhiteMovesInOrder(root.board, moves);
        std::uint64_t leaves = 0;
        int lastIndex = -1;
        const TWhiteWalkOutcome outcome = ForEachWhiteMove(root.board, moves, count, [&](TChessboard& afterWhite, TMove&, int index) {
            // Strictly greater, not by one: illegal moves leave gaps in the indices, while a move
            // visited twice or out of order fails here.
            EXPECT_GT(index, lastIndex) << "moves are walked in list order";
            lastIndex = index;
            leaves += CountRepliesWalked(afterWhite);
            // False means "not found", which keeps the walk going to the end of the list; a true
            // would end it with Found and leave the count short.
            return false;
        });
        EXPECT_EQ(outcome, TWhiteWalkOutcome::Exhausted) << row.fen;
        EXPECT_EQ(leaves, row.leaves) << row.fen;
    }
}

TEST(MoveWalks, WhiteFindsAMateInTwoKeyAndEveryKeyLeavesNoEscape)
{
    for (const matesearch::TDirectMate& row : matesearch::LoadDirectMates(2)) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, row.fen, 3)) << row.fen;
        TMove moves[kMaxMoves];
        const int count = GenerateAllWhiteMovesInOrder(root.board, moves);
        int keysSeen = 0;
        TMove found;
        const TWhiteWalkOutcome outcome = ForEachWhiteMove(root.board, moves, count, [&](TChessboard& afterWhite, TMove& move) {
            // A key in two is a move after which each black reply allows a mate in one, so the
            // reply walk is nested inside the white walk.
            const bool bMates = AreAllRepliesAnswered(afterWhite, [](TChessboard& reply) { return IsMateInOne(reply); });
            // Checked for each move walked, so a non-key judged as mating fails just as a missed
            // key does. Moves listed after the first key are not reached.
            EXPECT_EQ(bMates, matesearch::IsKey(row, move)) << row.fen << " " << matesearch::MoveCoordinates(move);
            keysSeen += bMates;
            found = move;
            return bMates;
        });
        EXPECT_EQ(outcome, TWhiteWalkOutcome::Found) << row.fen;
        // One even when the row lists several keys, because the walk ends at the first; found then
        // still holds that move.
        EXPECT_EQ(keysSeen, 1) << row.fen;
        EXPECT_TRUE(matesearch::IsKey(row, found)) << row.fen;
    }
}

TEST(MoveWalks, BlackWalkStopsAtTheFirstRefutedReply)
{
    // The opening position after 1.e4: twenty legal replies, the first refutes.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 1));
    int judged = 0;
    EXPECT_EQ(ForEachBlackReply(root.board, [&](TChessboard&) { return ++judged, false; }), TReplyWalkOutcome::Refuted);
    EXPECT_EQ(judged, 1);
    judged = 0;
    // True for the first four replies and false at the fifth, so the refuting reply is itself
    // counted.
    EXPECT_EQ(ForEachBlackReply(root.board, [&](TChessboard&) { return ++judged < 5; }), TReplyWalkOutcome::Refuted);
    EXPECT_EQ(judged, 5);
    judged = 0;
    EXPECT_EQ(ForEachBlackReply(root.board, [&](TChessboard&) { return ++judged, true; }), TReplyWalkOutcome::Answered);
    // Sixteen pawn moves and four knight moves.
    EXPECT_EQ(judged, 20);
}

struct TNoReplyCase {
    const char* fen;
    bool bMated;
};

TEST(MoveWalks, NoLegalReplyIsAnEscapeOnlyInStalemate)
{
    const TNoReplyCase cases[] = {
        {"rnbqkbnr/ppppp2p/5p2/6pQ/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 3", true}, // mated by the queen on h5
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},                              // stalemate in the corner
    };
    for (const TNoReplyCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        int judged = 0;
        const TReplyWalkOutcome outcome = ForEachBlackReply(root.board, [&](TChessboard&) { return ++judged, true; });
        EXPECT_EQ(outcome, TReplyWalkOutcome::NoLegalReply) << c.fen;
        EXPECT_EQ(judged, 0) << c.fen;
        // The outcome is NoLegalReply for both positions, so the board is needed as well to tell
        // mate from stalemate.
        EXPECT_EQ(LeavesNoEscape(outcome, root.board), c.bMated) << c.fen;
        // Even a judgement that accepts everything cannot turn stalemate into success.
        EXPECT_EQ(AreAllRepliesAnswered(root.board, [](TChessboard&) { return true; }), c.bMated) << c.fen;
    }
}

TEST(MoveWalks, WhiteWithoutLegalMoveReportsIt)
{
    // White is mated (the shortest game's final position).
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 1));
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(root.board, moves);
    // The generator lists moves although White is mated, so NoLegalMove below comes from each move
    // being refused, not from an empty list.
    ASSERT_GT(count, 0);
    int judged = 0;
    EXPECT_EQ(ForEachWhiteMove(root.board, moves, count, [&](TChessboard&) { return ++judged, true; }),
              TWhiteWalkOutcome::NoLegalMove);
    EXPECT_EQ(judged, 0);
}

TEST(MoveWalks, CutOffRepliesStopAreJudgedOrAreSkipped)
{
    // After Kf2, Rxh2 leaves White the bishop of the wrong colour for the a-pawn:
    // a draw, which the search's make-move cuts off; Rh6 is a plain reply.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/7r/8/8/P7/8/7N/2B3K1 w - - 0 1", 3, 1));
    TChessboard* afterWhite = PrepareChildSlot(setup.root);
    TMove step{BYTE(Sq("g1")), BYTE(Sq("f2")), 0, 0};
    ASSERT_TRUE(MakeWhiteMove(*afterWhite, step));
    // The capture stands first on purpose: a walk that stops at the cut-off must end before Rh6 is
    // judged.
    const TMove list[] = {{BYTE(Sq("h7")), BYTE(Sq("h2")), 0, 0}, {BYTE(Sq("h7")), BYTE(Sq("h6")), 0, 0}};
    // A running total, not reset between the walks: stopping adds 0, skipping adds 1 for Rh6,
    // judging adds 2, the form without cut-offs adds 2 more, giving 0, 1, 3, 5.
    int judged = 0;
    auto judge = [&](TChessboard&) { return ++judged, true; };
    EXPECT_EQ(ForEachBlackReply(*afterWhite, list, 2, judge), TReplyWalkOutcome::CutOff);
    EXPECT_EQ(judged, 0);
    EXPECT_EQ(ForEachBlackReply(*afterWhite, list, 2, judge, TCutOffMoves::Skip), TReplyWalkOutcome::Answered);
    EXPECT_EQ(judged, 1);
    EXPECT_EQ(ForEachBlackReply(*afterWhite, list, 2, judge, TCutOffMoves::Judge), TReplyWalkOutcome::Answered);
    EXPECT_EQ(judged, 3);
    // The make-move without cut-offs plays the capture as a plain reply.
    EXPECT_EQ(ForEachBlackReply<&MakeBlackMoveNoCutoff>(*afterWhite, list, 2, judge), TReplyWalkOutcome::Answered);
    EXPECT_EQ(judged, 5);
    // Here a cut-off counts as unanswered: the walk stops at the capture and the total stays at 5.
    EXPECT_FALSE(AreRepliesAnswered(*afterWhite, list, 2, judge));
    EXPECT_EQ(judged, 5);
}

TEST(MoveWalks, AConstListIsPlayedOnCopiesAMutableOneInPlace)
{
    // Make-move writes the en passant flag into the played record's order key.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 1));
    // The order key starts at 7 so that an overwrite shows: no white pawn can take either double
    // step en passant, so the make-move writes 0.
    TMove replies[] = {{BYTE(Sq("e7")), BYTE(Sq("e5")), 0, 7}, {BYTE(Sq("d7")), BYTE(Sq("d5")), 0, 7}};
    // The same array seen through a pointer to const, which selects the walk that plays copies.
    const TMove* kept = replies;
    std::vector<signed char> seen;
    auto judge = [&](TChessboard&, TMove& played) { return seen.push_back(played.key), true; };
    // This walk has to come first, since the mutable one below replaces the 7s it checks for.
    EXPECT_EQ(ForEachBlackReply(root.board, kept, 2, judge), TReplyWalkOutcome::Answered);
    EXPECT_EQ(replies[0].key, 7);
    EXPECT_EQ(replies[1].key, 7);
    EXPECT_EQ(ForEachBlackReply(root.board, replies, 2, judge), TReplyWalkOutcome::Answered);
    EXPECT_EQ(replies[0].key, 0);
    EXPECT_EQ(replies[1].key, 0);
    // Two entries from each walk; the const walk also hands over the played copy, hence 0 and not
    // 7.
    EXPECT_EQ(seen, (std::vector<signed char>{0, 0, 0, 0})) << "the judgement sees the move as played";

}

} // namespace
