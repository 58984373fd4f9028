// The per-move evaluator: its result codes and record on positions made for
// them, its position tests, and a sweep over the fixture's two- and
// three-movers whose refutation counts are checked against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "board/capture_safety.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/evaluator/evaluator_position_predicates.h"
#include "engine/ordering/evaluator/evaluator_predicates.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/white_child_predicates.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;

// Pass mode 2 keeps the verdict out, so that only mate tests judge the replies.
constexpr BYTE kNoVerdictPass = 2;

struct TEvaluation {
    std::int16_t result = 0;
    TWhiteMoveEvaluation record;
};

TEvaluation Evaluate(TChessboard& P, const TMove& move, BYTE bShallow = 0)
{
    TEvaluation e;
    e.record = TWhiteMoveEvaluation(move, 0, kNoPromotionPawn, 0);
    e.result = EvaluateWhiteMove(P, e.record, bShallow, 0, 0, 0);
    return e;
}

int CountEscapes(const TChessboard& P, const TMove& move, int n)
{
    return bruteforce::CountRepliesEscapingMate(P, move, n);
}

int CountLegalReplies(const TChessboard& P, const TMove& move)
{
    TChessboard* after = PrepareChildSlot(P);
    TMove played = move;
    if (!MakeWhiteMove(*after, played))
        return -1;
    TMove replies[kMaxMoves];
    return GenerateLegalBlackMoves(*after, replies);
}

TEST(WhiteMoveEvaluator, IllegalMovesAndPassesOutOfCheckAnswerMinusOne)
{
    matesearch::TSearchSetup s;
    // White in check from the rook on e8: a pass and a move leaving the check are illegal.
    ASSERT_TRUE(s.SetUp("4r2k/8/8/8/8/8/8/R3K3 w - - 0 1", 2, kNoVerdictPass));
    EXPECT_EQ(Evaluate(s.root, TMove{0, 0, 0, 0}).result, kEvaluationIllegalMove);
    EXPECT_EQ(Evaluate(s.root, ParseCoordinates("a1a2")).result, kEvaluationIllegalMove);
    // Out of check a pass is evaluated like a move.
    matesearch::TSearchSetup quiet;
    ASSERT_TRUE(quiet.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 2, kNoVerdictPass));
    const TEvaluation pass = Evaluate(quiet.root, TMove{0, 0, 0, 0});
    EXPECT_GE(pass.result, 0);
    EXPECT_EQ(pass.record.m_pAfter->m_LastMove.from, pass.record.m_pAfter->m_LastMove.to);
}

TEST(WhiteMoveEvaluator, MateAndStalemateAtOnceAnswerZero)
{
    struct Case {
        const char* fen;
        const char* move;
        BYTE mate;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", "a1a8", 1}, // Ra8 mate: no reply, Black in check
        {"7k/8/8/6K1/8/8/8/6R1 w - - 0 1", "g5h6", 0}, // Kh6 stalemates: no reply, no check
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp(c.fen, 2, kNoVerdictPass)) << c.fen;
        const TEvaluation e = Evaluate(s.root, ParseCoordinates(c.move));
        EXPECT_EQ(e.result, 0) << c.fen;
        EXPECT_EQ(e.record.m_bMate, c.mate) << c.fen;
        EXPECT_EQ(e.record.m_ucLegalReplies, 0) << c.fen;
        EXPECT_EQ(e.record.m_shMinimum1, kNoPressureYet) << c.fen;
    }
}

TEST(WhiteMoveEvaluator, WithOnePlyLeftEveryLegalReplyRefutes)
{
    // No mate can follow a reply, and no slot is left to play one on.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1, kNoVerdictPass));
    const TEvaluation mate = Evaluate(s.root, ParseCoordinates("a1a8"));
    EXPECT_EQ(mate.result, 0);
    EXPECT_EQ(mate.record.m_bMate, 1);
    for (const char* text : {"a1b1", "g6f6"}) {
        const TMove move = ParseCoordinates(text);
        EXPECT_EQ(Evaluate(s.root, move).result, CountLegalReplies(s.root, move)) << text;
    }
}

