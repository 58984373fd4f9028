// The capture section of Black's reply ordering: what a reply takes, what it
// saves, White's promotions that make up for a loss, the black king's room,
// men coming next to the king and promoting replies. Each case is a position
// made for one step and its near twin, with the coarse and fine score changes
// the section makes; the promotion and capture predicates are checked on
// positions whose answer is plain chess.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"
#include "engine/ordering/white_answers/held_promotion_predicates.h"
#include "engine/ordering/black_replies/reply_sections.h"
#include "engine/ordering/white_answers/winning_capture_target.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/reply_section_probe.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

using FullMember = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Full>;
using ReducedMember = ordering::TMemberKind<ordering::Verify, ordering::NoLog, ordering::Reduced>;
using NoVerifyMember = ordering::TMemberKind<ordering::NoVerify, ordering::NoLog, ordering::Full>;

// What the section did to one reply.
struct TSectionRun {
    bool bJudged = false; // the preparation handed the reply on to the sections
    ordering::TSectionFlow flow = ordering::TSectionFlow::Next;
    int coarse = 0; // change of the coarse score
    int fine = 0;   // change of the fine score
    int capturedClass = 0;
    int result = 0;
};

// A position with Black to move inside a longer problem, surveyed as the
// ordering surveys it, on which the capture section runs for one reply after
// the real preparation of that reply.
struct TCaptureProbe {
    matesearch::TSearchSetup setup;

    bool SetUp(const std::string& fen, WORD plies, DWORD heuristics = 0, WORD status = 0, BYTE passMode = 2)
    {
        if (!setup.SetUp(fen, plies / 2 + 1, passMode))
            return false;
        TChessboard& b = setup.root;
        b.m_shPliesLeft = plies;
        b.m_dwSpecialHeuristics = heuristics;
        b.m_wStatus = static_cast<WORD>(b.m_wStatus | status);
        b.m_dwHeurParams = ComputeHeurParams(b);
        return !b.IsWhiteToMove();
    }

    TSearchContext& Context() { return *setup.context; }

    template <class Member>
    TSectionRun Run(const char* replyText)
    {
        TChessboard& b = setup.root;
        TSectionRun run;
        ordering::TOrderingCall call;
        TMove list[1] = {matesearch::ParseCoordinates(replyText)};
        TSearchContext& X = Context();
        X.m_nesting.EnterReplyOrdering(&b);
        replyprobe::SurveyAsTheOrderingDoes<Member>(b, call);
        call.replyIndex = 0;
        if (ordering::PrepareReply<Member>(b, call, list, run.result) != ordering::TReplyStep::Judge) {
            X.m_nesting.RestoreReplyOrdering(0);
            return run;
        }
        run.bJudged = true;
        const int coarse = call.coarseScore, fine = call.fineScore;
        run.flow = ordering::RunCaptureSteps<Member>(b, call, list, run.result);
        run.coarse = call.coarseScore - coarse;
        run.fine = call.fineScore - fine;
        run.capturedClass = call.capturedClass;
        X.m_nesting.RestoreReplyOrdering(0);
        return run;
    }
};

struct TStepCase {
    const char* what;
    const char* fen; // Black to move
    WORD plies;
    DWORD heuristics;
    WORD status;
    const char* reply;
    int coarse;
    int fine;
};

template <class Member, std::size_t N>
void ExpectCases(const TStepCase (&cases)[N])
{
    for (const TStepCase& c : cases) {
        TCaptureProbe probe;
        ASSERT_TRUE(probe.SetUp(c.fen, c.plies, c.heuristics, c.status)) << c.what;
        const TSectionRun run = probe.Run<Member>(c.reply);
        ASSERT_TRUE(run.bJudged) << c.what;
        EXPECT_EQ(run.flow, ordering::TSectionFlow::Next) << c.what;
        EXPECT_EQ(run.coarse, c.coarse) << c.what;
        EXPECT_EQ(run.fine, c.fine) << c.what;
    }
}

constexpr WORD kShortHorizonOff = 10; // far enough for the saved-piece step, near for the room step
constexpr WORD kFar = 16;             // beyond the mid horizon as well

// ---- the promotion predicates ----

struct TPromotionCase {
    const char* what;
    const char* fen; // White to move
    const char* pawn;
    bool bHolds;
    bool bHoldsWithCheck;
};

