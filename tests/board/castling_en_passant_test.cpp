/*
 * Checks castling rights, en passant squares, en passant captures that uncover a king, and the
 * path test with a man placed for the moment. Rights depend on the moves played, so those tests
 * build a chain of boards in which each node points to its parent, then question a node of the
 * chain. A root has no such history: its castling rights follow from the men at home, and it gives
 * no en passant square even when a double step is recorded as its last move. The exposure and path
 * tests need a single board and also check that it comes back unchanged.
 */
#include <gtest/gtest.h>

#include <deque>

#include "board/castling_en_passant.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {


// A line of play from a root: each move is made on a copy that points to its
// parent, as the searches do (no castling or en passant captures needed here).
struct Line {
    // A deque keeps its elements in place on push_back, so the parent pointers and the references
    // returned by Play stay valid as the line grows. A vector could reallocate and leave them
    // dangling.
    std::deque<TChessboard> nodes;

    explicit Line(const TChessboard& root) { nodes.push_back(root); }

    // Moves whatever stands on the from square without checking legality or the side to move.
    TChessboard& Play(const char* from, const char* to)
    {
        const TChessboard& parent = nodes.back();
        TChessboard child = parent;
        child.m_pParent = &parent;
        const int f = Sq(from);
        const int t = Sq(to);
        // With from equal to to, the second assignment would wipe the man off the board, so a pass
        // leaves the men alone and is recorded just as the last move.
        if (f != t) {
            child.m_aBoard[t] = child.m_aBoard[f];
            child.m_aBoard[f] = PIECE_EMPTY;
        }
        child.m_LastMove = TMove{static_cast<BYTE>(f), static_cast<BYTE>(t), 0, 0};
        child.m_shPliesLeft = static_cast<WORD>(parent.m_shPliesLeft - 1);
        child.ValidatePosition(false);
        // The next node's parent must be this stored copy, not the local child, which dies on
        // return.
        nodes.push_back(child);
        return nodes.back();
    }
};

// Filled by position in the tests, so the order matters: king side before queen side, White before
// Black.
struct Rights {
    bool whiteKing, whiteQueen, blackKing, blackQueen;
};

void ExpectRights(const TChessboard& b, Rights r, const char* what)
{
    EXPECT_EQ(b.HasWhiteCastlingRight(true), r.whiteKing) << what;
    EXPECT_EQ(b.HasWhiteCastlingRight(false), r.whiteQueen) << what;
    EXPECT_EQ(b.HasBlackCastlingRight(true), r.blackKing) << what;
    EXPECT_EQ(b.HasBlackCastlingRight(false), r.blackQueen) << what;
}

const char* const kCastlingRoot = "r3k2r/8/8/8/8/8/8/R3K2R";

TEST(CastlingRights, EveryCastlingWithMenAtHomeCountsInTheRoot)
{
    const TChessboard root = placement::Board(kCastlingRoot);
    ExpectRights(root, {true, true, true, true}, "root");
    EXPECT_TRUE(root.CanWhiteCastle(true));
    EXPECT_TRUE(root.CanWhiteCastle(false));
    EXPECT_TRUE(root.CanBlackCastle(true));
    EXPECT_TRUE(root.CanBlackCastle(false));
    ExpectRights(placement::Board("r3k3/8/8/8/8/8/8/4K2R"), {true, false, false, true}, "one rook each");
    ExpectRights(placement::Board("r2k3r/8/8/8/8/8/8/R3K2R"), {true, true, false, false}, "black king off e8");
}

// At the end the men stand exactly as in the root, so the lost rights can come from the move
// history alone: a1 costs White the queen side, h8 costs Black the king side.
TEST(CastlingRights, RookThatLeftAndCameBackLosesItsCastling)
{
    Line line(placement::Board(kCastlingRoot));
    line.Play("a1", "a2");
    line.Play("h8", "h7");
    line.Play("a2", "a1");
    const TChessboard& last = line.Play("h7", "h8");
    ExpectRights(last, {true, false, false, true}, "after Ra1-a2, Rh8-h7, Ra2-a1, Rh7-h8");
    EXPECT_FALSE(last.CanBlackCastle(true));
    EXPECT_FALSE(last.CanWhiteCastle(false));
}

