// Worked examples of the position predicates: reach in one move, white
// officers en prise, exchange and promotion values, small patterns, pawn
// bands and square-list tools. Each answer is worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "board/black_attack_reach.h"
#include "board/black_exits.h"
#include "board/capture_values.h"
#include "board/pawn_bands.h"
#include "board/small_patterns.h"

namespace {

// The position of a FEN without search context; the side to move of the FEN.
// Every worked position is one a game reaches.
TChessboard FromFen(const char* fen) { return placement::FromFen(fen); }

} // namespace

TEST(BlackAttackAfterOneMove, WorkedExamples)
{
    struct Case {
        const char* fen;
        const char* man; // nullptr: the whole side
        const char* target;
        bool expected;
    };
    const Case cases[] = {
        // The king two files away steps onto a free, unguarded common neighbour...
        {"8/8/8/3k4/8/8/8/7K b - - 0 1", "d5", "f5", true},
        // ...not when White guards all of them; next to the target it gives nothing.
        {"8/8/8/3k4/8/8/8/4R2K b - - 0 1", "d5", "f5", false},
        {"8/8/8/3k4/8/8/8/7K b - - 0 1", "d5", "e5", false},
        // Castling short puts the rook on f8, which sees f5 down the open file.
        {"4k2r/8/8/8/8/8/8/4K3 b k - 0 1", "e8", "f5", true},
        {"4k2r/5p2/8/8/8/8/8/4K3 b k - 0 1", "e8", "f5", false},
        // A rook already on the target's open file gives nothing; a bishop or queen does.
        {"7k/8/8/r7/8/8/8/7K b - - 0 1", "a5", "a1", false},
        {"7k/8/8/8/8/2b5/8/7K b - - 0 1", "c3", "a1", true},
        {"7k/8/8/8/3q4/8/8/7K b - - 0 1", "d4", "a4", true},
        // One white man between the rook and the target: the capture; two: nothing.
        {"7k/8/8/r1N5/8/8/8/7K b - - 0 1", "a5", "e5", true},
        {"7k/8/8/r1NP4/8/8/8/7K b - - 0 1", "a5", "e5", false},
        // A bishop in front of a black rook uncovers it along the rank.
        {"7k/8/8/8/r1b5/8/8/7K b - - 0 1", "c4", "h4", true},
        // A pawn on the second rank promotes to a piece that sees the target...
        {"K6k/8/8/8/8/8/3p4/8 b - - 0 1", "d2", "h1", true},
        {"K6k/8/8/8/8/8/3p4/8 b - - 0 1", "d2", "e3", true},
        // ...but a promotion onto the target itself does not count.
        {"K6k/8/8/8/8/8/3p4/8 b - - 0 1", "d2", "d1", false},
        // A pinned pawn takes the pinning bishop along the pin line and then attacks g3.
        {"8/8/3k4/4p3/5B2/8/8/K7 b - - 0 1", "e5", "g3", true},
        {"8/8/3k4/4p3/5B2/8/8/K7 b - - 0 1", nullptr, "g3", true},
        // No black man but the king, which stands on the target.
        {"8/8/8/8/8/8/8/k6K b - - 0 1", nullptr, "a1", false},
        // A knight pinned to its king does not move, alone or for the whole side.
        {"8/8/8/8/k1n1R3/8/8/7K b - - 0 1", "c4", "f1", false},
        {"8/8/8/8/k1n1R3/8/8/7K b - - 0 1", nullptr, "f1", false},
        {"8/8/8/8/k1n5/8/8/7K b - - 0 1", "c4", "f1", true},
    };
    for (const Case& c : cases) {
        const TChessboard b = FromFen(c.fen);
        const int t = Sq(c.target);
        const bool answer = c.man != nullptr ? CanBlackPieceReachSquareInTwoMoves(b, Sq(c.man), t)
                                             : CanBlackAttackSquareInOneMove(b, SquareFile(t), SquareRank(t));
        EXPECT_EQ(answer, c.expected) << c.fen << " " << (c.man ? c.man : "side") << " -> " << c.target;
    }
}