TEST(WhiteMoveEvaluator, RefutationsAreTheRepliesThatEscapeTheMateTest)
{
    // Kg6 and Ra1 against Kh8 with two plies left after the reply: the mate
    // test is a mate in two (depth 3 outside the root).
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 3, kNoVerdictPass, 9));
    for (const char* text : {"a1b1", "a1a7", "g6f6", "a1a2"}) {
        const TMove move = ParseCoordinates(text);
        const TEvaluation e = Evaluate(s.root, move);
        EXPECT_EQ(e.result, CountEscapes(s.root, move, 2)) << text;
        EXPECT_EQ(e.record.m_ucLegalReplies, CountLegalReplies(s.root, move)) << text;
        if (e.result > 0) {
            EXPECT_EQ(e.record.m_ucKingReplies, e.result) << text;
            EXPECT_NE(e.record.m_shMinimum1, kNoPressureYet) << text;
        }
    }
}

TEST(WhiteMoveEvaluator, TheEvaluatedPositionIsLeftAsItWasAndTheMoveLivesOnTheChildSlot)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("r3k2r/pp3ppp/8/8/3Q4/8/PPP2PPP/R3K2R w KQkq - 0 1", 3, kNoVerdictPass, 9));
    TChessboard before = s.root;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(s.root, moves);
    for (BYTE i = 0; i < count; ++i) {
        const TEvaluation e = Evaluate(s.root, moves[i]);
        EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0) << MoveCoordinates(moves[i]);
        EXPECT_EQ(e.record.m_pAfter, s.context->ChildSlot(s.root.m_shPliesLeft)) << MoveCoordinates(moves[i]);
        EXPECT_GE(e.result, 0) << MoveCoordinates(moves[i]);
    }
}

// Over the fixture's two- and three-movers at the root: an illegal move
// answers -1, a key answers 0, and any other count is the number of replies
// that escape a mate in n - 1 (the depth-3 test of the root).
TEST(WhiteMoveEvaluator, RootCountsAgreeWithBruteForceOnTheFixture)
{
    int evaluations = 0;
    int compared = 0;
    for (int n : {2, 3}) {
        for (const auto& row : matesearch::LoadDirectMates(n)) {
            matesearch::TSearchSetup s;
            ASSERT_TRUE(s.SetUp(row.fen, n, kNoVerdictPass)) << row.fen;
            TMove moves[kMaxMoves];
            const BYTE count = GenerateAllWhiteMovesInOrder(s.root, moves);
            const TChessboard before = s.root;
            for (BYTE i = 0; i < count; ++i) {
                const TMove move = moves[i];
                const TEvaluation e = Evaluate(s.root, move);
                ++evaluations;
                ASSERT_EQ(std::memcmp(&before, &s.root, sizeof before), 0) << row.fen;
                const int escapes = CountEscapes(s.root, move, n - 1);
                if (escapes < 0) {
                    EXPECT_EQ(e.result, kEvaluationIllegalMove) << row.fen << " " << MoveCoordinates(move);
                    continue;
                }
                if (e.result >= kEvaluationDoubtfulReply) // a reply the make-move's rules or a repetition settled
                    continue;
                EXPECT_EQ(e.result, escapes) << row.fen << " " << MoveCoordinates(move);
                if (matesearch::IsKey(row, move)) {
                    EXPECT_EQ(e.result, 0) << row.fen << " " << MoveCoordinates(move);
                }
                ++compared;
            }
        }
    }
    std::cout << evaluations << " evaluations, " << compared << " compared with brute force\n";
    EXPECT_GT(compared, evaluations / 2);
}

TEST(WhiteMoveEvaluator, TheShallowFlagTestsEachReplyForMateInOne)
{
    // Away from the root with the shallow flag the depth is 1: a reply counts
    // as a refutation when White has no mate in one after it.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 5, kNoVerdictPass, 15));
    for (const char* text : {"a1b1", "g6h6", "a1a7"}) {
        const TMove move = ParseCoordinates(text);
        EXPECT_EQ(Evaluate(s.root, move, 1).result, CountEscapes(s.root, move, 1)) << text;
        EXPECT_EQ(s.context->m_preEvaluationState.EvaluationDepth(), 1) << text;
    }
}

TEST(WhiteMoveEvaluator, TheDeepRootDepthShowsNineAndFallsToThreeAtTheFirstFreeRefutation)
{
    // The root of a long problem, Black not in check and few replies: depth
    // 255, shown as 9; the first refutation by the king lowers it to 3.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 11, kNoVerdictPass));
    const TEvaluation quiet = Evaluate(s.root, ParseCoordinates("g6f6"));
    ASSERT_GE(quiet.result, 0);
    EXPECT_EQ(s.context->m_preEvaluationState.EvaluationDepth(), quiet.result > 0 ? 3 : 9);
    // Rf1 leaves Kg8 and Kh7 to a rook and king that mate well within nine plies.
    const TEvaluation rook = Evaluate(s.root, ParseCoordinates("a1f1"));
    EXPECT_EQ(rook.result, 0);
    EXPECT_EQ(s.context->m_preEvaluationState.EvaluationDepth(), 9);
}