TEST(HeldPromotionTests, AnswerAsTheSeventhRankPawnsStand)
{
    const TPromotionCase cases[] = {
        {"b8 free, seen from h8", "7k/1P6/8/8/8/8/8/K7 w - - 0 1", "b7", true, true},
        {"b8 free, a knight on d8 hides h8", "3n3k/1P6/8/8/8/8/8/K7 w - - 0 1", "b7", true, false},
        {"a rook on e8 covers b8, nothing to take", "4r2k/1P6/8/8/8/8/8/K7 w - - 0 1", "b7", false, false},
        {"d8 taken back by the c7 pawn against one defender", "3rb2k/1nP1P3/8/8/8/8/8/7K w - - 0 1", "e7", true, false},
        {"d8 with two black defenders", "q2rb2k/1nP1P3/8/8/8/8/8/7K w - - 0 1", "e7", false, false},
        {"pinned pawn: the capture along the pin holds", "k5b1/5P2/8/3K4/8/8/8/8 w - - 0 1", "f7", true, true},
        {"pinned pawn: the capture square covered", "k5br/5P2/8/3K4/8/8/8/8 w - - 0 1", "f7", false, false},
        {"in check: the checker taken on e8", "4r2k/3P4/8/8/8/8/8/4K3 w - - 0 1", "d7", true, true},
        {"in check: the checker out of the pawn's reach", "4r2k/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7", false, false},
    };
    for (const TPromotionCase& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 9)) << c.what;
        TChessboard& b = setup.root;
        const TChessboard before = b;
        EXPECT_EQ(ordering::CanWhitePawnPromoteAndHold(b, Sq(c.pawn)), c.bHolds) << c.what;
        EXPECT_EQ(ordering::HasWhiteHeldPromotion(b), c.bHolds) << c.what;
        EXPECT_EQ(ordering::HasWhiteHeldCheckingPromotion(b), c.bHoldsWithCheck) << c.what;
        EXPECT_EQ(std::memcmp(&before, &b, sizeof before), 0) << c.what << ": the position changed";
    }
}

// A king is never taken, so its square promotes nothing. Black to move, in
// check from the b7 pawn, before a reply such as Kxb7 (the taken-pawn step
// asks about this position): b8 is blocked, a8 holds no black man and c8 holds
// the king, so the pawn has no promotion at all and none holds.
TEST(HeldPromotionTests, TheBlackKingsSquareIsNoPromotionSquare)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("1nk5/1P6/8/8/8/8/8/K7 b - - 0 1", 8));
    TChessboard& b = setup.root;
    ASSERT_EQ(static_cast<int>(b.m_chBlackKingChecker), Sq("b7"));
    const TChessboard before = b;
    EXPECT_FALSE(ordering::CanWhitePawnPromoteAndHold(b, Sq("b7")));
    EXPECT_FALSE(ordering::HasWhiteHeldPromotion(b));
    EXPECT_FALSE(ordering::HasWhiteHeldCheckingPromotion(b));
    EXPECT_EQ(std::memcmp(&before, &b, sizeof before), 0);
}

// On positions of random games from the fixture: every square holds its man
// again after each predicate, and a target the white man is said to win is
// one of its captures.
TEST(HeldPromotionTests, LeaveEveryPositionAsItWas)
{
    int pawns = 0, targets = 0;
    positionwalk::Walk(600, 46, [&](TChessboard& b) {
        const TChessboard before = b;
        for (int p = 48; p < 56; ++p)
            if (b.m_aBoard[p] == WHITE_PAWN) {
                ordering::CanWhitePawnPromoteAndHold(b, p);
                ++pawns;
            }
        ordering::HasWhiteHeldPromotion(b);
        ordering::HasWhiteHeldCheckingPromotion(b);
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(b.m_aBoard[s]))
                continue;
            const BYTE t = ordering::FindBestWinningCaptureTarget(b, s);
            if (t == NO_SQUARE)
                continue;
            ++targets;
            TMove captures[kMaxMovesPerMan];
            const BYTE n = b.GenerateWhitePieceCaptures(s, captures);
            EXPECT_TRUE(std::any_of(captures, captures + n, [&](const TMove& m) { return m.to == t; }));
            EXPECT_TRUE(IsBlackPiece(b.m_aBoard[t]) || PieceType(b.m_aBoard[s]) == TYPE_PAWN);
        }
        EXPECT_TRUE(positionwalk::SameRecord(before, b));
    });
    EXPECT_GT(pawns, 0);
    EXPECT_GT(targets, 0);
}