TEST(WhiteOfficerEnPrise, WorkedExamples)
{
    struct Case {
        const char* fen;
        const char* expected; // nullptr: none
    };
    const Case cases[] = {
        {"7k/8/8/4p3/3Q4/8/8/3R3K w - - 0 1", "d4"},  // a pawn attacks the queen
        {"3q2k1/8/8/8/3Q4/4P3/8/7K w - - 0 1", nullptr}, // queen against defended queen
        {"7k/6R1/8/8/8/8/8/K7 w - - 0 1", "g7"},       // the king takes an unguarded rook
        {"7k/6R1/8/8/8/8/1B6/K7 w - - 0 1", nullptr},  // ...not a guarded one
        {"7k/1b6/8/8/4N3/5K2/8/8 w - - 0 1", nullptr}, // the king guards against one attacker
        {"4r2k/1b6/8/8/4N3/5K2/8/8 w - - 0 1", "e4"},  // ...not against two
        {"4k3/8/4b3/8/2N5/8/8/4R2K w - - 0 1", nullptr}, // a bishop pinned off its line
        {"k7/8/2b5/8/4B3/8/8/7K w - - 0 1", "e4"},     // a bishop pinned along its line
        {"7k/8/8/4p3/3Q1R2/8/8/7K w - - 0 1", "d4"},   // queen first, before the rook
        {"7k/8/8/2p1p3/1N1N4/8/8/7K w - - 0 1", "b4"}, // two knights: the lower square
        {"7k/8/8/8/8/8/8/7K w - - 0 1", nullptr},
    };
    for (const Case& c : cases) {
        const TChessboard b = FromFen(c.fen);
        EXPECT_EQ(FindWhitePieceEnPrise(b), c.expected ? Sq(c.expected) : NO_SQUARE) << c.fen;
    }
}

TEST(ExchangeValues, LastMovedBlackManEnPrise)
{
    // A black knight that has just taken a white queen on d5, attacked by a pawn.
    TChessboard parent = FromFen("7k/8/5n2/3Q4/4P3/8/8/7K b - - 0 1");
    TChessboard took = FromFen("7k/8/8/3n4/4P3/8/8/7K w - - 0 1");
    took.m_pParent = &parent;
    took.m_LastMove = TMove{static_cast<BYTE>(Sq("f6")), static_cast<BYTE>(Sq("d5")), 0, 0};
    EXPECT_FALSE(IsLastMovedBlackPieceEnPrise(took));
    // The same knight coming from f6 onto an empty d5 hangs to the pawn.
    TChessboard quiet = FromFen("7k/8/5n2/8/4P3/8/8/7K b - - 0 1");
    took.m_pParent = &quiet;
    EXPECT_TRUE(IsLastMovedBlackPieceEnPrise(took));

    // A rook attacked only by the white king, defended by a bishop pinned on
    // the d-file: not en prise; without the bishop and its pinning rook it is.
    TChessboard before = FromFen("3k4/4r3/3b1K2/8/8/8/8/3R4 b - - 0 1");
    TChessboard rook = FromFen("3k4/8/3b1K2/4r3/8/8/8/3R4 w - - 0 1");
    rook.m_pParent = &before;
    rook.m_LastMove = TMove{static_cast<BYTE>(Sq("e7")), static_cast<BYTE>(Sq("e5")), 0, 0};
    EXPECT_FALSE(IsLastMovedBlackPieceEnPrise(rook));
    TChessboard bare = FromFen("3k4/8/5K2/4r3/8/8/8/8 w - - 0 1");
    TChessboard bareBefore = FromFen("3k4/4r3/5K2/8/8/8/8/8 b - - 0 1");
    bare.m_pParent = &bareBefore;
    bare.m_LastMove = rook.m_LastMove;
    EXPECT_TRUE(IsLastMovedBlackPieceEnPrise(bare));
    // The legal-move generator agrees: the pinned bishop still guards e5.
    const auto takesOnE5 = [](const TChessboard& board) {
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalWhiteMoves(board, moves);
        for (BYTE i = 0; i < n; ++i)
            if (moves[i].to == Sq("e5"))
                return true;
        return false;
    };
    EXPECT_FALSE(takesOnE5(rook));
    EXPECT_TRUE(takesOnE5(bare));
}

