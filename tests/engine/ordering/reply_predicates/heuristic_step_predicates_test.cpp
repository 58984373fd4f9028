// The questions the heuristic steps of Black's reply ordering ask: the black
// king's way to the centre over empty squares (against a breadth-first walk
// of its own on walked positions), the pawn left without cover, and the
// blocking-figure list tests on hand-made lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"
#include "engine/ordering/reply_predicates/blocking_figure_predicates.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

// Files and ranks count from 0, so the bounds 2 to 5 mean the sixteen squares c3 to f6. On a walk
// from a8 the square c6 (file 2, rank 5) is already inside, b7 (file 1, rank 6) is not.
bool IsCentre(int s) { return SquareFile(s) >= 2 && SquareFile(s) <= 5 && SquareRank(s) >= 2 && SquareRank(s) <= 5; }

// The true shortest king walk to an empty central square over empty squares
// White does not attack (the king lifted), 64 when there is none.
int ShortestWalkToCentre(const TChessboard& b)
{
    // The king is lifted from a copy, so the caller's board stays whole. With the king gone a
    // white line piece attacks through the square it left: with a rook on h8 and the king on b8,
    // a8 counts as attacked although the king shielded it.
    TChessboard lifted = b;
    const int k = b.BlackKingSquare();
    // Without a black king there is no square to start from. The answer is the same 64 as for no
    // way, given before the square is used as an index.
    if (k < 0)
        return 64;
    lifted.m_aBoard[k] = PIECE_EMPTY;
    // A king already in the centre needs no step, so neither the emptiness nor the attack on its
    // own square is asked.
    if (IsCentre(k))
        return 0;
    int dist[64];
    // -1 marks a square not reached yet, so each square enters the queue at most once and the loop
    // ends.
    std::fill(std::begin(dist), std::end(dist), -1);
    std::deque<int> queue{k};
    dist[k] = 0;
    while (!queue.empty()) {
        const int a = queue.front();
        queue.pop_front();
        for (int n = 0; n < 64; ++n) {
            // A step needs an empty square, so taking a man is no step, not even an undefended
            // white one. The attack test stands last because the cheaper tests rule out most
            // squares first.
            if (dist[n] >= 0 || KingDistance(a, n) != 1 || lifted.m_aBoard[n] != PIECE_EMPTY ||
                lifted.IsSquareAttackedByWhite(SquareFile(n), SquareRank(n)))
                continue;
            dist[n] = dist[a] + 1;
            // Squares leave the queue in order of distance, so the first central square found is
            // at the least distance and the walk can stop at once.
            if (IsCentre(n))
                return dist[n];
            queue.push_back(n);
        }
    }
    return 64;
}

TEST(CentrePathOverEmptySquares, HandMadeKings)
{
    struct Case {
        const char* fen;
        int steps;
        const char* why;
    };
    // The third king shows how a way closes: a7 holds a pawn, that pawn attacks b8, and the knight
    // on d6 attacks b7. No first step is left, and the expected value is the cap of 6, not 0 or a
    // negative mark.
    const Case cases[] = {
        {"8/8/8/8/3k4/8/8/K7 w - - 0 1", 0, "the king stands in the centre"},
        {"k7/8/8/8/8/8/8/7K w - - 0 1", 2, "a8-b7-c6"},
        {"k7/P7/1P1N4/8/8/8/8/7K w - - 0 1", 6, "every neighbour occupied or attacked: no way, capped"},
        {"k7/1R6/8/8/8/8/8/7K w - - 0 1", 6, "the rook on b7 covers both neighbours left"},
        {"kn6/pN6/8/8/8/8/8/7K w - - 0 1", 6, "the only open neighbour holds a white knight"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 3)) << c.fen;
        // The question is asked on the live board, so a snapshot taken first proves that the
        // search left nothing changed behind.
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(CountBlackKingStepsToCentreOverEmptySquares(root.board), c.steps) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

// The memoised depth-first walk never finds a way shorter than the true one,
// agrees with it for 0 and 1 steps and when there is no way at all.
TEST(CentrePathOverEmptySquares, BoundedByTheShortestWalkOnWalkedPositions)
{
    int asked = 0, exact = 0;
    positionwalk::Walk(3000, 128, [&](TChessboard& b) {
        if (b.BlackKingSquare() < 0)
            return;
        const TPositionSnapshot before(b);
        const int steps = CountBlackKingStepsToCentreOverEmptySquares(b);
        // The walk above answers 64 for no way while the tested count stops at 6. Cutting the
        // truth to 6 makes no way and a way of six or more steps compare alike.
        const int truth = std::min(ShortestWalkToCentre(b), 6);
        EXPECT_TRUE(before.Matches(b));
        // Too many steps are allowed, too few are not: with a true distance of 3 the answer 4
        // passes and the answer 2 fails.
        EXPECT_GE(steps, truth) << b.GetFENString(false);
        EXPECT_LE(steps, 6);
        if (truth <= 1 || truth == 6) {
            EXPECT_EQ(steps, truth) << b.GetFENString(false);
        }
        exact += steps == truth;
        ++asked;
    });
    EXPECT_GT(asked, 2000);
    // The bounds alone would let a count pass that is too high for nearly every distance from 2 to
    // 5. More than half of the answers must therefore hit the true distance.
    EXPECT_GT(exact, asked / 2);
}

TEST(PawnLeftWithoutCover, TheBlackPawnsNearTheKing)
{
    struct Case {
        const char* fen;
        const char* reply;
        bool bLost;
        const char* why;
    };
    // In the first case the king on e6 is two files from g7, so only the bishop covered the pawn.
    // In the last one g2 loses its bishop in the same way, but the king on b8 is six ranks away.
    const Case cases[] = {
        {"5b2/6p1/4k3/8/8/8/8/K7 b - - 0 1", "f8a3", true, "the bishop leaves the pawn on g7"},
        {"5br1/6p1/4k3/8/8/8/8/K7 b - - 0 1", "f8a3", false, "the rook on g8 still covers g7"},
        {"5b2/6p1/4k3/8/8/8/8/K7 b - - 0 1", "e6d5", false, "the bishop stays"},
        {"1k6/8/8/8/8/8/6p1/K4b2 b - - 0 1", "f1a6", false, "a pawn far from the king is not looked at"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 3)) << c.fen;
        // The reply is made on the child board and the question is put there, after the move.
        TChessboard* after = PrepareChildSlot(root.board);
        TMove m = matesearch::ParseCoordinates(c.reply);
        ASSERT_TRUE(perft::Make(*after, m)) << c.fen << " " << c.reply;
        EXPECT_EQ(HasBlackPawnNearKingLostDefence(*after), c.bLost) << c.fen << " " << c.reply << ": " << c.why;
    }
}

