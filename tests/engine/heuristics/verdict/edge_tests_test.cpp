// The tests of the edge sections of the verdict: the seventh-rank promotion
// rule and its queen test, the removable defender, the forced check line,
// the black pawn push, the advanced-pawn relaxation and the extended-edge
// tests, each on positions whose chess facts are given beside them.
#include <gtest/gtest.h>

#include <cstring>

#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "engine/search/scheduler_requests.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/heuristics/verdict/advanced_pawn_relaxation.h"
#include "engine/heuristics/verdict/keep_king_on_edge_predicates.h"
#include "engine/heuristics/verdict/keep_king_within_ext_edge_predicates.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

struct TBoolCase {
    const char* fen; // White to move
    bool expected;
    const char* why;
};

// The position after Black's reply from the given position (Black to move),
// the reply's parent kept as the search root.
TChessboard* AfterReply(perft::TRoot& root, const char* fen, const char* reply, WORD pliesAfter)
{
    if (!matesearch::SetUpWithPlies(root, fen, static_cast<WORD>(pliesAfter + 1), static_cast<WORD>(pliesAfter + 5)))
        return nullptr;
    TChessboard* after = PrepareChildSlot(root.board);
    TMove move = matesearch::ParseCoordinates(reply);
    return SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move)) != BLACK_MOVE_REFUSED ? after : nullptr;
}

// The test leaves the position as it found it.
template <class Test>
void ExpectUnchanged(TChessboard& position, Test&& test)
{
    const TChessboard before = position;
    test();
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << position.GetFENString(false);
}

} // namespace

