// The stateless tests of the white-move pre-evaluation: key runs, squares,
// pawns, history, and the rook-pair edge pattern. Chess facts are given beside
// each position; pawn move counts are checked against the legal generator.
#include <gtest/gtest.h>

#include <cstring>

#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "engine/ordering/pretests/king_near_pair.h"
#include "engine/ordering/pretests/queen_rook_win_search.h"
#include "engine/ordering/pretests/rook_pair_edge_pattern.h"

namespace {

// A root read from FEN, 5 plies deep for White to move.
bool SetUpFen(perft::TRoot& root, const char* fen, WORD plies = 5) { return matesearch::SetUpFen(root, fen, plies); }
using matesearch::Play;

// Legal moves of black pawns other than en passant captures, by the test's generator.
int CountLegalBlackPawnMoves(TChessboard& position)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(position, moves);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const bool pawn = IsBlackPawnByte(position.m_aBoard[moves[i].from]);
        const bool enPassant = pawn && SquareFile(moves[i].from) != SquareFile(moves[i].to) &&
                               position.m_aBoard[moves[i].to] == PIECE_EMPTY;
        count += pawn && !enPassant ? 1 : 0;
    }
    return count;
}

TMove Keyed(signed char key)
{
    TMove m;
    m.key = key;
    return m;
}

} // namespace

TEST(PreEvaluationTests, ClampAndKeyRuns)
{
    const int clamped[8] = {1, 1, 2, 3, 4, 5, 6, 6};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(ClampToInnerCoordinate(c), clamped[c]) << c;
    const TMove keys[] = {Keyed(3), Keyed(3), Keyed(5), Keyed(5), Keyed(5), Keyed(3)};
    EXPECT_EQ(LongestEqualKeyRun(keys, 6), 3);
    EXPECT_EQ(LeadingEqualKeyRun(keys, 6), 2);
    EXPECT_EQ(LongestEqualKeyRun(keys, 1), 1);
    EXPECT_EQ(LeadingEqualKeyRun(keys, 1), 1);
    EXPECT_EQ(LongestEqualKeyRun(keys + 2, 3), 3);
}

TEST(PreEvaluationTests, FileAndPawnSquareTests)
{
    perft::TRoot root;
    // Rh1 sweeps the first rank up to Ka1: d1 is covered, c1 and c4-c2 are not.
    ASSERT_TRUE(SetUpFen(root, "4k3/8/8/8/8/8/8/K6R w - - 0 1"));
    const TChessboard& p = root.board;
    EXPECT_FALSE(IsFileBelowEmptyAndUnattacked(p, Sq("d4")));
    EXPECT_TRUE(IsFileBelowEmptyAndUnattacked(p, Sq("e1")));   // rank 1: nothing below
    EXPECT_FALSE(IsFileBelowEmptyAndUnattacked(p, Sq("b3"))); // b2 next to Ka1

    perft::TRoot pawns;
    // White pawns e2, c3; white knight e4; black pawns g6, d6; black rook f3.
    ASSERT_TRUE(SetUpFen(pawns, "4k3/8/3p2p1/8/4N3/2P2r2/4P3/K7 w - - 0 1"));
    const TChessboard& q = pawns.board;
    bool passed = false;
    EXPECT_EQ(FindPawnBelowOnFile(q, 4, 0, passed), 0); // rank 1: nothing is looked at
    EXPECT_FALSE(passed);
    EXPECT_EQ(FindPawnBelowOnFile(q, 4, 5, passed), 1); // e2 under the knight on e4
    EXPECT_TRUE(passed);
    passed = false;
    EXPECT_EQ(FindPawnBelowOnFile(q, 3, 7, passed), 5); // d6 first below d8
    EXPECT_FALSE(passed);
    // c3 below c4; b3 and d3 hold no white man, b4 and d4 no black man.
    EXPECT_TRUE(IsWhitePawnBelowWithOpenSides(q, 2, 3));
    // e2 below e3: f3 holds a black rook beside e3.
    EXPECT_FALSE(IsWhitePawnBelowWithOpenSides(q, 4, 2));
    EXPECT_TRUE(HasBlackPawnAboveOnFile(q, 6, 2));  // g6 above g3
    EXPECT_FALSE(HasBlackPawnAboveOnFile(q, 6, 5)); // nothing above g6 itself
    EXPECT_FALSE(HasBlockedBlackPawnOnFile(q, 3));  // d5 below d6 is empty

    perft::TRoot blocked;
    // d6 stands on the white knight d5's head; c5 and e5 hold no white man. The
    // e5 pawn stands on Ke4's head, but the white pawn d4 lies diagonally below it.
    ASSERT_TRUE(SetUpFen(blocked, "4k3/8/3p4/3Np3/3PK3/8/8/8 w - - 0 1"));
    EXPECT_TRUE(HasBlockedBlackPawnOnFile(blocked.board, 3));
    EXPECT_FALSE(HasBlockedBlackPawnOnFile(blocked.board, 4));
}