TEST(ExchangeValues, BestBlackCaptureAndPromotion)
{
    struct Case {
        const char* fen;
        int capture;
        int promotion;
    };
    const Case cases[] = {
        // Double check: only the king's captures count, and it has none (the rook's
        // capture of the knight does not count).
        {"4k3/8/r2N4/8/8/8/8/4R2K b - - 0 1", 0, 0},
        // An undefended queen next to the checked king.
        {"4k3/3Q4/8/8/8/8/8/K7 b - - 0 1", 9, 0},
        // White to move: Black's best capture is the hanging rook.
        {"4k3/8/8/8/3r4/8/3R4/K7 w - - 0 1", 5, 0},
        // A free push to a queen (8), and a capture of a rook onto a free square (5 + 8).
        {"4k3/8/8/8/8/8/3p4/K7 b - - 0 1", 0, 8},
        {"7k/8/8/8/8/8/3p4/K3R3 b - - 0 1", 5, 13},
    };
    for (const Case& c : cases) {
        TChessboard b = FromFen(c.fen);
        EXPECT_EQ(GetBestBlackCaptureValue(b), c.capture) << c.fen;
        EXPECT_EQ(GetBestBlackPromotionValue(b), c.promotion) << c.fen;
    }
}

TEST(ExchangeValues, WhitePromotionRecords)
{
    struct Case {
        const char* fen;
        BYTE sound;
        BYTE gain;
    };
    const Case cases[] = {
        {"7k/2P5/8/8/8/8/8/4K3 w - - 0 1", 1, 8},  // nobody can take the new queen
        {"7r/2P5/B7/8/8/8/8/k3K3 w - - 0 1", 1, 4}, // rook takes, bishop takes back
        {"7r/2Pk4/B7/8/8/8/8/4K3 w - - 0 1", 1, 1}, // rook and king against the bishop
        {"7r/2P5/8/8/8/8/8/k3K3 w - - 0 1", 0, 0},  // rook takes, nobody takes back
    };
    for (const Case& c : cases) {
        TChessboard b = FromFen(c.fen);
        BYTE record[2] = {9, 9};
        EvaluateWhitePromotion(b, record, 2, 6, 2, 7);
        EXPECT_EQ(record[0], c.sound) << c.fen;
        EXPECT_EQ(record[1], c.gain) << c.fen;
    }
    TChessboard b = FromFen("7k/8/8/8/8/8/3p4/K3R3 b - - 0 1");
    BYTE record[2] = {9, 9};
    EvaluateBlackPromotionSafety(b, record, 3, 1, 3, 0);
    EXPECT_EQ(record[0], 0) << "the rook on e1 takes on d1";
    EvaluateBlackPromotionSafety(b, record, 3, 1, 4, 0);
    EXPECT_EQ(record[0], 1) << "taking the rook leaves nothing to take back";
    EXPECT_EQ(GetCheapestWhiteAttackerCode(b, 3, 0), WHITE_ROOK);
}

TEST(SmallPatterns, PinLinesToTheBlackKing)
{
    struct Case {
        const char* fen;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        // The black man on the square is pinned by the slider first beyond it.
        {"4k3/8/4n3/4R3/8/8/8/K7 w - - 0 1", "e6", true},
        {"4k3/8/8/4N3/8/8/8/K7 w - - 0 1", "e6", false}, // a knight first beyond
        {"4k3/8/8/4p3/8/8/8/K7 w - - 0 1", "e6", false}, // a black man first beyond
        {"4k3/8/2n5/1B6/8/8/8/K7 w - - 0 1", "c6", true},
        {"4k3/8/8/1R6/8/8/8/K7 w - - 0 1", "c6", false}, // a rook on a diagonal
        {"4k3/8/4n3/4R3/8/8/8/K7 w - - 0 1", "e8", false}, // the king's own square
        {"4k3/4n3/8/4R3/8/8/8/K7 w - - 0 1", "e6", false}, // not open to the king
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOnPinLineToBlackKing(FromFen(c.fen), Sq(c.square)), c.expected) << c.fen << " " << c.square;
}

TEST(SmallPatterns, MirrorWithSwappedColoursTwiceIsTheSameBoard)
{
    TChessboard b = FromFen("r3k2r/pp3ppp/8/3Q4/8/8/PPP2PPP/R3K2R w - - 0 1");
    const TChessboard original = b;
    MirrorBoardSwapColours(b);
    EXPECT_EQ(b.m_aBoard[Sq("e8")], BLACK_KING);
    EXPECT_EQ(b.m_aBoard[Sq("e1")], WHITE_KING);
    EXPECT_EQ(b.m_aBoard[Sq("d4")], BLACK_QUEEN);
    EXPECT_EQ(b.m_aBoard[Sq("a7")], BLACK_PAWN);
    MirrorBoardSwapColours(b);
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ(b.m_aBoard[s], original.m_aBoard[s]) << s;
}

