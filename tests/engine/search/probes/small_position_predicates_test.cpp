// The small position questions other parts of the engine ask, on positions
// whose answers are worked out by hand in the comments.
#include <gtest/gtest.h>

#include "board/move_list.h"
#include "board/pawn_mobility.h"
#include "board/special_heuristics.h"
#include "engine/search/probes/small_position_predicates.h"
#include "engine/search/search_context.h"
#include "support/fen_position.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

// One man below the limit is enough. The limit 8 lies above the worth of the rook, but not above
// that of the queen or the king.
TEST(SmallPositionPredicates, CheaperPiece)
{
    TFenPosition p("7k/8/8/8/8/8/8/KQR5 w - - 0 1");
    const BYTE rook[] = {static_cast<BYTE>(Sq("c1"))};
    const BYTE queenAndKing[] = {static_cast<BYTE>(Sq("b1")), static_cast<BYTE>(Sq("a1"))};
    const BYTE empty[] = {static_cast<BYTE>(Sq("e4"))};
    // c1 is square 2, so the marked entry is 66, past the last square 63. The rook on c1 would
    // qualify, which shows that the entry is passed over and not read as c1.
    const BYTE marked[] = {static_cast<BYTE>(Sq("c1") + 64)};
    EXPECT_TRUE(HasPieceCheaperThan(*p, 1, rook, 8));
    EXPECT_FALSE(HasPieceCheaperThan(*p, 2, queenAndKing, 8));
    EXPECT_TRUE(HasPieceCheaperThan(*p, 1, empty, 8)) << "an empty square is worth 0";
    EXPECT_FALSE(HasPieceCheaperThan(*p, 1, marked, 8)) << "a marked entry is skipped";
    EXPECT_FALSE(HasPieceCheaperThan(*p, 0, rook, 8)) << "no entry";
}

// The rows fix the boundary: two moves are nearly trapped, three are not. A capture counts like a
// step to an empty square, so the white knight on c8 gives the queen a third move where the black
// one only blocked her. The rook in the last row has the same two moves, so the kind of man is
// tested too.
TEST(SmallPositionPredicates, NearlyTrappedBlackQueen)
{
    const TSquareCase cases[] = {
        {"q1n4k/1p6/p7/8/8/8/8/K7 b - - 0 1", "a8", true, "a7 and b8: two moves"},
        {"q2n3k/1p6/p7/8/8/8/8/K7 b - - 0 1", "a8", false, "a7, b8 and c8: three moves"},
        {"q1N4k/1p6/p7/8/8/8/8/K7 b - - 0 1", "a8", false, "a7, b8 and the capture on c8"},
        {"r1n4k/1p6/p7/8/8/8/8/K7 b - - 0 1", "a8", false, "a rook is no queen"},
    };
    for (const TSquareCase& c : cases)
        EXPECT_EQ(IsBlackQueenNearlyTrapped(*TFenPosition(c.fen), Sq(c.square)), c.expected) << c.why;
}

// The queen is put on the given square whether or not she could move there: a1 to g6 is no queen's
// move. A man already on the square counts as gone, and the square may be the queen's own.
TEST(SmallPositionPredicates, BlackKingFlightWithTheQueenMoved)
{
    const TSquareCase cases[] = {
        {"7k/8/8/8/8/8/8/Q6K b - - 0 1", "g6", false, "from g6 the queen covers g8, g7 and h7"},
        {"7k/8/8/8/8/8/8/Q6K b - - 0 1", "f6", true, "from f6 g8 stays free"},
        {"7k/8/8/8/8/8/8/Q6K b - - 0 1", "a1", true, "the queen where it stands"},
        {"7k/8/6p1/8/8/8/8/Q6K b - - 0 1", "g6", false, "the queen placed over the pawn g6"},
    };
    for (const TSquareCase& c : cases) {
        TFenPosition p(c.fen);
        const TPositionSnapshot before(*p);
        EXPECT_EQ(HasBlackKingFlightWithQueenOn(*p, Sq(c.square)), c.expected) << c.why;
        // This matters most in the last row, where the queen stood in for the pawn: afterwards the
        // pawn has to be back on g6 and the queen on a1.
        EXPECT_TRUE(before.Matches(*p)) << c.why;
    }
}

