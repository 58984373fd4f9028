// The set-up of the white-move pre-evaluation and the tests it and the
// evaluation pass ask: endgame patterns, the safe promotion scan and the small
// position tests. Chess facts are given beside each position (reasoned by hand;
// black replies counted by the test's legal move generator where it matters).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/ordering/white_moves/white_move_ordering.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "engine/ordering/preevaluation/evaluation_position_checks.h"
#include "engine/ordering/preevaluation/pattern_checks.h"
#include "engine/ordering/preevaluation/safe_promotion_scan.h"
#include "engine/ordering/pretests/black_reply_predicates.h"
#include "engine/ordering/pretests/king_zone_measures.h"

namespace {

// A root read from FEN, 9 plies deep for White to move.
bool SetUpFen(perft::TRoot& root, const char* fen, WORD plies = 9) { return matesearch::SetUpFen(root, fen, plies); }
using matesearch::Play;

TMove To(const char* square)
{
    TMove m;
    m.to = static_cast<BYTE>(Sq(square));
    return m;
}

// The set-up of one call on the position; true when the evaluation pass is chosen.
struct TSetUpRun {
    TMove moves[kMaxMoves] = {};
    std::unique_ptr<TWhiteMoveSortCall> call;

    bool Run(TChessboard& node, bool bMidDepth = false)
    {
        const int n = GenerateLegalWhiteMoves(node, moves);
        call = std::make_unique<TWhiteMoveSortCall>(node, n, moves, bMidDepth);
        return SetUpWhiteMovePreEvaluation(*call);
    }
};

bool Contains(const TSquareList65& list, const char* square) { return list.Contains(static_cast<BYTE>(Sq(square))); }

} // namespace

// ---- Position tests of the evaluation pass ----

TEST(EvaluationPositionTests, DiagonalRunsAndLinePieces)
{
    perft::TRoot root;
    // g7 touches the king on h8: nothing towards it, f6-a1 (six squares) behind.
    ASSERT_TRUE(SetUpFen(root, "K6k/8/8/8/8/8/8/8 w - - 0 1"));
    EXPECT_EQ(EvaluateDiagonalPiece(root.board, Sq("g7")), 6);
    root.board.PutPiece(Sq("c3"), WHITE_BISHOP);
    EXPECT_EQ(EvaluateDiagonalPiece(root.board, Sq("g7")), 3); // f6, e5, d4

    // Queen e4 and rook e1 behind the black pawn on e7 that shields the king.
    perft::TRoot line;
    ASSERT_TRUE(SetUpFen(line, "4k3/4p3/8/8/4Q3/8/8/K3R3 w - - 0 1"));
    EXPECT_TRUE(HasTwoWhiteLinePieces(line.board, 0, -1));
    EXPECT_FALSE(HasTwoWhiteLinePieces(line.board, -1, -1));
    line.board.PutPiece(Sq("e1"), PIECE_EMPTY);
    EXPECT_FALSE(HasTwoWhiteLinePieces(line.board, 0, -1));
    EXPECT_FALSE(HasTwoWhiteLinePieces(line.board, 0, 0));
}

TEST(EvaluationPositionTests, RookShuffleNeedsBothRooksToSwapFiles)
{
    struct Case {
        const char* fen;
        const char* moves[4];
        WORD expected;
    };
    const Case cases[] = {
        // Ra1-b1 and Rb2-a2: the two rooks swapped files on ranks 1 and 2.
        {"7k/8/8/8/8/8/1R6/R6K w - - 0 1", {"a1b1", "h8g7", "b2a2", "g7h8"}, static_cast<WORD>(Sq("b1") << 8 | Sq("a2"))},
        // Rb2-c2 goes elsewhere.
        {"7k/8/8/8/8/8/1R6/R6K w - - 0 1", {"a1b1", "h8g7", "b2c2", "g7h8"}, 0},
        // One rook back and forth: b1 is empty again.
        {"7k/8/8/8/8/8/8/R6K w - - 0 1", {"a1b1", "h8g7", "b1a1", "g7h8"}, 0},
        // Along files: Ra1-a2 and Rb2-b1.
        {"7k/8/8/8/8/8/1R6/R6K w - - 0 1", {"a1a2", "h8g7", "b2b1", "g7h8"}, static_cast<WORD>(Sq("a2") << 8 | Sq("b1"))},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen));
        TChessboard* node = &root.board;
        for (const char* move : c.moves) {
            node = Play(*node, move);
            ASSERT_NE(node, nullptr) << c.fen << " " << move;
        }
        EXPECT_EQ(FindRookShuffle(*node), c.expected) << c.fen << " " << c.moves[2];
    }
    perft::TRoot fresh;
    ASSERT_TRUE(SetUpFen(fresh, "7k/8/8/8/8/8/1R6/R6K w - - 0 1"));
    EXPECT_EQ(FindRookShuffle(fresh.board), 0); // no history
}

