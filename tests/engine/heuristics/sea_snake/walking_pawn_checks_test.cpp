// The walking-pawn tests of the Sea snake white node on small positions. Chess
// facts a row rests on (which pawn can take where, which black move checks)
// are checked against the legal move generator or the attack test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/heuristics/sea_snake/walking_pawn_checks.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "sea_snake_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;
using matesearch::TSearchSetup;

// Callers generate the moves inside the argument list. The generator has filled the array by the
// time this body runs, because arguments are evaluated before the call.
std::vector<std::string> Texts(const TMove* moves, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(MoveCoordinates(moves[i]));
    return texts;
}

// The white pawns that can legally take a black man on the square (a knight
// put there when it is empty): 255 none, the pawn's square, 64 two.
BYTE PawnCapturersByLegalMoves(const TChessboard& root, int target)
{
    // The man is put on a copy, so the root stays as the caller's snapshot recorded it.
    TChessboard b = root;
    // A pawn moves diagonally only to capture, so an empty target needs a black man on it before
    // the generator lists such a move. A bishop is used.
    if (b.m_aBoard[target] == PIECE_EMPTY)
        b.PutPiece(target, BLACK_BISHOP);
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(b, moves);
    BYTE found = NO_SQUARE;
    for (BYTE i = 0; i < n; ++i) {
        // Of the four promotions of one capture only the one to a queen is counted. Otherwise a
        // single pawn taking on the last rank would be found four times and reported as 64.
        if (moves[i].to != target || b.m_aBoard[moves[i].from] != WHITE_PAWN || moves[i].Promotion() > TYPE_QUEEN)
            continue;
        if (moves[i].Promotion() != 0 && moves[i].Promotion() != TYPE_QUEEN)
            continue;
        // The first capturer gives its square, a second turns the answer into 64, and a third
        // leaves it there. With pawns on b2 and d2 and target c3 the answer is 64.
        found = found == NO_SQUARE ? moves[i].from : BYTE{64};
    }
    return found;
}

} // namespace

// The answer for a square is compared with a count over the legal moves, so pins are judged by the
// move generator and not by a second copy of the rule.
TEST(WalkingPawnTests, ThePawnCapturerOfASquareIsTheOneThePinsLetTake)
{
    const char* fens[] = {
        "4k3/8/8/8/8/8/1P1P4/4K3 w - - 0 1",   // b2 and d2 both cover c3
        "4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1",    // d2 pinned by a5: it may take on c3 only
        "4k3/4r3/8/8/8/8/4P3/4K3 w - - 0 1",   // e2 pinned on its file: no capture
        "4k3/8/8/3p4/2P1P3/8/P6P/4K3 w - - 0 1" // several pawns, one black man
    };
    for (const char* fen : fens) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, fen, 5)) << fen;
        const TPositionSnapshot before(setup.root);
        for (int target = 0; target < 64; ++target) {
            const BYTE man = setup.root.m_aBoard[target];
            // A white man or a king cannot be taken, so these squares have no answer to compare.
            if (man != PIECE_EMPTY && (IsWhitePiece(man) || PieceType(man) == TYPE_KING))
                continue;
            const BYTE answer = FindWhitePawnCapturerOfSquare(setup.root, SquareFile(target), SquareRank(target));
            // Ranks count from 0. A white pawn stands on rank 1 at the lowest and takes one rank
            // ahead, so nothing below rank 2 can be its target.
            if (SquareRank(target) < 2) {
                EXPECT_EQ(answer, NO_SQUARE) << fen << " " << target;
                continue;
            }
            // The probe repeats the placing of the bishop to see whether that bishop itself gives
            // check. On h4 it would check Ke1 over g3 and f2 when both are empty, and the legal
            // moves would then answer a different question.
            TChessboard probe = setup.root;
            if (probe.m_aBoard[target] == PIECE_EMPTY)
                probe.PutPiece(target, BLACK_BISHOP);
            const int wk = probe.WhiteKingSquare();
            if (probe.IsSquareAttackedByBlack(SquareFile(wk), SquareRank(wk)))
                continue; // a check would bar captures the pins allow
            // Both sides use the same three kinds of answer: NO_SQUARE, the square of the one
            // capturer, or 64 for two.
            EXPECT_EQ(answer, PawnCapturersByLegalMoves(setup.root, target)) << fen << " square " << target;
        }
        EXPECT_TRUE(before.Matches(setup.root)) << fen;
    }
}

