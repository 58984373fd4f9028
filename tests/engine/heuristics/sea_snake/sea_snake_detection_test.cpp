// The Sea snake detection at the root on the pendulum position (bishop b1-c2
// against the king a1, White's king on e4) and its twins; the small tests of
// the detection.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/sea_snake_records.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "sea_snake_setup.h"
#include "support/squares.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// Results are compared by coordinates alone: moves that the set keeps apart but that print the
// same text fold into one entry, and the order of discovery plays no part.
std::set<std::string> MoveTexts(const std::set<TMove, TMoveIdentityLess>& moves)
{
    std::set<std::string> texts;
    for (const TMove& m : moves)
        texts.insert(MoveCoordinates(m));
    return texts;
}

} // namespace

TEST(SeaSnakeDetection, TheFirstMovesAfterWhichThePendulumSwings)
{
    // plies is the depth left at the root, odd here because White is to move. firstMoves is
    // compared as a whole set, so a row that expects no detection also demands that no first move
    // is recorded.
    struct Case {
        const char* fen;
        int plies;
        bool found;
        std::set<std::string> firstMoves;
        const char* why;
    };
    // The second row repeats the first position with less depth. The third removes only the pawn
    // d3, which opens the diagonal b1-c2-d3-e4: White's king then stands in check, so the moves
    // handed to the detection are replies to that check.
    const Case cases[] = {
        {"8/8/8/7p/4K3/3p3P/pp1P4/kb6 w - - 0 1", 17, false, {},
         "no approach square: the king could take the bishop neither on c2 (guarded by d3) nor on b1"},
        {"8/8/8/7p/4K3/3p3P/pp1P4/kb6 w - - 0 1", 13, false, {}, "13 plies are too few"},
        {"8/8/8/7p/4K3/7P/pp1P4/kb6 w - - 0 1", 17, false, {}, "without d3 the bishop is free"},
        {"8/8/8/8/4K3/8/rr5R/k7 w - - 0 1", 17, false, {}, "only kings, queens and rooks"},
    };
    for (const Case& c : cases) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, c.plies)) << c.fen;
        s.root.m_dwSpecialHeuristics = SH_DONTLETFIGUREUNBLOCK;
        s.root.m_dwHeurParams = ComputeHeurParams(s.root);
        // The copy is taken after the mask and the parameters are set, so the byte comparison
        // below covers both. Setting either of them later would make it fail without any fault of
        // the detection. Move generation runs after the copy and is covered too.
        const TChessboard before = s.root;
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalWhiteMoves(s.root, moves);
        // The chess fact: the listed first moves are legal king moves of White.
        std::set<std::string> legal;
        for (BYTE i = 0; i < n; ++i)
            legal.insert(MoveCoordinates(moves[i]));
        for (const std::string& m : c.firstMoves)
            EXPECT_EQ(legal.count(m), 1u) << m;
        EXPECT_EQ(DetectSeaSnake(s.root, n, moves), c.found) << c.why;
        EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0) << "mask and parameters come back: " << c.why;
        // The moves are read from the problem, not from the board, so the byte comparison of the
        // root cannot notice a first move left behind by a failed detection; this check does.
        EXPECT_EQ(MoveTexts(s.problem->SeaSnakeFirstMoves()), c.firstMoves) << c.why;
        if (!c.found)
            continue;
        const TSeaSnakeDescriptor& d = s.context->m_seaSnakeState.SeaSnake();
        EXPECT_EQ(d.m_ucPendulumPiece, BLACK_BISHOP);
        EXPECT_EQ(std::set<int>({d.m_ucPendulumSquare2, d.m_ucPendulumSquare1}), std::set<int>({Sq("b1"), Sq("c2")}));
        EXPECT_TRUE(s.context->m_seaSnakeState.SeaSnakeBreakSquares().Contains(static_cast<BYTE>(Sq("d2"))));
        EXPECT_TRUE(s.problem->SeaSnakeTargetSets().empty()) << "no white man contests a black figure";
    }
}