// ---- what a white man wins ----

struct TTargetCase {
    const char* what;
    const char* fen;
    DWORD heuristics;
    const char* from;
    const char* target; // "-" for none
};

TEST(WinningCaptureTarget, NamesTheMostValuableManWon)
{
    const TTargetCase cases[] = {
        {"no capture", "7k/8/8/3N4/8/8/8/K7 w - - 0 1", 0, "d5", "-"},
        {"a bishop guarded by its king, two attackers", "8/6k1/5b2/3N4/8/8/8/K4R2 w - - 0 1", 0, "d5", "f6"},
        {"the same bishop with one attacker", "8/6k1/5b2/3N4/8/8/8/K7 w - - 0 1", 0, "d5", "-"},
        {"a free rook before a free bishop", "8/8/1b3r2/3N4/8/8/8/K6k w - - 0 1", 0, "d5", "f6"},
        {"a guarded rook worth more than the knight", "8/6p1/5r2/3N4/8/8/8/K6k w - - 0 1", 0, "d5", "f6"},
        {"a guarded bishop worth no more than the knight", "8/6p1/5b2/3N4/8/8/8/K6k w - - 0 1", 0, "d5", "-"},
        {"sweeping rook: the knight alone counts for nothing", "8/8/5b2/3N4/8/8/8/K6k w - - 0 1",
         SH_SWEEPINGWHITEROOK, "d5", "-"},
        {"sweeping rook: a rook behind the bishop's file", "8/8/5b2/3N4/8/7k/8/K4R2 w - - 0 1", SH_SWEEPINGWHITEROOK,
         "d5", "f6"},
    };
    for (const TTargetCase& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 9)) << c.what;
        setup.root.m_dwSpecialHeuristics = c.heuristics;
        const BYTE expected = std::string(c.target) == "-" ? NO_SQUARE : static_cast<BYTE>(Sq(c.target));
        EXPECT_EQ(ordering::FindBestWinningCaptureTarget(setup.root, Sq(c.from)), expected) << c.what;
    }
}

TEST(WinningCaptureTarget, TakesTheFirstOfEqualTargetsInTheCapturesOrder)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("8/8/1b3b2/3N4/8/8/8/K6k w - - 0 1", 9));
    TMove captures[kMaxMovesPerMan];
    ASSERT_EQ(setup.root.GenerateWhitePieceCaptures(Sq("d5"), captures), 2);
    EXPECT_EQ(ordering::FindBestWinningCaptureTarget(setup.root, Sq("d5")), captures[0].to);
}

TEST(FigureMaterial, CountsFiguresOnly)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 9));
    EXPECT_EQ(ordering::GetWhiteMaterialValue(setup.root), 31);
    EXPECT_EQ(ordering::GetBlackMaterialValue(setup.root), 31);
    ASSERT_TRUE(setup.SetUpWithPlies("4k3/pppppppp/8/8/8/8/7P/R3K3 w - - 0 1", 9));
    EXPECT_EQ(ordering::GetWhiteMaterialValue(setup.root), 5);
    EXPECT_EQ(ordering::GetBlackMaterialValue(setup.root), 0);
}

// ---- the diagonal key piece, the captured class and the saved piece ----

TEST(CaptureSection, DiagonalKeyPieceAndCapturedClass)
{
    // The bishop c3 keeps the long diagonal to the black king on h8.
    const char* keyBishop = "7k/8/8/8/8/2b5/7P/RK6 b - - 0 1";
    const struct {
        const char* reply;
        int coarse;
        int fine;
        int capturedClass;
    } cases[] = {
        {"c3b2", 0, 0, 0},    // stays on the diagonal
        {"c3d2", -20, 0, 0},  // leaves it
        {"c3a1", -6, -2, 3},  // takes White's only rook on it: twice the class, and the lost rook
    };
    for (const auto& c : cases) {
        TCaptureProbe probe;
        ASSERT_TRUE(probe.SetUp(keyBishop, kShortHorizonOff, SH_DONTLEAVEMAINDIAGONAL));
        probe.Context().m_heuristicParams.SetMainDiagonalSquare(static_cast<BYTE>(Sq("c3")));
        const TSectionRun run = probe.Run<FullMember>(c.reply);
        ASSERT_TRUE(run.bJudged) << c.reply;
        EXPECT_EQ(run.coarse, c.coarse) << c.reply;
        EXPECT_EQ(run.fine, c.fine) << c.reply;
        EXPECT_EQ(run.capturedClass, c.capturedClass) << c.reply;
    }
    // Without the heuristic the same moves only count what they take.
    TCaptureProbe plain;
    ASSERT_TRUE(plain.SetUp(keyBishop, kShortHorizonOff));
    EXPECT_EQ(plain.Run<FullMember>("c3d2").coarse, 0);
}

