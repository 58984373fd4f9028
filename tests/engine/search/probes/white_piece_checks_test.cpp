// Checking moves of one white man played on the child slots, and the
// blocking-figure list of the search context. Every answer is worked out by
// hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/heuristics/mate_patterns/forcing_predicates.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/search/probes/white_piece_checks.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// A root of a mate in 3 (5 plies) with the FEN's side to move.
struct TRoot : matesearch::TSearchSetup {
    explicit TRoot(const std::string& fen)
    {
        EXPECT_TRUE(SetUp(fen, 3, 1)) << fen;
        if (fen.find(" b ") != std::string::npos)
            root.m_shPliesLeft = root.m_shPliesAtStart = problem->m_shStartPlies = 6;
    }
};

} // namespace

TEST(WhitePieceChecks, SafeCheckWorkedExamples)
{
    struct Case {
        const char* fen;
        const char* man;
        bool expected;
    };
    const Case cases[] = {
        // The knight's only check lands on f6, which the g7 pawn guards...
        {"4k3/6p1/8/8/6N1/8/8/4K3 w - - 0 1", "g4", false},
        // ...from e4 it also checks from the free d6.
        {"4k3/6p1/8/8/4N3/8/8/4K3 w - - 0 1", "e4", true},
        // The same with Black to move: asked after Black's pass.
        {"4k3/6p1/8/8/4N3/8/8/4K3 b - - 0 1", "e4", true},
        {"4k3/6p1/8/8/6N1/8/8/4K3 b - - 0 1", "g4", false},
        // Rook checks from e7 next to the king: safe only while the white king guards e7.
        {"1n2k3/R7/4K3/8/8/8/8/8 w - - 0 1", "a7", true},
        {"1n2k3/R7/8/4K3/8/8/8/8 w - - 0 1", "a7", false},
        // The double step checks d5; the d4 pawn takes it en passant...
        {"8/7B/8/3k4/3p4/8/4P3/4K3 w - - 0 1", "e2", false},
        // ...unless that capture uncovers the rook on d1.
        {"8/7B/8/3k4/3p4/8/4P3/3RK3 w - - 0 1", "e2", true},
        // Castling short puts the rook on f1 against the king on f8.
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1", true},
        // In check the king does not castle, and its plain steps check nothing.
        {"4rk2/8/8/8/8/8/8/4K2R w K - 0 1", "e1", false},
        // An empty square and a black man have no checking moves.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d4", false},
        {"4k3/8/8/8/3n4/8/8/4K3 w - - 0 1", "d4", false},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = r.root;
        EXPECT_EQ(HasWhitePieceSafeMove(r.root, Sq(c.man)), c.expected) << c.fen << " " << c.man;
        EXPECT_EQ(HasWhitePieceSafeMoveForDefenceSearch(r.root, Sq(c.man)), c.expected) << c.fen << " " << c.man;
        EXPECT_EQ(0, std::memcmp(&before, &r.root, sizeof before)) << "the position is left as it was";
    }
}

