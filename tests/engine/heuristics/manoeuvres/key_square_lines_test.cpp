// Short forcing lines to the key square, their leaf tests and the check
// ordering of White's moves.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/legality.h"
#include "board/side_moves.h"
#include "engine/heuristics/manoeuvres/key_square_lines.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// Searches for short forced lines to a key square are run on small positions, and their results
// are checked against brute force or known moves. The key square and the first move of a found
// line both live in the pre-evaluation state of the search context, so a test sets the square
// before searching and reads the move afterwards. The tests further down ask the leaf tests about
// a position after a white move, and check that ordering White's moves puts the legal ones in
// front.
struct TKeySetup : matesearch::TPositionSetup {
    bool SetUp(const char* fen, WORD plies, int key)
    {
        if (!SetUpWithPlies(fen, plies))
            return false;
        // Squares run from 0 to 63, so a signed type leaves -1 free to mean that no key square is
        // set.
        context->m_preEvaluationState.SetKeySquare(static_cast<signed char>(key));
        return true;
    }
};

} // namespace

TEST(KeySquareLines, NoKeySquareNoLine)
{
    TKeySetup s;
    ASSERT_TRUE(s.SetUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 9, -1));
    // White has no such move here, so no search could store it as a result; finding it unchanged
    // after twelve failed calls shows that nothing was written.
    const TMove marker = matesearch::ParseCoordinates("h7h8q");
    s.context->m_preEvaluationState.RecordForcedLineMove(marker);
    for (WORD d = 1; d <= 4; ++d) {
        EXPECT_FALSE(FindForcedLineToKeySquare(s.root, d));
        EXPECT_FALSE(FindForcedLineToKeySquareGuardPawn(s.root, d));
        EXPECT_FALSE(FindForcedLineToKeySquareQueenVsRook(s.root, d));
    }
    EXPECT_EQ(s.context->m_preEvaluationState.ForcedLineMove(), marker) << "the field is written only on success";
    // The reply test needs a position with Black to move, so a quiet white move is played first.
    TChessboard* after = matesearch::Play(s.root, "a1a7");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(DoAllBlackRepliesAllowQuickMate(*after));
}

// Every line found is confirmed by brute force: after its first move White
// mates against every defence within one move more than the line's depth
// (the leaf patterns here are mates, or a check whose every reply is mated).
TEST(KeySquareLines, LinesFoundForceMate)
{
    struct Case {
        const char* fen;
        int key;
        WORD depth;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", Sq("a8"), 1, "Ra8 mates at once"},
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", Sq("b6"), 2, "the king closes in, the rook mates"},
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", Sq("a8"), 1, "Ra8 mates"},
        {"4k3/8/4K3/8/8/8/8/7R w - - 0 1", Sq("h8"), 2, "rook and king against the king on the edge"},
    };
    for (const Case& c : cases) {
        TKeySetup s;
        ASSERT_TRUE(s.SetUp(c.fen, 15, c.key)) << c.fen;
        const TChessboard before = s.root;
        ASSERT_TRUE(FindForcedLineToKeySquare(s.root, c.depth)) << c.fen << ": " << c.why;
        // Taken out now because the queen-against-rook search below writes the same field, and its
        // result is compared with this one.
        const TMove first = s.context->m_preEvaluationState.ForcedLineMove();
        EXPECT_TRUE(placement::SameBytes(s.root, before)) << c.fen;
        // For a row of depth 2, zero escapes means that each reply to the first move still allows
        // a mate in two, three white moves in all. After Ra8 mate there are no replies, so the
        // count is zero at once.
        EXPECT_EQ(bruteforce::CountRepliesEscapingMate(s.root, first, c.depth), 0)
            << c.fen << " " << matesearch::MoveCoordinates(first);
        EXPECT_TRUE(FindForcedLineToKeySquareQueenVsRook(s.root, c.depth)) << c.fen;
        EXPECT_EQ(s.context->m_preEvaluationState.ForcedLineMove(), first) << "without the pattern the queen-against-rook search is the plain one";
    }
}

TEST(KeySquareLines, ALevelWithoutPliesBelowIsNotSearched)
{
    TKeySetup s;
    // Position and key square are those of the depth-2 row above, which had fifteen plies; here
    // the single ply left overrules the requested depth of 3.
    ASSERT_TRUE(s.SetUp("k7/8/2K5/8/8/8/8/7R w - - 0 1", 1, Sq("b6")));
    EXPECT_FALSE(FindForcedLineToKeySquare(s.root, 3)) << "one ply left: no reply can be answered";
}

TEST(KeySquareLines, GuardPawnReplyRefutes)
{
    // Without the guard rule Ra8 is a mate at once; a reply of the guard pawn
    // only matters one level down, so the depth-1 line stays.
    TKeySetup s;
    ASSERT_TRUE(s.SetUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 9, Sq("a8")));
    // After Ra8 mate the pawn on h7 has no legal move, so noting it as the guard cannot spoil the
    // line.
    s.context->m_preEvaluationState.NoteKeySquareGuardPawn(static_cast<signed char>(Sq("h7")));
    EXPECT_TRUE(FindForcedLineToKeySquareGuardPawn(s.root, 1));
    EXPECT_EQ(matesearch::MoveCoordinates(s.context->m_preEvaluationState.ForcedLineMove()), "a1a8");
}