TEST(WalkingPawnTests, CapturesAreClassifiedByTheRetakeRisk)
{
    struct Case {
        const char* fen;
        const char* pawn;
        const char* target;
        const char* refused; // a refused pawn target, or ""
        BYTE expected;
        const char* why;
    };
    // The rows change one thing at a time. With d4xe5 and a black pawn on d6 the capture is
    // flagged; refusing d6 or adding a pawn on d7 makes it refused, and a white pawn on d2 behind
    // the capturer brings d7's case back to flagged. The last two rows do the same with a blocking
    // pawn on d5 and the helper c3.
    const Case cases[] = {
        {"4k3/6n1/5P2/8/8/8/8/4K3 w - - 0 1", "f6", "g7", "", kWalkingCaptureAccepted, "a capture onto the seventh rank"},
        {"4k3/p7/8/4n3/3P4/8/8/4K3 w - - 0 1", "d4", "e5", "", kWalkingCaptureAccepted, "no black pawn can retake"},
        {"4k3/8/3p4/4n3/3P4/8/8/4K3 w - - 0 1", "d4", "e5", "", kWalkingCaptureFlagged, "d6 retakes"},
        {"4k3/8/3p4/4n3/3P4/8/8/4K3 w - - 0 1", "d4", "e5", "d6", kWalkingCaptureRefused,
         "the retaking pawn is a refused target"},
        {"4k3/3p4/3p4/4n3/3P4/8/8/4K3 w - - 0 1", "d4", "e5", "", kWalkingCaptureRefused,
         "a second black pawn on the retaking file"},
        {"4k3/3p4/3p4/4n3/3P4/8/3P4/4K3 w - - 0 1", "d4", "e5", "", kWalkingCaptureFlagged,
         "a white pawn behind the capturer"},
        {"4k3/8/8/3pn3/3P4/8/8/4K3 w - - 0 1", "d4", "e5", "", kWalkingCaptureRefused,
         "a blocked pawn with nothing behind it"},
        {"4k3/8/8/3pn3/3P4/2P5/8/4K3 w - - 0 1", "d4", "e5", "", kWalkingCaptureFlagged,
         "a blocked pawn that c3 backs up"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5)) << c.why;
        // The refused target is stored in the search context and not passed to the classifier.
        // Each row has a new setup, so a refusal does not reach the next row.
        if (*c.refused != '\0')
            setup.context->m_seaSnakeState.RefuseSeaSnakePawnTarget(static_cast<BYTE>(Sq(c.refused)));
        // The capture itself is a legal move of the position.
        TMove moves[kMaxMoves];
        const std::vector<std::string> legal = Texts(moves, GenerateLegalWhiteMoves(setup.root, moves));
        const std::string capture = std::string(c.pawn) + c.target;
        EXPECT_NE(std::find(legal.begin(), legal.end(), capture), legal.end()) << c.why;
        const TPositionSnapshot before(setup.root);
        // Squares go in as file and rank, both from 0: d4 is 3, 3 and e5 is 4, 4.
        EXPECT_EQ(ClassifyWalkingPawnCapture(setup.root, SquareFile(Sq(c.pawn)), SquareRank(Sq(c.pawn)),
                                             SquareFile(Sq(c.target)), SquareRank(Sq(c.target))),
                  c.expected)
            << c.why;
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }
}

