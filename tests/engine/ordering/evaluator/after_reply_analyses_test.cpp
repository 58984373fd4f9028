// The per-move evaluator's analyses after its reply loop, each driven on a
// call state set up by hand: the move played on the root's child slot, Black's
// legal replies listed, and the refutations named (the material and king
// facts of each position checked by hand on the diagram).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/position_flags.h"
#include "engine/heuristics/selection/first_move_order.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

TWhiteMoveEvaluatorMember PlainMember()
{
    TWhiteMoveEvaluatorMember member;
    member.reEvaluate = &EvaluateWhiteMove;
    return member;
}

// One evaluation stopped after its reply loop: the move made, the replies
// listed, the named replies counted as the refutations in that order.
struct TAfterLoop {
    matesearch::TSearchSetup setup;
    std::unique_ptr<TWhiteMoveEvaluation> record;
    std::unique_ptr<TWhiteMoveEvaluatorCall> call;

    bool SetUp(const std::string& fen, const std::string& move, const std::vector<std::string>& refutations,
               int pliesAtStart = 0, BYTE bShallow = 0)
    {
        if (!setup.SetUp(fen, 3, 2, pliesAtStart))
            return false;
        record = std::make_unique<TWhiteMoveEvaluation>(matesearch::ParseCoordinates(move), 0, kNoPromotionPawn, 0);
        call = std::make_unique<TWhiteMoveEvaluatorCall>(setup.root, *record, PlainMember(), bShallow, 0, 0);
        TChessboard* after = PrepareChildSlot(setup.root);
        TMove played = record->m_move;
        if (!MakeWhiteMove(*after, played))
            return false;
        call->A = after;
        record->m_pAfter = after;
        call->nReplies = GenerateLegalBlackMoves(*after, call->replies);
        for (const std::string& text : refutations) {
            const TMove wanted = matesearch::ParseCoordinates(text);
            const auto* found = std::find_if(call->replies, call->replies + call->nReplies,
                                             [&](const TMove& r) { return IsSameMove(r, wanted); });
            if (found == call->replies + call->nReplies)
                return false;
            call->refutationIndex[call->N++] = static_cast<BYTE>(found - call->replies);
            call->lastRefutation = static_cast<BYTE>(found - call->replies);
            record->m_recordedReply = *found;
            call->bNoRefutation = false;
        }
        return true;
    }
};

struct TSingleCase {
    const char* fen;
    const char* move;
    const char* refutation;
    int offers;
    const char* why;
};

TEST(SingleRefutationAnalysis, WhatTheCaptureCostsWhite)
{
    const TSingleCase cases[] = {
        {"N7/1k6/2n5/8/8/8/8/2R4K w - - 0 1", "h1h2", "b7a8", 0,
         "Kxa8 leaves the knight on c6 to the rook: the edge capture costs Black as much"},
        {"N7/1k6/2n5/8/7R/8/8/7K w - - 0 1", "h1h2", "b7a8", 1, "nothing left hanging: the knight on a8 is simply lost"},
        {"8/1k6/1Nn5/8/8/8/8/2R4K w - - 0 1", "h1h2", "b7b6", 1, "taken by the king on an inner square"},
        {"N7/1k6/2n5/8/7R/8/8/7K w - - 0 1", "h1h2", "c6a7", 0, "a knight move that takes nothing"},
        {"3r4/3PP3/8/8/8/7R/8/k6K w - - 0 1", "e7e8q", "d8e8", 0, "the new queen is taken, but d7xe8 takes back"},
        {"3r4/4P3/8/8/8/7R/8/k6K w - - 0 1", "e7e8q", "d8e8", 1, "the new queen is taken for nothing"},
    };
    for (const TSingleCase& c : cases) {
        TAfterLoop loop;
        ASSERT_TRUE(loop.SetUp(c.fen, c.move, {c.refutation})) << c.fen;
        const TChessboard before = loop.setup.root;
        const TChessboard after = *loop.call->A;
        AnalyseSingleWhiteMoveRefutation(*loop.call);
        EXPECT_EQ(loop.record->m_bCaptureDefence, c.offers) << c.fen << " " << c.refutation << ": " << c.why;
        const bool bTakesPiece = IsWhitePiece(after.m_aBoard[Sq(c.refutation + 2)]);
        EXPECT_EQ(loop.call->bMoverKept, !bTakesPiece) << c.fen << ": the mover is no longer kept after a capture";
        EXPECT_EQ(loop.call->N, 1) << c.fen << ": no prepared positions";
        EXPECT_EQ(loop.record->m_bLoneReply, 0) << c.fen << ": nothing unblocks without a listed figure";
        EXPECT_TRUE(positionwalk::SameRecord(before, loop.setup.root));
        EXPECT_TRUE(positionwalk::SameRecord(after, *loop.call->A));
    }
}