// A king move from e1 to e1 changes no square, yet it costs White both castlings like any other
// king move.
TEST(CastlingRights, KingNullMoveEndsOnItsHomeSquare)
{
    Line line(placement::Board(kCastlingRoot));
    const TChessboard& afterPass = line.Play("e1", "e1");
    ExpectRights(afterPass, {false, false, true, true}, "after White's pass");
    const TChessboard& afterBlack = line.Play("a8", "b8");
    ExpectRights(afterBlack, {false, false, true, false}, "after Ra8-b8");
}

// What counts is that h1 was empty in the root; the rook standing there now brings no right.
TEST(CastlingRights, RookArrivingAtHomeDuringTheLineDoesNotCount)
{
    Line line(placement::Board("4k3/8/8/8/8/8/7R/4K3"));
    const TChessboard& b = line.Play("h2", "h1");
    EXPECT_EQ(b.m_aBoard[Sq("h1")], WHITE_ROOK);
    EXPECT_FALSE(b.HasWhiteCastlingRight(true));
}

TEST(CastlingRights, CastlingNeedsEmptySafeSquaresAndNoCheck)
{
    struct Case {
        const char* placement;
        bool kingSide, queenSide;
    };
    // On the queen side the king crosses d1 and lands on c1, while b1 is crossed by the rook
    // alone. So an attack on b1 does no harm, but a man on b1 still blocks the castling.
    const Case cases[] = {
        {"4k3/8/8/4q3/8/8/8/R3K2R", false, false}, // in check
        {"4kr2/8/8/8/8/8/8/R3K2R", false, true},   // f1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R", false, true},  // g1 attacked
        {"1r2k3/8/8/8/8/8/8/R3K2R", true, true},   // only b1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R", true, false},  // c1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R", true, false},   // d1 attacked
        {"4k3/8/8/8/8/8/8/RN2K1NR", false, false}, // men in between
        {"4k3/8/8/8/8/8/8/R3KB1R", false, true},
    };
    for (const auto& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        EXPECT_EQ(b.CanWhiteCastle(true), c.kingSide) << c.placement;
        EXPECT_EQ(b.CanWhiteCastle(false), c.queenSide) << c.placement;
    }
    const TChessboard black = placement::Board("r3k2r/8/8/8/8/8/8/3RK3", 4); // d8 attacked
    EXPECT_TRUE(black.CanBlackCastle(true));
    EXPECT_FALSE(black.CanBlackCastle(false));
}

TEST(EnPassantRights, OnlyRightAfterADoubleStepAndNeverInTheRoot)
{
    const TChessboard root = placement::Board("4k3/8/8/8/3p4/8/4P3/4K3");
    EXPECT_EQ(root.GetBlackEnPassantSquare(), -1);
    {
        Line line(root);
        EXPECT_EQ(line.Play("e2", "e4").GetBlackEnPassantSquare(), Sq("e3"));
        // The right lasts a single ply: once Black has moved the king, the last move is no longer
        // the double step.
        EXPECT_EQ(line.Play("e8", "d8").GetBlackEnPassantSquare(), -1);
    }
    {
        Line line(root);
        EXPECT_EQ(line.Play("e2", "e3").GetBlackEnPassantSquare(), -1);
    }
    // The same double step recorded in a root position gives no right.
    TChessboard arisen = placement::Board("4k3/8/8/8/3pP3/8/8/4K3", 4);
    arisen.m_LastMove = TMove{static_cast<BYTE>(Sq("e2")), static_cast<BYTE>(Sq("e4")), 0, 0};
    EXPECT_EQ(arisen.GetBlackEnPassantSquare(), -1);

    Line black(placement::Board("4k3/3p4/8/4P3/8/8/8/4K3", 4));
    EXPECT_EQ(black.Play("d7", "d5").GetWhiteEnPassantSquare(), Sq("d6"));
}