TEST(SmallPatterns, BlackQueenOnTheLastMovesDiagonal)
{
    // The queen on d5 sees f3, where the last move came from; the knight takes it.
    TChessboard b = FromFen("7k/8/8/3q4/8/2N5/8/K7 w - - 0 1");
    b.m_LastMove = TMove{static_cast<BYTE>(Sq("f3")), static_cast<BYTE>(Sq("g2")), 0, 0};
    EXPECT_TRUE(IsCapturableBlackQueenOnLastFromDiagonal(b));
    b.m_LastMove.from = static_cast<BYTE>(Sq("f4"));
    EXPECT_FALSE(IsCapturableBlackQueenOnLastFromDiagonal(b));
    TChessboard free = FromFen("7k/8/8/3q4/8/8/8/K7 w - - 0 1");
    free.m_LastMove = TMove{static_cast<BYTE>(Sq("f3")), static_cast<BYTE>(Sq("g2")), 0, 0};
    EXPECT_FALSE(IsCapturableBlackQueenOnLastFromDiagonal(free));
}

TEST(SmallPatterns, PawnBoxesAndBands)
{
    const TChessboard b = FromFen("4k3/8/2p5/8/8/5P2/8/4K3 w - - 0 1");
    EXPECT_TRUE(HasWhitePawnInBox(b, 4, 1, 6, 3));
    EXPECT_FALSE(HasWhitePawnInBox(b, 0, 0, 4, 7));
    EXPECT_TRUE(HasBlackPawnInFileBand(b, 1, 5, 3));
    EXPECT_FALSE(HasBlackPawnInFileBand(b, 1, 6, 3));
    EXPECT_FALSE(HasBlackPawnInFileBand(b, 3, 0, 7));
}

TEST(SmallPatterns, HemmedInWhiteMen)
{
    // The bishop on b2: a3, c1 and c3 are white, a1 is an unguarded dead end by the black king.
    EXPECT_TRUE(IsWhitePieceHemmedIn(FromFen("7K/8/8/8/8/P1P5/1B6/1kN5 w - - 0 1"), Sq("b2")));
    EXPECT_FALSE(IsWhitePieceHemmedIn(FromFen("7K/8/8/8/8/PNP5/1B6/1kN5 w - - 0 1"), Sq("b2")));
    // A rook in a corner between two white men; with one side open it is free.
    EXPECT_TRUE(IsWhitePieceHemmedIn(FromFen("k7/8/8/8/8/8/P7/RN5K w - - 0 1"), Sq("a1")));
    EXPECT_FALSE(IsWhitePieceHemmedIn(FromFen("k7/8/8/8/8/8/P7/R6K w - - 0 1"), Sq("a1")));
    // The knight on b1 on the king's rank, pinned by the rook on a1: no unpinned knight reaches c3.
    EXPECT_FALSE(HasUnpinnedWhiteKnightReachingSquare(FromFen("7k/8/8/8/8/8/8/rN2K3 w - - 0 1"), 2, 2));
    EXPECT_TRUE(HasUnpinnedWhiteKnightReachingSquare(FromFen("7k/8/8/8/4K3/8/8/rN6 w - - 0 1"), 2, 2));
}

