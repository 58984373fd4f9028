// The white-king square tests, verifiers and tables of a planned king march,
// on small positions whose answers follow from the board: what may stand on
// the square, which black pawns guard it, which black moves are looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "board/sea_snake_records.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/king_march/king_square_captures.h"
#include "engine/heuristics/king_march/king_square_tables.h"
#include "engine/heuristics/king_march/king_square_verifiers.h"
#include "engine/heuristics/king_march/white_answer_predicates.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace {

// A position from FEN with the side to move the FEN's and four or five plies.
bool SetUpPosition(perft::TRoot& root, const char* fen) { return matesearch::SetUpFen(root, fen, 3); }

TSeaSnakeDescriptor NoDescriptor() { return TSeaSnakeDescriptor{}; }

TSeaSnakeDescriptor Describe(const char* first, const char* second, BYTE piece)
{
    TSeaSnakeDescriptor d;
    d.m_ucPendulumSquare2 = static_cast<BYTE>(Sq(first));
    d.m_ucPendulumSquare1 = static_cast<BYTE>(Sq(second));
    d.m_ucPendulumPiece = piece;
    return d;
}

template <TKingSquareStage Stage>
BYTE AskSquare(TChessboard& board, const char* square, const TSeaSnakeDescriptor& d, bool& out)
{
    TSquareList24 list;
    const TChessboard before = board;
    out = true;
    const BYTE answer = TestWhiteKingSquare<Stage>(board, SquareFile(Sq(square)), SquareRank(Sq(square)), d, list, &out);
    EXPECT_EQ(std::memcmp(&before, &board, sizeof before), 0) << square << ": the position is left as it was";
    return answer;
}

} // namespace

// The black king on h8 has no move (rook on the g-file, bishop on h7's
// diagonal), so a verification sees only the other black men's moves.
TEST(KingSquareTests, WhatTheSquareHoldsAndWhichPawnsGuardIt)
{
    struct Case {
        const char* fen;
        const char* square;
        BYTE answer;
        bool out;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/3n4/8/2B5/K5R1 b - - 0 1", "c2", 0, false, "a white bishop stands there"},
        {"7k/8/8/8/3n4/8/2B5/K5R1 b - - 0 1", "d4", 0, false, "a black knight that is not the described man"},
        {"7k/8/8/8/8/3B4/8/K5R1 b - - 0 1", "c4", 1, false, "free, and Black has no move"},
        {"7k/8/8/8/8/3B4/8/K5R1 b - - 0 1", "e4", 0, false, "the king there shuts the bishop off h7"},
        {"7k/8/8/2p5/8/3B4/8/K5R1 b - - 0 1", "d4", 0, true, "guarded by a pawn the king may take"},
        {"7k/8/8/2p5/8/3B4/8/K5R1 w - - 0 1", "d4", 0, true, "the same with White's turn passed first"},
        {"7k/8/4n3/2p5/8/3B4/8/K5R1 b - - 0 1", "d4", 0, false, "a knight guards it too"},
        {"8/8/8/R3p2k/8/8/8/K7 b - - 0 1", "d4", 0, false, "the guarding pawn is pinned along its rank"},
        {"7k/8/8/8/8/3B4/8/K5R1 b - - 0 1", "b2", 1, false, "next to the king's own square"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpPosition(root, c.fen)) << c.fen;
        bool out = true;
        EXPECT_EQ(AskSquare<TKingSquareStage::Stage1>(root.board, c.square, NoDescriptor(), out), c.answer) << c.fen << ": " << c.why;
        EXPECT_EQ(out, c.out) << c.fen << ": " << c.why;
        EXPECT_EQ(AskSquare<TKingSquareStage::Nested>(root.board, c.square, NoDescriptor(), out), c.answer) << c.fen << ": " << c.why;
        EXPECT_EQ(out, c.out) << c.fen << ": " << c.why;
    }
}

