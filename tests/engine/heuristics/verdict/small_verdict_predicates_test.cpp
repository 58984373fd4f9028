// The small tests of the verdict and the forcing passes: a promoted black man
// within the step limit, a pawn queening against the bare king, Black's reply
// count, a reply making the mate doubtful and a single black defence, on
// hand-checked positions and against a brute force over legal moves.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/verdict/small_verdict_predicates.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

// The position after Black promotes a2-a1=R and then moves the rook between
// a1 and b1 `rookMoves` times, the white king stepping between h3 and g3.
TChessboard* AfterRookShuffle(perft::TRoot& root, int rookMoves)
{
    if (!matesearch::SetUpWithPlies(root, "7k/8/8/8/8/7K/p7/8 b - - 0 1", static_cast<WORD>(2 * rookMoves + 6)))
        return nullptr;
    TChessboard* node = matesearch::Play(root.board, "a2a1r");
    const char* white[2] = {"h3g3", "g3h3"};
    const char* black[2] = {"a1b1", "b1a1"};
    for (int i = 0; i < rookMoves && node != nullptr; ++i) {
        node = matesearch::Play(*node, white[i % 2]);
        if (node != nullptr)
            node = matesearch::Play(*node, black[i % 2]);
    }
    return node;
}

// Black's reply count class from the legal moves themselves.
BYTE ExpectedReplyClass(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(b, moves);
    if (n == 1)
        return 1;
    if (n == 0)
        return b.m_chBlackKingChecker != NO_CHECKER ? 1 : 0;
    if (n != 2 || BlackKingEdgeDistance(b) != 0)
        return 0;
    for (BYTE i = 0; i < 2; ++i)
        if (PieceType(b.m_aBoard[moves[i].from]) != TYPE_PAWN)
            return 0;
    return 2;
}

} // namespace

TEST(PromotedBlackPieceWithinLimit, LooksBackThirtyFourBlackMoves)
{
    for (const int rookMoves : {0, 1, 32, 33, 34, 40}) {
        perft::TRoot root;
        TChessboard* node = AfterRookShuffle(root, rookMoves);
        ASSERT_NE(node, nullptr) << rookMoves;
        const int rook = node->m_LastMove.to;
        ASSERT_EQ(node->m_aBoard[rook], BLACK_ROOK);
        // The promotion is Black's (rookMoves + 1)th move counted back from the last.
        EXPECT_EQ(IsPromotedBlackPieceWithinLimit(*node, rook), rookMoves + 1 <= 34) << rookMoves;
        EXPECT_FALSE(IsPromotedBlackPieceWithinLimit(*node, node->BlackKingSquare())) << rookMoves;
    }
    // A root without moves before it knows of no promotion.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/8/8/8/7K/8/r7 w - - 0 1", 5));
    EXPECT_FALSE(IsPromotedBlackPieceWithinLimit(root.board, Sq("a1")));
}

// The promoted-figure section looks back as far as the walk with its limit:
// the rook's move is judged while its promotion is within Black's last 34
// moves (a bare white king has no mate in one), and passed beyond.
TEST(PromotedBlackPieceWithinLimit, BoundsThePromotedFigureSection)
{
    for (const int rookMoves : {33, 34}) {
        perft::TRoot root;
        TChessboard* node = AfterRookShuffle(root, rookMoves);
        ASSERT_NE(node, nullptr) << rookMoves;
        node->m_dwSpecialHeuristics = SH_DONTLETPROMOTEDFIGUREMOVE;
        TSearchContext& context = *node->m_pSearchContext;
        context.m_analysisLog.NoteDoubtfulReason(INT_MIN);
        IsMateDoubtfulWithReason(*node);
        EXPECT_EQ(context.m_analysisLog.DoubtfulReason() == static_cast<std::int32_t>(SH_DONTLETPROMOTEDFIGUREMOVE), rookMoves + 1 <= 34)
            << rookMoves;
    }
}