// The position with the SH_DONTLETFIGUREUNBLOCK lists written by hand.
struct TListedPosition {
    perft::TRoot root;

    // Writes the same list in two places, the search context and the board, under the same index.
    // It has to run before Play, which prepares the child from this board.
    bool SetUp(const char* fen, std::initializer_list<const char*> listed, std::initializer_list<const char*> immobile,
               BYTE eff)
    {
        if (!perft::SetUp(root, fen, 3))
            return false;
        TSearchContext& ctx = *root.context;
        ctx.m_unblockState.SetUnblockEffParameter(eff);
        ctx.m_unblockState.SetBlockingFigureCount(static_cast<BYTE>(listed.size()));
        // Eight empty entries go in first, so a slot beyond the listed squares holds NO_SQUARE and
        // nothing the set-up may have put there.
        const BYTE noSquares[8] = {NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE};
        ctx.m_unblockState.RestoreBlockingFigureSquares(noSquares);
        std::memset(root.board.m_aBlockingFigureSquares, NO_SQUARE, sizeof root.board.m_aBlockingFigureSquares);
        int i = 0;
        for (const char* s : listed) {
            ctx.m_unblockState.SetBlockingFigureSquare(i, static_cast<BYTE>(Sq(s)));
            root.board.m_aBlockingFigureSquares[i++] = static_cast<BYTE>(Sq(s));
        }
        // The immobile list has its own length, independent of the figure list. Cases below rely
        // on that, since the answer depends on which of the two is longer.
        ctx.m_immobilityState.SetImmobileFigureCount(static_cast<BYTE>(immobile.size()));
        i = 0;
        for (const char* s : immobile)
            ctx.m_immobilityState.RecordImmobileFigure(i++, static_cast<BYTE>(Sq(s)));
        // The lists are only consulted while this bit is set, as the last test of the file shows.
        // Plain assignment also switches off whatever other heuristics the set-up turned on.
        root.board.m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK;
        return true;
    }

    // Gives the child board after the reply, or null when the move is refused, so callers check
    // the pointer before they use it.
    TChessboard* Play(const char* reply)
    {
        TChessboard* after = PrepareChildSlot(root.board);
        TMove m = matesearch::ParseCoordinates(reply);
        return perft::Make(*after, m) ? after : nullptr;
    }
};