// The described man may stand on its second square; its moves are never
// looked at, so a verification holds when nothing else of Black moves.
TEST(KingSquareVerifiers, TheDescribedMansMovesAreLeftOut)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpPosition(root, "r6k/8/8/8/8/3B4/8/1K4R1 b - - 0 1"));
    const TSeaSnakeDescriptor rook = Describe("a8", "b8", BLACK_ROOK);
    TSquareList24 list;
    EXPECT_TRUE(VerifyWhiteKingSquareStage1(root.board, 2, 2, rook, list));
    EXPECT_TRUE(VerifyWhiteKingSquareStage2(root.board, 2, 2, rook, list));
    EXPECT_TRUE(VerifyWhiteKingSquareNested(root.board, 2, 2, rook, list));
    EXPECT_TRUE(VerifyWhiteKingSquareByCaptures(root.board, 2, 2, rook, list));
    // Without the descriptor the rook runs free: a rook check from a3 is no
    // mate in one and leaves White nothing that keeps Black under control.
    EXPECT_FALSE(VerifyWhiteKingSquareStage1(root.board, 2, 2, NoDescriptor(), list));

    // The described man on its second square: the king may take its place;
    // on its first square it may not.
    perft::TRoot second;
    ASSERT_TRUE(SetUpPosition(second, "1r5k/8/8/8/8/3B4/8/K5R1 b - - 0 1"));
    bool out = true;
    EXPECT_EQ(AskSquare<TKingSquareStage::Stage1>(second.board, "b8", rook, out), 1);
    perft::TRoot first;
    ASSERT_TRUE(SetUpPosition(first, "r6k/8/8/8/8/3B4/8/1K4R1 b - - 0 1"));
    EXPECT_EQ(AskSquare<TKingSquareStage::Stage1>(first.board, "a8", rook, out), 0);
}

// A black king that can take White's last piece ends the hope of a mate: the
// draw cut-off fails the square. With the piece defended Black has no move.
TEST(KingSquareVerifiers, ADrawCutOffFailsTheSquare)
{
    perft::TRoot bare;
    ASSERT_TRUE(SetUpPosition(bare, "7k/6R1/8/8/8/8/8/K7 b - - 0 1"));
    TSquareList24 list;
    const TChessboard before = bare.board;
    EXPECT_FALSE(VerifyWhiteKingSquareStage1(bare.board, 1, 1, NoDescriptor(), list));
    EXPECT_EQ(std::memcmp(&before, &bare.board, sizeof before), 0);
    perft::TRoot defended;
    ASSERT_TRUE(SetUpPosition(defended, "7k/6R1/8/8/3B4/8/8/K7 b - - 0 1"));
    EXPECT_TRUE(VerifyWhiteKingSquareStage1(defended.board, 1, 1, NoDescriptor(), list));
}

// A black pawn on the square is taken off by the king's arrival, its counter
// lowered; the position comes back whole, counters included.
TEST(KingSquareVerifiers, APawnOnTheSquareIsTakenAndPutBack)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpPosition(root, "7k/8/8/2p5/8/3B4/8/K5R1 b - - 0 1"));
    const TChessboard before = root.board;
    TSquareList24 list;
    EXPECT_TRUE(VerifyWhiteKingSquareStage1(root.board, 2, 4, NoDescriptor(), list));
    EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0);
    EXPECT_EQ(root.board.m_nBlackPawns, 1);
}

// The pawn filter passes over a black pawn's moves that open no check, a
// marked pawn's as an unmarked one's: c4-c3 and cxd3 here, cxd3 alone for a
// marked pawn (the black king on h8 has no move: g8 and g7 are the rook's, h7
// the bishop's), so the king may stand on b2 either way, though cxd3 would
// take White's bishop.
TEST(KingSquareVerifiers, ThePawnFilterPassesOverAMarkedPawnToo)
{
    for (const bool bMarked : {false, true}) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpPosition(root, "7k/8/8/8/2p5/3B4/8/K5R1 b - - 0 1"));
        if (bMarked)
            root.board.m_aBoard[Sq("c4")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
        const TChessboard before = root.board;
        TSquareList24 list;
        EXPECT_TRUE(VerifyWhiteKingSquareStage1(root.board, 1, 1, NoDescriptor(), list)) << bMarked;
        EXPECT_TRUE(VerifyWhiteKingSquareNested(root.board, 1, 1, NoDescriptor(), list)) << bMarked;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << bMarked;
    }
}

