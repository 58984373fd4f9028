// Probes that let Black pass or try Black's replies on copies in the child
// slots: mate threats, safe replies, the reply that alone avoids a mate in one,
// the safe queen promotion White can force, and the plain mobility tests of
// single black men.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/black_mobility.h"
#include "engine/search/probes/null_move_probes.h"
#include "support/squares.h"
#include "support/placement_board.h"
#include "engine/search/search_context.h"
#include "support/board_builder.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/make_move_white.h"


namespace {

// A position from FEN with the given plies left (odd: White to move), in a
// longer problem so that it is not the root of the search.
struct TProbeSetup : matesearch::TSearchSetup {
    bool SetUpWithPlies(const std::string& fen, WORD plies)
    {
        if (!SetUp(fen, 6, 1))
            return false;
        root.m_shPliesLeft = plies;
        return true;
    }
};

std::string Coordinates(const TMove& m) { return matesearch::MoveCoordinates(m); }

// Positions checked by hand.
constexpr const char* kRookMateAfterPass = "7k/8/6K1/8/8/8/8/R7 b - - 0 1";     // pass: Ra8#
constexpr const char* kRookMateInTwoAfterPass = "7k/8/5K2/8/8/8/8/R7 b - - 0 1"; // pass: Kg6 Kg8 Ra8#
constexpr const char* kStalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
constexpr const char* kCheckmate = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
// Only h7-h6 escapes: after a6, a5 or Kg8-less play Rg8 mates; after h6 the king gets h7.
constexpr const char* kOnlyPawnPushEscapes = "7k/p4K1p/8/7P/8/8/8/6R1 b - - 0 1";

} // namespace

TEST(NullMoveProbes, MateThreatAfterBlackPassFollowsThePliesLeft)
{
    struct Case {
        const char* fen;
        WORD plies;
        bool bThreat;
        bool bMateInOneThreat;
        const char* why;
    };
    const Case cases[] = {
        {kRookMateAfterPass, 2, true, true, "the pass allows Ra8 mate"},
        {kRookMateInTwoAfterPass, 2, false, false, "one ply after the pass: only the mate in one counts"},
        {kRookMateInTwoAfterPass, 4, true, false, "three plies after the pass: Kg6 and Ra8 mate"},
        {kRookMateInTwoAfterPass, 10, true, false, "deep: the mate in two on a copy cut to three plies"},
        {"7k/8/5K2/8/8/8/8/R6R b - - 0 1", 4, false, false, "Black in check cannot pass"},
        {"7k/8/8/8/8/8/8/K6R b - - 0 1", 4, false, false, "Black in check cannot pass"},
        {"7k/8/8/8/3K4/8/8/R7 b - - 0 1", 4, false, false, "the white king is too far for a mate in two"},
    };
    for (const Case& c : cases) {
        TProbeSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        unsigned char before[sizeof(TChessboard)];
        std::memcpy(before, &setup.root, sizeof before);
        EXPECT_EQ(IsMateThreatAfterBlackPass(setup.root), c.bThreat) << c.fen << ": " << c.why;
        EXPECT_EQ(IsMateInOneThreat(setup.root), c.bMateInOneThreat) << c.fen << ": " << c.why;
        EXPECT_EQ(std::memcmp(before, &setup.root, sizeof before), 0) << "the probed position changed";
    }
}

TEST(NullMoveProbes, BlackPassCopyHangsBelowTheProbedPosition)
{
    TProbeSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies(kRookMateAfterPass, 6));
    TChessboard* pass = MakeBlackPassOnChildCopy(setup.root);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->m_pParent, &setup.root);
    EXPECT_EQ(pass->m_shPliesLeft, 5);
    EXPECT_EQ(pass->m_LastMove.from, Sq("h8"));
    EXPECT_EQ(pass->m_LastMove.to, Sq("h8"));
    EXPECT_TRUE(pass->IsWhiteToMove());
}