TEST(SingleRefutationAnalysis, PreparedPositionTwoPliesBelowTheRoot)
{
    const char* fen = "N7/1k6/2n5/8/7R/8/8/7K w - - 0 1";
    // The position after h1h2 b7a8, as the first-move preparation would have kept it.
    TSquares64 prepared{};
    prepared[Sq("a8")] = BLACK_KING;
    prepared[Sq("c6")] = BLACK_KNIGHT;
    prepared[Sq("h2")] = WHITE_KING;
    prepared[Sq("h4")] = WHITE_ROOK;
    for (const bool bTwoBelow : {true, false}) {
        TAfterLoop loop;
        ASSERT_TRUE(loop.SetUp(fen, "h1h2", {"b7a8"}, bTwoBelow ? 7 : 0));
        loop.setup.problem->SharedReplyBoards().Add(prepared);
        AnalyseSingleWhiteMoveRefutation(*loop.call);
        EXPECT_EQ(loop.call->N, bTwoBelow ? kEvaluationPreparedPosition : 1) << "two plies below: " << bTwoBelow;
    }
    TAfterLoop other;
    ASSERT_TRUE(other.SetUp(fen, "h1h2", {"b7b8"}, 7));
    other.setup.problem->SharedReplyBoards().Add(prepared);
    AnalyseSingleWhiteMoveRefutation(*other.call);
    EXPECT_EQ(other.call->N, 1) << "another position after the refutation";
}

// The first-move preparation's shared reply boards are the positions the
// evaluators look up: a board that two different first moves listed gives the
// prepared result two plies below the root, one that a single move listed does not.
TEST(SingleRefutationAnalysis, ABoardTwoFirstMovesListedIsPreparedForTheEvaluators)
{
    const char* fen = "N7/1k6/2n5/8/7R/8/8/7K w - - 0 1";
    // After h1h2 b7a8 (the king takes the knight): Ka8 and Nc6 against Kh2 and Rh4.
    TSquares64 afterKingTakes{};
    afterKingTakes[Sq("a8")] = BLACK_KING;
    afterKingTakes[Sq("c6")] = BLACK_KNIGHT;
    afterKingTakes[Sq("h2")] = WHITE_KING;
    afterKingTakes[Sq("h4")] = WHITE_ROOK;
    // After h1h2 b7b8: the knight on a8 still stands.
    TSquares64 afterKingSteps = afterKingTakes;
    afterKingSteps[Sq("a8")] = WHITE_KNIGHT;
    afterKingSteps[Sq("b8")] = BLACK_KING;
    struct TCase {
        int listedBy; // different first moves whose evaluations listed the board
        int result;
    };
    for (const TCase c : {TCase{2, kEvaluationPreparedPosition}, TCase{1, 1}}) {
        TAfterLoop loop;
        ASSERT_TRUE(loop.SetUp(fen, "h1h2", {"b7a8"}, 7));
        TFirstMovePreparation prep;
        prep.boardGroups[afterKingTakes].insert(matesearch::ParseCoordinates("h1h2"));
        if (c.listedBy == 2)
            prep.boardGroups[afterKingTakes].insert(matesearch::ParseCoordinates("h1g1"));
        // Another board listed twice keeps the set from being empty in both cases.
        prep.boardGroups[afterKingSteps] = {matesearch::ParseCoordinates("h1h2"), matesearch::ParseCoordinates("h4h5")};
        RecordSharedReplyBoards(*loop.setup.problem, prep);
        AnalyseSingleWhiteMoveRefutation(*loop.call);
        EXPECT_EQ(loop.call->N, c.result) << "listed by " << c.listedBy << " first moves";
    }
}