// Stage 3 with the described man found asks whether White forces a short
// mate, leaving out the black move just made, not its taking back. Re8+:
// Black's only move is Kh7 (g7 and g8 are the white king's, h8 is left for
// it, the rook c3 cannot interpose; the bishop f2 is the described man). White
// has no mate in two then, and Rh8+ leaves only Kxh8, the king's way back:
// that reply counts, so the white king may not stand on f7.
TEST(KingSquareVerifiers, TheThirdStageCountsBlacksTakingBackItsMove)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpPosition(root, "4R2k/5K2/8/8/8/2r5/5b2/8 b - - 0 1"));
    TSeaSnakeDescriptor bishop;
    bishop.m_ucPendulumSquare2 = static_cast<BYTE>(Sq("f2"));
    bishop.m_ucPendulumPiece = BLACK_BISHOP;
    TChessboard* after = matesearch::Play(root.board, "h8h7");
    ASSERT_NE(after, nullptr);
    ASSERT_FALSE(bruteforce::WhiteMatesIn(*after, 2));
    TChessboard* check = matesearch::Play(*after, "e8h8");
    ASSERT_NE(check, nullptr);
    TMove replies[kMaxMoves];
    ASSERT_EQ(GenerateLegalBlackMoves(*check, replies), 1);
    EXPECT_EQ(matesearch::MoveCoordinates(replies[0]), "h7h8");
    const TChessboard before = root.board;
    TSquareList24 list;
    EXPECT_FALSE(VerifyWhiteKingSquareStage3(root.board, 5, 6, bishop, list));
    EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0);
}

// Black men on the blockade analysis' list end a verification with success
// at their first move.
TEST(KingSquareVerifiers, AMoveOfAListedBlackManEndsTheVerification)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpPosition(root, "r6k/8/8/8/8/3B4/8/1K4R1 b - - 0 1"));
    TSquareList24 list;
    ASSERT_FALSE(VerifyWhiteKingSquareByCaptures(root.board, 2, 2, NoDescriptor(), list));
    TSquareList24 unresolved = root.board.m_pSearchContext->m_seaSnakeState.SeaSnakeUnresolvedFigures();
    unresolved.AddUnique(static_cast<BYTE>(Sq("a8")));
    root.board.m_pSearchContext->m_seaSnakeState.StoreSeaSnakeUnresolvedFigures(unresolved);
    EXPECT_TRUE(VerifyWhiteKingSquareByCaptures(root.board, 2, 2, NoDescriptor(), list));
    EXPECT_TRUE(VerifyWhiteKingSquareStage3(root.board, 2, 2, NoDescriptor(), list));
}

// With a list, every quiet White move is tried and the king's destinations
// that leave Black no escape are collected once each. Black has just played
// Kb8-a8 and White has no mate in two (brute force); the king step to c7
// leaves Black nothing (stalemate), and stepping back to b8 is Black's only
// move after no other king step, which the escape test never counts.
TEST(WhiteAnswerTests, TheListCollectsKingDestinationsOnce)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/1PK5/8/8/8/8/8 w - - 0 1", 3));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(root.board, 2));
    TSquareList24 list;
    const TMove blackMove{static_cast<BYTE>(Sq("b8")), static_cast<BYTE>(Sq("a8")), 0, 0};
    EXPECT_TRUE(FindWhiteAnswerQuiet(root.board, blackMove, &list, NoDescriptor()));
    EXPECT_TRUE(list.Contains(static_cast<BYTE>(Sq("c7"))));
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(KingDistance(list[i], Sq("c6")), 1) << "king steps only";
        for (int j = i + 1; j < list.Count(); ++j)
            EXPECT_NE(list[i], list[j]);
    }
    // Without a list the first success answers.
    EXPECT_TRUE(FindWhiteAnswerQuiet(root.board, blackMove, nullptr, NoDescriptor()));
    // After a capture by Black only the solver and the capture step count. The
    // position after the capture stands in a slot of its own, above the one its
    // own child is made in.
    TChessboard* afterCapture = &root.board.m_pSearchContext->PlySlot(4);
    *afterCapture = root.board;
    afterCapture->m_shPliesLeft = 3;
    TChessboard parent = root.board;
    parent.m_aBoard[Sq("a8")] = WHITE_KNIGHT;
    afterCapture->m_pParent = &parent;
    EXPECT_FALSE(FindWhiteAnswerQuiet(*afterCapture, blackMove, nullptr, NoDescriptor()));
}