TEST(WalkingPawnTests, APawnWalksUnlessABlackPawnCanMeetIt)
{
    struct Case {
        const char* fen;
        const char* pawn;
        const char* lastMoveTo; // Black's last move, or ""
        bool bKept;
        bool bAdded;
        const char* why;
    };
    // The last three rows share the f6 pawn and a last move to b5, on the other side of d4. Alone,
    // the f6 pawn keeps d4 out of the set; g2, which covers f3, or a knight on f4 lets d4 in
    // again.
    const Case cases[] = {
        {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", "d4", "", false, true, "an open file"},
        {"4k3/8/3p4/8/3P4/8/8/4K3 w - - 0 1", "d4", "", false, false, "a black pawn ahead"},
        {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", "d4", "", true, false, "a kept white man"},
        {"4k3/8/5p2/8/3P4/8/8/4K3 w - - 0 1", "d4", "b5", false, false,
         "the f6 pawn comes down freely on the far side from b5"},
        {"4k3/8/5p2/8/3P4/8/6P1/4K3 w - - 0 1", "d4", "b5", false, true, "g2 can take the f6 pawn on its way"},
        {"4k3/8/5p2/8/3P1N2/8/8/4K3 w - - 0 1", "d4", "b5", false, true, "a knight stands in the f6 pawn's path"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5)) << c.why;
        // Just the target square of the last move is written. A row with an empty string keeps the
        // last move that the setup left.
        if (*c.lastMoveTo != '\0')
            setup.root.m_LastMove.to = static_cast<BYTE>(Sq(c.lastMoveTo));
        if (c.bKept)
            setup.context->m_seaSnakeState.KeepSeaSnakeWhiteManInPlace(static_cast<BYTE>(Sq(c.pawn)));
        // The snapshot comes after the last move has been written, so that change by the test is
        // not taken for one made by the call.
        const TPositionSnapshot before(setup.root);
        TSquareList24 walking;
        AddPawnToWalkingSet(setup.root, walking, SquareFile(Sq(c.pawn)), SquareRank(Sq(c.pawn)));
        EXPECT_EQ(walking.Contains(static_cast<BYTE>(Sq(c.pawn))), c.bAdded) << c.why;
        // The second call with the same pawn must leave the count at one, or at zero for a pawn
        // that was turned down.
        AddPawnToWalkingSet(setup.root, walking, SquareFile(Sq(c.pawn)), SquareRank(Sq(c.pawn)));
        EXPECT_EQ(walking.Count(), c.bAdded ? 1 : 0) << c.why << ": added once";
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }
}

TEST(WalkingPawnTests, APawnMoveThatOpensACheckOfThePendulumManIsRefused)
{
    // The bishop b1 is held by the pawn e4; once the pawn leaves, Bf5 checks Kh3
    // from the square diagonally in front of the pawn's origin.
    constexpr const char* kOpening = "k7/8/8/3n4/4P3/7K/8/1b6 w - - 0 1";
    struct Case {
        const char* fen;
        const char* move;
        const char* pendulumField1;
        bool bRefused;
        BYTE flag;
        const char* why;
    };
    // Once e4 is empty the bishop runs b1-c2-d3-e4-f5 and checks h3 over g4. Field f5 is one file
    // and one rank ahead of e4, which is what makes the first two rows refusals. In the third row
    // f5 is itself pendulum field 1, and in the fourth the light-squared bishop cannot attack a
    // king on g3, a dark square.
    const Case cases[] = {
        {kOpening, "e4d5", "a8", true, 1, "the capture opens b1-f5"},
        {kOpening, "e4e5", "a8", true, 1, "the push opens it as well"},
        {kOpening, "e4d5", "f5", false, 0, "a check from pendulum field 1 does not count"},
        {"k7/8/8/3n4/4P3/6K1/8/1b6 w - - 0 1", "e4d5", "a8", false, 0, "the bishop cannot reach the king's colour"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5)) << c.why;
        const TMove move = ParseCoordinates(c.move);
        // Only rows that expect the flag have a check to prove, so the others skip this part.
        if (c.flag != 0) {
            // The chess fact: after the pawn move Bf5 is a legal check.
            TChessboard* after = PrepareChildSlot(setup.root);
            TMove played = move;
            ASSERT_TRUE(MakeWhiteMove(*after, played)) << c.why;
            TMove replies[kMaxMoves];
            const std::vector<std::string> legal = Texts(replies, GenerateLegalBlackMoves(*after, replies));
            ASSERT_NE(std::find(legal.begin(), legal.end(), "b1f5"), legal.end()) << c.why;
            // The bishop's move is made by hand on a copy, clearing b1 and filling f5, and then
            // the king's square h3, file 7 and rank 2, is tested for attack.
            TChessboard checked = *after;
            checked.PutPiece(Sq("b1"), PIECE_EMPTY);
            checked.PutPiece(Sq("f5"), BLACK_BISHOP);
            ASSERT_TRUE(checked.IsSquareAttackedByBlack(7, 2)) << c.why;
        }
        // The mark lives in the context and is cleared before the call, so the value read
        // afterwards comes from this call.
        setup.context->m_seaSnakeState.ClearSeaSnakeFigureCheck();
        const TPositionSnapshot before(setup.root);
        // The start value is neither 0 nor 1, so a call that left the flag unwritten would fail
        // the comparison below.
        BYTE flag = 7;
        EXPECT_EQ(IsPawnCaptureRefusedByPendulumCheck(setup.root, SquareFile(move.from), SquareRank(move.from),
                                                      SquareFile(move.to), SquareRank(move.to),
                                                      static_cast<BYTE>(Sq("b1")), flag, nullptr,
                                                      static_cast<BYTE>(Sq(c.pendulumField1))),
                  c.bRefused)
            << c.why;
        EXPECT_EQ(flag, c.flag) << c.why;
        EXPECT_EQ(setup.context->m_seaSnakeState.SeaSnakeFigureCheck(), c.flag) << c.why;
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }

    // A check square the field set opens next to the king is one the king just
    // steps away from; closed, the same square counts.
    TSearchSetup setup;
    // Here the bishop runs c1-d2-e3-f4 and checks g3 from the square right next to the king. The
    // numbers 4, 3, 3, 4 in the calls stand for the capture e4xd5.
    ASSERT_TRUE(seasnake::SetUp(setup, "k7/8/8/3n4/4P3/6K1/8/2b5 w - - 0 1", 5));
    // A field with 1 is open to the king and one with 0 is closed. All start closed, and f4 is the
    // one that is switched.
    signed char fields[64] = {};
    BYTE flag = 0;
    const BYTE c1 = static_cast<BYTE>(Sq("c1"));
    fields[Sq("f4")] = 1; // Bf4 checks g3 from next to the king
    EXPECT_FALSE(IsPawnCaptureRefusedByPendulumCheck(setup.root, 4, 3, 3, 4, c1, flag, fields, NO_SQUARE));
    EXPECT_EQ(flag, 0);
    // Closing f4 is the one change between the two calls: the result stays false, but the flag
    // goes from 0 to 1. Callers therefore have to read the flag and the result separately.
    fields[Sq("f4")] = 0;
    EXPECT_FALSE(IsPawnCaptureRefusedByPendulumCheck(setup.root, 4, 3, 3, 4, c1, flag, fields, NO_SQUARE));
    EXPECT_EQ(flag, 1) << "f4 is not diagonally in front of e4, so the move is not refused, but the check counts";
    // The flag still holds 1 from the call before, so this also shows that a call without a
    // pendulum man writes 0 into it.
    EXPECT_FALSE(IsPawnCaptureRefusedByPendulumCheck(setup.root, 4, 3, 3, 4, NO_SQUARE, flag, fields, NO_SQUARE));
    EXPECT_EQ(flag, 0) << "no pendulum man";
}

