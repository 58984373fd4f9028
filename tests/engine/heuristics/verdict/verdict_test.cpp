// The heuristic verdict: the in-check rule, the built sections and the rules
// for every mask on positions made for them and their near twins, and the
// twin with reasons against the plain verdict on the trees of the fixture's
// three-movers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <climits>
#include <string>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

constexpr std::int32_t kUntouched = INT_MIN;

struct TCase {
    const char* fen; // White to move
    DWORD mask;
    WORD plies;
    WORD pliesAtStart;
    signed char nearCornerLimit;
    verdict::TAnswer answer;
    std::int32_t reason; // kUntouched: none recorded
    const char* why;
};

// Both verdicts on the position: the same answer, the nesting count as it
// was, and the reason the twin leaves.
void Judge(const TCase& c)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.plies, c.pliesAtStart)) << c.fen;
    TChessboard& position = root.board;
    position.m_dwSpecialHeuristics = c.mask;
    TSearchContext& context = *position.m_pSearchContext;
    context.m_heuristicParams.SetNearCornerLimit(c.nearCornerLimit);
    for (int i = 0; i < 3; ++i)
        context.m_nesting.EnterVerdict();
    const TChessboard before = position;

    const verdict::TAnswer plain = IsMateDoubtful(position);
    context.m_analysisLog.NoteDoubtfulReason(kUntouched);
    const verdict::TAnswer withReason = IsMateDoubtfulWithReason(position);
    EXPECT_EQ(plain, c.answer) << c.fen << ": " << c.why;
    EXPECT_EQ(withReason, plain) << c.fen;
    EXPECT_EQ(context.m_analysisLog.DoubtfulReason(), c.reason) << c.fen << ": " << c.why;
    EXPECT_EQ(context.m_nesting.VerdictNesting(), 3) << c.fen;
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << c.fen << ": left as it was";
}

} // namespace

namespace {

// The reply from the position given (Black to move), five plies left after
// it: the parent is the position before the reply, the root of the search.
void JudgeAfterReply(const char* fen, const char* reply, verdict::TAnswer answer, std::int32_t reason, const char* why,
                     DWORD mask = SH_3MOVESTOMATE, BYTE captureKnightMode = 0)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, fen, 6, 10)) << fen;
    TChessboard* after = PrepareChildSlot(root.board);
    TMove move = matesearch::ParseCoordinates(reply);
    ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move)), BLACK_MOVE_REFUSED) << fen;
    after->m_dwSpecialHeuristics = mask;
    TSearchContext& context = *after->m_pSearchContext;
    context.m_placement.SetRoot(&root.board);
    context.m_choiceState.SetCaptureKnightMode(captureKnightMode);
    EXPECT_EQ(IsMateDoubtful(*after), answer) << fen << ": " << why;
    context.m_analysisLog.NoteDoubtfulReason(kUntouched);
    EXPECT_EQ(IsMateDoubtfulWithReason(*after), answer) << fen;
    EXPECT_EQ(context.m_analysisLog.DoubtfulReason(), reason) << fen << ": " << why;
}

} // namespace

TEST(Verdict, ThreeMovesToMateJudgesTheRoomOfTheKingHereAndBefore)
{
    // A knight alone: the king on d3 (two from the edge) has eight flights, and
    // had eight on d4.
    JudgeAfterReply("N7/8/8/8/3k4/8/8/7K b - - 0 1", "d4d3", verdict::kDoubtful, SH_3MOVESTOMATE,
                    "five plies, no heavy piece, 8 and 8 flights");
    // Twin: the white king on f2 next to the new square's neighbours and a
    // white pawn on h6 (within three moves of queening) shut rule A out, and
    // with the white king two away rule B passes too; the knight and pawn
    // then meet the rules for every mask.
    JudgeAfterReply("N7/8/7P/8/3k4/8/5K2/8 b - - 0 1", "d4d3", verdict::kNotDoubtful, kUntouched,
                    "a far promotion and the white king near");
}