TEST(PreEvaluationTests, LongDiagonalAndHeavyBacking)
{
    perft::TRoot root;
    ASSERT_TRUE(SetUpFen(root, "n3k3/8/8/8/3n4/8/8/K7 w - - 0 1"));
    EXPECT_EQ(FindBlackPieceOnLongDiagonal(root.board, Sq("c3")), Sq("d4"));
    EXPECT_EQ(FindBlackPieceOnLongDiagonal(root.board, Sq("f3")), NO_SQUARE); // a8 lies past b7

    struct TCase {
        const char* fen;
        const char* square;
        bool backed;
        const char* why;
    };
    const TCase cases[] = {
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "e6", true, "Re1 behind e6, the knight between does not matter"},
        {"4k3/8/4p3/8/4N3/8/8/K3R3 w - - 0 1", "e5", false, "e6 between e5 and the king's neighbour is taken"},
        {"4k3/R7/8/8/8/8/8/K7 w - - 0 1", "b7", true, "Ra7 behind b7 along the king's neighbour rank"},
        {"4k3/R1n5/8/8/8/8/8/K7 w - - 0 1", "b7", false, "c7 between b7 and d7 is taken"},
        {"4k3/8/8/8/8/8/4P3/K3R3 w - - 0 1", "a4", false, "neither near the king's file nor its rank"},
    };
    for (const TCase& c : cases) {
        perft::TRoot r;
        ASSERT_TRUE(SetUpFen(r, c.fen)) << c.fen;
        EXPECT_EQ(IsSquareBackedByWhiteHeavyPiece(r.board, SquareFile(Sq(c.square)), SquareRank(Sq(c.square))),
                  c.backed)
            << c.fen << ": " << c.why;
    }
}

TEST(PreEvaluationTests, MovePlayableTwoPliesEarlier)
{
    struct TCase {
        const char* fen;
        const char* move;
        bool playable;
        const char* why;
    };
    const TCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true, "open a-file"},
        {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", "a1a8", false, "a4 blocks"},
        {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", "a4a5", true, "a pawn step off the king's lines"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", true, "the pinned rook stays on the e-file"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2a2", false, "the pinned rook leaves the e-file"},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false, "the bishop is pinned"},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2", false, "e2 on the rook's rank"},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1f1", true, "f1 is free of black attacks"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "b1b2", false, "no white man on b1"},
    };
    for (const TCase& c : cases) {
        perft::TRoot r;
        ASSERT_TRUE(SetUpFen(r, c.fen)) << c.fen;
        EXPECT_EQ(WasMovePlayableTwoPliesEarlier(r.board, matesearch::ParseCoordinates(c.move)), c.playable)
            << c.fen << " " << c.move << ": " << c.why;
    }
}