TEST(CaptureSection, CapturedClassCountsMinorsAsRooksWithoutHeavyPieces)
{
    const TStepCase cases[] = {
        {"bishop takes a knight, a rook on the board", "7k/1b6/8/8/4N3/8/7P/R5K1 b - - 0 1", kShortHorizonOff, 0, 0,
         "b7e4", -2, 0},
        {"the same without queens and rooks", "7k/1b6/8/8/4N3/8/7P/6K1 b - - 0 1", kShortHorizonOff, 0, 0, "b7e4", -3, 0},
        {"a quiet bishop move", "7k/1b6/8/8/4N3/8/7P/R5K1 b - - 0 1", kShortHorizonOff, 0, 0, "b7c8", 0, 0},
    };
    ExpectCases<FullMember>(cases);
}

TEST(CaptureSection, SavedFigure)
{
    // Rxd5 removes the knight that wins the bishop f6, guarded only by the king,
    // while the rook f1 attacks it as well.
    const char* saved = "3r4/6k1/5b2/3N4/8/8/P7/1K3R2 b - - 0 1";
    const char* oneAttacker = "3r4/6k1/5b2/3N4/8/8/P7/1K6 b - - 0 1";
    // The queen that takes is the man the bishop was winning.
    const char* takerSaved = "8/6k1/4q3/8/8/1B6/P7/K4R2 b - - 0 1";
    const TStepCase cases[] = {
        {"saved bishop", saved, kShortHorizonOff, 0, 0, "d8d5", -4, 0},
        {"one attacker only: the king holds the bishop", oneAttacker, kShortHorizonOff, 0, 0, "d8d5", -2, 0},
        {"the taker itself was attacked", takerSaved, kShortHorizonOff, 0, 0, "e6b3", -2, 0},
        {"near the horizon", saved, 6, 0, 0, "d8d5", -2, 0},
    };
    ExpectCases<FullMember>(cases);
    const TStepCase reduced[] = {{"reduced member", saved, kShortHorizonOff, 0, 0, "d8d5", -2, 0}};
    ExpectCases<ReducedMember>(reduced);
}

TEST(CaptureSection, SavedFigureUnderForcedMateDependsOnLevelAndNearness)
{
    const char* saved = "3r4/6k1/5b2/3N4/8/8/P7/1K3R2 b - - 0 1";
    const struct {
        int level;
        BYTE nearKing;
        int coarse;
    } cases[] = {{4, 0, -2}, {4, 1, -4}, {5, 0, -4}};
    for (const auto& c : cases) {
        TCaptureProbe probe;
        ASSERT_TRUE(probe.SetUp(saved, kShortHorizonOff, SH_FINDFORCEDMATE));
        probe.Context().m_forcedMateState.SetForcedMateLevel(static_cast<BYTE>(c.level));
        probe.Context().m_forcedMateState.SetForcedMateKingZoneCaptures(c.nearKing);
        const TSectionRun run = probe.Run<FullMember>("d8d5");
        ASSERT_TRUE(run.bJudged);
        EXPECT_EQ(run.coarse, c.coarse) << c.level << " " << int(c.nearKing);
    }
}

// ---- White's lost heavy piece and its promotions ----

TEST(CaptureSection, LostWhiteHeavyPiece)
{
    const TStepCase cases[] = {
        {"forced mate: the queen taken, no pawn to promote", "3r3k/8/8/8/8/3Q4/8/1R4K1 b - - 0 1", kShortHorizonOff,
         SH_FINDFORCEDMATE, 0, "d8d3", -15, 0},
        {"forced mate: the queen taken, b8 promotes with check", "3r3k/1P6/8/8/8/3Q4/8/6K1 b - - 0 1", kShortHorizonOff,
         SH_FINDFORCEDMATE, 0, "d8d3", -4, -6},
        {"White's last rook, no pawn and one knight left", "3r3k/6pp/8/8/3R4/8/8/1N4K1 b - - 0 1", kShortHorizonOff, 0, 0,
         "d8d4", -14, -2},
        {"one of two rooks while Black has a queen", "q2r3k/8/8/8/3R4/8/1R6/6K1 b - - 0 1", kShortHorizonOff, 0, 0,
         "d8d4", -3, -2},
        {"a knight with queens on the board", "3r3k/8/8/8/3N4/8/8/Q5K1 b - - 0 1", kShortHorizonOff, 0, 0, "d8d4", -2,
         0},
    };
    ExpectCases<FullMember>(cases);
}