TEST(NullMoveProbes, HasBlackLegalMoveCountsOnlyRepliesThatDoNotLoseAtOnce)
{
    struct Case {
        const char* fen;
        WORD plies;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {kStalemate, 2, false, "stalemate"},
        {kRookMateAfterPass, 2, false, "Kg8, the only move, allows Ra8 mate"},
        {kRookMateInTwoAfterPass, 2, true, "Kg8 or Kh7 and no mate in one follows"},
        {"7k/5Q2/6K1/8/8/8/8/8 w - - 0 1", 3, false, "White to move: Black would be stalemated after a pass"},
        {"k7/8/1Q6/8/8/8/3p4/2KR4 w - - 0 1", 3, true, "White passed in check: the pawn on d2 may take the king"},
        {"k7/8/1Q6/8/8/8/3p4/1K1R4 w - - 0 1", 3, false, "no check: after the pass Black is stalemated"},
        {"k7/8/8/8/8/8/8/6K1 w - - 0 1", 3, true, "White to move: the bare king walks"},
        {"k1N5/1rB5/8/3B4/8/n7/8/RK6 w - - 0 1", 3, false,
         "White passed in double check, which names no checker square: Rb7 (pinned on a8-d5) and Na3 (pinned on "
         "the a-file) cannot move, and Ka8 is boxed (a7 by Nc8, b8 by Bc7)"},
    };
    for (const Case& c : cases) {
        TProbeSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        EXPECT_EQ(HasBlackLegalMove(setup.root), c.bExpected) << c.fen << ": " << c.why;
    }
}

TEST(NullMoveProbes, SafeMovesOfOneBlackMan)
{
    TProbeSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies(kOnlyPawnPushEscapes, 2));
    TChessboard& b = setup.root;
    EXPECT_TRUE(CanBlackPieceAvoidMateInOne(b, Sq("h7"), false));
    EXPECT_TRUE(CanBlackPieceMoveSafely(b, Sq("h7"), false));
    EXPECT_FALSE(CanBlackPieceMoveSafely(b, Sq("h7"), true)) << "the pawn has no capture";
    EXPECT_FALSE(CanBlackPieceAvoidMateInOne(b, Sq("a7"), false)) << "Rg8 mates after either push";
    EXPECT_FALSE(CanBlackPieceMoveSafely(b, Sq("h8"), false)) << "the king has no move";

    // A knight whose only moves land where White takes it is not safe, though
    // no mate follows: Nb3 is taken by the a2 pawn, Nc2 by the rook on c1.
    TProbeSetup knight;
    ASSERT_TRUE(knight.SetUpWithPlies("k7/8/8/8/8/8/P7/n1R1K3 b - - 0 1", 4));
    EXPECT_TRUE(CanBlackPieceAvoidMateInOne(knight.root, Sq("a1"), false));
    EXPECT_FALSE(CanBlackPieceMoveSafely(knight.root, Sq("a1"), false));
    TProbeSetup freeKnight;
    ASSERT_TRUE(freeKnight.SetUpWithPlies("k7/8/8/8/8/8/P7/n3K3 b - - 0 1", 4));
    EXPECT_TRUE(CanBlackPieceMoveSafely(freeKnight.root, Sq("a1"), false)) << "Nc2+ cannot be taken";
}

TEST(NullMoveProbes, ClassifiesBlackRepliesAgainstMateInOne)
{
    struct Case {
        const char* fen;
        BYTE expected;
        const char* onlyReply;
        const char* why;
    };
    const Case cases[] = {
        {kStalemate, 0, nullptr, "stalemate"},
        {kCheckmate, 2, nullptr, "checkmate"},
        {kRookMateAfterPass, 2, nullptr, "Kg8 allows Ra8 mate"},
        {kOnlyPawnPushEscapes, 1, "h7h6", "only h6 avoids Rg8 mate"},
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", 0, nullptr, "every king move escapes"},
    };
    for (const Case& c : cases) {
        TProbeSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 2)) << c.fen;
        TMove out{};
        EXPECT_EQ(ClassifyBlackRepliesAgainstMateInOne(setup.root, out), c.expected) << c.fen << ": " << c.why;
        if (c.onlyReply != nullptr) {
            EXPECT_EQ(Coordinates(out), c.onlyReply) << c.fen;
        }
    }
}