TEST(PawnAgainstBareKing, MovesNeededAgainstMovesLeft)
{
    struct Case {
        const char* fen;
        WORD plies;
        bool expected;
        const char* why;
    } cases[] = {
        {"4k3/P7/8/8/8/8/8/KRB5 w - - 0 1", 1, true, "one move needed, one left"},
        {"4k3/8/8/8/8/8/P7/KRB5 w - - 0 1", 9, false, "six moves needed, five left"},
        {"4k3/8/8/8/8/8/P7/KRB5 w - - 0 1", 11, true, "six moves needed, six left"},
        {"4k3/8/8/8/8/p7/P7/KRB5 w - - 0 1", 11, false, "Black has a pawn"},
        {"4k3/P7/8/8/8/8/8/KR6 w - - 0 1", 11, false, "only one white piece"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.plies)) << c.fen;
        EXPECT_EQ(CanWhitePawnPromoteAgainstBareKing(root.board), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(BlackReplyCount, AgreesWithTheLegalMoves)
{
    int shown[3] = {0, 0, 0};
    positionwalk::Walk(3000, 17, [&](TChessboard& b) {
        if (b.IsWhiteToMove())
            return;
        const TPositionSnapshot before(b);
        const BYTE expected = ExpectedReplyClass(b);
        EXPECT_EQ(ClassifyBlackReplyCount(b), expected) << b.GetFENString(false);
        EXPECT_TRUE(before.Matches(b));
        ++shown[expected];
    });
    EXPECT_GT(shown[0], 100);
    // The hand cases: two pawn moves with the king boxed on the edge; a
    // single move; mate; stalemate.
    struct Case {
        const char* fen;
        BYTE expected;
    } cases[] = {
        {"k7/P7/1K6/2p4p/8/8/8/8 b - - 0 1", 2},
        {"k7/P7/1K6/7p/8/8/8/8 b - - 0 1", 1},
        {"k7/P7/1K6/2p4p/8/8/8/7R b - - 0 1", 2},
        {"k7/P7/1K6/2p3pp/8/8/8/8 b - - 0 1", 0},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 1},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 4)) << c.fen;
        EXPECT_EQ(ClassifyBlackReplyCount(root.board), c.expected) << c.fen;
        EXPECT_EQ(ExpectedReplyClass(root.board), c.expected) << c.fen;
    }
}

namespace {

// Calls visit(row, root, move, after) for every legal first move of the
// two-movers, the root set three plies deep, until visit answers false; the
// position after the move is checked to be left as it was.
template <class Visit>
void ForEachFirstMoveOfTwoMovers(Visit visit)
{
    for (const auto& row : matesearch::LoadDirectMates(2)) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 3));
        TMove moves[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* after = PrepareChildSlot(root.board);
            TMove move = moves[i];
            ASSERT_TRUE(MakeWhiteMove(*after, move));
            const TPositionSnapshot before(*after);
            const bool bGoOn = visit(row, root.board, moves[i], *after);
            EXPECT_TRUE(before.Matches(*after));
            if (!bGoOn)
                return;
        }
    }
}

} // namespace

TEST(BlackReplyMakingMateDoubtful, AnEscapeFromMateInOneIsAlwaysFound)
{
    int escapes = 0, none = 0;
    ForEachFirstMoveOfTwoMovers([&](const auto& row, TChessboard&, const TMove& move, TChessboard& after) {
        const bool bDoubtful = HasBlackReplyMakingMateDoubtful(after);
        TMove replies[kMaxMoves];
        if (bruteforce::LegalMoves(after, replies) == 0) {
            // Mated or stalemated: no reply is played, so none spoils the mate.
            EXPECT_FALSE(bDoubtful) << row.fen << " " << matesearch::MoveCoordinates(move);
            ++none;
        } else if (!bruteforce::BlackLosesWithin(after, 2)) {
            EXPECT_TRUE(bDoubtful) << row.fen << " " << matesearch::MoveCoordinates(move);
            ++escapes;
        } else {
            // Mated at once, or every reply allows a mate in one: only a
            // doubtful verdict could say otherwise, and no heuristic is on.
            EXPECT_FALSE(bDoubtful) << row.fen << " " << matesearch::MoveCoordinates(move);
            ++none;
        }
        return escapes + none <= 400;
    });
    EXPECT_GT(escapes, 50);
    EXPECT_GT(none, 3);
}

TEST(BlackReplyMakingMateDoubtful, NoReplySpoilsTheMateWhenBlackHasNone)
{
    // Black to move with no legal move: stalemated (Kh8 against Qf7 and Kg6),
    // mated (Qg7), and Ka8 with its a7 pawn blocked by a6, Kc7 guarding b8 and b7.
    const char* fens[] = {
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
        "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",
        "k7/p1K5/P7/8/8/8/8/8 b - - 0 1",
    };
    for (const char* fen : fens) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, fen, 2)) << fen;
        TMove replies[kMaxMoves];
        ASSERT_EQ(bruteforce::LegalMoves(root.board, replies), 0) << fen;
        EXPECT_FALSE(HasBlackReplyMakingMateDoubtful(root.board)) << fen;
        EXPECT_EQ(HasBlackReplySpoilingMate(root.board), 0) << fen;
    }
}