// A pinned pawn may still move along the pin line. In the third row c6xd5 stays on the diagonal
// from a8, while c5 and the capture on b5 would leave it; with the bishop on e4 instead, d5 is
// empty and only those two are left.
TEST(SmallPositionPredicates, BlackPawnCanMove)
{
    const TSquareCase cases[] = {
        {"4k3/4p3/8/8/8/8/8/K7 b - - 0 1", "e7", true, "a free step"},
        {"4k3/8/8/4p3/8/8/8/K3R3 b - - 0 1", "e5", true, "pinned along its file, it still steps"},
        {"k7/8/2p5/1N1B4/8/8/8/K7 b - - 0 1", "c6", true, "pinned on the diagonal, it takes the pinner d5"},
        {"k7/8/2p5/1N6/4B3/8/8/K7 b - - 0 1", "c6", false, "pinned on the diagonal: neither c5 nor b5"},
        {"k7/8/8/8/8/8/4p3/K3N3 b - - 0 1", "e2", false, "blocked by the knight e1, nothing to take"},
    };
    for (const TSquareCase& c : cases)
        EXPECT_EQ(CanBlackPawnMove(*TFenPosition(c.fen), Sq(c.square)), c.expected) << c.why;
}

TEST(SmallPositionPredicates, BlackPawnTakesEnPassant)
{
    // The first two rows end with the same men on the same squares, so only the move just played
    // tells them apart. The knight on e3 blocks the step forward, which leaves en passant as the
    // one possible move. In the third row that capture would take both pawns off the fourth rank
    // at once, with nothing left between the rook h4 and the king a4.
    const TMoveCase cases[] = {
        {"k7/8/8/8/4p3/4N3/3P4/K7 w - - 0 1", "d2d4", true, "e4 takes d4 en passant"},
        {"k7/8/8/8/4p3/3PN3/8/K7 w - - 0 1", "d3d4", false, "a single step gives no en passant"},
        {"8/8/8/8/k3p2R/4N3/3P4/K7 w - - 0 1", "d2d4", false, "taking d4 would open the fourth rank to the rook h4"},
    };
    for (const TMoveCase& c : cases) {
        TFenPosition p(c.fen);
        TChessboard* after = matesearch::Play(*p, c.move);
        ASSERT_NE(after, nullptr) << c.move;
        EXPECT_EQ(CanBlackPawnMove(*after, Sq("e4")), c.expected) << c.why;
    }
}

// Three things must hold together: the heuristic flag, a count that reaches the entry, and an
// entry equal to the square the last move went to. The steps build on each other: the count goes
// back to 1 before the entry is emptied, or the last answer would be false because of the count.
TEST(SmallPositionPredicates, LastMoveToABlockingFigureSquare)
{
    TFenPosition p("k7/8/8/4n3/8/8/8/K7 w - - 0 1");
    p->m_LastMove = TMove{static_cast<BYTE>(Sq("f7")), static_cast<BYTE>(Sq("e5")), 0, 0};
    p->m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("e5"));
    p->m_pSearchContext->m_unblockState.SetBlockingFigureCount(1);
    EXPECT_FALSE(IsLastMoveToBlockingFigureSquare(*p)) << "SH_DONTLETFIGUREUNBLOCK is off";
    p->m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    EXPECT_TRUE(IsLastMoveToBlockingFigureSquare(*p));
    p->m_pSearchContext->m_unblockState.SetBlockingFigureCount(0);
    EXPECT_FALSE(IsLastMoveToBlockingFigureSquare(*p)) << "the record lists no figure";
    p->m_pSearchContext->m_unblockState.SetBlockingFigureCount(1);
    p->m_aBlockingFigureSquares[0] = NO_SQUARE;
    EXPECT_FALSE(IsLastMoveToBlockingFigureSquare(*p)) << "an empty entry";
}