TEST(Verdict, CaptureKnightJudgesAKnightThatCrossedToTheOtherHalf)
{
    // The knight came from c3 (files a to d) to e4; nothing white can take it.
    JudgeAfterReply("7k/8/8/8/8/2n5/8/K7 b - - 0 1", "c3e4", verdict::kDoubtful, SH_CAPTUREKNIGHT,
                    "crossed knight out of reach", SH_CAPTUREKNIGHT, 1);
    // Twin: the knight came from g5, within files e to h.
    JudgeAfterReply("7k/8/8/6n1/8/8/8/K7 b - - 0 1", "g5e4", verdict::kNotDoubtful, kUntouched,
                    "the knight stayed on its half", SH_CAPTUREKNIGHT, 1);
    // Twin: a white pawn on d3 takes the knight.
    JudgeAfterReply("7k/8/8/8/8/2nP4/8/K7 b - - 0 1", "c3e4", verdict::kNotDoubtful, kUntouched,
                    "White wins the knight", SH_CAPTUREKNIGHT, 1);
}

TEST(Verdict, FarKnightFindsTheWhiteRookOnTheBoardWithoutPieceLists)
{
    // Knight d4 three files and four ranks from Kg8, in the centre, three from
    // Ka1; the rook on d1 shares its file, the rook on b7 neither line.
    struct TRookCase {
        const char* fen;
        bool fires;
    } const cases[] = {
        {"6k1/8/8/8/3n4/8/8/K2R4 w - - 0 1", false},
        {"6k1/1R6/8/8/3n4/8/8/K7 w - - 0 1", true},
    };
    for (const TRookCase& c : cases)
        for (const bool listsValid : {true, false}) {
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5, 7)) << c.fen;
            TChessboard& position = root.board;
            position.m_dwSpecialHeuristics = SH_CAPTUREKNIGHT;
            position.m_bPieceSquaresValid = listsValid ? 1 : 0;
            TSearchContext& context = *position.m_pSearchContext;
            context.m_analysisLog.NoteDoubtfulReason(kUntouched);
            IsMateDoubtfulWithReason(position);
            EXPECT_EQ(context.m_analysisLog.DoubtfulReason() == static_cast<std::int32_t>(SH_CAPTUREKNIGHT), c.fires)
                << c.fen << (listsValid ? " with lists" : " without lists");
        }
}

TEST(Verdict, KingsNearAddsTheAdditionalMovesAlsoOutsideTheNesting)
{
    // Kings seven apart (a1, e8), five plies: 3 + 1 allowed without additional
    // moves, 3 + 3 + 1 = 7 with three, so the section passes. The pinned-rook
    // try steps out of the nesting while the three moves stay allowed. (The
    // table above has the section fire here without additional moves.)
    for (const bool bSteppedOut : {false, true}) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, "4k3/8/8/8/8/8/7R/K7 w - - 0 1", 5, 5));
        TChessboard& position = root.board;
        position.m_dwSpecialHeuristics = SH_AREKINGSNEAR;
        TSearchContext& context = *position.m_pSearchContext;
        context.m_quickerMateState.EnterQuickerMateTest(&position, 5);
        context.m_quickerMateState.AllowQuickerMateAdditionalMoves(3);
        if (bSteppedOut)
            context.m_quickerMateState.StepOutOfQuickerMateNesting();
        context.m_analysisLog.NoteDoubtfulReason(kUntouched);
        IsMateDoubtfulWithReason(position);
        EXPECT_NE(context.m_analysisLog.DoubtfulReason(), static_cast<std::int32_t>(SH_AREKINGSNEAR)) << bSteppedOut << ": the section passes";
    }
}

TEST(Verdict, CountsTheWhiteMovesToAPromotion)
{
    struct TPromotionCase {
        const char* fen;
        WORD moves;
    } const cases[] = {
        {"4k3/8/8/8/3p4/8/3P4/4K3 w - - 0 1", 8},  // six steps, two more behind the d4 pawn
        {"4k3/8/8/8/2pp4/8/3P4/4K3 w - - 0 1", 6}, // the c4 pawn may leave its file
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0xFFFF},
        {"4k3/8/5P2/8/8/8/3P4/4K3 w - - 0 1", 2},
    };
    for (const TPromotionCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        EXPECT_EQ(verdict::CountWhiteMovesToPromotion(root.board), c.moves) << c.fen;
    }
}