TEST(CaptureSection, MaterialAndSurroundSteps)
{
    // Rxf6 two squares from the black king on h7, no white pawn on the seventh rank.
    const char* bishopTaken = "8/7k/1r3B2/8/8/8/8/R1K5 b - - 0 1";
    // Four black figures against four of equal worth, two black pawns more:
    // the material rule does not fire; without the bishop h2 it does.
    const char* equalFigures = "1nbn4/pp5k/1r3B2/8/8/8/7B/R1K4N b - - 0 1";
    const char* blackAhead = "1nbn4/pp5k/1r3B2/8/8/8/8/R1K4N b - - 0 1";
    const TStepCase cases[] = {
        {"capture of a bishop", bishopTaken, kShortHorizonOff, 0, 0, "b6f6", -2, 0},
        {"White's material marked", bishopTaken, kShortHorizonOff, 0, kStatusWhiteMaterialClass, "b6f6", -4, 0},
        {"marked and surrounded king", bishopTaken, kShortHorizonOff, SH_ASSERTBLACKKINGSURROUNDED,
         kStatusWhiteMaterialClass, "b6f6", -9, 0},
        {"surrounded king only", bishopTaken, kShortHorizonOff, SH_ASSERTBLACKKINGSURROUNDED, 0, "b6f6", -7, 0},
        {"marked and surrounded, but b7 promotes and holds", "8/1P5k/1r3B2/8/8/8/8/R1K5 b - - 0 1", kShortHorizonOff,
         SH_ASSERTBLACKKINGSURROUNDED, kStatusWhiteMaterialClass, "b6f6", -2, 0},
        {"a knight with queens on the board, material marked", "3r3k/8/8/8/3N4/8/8/Q5K1 b - - 0 1", kShortHorizonOff,
         0, kStatusWhiteMaterialClass, "d8d4", -4, 0},
        {"forced mate: equal figures, more black pawns", equalFigures, kShortHorizonOff, SH_FINDFORCEDMATE, 0, "b6f6",
         -2, 0},
        {"forced mate: Black ahead in figures", blackAhead, kShortHorizonOff, SH_FINDFORCEDMATE, 0, "b6f6", -4, 0},
    };
    ExpectCases<FullMember>(cases);
}

// ---- pawn captures and the king's room ----

TEST(CaptureSection, TakenSeventhRankPawn)
{
    const TStepCase cases[] = {
        {"no rook, no queen", "8/1P6/b7/7k/8/8/7P/3K4 b - - 0 1", kShortHorizonOff, 0, 0, "a6b7", -2, -10},
        {"a rook", "8/1P6/b7/7k/8/8/7P/R2K4 b - - 0 1", kShortHorizonOff, 0, 0, "a6b7", -1, -6},
        {"a queen", "8/1P6/b7/7k/8/8/7P/Q2K4 b - - 0 1", kShortHorizonOff, 0, 0, "a6b7", -1, 0},
        {"b8 covered by Black, the rook c8 saved from the pawn", "2r5/1P6/b7/7k/8/8/7P/R2K4 b - - 0 1", kShortHorizonOff,
         0, 0, "a6b7", -4, 0},
        {"a fifth-rank pawn", "7k/8/2n5/4P3/8/8/8/RK6 b - - 0 1", kShortHorizonOff, 0, 0, "c6e5", -1, 3},
        {"a fifth-rank pawn, chosen by material", "7k/8/2n5/4P3/8/8/8/RK6 b - - 0 1", kShortHorizonOff, 0,
         kStatusChosenByMaterial, "c6e5", -1, 0},
    };
    ExpectCases<FullMember>(cases);
}