TEST(TwoRefutationAnalysis, ShallowEvaluationIsRepeatedAtFullDepth)
{
    const char* fen = "N7/1k6/2n5/8/8/8/8/2R4K w - - 0 1";
    TAfterLoop loop;
    ASSERT_TRUE(loop.SetUp(fen, "h1h2", {"b7a8", "b7b8"}, 0, 1));
    loop.record->m_bCaptureDefence = 1;
    loop.record->m_ucKingReplies = 2;
    loop.record->m_shMinimum1 = 5;
    EXPECT_TRUE(AnalyseTwoWhiteMoveRefutations(*loop.call));

    // The same move evaluated afresh by the member, with a clean record.
    matesearch::TSearchSetup fresh;
    ASSERT_TRUE(fresh.SetUp(fen, 3, 2));
    TWhiteMoveEvaluation record(matesearch::ParseCoordinates("h1h2"), 0, kNoPromotionPawn, 0);
    const std::int16_t expected = EvaluateWhiteMove(fresh.root, record, 0, 0, 0, 0);
    EXPECT_EQ(loop.call->N, expected);
    EXPECT_TRUE(IsSameMove(loop.record->m_move, record.m_move));
    EXPECT_EQ(loop.record->m_bCaptureDefence, record.m_bCaptureDefence);
    EXPECT_EQ(loop.record->m_ucKingReplies, record.m_ucKingReplies);
    EXPECT_EQ(loop.record->m_shMinimum1, record.m_shMinimum1);
}

TEST(TwoRefutationAnalysis, NoSecondLookOffTheMarkedLine)
{
    TAfterLoop loop;
    ASSERT_TRUE(loop.SetUp("N7/1k6/2n5/8/8/8/8/2R4K w - - 0 1", "h1h2", {"b7a8", "c6a7"}));
    loop.setup.root.m_wPositionBits = 0; // not every white move of the line carried the mark
    const BYTE figureCaptures = loop.record->m_ucFigureCaptures = 1;
    EXPECT_FALSE(AnalyseTwoWhiteMoveRefutations(*loop.call));
    EXPECT_EQ(loop.call->N, 2);
    EXPECT_EQ(loop.record->m_ucFigureCaptures, figureCaptures);
    EXPECT_EQ(loop.record->m_bLoneDefence, 0);
}

TEST(CommonEnd, OffersMaterialCheckAndResult)
{
    // The knight on a8 hangs, but no white queen or rook does.
    TAfterLoop kept;
    ASSERT_TRUE(kept.SetUp("N7/1k6/2n5/8/8/8/8/7K w - - 0 1", "h1h2", {"b7b8"}));
    kept.record->m_bCaptureDefence = 1;
    EXPECT_EQ(FinishWhiteMoveEvaluation(*kept.call), 1);
    EXPECT_EQ(kept.record->m_bCaptureDefence, 0) << "the mover kept and no heavy piece en prise: no offer";

    TAfterLoop taken;
    ASSERT_TRUE(taken.SetUp("N7/1k6/2n5/8/8/8/8/7K w - - 0 1", "h1h2", {"b7a8"}));
    taken.record->m_bCaptureDefence = 1;
    taken.call->bMoverKept = false;
    EXPECT_EQ(FinishWhiteMoveEvaluation(*taken.call), 1);
    EXPECT_EQ(taken.record->m_bCaptureDefence, 1) << "a refutation took the mover: the offer stands";

    // The queen on d4 stands where the rook on d8 takes it.
    TAfterLoop queen;
    ASSERT_TRUE(queen.SetUp("3r4/8/8/8/3Q4/k7/8/7K w - - 0 1", "h1h2", {"a3b3", "a3a2", "d8d4"}));
    queen.record->m_bCaptureDefence = 1;
    EXPECT_EQ(FinishWhiteMoveEvaluation(*queen.call), 3) << "three refutations get no second look";
    EXPECT_EQ(queen.record->m_bCaptureDefence, 1) << "the queen is en prise";

    TAfterLoop none;
    ASSERT_TRUE(none.SetUp("N7/1k6/2n5/8/8/8/8/7K w - - 0 1", "h1h2", {}));
    EXPECT_EQ(FinishWhiteMoveEvaluation(*none.call), 0) << "no refutation";
}