TEST(SingleBlackDefence, TheDefenceEscapesAndAKeyLeavesNone)
{
    int found = 0, keys = 0, seconds = 0;
    ForEachFirstMoveOfTwoMovers([&](const auto& row, TChessboard& root, const TMove& move, TChessboard& after) {
        TMove defence{};
        const bool bSingle = FindSingleBlackDefence(after, defence);
        if (matesearch::IsKey(row, move)) {
            // After a key every reply allows a mate in one.
            EXPECT_FALSE(bSingle) << row.fen;
            ++keys;
        }
        if (bSingle) {
            // Exactly one reply leaves White no mate in one (one ply left after each reply).
            EXPECT_EQ(bruteforce::CountRepliesEscapingMate(root, move, 1), 1) << row.fen << " " << matesearch::MoveCoordinates(move);
            ++found;
        } else if (after.m_shPliesLeft == 2) {
            // With two defences or more the second, in reply order, is the one written out.
            TMove replies[kMaxMoves + 1];
            const int count = GenerateBlackReplies(after, replies);
            std::vector<TMove> defences;
            bool bPlain = true;
            for (int i = 0; i < count; ++i) {
                TChessboard* reply = PrepareChildSlot(after);
                TMove r = replies[i];
                const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, r));
                bPlain = bPlain && (made == BLACK_MOVE_REFUSED || made == BLACK_MOVE_MADE);
                if (made == BLACK_MOVE_MADE && !bruteforce::WhiteMatesIn(*reply, 1))
                    defences.push_back(replies[i]);
            }
            if (bPlain && defences.size() >= 2) {
                EXPECT_EQ(defence.from, defences[1].from) << row.fen << " " << matesearch::MoveCoordinates(move);
                EXPECT_EQ(defence.to, defences[1].to) << row.fen << " " << matesearch::MoveCoordinates(move);
                ++seconds;
            }
        }
        return keys < 12;
    });
    EXPECT_GE(keys, 8);
    EXPECT_GT(found, 3);
    EXPECT_GT(seconds, 3);
}

// A reply spoils White's quick mate when White has no mate at once after
// it (the brute-force count); with no reply at all, mate or stalemate,
// none spoils it. Under
// SH_FINDFORCEDMATE the replies are judged without it, the packed parameters
// recomputed for the mask they are judged under, and the position gets its
// own mask and parameters back.
TEST(BlackReplySpoilingMate, ReplyTestsJudgedWithoutTheForcedMateHeuristicAndPutBack)
{
    struct Case {
        const char* fen;
        BYTE spoils;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", 0, "Kg8 is the only reply, and Ra8 mates"},
        {"r6k/8/6K1/8/8/8/8/R7 b - - 0 1", 1, "the black rook takes on a1 or checks"},
        {"5r1k/8/6K1/8/8/8/8/R7 b - - 0 1", 1, "the rook on f8 keeps the back rank covered"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0, "stalemate: Black has no reply to spoil anything"},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 0, "Black is mated already"},
    };
    for (const Case& c : cases) {
        for (const DWORD mask : {DWORD{0}, static_cast<DWORD>(SH_FINDFORCEDMATE)}) {
            matesearch::TPositionSetup setup;
            ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 2)) << c.fen;
            TChessboard& p = setup.root;
            TMove legal[kMaxMoves];
            const bool bHasReply = bruteforce::LegalMoves(p, legal) > 0;
            EXPECT_EQ(bHasReply && !bruteforce::BlackLosesWithin(p, 2), c.spoils == 1) << c.fen << ": " << c.why;
            p.m_dwSpecialHeuristics = mask;
            p.m_dwHeurParams = ComputeHeurParams(p);
            TChessboard judged = p;
            judged.m_dwSpecialHeuristics = 0;
            const DWORD judgedParams = ComputeHeurParams(judged);
            ASSERT_TRUE(mask == 0 || p.m_dwHeurParams != judgedParams) << "the parameters tell the masks apart";
            const TChessboard before = p;
            EXPECT_EQ(HasBlackReplySpoilingMate(p), c.spoils) << c.fen << ": " << c.why;
            EXPECT_TRUE(placement::SameBytes(p, before)) << c.fen << ": mask and parameters put back";
            TMove replies[kMaxMoves];
            if (GenerateLegalBlackMoves(p, replies) == 0)
                continue;
            // The last reply tried is left in the child slot with the mask
            // and parameters it was judged under.
            const TChessboard& child = *setup.context->ChildSlot(p.m_shPliesLeft);
            EXPECT_EQ(child.m_dwSpecialHeuristics, DWORD{0}) << c.fen;
            EXPECT_EQ(child.m_dwHeurParams, judgedParams) << c.fen;
        }
    }
}