TEST(EvaluationPositionTests, TrappedBlackPieces)
{
    struct Case {
        const char* fen;
        const char* square;
        BYTE expected;
    };
    const Case cases[] = {
        // Ra8 boxed by the pawn a7 (stopped by a6) and the bishop b8 (a7, c7 pawns):
        // with the rook lifted the bishop guards a7 and the king c8 guards b8.
        {"rbk5/p1p5/P7/8/8/8/8/7K w - - 0 1", "a8", 1},
        // The king on d8 no longer guards b8.
        {"rb1k4/p1p5/P7/8/8/8/8/7K w - - 0 1", "a8", 0},
        // a7 could push: nothing stops it.
        {"rbk5/p1p5/8/8/8/8/8/7K w - - 0 1", "a8", 0},
        // Bishop c1 between pawns b2 and d2, the white king on a1: the black
        // pawn d2, away from the king, keeps it shut (Black has a rook).
        {"7r/8/7k/8/8/8/1P1p4/K1b5 w - - 0 1", "c1", 2},
        // Only white pawns beside it: boxed on the edge, no more.
        {"7r/8/7k/8/8/8/1P1P4/K1b5 w - - 0 1", "c1", 1},
        // Without a black rook or queen the bishop does not count.
        {"8/8/7k/8/8/8/1P1p4/K1b5 w - - 0 1", "c1", 0},
        // A knight is never trapped here.
        {"7k/8/8/8/8/8/8/K1n5 w - - 0 1", "c1", 0},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(IsBlackPieceTrapped(root.board, Sq(c.square)), c.expected) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, root.board)) << c.fen;
    }
}

TEST(EvaluationPositionTests, XRaysForksAndLoneAttackers)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "3r3k/8/8/8/8/8/8/K7 w - - 0 1"));
    const TChessboard& p = root.board;
    EXPECT_TRUE(IsXRayBackedByBlackSlider(p, To("d4"), Sq("d6")));  // d5 empty, d7 empty, rook d8
    EXPECT_FALSE(IsXRayBackedByBlackSlider(p, To("d4"), Sq("d4"))); // b is the move's target
    EXPECT_FALSE(IsXRayBackedByBlackSlider(p, To("d4"), Sq("f6"))); // beyond f6 only the king
    EXPECT_FALSE(IsXRayBackedByBlackSlider(p, To("d4"), Sq("e6"))); // not on a line

    // From a4 a queen would check e8 along a4-e8 and hit d7 on the same diagonal,
    // reaching a4 from e4 along the fourth rank.
    perft::TRoot fork;
    ASSERT_TRUE(SetUpFen(fork, "4k3/8/8/8/8/8/8/7K w - - 0 1"));
    EXPECT_TRUE(HasQueenForkSquare(fork.board, Sq("e4"), Sq("d7")));
    EXPECT_FALSE(HasQueenForkSquare(fork.board, Sq("e4"), Sq("d6")));
    fork.board.PutPiece(Sq("c4"), WHITE_PAWN);
    EXPECT_FALSE(HasQueenForkSquare(fork.board, Sq("e4"), Sq("d7")));

    // d5 is attacked only by the pawn e6, which nothing guards.
    perft::TRoot pawn;
    ASSERT_TRUE(SetUpFen(pawn, "7k/8/4p3/8/8/8/8/K7 w - - 0 1"));
    EXPECT_EQ(FindLoneBlackPawnAttacker(pawn.board, Sq("d5")), Sq("e6"));
    EXPECT_EQ(FindLoneBlackPawnAttacker(pawn.board, Sq("f4")), 0);
    pawn.board.PutPiece(Sq("f7"), BLACK_PAWN);
    EXPECT_EQ(FindLoneBlackPawnAttacker(pawn.board, Sq("d5")), 0);

    // Knight b7 covers a5; with the king on b6 the square counts only when White attacks it.
    const char* knightFens[] = {"7k/1n6/8/8/8/8/8/K7 w - - 0 1", "8/1n6/1k6/8/8/8/8/K7 w - - 0 1",
                                "8/1n6/1k6/8/8/8/8/R6K w - - 0 1"};
    const bool expected[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        perft::TRoot r;
        ASSERT_TRUE(SetUpFen(r, knightFens[i]));
        EXPECT_EQ(IsEdgeSquareCoveredOnlyByKnight(r.board, Sq("a5")), expected[i]) << knightFens[i];
        EXPECT_FALSE(IsEdgeSquareCoveredOnlyByKnight(r.board, Sq("c5"))) << knightFens[i];
    }

    // The knight e6 covers c7 and c5 on the path of a pawn on c4.
    perft::TRoot path;
    ASSERT_TRUE(SetUpFen(path, "7k/8/4n3/8/2P5/8/8/K7 w - - 0 1"));
    EXPECT_TRUE(IsPawnPathAttackedByBlack(path.board, 2, 3));
    EXPECT_FALSE(IsPawnPathAttackedByBlack(path.board, 0, 3));
}