TEST(PreEvaluationTests, LastMovedBlackFigure)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "6nk/7p/8/8/8/8/8/K7 b - - 0 1", 6));
    TChessboard* afterKnight = Play(root.board, "g8f6");
    ASSERT_NE(afterKnight, nullptr);
    EXPECT_EQ(FindLastMovedBlackFigureSquare(*afterKnight), Sq("f6"));
    TChessboard* afterKing = Play(*afterKnight, "a1b1");
    ASSERT_NE(afterKing, nullptr);
    TChessboard* afterPawn = Play(*afterKing, "h7h6");
    ASSERT_NE(afterPawn, nullptr);
    EXPECT_EQ(FindLastMovedBlackFigureSquare(*afterPawn), Sq("f6")); // two plies back, still there

    perft::TRoot atRoot;
    // Black's knight move is the root's own last move: the root never answers.
    ASSERT_TRUE(matesearch::SetUpWithPlies(atRoot, "6nk/7p/8/8/8/8/8/K7 b - - 0 1", 6));
    TChessboard* child = Play(atRoot.board, "g8f6");
    ASSERT_NE(child, nullptr);
    child->m_shPliesAtStart = child->m_shPliesLeft;
    EXPECT_EQ(FindLastMovedBlackFigureSquare(*child), NO_SQUARE);
}

TEST(PreEvaluationTests, LastCaptureSafeNearBlackKing)
{
    struct TCase {
        const char* fen;
        const char* capture;
        bool safe;
        const char* why;
    };
    const TCase cases[] = {
        {"4k3/8/3p4/8/8/8/8/3QK3 w - - 0 1", "d1d6", true, "nothing takes on d6, two steps from the king"},
        {"4k3/2p5/3p4/8/8/8/8/3QK3 w - - 0 1", "d1d6", false, "c7 takes back"},
        {"4k3/3p4/8/8/8/8/8/3QK3 w - - 0 1", "d1d7", false, "Kxd7: the queen is alone"},
        {"4k3/3p4/8/1B6/8/8/8/3QK3 w - - 0 1", "d1d7", true, "Bb5 guards d7"},
        {"4k3/8/8/8/8/p7/8/Q3K3 w - - 0 1", "a1a3", false, "a3 is five steps from the king"},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a4", false, "no capture"},
    };
    for (const TCase& c : cases) {
        perft::TRoot r;
        ASSERT_TRUE(SetUpFen(r, c.fen)) << c.fen;
        TChessboard* after = Play(r.board, c.capture);
        ASSERT_NE(after, nullptr) << c.fen;
        EXPECT_EQ(IsLastCaptureSafeNearBlackKing(*after), c.safe) << c.fen << " " << c.capture << ": " << c.why;
    }
}

TEST(PreEvaluationTests, RunawayBlackPawn)
{
    perft::TRoot far;
    // a3 runs: the white king on h1 is seven steps away, three ranks to go.
    ASSERT_TRUE(SetUpFen(far, "4k3/8/8/8/8/p7/8/7K w - - 0 1"));
    EXPECT_EQ(FindRunawayBlackPawn(far.board), Sq("a3"));
    perft::TRoot near;
    ASSERT_TRUE(SetUpFen(near, "4k3/8/8/8/8/p7/8/1K6 w - - 0 1"));
    EXPECT_EQ(FindRunawayBlackPawn(near.board), NO_SQUARE);
    perft::TRoot queen;
    ASSERT_TRUE(SetUpFen(queen, "4k3/8/8/8/8/p7/Q7/7K w - - 0 1"));
    EXPECT_EQ(FindRunawayBlackPawn(queen.board), NO_SQUARE);
}

TEST(PreEvaluationTests, BlackPawnMoveCounts)
{
    struct TCase {
        const char* fen;
        int count;
        const char* why;
    };
    const TCase cases[] = {
        {"4k3/8/8/8/8/8/4p3/K7 b - - 0 1", 4, "e1 promotes four ways"},
        {"4k3/4p3/8/8/8/8/8/K7 b - - 0 1", 2, "e6 and e5"},
        {"4k3/8/8/4p3/8/8/8/K3R3 b - - 0 1", 1, "pinned on its file, it still pushes"},
        {"8/8/2k5/3p4/4B3/8/8/K7 b - - 0 1", 1, "pinned on the diagonal: only the pinner is taken"},
        {"4k3/8/8/8/8/8/3p4/K3R3 b - - 0 1", 4, "in check: dxe1 with four promotions"},
    };
    for (const TCase& c : cases) {
        perft::TRoot r;
        ASSERT_TRUE(SetUpFen(r, c.fen)) << c.fen;
        EXPECT_EQ(CountBlackPawnMoves(r.board), c.count) << c.fen << ": " << c.why;
        EXPECT_EQ(CountLegalBlackPawnMoves(r.board), c.count) << c.fen;
    }
}