TEST(SeaSnakeDetection, AnEmptyMoveListFindsNothingAndChangesNothing)
{
    // The array pointer is null here, so a count of 0 has to keep the detection from reading any
    // move.
    TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "8/8/8/7p/4K3/3p3P/pp1P4/kb6 w - - 0 1", 17));
    const TChessboard before = s.root;
    EXPECT_FALSE(DetectSeaSnake(s.root, 0, nullptr));
    EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0);
    EXPECT_TRUE(s.problem->SeaSnakeFirstMoves().empty());
}

TEST(SeaSnakeDetection, RunningPawnsAndBoxingPawns)
{
    struct RunCase {
        const char* fen;
        const char* pawn;
        bool runs;
        const char* why;
    };
    // Black is to move in each row. With the rook on b1 the square a2 is not attacked, so the pawn
    // a3 passes it and fails only on a1; with the rook on a1 it already fails on a2. The two rows
    // tell a walk that stops short of the last rank from one that includes it.
    const RunCase runs[] = {
        {"7k/8/8/8/8/p7/8/7K b - - 0 1", "a3", true, "nothing stands in the pawn's way"},
        {"7k/8/8/8/8/p7/8/1K6 b - - 0 1", "a3", false, "the white king b1 stops it on a2"},
        {"7k/8/8/8/8/p7/8/R6K b - - 0 1", "a3", false, "the rook a1 holds a2"},
        {"7k/8/8/8/8/p7/1P6/7K b - - 0 1", "a3", false, "the pawn b2 stands beside a2"},
        {"7k/8/8/8/8/8/pp6/7K b - - 0 1", "a2", true, "a2 and b2 together: White cannot take either"},
        // The walk examines the promotion square as well.
        {"k7/8/8/8/8/8/p7/4K3 b - - 0 1", "a2", true, "a1 is free and safe"},
        {"k7/8/8/8/8/p7/8/1R5K b - - 0 1", "a3", false, "the rook b1 holds a1"},
    };
    for (const RunCase& c : runs) {
        // A fresh setup for each row keeps the board and the search state of one position out of
        // the next.
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 16)) << c.fen;
        const TChessboard before = s.root;
        EXPECT_EQ(CanBlackPawnRunToPromotion(s.root, Sq(c.pawn)), c.runs) << c.why;
        EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0) << c.why;
    }

    struct BoxCase {
        const char* fen;
        std::set<int> pawns;
        const char* why;
    };
    // The last two rows differ only in the pawn c7. Without it the bishop b8 has a way out, and a7
    // is not listed although it still blocks the other diagonal: a pawn counts only when the
    // bishop is shut in completely.
    const BoxCase boxes[] = {
        {"b6k/1p6/8/8/8/8/8/7K w - - 0 1", {Sq("b7")}, "the bishop a8's only diagonal neighbour is the pawn b7"},
        {"1b5k/p1p5/8/8/8/8/8/7K w - - 0 1", {Sq("a7"), Sq("c7")}, "a7 and c7 box the bishop b8 in"},
        {"1b5k/p7/8/8/8/8/8/7K w - - 0 1", {}, "the bishop b8 can step to c7"},
    };
    for (const BoxCase& c : boxes) {
        TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 17)) << c.fen;
        CollectPawnsBoxingInBlackBishops(s.root);
        const TSquareList24& listed = s.context->m_seaSnakeState.SeaSnakeBlockingPawns();
        // The call returns nothing; its result is the list in the search context. Copying it into
        // a set makes the check independent of the order in which the pawns were stored.
        EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), c.pawns) << c.why;
    }
}