TEST(PawnBands, WorkedExamples)
{
    // White pawn d4: black pawns beside it or one rank ahead on a next file do not count.
    EXPECT_EQ(CountBlackPawnsInPawnPath(FromFen("4k3/8/8/4p3/2pP4/8/8/4K3 w - - 0 1"), 3, 3), 0);
    EXPECT_EQ(CountBlackPawnsInPawnPath(FromFen("4k3/8/2pp4/8/3P4/8/8/4K3 w - - 0 1"), 3, 3), 2);
    EXPECT_EQ(CountBlackPawnsInPawnPath(FromFen("7k/3P4/8/8/8/8/8/4K3 w - - 0 1"), 3, 6), 0);
    const TChessboard band = FromFen("4k3/2p5/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(HasBlackPawnInFrontBand(band, 3, 3));
    EXPECT_FALSE(HasBlackPawnInFrontBand(band, 3, 6));
    EXPECT_FALSE(HasBlackPawnInFrontBand(band, 3, 7));
    EXPECT_TRUE(HasFreePawnPairBesideBlackKing(FromFen("3k4/8/2P1P3/8/8/8/8/K7 w - - 0 1")));
    EXPECT_FALSE(HasFreePawnPairBesideBlackKing(FromFen("k7/8/1P6/8/8/8/8/K7 w - - 0 1")));
    EXPECT_FALSE(HasFreePawnPairBesideBlackKing(FromFen("3k4/8/2P1P3/8/8/8/8/K6N w - - 0 1")));
    // The d7 pawn promotes beside d8 and e7; not beside e7 when a man holds d8.
    EXPECT_EQ(FindWhitePawnPromotingBeside(FromFen("k7/3P4/8/8/8/8/8/K7 w - - 0 1"), Sq("d8")), Sq("d7"));
    EXPECT_EQ(FindWhitePawnPromotingBeside(FromFen("k7/3P4/8/8/8/8/8/K7 w - - 0 1"), Sq("e7")), Sq("d7"));
    EXPECT_EQ(FindWhitePawnPromotingBeside(FromFen("k2N4/3P4/8/8/8/8/8/K7 w - - 0 1"), Sq("e7")), 0);
    EXPECT_EQ(FindWhitePawnPromotingBeside(FromFen("k7/3P4/8/8/8/8/8/K7 w - - 0 1"), Sq("e8")), 0);
}

TEST(PawnBands, LinePiecesShieldsAndFlanks)
{
    // The knight on e6 shields the black king on e8 from the rook on e2.
    const TChessboard b = FromFen("4k3/8/4n3/8/8/8/4R3/K7 w - - 0 1");
    EXPECT_TRUE(IsShieldingBlackKingFromLinePiece(b, 4, 5, 4, 1));
    EXPECT_FALSE(IsShieldingBlackKingFromLinePiece(FromFen("4k3/4p3/4n3/8/8/8/4R3/K7 w - - 0 1"), 4, 5, 4, 1));
    // A blocked black pawn that cannot take shields nothing on the rank; one that can take does.
    EXPECT_FALSE(IsShieldingBlackKingFromLinePiece(FromFen("8/R2p3k/3P4/8/8/8/8/K7 w - - 0 1"), 3, 6, 0, 6));
    EXPECT_TRUE(IsShieldingBlackKingFromLinePiece(FromFen("8/R2p3k/3PN3/8/8/8/8/K7 w - - 0 1"), 3, 6, 0, 6));
    // The rook on d4 aiming along the rank at h4: its flanks d3 and d5 are white men.
    EXPECT_TRUE(AreLinePieceFlanksClosed(FromFen("k7/8/8/3P4/3R3p/3P4/8/K7 w - - 0 1"), 3, 3, 7, 3));
    EXPECT_FALSE(AreLinePieceFlanksClosed(FromFen("k7/8/8/8/3R3p/3P4/8/K7 w - - 0 1"), 3, 3, 7, 3));
}

TEST(SquareListTools, SortByDistanceAndInnerSquares)
{
    TSquareList24 list;
    for (const char* s : {"a1", "e6", "c4", "d6", "e4"})
        list.AddUnique(static_cast<BYTE>(Sq(s)));
    SortSquareListByDistance(list, Sq("e4"));
    // Keys 16 * king distance + dx + dy: e4 0; e6 (0, 2) and c4 (2, 0) 34 in list order; d6 (1, 2) 35; a1 71.
    const std::vector<int> expected = {Sq("e4"), Sq("e6"), Sq("c4"), Sq("d6"), Sq("a1")};
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list[i], expected[i]) << i;

    const TChessboard b = FromFen("N3k2N/8/2N5/8/8/8/1N6/N3K2N w - - 0 1");
    TSquareList65 inner;
    CollectInnerSquaresOfPiece(b.m_aBoard, inner, WHITE_KNIGHT);
    ASSERT_EQ(inner.Count(), 2);
    EXPECT_EQ(inner[0], Sq("b2"));
    EXPECT_EQ(inner[1], Sq("c6"));

    TSquareList65 near;
    for (const char* s : {"a1", "c3", "e3"})
        near.AddUnique(static_cast<BYTE>(Sq(s)));
    EXPECT_EQ(NearestSquareInList(near, Sq("d4")), Sq("c3")) << "ties go to the earlier";
    EXPECT_EQ(NearestSquareInList(TSquareList65{}, Sq("d4")), NO_SQUARE);

    std::vector<TSquareList24> table;
    InitSquareListTable(table);
    ASSERT_EQ(table.size(), 64u);
    EXPECT_EQ(table.capacity(), 64u);
    for (const auto& l : table)
        EXPECT_EQ(l.Count(), 0);
}