TEST(CaptureSection, KingAndPawnsEnding)
{
    const TStepCase full[] = {
        {"out of reach, on the leading pawn's rank", "7k/8/2n5/4P3/8/8/7P/1K6 b - - 0 1", kShortHorizonOff, 0, 0,
         "c6e5", -2, 3},
        {"out of reach, the leading pawn further up", "7k/8/P1n5/4P3/8/8/8/1K6 b - - 0 1", kShortHorizonOff, 0, 0,
         "c6e5", -1, 2},
        {"the white king takes back", "7k/8/2n5/4P3/5K2/8/7P/8 b - - 0 1", kShortHorizonOff, 0, 0, "c6e5", -1, 3},
    };
    ExpectCases<FullMember>(full);
    // Inside a nested solve the horizon counts as near: no recapture is asked.
    TCaptureProbe nested;
    ASSERT_TRUE(nested.SetUp("7k/8/2n5/4P3/5K2/8/7P/8 b - - 0 1", kShortHorizonOff));
    nested.Context().m_preEvaluationState.SetInnerSolve(true);
    const TSectionRun run = nested.Run<FullMember>("c6e5");
    ASSERT_TRUE(run.bJudged);
    EXPECT_EQ(run.coarse, -2);
    EXPECT_EQ(run.fine, 3);
    const TStepCase reduced[] = {
        {"reduced member: no recapture rule", "7k/8/2n5/4P3/5K2/8/7P/8 b - - 0 1", kShortHorizonOff, 0, 0, "c6e5", -2,
         3},
    };
    ExpectCases<ReducedMember>(reduced);
}

TEST(CaptureSection, BlackKingRoomAfterACapture)
{
    // Nxb3 takes a rook with the king on e8 and its five neighbours free.
    const char* room = "4k3/8/8/8/3n4/1R6/8/K6R b - - 0 1";
    const TStepCase cases[] = {
        {"five flights, no answer by a capture", room, kFar, 0, kStatusChosenByMaterial, "d4b3", -6, 0},
        {"not chosen by material", room, kFar, 0, 0, "d4b3", -3, 0},
        {"within the mid horizon", room, kShortHorizonOff, 0, kStatusChosenByMaterial, "d4b3", -3, 0},
        {"the white king takes back", "4k3/8/8/8/3n4/1R6/K7/7R b - - 0 1", kFar, 0, kStatusChosenByMaterial, "d4b3",
         -3, 0},
        {"two flights only", "4k3/7R/8/8/3n4/1R6/8/K7 b - - 0 1", kFar, 0, kStatusChosenByMaterial, "d4b3", -3, 0},
    };
    ExpectCases<FullMember>(cases);
    const TStepCase reduced[] = {{"reduced member", room, kFar, 0, kStatusChosenByMaterial, "d4b3", -3, 0}};
    ExpectCases<ReducedMember>(reduced);
}

// ---- men next to the king and promotions ----

TEST(CaptureSection, ManComingNextToItsKing)
{
    const char* knights = "8/8/8/3k4/4n3/1n6/8/R6K b - - 0 1";
    const TStepCase cases[] = {
        {"from two squares away", knights, kShortHorizonOff, 0, 0, "b3c5", 0, 1},
        {"already next to the king", knights, kShortHorizonOff, 0, 0, "e4c5", 0, 0},
        {"the king itself", knights, kShortHorizonOff, 0, 0, "d5d6", 0, 0},
    };
    ExpectCases<FullMember>(cases);
}

TEST(CaptureSection, PromotingReplies)
{
    // b1 is the rook's and no black man covers it.
    const char* hanging = "7k/8/8/8/8/7K/1p6/R7 b - - 0 1";
    // g1 out of White's reach; the white king on a8 is not checked from it.
    const char* free = "K6k/8/8/8/8/3R4/6p1/8 b - - 0 1";
    const char* freeMinor = "K6k/8/8/8/8/3N4/P5p1/8 b - - 0 1";
    const TStepCase full[] = {
        {"a hanging queen", hanging, kFar, 0, 0, "b2b1q", 0, -3},
        {"a hanging queen under SH_SAVEQUEENROOK", hanging, kFar, SH_SAVEQUEENROOK, 0, "b2b1q", 0, -3},
        {"a hanging knight", hanging, kFar, 0, 0, "b2b1n", 0, -2},
        {"a free queen, chosen by material, queen and rook saved", free, kFar, SH_SAVEQUEENROOK,
         kStatusChosenByMaterial, "g2g1q", -13, -2},
        {"the same with the promoted queen kept", free, kFar, SH_SAVEQUEENROOK | SH_DONTLETPROMOTEDQUEENMOVE,
         kStatusChosenByMaterial, "g2g1q", -16, -2},
        {"a free queen far from the horizon", free, 20, 0, 0, "g2g1q", -6, -4},
        {"a rook with the promoted figure kept", free, kFar, SH_DONTLETPROMOTEDFIGUREMOVE, 0, "g2g1r", -3, -4},
        {"a bishop with a rook on the board", free, kFar, 0, 0, "g2g1b", -2, -2},
    };
    ExpectCases<FullMember>(full);
    const TStepCase reduced[] = {
        {"reduced member: no hanging test", hanging, kFar, 0, 0, "b2b1q", -6, -2},
        {"reduced member: a bishop without heavy pieces counts 3", freeMinor, kFar, 0, 0, "g2g1b", -3, -2},
    };
    ExpectCases<ReducedMember>(reduced);
}