TEST(EvaluationPositionTests, UnblockListNeighbours)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "1b5k/8/8/8/8/8/8/K6r w - - 0 1"));
    TChessboard& p = root.board;
    EXPECT_FALSE(IsNearUnblockListSquare(p, Sq("c7")));
    p.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    p.m_pSearchContext->m_unblockState.SetBlockingFigureCount(1);
    p.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("b8"));
    EXPECT_TRUE(IsNearUnblockListSquare(p, Sq("c7")));
    EXPECT_FALSE(IsNearUnblockListSquare(p, Sq("d7")));
    // Black has the listed bishop and one rook, far from its king.
    EXPECT_FALSE(IsOnlyExtraBlackPieceRookNearKing(p));
    perft::TRoot near;
    ASSERT_TRUE(SetUpFen(near, "1b4rk/8/8/8/8/8/8/K7 w - - 0 1")); // the rook beside its king
    TChessboard& q = near.board;
    q.m_pSearchContext->m_unblockState.SetBlockingFigureCount(1);
    q.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("b8"));
    EXPECT_TRUE(IsOnlyExtraBlackPieceRookNearKing(q));
    q.m_aBlockingFigureSquares[0] = NO_SQUARE; // the bishop is not listed now
    EXPECT_FALSE(IsOnlyExtraBlackPieceRookNearKing(q));
}

TEST(EvaluationPositionTests, KingFlightsAfterBlackReplies)
{
    perft::TRoot stalemate;
    // Ka8 has no move (a7, b7, b8 covered by the queen) and no other man: no reply.
    ASSERT_TRUE(SetUpFen(stalemate, "k7/8/1Q6/8/8/8/8/2K5 b - - 0 1"));
    TMove legal[kMaxMoves];
    ASSERT_EQ(perft::LegalMoves(stalemate.board, legal), 0);
    EXPECT_EQ(MaxBlackKingFlightsAfterReplies(stalemate.board), 0);

    perft::TRoot root;
    // The rook holds the g-file: after Kh7 the king has h8 and h6, after a pawn move only h7.
    ASSERT_TRUE(SetUpFen(root, "7k/p7/8/8/8/8/8/K5R1 b - - 0 1"));
    ASSERT_EQ(perft::LegalMoves(root.board, legal), 3); // Kh7, a6, a5
    EXPECT_EQ(MaxBlackKingFlightsAfterReplies(root.board), 2);
}

// ---- Safe promotion scan ----

TEST(SafePromotionScan, FindsThePawnThatPromotesUntouched)
{
    struct Case {
        const char* fen;
        int expected; // square, or NO_SQUARE
    };
    const Case cases[] = {
        // a8 is covered by the king on b7 and by nothing of White's.
        {"8/Pk6/8/8/8/8/8/7K w - - 0 1", NO_SQUARE},
        // The rook on h8 guards a8.
        {"7R/Pk6/8/8/8/8/8/7K w - - 0 1", Sq("a7")},
        // f7xg8 could be taken back by the knight e7, but h7 also reaches g8:
        // with both pawns gone only the knight is left, so f7 counts.
        {"1k4r1/4nP1P/8/8/8/8/8/K7 w - - 0 1", Sq("f7")},
        // A second guard of g8 (knight h6): neither pawn promotes safely.
        {"1k4r1/4nP1P/7n/8/8/8/8/K7 w - - 0 1", NO_SQUARE},
        // In check from the rook b8, which a7 takes with nothing to take back.
        {"1r5k/P7/8/8/8/8/8/1K6 w - - 0 1", Sq("a7")},
        // Double check (rook h8 and bishop e4): no pawn.
        {"k6r/6P1/8/8/4b3/8/8/7K w - - 0 1", NO_SQUARE},
        // The same without the bishop: g7 takes the checker.
        {"k6r/6P1/8/8/8/8/8/7K w - - 0 1", Sq("g7")},
        // Pinned along the seventh rank by the rook a7: the push leaves the rank.
        {"8/r3P2K/8/8/8/8/8/k7 w - - 0 1", NO_SQUARE},
        // Pinned by the bishop f8 to the king c5: the push leaves the diagonal, the
        // capture of the pinner runs along it.
        {"5b1k/4P3/8/2K5/8/8/8/8 w - - 0 1", Sq("e7")},
        // The rook on e8 stands in the pawn's way, and nothing is there to take.
        {"4r2k/4P3/8/8/8/8/8/4K3 w - - 0 1", NO_SQUARE},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(FindSafePromotionPawn(root.board), c.expected) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, root.board)) << c.fen;
    }
}

// ---- Endgame pattern tests ----

TEST(EndgamePatternTests, BlockedFigureList)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "1b1k4/q7/8/8/8/8/8/K5n1 w - - 0 1"));
    TChessboard& p = root.board;
    EXPECT_EQ(GetMostValuableBlockedFigure(p), NO_SQUARE); // no heuristic
    const BYTE squares[3] = {static_cast<BYTE>(Sq("b8")), static_cast<BYTE>(Sq("a7")), static_cast<BYTE>(Sq("g1"))};
    SetDontLetFigureUnblockSquares(p, 3, squares);
    ASSERT_EQ(p.m_pSearchContext->m_unblockState.BlockingFigureCount(), 3);
    EXPECT_EQ(GetMostValuableBlockedFigure(p), Sq("a7")); // the queen
    EXPECT_TRUE(AnyListedBlackHeavyPiece(p, 3, squares));
    EXPECT_FALSE(AnyListedBlackHeavyPiece(p, 1, squares));

    KeepOnlyBlockedFigure(p, Sq("g1"));
    EXPECT_EQ(p.m_pSearchContext->m_unblockState.BlockingFigureCount(), 1);
    EXPECT_EQ(p.m_aBlockingFigureSquares[0], Sq("g1"));
    EXPECT_EQ(p.m_pSearchContext->m_unblockState.BlockingFigureSquares()[0], Sq("g1"));
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(p.m_aBlockingFigureSquares[i], NO_SQUARE) << i;
        EXPECT_EQ(p.m_pSearchContext->m_unblockState.BlockingFigureSquares()[i], NO_SQUARE) << i;
    }
    EXPECT_EQ(GetMostValuableBlockedFigure(p), Sq("g1"));
}