TEST(Verdict, EachRuleAndSectionFiresOnItsPositionAndNotOnItsTwin)
{
    // Every position checked by hand: the material, the distances and the
    // black king's squares named in `why`.
    const TCase cases[] = {
        {"8/8/8/8/8/5k2/6q1/7K w - - 0 1", 0, 5, 5, 0, verdict::kRefuted, kUntouched,
         "Qg2 mate: White is mated, the in-check rule records nothing"},
        {"8/8/8/8/8/5k2/R5q1/7K w - - 0 1", 0, 5, 5, 0, verdict::kNotDoubtful, kUntouched,
         "twin: Rxg2 takes the checker"},
        {"7r/8/8/8/8/8/8/R3K2k w - - 0 1", 0, 5, 5, 0, verdict::kNotDoubtful, kUntouched,
         "no check, empty mask, five plies at the start: the rules do not run"},
        {"8/8/8/3k4/8/8/8/5K1R w - - 0 1", 0, 5, 7, 0, verdict::kRefuted, -2,
         "lone rook, king d5 (edge 3) four from Kf1: 4 + 2 x 2 > 3 White moves"},
        {"8/8/8/8/8/k7/8/5K1R w - - 0 1", 0, 5, 7, 0, verdict::kNotDoubtful, kUntouched,
         "twin: king a3 on the edge five from Kf1: 5 - 2 is not above 3"},
        {"8/8/8/3k4/8/8/8/5K1R w - - 0 1", 0, 5, 5, 0, verdict::kNotDoubtful, kUntouched,
         "the rook position with an empty mask and five plies at the start: no rule runs"},
        {"7k/8/8/8/8/8/p7/2B1K3 w - - 0 1", 0, 5, 7, 0, verdict::kRefuted, -3,
         "a lone bishop against king and a far pawn"},
        {"6nk/8/8/8/8/8/p7/2B1K3 w - - 0 1", 0, 5, 7, 0, verdict::kNotDoubtful, kUntouched,
         "twin: a black knight next to the king may block a square"},
        {"8/8/8/8/3k4/8/8/2B1KB2 w - - 0 1", 0, 3, 7, 0, verdict::kRefuted, -6,
         "two bishops, lone king on d4 (edge 3), two White moves"},
        {"8/8/8/4p3/3k4/8/8/2B1KB2 w - - 0 1", 0, 3, 7, 0, verdict::kDoubtful, -11,
         "twin of -6 with a pawn beside the king: -6 passes, two bishops against edge 3 >= 2"},
        {"8/8/8/k7/8/8/8/2B1KB2 w - - 0 1", 0, 3, 7, 0, verdict::kNotDoubtful, kUntouched,
         "twin: the king on the rim, both rules pass"},
        {"8/8/q7/3k4/8/8/8/6QK w - - 0 1", 0, 5, 7, 0, verdict::kDoubtful, -13,
         "queen against a free black queen on a6, king d5 four from h1 with six flights"},
        {"8/8/6q1/3k4/8/8/8/6QK w - - 0 1", 0, 5, 7, 0, verdict::kNotDoubtful, kUntouched,
         "twin: the black queen on g6 is attacked by Qg1"},
        {"6k1/1R6/8/8/3n4/8/8/K7 w - - 0 1", SH_CAPTUREKNIGHT, 5, 7, 0, verdict::kDoubtful, SH_CAPTUREKNIGHT,
         "far knight on d4: no black pawn, king g8 off the corner, one white piece, three files and four ranks "
         "from its king, in the centre, three from Ka1"},
        {"6k1/1R6/8/8/1n6/8/8/K7 w - - 0 1", SH_CAPTUREKNIGHT, 5, 7, 0, verdict::kRefuted, -2,
         "twin: the knight on b4 is off the centre; the lone rook's rule then fires (the knight is outside the "
         "king's box)"},
        {"4k3/8/8/8/8/8/7R/K7 w - - 0 1", SH_AREKINGSNEAR, 5, 5, 0, verdict::kDoubtful, SH_AREKINGSNEAR,
         "kings seven apart, four allowed with five plies, no mate in one"},
        {"4k3/8/4K3/8/8/8/7R/8 w - - 0 1", SH_AREKINGSNEAR, 5, 5, 0, verdict::kNotDoubtful, kUntouched,
         "twin: kings two apart"},
        {"7k/8/8/8/8/8/R7/K5R1 w - - 0 1", SH_AREKINGSNEAR, 5, 5, 0, verdict::kNotDoubtful, kUntouched,
         "twin: kings far apart, the black king in the corner, and Rh2 mates at once"},
        {"4k3/R7/8/8/8/8/8/K6R w - - 0 1", SH_AREKINGSNEAR, 5, 5, 0, verdict::kDoubtful, SH_AREKINGSNEAR,
         "king e8 with the flights d8 and f8, kings seven apart, no exception: doubtful although Rh8 mates"},
        {"4k3/1N5R/6N1/8/8/8/8/R6K w - - 0 1", SH_AREKINGSNEAR, 5, 5, 0, verdict::kNotDoubtful, kUntouched,
         "twin: king e8 without a flight (Rh7, Nb7, Ng6), kings seven apart, Ra8 mates at once"},
        {"8/8/8/7Q/8/8/2k5/7K w - - 0 1", SH_KEEPKINGNEARCORNER, 5, 5, 2, verdict::kDoubtful, SH_KEEPKINGNEARCORNER,
         "king on c2: 2 + 1 squares from the corner, limit 2"},
        {"8/8/8/7Q/8/8/1k6/7K w - - 0 1", SH_KEEPKINGNEARCORNER, 5, 5, 2, verdict::kNotDoubtful, kUntouched,
         "twin: king on b2, 1 + 1"},
        {"8/8/8/7Q/8/8/8/2k4K w - - 0 1", SH_KEEPKINGNEARCORNER, 5, 5, -1, verdict::kDoubtful, SH_KEEPKINGNEARCORNER,
         "moves-away limit 1, king on c1: two moves from the corner"},
        {"8/8/8/7Q/8/8/1k6/7K w - - 0 1", SH_KEEPKINGNEARCORNER, 5, 5, -1, verdict::kNotDoubtful, kUntouched,
         "twin: moves-away limit 1, king on b2"},
    };
    for (const TCase& c : cases)
        Judge(c);
}