TEST(SeaSnakeDetection, APieceIsTracedFromThePositionAfterTheFirstMove)
{
    TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "k7/8/8/8/8/8/8/K6R w - - 0 1", 17));
    // The moves are made in place on the slot they are given, so every position gets a slot
    // prepared from the one before it: root, first, reply, second. Preparing a slot from the wrong
    // parent would break the line that is traced.
    TChessboard* first = PrepareChildSlot(s.root);
    TMove m1 = matesearch::ParseCoordinates("h1h2");
    ASSERT_TRUE(MakeWhiteMove(*first, m1));
    TChessboard* reply = PrepareChildSlot(*first);
    TMove m2 = matesearch::ParseCoordinates("a8b8");
    // The result of the black move is settled first and must then say that the move was made.
    // ASSERT ends the test otherwise, since the next slot is prepared from this position.
    ASSERT_EQ(SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, m2)), BLACK_MOVE_MADE);
    TChessboard* second = PrepareChildSlot(*reply);
    TMove m3 = matesearch::ParseCoordinates("h2h8");
    ASSERT_TRUE(MakeWhiteMove(*second, m3));
    EXPECT_EQ(TracePieceFromFirstMove(*second, Sq("h2")), Sq("h8")) << "the rook went on from h2";
    EXPECT_EQ(TracePieceFromFirstMove(*second, Sq("a8")), Sq("b8")) << "the king stepped to b8";
    // Squares are read as they stand after h1-h2. The rook has left h1 by then, so that square is
    // no start of a later move and comes back unchanged, while h2 leads to h8.
    EXPECT_EQ(TracePieceFromFirstMove(*second, Sq("h1")), Sq("h1")) << "the first move itself is not followed";
    // No move has followed the first one in this position, so the square asked for is its own
    // answer.
    EXPECT_EQ(TracePieceFromFirstMove(*first, Sq("h2")), Sq("h2"));
}

TEST(SeaSnakeDetection, SingleRepliesAndTheForcedLine)
{
    // Ka8 against Kb6 and Rh1: the only reply Kb8 is mated by Rh8 at once.
    TSearchSetup mated;
    ASSERT_TRUE(seasnake::SetUp(mated, "k7/8/1K6/8/8/8/8/7R b - - 0 1", 16));
    TMove reply{};
    // The result is a code and not a count of replies: 2 stands for replies of which none escapes,
    // although Kb8 is the only one here, and 0 below covers two that escape.
    EXPECT_EQ(FindSingleBlackReplyAvoidingShortMate(mated.root, reply), 2) << "replies exist, none escapes";
    // The yes-or-no form is false in both positions of this test, for no escaping reply as well as
    // for two; neither leaves exactly one.
    EXPECT_FALSE(HasSingleSafeBlackReplyAvoidingShortMate(mated.root, reply));
    EXPECT_FALSE(HasBlackRefutingReplyAtOnce(mated.root)) << "no reply checks or is cut off";

    // In the pendulum position both Bc2 and h4 escape every short mate, so no
    // White move leaves a single reply and the forced line finds nothing.
    TSearchSetup pendulum;
    ASSERT_TRUE(seasnake::SetUp(pendulum, "8/8/8/7p/5K2/3p3P/pp1P4/kb6 b - - 0 1", 16));
    EXPECT_EQ(FindSingleBlackReplyAvoidingShortMate(pendulum.root, reply), 0) << "two replies escape";
    EXPECT_FALSE(HasSingleSafeBlackReplyAvoidingShortMate(pendulum.root, reply));
    // The man counted is the bishop b1, which has c2. The pawn h5 could go to h4 but adds nothing.
    EXPECT_EQ(CountMobileBlackMenAfterPass(pendulum.root), 1) << "pawns do not count and the king a1 cannot move";

    TSearchSetup root;
    // This is the pendulum position one ply earlier: Ke4-f4 leads to it and the 17 plies become
    // 16.
    ASSERT_TRUE(seasnake::SetUp(root, "8/8/8/7p/4K3/3p3P/pp1P4/kb6 w - - 0 1", 17));
    // The array is left unset and has room for a full move list, as the number of forcing moves is
    // not known beforehand. Only entries below the returned count may be read, here none.
    TMove forcing[kMaxMoves];
    EXPECT_EQ(ListWhiteMovesForcingSingleReply(root.root, forcing), 0);
    EXPECT_FALSE(DetectSeaSnakeAfterForcedLine(root.root));
    // A forced line that is not found must leave both move sets of the problem empty, the second
    // moves as well as the first.
    EXPECT_TRUE(root.problem->SeaSnakeFirstMoves().empty());
    EXPECT_TRUE(root.problem->SeaSnakeSecondMoves().empty());
}