TEST(EdgeTests, SeventhRankPromotionRule)
{
    // e7xf8 with the bishop on f8 guarded by the rook on a8 only: g7 also
    // bears on f8 and, both pawns lifted, one black guard is left. The push
    // to e8 runs into the rook; g8 holds a knight.
    const TBoolCase cases[] = {
        {"r4bn1/4P1P1/8/8/8/7K/8/k7 w - - 0 1", true, "exf8 backed by the g7 pawn against one guard"},
        {"r4bn1/4P1P1/8/8/8/7K/8/k4r2 w - - 0 1", false, "a second guard (rook f1 up the open f-file)"},
        // The a7 pawn and Kc5 share a diagonal that leaves the board at a7:
        // no pin on the edge file, and a8 is free.
        {"8/P7/8/2K5/8/8/8/7k w - - 0 1", true, "a7-a8 unpinnable on the edge"},
        {"2r5/P7/8/2K5/8/8/8/7k w - - 0 1", false, "a8 covered by the rook on c8, b8 empty"},
    };
    for (const TBoolCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        bool promotes = false;
        for (int s = Sq("a7"); s <= Sq("h7"); ++s)
            if (root.board.m_aBoard[s] == WHITE_PAWN)
                promotes = promotes || CanWhitePawnPromoteSafelyFrom(root.board, s);
        EXPECT_EQ(promotes, c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(CanWhitePawnPromoteSafelyAtOnce(root.board), c.expected) << c.fen;
    }
}

TEST(EdgeTests, QueenPromotionWithCheckOrThreat)
{
    const TBoolCase cases[] = {
        // e8=Q checks the king on a8 along the rank (b8-d8 empty); nothing takes on e8.
        {"k7/4P3/8/8/8/8/8/6K1 w - - 0 1", true, "e8=Q+"},
        // exf8 queens but the rook on a8 takes back: no queen test passes
        // (the rule itself holds through the g7 pawn).
        {"r4bn1/4P1P1/8/8/8/7K/8/k7 w - - 0 1", false, "every queen promotion can be taken"},
        // d8=Q does not check Kh1 and, after a black pass, has no mate.
        {"8/3P4/8/8/8/8/8/K6k w - - 0 1", false, "a quiet queen far from the king"},
    };
    for (const TBoolCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        ExpectUnchanged(root.board, [&] {
            EXPECT_EQ(IsDoubtfulKeepKingOnTheEdgeA(root.board), c.expected) << c.fen << ": " << c.why;
        });
    }
}

TEST(EdgeTests, RemovableDefender)
{
    // The rook on d8 is guarded by the knight on f7 alone; the bishop on h5
    // attacks f7 (g6 empty). Twin: the bishop on h4 does not.
    const TBoolCase cases[] = {
        {"3r4/5n2/8/7B/8/8/8/k3K3 w - - 0 1", true, "the only guard is attacked"},
        {"3r4/5n2/8/8/7B/8/8/k3K3 w - - 0 1", false, "the only guard is left alone"},
    };
    for (const TBoolCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        ExpectUnchanged(root.board, [&] {
            EXPECT_EQ(IsDoubtfulKeepKingOnTheEdgeB(root.board, 3, 7, Sq("a4")), c.expected) << c.fen << ": " << c.why;
        });
    }
    // With h5 emptied for the test the bishop is gone: the guard stays.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, cases[0].fen, 5));
    ExpectUnchanged(root.board, [&] { EXPECT_FALSE(IsDoubtfulKeepKingOnTheEdgeB(root.board, 3, 7, Sq("h5"))); });
}

TEST(EdgeTests, ForcedCheckLineNeedsASingleReply)
{
    // Ra8+ leaves the king on e8 d7, e7 and f7; Re1+ likewise: no check of
    // White's leaves a single reply.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 5));
    ExpectUnchanged(root.board, [&] { EXPECT_FALSE(IsDoubtfulKeepKingOnTheEdgeC(root.board)); });
}

TEST(EdgeTests, BlackPawnPush)
{
    struct TPushCase {
        const char* fen; // Black to move
        const char* push;
        bool expected;
        const char* why;
    } const cases[] = {
        // d5-d4: the pawn on e3 takes it and no black pawn on c5 or e5 takes back.
        {"7k/8/8/3p4/8/4P3/8/K7 b - - 0 1", "d5d4", true, "exd4 with no recapture"},
        // The same with a free black pawn on e5: the walk ends; no mate in one,
        // and the black king on h8 has three flights (g8, g7, h7).
        {"7k/8/8/3pp3/8/4P3/8/K7 b - - 0 1", "d5d4", false, "e5 guards d4"},
        // d6-d5 with a white knight on d3 in the pawn's path and no black
        // pawn on c4 or e4 to take it.
        {"7k/8/3p4/8/8/3N4/8/K7 b - - 0 1", "d6d5", true, "the knight blocks for good"},
    };
    for (const TPushCase& c : cases) {
        perft::TRoot root;
        TChessboard* after = AfterReply(root, c.fen, c.push, 5);
        ASSERT_NE(after, nullptr) << c.fen;
        ExpectUnchanged(*after, [&] {
            EXPECT_EQ(IsDoubtfulKeepKingOnTheEdgeD(*after), c.expected) << c.fen << ": " << c.why;
        });
    }
    // A king move is no pawn push.
    perft::TRoot root;
    TChessboard* after = AfterReply(root, "7k/8/8/3p4/8/4P3/8/K7 b - - 0 1", "h8g8", 5);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(IsDoubtfulKeepKingOnTheEdgeD(*after));
}

// The push test's last step, a check after which every reply allows a mate
// within two, cut short by a stop: its "no" is no answer, since the thread
// unwinds. After a7-a6 (the walk ends: the white king is seven files away,
// and the b-file rooks reach the path), Rb2-b8+ Rxb8 Rb1xb8# (brute force);
// with the thread stopped inside a search node the look gives up and the
// node's answer, unless a mate, reads as interrupted.
TEST(EdgeTests, APushTestCutShortByAStopLeavesItsThreadUnwinding)
{
    using enum TSearchResult;
    perft::TRoot root;
    TChessboard* after = AfterReply(root, "r6k/p5pp/8/8/8/8/1R6/1R5K b - - 0 1", "a7a6", 5);
    ASSERT_NE(after, nullptr);
    ASSERT_TRUE(bruteforce::WhiteMatesIn(*after, 2));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(*after, 1));
    EXPECT_TRUE(IsDoubtfulKeepKingOnTheEdgeD(*after)) << "the thread runs";
    TSearchContext& context = *after->m_pSearchContext;
    {
        const TNodeStopScope node(context);
        EXPECT_EQ(node.Answer(SEARCH_NO_MATE), SEARCH_NO_MATE) << "the thread runs";
        context.m_pause.Abort();
        EXPECT_FALSE(IsDoubtfulKeepKingOnTheEdgeD(*after)) << "the look was not cut short";
        EXPECT_TRUE(context.m_stopUnwinding.IsSet()) << "the thread does not unwind";
        EXPECT_EQ(node.Answer(SEARCH_NO_MATE), SEARCH_INTERRUPTED) << "a no mate of the stopped thread was taken for an answer";
        EXPECT_EQ(node.Answer(SEARCH_MATE), SEARCH_MATE);
        context.m_pause.Resume();
    }
    EXPECT_FALSE(context.m_stopUnwinding.IsSet()) << "the outermost node's return ends the record";
}