TEST(WhitePieceChecks, AnyCheckAndTheCountOfSafeChecks)
{
    // The g4 knight checks from f6 even though the pawn takes it there.
    TRoot knight("4k3/6p1/8/8/6N1/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(HasWhitePieceCheckingMove(knight.root, Sq("g4")));
    EXPECT_EQ(HasWhitePieceSafeMoveForRelaxation(knight.root, Sq("g4")), 0);
    // A push to e8 checks as a queen and as a rook: two safe candidates.
    TRoot pawn("7k/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(HasWhitePieceSafeMoveForRelaxation(pawn.root, Sq("e7")), 2);
    // The e4 knight: d6 and f6 check, only d6 is safe.
    TRoot two("4k3/6p1/8/8/4N3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(HasWhitePieceSafeMoveForRelaxation(two.root, Sq("e4")), 1);
    TRoot none("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_TRUE(HasWhitePieceCheckingMove(none.root, Sq("a1")));
    EXPECT_FALSE(HasWhitePieceCheckingMove(none.root, Sq("e1")));
}

// Ra8+ Kh7 Ra1 Kh8 twice over: the rook's only check, Ra8+, brings back the
// positions four and eight plies up, so the defence-search form skips it
// while the base form takes it (the king on h8 cannot reach a8). The first
// earlier equal position alone decides: when its plies left do not count (set
// here above the stipulation's, which no search path makes), the check stays
// a candidate, although the older equal position would count.
TEST(WhitePieceChecks, TheDefenceSearchFormSkipsACheckByItsFirstRepeatedPosition)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/8/R6K w - - 0 1", 6, 1));
    TChessboard* pos = &setup.root;
    std::vector<TChessboard*> line{pos};
    for (const char* move : {"a1a8", "h8h7", "a8a1", "h7h8", "a1a8", "h8h7", "a8a1", "h7h8"}) {
        pos = matesearch::Play(*pos, move);
        ASSERT_NE(pos, nullptr) << move;
        line.push_back(pos);
    }
    EXPECT_TRUE(HasWhitePieceSafeMove(*pos, Sq("a1")));
    EXPECT_FALSE(HasWhitePieceSafeMoveForDefenceSearch(*pos, Sq("a1")));
    // The position after the second Ra8+ (four plies above the check's) no longer counts.
    TChessboard* first = line[5];
    ASSERT_EQ(first->m_aBoard[Sq("a8")], WHITE_ROOK);
    first->m_shPliesLeft = static_cast<WORD>(setup.problem->m_shStartPlies + 1);
    EXPECT_TRUE(HasWhitePieceSafeMoveForDefenceSearch(*pos, Sq("a1")));
}

TEST(BlockingFigures, RemovingEntriesKeepsTheThreeArraysInStep)
{
    TRoot r("n3k2n/8/8/8/8/8/8/4K3 w - - 0 1");
    TSearchContext& ctx = *r.context;
    const BYTE listed[3] = {56, 63, 20};
    ctx.m_unblockState.SetBlockingFigureCount(3);
    for (int i = 0; i < 3; ++i) {
        ctx.m_unblockState.SetBlockingFigureSquare(i, listed[i]);
        ctx.m_unblockState.SetBlockingFigureRootSquare(i, static_cast<BYTE>(listed[i] + 100));
        r.root.m_aBlockingFigureSquares[i] = static_cast<BYTE>(listed[i] + 1);
    }
    RemoveBlockingFigureEntry(r.root, 0, nullptr);
    EXPECT_EQ(ctx.m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(ctx.m_unblockState.BlockingFigureSquares()[0], 63);
    EXPECT_EQ(ctx.m_unblockState.BlockingFigureSquares()[1], 20);
    EXPECT_EQ(ctx.m_unblockState.BlockingFigureRootSquares()[0], 163);
    EXPECT_EQ(r.root.m_aBlockingFigureSquares[1], 21);
    // The last entry: only the count moves; a caller's own count leaves the context's alone.
    BYTE own = 2;
    RemoveBlockingFigureEntry(r.root, 1, &own);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(ctx.m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(ctx.m_unblockState.BlockingFigureSquares()[1], 20);
    // A count above the list's eight entries is read as eight, and zero stays zero.
    ctx.m_unblockState.SetBlockingFigureCount(200);
    RemoveBlockingFigureEntry(r.root, 7, nullptr);
    EXPECT_EQ(ctx.m_unblockState.BlockingFigureCount(), 7);
    ctx.m_unblockState.SetBlockingFigureCount(0);
    RemoveBlockingFigureEntry(r.root, 0, nullptr);
    EXPECT_EQ(ctx.m_unblockState.BlockingFigureCount(), 0);

    // Knights a8 and h8 both three steps from the king on e8: the first listed goes.
    BYTE squares[3] = {56, 63, 4};
    BYTE count = 3;
    RemoveFarthestBlackKnightEntry(r.root, squares, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(squares[0], 63);
    EXPECT_EQ(squares[1], 4);
    BYTE noKnights[1] = {4};
    BYTE one = 1;
    RemoveFarthestBlackKnightEntry(r.root, noKnights, &one);
    EXPECT_EQ(one, 1);
}

TEST(BlockingFigures, EnclosureAfterAWhiteMove)
{
    // Listed: the queen on a8 behind a7, b7 and b8, and the knight on h8 behind f7 and g6.
    TRoot r("nnk4n/pp3p2/6p1/8/8/8/8/4K3 w - - 0 1");
    TSearchContext& ctx = *r.context;
    ctx.m_unblockState.SetBlockingFigureCount(2);
    ctx.m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("a8")));
    ctx.m_unblockState.SetBlockingFigureSquare(1, static_cast<BYTE>(Sq("h8")));
    r.root.m_aBoard[Sq("a8")] = BLACK_QUEEN;
    r.root.m_nBlackQueens = 1;
    r.root.m_nBlackKnights = 2;
    TChessboard after = r.root;
    after.m_pParent = nullptr; // the root itself: the trace follows no move
    after.m_aBlockingFigureSquares[0] = after.m_aBlockingFigureSquares[1] = 0xEE;
    // A move next to the knight only: the test stops at once.
    after.m_LastMove = TMove{4, static_cast<BYTE>(Sq("g7")), 0, 0};
    EXPECT_FALSE(AreBlockingFiguresStillEnclosed(after));
    EXPECT_EQ(after.m_aBlockingFigureSquares[0], 0xEE);
    // A move next to the queen (diagonally): the squares are traced, and every wall holds.
    after.m_LastMove = TMove{4, static_cast<BYTE>(Sq("b7")), 0, 0};
    EXPECT_TRUE(AreBlockingFiguresStillEnclosed(after));
    EXPECT_EQ(after.m_aBlockingFigureSquares[0], Sq("a8"));
    EXPECT_EQ(after.m_aBlockingFigureSquares[1], Sq("h8"));
    // With the b7 pawn gone the queen's wall has a gap.
    after.m_aBoard[Sq("b7")] = PIECE_EMPTY;
    EXPECT_FALSE(AreBlockingFiguresStillEnclosed(after));
    ctx.m_unblockState.SetBlockingFigureCount(0);
    EXPECT_FALSE(AreBlockingFiguresStillEnclosed(after));

    // Figures next to a square along their own lines; the listed one on the square is ignored.
    ctx.m_unblockState.SetBlockingFigureCount(2);
    EXPECT_TRUE(IsSquareNearListedPiece(after, Sq("a7")));  // the queen, straight
    EXPECT_TRUE(IsSquareNearListedPiece(after, Sq("g6")));  // the knight, a jump
    EXPECT_FALSE(IsSquareNearListedPiece(after, Sq("h7"))); // next to the knight, no jump
    EXPECT_FALSE(IsSquareNearListedPiece(after, Sq("a8")));
}

TEST(BlockingFigures, StillBlockedCountsAtAndBelowTheRoot)
{
    TRoot r("nqbk4/ppp5/8/8/8/8/8/4K3 w - - 0 1");
    TSearchContext& ctx = *r.context;
    ctx.m_unblockState.SetBlockingFigureCount(1);
    ctx.m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("b8")));
    ctx.m_immobilityState.SetStillBlockedCounts(1, 3, 0, 0); // the root answers what was stored, without looking
    EXPECT_EQ(CountStillBlockedBlackQueens(r.root), 1);
    EXPECT_EQ(CountStillBlockedBlackRooks(r.root), 3);
    // One ply down: the queen still walled in counts; once taken it does not.
    TChessboard* child = PrepareChildSlot(r.root);
    TMove quiet{4, 5, 0, 0};
    ASSERT_TRUE(MakeWhiteMove(*child, quiet));
    EXPECT_EQ(CountStillBlockedBlackQueens(*child), 1);
    EXPECT_EQ(CountStillBlockedBlackRooks(*child), 0);
    TChessboard taken = *child;
    taken.m_LastMove = TMove{4, static_cast<BYTE>(Sq("b8")), 0, 0};
    EXPECT_EQ(CountStillBlockedBlackQueens(taken), 0);
}

TEST(PawnRaces, PromotionInTimeAndSoon)
{
    // g8 free and unguarded; or guarded but with a black rook on h8 to take.
    TRoot free("k7/6P1/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_TRUE(CanWhitePawnPromoteInTime(free.root, Sq("g7")));
    TRoot take("k6r/6P1/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_TRUE(CanWhitePawnPromoteInTime(take.root, Sq("g7")));
    // One free black knight: too many for "in time", not for "soon".
    TRoot knight("8/8/8/3P4/8/k6K/8/7n w - - 0 1");
    EXPECT_FALSE(CanWhitePawnPromoteInTime(knight.root, Sq("d5")));
    EXPECT_TRUE(CanWhitePawnPromoteSoon(knight.root, Sq("d5")));
    // With one ply left the square rule lets no pawn below the seventh rank through.
    matesearch::TSearchSetup one;
    ASSERT_TRUE(one.SetUp("8/8/4P3/8/8/k6K/8/8 w - - 0 1", 1, 1));
    EXPECT_FALSE(CanWhitePawnPromoteInTime(one.root, Sq("e6")));
}

TEST(PawnRaces, MobileBlackPawnsAndThreats)
{
    // c5 pushes; d4 is blocked by d3 with nothing to take; f5, pinned by the bishop
    // on g4 against the king on d7, cannot push but takes the bishop along the pin line.
    TRoot r("8/3k4/8/2p2p2/3p2B1/3P4/8/K7 w - - 0 1");
    EXPECT_EQ(CountMobileBlackPawns(r.root, NO_SQUARE), 2);
    EXPECT_EQ(CountMobileBlackPawns(r.root, Sq("c5")), 1);
    // The pawn that just moved to e5 attacks the knight on d4.
    TRoot moved("k7/8/8/4p3/3N4/8/8/K7 w - - 0 1");
    moved.root.m_LastMove = TMove{static_cast<BYTE>(Sq("e7")), static_cast<BYTE>(Sq("e5")), 0, 0};
    EXPECT_TRUE(DoesMovedBlackPawnThreatenWhitePiece(moved.root));
    moved.root.m_LastMove.to = static_cast<BYTE>(Sq("a8"));
    EXPECT_FALSE(DoesMovedBlackPawnThreatenWhitePiece(moved.root));
}

TEST(ForcingTests, MateInTwoAfterBlackPass)
{
    // After a pass, Rc8 mates: a threat whatever the plies left.
    TRoot threat("k7/7p/1K6/8/8/8/8/2R5 b - - 0 1");
    EXPECT_TRUE(IsMateInTwoAfterBlackPass(threat.root));
    TRoot none("k7/7p/1K6/8/8/8/8/8 b - - 0 1");
    EXPECT_FALSE(IsMateInTwoAfterBlackPass(none.root));
    // In check Black cannot pass.
    TRoot check("k7/7p/1K6/8/8/8/8/R7 b - - 0 1");
    EXPECT_FALSE(IsMateInTwoAfterBlackPass(check.root));
}

TEST(ForcingTests, WhiteKingRelocation)
{
    // Already two steps from d4: nothing moves.
    TRoot far("7k/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_TRUE(MoveWhiteKingAwayFromSquare(far.root, 3, 3));
    EXPECT_EQ(far.root.WhiteKingSquare(), Sq("a1"));
    // The black queen on b3 holds a2, b1 and b2: the king on a1 stays.
    TRoot boxed("7k/8/8/8/8/1q6/8/K7 w - - 0 1");
    EXPECT_FALSE(StepWhiteKingToSafeSquare(boxed.root, 0, 0));
    EXPECT_EQ(boxed.root.m_aBoard[Sq("a1")], WHITE_KING);
    // No neighbour of e1 stands two steps from e2.
    TRoot near("7k/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(MoveWhiteKingAwayFromSquare(near.root, 4, 1));
    EXPECT_EQ(near.root.WhiteKingSquare(), Sq("e1"));
    // One step off its own square: d1 comes first in file order.
    TRoot step("7k/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(StepWhiteKingToSafeSquare(step.root, 4, 0));
    EXPECT_EQ(step.root.WhiteKingSquare(), Sq("d1"));
    EXPECT_EQ(step.root.m_aBoard[Sq("e1")], PIECE_EMPTY);
}