TEST(EndgamePatternTests, SmallPawnAndPieceQuestions)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "4k3/8/3p4/8/2P5/8/8/2B1K3 w - - 0 1"));
    const TChessboard& p = root.board;
    EXPECT_TRUE(HasBlackPawnAheadOfWhitePawn(p, 2, 3));  // d6 beside the c-file
    EXPECT_FALSE(HasBlackPawnAheadOfWhitePawn(p, 5, 3)); // nothing near the f-file
    EXPECT_FALSE(HasBlackPawnAheadOfWhitePawn(p, 3, 6)); // the seventh rank has nothing ahead
    EXPECT_FALSE(HasBlackPawnAheadOfWhitePawn(p, 3, 5)); // d6 is not ahead of itself
    EXPECT_EQ(GetWhiteBishopSquare(p), Sq("c1"));
    EXPECT_FALSE(IsEdgeHeuristicActive(p, true));
    TChessboard q = p;
    q.m_dwSpecialHeuristics = SH_ASSERTBLACKKINGSURROUNDED;
    EXPECT_FALSE(IsEdgeHeuristicActive(q, false));
    EXPECT_TRUE(IsEdgeHeuristicActive(q, true));
    q.m_dwSpecialHeuristics = SH_KEEPKINGWITHINEXTEDGE;
    EXPECT_TRUE(IsEdgeHeuristicActive(q, false));
}

TEST(EndgamePatternTests, RookGuardingThePromotionRank)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // Pawns a3 (square 16) and c2, far apart in files, the rook on f1.
        {"4k3/8/8/7P/8/p7/2p5/5R1K w - - 0 1", true},
        // a4 is above square 16: only c2 stays low.
        {"4k3/8/8/7P/p7/8/2p5/5R1K w - - 0 1", false},
        // a3 and b2 stand on neighbouring files.
        {"4k3/8/8/7P/8/p7/1p6/5R1K w - - 0 1", false},
        // e2 can take the rook on f1.
        {"4k3/8/8/7P/8/p7/4p3/5R1K w - - 0 1", false},
        // The rook is not on the first rank.
        {"4k3/8/8/7P/8/p7/2p2R2/7K w - - 0 1", false},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        EXPECT_EQ(IsRookGuardingPromotionRank(root.board), c.expected) << c.fen;
    }
}

TEST(EndgamePatternTests, FrozenBlackDefenceAndHarmlessPawns)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case frozen[] = {
        // b6 is stopped by b7; Ka8 has only b8, and from b8 a7, c7 (pawn b6) and c8
        // (king d7) are covered; the white king has free squares.
        {"k7/1p1K4/1P6/8/8/8/8/8 w - - 0 1", true},
        // With the king on e6, c8 is open from b8.
        {"k7/1p6/1P2K3/8/8/8/8/8 w - - 0 1", false},
        // A white rook: not this pattern.
        {"k7/1p1K4/1P6/8/8/8/8/7R w - - 0 1", false},
    };
    for (const Case& c : frozen) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        EXPECT_EQ(IsBlackDefenceFrozen(root.board), c.expected) << c.fen;
    }

    const Case harmless[] = {
        // Ka1 boxed (b1, b2 covered, the bishop a2 pinned by the queen a3):
        // Black has only the pawn h6, far from the queen's file.
        {"8/8/7p/8/8/Q7/b1K5/k7 w - - 0 1", true},
        // A pawn on b6, one file from the queen.
        {"8/8/1p6/8/8/Q7/b1K5/k7 w - - 0 1", false},
        // The black king can step to b1 once the white king stands on d2.
        {"8/8/7p/8/8/Q7/b2K4/k7 w - - 0 1", false},
    };
    for (const Case& c : harmless) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        EXPECT_EQ(AreBlackPawnsHarmlessForQueen(root.board), c.expected) << c.fen;
    }
}

TEST(EndgamePatternTests, ManoeuvreTreeSquares)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 21));
    TChessboard& node = root.board;
    node.m_pSearchContext->m_preEvaluationState.ClearBarredWhiteKingSquares();
    const TSquareList65& list = node.m_pSearchContext->m_preEvaluationState.BarredWhiteKingSquares();
    TMoveTreeLevel tree;
    TMoveTreeLevel& afterQueen = tree.AddMove(matesearch::ParseCoordinates("d1d3"));
    TMoveTreeLevel& afterKing = afterQueen.AddMove(matesearch::ParseCoordinates("h8g8"));
    afterKing.AddMove(matesearch::ParseCoordinates("d3e3"));
    afterKing.AddMove(matesearch::ParseCoordinates("a1a1")); // White's pass
    const TChessboard before = node;
    CollectManoeuvreTreeSquares(node, tree, node.BlackKingSquare());
    EXPECT_TRUE(positionwalk::SameRecord(before, node));
    // After Qd3 the king on h8 covers g8, g7, h7; after ...Kg8 and a white move
    // it covers f8, f7, g7, h7 (h8 is the node's own king square).
    for (const char* s : {"g8", "g7", "h7", "f8", "f7"})
        EXPECT_TRUE(Contains(list, s)) << s;
    EXPECT_EQ(list.Count(), 5);

    // The tree's removal: moves equal in from and to, the neighbour passed over.
    TMoveTreeLevel level;
    TMove queen = matesearch::ParseCoordinates("a7a8q");
    TMove knight = matesearch::ParseCoordinates("a7a8n");
    level.AddMove(queen);
    level.AddMove(knight);
    level.AddMove(matesearch::ParseCoordinates("b7b8q"));
    level.RemoveMove(knight);
    ASSERT_EQ(level.entries.size(), 2u);
    EXPECT_EQ(level.entries[0].move, knight);
    EXPECT_EQ(level.entries[1].move.from, Sq("b7"));
}