TEST(NullMoveProbes, AllRepliesAllowMateOrSafeQueen)
{
    struct Case {
        const char* fen;
        bool bExpected;
    };
    const Case cases[] = {
        {kCheckmate, true},
        {kStalemate, false},
        {kRookMateAfterPass, true},
        {kOnlyPawnPushEscapes, false},
    };
    for (const Case& c : cases) {
        TProbeSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 2)) << c.fen;
        EXPECT_EQ(DoAllBlackRepliesAllowMateOrSafeQueen(setup.root), c.bExpected) << c.fen;
    }
}

TEST(NullMoveProbes, SafeQueenPromotion)
{
    struct Case {
        const char* fen;
        WORD plies;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"8/4N1Pk/8/8/8/8/8/K7 w - - 0 1", 1, true, "g8 is guarded by the king alone and defended by the knight"},
        {"r7/4N1Pk/8/8/8/8/8/K7 w - - 0 1", 1, false, "the rook on a8 takes the new queen"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, true, "a mate in one"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", 1, false, "no mate and no pawn"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(CanWhiteForceSafeQueenPromotion(setup.root), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(NullMoveProbes, PlainMobilityOfBlackMenIgnoresPins)
{
    struct Case {
        const char* fen;
        const char* square;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/2b5/8/B7/8/8/4K3 w - - 0 1", "c6", true, "a pinned bishop still counts as mobile"},
        {"4k3/8/8/8/4p3/4P3/8/4K3 w - - 0 1", "e4", false, "a blocked pawn without captures"},
        {"4k3/8/8/8/4p3/3PP3/8/4K3 w - - 0 1", "e4", true, "the pawn can take on d3"},
        {"4k3/8/8/8/8/8/p7/rn2K3 w - - 0 1", "a1", false, "a rook walled in by its own men"},
        {"4k3/8/8/8/8/8/p7/r3K3 w - - 0 1", "a1", true, "the rook steps to b1"},
        {"7k/5Q2/6K1/8/8/8/8/8 w - - 0 1", "h8", false, "the king's real test: every step attacked"},
        {"7k/8/6K1/8/8/8/8/8 w - - 0 1", "h8", true, "the king steps to g8"},
    };
    for (const Case& c : cases) {
        TProbeSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        const int sq = Sq(c.square);
        EXPECT_EQ(CanBlackPieceMove(setup.root, SquareFile(sq), SquareRank(sq)), c.bExpected) << c.fen << ": " << c.why;
    }

    // En passant: a black pawn on the fourth rank beside a white pawn that has just made its double step.
    TProbeSetup ep;
    ASSERT_TRUE(ep.SetUpWithPlies("4k3/8/8/8/3p4/3P4/2P5/4K3 w - - 0 1", 3));
    EXPECT_FALSE(CanBlackPieceMove(ep.root, SquareFile(Sq("d4")), SquareRank(Sq("d4"))));
    TChessboard* child = PrepareChildSlot(ep.root);
    TMove doubleStep{static_cast<BYTE>(Sq("c2")), static_cast<BYTE>(Sq("c4")), 0, 0};
    ASSERT_TRUE(MakeWhiteMove(*child, doubleStep));
    EXPECT_TRUE(CanBlackPieceMove(*child, SquareFile(Sq("d4")), SquareRank(Sq("d4"))));
}

TEST(NullMoveProbes, BlackKingFreeSquaresAndSteps)
{
    TProbeSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("k7/8/1K6/8/8/8/8/8 b - - 0 1", 2));
    EXPECT_TRUE(HasMoreBlackKingFreeSquaresThan(setup.root, 0)) << "b8 is free";
    EXPECT_FALSE(HasMoreBlackKingFreeSquaresThan(setup.root, 1));
    EXPECT_EQ(setup.root.m_aBoard[Sq("a8")], BLACK_KING) << "the king is back";

    struct Case {
        const char* fen;
        const char* square;
        bool bStraight;
        bool bDiagonal;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/4r3/8/8/8/8/4R1K1 b - - 0 1", "e6", true, false, "pinned on the file: only along it"},
        {"4k3/8/4r3/8/8/8/8/5RK1 b - - 0 1", "e6", true, true, "not pinned"},
        {"4k3/8/2b5/8/B7/8/8/6K1 b - - 0 1", "c6", false, true, "pinned on the diagonal: only along it"},
        {"4k3/8/8/8/8/8/r7/4K3 b - - 0 1", "a2", true, true, "far from its king"},
    };
    for (const Case& c : cases) {
        TProbeSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 2)) << c.fen;
        const int sq = Sq(c.square);
        EXPECT_EQ(CanBlackPieceStepOrthogonally(s.root, SquareFile(sq), SquareRank(sq)), c.bStraight) << c.fen << ": " << c.why;
        EXPECT_EQ(CanBlackPieceStepDiagonally(s.root, SquareFile(sq), SquareRank(sq)), c.bDiagonal) << c.fen << ": " << c.why;
    }
}