TEST(PreEvaluationTests, LegalCheckingMove)
{
    perft::TRoot r;
    ASSERT_TRUE(SetUpFen(r, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    const TChessboard before = r.board;
    EXPECT_TRUE(IsLegalCheckingMove(r.board, matesearch::ParseCoordinates("a1a8")));
    EXPECT_FALSE(IsLegalCheckingMove(r.board, matesearch::ParseCoordinates("a1a2")));
    EXPECT_EQ(std::memcmp(&before, &r.board, sizeof before), 0);
}

TEST(PreEvaluationTests, RookPairPattern)
{
    perft::TRoot r;
    // Ka8 in the corner; Rb2 holds the b-file from a safe distance, Rg1 is far
    // from both lines; bishop e3 against the knight h1.
    ASSERT_TRUE(SetUpFen(r, "k7/8/8/8/8/4B3/1R6/4K1Rn w - - 0 1"));
    EXPECT_EQ(CountRookPairCheckLines(r.board), 1);
    EXPECT_TRUE(IsRookPairPattern(r.board));
    perft::TRoot c8;
    ASSERT_TRUE(SetUpFen(c8, "2k5/8/8/8/8/4B3/1R6/4K1Rn w - - 0 1"));
    EXPECT_FALSE(IsRookPairPattern(c8.board)); // c8 lies three files from the corner's line
    perft::TRoot queen;
    ASSERT_TRUE(SetUpFen(queen, "k7/8/8/8/8/4B3/1R6/3QK1Rn w - - 0 1"));
    EXPECT_FALSE(IsRookPairPattern(queen.board));

    struct TEdgeCase {
        const char* fen;
        BYTE edge;
        BYTE rook; // recorded rook, NO_SQUARE when none is recorded
        const char* why;
    };
    const TEdgeCase ranks[] = {
        {"7R/k7/8/8/8/8/8/4K3 w - - 0 1", 7, NO_SQUARE, "Rh8 on the edge next to the king's rank"},
        {"k6n/8/8/8/8/8/8/4K3 w - - 0 1", 7, NO_SQUARE, "the black knight shares the king's rank"},
        {"k7/2R5/8/8/8/8/8/4K3 w - - 0 1", 7, static_cast<BYTE>(Sq("c7")), "Rc7 goes to c8, b8 is empty"},
        {"k7/2R5/3n4/8/8/8/8/4K3 w - - 0 1", NO_SQUARE, NO_SQUARE, "Nd6 covers c8"},
        {"kn6/2R5/8/8/8/8/8/4K3 w - - 0 1", 7, NO_SQUARE, "b8's knight stands on the king's rank"},
    };
    for (const TEdgeCase& c : ranks) {
        perft::TRoot e;
        ASSERT_TRUE(SetUpFen(e, c.fen)) << c.fen;
        BYTE used = NO_SQUARE;
        EXPECT_EQ(FindRookPairEdgeRank(e.board, used), c.edge) << c.fen << ": " << c.why;
        EXPECT_EQ(used, c.rook) << c.fen;
    }
    perft::TRoot file;
    // Kh2: the rook on g3, a file from the king, walks its rank to h3, which no black man covers.
    ASSERT_TRUE(SetUpFen(file, "8/8/8/8/8/6R1/7k/K7 w - - 0 1"));
    BYTE used = NO_SQUARE;
    EXPECT_EQ(FindRookPairEdgeFile(file.board, used), 7);
    EXPECT_EQ(used, Sq("g3"));

    perft::TRoot bishop;
    // Ba3 stands on the a-file and reaches f8 over b4-e7.
    ASSERT_TRUE(SetUpFen(bishop, "k7/8/8/8/8/B7/8/4K3 w - - 0 1"));
    EXPECT_EQ(EvaluateRookPair(bishop.board, 0, 7), 2);
    perft::TRoot blockedBishop;
    ASSERT_TRUE(SetUpFen(blockedBishop, "k7/8/3p4/8/8/B7/8/4K3 w - - 0 1"));
    EXPECT_EQ(EvaluateRookPair(blockedBishop.board, 0, 7), 1); // d6 blocks the way to f8; the other diagonal leaves the board
    perft::TRoot knight;
    ASSERT_TRUE(SetUpFen(knight, "k7/8/2N5/8/8/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(EvaluateRookPair(knight.board, 0, 7), 2);
    perft::TRoot farKnight;
    ASSERT_TRUE(SetUpFen(farKnight, "k7/8/8/8/4N3/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(EvaluateRookPair(farKnight.board, 0, 7), 0);
}

TEST(PreEvaluationTests, TestsLeaveThePositionUnchanged)
{
    int blackCounts = 0;
    positionwalk::Walk(400, 29, [&](TChessboard& p) {
        const TChessboard before = p;
        bool passed = false;
        for (int s = 0; s < 64; ++s) {
            const int f = SquareFile(s), r = SquareRank(s);
            (void)IsFileBelowEmptyAndUnattacked(p, s);
            (void)IsWhitePawnBelowWithOpenSides(p, f, r);
            (void)HasBlackPawnAboveOnFile(p, f, r);
            (void)FindPawnBelowOnFile(p, f, r, passed);
            (void)FindBlackPieceOnLongDiagonal(p, s);
            (void)IsSquareBackedByWhiteHeavyPiece(p, f, r);
            (void)DoesKingSquareReleaseBlackPawn(p, s);
            if (IsBlackPawnByte(p.m_aBoard[s]))
                (void)IsBlackPawnAheadInRace(p, s);
        }
        BYTE first = 0, length = 0;
        (void)EvaluateKingNearPair(p, first, length);
        for (int f = 0; f < 8; ++f)
            (void)HasBlockedBlackPawnOnFile(p, f);
        (void)FindRunawayBlackPawn(p);
        (void)IsRookPairPattern(p);
        (void)CountRookPairCheckLines(p);
        BYTE used = NO_SQUARE;
        (void)FindRookPairEdgeRank(p, used);
        (void)FindRookPairEdgeFile(p, used);
        (void)EvaluateRookPair(p, 0, 7);
        if (p.IsWhiteToMove()) {
            (void)FindLastMovedBlackFigureSquare(p);
            TMove moves[kMaxMoves];
            const BYTE n = perft::LegalMoves(p, moves);
            for (int i = 0; i < n; ++i) {
                (void)WasMovePlayableTwoPliesEarlier(p, moves[i]);
                (void)IsLegalCheckingMove(p, moves[i]);
            }
        } else {
            (void)IsLastCaptureSafeNearBlackKing(p);
            EXPECT_EQ(CountBlackPawnMoves(p), CountLegalBlackPawnMoves(p)) << p.GetFENString(false);
            ++blackCounts;
        }
        EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0) << p.GetFENString(false);
    });
    EXPECT_GT(blackCounts, 50);
}

TEST(PreEvaluationTests, KingNearPairRoute)
{
    perft::TRoot open;
    // Ka1 to Kh8 over an empty board: seven steps, the first along the long diagonal.
    ASSERT_TRUE(SetUpFen(open, "7k/8/8/8/8/8/8/K7 w - - 0 1", 21));
    BYTE first = 0, length = 0;
    const auto result = EvaluateKingNearPair(open.board, first, length);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(first, Sq("b2"));
    EXPECT_EQ(result.first, first);
    EXPECT_EQ(result.second, length);

    perft::TRoot walled;
    // Ka1 is shut in by its own men on a2, b2 and b1: no route.
    ASSERT_TRUE(SetUpFen(walled, "7k/8/8/8/8/8/PP6/KB6 w - - 0 1", 21));
    EvaluateKingNearPair(walled.board, first, length);
    EXPECT_EQ(first, NO_SQUARE);
    EXPECT_EQ(length, NO_SQUARE);

    struct TColourCase {
        const char* fen;
        BYTE mode;
        bool found;
        const char* why;
    };
    const TColourCase colours[] = {
        {"8/1k6/8/8/8/8/8/1K6 w - - 0 1", ONE_COLOUR_LIGHT_SQUARES, true, "b1 and b7 both have odd file + rank"},
        {"1k6/8/8/8/8/8/8/1K6 w - - 0 1", ONE_COLOUR_LIGHT_SQUARES, false, "b8 has even file + rank"},
        {"1k6/8/8/8/8/8/8/2K5 w - - 0 1", ONE_COLOUR_DARK_SQUARES, true, "c1 and b8 both even"},
    };
    for (const TColourCase& c : colours) {
        perft::TRoot r;
        ASSERT_TRUE(SetUpFen(r, c.fen, 21)) << c.fen;
        r.board.m_dwSpecialHeuristics |= SH_ONECOLORPLAYPOSSIBLE;
        SetOneColourMode(r.board, c.mode);
        EvaluateKingNearPair(r.board, first, length);
        EXPECT_EQ(first != NO_SQUARE, c.found) << c.fen << ": " << c.why;
        if (c.found) {
            const int parity = (SquareFile(first) + SquareRank(first)) & 1;
            EXPECT_EQ(parity, c.mode == ONE_COLOUR_LIGHT_SQUARES ? 1 : 0) << c.fen;
            EXPECT_EQ(length, KingDistance(r.board.WhiteKingSquare(), r.board.BlackKingSquare())) << c.fen;
        }
    }
}

TEST(PreEvaluationTests, KingSquareReleasesBlackPawn)
{
    perft::TRoot r;
    // Kc2 guards b1 against the b2 pawn. From d3 the king no longer does, so
    // the pawn queens; from a2 it still guards b1. On its own square the king
    // is lifted for the first look, and nothing else covers b1.
    ASSERT_TRUE(SetUpFen(r, "7k/8/8/8/8/8/1pK5/8 w - - 0 1", 21));
    const TChessboard before = r.board;
    EXPECT_TRUE(DoesKingSquareReleaseBlackPawn(r.board, Sq("d3")));
    EXPECT_FALSE(DoesKingSquareReleaseBlackPawn(r.board, Sq("a2")));
    EXPECT_FALSE(DoesKingSquareReleaseBlackPawn(r.board, Sq("c2")));
    EXPECT_EQ(std::memcmp(&before, &r.board, sizeof before), 0);

    perft::TRoot nearKing;
    // With the black king on d4, c3 and d3 would both let the pawn run, but
    // they are next to the black king: the pawn test does not close them. The
    // black king's own square is not next to him: the white king there would
    // let the pawn run too, so it is closed, and there is no route.
    ASSERT_TRUE(SetUpFen(nearKing, "8/8/8/8/3k4/8/1pK5/8 w - - 0 1", 21));
    EXPECT_TRUE(DoesKingSquareReleaseBlackPawn(nearKing.board, Sq("c3")));
    EXPECT_TRUE(DoesKingSquareReleaseBlackPawn(nearKing.board, Sq("d3")));
    EXPECT_TRUE(DoesKingSquareReleaseBlackPawn(nearKing.board, Sq("d4")));
    BYTE usable[64];
    ListKingNearPairSquares(nearKing.board, usable);
    EXPECT_EQ(usable[Sq("c3")], 1);
    EXPECT_EQ(usable[Sq("d3")], 1);
    EXPECT_EQ(usable[Sq("d4")], 0);
    BYTE first = 0, length = 0;
    EvaluateKingNearPair(nearKing.board, first, length);
    EXPECT_EQ(length, NO_SQUARE);
    EXPECT_EQ(first, NO_SQUARE);
}

// Under one-colour play with a strict edge, an empty square on the diagonals of
// the bishop bearing on the king field stays usable when a white king put
// there, beside the one at home, leaves the black king no step. Kh8: g8 and g7
// are the f7 king's, h7 the d3 bishop's; a king on c2 adds nothing, but the
// king at home still covers g8 and g7, so c2 stays usable (light squares,
// file + rank odd, are the usable ones in this mode).
TEST(PreEvaluationTests, KingNearPairPutsASecondKingOnTheBishopsDiagonal)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/5K2/8/8/8/3B4/8/8 w - - 0 1", 11, 1));
    TChessboard& b = setup.root;
    SetOneColourMode(b, ONE_COLOUR_LIGHT_SQUARES);
    b.m_dwSpecialHeuristics |= SH_ONECOLORPLAYPOSSIBLE | SH_KEEPKINGONTHEEDGE;
    setup.context->m_heuristicParams.SetEdgeStrict(1);
    const TChessboard before = b;
    BYTE usable[64];
    ListKingNearPairSquares(b, usable);
    EXPECT_EQ(usable[Sq("c2")], 1);
    EXPECT_EQ(usable[Sq("c3")], 0); // file + rank even: the other colour
    EXPECT_EQ(std::memcmp(&before, &b, sizeof before), 0);
}

TEST(PreEvaluationTests, QueenWinOfBlackRook)
{
    TMove first;
    perft::TRoot bare;
    // No black rook or queen: won at depth 1 without a move.
    ASSERT_TRUE(SetUpFen(bare, "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 21));
    EXPECT_EQ(FindQueenWinOfBlackRook(bare.board, first, 0), 0);
    first = matesearch::ParseCoordinates("a1a2");
    EXPECT_EQ(FindQueenWinOfBlackRook(bare.board, first, 3), 1);
    EXPECT_TRUE(first.IsNull());

    perft::TRoot adjacent;
    // The rook on a2 stands next to the queen on a1 and nothing guards it.
    ASSERT_TRUE(SetUpFen(adjacent, "4k3/8/8/8/8/8/r7/Q3K3 w - - 0 1", 21));
    EXPECT_EQ(FindQueenWinOfBlackRook(adjacent.board, first, 3), 1);

    perft::TRoot twoRooks;
    // Two rooks fail at depth 1; Qxa8+ takes one and Rh8 cannot take back
    // past the king on e8: won at depth 2.
    ASSERT_TRUE(SetUpFen(twoRooks, "r3k2r/8/8/8/8/8/8/Q3K3 w - - 0 1", 21));
    EXPECT_EQ(FindQueenWinOfBlackRook(twoRooks.board, first, 1), 0);
    EXPECT_EQ(FindQueenWinOfBlackRook(twoRooks.board, first, 3), 2);
    EXPECT_EQ(matesearch::MoveCoordinates(first), "a1a8");

    perft::TRoot fork;
    // Qd5+ checks Ka8 along the diagonal and hits Rg8 on the other one; the
    // king must step aside (b7 is covered) and the rook falls: depth 2.
    ASSERT_TRUE(SetUpFen(fork, "k5r1/8/8/8/8/8/8/3QK3 w - - 0 1", 21));
    const TChessboard before = fork.board;
    EXPECT_EQ(FindQueenWinOfBlackRook(fork.board, first, 1), 0);
    EXPECT_EQ(FindQueenWinOfBlackRook(fork.board, first, 2), 2);
    EXPECT_FALSE(first.IsNull());
    EXPECT_EQ(std::memcmp(&before, &fork.board, sizeof before), 0);
}

TEST(PreEvaluationTests, BlackPawnRace)
{
    perft::TRoot ahead;
    // The a3 pawn needs three moves; White has no pawn at all.
    ASSERT_TRUE(SetUpFen(ahead, "k7/8/8/8/8/p7/8/4K3 w - - 0 1"));
    EXPECT_TRUE(IsBlackPawnAheadInRace(ahead.board, Sq("a3")));
    perft::TRoot behind;
    // h7 queens next move: Ka8 is seven files from h8, and nothing stands or guards there.
    ASSERT_TRUE(SetUpFen(behind, "k7/7P/8/8/8/p7/8/4K3 w - - 0 1"));
    EXPECT_FALSE(IsBlackPawnAheadInRace(behind.board, Sq("a3")));
}