// The facts the kings-near rows rest on, taken by brute force: White mates
// in one, and the black king has the flights the rows name.
TEST(Verdict, TheKingsNearRowsRestOnTheirChessFacts)
{
    struct Case {
        const char* fen;
        int flights;
    };
    const Case cases[] = {
        {"4k3/R7/8/8/8/8/8/K6R w - - 0 1", 2},
        {"4k3/1N5R/6N1/8/8/8/8/R6K w - - 0 1", 0},
        {"7k/8/8/8/8/8/R7/K5R1 w - - 0 1", 1},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5, 5)) << c.fen;
        const TChessboard& p = root.board;
        EXPECT_TRUE(bruteforce::WhiteMatesIn(p, 1)) << c.fen;
        const int king = p.BlackKingSquare();
        int flights = 0;
        for (int s = 0; s < 64; ++s) {
            const int df = std::abs(s % 8 - king % 8), dr = std::abs(s / 8 - king / 8);
            if (std::max(df, dr) == 1 && p.m_aBoard[s] == PIECE_EMPTY && !bruteforce::IsAttackedByWhite(p, s))
                ++flights;
        }
        EXPECT_EQ(flights, c.flights) << c.fen;
    }
}

namespace {

// Masks the twin is held against the plain verdict under.
constexpr DWORD kMasks[] = {0, SH_AREKINGSNEAR, SH_KEEPKINGNEARCORNER, SH_AREKINGSNEAR | SH_KEEPKINGNEARCORNER | 0x7FFFFFFF};

struct TTwinTally {
    long judged = 0;
    long positive = 0;
};

void CompareTwins(TChessboard& position, TTwinTally& tally)
{
    TSearchContext& context = *position.m_pSearchContext;
    const DWORD own = position.m_dwSpecialHeuristics;
    for (const DWORD mask : kMasks) {
        position.m_dwSpecialHeuristics = mask;
        context.m_heuristicParams.SetNearCornerLimit(2);
        const verdict::TAnswer plain = IsMateDoubtful(position);
        context.m_analysisLog.NoteDoubtfulReason(kUntouched);
        const verdict::TAnswer withReason = IsMateDoubtfulWithReason(position);
        ASSERT_EQ(withReason, plain) << position.GetFENString(false) << " mask " << mask;
        const bool bMated = plain == verdict::kRefuted && position.m_chWhiteKingChecker != NO_CHECKER &&
                            GenerateLegalWhiteMoves(position, std::vector<TMove>(kMaxMoves).data()) == 0;
        const bool bPositive = plain == verdict::kDoubtful || plain == verdict::kRefuted;
        EXPECT_EQ(context.m_analysisLog.DoubtfulReason() != kUntouched, bPositive && !bMated)
            << position.GetFENString(false) << " mask " << mask << " answer " << int(plain);
        ++tally.judged;
        tally.positive += bPositive;
    }
    position.m_dwSpecialHeuristics = own;
}

} // namespace