TEST(WalkingPawnTests, PushesOfTheWalkingPawns)
{
    struct Case {
        const char* fen;
        std::vector<const char*> walking;
        std::vector<std::string> expected;
        const char* why;
    };
    // The order of the set matters in the last two rows. For b4 and g2 the push b4b5 is listed
    // first, g2g3 then goes ahead of it, and the double step g2g4 is added at the end. For b4 and
    // g7 the queen promotion goes ahead and the other three follow b4b5. With the king on e6,
    // d4-d5 would give up the cover of e5, so that push needs the knight on f3.
    const Case cases[] = {
        {"8/1P6/8/8/8/k7/8/4K3 w - - 0 1", {"b7"}, {"b7b8q", "b7b8r", "b7b8b", "b7b8n"}, "promotions, queen first"},
        {"4k3/8/8/8/8/8/2P5/4K3 w - - 0 1", {"c2"}, {"c2c3", "c2c4"}, "single push then double step"},
        {"8/8/4k3/8/3P4/8/8/4K3 w - - 0 1", {"d4"}, {}, "e5 next to the black king is covered by d4 alone"},
        {"8/8/4k3/8/3P4/5N2/8/4K3 w - - 0 1", {"d4"}, {"d4d5"}, "Nf3 covers e5 as well"},
        {"4k3/8/8/8/8/2p5/2P5/4K3 w - - 0 1", {"c2"}, {}, "a blocked pawn"},
        {"4k3/8/8/8/3p4/8/2P5/4K3 w - - 0 1", {"c2"}, {}, "d4 would take on c3 or in passing"},
        {"4k3/8/8/8/1P6/8/6P1/4K3 w - - 0 1", {"b4", "g2"}, {"g2g3", "b4b5", "g2g4"},
         "a later push goes to the front"},
        {"k7/6P1/8/8/1P6/8/8/K7 w - - 0 1", {"b4", "g7"}, {"g7g8q", "b4b5", "g7g8r", "g7g8b", "g7g8n"},
         "only the queen promotion goes to the front"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(seasnake::SetUp(setup, c.fen, 5)) << c.why;
        TSquareList24 walking;
        for (const char* s : c.walking)
            walking.AddUnique(static_cast<BYTE>(Sq(s)));
        // Every expected push is a legal move.
        TMove legalMoves[kMaxMoves];
        const std::vector<std::string> legal = Texts(legalMoves, GenerateLegalWhiteMoves(setup.root, legalMoves));
        for (const std::string& m : c.expected)
            EXPECT_NE(std::find(legal.begin(), legal.end(), m), legal.end()) << c.why << " " << m;
        const TPositionSnapshot before(setup.root);
        // The caller provides the room: kMaxPushesPerWalkingPawn entries for each of 23 pawns,
        // while a row here names two at most.
        TMove out[kMaxPushesPerWalkingPawn * 23];
        // No pendulum man, field set or pendulum field is passed, so the rows show the rules for
        // the pawns alone.
        const BYTE n = CollectWalkingPawnPushes(setup.root, walking, NO_SQUARE, out, nullptr, NO_SQUARE);
        EXPECT_EQ(Texts(out, n), c.expected) << c.why;
        EXPECT_TRUE(before.Matches(setup.root)) << c.why;
    }

    // Forbidden push squares and a push the pendulum man would punish.
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, "4k3/8/8/8/8/8/2P5/4K3 w - - 0 1", 5));
    // The forbidden square is read from the context. It removes the double step to c4 and leaves
    // the single push to c3, so one forbidden square does not drop the pawn.
    setup.context->m_seaSnakeState.ForbidSeaSnakePushSquare(static_cast<BYTE>(Sq("c4")));
    TSquareList24 walking;
    walking.AddUnique(static_cast<BYTE>(Sq("c2")));
    // The room is for one pawn, which is enough for both calls that use it, since each set holds a
    // single square.
    TMove out[kMaxPushesPerWalkingPawn];
    BYTE n = CollectWalkingPawnPushes(setup.root, walking, NO_SQUARE, out, nullptr, NO_SQUARE);
    EXPECT_EQ(Texts(out, n), std::vector<std::string>{"c2c3"});

    TSearchSetup opening;
    // The bishop line is the one from the test of opened checks, without the black knight: after
    // e4-e5 the bishop reaches f5 and checks h3 over g4.
    ASSERT_TRUE(seasnake::SetUp(opening, "k7/8/8/8/4P3/7K/8/1b6 w - - 0 1", 5));
    TSquareList24 e4;
    e4.AddUnique(static_cast<BYTE>(Sq("e4")));
    // Now the pendulum man's square b1 is passed, and the only push of e4 is left out because of
    // the check it opens.
    n = CollectWalkingPawnPushes(opening.root, e4, static_cast<BYTE>(Sq("b1")), out, nullptr, NO_SQUARE);
    EXPECT_EQ(n, 0) << "e4-e5 lets Bf5 check";
}