// c1=Q checks the white king on h1, which keeps only g2 and h2.
constexpr const char* kCheckingPromotion = "7k/R7/8/8/8/8/2p5/7K b - - 0 1";

TEST(CaptureSection, CheckingPromotionEndsTheCallThroughTheShortSearch)
{
    // The register holds the position after c1=Q+ as no mate: the two-ply
    // search reports the doubtful escape and the call ends with -1. Without
    // the entry the search finds nothing and the judging goes on.
    for (const bool bStored : {true, false}) {
        TCaptureProbe probe;
        ASSERT_TRUE(probe.SetUp(kCheckingPromotion, kFar, 0, 0, 1));
        if (bStored) {
            TChessboard* after = matesearch::Play(probe.setup.root, "c2c1q");
            ASSERT_NE(after, nullptr);
            ASSERT_FALSE(bruteforce::WhiteMatesIn(*after, 1));
            probe.setup.problem->GetTemporaryRegister()->Insert(after->m_shPliesLeft, *after, false);
        }
        const TSectionRun run = probe.Run<FullMember>("c2c1q");
        ASSERT_TRUE(run.bJudged) << bStored;
        EXPECT_EQ(run.flow, bStored ? ordering::TSectionFlow::End : ordering::TSectionFlow::Next) << bStored;
        EXPECT_EQ(run.result, bStored ? -1 : 0) << bStored;
        if (!bStored) {
            EXPECT_EQ(run.fine, -4);
        }
    }
}

// A stop makes the two-ply search after c1=Q+ answer 3 (given up, no
// verdict): the call ends with -3 and the result word of the ply below is
// passed up into this node's, the word the node itself reads and passes on.
TEST(CaptureSection, CheckingPromotionGivenUpForAStopPassesTheResultWordUp)
{
    TCaptureProbe probe;
    ASSERT_TRUE(probe.SetUp(kCheckingPromotion, kFar, 0, 0, 1));
    WORD* words = probe.Context().m_plyMoves.RepetitionWordsInPlace();
    words[kFar] = 111;
    words[kFar - 1] = 222;
    probe.setup.problem->Run().m_schedulerState.StopAll();
    const TSectionRun run = probe.Run<FullMember>("c2c1q");
    ASSERT_TRUE(run.bJudged);
    EXPECT_EQ(run.flow, ordering::TSectionFlow::End);
    EXPECT_EQ(run.result, -3);
    EXPECT_NE(words[kFar], 111);
    EXPECT_EQ(words[kFar], words[kFar - 1]);
}

TEST(CaptureSection, CheckingPromotionWithoutTheSearch)
{
    // Queen -4, at most one white figure -2; fine -2 for the promotion and -2 for the check.
    const struct {
        const char* what;
        WORD plies;
        BYTE passMode;
        bool bVerify;
        int fine;
    } cases[] = {
        {"closing pass", kFar, 2, true, -4},
        {"member without the verdict", kFar, 1, false, -4},
        {"twelve plies left: no check step", 12, 1, true, -2},
    };
    for (const auto& c : cases) {
        TCaptureProbe probe;
        ASSERT_TRUE(probe.SetUp(kCheckingPromotion, c.plies, 0, 0, c.passMode)) << c.what;
        const TSectionRun run = c.bVerify ? probe.Run<FullMember>("c2c1q") : probe.Run<NoVerifyMember>("c2c1q");
        ASSERT_TRUE(run.bJudged) << c.what;
        EXPECT_EQ(run.flow, ordering::TSectionFlow::Next) << c.what;
        EXPECT_EQ(run.coarse, -6) << c.what;
        EXPECT_EQ(run.fine, c.fine) << c.what;
    }
}

} // namespace