TEST(Verdict, TheTwinWithReasonsAnswersAsThePlainVerdictOnTheThreeMovers)
{
    // Every reply position of the first two moves of each three-mover.
    TTwinTally tally;
    ASSERT_TRUE(matesearch::ForEachThreeMoverReplyPosition([&](TChessboard& position) { CompareTwins(position, tally); }));
    std::printf("%ld verdicts, %ld positive\n", tally.judged, tally.positive);
    EXPECT_GT(tally.positive, 100);
}

namespace {

// The counts of the every-mask rules taken square by square over the box of
// the given half-width clipped to the board; for White's pawns a lower rank
// bound of index 2 is lowered to 1, as the rules state.
int CountByHand(const TChessboard& p, int half, bool (*test)(BYTE), bool bLowerRankTwo)
{
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    int rankFrom = std::max(kr - half, 0);
    if (bLowerRankTwo && rankFrom == 2)
        rankFrom = 1;
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const int f = s % 8, r = s / 8;
        if (f >= kf - half && f <= kf + half && r >= rankFrom && r <= kr + half && test(p.m_aBoard[s]))
            ++count;
    }
    return count;
}

bool IsBlackManButKing(BYTE man) { return IsBlackPiece(man) && man != BLACK_KING; }
bool IsWhitePawnMan(BYTE man) { return man == WHITE_PAWN; }
bool IsBlackPawnMan(BYTE man) { return man == BLACK_PAWN; }

} // namespace

// The box counts and the far-promotion scan of the every-mask rules against
// counts taken square by square, with the king in the corner, on the edge
// and in the middle, for every box size.
TEST(Verdict, BoxCountsOfTheEveryMaskRulesAgreeWithASquareBySquareCount)
{
    // Positions unreachable in a game (the side not to move in check, or the
    // plies giving the move to the other side): set up unchecked until the
    // cases are rebuilt on legal positions.
    const char* fens[] = {
        "k7/pp6/2P5/8/8/3p4/1P6/K7 w - - 0 1",
        "8/5p2/1p2P3/3k4/2P5/p7/4P2P/K7 w - - 0 1",
        "8/8/8/8/8/2p5/1P1P4/4k2K w - - 0 1",
        "7k/6pp/8/5P2/8/1P6/8/K7 w - - 0 1",
        "4k3/3ppp2/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPliesUnchecked(root, fen, 5)) << fen;
        const TChessboard& p = root.board;
        for (int r = 0; r <= 8; ++r) {
            EXPECT_EQ(verdict::HasBlackManAroundBlackKing(p, r), CountByHand(p, r + 1, IsBlackManButKing, false) != 0)
                << fen << " r " << r;
            EXPECT_EQ(verdict::CountBlackPawnsInKingBox(p, r), CountByHand(p, r + 1, IsBlackPawnMan, false))
                << fen << " r " << r;
            EXPECT_EQ(verdict::CountWhitePawnsAroundBlackKing(p, r), CountByHand(p, r + 1, IsWhitePawnMan, true))
                << fen << " r " << r;
        }
        for (int moves = 0; moves <= 9; ++moves) {
            bool bFar = false;
            for (int s = std::max(56 - 8 * moves, 0); s <= 55; ++s)
                bFar = bFar || p.m_aBoard[s] == WHITE_PAWN;
            EXPECT_EQ(verdict::HasWhitePawnWithinRanksOfPromotion(p, moves), bFar) << fen << " moves " << moves;
        }
    }
}