// The king walk of the table builders: with one ply left none is run and the
// turn-back square stays as it was; the walk takes the same bound of work on
// any machine.
TEST(KingSquareTables, NoWalkWithOnePlyLeft)
{
    TChessProblem problem;
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/3B4/8/K5R1 w - - 0 1", 1));
    root.board.m_pProblem = &problem;
    TSeaSnakeDescriptor d = Describe("h8", "g8", BLACK_KING);
    d.m_ucApproachSquare = static_cast<BYTE>(Sq("f6"));
    d.m_ucTurnBackSquare = 42;
    TSeaSnakeKingTable table;
    std::map<BYTE, TSquareList24> output;
    BuildWhiteKingSquareTableStage1(root.board, table, d, output);
    EXPECT_EQ(d.m_ucTurnBackSquare, 42);
    EXPECT_EQ(table.m_aVerdicts[Sq("f6")], 1);
    EXPECT_EQ(table.m_aVerdicts[Sq("h8")], 0);
    EXPECT_EQ(table.m_aVerdicts[Sq("g8")], 0);
    EXPECT_EQ(table.m_ucRouteLength, 0);
}

// Without a target square the walk would find nothing for any number of
// steps: the builder writes "none" at once, one ply left or not, so that the
// square of an earlier descriptor is never read for this one.
TEST(KingSquareTables, WithoutATargetTheResultIsNoneEvenWithOnePlyLeft)
{
    TChessProblem problem;
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/3B4/8/K5R1 w - - 0 1", 1));
    root.board.m_pProblem = &problem;
    TSeaSnakeDescriptor d = Describe("h8", "g8", BLACK_KING);
    d.m_ucApproachSquare = NO_SQUARE;
    d.m_ucTurnBackSquare = 42;
    TSeaSnakeKingTable table;
    std::map<BYTE, TSquareList24> output;
    BuildWhiteKingSquareTableStage1(root.board, table, d, output);
    ASSERT_NE(FindKingFieldSetInCache(problem.Run().m_kingFieldCache, root.board, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1),
              nullptr);
    EXPECT_EQ(d.m_ucTurnBackSquare, NO_SQUARE);
}

// The builder's table replaces the entry stored under the same key before
// it, so that the walk that follows reads the new verdicts.
TEST(KingSquareTables, TheBuiltTableReplacesTheStoredEntry)
{
    TChessProblem problem;
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/3B4/8/K5R1 w - - 0 1", 1));
    root.board.m_pProblem = &problem;
    TSeaSnakeDescriptor d = Describe("h8", "g8", BLACK_KING);
    d.m_ucApproachSquare = static_cast<BYTE>(Sq("f6"));
    const BYTE first = d.m_ucPendulumSquare2, second = d.m_ucPendulumSquare1;
    TSeaSnakeKingTable closed;
    std::fill(std::begin(closed.m_aVerdicts), std::end(closed.m_aVerdicts), 0);
    TKingFieldSetCache& cache = problem.Run().m_kingFieldCache;
    StoreKingFieldSet(cache, root.board, closed, first, second, d.m_ucApproachSquare, {});
    const TKingFieldSet stale = *FindKingFieldSetInCache(cache, root.board, first, second);

    TSeaSnakeKingTable table;
    std::map<BYTE, TSquareList24> output;
    BuildWhiteKingSquareTableStage1(root.board, table, d, output);
    TChessProblem fresh;
    StoreKingFieldSet(fresh.Run().m_kingFieldCache, root.board, table, first, second, d.m_ucApproachSquare, output);
    const TKingFieldSet expected = *FindKingFieldSetInCache(fresh.Run().m_kingFieldCache, root.board, first, second);
    ASSERT_NE(std::memcmp(stale.weights, expected.weights, sizeof stale.weights), 0) << "the two tables differ";
    const TKingFieldSetRef kept = FindKingFieldSetInCache(cache, root.board, first, second);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::memcmp(kept->weights, expected.weights, sizeof expected.weights), 0);
}