TEST(EdgeTests, AdvancedPawnRelaxation)
{
    const TBoolCase cases[] = {
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", false, "no white pawn"},
        // b5 needs three moves; the king on h6 is six files away; nothing of
        // Black's stands on a6-c8.
        {"8/8/7k/1P6/7p/8/8/K7 w - - 0 1", true, "a runaway pawn outside the king's square"},
        {"8/8/2p4k/1P6/7p/8/8/K7 w - - 0 1", false, "a black pawn on c6 ahead on the next file"},
        // g6 beside Kh8: with the pawn lifted the bishop on h6 covers g7 and the
        // rook on g1 covers g7 and g8; Black has no man to guard them.
        {"7k/8/6PB/8/8/8/8/4K1R1 w - - 0 1", true, "the pawn walks in beside the king"},
        {"7k/8/6PB/8/8/8/8/4K3 w - - 0 1", false, "without the rook g8 stays the king's"},
    };
    for (const TBoolCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        ExpectUnchanged(root.board, [&] {
            EXPECT_EQ(HasPawnForEdgeRelaxation(root.board), c.expected) << c.fen << ": " << c.why;
        });
    }
    // Black to move without a white pawn: false at once.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/8/8/K7 b - - 0 1", 4));
    EXPECT_FALSE(HasPawnForEdgeRelaxation(root.board));
}

TEST(EdgeTests, ExtendedEdgeQueenFork)
{
    struct TForkCase {
        const char* fen;
        const char* target;
        bool expected;
        const char* why;
    } const cases[] = {
        // Qxh1+ takes the knight with check along the long diagonal; nothing retakes.
        {"k7/8/8/8/8/8/8/2KQ3n w - - 0 1", "h1", true, "the checking capture wins the knight"},
        // The pawn on g2 guards h1 and shuts the long diagonal: no check reaches h1.
        {"k7/8/8/8/8/8/6p1/2KQ3n w - - 0 1", "h1", false, "the knight is guarded and screened"},
        // Qe4+ checks up the open e-file and attacks the a4 knight along the
        // 4th rank, the king four steps from it.
        {"4k3/8/8/8/n7/8/8/2K4Q w - - 0 1", "a4", true, "the fork checks along an open line"},
        // Twin: a pawn on b4 shuts the 4th rank; the pawn on b7 bars the way
        // to a8 and takes the queen on c6, the only other fork.
        {"4k3/1p6/8/8/np6/8/8/2K4Q w - - 0 1", "a4", false, "no fork stands"},
        {"k7/8/8/8/8/8/8/2K4n w - - 0 1", "h1", false, "no white queen"},
        {"k7/8/8/8/8/8/1Q6/1QK4n w - - 0 1", "h1", false, "two white queens"},
    };
    for (const TForkCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        const int t = Sq(c.target);
        ExpectUnchanged(root.board, [&] {
            EXPECT_EQ(IsDoubtfulKeepKingWithinExtEdgeA(root.board, SquareFile(t), SquareRank(t)), c.expected)
                << c.fen << ": " << c.why;
        });
    }
}

TEST(EdgeTests, ExtendedEdgeKingReach)
{
    struct TReachCase {
        const char* fen;
        int expected;
        const char* why;
    } const cases[] = {
        // Rooks on the d- and f-files and on the 4th and 6th ranks hold every
        // neighbour of e5.
        {"8/8/R7/4k3/R7/8/8/3R1R1K w - - 0 1", 0, "every neighbour held"},
        // The king on d4 on an empty board reaches all sixteen ring squares.
        {"7K/8/8/8/3k4/8/8/8 w - - 0 1", 16, "an open board"},
        // The king in the corner: a3, b3, c3, c2 and c1 two steps away.
        {"7K/8/8/8/8/8/8/k7 w - - 0 1", 5, "the corner ring clipped to the board"},
    };
    for (const TReachCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        ExpectUnchanged(root.board, [&] {
            EXPECT_EQ(IsDoubtfulKeepKingWithinExtEdgeB(root.board), c.expected) << c.fen << ": " << c.why;
        });
    }
}

TEST(EdgeTests, NextBlackFigure)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/1q6/8/8/3p4/2n5/8/K7 w - - 0 1", 5));
    EXPECT_EQ(FindNextBlackFigureSquare(root.board, NO_SQUARE), Sq("c3"));
    EXPECT_EQ(FindNextBlackFigureSquare(root.board, Sq("c3")), Sq("b7")) << "the pawn on d4 is passed over";
    EXPECT_EQ(FindNextBlackFigureSquare(root.board, Sq("b7")), NO_SQUARE);
    EXPECT_EQ(FindNextBlackFigureSquare(root.board, 63), NO_SQUARE);
}