TEST(SquareListTools, PieceDescriptors)
{
    const TChessboard b = FromFen("k7/8/8/3r4/2b5/8/8/K7 w - - 0 1");
    TPieceLocator list;
    list.bListMode = 1;
    list.piece = BLACK_ROOK;
    list.candidates.AddUnique(static_cast<BYTE>(Sq("c4")));
    list.candidates.AddUnique(static_cast<BYTE>(Sq("d5")));
    EXPECT_EQ(b.FindPieceSquareByDescriptor(list), Sq("d5"));
    list.piece = BLACK_QUEEN;
    EXPECT_EQ(b.FindPieceSquareByDescriptor(list), NO_SQUARE);

    // The bishop stepped diagonally from b3 next to A = b3 and shares B's file (c8).
    TPieceLocator pair;
    pair.piece = BLACK_BISHOP;
    pair.squareA = static_cast<BYTE>(Sq("b3"));
    pair.squareB = static_cast<BYTE>(Sq("c8"));
    EXPECT_EQ(b.FindPieceSquareByDescriptor(pair), Sq("c4"));
    // The rook stepped straight from d4 and shares neither the file nor the rank of B = a8.
    pair.piece = BLACK_ROOK;
    pair.squareA = static_cast<BYTE>(Sq("d4"));
    pair.squareB = static_cast<BYTE>(Sq("a8"));
    EXPECT_EQ(b.FindPieceSquareByDescriptor(pair), Sq("d5"));
    pair.squareA = static_cast<BYTE>(Sq("h1"));
    EXPECT_EQ(b.FindPieceSquareByDescriptor(pair), NO_SQUARE);
}

TEST(BlackExits, RookAndQueenWaysOut)
{
    // A white rook next to the black rook is a way out even when defended.
    EXPECT_EQ(CountBlackRookExits(FromFen("rR6/8/7k/8/8/8/8/1R5K w - - 0 1"), Sq("a8"), 0), 2);
    // Along the eighth rank the rook counts as soon as c8 is free of black men; the queen
    // walks on over the guarded c8 and stops uncounted at the guarded knight on d8.
    EXPECT_EQ(CountBlackRookExits(FromFen("r2N4/pp2B3/7k/8/8/8/8/2R4K w - - 0 1"), Sq("a8"), 0), 1);
    EXPECT_EQ(CountBlackQueenExits(FromFen("q2N4/pp2B3/7k/8/8/8/8/2R4K w - - 0 1"), Sq("a8"), 0), 0);
    // Without the knight and the bishop the queen walks over c8 to the unguarded d8.
    EXPECT_EQ(CountBlackQueenExits(FromFen("q7/pp6/7k/8/8/8/8/2R4K w - - 0 1"), Sq("a8"), 0), 1);
    // The excluded direction (file step +1, rank step 0) and, for the queen, its opposite.
    EXPECT_EQ(CountBlackQueenExits(FromFen("q7/pp6/7k/8/8/8/8/2R4K w - - 0 1"), Sq("a8"), 0x0001), 0);
}

TEST(BlackExits, MovesBringingAManToBearOnASquare)
{
    TChessboard b = FromFen("5b1k/8/8/8/8/8/7K/r7 b - - 0 1");
    TMove moves[kMaxMoves];
    const BYTE n = GenerateBlackMovesAttackingSquare(b, 0, 4, moves);
    bool bishopToB4 = false;
    for (BYTE i = 0; i < n; ++i) {
        EXPECT_NE(moves[i].from, Sq("a1")) << "the rook already attacks a5";
        bishopToB4 |= moves[i].from == Sq("f8") && moves[i].to == Sq("b4");
    }
    EXPECT_TRUE(bishopToB4);
}