// Only a black move onto a man counts as a capture that keeps the quiet step
// out; an en passant capture lands on an empty square and is answered as the
// push is. The e3 pawn is blocked, so Kc7 leaves Black no move as in the
// position without it, and White has no mate in two.
TEST(WhiteAnswerTests, AnEnPassantReplyIsAnsweredLikeAQuietMove)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/1PK5/8/8/4p3/4P3/8 w - - 0 1", 3));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(root.board, 2));
    struct TCase {
        const char* from;
        const char* taken; // the white pawn the reply took en passant, or null
        bool bAnswered;
    } const cases[] = {
        {"e4", nullptr, true}, // e4-e3, a push
        {"d4", "e4", true},    // d4xe3 e.p.: its to-square was empty
    };
    for (const TCase& c : cases) {
        TChessboard* after = &root.board.m_pSearchContext->PlySlot(4);
        *after = root.board;
        TChessboard parent = root.board;
        parent.m_aBoard[Sq("e3")] = PIECE_EMPTY;
        parent.m_aBoard[Sq(c.from)] = BLACK_PAWN;
        if (c.taken != nullptr)
            parent.m_aBoard[Sq(c.taken)] = WHITE_PAWN;
        after->m_pParent = &parent;
        const TMove blackMove{static_cast<BYTE>(Sq(c.from)), static_cast<BYTE>(Sq("e3")), 0, 0};
        EXPECT_EQ(FindWhiteAnswerQuiet(*after, blackMove, nullptr, NoDescriptor()), c.bAnswered) << c.from;
    }
}

// The approach square next to the described knight's squares: c5, next to
// the white king, is attacked by the d6 pawn wherever the knight stands, so
// it is passed over even though a white pawn holds f5, the knight's other
// square; d5 holds a white man, so c4, the next nearest, is chosen (the d5
// pawn stops d6-d5, the f6 knight holds g8: Black has no check nor king move).
TEST(KingSquareTables, TheTargetSkipsASquareStillAttackedWithTheManMovedOntoItsTakenSquare)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpPosition(root, "7k/6pp/1K1p1N2/3P1P2/3n4/8/8/8 b - - 0 1"));
    const TSeaSnakeDescriptor d = Describe("d4", "f5", BLACK_KNIGHT);
    TChessboard moved = root.board;
    moved.m_aBoard[Sq("d4")] = PIECE_EMPTY;
    moved.m_aBoard[Sq("f5")] = BLACK_KNIGHT;
    for (const TChessboard* board : {&root.board, &moved}) {
        ASSERT_TRUE(board->IsSquareAttackedByBlack(SquareFile(Sq("c5")), SquareRank(Sq("c5"))));
        ASSERT_FALSE(board->IsSquareAttackedByBlack(SquareFile(Sq("c4")), SquareRank(Sq("c4"))));
    }
    const TChessboard before = root.board;
    EXPECT_EQ(FindWhiteKingTargetSquare(root.board, Sq("d4"), Sq("f5"), d), Sq("c4"));
    EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << "the position is left as it was";
}

// A corridor of twenty squares from a1 (up the a-file, along the eighth rank,
// down the h-file) where no step of the walk can settle until g1 opens one
// beside h1 and h2: the first walk that finds a square takes 19 steps. With
// no time limit the deepening gets there; with a limit of 0 ms every step
// from the sixteenth on is the last one tried, and it finds nothing.
TEST(KingSquareTables, TheWalksDeepeningEndsAfterAStepThatTookTheTimeLimit)
{
    signed char fieldSet[64] = {};
    for (const char* s : {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "b8", "c8", "d8", "e8", "f8", "g8", "h7", "h6", "h5", "h4",
                          "h3", "h2", "h1", "g1"})
        fieldSet[Sq(s)] = 1;
    for (const std::uint32_t limit : {TSolveFlagsState::kNoKingWalkTimeLimit, std::uint32_t{0}}) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, "8/8/8/8/3k1K2/8/8/8 w - - 0 1", 39));
        root.context->m_solveFlags.SetKingWalkStepTimeLimit(limit);
        int steps = 0;
        const BYTE found = SearchKingWalkDeepening(root.board, fieldSet, Sq("a1"), Sq("a1"), nullptr, &steps);
        if (limit == 0) {
            EXPECT_EQ(found, NO_SQUARE);
        } else {
            EXPECT_EQ(steps, 19);
            EXPECT_TRUE(found == Sq("h1") || found == Sq("g1")) << int(found);
        }
    }
}