TEST(EndgamePatternTests, QueenManoeuvreNeedsDepthAndAQueen)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 9));
    root.board.m_pSearchContext->m_preEvaluationState.BarWhiteKingSquare(static_cast<BYTE>(Sq("e4")));
    const TSquareList65& list = root.board.m_pSearchContext->m_preEvaluationState.BarredWhiteKingSquares();
    CollectQueenManoeuvreSquares(root.board);
    EXPECT_EQ(list.Count(), 0); // emptied; 9 plies are too few to look
}

// ---- The set-up ----

TEST(PreEvaluationSetUp, CallValues)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "4k3/8/8/4K3/8/8/8/R7 w - - 0 1"));
    TChessboard& node = root.board;
    node.m_shPliesAtStart = 13; // two full moves into the problem
    TSetUpRun run;
    run.Run(node);
    const TPreEvaluationSetUp& s = run.call->setUp;
    EXPECT_EQ(s.nMoveNumber, 3);
    EXPECT_EQ(s.nWhitePieces, 1);
    EXPECT_EQ(s.nBlackPieces, 0);
    EXPECT_EQ(s.nQueens, 0);
    EXPECT_EQ(s.keyFigurePin, NO_SQUARE);
    EXPECT_FALSE(s.bDlfuSwitchedOn);
    EXPECT_FALSE(run.call->bKeyOffset);
    EXPECT_FALSE(run.call->order.bDlfuSwitchedOn);
    // The move-hint bit of the status word sets the key offset.
    SetStatus(node, kStatusMoveHints);
    run.Run(node);
    EXPECT_TRUE(run.call->bKeyOffset);
}

TEST(PreEvaluationSetUp, MidDepthBarsALoneRook)
{
    perft::TRoot root;
    // Rook and king against the edge king three steps away: the evaluation pass
    // runs, except at the mid-depth nodes, which want two heavy pieces.
    ASSERT_TRUE(SetUpFen(root, "4k3/8/8/4K3/8/8/8/R7 w - - 0 1"));
    ASSERT_EQ(root.board.m_wStatus, 0);
    TSetUpRun run;
    EXPECT_TRUE(run.Run(root.board));
    EXPECT_FALSE(run.Run(root.board, true));
    // The king five steps away: the scoring pass.
    perft::TRoot far;
    ASSERT_TRUE(SetUpFen(far, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    EXPECT_FALSE(run.Run(far.board));
}

TEST(PreEvaluationSetUp, FindForcedMateBelowTheRootAlwaysEvaluates)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    TChessboard& node = root.board;
    node.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    TSetUpRun run;
    EXPECT_FALSE(run.Run(node)); // at the root with one piece: the material decides
    node.m_shPliesAtStart = static_cast<WORD>(node.m_shPliesLeft + 2);
    EXPECT_TRUE(run.Run(node));
}

TEST(PreEvaluationSetUp, WrongBishopRookPawnBlockade)
{
    // Bishop, a-pawn against the a- and b-pawns ahead; a8 is a light square.
    perft::TRoot dark;
    ASSERT_TRUE(SetUpFen(dark, "4k3/8/1p6/p7/P7/8/8/2B1K3 w - - 0 1"));
    TSetUpRun run;
    EXPECT_TRUE(run.Run(dark.board)); // c1 is dark: not the promotion square's colour
    EXPECT_EQ(run.call->setUp.raceClass, 0);
    perft::TRoot light;
    ASSERT_TRUE(SetUpFen(light, "4k3/8/1p6/p7/P7/8/8/3BK3 w - - 0 1"));
    EXPECT_FALSE(run.Run(light.board)); // d1 is light like a8
}

TEST(PreEvaluationSetUp, TakingAListedFigureEndsTheKingRoute)
{
    for (const bool bListed : {true, false}) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, "7k/p7/8/3b4/8/8/8/K2R4 w - - 0 1"));
        TChessboard& start = root.board;
        TChessboard* afterCapture = Play(start, "d1d5");
        ASSERT_NE(afterCapture, nullptr);
        TChessboard* node = Play(*afterCapture, "h8h7");
        ASSERT_NE(node, nullptr);
        start.m_aBlockingFigureSquares[0] = static_cast<BYTE>(bListed ? Sq("d5") : Sq("a7"));
        afterCapture->m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
        node->m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
        SetMark(*node, kMarkKeyField);
        TSetUpRun run;
        run.Run(*node);
        EXPECT_EQ(HasMark(*node, kMarkKeyField), !bListed) << bListed;
        EXPECT_TRUE(run.call->setUp.bKingRouteBit) << "the bit as the set-up found it";
    }
}