TEST(WhiteMoveEvaluator, WinningRefutationsAreAFlagOrACountByMember)
{
    // Black's rook and bishop both have safe refutations of the quiet moves:
    // the scoring member keeps a flag, the order-key member counts. (The pawn
    // on a4 shuts the queen's file to the black king.)
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("k7/8/1K6/8/P7/2b5/6r1/Q7 w - - 0 1", 3, kNoVerdictPass, 9));
    for (const char* text : {"a1a2", "a1e1", "b6c7"}) {
        const TMove move = ParseCoordinates(text);
        TWhiteMoveEvaluation flag(move, 0, kNoPromotionPawn, 0);
        TWhiteMoveEvaluation counted(move, 0, kNoPromotionPawn, 0);
        const std::int16_t a = EvaluateWhiteMove(s.root, flag, 0, 0, 0, 0);
        const std::int16_t b = EvaluateWhiteMoveForKey(s.root, counted, 0, 0, 0, 0);
        EXPECT_EQ(a, b) << text;
        EXPECT_LE(flag.m_bSafeLanding, 1) << text;
        EXPECT_GE(counted.m_bSafeLanding, flag.m_bSafeLanding) << text;
        EXPECT_LE(counted.m_bSafeLanding, std::max<int>(b, 0)) << text;
    }
}

TEST(WhiteMoveEvaluator, ALengthenedSearchLeavesTheLineAndTheSlotsAboveAsTheyWere)
{
    // Rxa8+ takes a knight that the immobility search recorded, the kings two
    // apart and White with one officer: the replies are searched 7 plies deep,
    // beyond the 5 plies the position after the reply has left, on slots that
    // hold the line. Those slots and their result words must come back.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("n6k/8/5K2/8/8/8/8/R7 w - - 0 1", 4, kNoVerdictPass));
    TSearchContext& X = *s.context;
    s.root.m_aBlockingFigureSquares[0] = Sq("a8");
    X.m_unblockState.SetBlockingFigureCount(1);
    X.m_unblockState.SetBlockingFigureSquare(0, Sq("a8"));
    X.m_immobilityState.SetImmobileFigureCount(1);
    X.m_immobilityState.RecordImmobileFigure(0, Sq("a8"));
    ASSERT_TRUE(IsListedFigureRecordedImmobile(s.root, Sq("a8")));

    TChessboard sentinel = s.root;
    sentinel.m_shPliesLeft = 99;
    X.m_stacks.WritablePlyStack()[8] = sentinel;
    X.m_stacks.WritablePlyStack()[9] = sentinel;
    TMove ownList[1] = {};
    for (int i = 5; i <= 9; ++i) {
        X.m_plyMoves.SetRepetitionWord(i, static_cast<WORD>(100 + i));
        X.m_plyMoves.SetMoveIndices(i, static_cast<BYTE>(i), X.m_plyMoves.ListedMoveIndex(i));
        X.m_plyMoves.ListMoves(i, ownList, X.m_plyMoves.MoveCount(i));
    }
    const TChessboard before = s.root;

    const TMove move = ParseCoordinates("a1a8");
    const TEvaluation e = Evaluate(s.root, move);
    ASSERT_GE(e.result, 0);
    EXPECT_EQ(X.m_preEvaluationState.EvaluationDepth(), 7);
    EXPECT_LE(e.result, CountEscapes(s.root, move, 3));
    EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0);
    EXPECT_EQ(X.m_stacks.PlyStack()[8].m_shPliesLeft, 99);
    EXPECT_EQ(std::memcmp(X.m_stacks.PlyStack()[9].m_aBoard, sentinel.m_aBoard, 64), 0);
    for (int i = 7; i <= 9; ++i) {
        EXPECT_EQ(X.m_plyMoves.RepetitionWord(i), 100 + i) << i;
        EXPECT_EQ(X.m_plyMoves.CurrentMoveIndex(i), i) << i;
        EXPECT_EQ(X.m_plyMoves.MoveList(i), ownList) << i;
    }
    // The position after the move is still the move played on the root.
    TChessboard expected = s.root;
    expected.m_pParent = &s.root;
    TMove played = move;
    ASSERT_TRUE(MakeWhiteMove(expected, played));
    EXPECT_EQ(std::memcmp(e.record.m_pAfter->m_aBoard, expected.m_aBoard, 64), 0);
    EXPECT_EQ(e.record.m_pAfter->m_pParent, &s.root);
}