TEST(SmallPositionPredicates, WhiteMovesBreakingPins)
{
    // The rook e8 pins the knight e2 (every jump leaves the file) in the first
    // position and the rook e3 (its file moves stay) in the second; the bishop c1
    // is free. The kept moves are the legal ones.
    struct Case {
        const char* fen;
        const char* pinned;
        int kept;
    };
    const Case cases[] = {
        {"k3r3/8/8/8/8/8/4N3/2B1K3 w - - 0 1", "e2", 0},
        {"k3r3/8/8/8/8/4R3/8/2B1K3 w - - 0 1", "e3", 6},
    };
    for (const Case& c : cases) {
        TFenPosition position(c.fen);
        for (const char* man : {c.pinned, "c1"}) {
            TMove moves[kMaxMovesPerMan];
            const BYTE n = position->GenerateWhitePieceMoves(Sq(man), moves);
            TMove legal[kMaxMovesPerMan];
            // Both filters work on the array they are given, so the full legal filter gets its own
            // copy, made before either has run.
            std::copy(moves, moves + n, legal);
            const BYTE nLegal = position->FilterLegalWhiteMoves(legal, n);
            const BYTE kept = DropWhiteMovesBreakingPins(*position, moves, n);
            ASSERT_EQ(kept, nLegal) << man;
            // The table's figure is for the pinned man only. The rook e3 keeps e2, e4, e5, e6, e7
            // and the capture on e8, which makes 6.
            if (man == c.pinned) {
                EXPECT_EQ(kept, c.kept) << man;
            }
            // The kept moves must stand at the front of the array in the same order as the legal
            // ones; equal counts alone would not show that.
            for (BYTE i = 0; i < kept; ++i)
                EXPECT_EQ(moves[i], legal[i]) << man;
        }
    }
    // Under SH_SINGLEQUEENMATE the full filter also drops the king's steps into
    // check (d1 and d2, which the rook d8 covers).
    TFenPosition p("k2rr3/8/8/8/8/4R3/8/2B1K3 w - - 0 1");
    TMove kingMoves[kMaxMovesPerMan];
    BYTE n = p->GenerateWhitePieceMoves(Sq("e1"), kingMoves);
    EXPECT_EQ(DropWhiteMovesBreakingPins(*p, kingMoves, n), n) << "the plain form tests pins only";
    p->m_dwSpecialHeuristics |= SH_SINGLEQUEENMATE;
    n = p->GenerateWhitePieceMoves(Sq("e1"), kingMoves);
    TMove legal[kMaxMovesPerMan];
    std::copy(kingMoves, kingMoves + n, legal);
    const BYTE nLegal = p->FilterLegalWhiteMoves(legal, n);
    // Of the king's steps d1, d2, e2, f1 and f2 three remain: the rook e3 shields e2 from the rook
    // e8.
    EXPECT_EQ(nLegal, n - 2);
    EXPECT_EQ(DropWhiteMovesBreakingPins(*p, kingMoves, n), nLegal);
}

TEST(SmallPositionPredicates, PromotionWithSafeCheck)
{
    struct Case {
        const char* fen;
        const char* pawn;
        const char* target;
        bool expected;
        const char* why;
    };
    // The pawn must be able to make the move, the new piece must check, and Black must not be able
    // to take it. In the fourth row the pawn itself stands between b8 and the king on b1, so the
    // line has to be judged with b7 empty.
    const Case cases[] = {
        {"7k/1P6/8/8/8/8/8/K7 w - - 0 1", "b7", "b8", true, "a check along the eighth rank"},
        {"8/1Pk5/8/8/8/8/8/K7 w - - 0 1", "b7", "b8", false, "b8 next to the king and not defended"},
        {"8/BPk5/8/8/8/8/8/K7 w - - 0 1", "b7", "b8", true, "the bishop a7 defends b8"},
        {"8/1P6/8/8/8/8/8/1k4K1 w - - 0 1", "b7", "b8", true, "down the b-file once the pawn is lifted"},
        {"7r/1P6/8/8/8/8/8/1k4K1 w - - 0 1", "b7", "b8", false, "the rook h8 takes on b8"},
        {"7k/1P6/8/8/8/8/8/K6r w - - 0 1", "b7", "b8", false, "White is in check from h1"},
        {"8/1P5k/8/8/8/8/8/K7 w - - 0 1", "b7", "b8", false, "b8 is on no line with h7"},
        {"7k/KP5r/8/8/8/8/8/8 w - - 0 1", "b7", "b8", false, "the pawn is pinned on the seventh rank"},
        {"r6k/1P6/8/8/8/8/8/K7 w - - 0 1", "b7", "a8", true, "taking the rook a8 checks along the eighth rank"},
    };
    for (const Case& c : cases) {
        TFenPosition p(c.fen);
        const TPositionSnapshot before(*p);
        EXPECT_EQ(CanWhitePromoteWithSafeCheck(*p, SquareFile(Sq(c.pawn)), SquareRank(Sq(c.pawn)), SquareFile(Sq(c.target)),
                                               SquareRank(Sq(c.target))),
                  c.expected)
            << c.why;
        EXPECT_TRUE(before.Matches(*p)) << c.why;
    }
}