TEST(PreEvaluationSetUp, QueenAboveTheEdgeKing)
{
    perft::TRoot root;
    // Queen a3, bishop a2 next to the king a1, the kings two steps apart, the
    // pawn h6 harmless: the pattern holds.
    ASSERT_TRUE(SetUpFen(root, "8/8/7p/8/8/Q7/b1K5/k7 w - - 0 1"));
    TSetUpRun run;
    run.Run(root.board);
    EXPECT_TRUE(run.call->setUp.queenEdgePattern);
    // Ka1 sits in the corner with one man beside it and White's king close: no open king.
    EXPECT_EQ(run.call->setUp.loneQueenClass, 0);
}

// ---- Properties over walked positions ----

TEST(PreEvaluationSetUp, TestsLeavePositionsAsTheyWere)
{
    int asked = 0;
    positionwalk::Walk(1500, 31, [&](TChessboard& p) {
        const TChessboard before = p;
        const std::vector<TChessboard> path = positionwalk::PathSlots(p);
        auto unchanged = [&](const char* what) {
            EXPECT_TRUE(positionwalk::SameRecord(before, p)) << p.GetFENString(false) << ": " << what;
            EXPECT_TRUE(positionwalk::SamePath(p, path)) << p.GetFENString(false) << ": " << what;
        };
        for (int s = 0; s < 64; ++s) {
            EvaluateDiagonalPiece(p, s);
            IsNearUnblockListSquare(p, s);
            IsBlackPieceTrapped(p, s);
            IsEdgeSquareCoveredOnlyByKnight(p, s);
            FindLoneBlackPawnAttacker(p, s);
            IsXRayBackedByBlackSlider(p, To("e4"), s);
            HasQueenForkSquare(p, s, (s * 11) & 63);
            IsPawnPathAttackedByBlack(p, SquareFile(s), SquareRank(s));
        }
        unchanged("square tests");
        FindRookShuffle(p);
        HasTwoWhiteLinePieces(p, 1, 1);
        IsOnlyExtraBlackPieceRookNearKing(p);
        const BYTE dangerous = FindDangerousBlackPawn(p);
        EXPECT_TRUE(dangerous == NO_SQUARE || (IsBlackPawnByte(p.m_aBoard[dangerous]) && SquareRank(dangerous) < 4));
        ClassifyBlackPawnRace(p);
        IsRookGuardingPromotionRank(p);
        IsBlackDefenceFrozen(p);
        ListLockedInWhitePieces(p, nullptr);
        GetWhiteBishopSquare(p);
        if (p.IsWhiteToMove()) {
            FindSafePromotionPawn(p);
            DoesCapturingLastBlackPieceLoseRace(p);
            AreBlackPawnsHarmlessForQueen(p);
        } else {
            MaxBlackKingFlightsAfterReplies(p);
        }
        unchanged("position tests");
        ++asked;
    });
    EXPECT_GT(asked, 1000);
}

TEST(PreEvaluationSetUp, SetUpKeepsTheSquaresAndTheCandidates)
{
    int runs = 0;
    positionwalk::Walk(600, 37, [&](TChessboard& p) {
        if (!p.IsWhiteToMove())
            return;
        const TChessboard before = p;
        TSetUpRun run;
        const int n = GenerateLegalWhiteMoves(p, run.moves);
        std::vector<TMove> given(run.moves, run.moves + n);
        run.call = std::make_unique<TWhiteMoveSortCall>(p, n, run.moves, false);
        SetUpWhiteMovePreEvaluation(*run.call);
        EXPECT_EQ(std::memcmp(before.m_aBoard, p.m_aBoard, 64), 0) << before.GetFENString(false);
        EXPECT_EQ(before.m_pParent, p.m_pParent);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(run.moves[i], given[static_cast<std::size_t>(i)]);
        const TPreEvaluationSetUp& s = run.call->setUp;
        EXPECT_TRUE(s.raceClass == 0 || s.raceClass == 1);
        EXPECT_TRUE(s.loneQueenClass >= -1 && s.loneQueenClass <= 1);
        EXPECT_EQ(s.nWhitePieces, p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights);
        ++runs;
    });
    EXPECT_GT(runs, 200);
}

// ---- Services the set-up asks of the per-move evaluators ----