TEST(BlackExits, WhiteHeavyMovesBetweenFiles)
{
    TChessboard b = FromFen("4k3/8/8/8/R7/8/8/7K w - - 0 1");
    TMove moves[kMaxMoves];
    ASSERT_EQ(GenerateWhiteMajorMovesBetweenFiles(b, 2, moves), 1);
    EXPECT_EQ(moves[0].to, Sq("d4"));
    EXPECT_EQ(GenerateWhiteMajorMovesBetweenFiles(b, 3, moves), 0);
}

TEST(PawnBands, BlackPawnWalks)
{
    // Through a black pawn in front, not through a white one; white men are taken.
    EXPECT_TRUE(CanBlackPawnReachSquare(FromFen("k7/8/4p3/4p3/8/8/8/K7 w - - 0 1"), 4, 2, Sq("e6")));
    EXPECT_FALSE(CanBlackPawnReachSquare(FromFen("k7/8/4p3/4P3/8/8/8/K7 w - - 0 1"), 4, 2, Sq("e6")));
    EXPECT_TRUE(CanBlackPawnReachSquare(FromFen("k7/8/4p3/3NP3/8/8/8/K7 w - - 0 1"), 3, 3, Sq("e6")));
    // One rank above the target and a file aside counts: the pawn would take there.
    EXPECT_TRUE(CanBlackPawnReachSquare(FromFen("k7/8/4p3/8/8/8/8/K7 w - - 0 1"), 3, 3, Sq("e6")));
    EXPECT_FALSE(CanBlackPawnReachSquare(FromFen("k7/8/4p3/8/8/8/8/K7 w - - 0 1"), 1, 3, Sq("e6")));
    EXPECT_FALSE(CanBlackPawnReachSquare(FromFen("k7/8/4p3/8/8/8/8/K7 w - - 0 1"), 4, 6, Sq("e6")));
}

TEST(SmallPatterns, PawnsBetweenFlightsAndFreePawns)
{
    const TChessboard b = FromFen("k7/8/8/8/3P4/8/8/K7 w - - 0 1");
    EXPECT_TRUE(IsPawnBetweenSquares(b, 0, 0, 7, 7));
    EXPECT_FALSE(IsPawnBetweenSquares(b, 0, 0, 2, 2));
    EXPECT_FALSE(IsPawnBetweenSquares(b, 0, 0, 2, 5)) << "not on one line";
    // The rook on a8 can go to a5, which the b6 pawn defends, unless a white pawn takes there.
    EXPECT_TRUE(HasProtectedFlightSquare(FromFen("r7/8/1p6/8/8/8/8/4K2k w - - 0 1"), Sq("a8")));
    EXPECT_FALSE(HasProtectedFlightSquare(FromFen("r7/8/1p6/8/1P6/8/8/4K2k w - - 0 1"), Sq("a8")));
    BYTE out = 9;
    // A man to take diagonally in front frees the pawn even with its file blocked.
    EXPECT_TRUE(IsWhitePawnFreeToAdvance(FromFen("k7/8/8/3pn3/3P4/8/8/K7 w - - 0 1"), Sq("d4"), out));
    EXPECT_EQ(out, 0);
    EXPECT_FALSE(IsWhitePawnFreeToAdvance(FromFen("k7/8/8/3p4/3P4/8/8/K7 w - - 0 1"), Sq("d4"), out));
    EXPECT_EQ(out, 0);
    // The black pawn on d7, marked as barred from advancing, still stands on the file.
    TChessboard marked = FromFen("k7/3p4/8/8/3P4/8/8/K7 w - - 0 1");
    EXPECT_FALSE(IsWhitePawnFreeToAdvance(marked, Sq("d4"), out));
    marked.m_aBoard[Sq("d7")] = static_cast<BYTE>(BLACK_PAWN | BLACK_PAWN_NO_PUSH);
    EXPECT_FALSE(IsWhitePawnFreeToAdvance(marked, Sq("d4"), out)) << "a marked pawn blocks the file too";
    // c7 lies next to the black king on c8, but the pawn itself covers it.
    EXPECT_TRUE(IsWhitePawnFreeToAdvance(FromFen("2k5/8/3P4/8/8/8/8/K7 w - - 0 1"), Sq("d6"), out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(IsWhitePawnFreeToAdvance(FromFen("7k/8/3P4/8/8/8/8/K7 w - - 0 1"), Sq("d6"), out));
}