// The depth the member chooses for a quiet move of the start position, played
// on the child slot as the frame plays it.
WORD ChooseDepthFor(EWhiteMoveEvaluator kind, int plies, int pliesAtStart)
{
    matesearch::TSearchSetup s;
    if (!s.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, kNoVerdictPass))
        return 0;
    s.root.m_shPliesLeft = static_cast<WORD>(plies);
    s.root.m_shPliesAtStart = static_cast<WORD>(pliesAtStart);
    TWhiteMoveEvaluation record(ParseCoordinates("e2e4"), 0, kNoPromotionPawn, 0);
    TWhiteMoveEvaluatorCall call(s.root, record, DescribeWhiteMoveEvaluator(kind), 0, 0, 0);
    ComputeEvaluatedPositionFlags(call);
    call.A = PrepareChildSlot(s.root);
    TMove move = record.m_move;
    if (!MakeWhiteMove(*call.A, move))
        return 0;
    call.nReplies = 20;
    return ChooseEvaluationDepth(call);
}

TEST(WhiteMoveEvaluator, TheFirstMoveMemberLooksDeeperInCrowdedPositions)
{
    struct Case {
        int plies;
        int pliesAtStart;
        WORD plain;
        WORD firstMoves;
        const char* why;
    };
    const Case cases[] = {
        {13, 21, 3, 5, "28 officers and 13 plies: 5 for the first moves only"},
        {11, 21, 3, 3, "fewer than 13 plies: 3 for both"},
        {63, 71, 5, 5, "63 plies: 5 for both, Black's last move took nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDepthFor(EWhiteMoveEvaluator::Plain, c.plies, c.pliesAtStart), c.plain) << c.why;
        EXPECT_EQ(ChooseDepthFor(EWhiteMoveEvaluator::ForFirstMoves, c.plies, c.pliesAtStart), c.firstMoves) << c.why;
    }
    const TWhiteMoveEvaluatorMember key = DescribeWhiteMoveEvaluator(EWhiteMoveEvaluator::ForKeySweepingRook);
    EXPECT_TRUE(key.bSweepingRookTests);
    EXPECT_TRUE(key.bCountWinningRefutations);
    EXPECT_TRUE(key.reEvaluate == &EvaluateWhiteMoveSweepingRook);
    EXPECT_TRUE(DescribeWhiteMoveEvaluator(EWhiteMoveEvaluator::ForKey).reEvaluate == &EvaluateWhiteMove);
}

// Over walked positions with White to move, every member and every move:
// the position and the path above it stay as they were, an illegal move
// (by the legal move generator) answers -1, and no other answer is negative.
TEST(WhiteMoveEvaluator, WalkedPositionsAreLeftUnchangedAndIllegalMovesAnswerMinusOne)
{
    const TWhiteMoveEvaluatorFn members[] = {&EvaluateWhiteMove, &EvaluateWhiteMoveSweepingRook,
                                             &EvaluateWhiteMoveForKey,
                                             &EvaluateWhiteMoveForFirstMoves};
    int evaluations = 0;
    positionwalk::Walk(400, 29, [&](TChessboard& P) {
        if (!P.IsWhiteToMove() || P.m_shPliesLeft > 7)
            return;
        const TChessboard before = P;
        const std::vector<TChessboard> path = positionwalk::PathSlots(P);
        TMove moves[kMaxMoves];
        const BYTE count = GenerateAllWhiteMovesInOrder(P, moves);
        TMove legal[kMaxMoves];
        const BYTE legalCount = GenerateLegalWhiteMoves(P, legal);
        for (BYTE i = 0; i < count; ++i) {
            bool bLegal = false;
            for (BYTE j = 0; j < legalCount; ++j)
                bLegal = bLegal || IsSameMove(legal[j], moves[i]);
            const TWhiteMoveEvaluatorFn member = members[(evaluations++) % 4];
            TWhiteMoveEvaluation record(moves[i], 0, kNoPromotionPawn, 0);
            const std::int16_t result = member(P, record, 0, 1, 0, 1);
            ASSERT_TRUE(positionwalk::SameRecord(before, P)) << MoveCoordinates(moves[i]);
            ASSERT_TRUE(positionwalk::SamePath(P, path)) << MoveCoordinates(moves[i]);
            EXPECT_EQ(result == kEvaluationIllegalMove, !bLegal) << MoveCoordinates(moves[i]);
            EXPECT_GE(result, -1) << MoveCoordinates(moves[i]);
        }
    });
    std::cout << evaluations << " evaluations on walked positions\n";
    EXPECT_GT(evaluations, 1000);
}

TEST(WhiteMoveEvaluator, TheSweepingRookMemberCountsFirstRankRookMatesUpTheBoard)
{
    // Black's king on g8 behind its pawns; after Kf1 only Kh8 allows a mate in
    // one, Ra8 from the first rank up the a-file.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, kNoVerdictPass, 5));
    s.root.m_dwSpecialHeuristics = SH_SWEEPINGWHITEROOK;
    s.root.m_dwHeurParams = ComputeHeurParams(s.root);
    const TMove move = ParseCoordinates("g1f1");
    const int mated = CountLegalReplies(s.root, move) - CountEscapes(s.root, move, 1);
    ASSERT_EQ(mated, 1);
    TWhiteMoveEvaluation sweeping(move, 0, kNoPromotionPawn, 0);
    const std::int16_t a = EvaluateWhiteMoveSweepingRook(s.root, sweeping, 0, 0, 0, 0);
    EXPECT_EQ(a, CountEscapes(s.root, move, 1));
    EXPECT_EQ(sweeping.m_ucSweepingRookReplies, 1);
    TWhiteMoveEvaluation plain(move, 0, kNoPromotionPawn, 0);
    EXPECT_EQ(EvaluateWhiteMove(s.root, plain, 0, 0, 0, 0), a);
}

// ---- position tests ----

TEST(EvaluatorPositionTests, BlackTakesOnASquareAtOnce)
{
    // Black's legal moves decide: a capture on the square, or an en passant
    // capture of the pawn standing there.
    int checked = 0;
    for (int n : {2, 3}) {
        for (const auto& row : matesearch::LoadDirectMates(n)) {
            matesearch::TSearchSetup s;
            ASSERT_TRUE(s.SetUp(row.fen, n, kNoVerdictPass));
            TMove moves[kMaxMoves];
            const BYTE count = GenerateLegalWhiteMoves(s.root, moves);
            for (BYTE i = 0; i < count; ++i) {
                TChessboard* after = PrepareChildSlot(s.root);
                TMove move = moves[i];
                if (!MakeWhiteMove(*after, move))
                    continue;
                TMove replies[kMaxMoves];
                const BYTE replyCount = GenerateLegalBlackMoves(*after, replies);
                for (int sq = 0; sq < 64; ++sq) {
                    if (!IsWhitePiece(after->m_aBoard[sq]) || after->m_aBoard[sq] == WHITE_KING)
                        continue;
                    bool bLegalCapture = false;
                    for (BYTE j = 0; j < replyCount; ++j) {
                        const TMove& r = replies[j];
                        const bool bEnPassant = after->m_aBoard[r.from] == BLACK_PAWN && r.to + 8 == sq &&
                                                SquareFile(r.from) != SquareFile(r.to) &&
                                                after->m_aBoard[r.to] == PIECE_EMPTY;
                        bLegalCapture = bLegalCapture || r.to == sq || bEnPassant;
                    }
                    EXPECT_EQ(CanBlackTakeOnSquareAtOnce(*after, sq), bLegalCapture)
                        << row.fen << " " << MoveCoordinates(move) << " on " << sq;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// Plays the moves from the FEN's position on the context's slots; the last
// position reached.
TChessboard* PlayLine(matesearch::TSearchSetup& s, const std::vector<const char*>& line)
{
    TChessboard* p = &s.root;
    for (const char* text : line) {
        TChessboard* child = PrepareChildSlot(*p);
        TMove move = ParseCoordinates(text);
        if (!bruteforce::MakeMove(*child, move))
            return nullptr;
        p = child;
    }
    return p;
}

TEST(EvaluatorPositionTests, RepetitionsOverReversibleMoves)
{
    struct Case {
        const char* fen;
        std::vector<const char*> line;
        bool repeats;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", {"g1h1", "h8g8", "h1g1", "g8h8"}, true, "the kings step there and back"},
        {"7k/8/8/8/8/8/p7/R5K1 w - - 0 1", {"a1b1", "a2a1q", "b1a1", "h8g8"}, false, "a promotion and a capture in the stretch"},
        {"r3k3/8/8/8/8/8/8/R5K1 w - - 0 1", {"g1h1", "e8d8", "h1g1", "d8e8"}, false,
         "the black king left e8 and came back: castling rights differ"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", {"g1h1", "h8g8", "h1h2", "g8h8"}, false, "the white king stands elsewhere"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp(c.fen, 6, kNoVerdictPass)) << c.why;
        const TChessboard* q = PlayLine(s, c.line);
        ASSERT_NE(q, nullptr) << c.why;
        EXPECT_EQ(RepeatsEarlierPosition(*q), c.repeats) << c.why;
    }
}

// With one ply left Kh1 again repeats the position after White's first move,
// four plies back: a thorough solve answers the repetition, a quick one
// counts the replies.
TEST(WhiteMoveEvaluator, AtTheLastPlyARepetitionIsStillAnswered)
{
    for (const BYTE thorough : {BYTE{1}, BYTE{0}}) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp("7k/8/8/8/8/8/8/R5K1 w - - 0 1", 3, kNoVerdictPass));
        s.problem->m_bFullSearch = thorough;
        TChessboard* node = PlayLine(s, {"g1h1", "h8g8", "h1g1", "g8h8"});
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->m_shPliesLeft, 1);
        const TMove move = ParseCoordinates("g1h1");
        const TEvaluation e = Evaluate(*node, move);
        EXPECT_EQ(e.result, thorough != 0 ? kEvaluationRepetition : CountLegalReplies(*node, move)) << int(thorough);
        EXPECT_EQ(e.record.m_bRepetition, thorough) << int(thorough);
    }
}

TEST(EvaluatorPositionTests, TempoRepetitionsAtOddDistances)
{
    struct Case {
        int n;
        std::vector<const char*> line;
        WORD expected;
        const char* why;
    };
    const Case cases[] = {
        // Kh1, Kg8, Kh2, Kh8, Kg1: the root's squares five plies down, Black to move.
        {6, {"g1h1", "h8g8", "h1h2", "g8h8", "h2g1"}, 11, "the root repeated with the other side to move"},
        // Nine reversible plies and the rook moved last: no candidate matches.
        {8, {"g1h1", "h8g8", "h1h2", "g8h8", "h2h1", "h8g8", "h1g1", "g8h8", "a1a2"}, 1, "no match over nine plies"},
        // The chain reaches the root before the fifth candidate.
        {6, {"g1h1", "h8g8", "h1h2", "g8h8"}, 0, "too few ancestors"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp("7k/8/8/8/8/8/8/R5K1 w - - 0 1", c.n, kNoVerdictPass)) << c.why;
        const TChessboard* q = PlayLine(s, c.line);
        ASSERT_NE(q, nullptr) << c.why;
        EXPECT_EQ(GetTempoRepetitionPlies(*q), c.expected) << c.why;
    }
}

TEST(EvaluatorPositionTests, SafePromotionOfASeventhRankPawn)
{
    struct Case {
        const char* fen; // after White's pawn move, Black to move
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/4P3/8/8/8/8/8/4K3 b - - 0 1", true, "e8 is free and unguarded"},
        {"k3r3/4P3/8/8/8/8/8/4K3 b - - 0 1", false, "blocked, nothing to take"},
        {"k2r4/4P3/8/8/8/8/8/4K3 b - - 0 1", true, "the d8 rook guards e8 but exd8 takes it for nothing"},
        {"k2r1r2/4P3/8/8/8/8/8/4K3 b - - 0 1", false, "every capture answered by the other rook"},
        {"k2n4/4P3/8/8/8/8/8/4K3 b - - 0 1", true, "the knight does not cover e8"},
        {"k2r1r2/4P3/8/8/8/8/3P4/4K3 b - - 0 1", false, "the d2 pawn cannot retake on d8"},
        {"k6r/4P3/8/8/8/8/8/4K3 b - - 0 1", false, "the h8 rook covers e8"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 4)) << c.why;
        root.board.m_shPliesLeft = 4; // Black to move
        EXPECT_EQ(HasSafeWhitePromotion(root.board), c.expected) << c.why;
    }
}

} // namespace