TEST(PreEvaluationSetUpServices, SafeSquareBetweenAndSafeCaptures)
{
    perft::TRoot root;
    // The rooks h1 and h2 cover the first two ranks; c3 is free.
    ASSERT_TRUE(SetUpFen(root, "K6k/8/8/8/8/8/7r/7r w - - 0 1"));
    EXPECT_EQ(FindSquareNotAttackedByBlackBetween(root.board, Sq("c1"), Sq("f1")), NO_SQUARE); // ranks 1 and 2 only
    EXPECT_EQ(FindSquareNotAttackedByBlackBetween(root.board, Sq("c1"), Sq("f3")), Sq("c3"));

    // Rxe5+ takes the queen on a square the bishop c3 guards: the king cannot take back.
    perft::TRoot queen;
    ASSERT_TRUE(SetUpFen(queen, "4k3/8/8/4q3/8/2B5/8/K3R3 w - - 0 1"));
    EXPECT_TRUE(HasSafeCaptureOfBlackPieceWithThreat(queen.board));
    perft::TRoot pawn;
    ASSERT_TRUE(SetUpFen(pawn, "4k3/8/8/4p3/8/2B5/8/K3R3 w - - 0 1"));
    EXPECT_FALSE(HasSafeCaptureOfBlackPieceWithThreat(pawn.board)); // a pawn never counts

    // The bishop a1 behind its own pawn b2 has no move to offer.
    perft::TRoot boxed;
    ASSERT_TRUE(SetUpFen(boxed, "7k/8/8/8/8/8/1P6/B6K w - - 0 1"));
    TMove out = To("h5");
    EXPECT_FALSE(FindPieceMoveOpeningWhiteKingRoute(boxed.board, Sq("a1"), out));
    EXPECT_EQ(out, To("h5"));
    const TChessboard before = boxed.board;
    IsSquareNextWhiteKingStepWhenCleared(boxed.board, Sq("b2"));
    EXPECT_TRUE(positionwalk::SameRecord(before, boxed.board));
}