namespace {

// The position after a black move made on a copy of its parent.
TChessboard AfterBlackMove(const TChessboard& parent, const char* from, const char* to)
{
    TChessboard child = parent;
    child.m_pParent = &parent;
    child.m_aBoard[Sq(to)] = child.m_aBoard[Sq(from)];
    child.m_aBoard[Sq(from)] = PIECE_EMPTY;
    child.m_LastMove = TMove{static_cast<BYTE>(Sq(from)), static_cast<BYTE>(Sq(to)), 0, 0};
    child.m_shPliesLeft = static_cast<WORD>(parent.m_shPliesLeft - 1);
    child.ValidatePosition(false);
    return child;
}

TEST(LastMovedBlackMan, ProtectionAfterTakingAFrozenWhiteMan)
{
    // The black queen on b4 pins the white rook d2 to the king e1 and takes it.
    const TChessboard defended = placement::Board("7k/8/8/8/1q6/1n6/3R4/4K3", 4); // Nb3 guards d2
    EXPECT_TRUE(IsLastMovedBlackPieceProtectedFromKing(AfterBlackMove(defended, "b4", "d2")));
    const TChessboard alone = placement::Board("7k/8/8/8/1q6/8/3R4/4K3", 4);
    EXPECT_FALSE(IsLastMovedBlackPieceProtectedFromKing(AfterBlackMove(alone, "b4", "d2")));
    const TChessboard knight = placement::Board("7k/8/8/8/1q6/1n6/3R4/1N2K3", 4); // Nb1 also takes
    EXPECT_FALSE(IsLastMovedBlackPieceProtectedFromKing(AfterBlackMove(knight, "b4", "d2")));
    // A move to an empty square, even one on a pin line, takes nothing frozen.
    EXPECT_TRUE(IsLastMovedBlackPieceProtectedFromKing(AfterBlackMove(alone, "b4", "c3")));
    // An unpinned white man taken: the rule does not apply.
    const TChessboard free = placement::Board("7k/8/8/8/1q6/8/3R4/5K2", 4);
    EXPECT_TRUE(IsLastMovedBlackPieceProtectedFromKing(AfterBlackMove(free, "b4", "d2")));

    // With the strict flag of the promoted-man heuristics the answer is always true.
    TChessboard root = alone;
    TSearchContext context(&root);
    root.m_pSearchContext = &context;
    context.m_heuristicParams.SetPromotedStrict(1);
    const TChessboard strict = AfterBlackMove(root, "b4", "d2");
    EXPECT_TRUE(IsLastMovedBlackPieceProtectedFromKing(strict));
    root.m_pSearchContext = nullptr;
}

TEST(BlackNullMove, PassesOnlyWhenNotInCheck)
{
    const TChessboard parent = placement::Board("r3k2r/8/8/8/8/8/8/4K3", 4);
    TChessboard child = parent;
    child.m_pParent = &parent;
    child.m_LastMove.key = 1;
    ASSERT_EQ(MakeBlackNullMoveInPlace(child), BLACK_MOVE_MADE);
    EXPECT_EQ(child.m_LastMove.from, Sq("e8"));
    EXPECT_EQ(child.m_LastMove.to, Sq("e8"));
    EXPECT_EQ(child.m_LastMove.flags, 0);
    EXPECT_EQ(child.m_LastMove.key, 1); // byte 3 keeps the copied value
    EXPECT_EQ(child.m_shPliesLeft, 3);
    EXPECT_TRUE(child.IsWhiteToMove());
    // The pass ends on the king's square: Black can no longer castle in this line.
    EXPECT_TRUE(parent.HasBlackCastlingRight(true));
    EXPECT_FALSE(child.HasBlackCastlingRight(true));
    EXPECT_FALSE(child.HasBlackCastlingRight(false));

    // With a search context the result word of the new ply is reset.
    TChessboard root = parent;
    TSearchContext context(&root);
    root.m_pSearchContext = &context;
    context.m_plyMoves.SetRepetitionWord(3, 77);
    TChessboard slot = root;
    slot.m_pParent = &root;
    ASSERT_EQ(MakeBlackNullMoveInPlace(slot), BLACK_MOVE_MADE);
    EXPECT_EQ(context.m_plyMoves.RepetitionWord(3), 0);
    root.m_pSearchContext = nullptr;

    const TChessboard checked = placement::Board("4k3/8/8/8/8/8/8/4R1K1", 4);
    TChessboard copy = checked;
    copy.m_pParent = &checked;
    const TChessboard before = copy;
    EXPECT_EQ(MakeBlackNullMoveInPlace(copy), BLACK_MOVE_REFUSED);
    EXPECT_TRUE(placement::SameBytes(copy, before));
}

TEST(MateAfterBlackPass, WhiteMatesInOneWhenBlackMayPass)
{
    struct Case {
        const char* placement;
        bool mate;
    };
    const Case cases[] = {
        {"7k/6pp/8/8/8/8/8/R5K1", true},  // Ra8 mates on the back rank
        {"7k/6p1/7p/8/8/8/8/R5K1", false}, // h7 is free after Ra8+
        {"8/8/8/8/8/5k2/8/R5K1", false},
    };
    for (const auto& c : cases) {
        TChessboard b = placement::Board(c.placement, 4);
        TSearchContext context(&b);
        b.m_pSearchContext = &context;
        const TChessboard before = b;
        EXPECT_EQ(IsMateInOneAfterBlackPass(b), c.mate) << c.placement;
        EXPECT_TRUE(placement::SameBytes(b, before)) << c.placement;
        const TChessboard& node = context.m_stacks.PlyStack()[4];
        EXPECT_EQ(node.m_pParent, &b);
        EXPECT_EQ(node.m_shPliesLeft, 3);
        EXPECT_EQ(node.m_LastMove.from, b.BlackKingSquare());
        EXPECT_EQ(node.m_LastMove.to, b.BlackKingSquare());
        b.m_pSearchContext = nullptr;
    }
}

TEST(MateAfterBlackPass, BlackInCheckLeavesEveryTriedPositionWithAParentAbove)
{
    // Black is in check from the bishop. The probe then works on an unchanged
    // copy; the trials it makes (castling among them, O-O gives check on the
    // f-file) must hang below that copy, never replace it: a copy that is its
    // own parent sends the castling-rook walk round for ever. Not a mate:
    // e7, e6, f7, g6 and g5 stay free.
    TChessboard b = placement::Board("8/8/5k2/8/3B4/8/8/4K2R", 4);
    TSearchContext context(&b);
    b.m_pSearchContext = &context;
    ASSERT_NE(b.m_chBlackKingChecker, NO_CHECKER);
    const TChessboard before = b;
    EXPECT_FALSE(IsMateInOneAfterBlackPass(b));
    EXPECT_TRUE(placement::SameBytes(b, before));
    for (int i = 0; i < TSearchContext::kPlyStackSize; ++i)
        EXPECT_NE(context.m_stacks.PlyStack()[i].m_pParent, &context.m_stacks.PlyStack()[i]) << i;
    b.m_pSearchContext = nullptr;
}

} // namespace
