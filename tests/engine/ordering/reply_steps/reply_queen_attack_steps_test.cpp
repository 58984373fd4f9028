// The queen-attack steps of Black's reply ordering on hand-made positions and
// their near twins: the attack adjustment, the trapped-queen fall, the check
// step and the discovered attack, with what the cover test and the member
// change. Expected changes worked out by hand.
#include <gtest/gtest.h>

#include "board/position_flags.h"
#include "support/reply_section_bench.h"

namespace {

using namespace replybench;

constexpr TScoreCase kCases[] = {
    // A covered rook on the queen's rank; White keeps a rook, so the queen is not trapped.
    {"4r2k/8/8/5p2/Q7/8/7K/1R6 b - - 0 1", 40, 0, 0, "e8e4", {0, -2}, "covered rook attack: fine -2"},
    {"4r2k/8/8/5p2/Q7/8/7K/1R6 b - - 0 1", 40, kStatusNoPromotablePawn, 0, "e8e4", {-1, 0}, "with status 0x2: coarse -1"},
    {"4r2k/8/8/8/Q7/8/7K/1R6 b - - 0 1", 40, 0, 0, "e8e4", {0, 0}, "the rook uncovered"},
    {"4r2k/8/8/5p2/Q7/8/7K/1R6 b - - 0 1", 40, 0, 0, "e8e7", {0, 0}, "off the queen's rank and file"},
    {"4r2k/8/8/5p2/QQ6/8/7K/1R6 b - - 0 1", 40, 0, 0, "e8e4", {0, 0}, "two white queens: the step does nothing"},
    {"k2r4/8/8/8/8/8/1R5K/3Q4 b - - 0 1", 40, 0, 0, "d8d1", {0, 0}, "the reply takes the queen"},
    // The rook checks along the queen's file with the king between.
    {"r6k/8/8/8/8/3K4/8/3Q4 b - - 0 1", 40, 0, 0, "a8d8", {-3, 0}, "check, one white figure: coarse -3"},
    {"r6k/8/8/8/8/3K4/8/1N1Q2N1 b - - 0 1", 40, 0, 0, "a8d8", {-2, 0}, "check, three white figures: coarse -2"},
    // The queen in the corner can go only along the diagonal the bishop holds.
    {"7k/2b5/5p2/8/8/1P6/P7/QK6 b - - 0 1", 40, 0, 0, "c7e5", {-7, -2}, "covered bishop, trapped queen"},
    {"7k/2b5/5p2/8/8/1P6/P7/QK6 b - - 0 1", 40, 0, 0, "c7d6", {0, 0}, "the bishop off the queen's diagonal"},
    {"7k/2bP4/5p2/8/8/1P6/P7/QK6 b - - 0 1", 40, 0, 0, "c7e5", {0, -2}, "White forces a promotion: not trapped"},
    // A knight forks king and queen from a square no white man attacks.
    {"8/7k/7B/8/1n6/8/8/Q3K3 b - - 0 1", 40, 0, 0, "b4c2", {-4, -2}, "fork with check, two white figures"},
    {"3n2k1/8/8/3P4/3Q4/8/8/K7 b - - 0 1", 40, 0, 0, "d8e6", {0, 0}, "the knight's square is covered by White"},
    {"3n2k1/8/8/8/3Q4/8/8/K7 b - - 0 1", 40, 0, 0, "d8e6", {0, -2}, "the knight attacks the queen from a free square"},
    {"3n2k1/8/8/8/3Q4/8/8/K7 b - - 0 1", 40, 0, 0, "d8b7", {0, 0}, "the knight off the queen"},
    // A pawn steps diagonally in front of the queen.
    {"6k1/8/4pp2/8/3Q4/8/8/K7 b - - 0 1", 40, 0, 0, "e6e5", {0, -2}, "covered pawn attack"},
    {"6k1/8/4p3/8/3Q4/8/8/K7 b - - 0 1", 40, 0, 0, "e6e5", {0, 0}, "uncovered pawn"},
    // A covered rook takes White's only rook next to the cornered queen: the counts are those after the reply.
    {"2r4k/8/8/8/8/4b2K/PP6/Q1R5 b - - 0 1", 40, 0, 0, "c8c1", {-7, -2}, "White's last rook taken: the queen trapped"},
    {"4q2k/8/8/5p2/Q7/8/7K/1R6 b - - 0 1", 40, 0, 0, "e8e4", {0, 0}, "a black queen's attack is not scored directly"},
    // A knight leaves the diagonal between the cornered queen and a covered bishop.
    {"7k/6p1/5b2/8/3n4/1P6/P7/QN5K b - - 0 1", 40, 0, 0, "d4e2", {-7, 0}, "discovered attack on a trapped queen"},
    {"7k/6p1/5b2/8/3n4/1P6/P7/QN5K b - - 0 1", 40, 0, 0, "d4c2", {-14, -2}, "the knight attacks too: two falls"},
    {"7k/8/5b2/8/3n4/1P6/P7/QN5K b - - 0 1", 40, 0, 0, "d4e2", {0, 0}, "the bishop uncovered"},
};

TEST(QueenAttackSteps, ScoreChangesByHand)
{
    replybench::ExpectScoreChanges<TFull>(ordering::RunQueenAttackSteps<TFull>, kCases);
}

TEST(QueenAttackSteps, WithoutTheCoverTestTheAttackAloneDecides)
{
    struct TTwin {
        const char* fen;
        const char* reply;
    };
    // Uncovered rook, knight on a covered square, uncovered pawn.
    constexpr TTwin kTwins[] = {
        {"4r2k/8/8/8/Q7/8/7K/1R6 b - - 0 1", "e8e4"},
        {"3n2k1/8/8/3P4/3Q4/8/8/K7 b - - 0 1", "d8e6"},
        {"6k1/8/4p3/8/3Q4/8/8/K7 b - - 0 1", "e6e5"},
    };
    for (const TTwin& t : kTwins) {
        TReplyBench full(t.fen, 40);
        EXPECT_EQ(full.Score<TFull>(ordering::RunQueenAttackSteps<TFull>, t.reply), (TScoreChange{0, 0})) << t.fen;
        TReplyBench reduced(t.fen, 40);
        EXPECT_EQ(reduced.Score<TReduced>(ordering::RunQueenAttackSteps<TReduced>, t.reply), (TScoreChange{0, -2}))
            << t.fen;
        TReplyBench nearHorizon(t.fen, 40);
        const auto shortHorizon = [](ordering::TOrderingCall& call) { call.bShortHorizon = true; };
        EXPECT_EQ(nearHorizon.Score<TFull>(ordering::RunQueenAttackSteps<TFull>, t.reply, shortHorizon),
                  (TScoreChange{0, -2}))
            << t.fen;
    }
}

TEST(QueenAttackSteps, AQueenSquareOffTheBoardChangesNothing)
{
    // The covered rook attack of the first row, with the reply position's
    // queen square spoilt: no line is walked from it and no score moves.
    constexpr auto spoiltQueenSquare = [](TChessboard& position, ordering::TOrderingCall& call, TMove* moves,
                                          int& result) {
        call.replyPosition->m_byWhiteQueenSquare = 68; // "e9": the e-file above the board
        return ordering::RunQueenAttackSteps<TFull>(position, call, moves, result);
    };
    TReplyBench bench("4r2k/8/8/5p2/Q7/8/7K/1R6 b - - 0 1", 40);
    EXPECT_EQ(bench.Score<TFull>(spoiltQueenSquare, "e8e4"), (TScoreChange{0, 0}));
}

} // namespace