// Nodes set up for the dynamic switch (first pass, marked line, an edge
// heuristic, a call not nested): the out flag says exactly whether the switch
// was made and kept, and a switch that is not kept leaves no list behind.
TEST(PreEvaluationSetUp, DynamicSwitchAndItsFlagAgree)
{
    int runs = 0, switched = 0;
    TChessProblem problem;
    positionwalk::Walk(1200, 41, [&](TChessboard& p) {
        if (!p.IsWhiteToMove() || p.IsRoot() || (p.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
            return;
        TSearchContext& ctx = *p.m_pSearchContext;
        const TChessboard saved = p;
        const TSearchContextBlock savedContext = ctx;
        p.m_byPassMode = 1;
        SetMark(p, kMarkMarkedLine);
        p.m_dwSpecialHeuristics |= SH_KEEPKINGONTHEEDGE;
        ctx.m_unblockState.SetUnblockAppliedDynamically(1);
        ASSERT_EQ(ctx.m_preEvaluationState.PreEvaluationNesting(), 0);
        ctx.m_preEvaluationState.EnterPreEvaluation();
        ASSERT_EQ(ctx.m_choiceState.FirstMovePreparationDepth(), 0) << "the walk runs outside a first-move preparation";
        p.m_pProblem = &problem;
        problem.ClearKingRouteMark();
        TSetUpRun run;
        run.Run(p);
        const bool bOn = (p.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0;
        EXPECT_EQ(run.call->order.bDlfuSwitchedOn, run.call->setUp.bDlfuSwitchedOn) << saved.GetFENString(false);
        EXPECT_EQ(run.call->order.bDlfuSwitchedOn, bOn) << saved.GetFENString(false);
        // A kept switch with a safe king route marks the problem (the walk's context is no worker's).
        const bool bRoute = run.call->order.bDlfuSwitchedOn && HasMark(p, kMarkKeyField);
        if (bRoute && !HasMark(saved, kMarkKeyField)) {
            EXPECT_TRUE(problem.HasKingRouteMark()) << saved.GetFENString(false);
        }
        if (!bRoute) {
            EXPECT_FALSE(problem.HasKingRouteMark()) << saved.GetFENString(false);
        }
        if (run.call->order.bDlfuSwitchedOn) {
            EXPECT_EQ(ctx.m_unblockState.UnblockDynamicActive(), 1);
            EXPECT_GT(ctx.m_unblockState.BlockingFigureCount(), 0);
            ++switched;
        } else {
            EXPECT_EQ(p.m_aBlockingFigureSquares[0], saved.m_aBlockingFigureSquares[0]);
        }
        p = saved;
        static_cast<TSearchContextBlock&>(ctx) = savedContext;
        ++runs;
    });
    EXPECT_GT(runs, 100);
    RecordProperty("switched", switched);
}

// The queen h8 cannot move (king g8, pawns g7 and h7) and guards its king,
// which has no flight (f8 is the bishop's, f7 the pawn's); the king has just
// stepped out of the bishop's check from f8 and walled the queen in. Below
// the root, in the first pass, with the edge heuristic on, the node lists the
// walled-in queen for its subtree: by the set-up alone, and by the whole
// ordering, whose order reports the switch.
TEST(PreEvaluationSetUp, SwitchesUnblockOnForAWalledInQueen)
{
    {
        // The parent, Black in check from the bishop, and the king's step to g8 among its legal moves.
        perft::TRoot parent;
        ASSERT_TRUE(SetUpFen(parent, "5k1q/6pp/4P3/2B5/2R4N/7K/3P4/8 b - - 0 1"));
        TMove replies[kMaxMoves];
        const BYTE n = GenerateLegalBlackMoves(parent.board, replies);
        bool bKingToG8 = false;
        for (BYTE i = 0; i < n; ++i)
            bKingToG8 |= replies[i].from == Sq("f8") && replies[i].to == Sq("g8");
        ASSERT_TRUE(bKingToG8);
    }
    for (const bool bWholeOrdering : {false, true}) {
        for (const bool bAllowed : {true, false}) {
            perft::TRoot root;
            ASSERT_TRUE(SetUpFen(root, "6kq/6pp/4P3/2B5/2R4N/7K/3P4/8 w - - 0 1"));
            perft::TRoot start;
            ASSERT_TRUE(SetUpFen(start, "k6q/6pp/4P3/2B5/2R4N/7K/3P4/8 w - - 0 1"));
            TChessboard& node = root.board;
            TChessboard before = node; // only the men of the parent are read
            before.PutPiece(Sq("g8"), PIECE_EMPTY);
            before.PutPiece(Sq("f8"), BLACK_KING);
            node.m_pParent = &before;
            node.m_shPliesAtStart = static_cast<WORD>(node.m_shPliesLeft + 4);
            TSearchContext& ctx = *node.m_pSearchContext;
            ctx.m_placement.SetRoot(&start.board);
            ctx.m_unblockState.SetUnblockAppliedDynamically(bAllowed ? 1 : 0);
            node.m_byPassMode = 1;
            SetMark(node, kMarkMarkedLine);
            node.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
            TChessProblem problem;
            node.m_pProblem = &problem;
            // The searches of the evaluation pass count in the problem's solving record.
            const TSearchRunBinding binding(&ctx, &problem);
            const std::string where = std::string(bWholeOrdering ? "ordering" : "set-up") + (bAllowed ? ", allowed" : "");
            if (bWholeOrdering) {
                TMove moves[kMaxMoves] = {};
                const int n = GenerateLegalWhiteMoves(node, moves);
                // At the top of the depth, so that the evaluation pass searches the moves.
                const TWhiteMoveOrder order = SortWhiteMoves(node, n, moves, false);
                EXPECT_EQ(order.bDlfuSwitchedOn, bAllowed) << where;
                EXPECT_EQ(order.nTablebaseWins, 0) << where;
            } else {
                ctx.m_preEvaluationState.EnterPreEvaluation();
                TSetUpRun run;
                run.Run(node);
                EXPECT_EQ(run.call->order.bDlfuSwitchedOn, bAllowed);
                EXPECT_EQ(run.call->setUp.bDlfuSwitchedOn, bAllowed);
                // The king's safe route, found for the kept switch, marks the problem (no worker's context here).
                EXPECT_EQ(problem.HasKingRouteMark(), bAllowed && HasMark(node, kMarkKeyField));
                if (bAllowed) {
                    EXPECT_EQ(ctx.m_unblockState.UnblockDynamicActive(), 1);
                    ASSERT_GE(ctx.m_unblockState.BlockingFigureCount(), 1);
                    EXPECT_EQ(node.m_aBlockingFigureSquares[0], Sq("h8"));
                }
            }
            EXPECT_EQ((node.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0, bAllowed) << where;
            node.m_pParent = nullptr;
        }
    }
}

TEST(EndgamePatternTests, BlackPawnRaces)
{
    struct Case {
        const char* fen;
        int dangerous; // square or NO_SQUARE
        int race;
    };
    const Case cases[] = {
        // Nothing of White's stands before b3: it runs, and the black king in the middle is free.
        {"7K/8/8/4k3/8/1p6/8/7N w - - 0 1", Sq("b3"), 1},
        // White's g-pawn runs as well (nothing ahead on f-h, five moves to spare): a race.
        {"7K/8/8/4k1P1/8/1p6/8/7N w - - 0 1", Sq("b3"), -1},
        // The knight on b1 stands before the pawn.
        {"7K/8/8/4k3/8/1p6/8/1N6 w - - 0 1", NO_SQUARE, 0},
        // A knight on a1 does not guard b1: the pawn still runs.
        {"7K/8/8/4k3/8/1p6/8/N7 w - - 0 1", Sq("b3"), 1},
        // A pawn on the fifth rank ends the search at once (square order from a1).
        {"7K/8/8/p3k3/8/8/8/7N w - - 0 1", NO_SQUARE, 0},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpFen(root, c.fen)) << c.fen;
        EXPECT_EQ(FindDangerousBlackPawn(root.board), c.dangerous) << c.fen;
        EXPECT_EQ(ClassifyBlackPawnRace(root.board), c.race) << c.fen;
    }

    // Rxb4 takes Black's last piece and leaves the c-pawn running.
    perft::TRoot capture;
    ASSERT_TRUE(SetUpFen(capture, "7K/8/8/4k3/1n6/2p5/8/1R6 w - - 0 1"));
    EXPECT_TRUE(DoesCapturingLastBlackPieceLoseRace(capture.board));
    perft::TRoot away;
    ASSERT_TRUE(SetUpFen(away, "7K/8/8/4k3/1n6/2p5/8/3R4 w - - 0 1")); // the rook cannot reach b4
    EXPECT_FALSE(DoesCapturingLastBlackPieceLoseRace(away.board));

    // The race flag bars the evaluation pass.
    perft::TRoot race;
    ASSERT_TRUE(SetUpFen(race, "7K/8/8/4k1P1/8/1p6/8/7N w - - 0 1"));
    TSetUpRun run;
    EXPECT_FALSE(run.Run(race.board));
    EXPECT_TRUE(run.call->setUp.bRaceFlag);
    EXPECT_EQ(run.call->setUp.raceClass, 0);
}