TEST(KeySquareLines, StrongCheckLeafTests)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bStrong;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", true, "checkmate"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a7", false, "no check, no queen"},
        {"7k/8/4Q1K1/8/8/8/8/8 w - - 0 1", "e6f7", true, "a safe queen against no rook and no promotion: won material"},
        {"7k/6p1/5Q2/8/8/8/8/6K1 w - - 0 1", "f6g7", false, "the queen on g7 is lost to the king"},
        {"r5k1/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", false, "no check: the rook is taken, not a pattern"},
    };
    for (const Case& c : cases) {
        TKeySetup s;
        // With no key square set, the mate row must still be true: this leaf test does not depend
        // on one.
        ASSERT_TRUE(s.SetUp(c.fen, 9, -1)) << c.fen;
        TChessboard* after = matesearch::Play(s.root, c.move);
        ASSERT_NE(after, nullptr) << c.fen;
        // The copy is of the position after the move, since that is the board the leaf test is
        // given.
        const TChessboard before = *after;
        EXPECT_EQ(IsStrongCheck(*after), c.bStrong) << c.fen << " " << c.move << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(*after, before)) << c.fen;
    }
}

TEST(KeySquareLines, KingTakingTheKeySquareManDefeatsTheQuickMate)
{
    TKeySetup s;
    ASSERT_TRUE(s.SetUp("4k3/8/8/4N3/8/8/8/4K3 w - - 0 1", 9, Sq("f7")));
    TChessboard* after = matesearch::Play(s.root, "e5f7");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(DoAllBlackRepliesAllowQuickMate(*after)) << "Kxf7";
    TMove replies[kMaxMoves];
    bool bTakes = false;
    // Confirms the premise: the king's capture on f7 has to be among Black's legal replies, or the
    // false answer above could have another cause.
    const BYTE n = GenerateLegalBlackMoves(*after, replies);
    for (BYTE i = 0; i < n; ++i)
        bTakes = bTakes || matesearch::MoveCoordinates(replies[i]) == "e8f7";
    EXPECT_TRUE(bTakes);
}

TEST(KeySquareLines, CheckOrdering)
{
    struct Case {
        const char* fen;
        const char* first;
        signed char firstKey;
    };
    // As signed values the keys 0x80 and 0xC0 are -128 and -64, while the 0x7F expected on illegal
    // moves is 127, so low keys stand in front. A firstKey of 0 turns off the check of the leading
    // move, and that row tests only the split into legal and illegal moves.
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/4B3/R3K3 w - - 0 1", "a1a8", static_cast<signed char>(0x80)},
        {"4r1k1/8/8/8/8/8/4B3/r3K2R w - - 0 1", "e1d1", 0},
        {"6k1/8/8/8/8/8/1r6/1Q4K1 w - - 0 1", "b1b2", static_cast<signed char>(0xC0)},
    };
    for (const Case& c : cases) {
        TKeySetup s;
        ASSERT_TRUE(s.SetUp(c.fen, 9, -1)) << c.fen;
        TMove moves[kMaxMoves];
        const BYTE count = GenerateAllWhiteMovesInOrder(s.root, moves);
        TMove legal[kMaxMoves];
        const BYTE legalCount = GenerateLegalWhiteMoves(s.root, legal);
        // Copied after both generators have run, so a difference can only come from the ordering.
        const TChessboard before = s.root;
        // The array is rearranged in place and the return value is the number of legal moves,
        // which marks where the illegal tail begins.
        const BYTE ordered = OrderWhiteMovesByCheck(s.root, moves, count);
        EXPECT_TRUE(placement::SameBytes(s.root, before)) << c.fen;
        ASSERT_EQ(ordered, legalCount) << c.fen;
        // Sets are compared because the ordering may arrange the legal moves differently from the
        // generator.
        std::set<std::string> front, expected;
        for (BYTE i = 0; i < ordered; ++i)
            front.insert(matesearch::MoveCoordinates(moves[i]));
        for (BYTE i = 0; i < legalCount; ++i)
            expected.insert(matesearch::MoveCoordinates(legal[i]));
        EXPECT_EQ(front, expected) << c.fen << ": the legal moves stand first";
        for (BYTE i = ordered; i < count; ++i)
            EXPECT_EQ(moves[i].key, 0x7F) << c.fen << ": illegal moves last";
        if (c.firstKey != 0) {
            EXPECT_EQ(matesearch::MoveCoordinates(moves[0]), c.first) << c.fen;
            EXPECT_EQ(moves[0].key, c.firstKey) << c.fen;
        }
    }
}