TEST(EnPassantExposure, CapturesThatUncoverTheKing)
{
    struct Case {
        const char* placement; // after the double step
        const char* from;
        const char* to;
        bool black;
        BYTE exposes;
    };
    const Case cases[] = {
        // Both pawns leave the fourth rank: the rook on a4 reaches the king on h4.
        {"8/8/8/8/R2Pp2k/8/8/4K3", "e4", "d3", true, 1},
        {"8/8/8/8/3Pp2k/8/8/4K3", "e4", "d3", true, 0},
        // The capturer is pinned by the bishop on h1 and leaves the diagonal ...
        {"8/1k6/8/8/3Pp3/8/8/4K2B", "e4", "d3", true, 1},
        // ... or stays on it.
        {"8/1k6/8/8/4pP2/8/8/4K2B", "e4", "f3", true, 0},
        // The taken pawn was the only shield on the diagonal g1-a7.
        {"8/k7/8/8/3Pp3/8/8/4K1B1", "e4", "d3", true, 1},
        {"8/k7/8/8/3Pp3/8/5P2/4K1B1", "e4", "d3", true, 0},
        // White twin: the rook on h5 reaches the king on a5.
        {"8/8/8/K2pP2r/8/8/8/4k3", "e5", "d6", false, 1},
        {"8/8/8/K2pP3/8/8/8/4k3", "e5", "d6", false, 0},
        {"8/8/8/3pP3/8/8/8/B3K1k1", "e5", "d6", false, 0},
    };
    for (const auto& c : cases) {
        TChessboard b = placement::Board(c.placement, c.black ? 4 : 5);
        // The capture is tried on a board that is not const, so a byte comparison afterwards shows
        // whether any man was left moved or missing.
        const TChessboard before = b;
        // The move does not name the pawn taken: it stands on the file of the to square and the
        // rank of the from square, so e4 to d3 removes the man on d4.
        const TMove move{static_cast<BYTE>(Sq(c.from)), static_cast<BYTE>(Sq(c.to)), 0, 0};
        const BYTE result = c.black ? b.DoesBlackEnPassantExposeKing(move) : b.DoesWhiteEnPassantExposeKing(move);
        EXPECT_EQ(result, c.exposes) << c.placement;
        EXPECT_TRUE(placement::SameBytes(b, before)) << c.placement;
    }
}

TEST(PathTest, ManPlacedForTheTestIsAlwaysRemoved)
{
    TChessboard b = placement::Board("4k3/8/8/8/8/8/8/R3K3");
    // The path runs from a1 to e1, whose ends hold the rook and the king, so men on the end
    // squares do not block it. A pawn on e4 lies off the path, one on c1 lies between the ends.
    EXPECT_TRUE(b.IsPathClearWithManPlaced(0, 0, 4, 0, WHITE_PAWN, Sq("e4")));
    EXPECT_EQ(b.m_aBoard[Sq("e4")], PIECE_EMPTY);
    EXPECT_FALSE(b.IsPathClearWithManPlaced(0, 0, 4, 0, WHITE_PAWN, Sq("c1")));
    EXPECT_EQ(b.m_aBoard[Sq("c1")], PIECE_EMPTY);
    EXPECT_FALSE(b.IsPathClearWithManPlaced(4, 7, 0, 3, BLACK_PAWN, Sq("c6"))); // e8-a4 diagonal
    EXPECT_EQ(b.m_aBoard[Sq("c6")], PIECE_EMPTY);
    EXPECT_TRUE(b.IsPathClearWithManPlaced(4, 0, 4, 1, BLACK_PAWN, Sq("c6"))); // neighbours
    // Squares on no common line are refused instead of walked off the board.
    const TChessboard before = b;
    // From c1 to b8 is one file and seven ranks, neither a straight line nor a diagonal.
    EXPECT_FALSE(b.IsPathClearWithManPlaced(2, 0, 1, 7, BLACK_PAWN, Sq("d4")));
    EXPECT_TRUE(placement::SameBytes(b, before));
}

} // namespace