TEST(CommonEnd, BlockedPawnDefence)
{
    // Black's only pawn by the king, g7, may only step to g6, and Rh7 mates
    // (the knight guards h7, the bishop g8); a pass allows no mate in one, and
    // the knight on b8 is free to move. The pawns on a5 and a6 are blocked.
    struct {
        const char* fen;
        bool bDefence;
        const char* why;
    } cases[] = {
        {"1n5k/R5p1/p7/p5N1/P7/8/B7/4K3 w - - 0 1", true, "g6 allows Rh7 mate"},
        {"1n5k/R5p1/p7/p7/P7/8/B7/4K3 w - - 0 1", false, "without the knight Kxh7 answers Rh7+"},
    };
    for (const auto& c : cases) {
        TAfterLoop loop;
        ASSERT_TRUE(loop.SetUp(c.fen, "e1d1", {"b8c6"})) << c.fen;
        loop.call->depth = kEvaluationDepthDeepRoot;
        loop.call->blockedPawns.AddUnique(static_cast<BYTE>(Sq("a5")));
        const TChessboard after = *loop.call->A;
        EXPECT_EQ(FinishWhiteMoveEvaluation(*loop.call), 1);
        EXPECT_EQ(loop.record->m_bZugzwangCandidate, c.bDefence ? 1 : 0) << c.fen << ": " << c.why;
        if (c.bDefence) {
            ASSERT_EQ(loop.record->m_aZugzwangSquares.Count(), 2);
            EXPECT_EQ(loop.record->m_aZugzwangSquares[0], Sq("a5"));
            EXPECT_EQ(loop.record->m_aZugzwangSquares[1], Sq("a6")) << "the pawn behind the blocked one joins it";
        }
        EXPECT_TRUE(positionwalk::SameRecord(after, *loop.call->A));
    }
}

TEST(CommonEnd, NoBlockedPawnDefenceBelowTheDeepDepthOrWithAnOffer)
{
    // The position of the blocked-pawn defence above, with one gate closed each time.
    const char* fen = "1n5k/R5p1/p7/p5N1/P7/8/B7/4K3 w - - 0 1";
    for (const bool bOffer : {false, true}) {
        TAfterLoop loop;
        ASSERT_TRUE(loop.SetUp(fen, "e1d1", {"b8c6"}));
        loop.call->depth = bOffer ? kEvaluationDepthDeepRoot : 3;
        loop.record->m_bCaptureDefence = bOffer ? 1 : 0;
        loop.call->bMoverKept = false; // the offer stands
        FinishWhiteMoveEvaluation(*loop.call);
        EXPECT_EQ(loop.record->m_bZugzwangCandidate, 0) << (bOffer ? "the move offers material" : "the depth was lowered");
    }
}

// Every analysis works on the child slots of the position after the move: the
// evaluated position, the position after the move and the line above them stay
// as they were, whichever replies are taken for the refutations.
TEST(AfterReplyAnalyses, LeaveThePositionsAndTheLineAsTheyWere)
{
    int analysed = 0;
    positionwalk::Walk(400, 23, [&](TChessboard& P) {
        if (!P.IsWhiteToMove() || P.BlackKingSquare() < 0 || P.m_shPliesLeft < 3)
            return;
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(P, moves);
        const std::vector<TChessboard> path = positionwalk::PathSlots(P);
        const WORD bits = P.m_wPositionBits;
        for (BYTE i = 0; i < n; i += 3) {
            TWhiteMoveEvaluation record(moves[i], 0, kNoPromotionPawn, 0);
            TWhiteMoveEvaluatorCall call(P, record, PlainMember(), 0, 0, 0);
            TChessboard* A = PrepareChildSlot(P);
            TMove played = moves[i];
            if (!MakeWhiteMove(*A, played))
                continue;
            call.A = A;
            record.m_pAfter = A;
            call.nReplies = GenerateLegalBlackMoves(*A, call.replies);
            if (call.nReplies == 0)
                continue;
            const int refutations = std::min(call.nReplies, 1 + i % 2);
            for (int k = 0; k < refutations; ++k)
                call.refutationIndex[call.N++] = static_cast<BYTE>(call.nReplies - 1 - k);
            call.bNoRefutation = false;
            call.depth = kEvaluationDepthDeepRoot;
            // The pair's second look needs the marked line.
            P.m_wPositionBits = static_cast<WORD>(bits | kMarkMarkedLine);
            const TChessboard before = P;
            const TChessboard after = *A;
            if (call.N == 1)
                AnalyseSingleWhiteMoveRefutation(call);
            else
                EXPECT_FALSE(AnalyseTwoWhiteMoveRefutations(call));
            const std::int16_t result = FinishWhiteMoveEvaluation(call);
            EXPECT_TRUE(result <= refutations || result == kEvaluationPreparedPosition) << result;
            EXPECT_TRUE(positionwalk::SameRecord(before, P));
            EXPECT_TRUE(positionwalk::SameRecord(after, *A));
            EXPECT_LE(record.m_bCaptureDefence, 1);
            P.m_wPositionBits = bits; // the position may itself be a slot of the line
            EXPECT_TRUE(positionwalk::SamePath(P, path));
            ++analysed;
        }
    });
    EXPECT_GT(analysed, 500);
}

} // namespace