TEST(BlockingFigureList, FreeingAPieceImmobileAtTheRoot)
{
    struct Case {
        const char* fen;
        std::initializer_list<const char*> listed;
        std::initializer_list<const char*> immobile;
        BYTE eff;
        const char* reply;
        int expected;
        const char* why;
    };
    // The expected value is 2 when the line beyond is open, 1 when a black man stands there and 0
    // when nothing is freed. In the third case h1 is an empty square, listed only to make the
    // immobile list longer (2 against 1), so that the 0 can only come from b7 being on the figure
    // list.
    const Case cases[] = {
        {"7k/1b6/2p5/8/8/8/8/4K3 b - - 0 1", {}, {"b7"}, 1, "c6c5", 2, "the pawn frees the bishop's diagonal, d5 is open"},
        {"7k/1b6/2p5/3p4/8/8/8/4K3 b - - 0 1", {}, {"b7"}, 1, "c6c5", 1, "a black man on d5 beyond"},
        {"7k/1b6/2p5/8/8/8/8/4K3 b - - 0 1", {"b7"}, {"b7", "h1"}, 1, "c6c5", 0, "the bishop is on the figure list"},
        {"7k/1b6/2p5/8/8/8/8/4K3 b - - 0 1", {"b7"}, {"b7"}, 1, "c6c5", 0, "the immobile list is no longer than the figure list"},
        {"r1b4k/p7/8/8/8/8/8/4K3 b - - 0 1", {}, {"a8"}, 1, "c8d7", 2, "with EFF: the bishop two files beside the rook leaves"},
        {"r1b4k/p7/8/8/8/8/8/4K3 b - - 0 1", {}, {"a8"}, 0, "c8d7", 0, "without EFF the square two files away is not looked at"},
        {"r1b4k/p7/8/8/8/8/8/4K3 b - - 0 1", {}, {"a8"}, 1, "c8b7", 2, "the middle square b8 stays empty"},
        {"7k/8/8/8/8/8/5n2/K7 b - - 0 1", {}, {"f2"}, 1, "h8g8", 0, "a mobile knight is skipped"},
    };
    for (const Case& c : cases) {
        TListedPosition p;
        ASSERT_TRUE(p.SetUp(c.fen, c.listed, c.immobile, c.eff)) << c.fen;
        const TPositionSnapshot before(p.root.board);
        const TMove m = matesearch::ParseCoordinates(c.reply);
        // The move is not made here: the question takes the board before the reply and the two
        // squares.
        EXPECT_EQ(CheckBlockingFigureListForMove(p.root.board, m.from, m.to), c.expected) << c.fen << " " << c.reply << ": " << c.why;
        EXPECT_TRUE(before.Matches(p.root.board));
    }
}

TEST(BlockingFigureList, BlockingAListedFigure)
{
    struct Case {
        const char* fen;
        std::initializer_list<const char*> listed;
        const char* reply;
        int expected;
        const char* why;
    };
    // The rook on a1 counts as walled in although the a-file stays open to it, while the rook on
    // d4 keeps three runs after the knight lands on d3 and does not count.
    const Case cases[] = {
        {"7k/8/8/4p1n1/8/8/8/4K3 b - - 0 1", {"e5"}, "g5e4", 1, "the knight stops in front of the listed pawn"},
        {"7k/8/8/4p1n1/8/8/8/4K3 b - - 0 1", {"e5"}, "g5f3", 0, "elsewhere"},
        {"7k/8/8/6n1/8/8/8/4K3 b - - 0 1", {"g5"}, "g5e4", 0, "the listed figure moved itself"},
        {"7k/8/8/8/8/2n4K/8/r7 b - - 0 1", {"a1"}, "c3b1", 1, "the knight walls the rook in, c1 is open beyond"},
        {"7k/8/8/2n5/3r4/8/8/7K b - - 0 1", {"d4"}, "c5d3", 0, "a rook with free runs is never counted"},
    };
    for (const Case& c : cases) {
        TListedPosition p;
        ASSERT_TRUE(p.SetUp(c.fen, c.listed, {}, 1)) << c.fen;
        TChessboard* after = p.Play(c.reply);
        ASSERT_NE(after, nullptr) << c.fen << " " << c.reply;
        EXPECT_EQ(DoesMoveBlockListedFigure(*after, matesearch::ParseCoordinates(c.reply).to), c.expected) << c.fen << " " << c.reply << ": " << c.why;
    }
}

TEST(BlockingFigureList, TheUpdatingTwinRelistsAMovedFigure)
{
    TListedPosition p;
    ASSERT_TRUE(p.SetUp("7k/8/8/6n1/8/8/8/4K3 b - - 0 1", {"g5"}, {}, 1));
    TChessboard* after = p.Play("g5e4");
    ASSERT_NE(after, nullptr);
    // A make-move under a narrowed mask leaves the entry where the figure stood.
    after->m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("g5"));
    // The moved knight is the listed figure itself, so nothing is blocked and the answer is 0.
    EXPECT_EQ(DoesMoveBlockListedFigureUpdatingList(*after, Sq("e4")), 0);
    // The entry named g5, which is empty now. The call has to follow the knight to e4, or later
    // questions would look at a square without a figure.
    EXPECT_EQ(after->m_aBlockingFigureSquares[0], Sq("e4"));
    // The plain form leaves the list alone.
    after->m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("g5"));
    (void)DoesMoveBlockListedFigure(*after, Sq("e4"));
    EXPECT_EQ(after->m_aBlockingFigureSquares[0], Sq("g5"));
}

TEST(BlockingFigureList, ListedFigureSquares)
{
    TListedPosition p;
    ASSERT_TRUE(p.SetUp("7k/1b6/2p5/8/8/8/8/4K3 b - - 0 1", {"b7"}, {}, 1));
    EXPECT_TRUE(IsBlockingFigureSquare(p.root.board, Sq("b7")));
    EXPECT_FALSE(IsBlockingFigureSquare(p.root.board, Sq("c6")));
    // The entry for b7 stays in the list. Only the heuristic bit goes, and that alone must turn
    // the answer to false.
    p.root.board.m_dwSpecialHeuristics = 0;
    EXPECT_FALSE(IsBlockingFigureSquare(p.root.board, Sq("b7")));
}

} // namespace