TEST(WalkingPawnTests, PawnCapturesAreOrderedSafestFirstAndIllegalMovesLast)
{
    // f2 is pinned by the bishop h4, so fxe3 is illegal; dxc5 takes on a file
    // pair without black pawns and no pawn can retake; dxe5 can be retaken by f6.
    constexpr const char* kFen = "4k3/8/5p2/2p1n3/3P3b/4n3/5P2/4K3 w - - 0 1";
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, kFen, 5));
    TMove legalMoves[kMaxMoves];
    const std::vector<std::string> legal = Texts(legalMoves, GenerateLegalWhiteMoves(setup.root, legalMoves));
    // These facts are checked first, because the expected order rests on three of the moves being
    // legal and f2e3 not being so.
    for (const char* m : {"d4c5", "d4e5", "e1e2"})
        ASSERT_NE(std::find(legal.begin(), legal.end(), m), legal.end()) << m;
    ASSERT_EQ(std::find(legal.begin(), legal.end(), "f2e3"), legal.end());

    // The moves start almost in reverse, with the illegal one first and the best one last, so the
    // expected order cannot come from leaving the list alone.
    TMove moves[] = {ParseCoordinates("f2e3"), ParseCoordinates("d4e5"), ParseCoordinates("e1e2"),
                     ParseCoordinates("d4c5")};
    const TPositionSnapshot before(setup.root);
    OrderWhitePawnCaptures(setup.root, moves, 4);
    EXPECT_TRUE(before.Matches(setup.root));
    // Lower keys come first: -15 for d4c5, 0 for the two in the middle and 127 for the illegal
    // move.
    EXPECT_EQ(MoveCoordinates(moves[0]), "d4c5");
    EXPECT_EQ(moves[0].key, -15);
    EXPECT_EQ(moves[1].key, 0);
    EXPECT_EQ(moves[2].key, 0);
    EXPECT_EQ(MoveCoordinates(moves[3]), "f2e3");
    EXPECT_EQ(moves[3].key, 127) << "an illegal move stays in the list, last";
    // The king move and the capture that f6 can retake share key 0. Their order is not fixed, so
    // either one is accepted.
    const std::vector<std::string> middle = {MoveCoordinates(moves[1]), MoveCoordinates(moves[2])};
    EXPECT_TRUE((middle == std::vector<std::string>{"d4e5", "e1e2"}) ||
                (middle == std::vector<std::string>{"e1e2", "d4e5"}));

    // No pawn can retake on a5, but b7 stands on the capturer's file.
    TSearchSetup second;
    // The capture b4xa5 is as free from retaking as d4xc5 above, but the black pawn on b7 weakens
    // its key from -15 to -10.
    ASSERT_TRUE(seasnake::SetUp(second, "4k3/1p6/8/n7/1P6/8/8/4K3 w - - 0 1", 5));
    // A list of one has nothing to reorder, yet its move must still get a key.
    TMove capture[] = {ParseCoordinates("b4a5")};
    OrderWhitePawnCaptures(second.root, capture, 1);
    EXPECT_EQ(capture[0].key, -10) << "b7 stands on the capturer's file; no pawn can retake on a5";
}