TEST(SmallPositionPredicates, WhitePieceTakesOnASquare)
{
    // Pawns are left out although they attack the square too: in the second row it is the added
    // knight that turns the answer. The square may be empty or hold a black man, but not a white
    // one.
    const TSquareCase cases[] = {
        {"k7/8/8/3n4/4P3/8/8/K7 w - - 0 1", "d5", false, "only the pawn e4 attacks the knight"},
        {"k7/8/8/3n4/4PN2/8/8/K7 w - - 0 1", "d5", true, "the knight f4 takes"},
        {"k7/8/8/8/8/8/8/K2R4 w - - 0 1", "d5", true, "an empty square the rook d1 bears on"},
        {"k7/8/8/8/8/8/8/K2R4 w - - 0 1", "e5", false, "an empty square no piece bears on"},
        {"k7/8/8/3N4/8/8/8/K2R4 w - - 0 1", "d5", false, "a white man stands there"},
        {"k7/8/8/3n4/8/8/8/K2R3r w - - 0 1", "d5", false, "White is in check from h1"},
        {"k7/8/8/3n4/8/8/3R4/3K4 w - - 0 1", "d5", true, "the rook d2 stands on its king's file"},
    };
    for (const TSquareCase& c : cases)
        EXPECT_EQ(CanWhitePieceTakeOnSquare(*TFenPosition(c.fen), SquareFile(Sq(c.square)), SquareRank(Sq(c.square))), c.expected)
            << c.why;
}

TEST(SmallPositionPredicates, WhitePieceBearingOnASquare)
{
    struct Case {
        const char* fen;
        const char* square;
        const char* found; // nullptr: none
    };
    // The rook d1 bears on d4 in the first two rows as well, so these rows pin down which piece is
    // reported when several qualify.
    const Case cases[] = {
        {"k7/8/8/8/8/5N2/8/K2R4 w - - 0 1", "d4", "f3"}, // knights first
        {"k7/8/8/8/8/8/8/K2R2Q1 w - - 0 1", "d4", "g1"}, // the queen before the rook
        {"k7/8/8/8/8/8/3P4/K2R4 w - - 0 1", "d4", nullptr}, // the pawn d2 shuts the rook off; pawns do not count
        {"1k6/8/8/8/8/8/6B1/K7 w - - 0 1", "d5", "g2"},
    };
    for (const Case& c : cases)
        for (const bool bLists : {true, false}) {
            TFenPosition p(c.fen);
            // Each position is asked with the piece-square lists marked valid and marked invalid;
            // both ways must name the same piece, so a change to the search order has to be made
            // in both.
            p->m_bPieceSquaresValid = bLists ? 1 : 0;
            BYTE out[2] = {0xEE, 0xEE};
            const bool bFound = FindWhitePieceAttackingSquare(*p, SquareFile(Sq(c.square)), SquareRank(Sq(c.square)), out);
            ASSERT_EQ(bFound, c.found != nullptr) << c.fen << (bLists ? " lists" : " scan");
            if (bFound) {
                EXPECT_EQ(MakeSquare(out[0], out[1]), Sq(c.found)) << c.fen << (bLists ? " lists" : " scan");
            }
        }
}
