// How free the black king is: flight squares, the static box and the
// pressure around the king, checked against moves and attacks worked out here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "attack_reference.h"
#include "support/board_builder.h"
#include "support/board_perft.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "support/fixture_positions.h"
#include "support/placement_board.h"
#include "board/black_king_box.h"


namespace {

// Neighbours of the black king not held by Black and not attacked by White,
// worked out man by man on the given board.
int ReferenceFlights(const TChessboard& b)
{
    bool attacked[64];
    testboard::MarkAttackedSquares(b, true, true, attacked);
    const int king = b.BlackKingSquare();
    int n = 0;
    for (int s = 0; s < 64; ++s)
        n += KingDistance(s, king) == 1 && !IsBlackPiece(b.m_aBoard[s]) && !attacked[s];
    return n;
}

} // namespace

TEST(BlackKingFlights, CornerAndTheSquareBehindTheKing)
{
    perft::TBoardRoot corner;
    ASSERT_TRUE(perft::SetUp(corner, "7k/8/8/8/8/8/8/K7 b - - 0 1", 1));
    EXPECT_EQ(CountBlackKingFlightSquares(corner.board), 3);

    // Rook e1 checks the king on e5: e6 behind it counts until the king is lifted.
    perft::TBoardRoot check;
    ASSERT_TRUE(perft::SetUp(check, "8/8/8/4k3/8/8/8/K3R3 b - - 0 1", 1));
    EXPECT_EQ(CountBlackKingFlightSquares(check.board), 7);
    TPieceLiftGuard lifted(check.board, Sq("e5"));
    EXPECT_EQ(CountBlackKingFlightSquares(check.board), 6);
}

// With the king lifted, the flight count is the number of Black's legal king steps.
TEST(BlackKingFlights, LiftedKingCountsItsLegalStepsOnEveryFixture)
{
    int compared = 0;
    for (const std::string& placement : fixtures::FixturePlacements()) {
        perft::TBoardRoot root;
        if (!perft::SetUpUnchecked(root, placement + " b - - 0 1", 1) ||
            root.board.IsSquareAttackedByBlack(root.board.m_byWhiteKingFile, root.board.m_byWhiteKingRank))
            continue; // White would be in check with Black to move
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(root.board, moves);
        const int king = root.board.BlackKingSquare();
        int steps = 0;
        for (BYTE i = 0; i < n; ++i)
            steps += moves[i].from == king && KingDistance(moves[i].from, moves[i].to) == 1;
        BYTE squares[8];
        {
            TPieceLiftGuard lifted(root.board, king);
            EXPECT_EQ(CountBlackKingFlightSquares(root.board), steps) << placement;
            EXPECT_EQ(ListBlackKingFlightSquares(root.board, squares), steps) << placement;
        }
        for (int i = 0; i + 1 < steps; ++i)
            EXPECT_LT(SquareFile(squares[i]) * 8 + SquareRank(squares[i]),
                      SquareFile(squares[i + 1]) * 8 + SquareRank(squares[i + 1]))
                << "file by file, upward within a file: " << placement;
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

TEST(BlackKingBox, ShapesOfTwoAndThreeOpenSquares)
{
    struct Case {
        const char* fen;
        int open;
        int pairShape; // -1 not written
        int rowShape;
    } cases[] = {
        // Only d4 and f6 open: one diagonal through the king.
        {"8/8/3pp3/3pkp2/4pp2/8/8/K7 w - - 0 1", 2, 1, -1},
        // Only e4 and e6 open: one above the other.
        {"8/8/3p1p2/3pkp2/3p1p2/8/8/K7 w - - 0 1", 2, 0, -1},
        // The rank above open: d6, e6, f6.
        {"8/8/8/3pkp2/3ppp2/8/8/K7 w - - 0 1", 3, -1, 1},
        // A white rook on a8 closes the rank above; the knight on c3 closes d5 and e4.
        {"R7/8/8/3pk3/8/2N5/8/K7 w - - 0 1", -1, -1, -1},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        root.board.m_bPieceSquaresValid = 1;
        BYTE pairShape = 0x77;
        BYTE rowShape = 0x77;
        const int open = AnalyseBlackKingBox(root.board, pairShape, rowShape);
        EXPECT_EQ(open, ReferenceFlights(root.board)) << c.fen;
        if (c.open >= 0) {
            EXPECT_EQ(open, c.open) << c.fen;
        }
        EXPECT_EQ(pairShape, c.pairShape < 0 ? 0x77 : c.pairShape) << c.fen;
        EXPECT_EQ(rowShape, c.rowShape < 0 ? 0x77 : c.rowShape) << c.fen;
    }
}

// Inside its preconditions the box counts exactly the flight squares.
TEST(BlackKingBox, AgreesWithTheFlightCountOnRandomSparsePositions)
{
    static constexpr BYTE kWhitePieces[] = {PIECE_EMPTY, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT};
    static constexpr BYTE kBlackMen[] = {BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN};
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> square(0, 63), inner(1, 6), pick(0, 3), men(0, 5), black(0, 4);
    int compared = 0;
    for (int round = 0; round < 4000 && compared < 600; ++round) {
        TChessboard b;
        b.m_bPieceSquaresValid = 1;
        b.PutPiece(MakeSquare(inner(rng), inner(rng)), BLACK_KING);
        const auto put = [&](BYTE piece) {
            const int s = square(rng);
            const bool pawnRankBad = PieceType(piece) == TYPE_PAWN && (s < 8 || s >= 48);
            if (b.m_aBoard[s] == PIECE_EMPTY && !pawnRankBad)
                b.PutPiece(s, piece);
        };
        while (b.WhiteKingSquare() < 0) {
            const int s = square(rng);
            if (b.m_aBoard[s] == PIECE_EMPTY)
                b.PutPiece(s, WHITE_KING);
        }
        if (const BYTE piece = kWhitePieces[pick(rng)])
            put(piece);
        for (int n = men(rng); n > 0; --n)
            put(n % 2 ? static_cast<BYTE>(WHITE_PAWN) : kBlackMen[black(rng)]);
        b.m_shPliesLeft = b.m_shPliesAtStart = 3;
        if (!b.TryValidatePosition(true) || b.m_chWhiteKingChecker != NO_CHECKER ||
            b.m_chBlackKingChecker != NO_CHECKER)
            continue;
        b.m_bPieceSquaresValid = 1;
        BYTE pairShape = 0;
        BYTE rowShape = 0;
        EXPECT_EQ(AnalyseBlackKingBox(b, pairShape, rowShape), ReferenceFlights(b)) << b.GetFENString(true);
        EXPECT_EQ(CountBlackKingFlightSquares(b), ReferenceFlights(b)) << b.GetFENString(true);
        ++compared;
    }
    EXPECT_GE(compared, 300);
}

namespace {

// The static box worked out square by square: each of the nine squares
// around the black king, closed by a black man, a white pawn's or the white
// king's attack, the listed knight, or the listed bishop's or rook's walk up
// to the first man.
struct TBoxByWalks {
    int open = 0;
    int pairShape = -1;
    int rowShape = -1;
};

TBoxByWalks BoxByWalks(const TChessboard& b)
{
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    bool closed[9] = {};
    auto boxIndex = [&](int f, int r) {
        return std::abs(f - kf) <= 1 && std::abs(r - kr) <= 1 ? (f - kf + 1) * 3 + (r - kr + 1) : -1;
    };
    auto walk = [&](int from, const int (&steps)[4][2]) {
        for (const auto& st : steps)
            for (int f = SquareFile(from) + st[0], r = SquareRank(from) + st[1]; OnBoard(f, r); f += st[0], r += st[1]) {
                if (boxIndex(f, r) >= 0)
                    closed[boxIndex(f, r)] = true;
                if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
                    break;
            }
    };
    for (int i = 0; i < 9; ++i) {
        const int f = kf + i / 3 - 1, r = kr + i % 3 - 1;
        if (!OnBoard(f, r)) {
            closed[i] = true;
            continue;
        }
        const int s = MakeSquare(f, r);
        closed[i] = IsBlackPiece(b.m_aBoard[s]) ||
                    (r > 0 && ((f > 0 && b.m_aBoard[s - 9] == WHITE_PAWN) || (f < 7 && b.m_aBoard[s - 7] == WHITE_PAWN))) ||
                    (b.WhiteKingSquare() >= 0 && KingDistance(s, b.WhiteKingSquare()) == 1);
        const int n = b.m_aWhiteKnightSquares[0];
        if (b.m_nWhiteKnights == 1 && n < 64 && std::abs(f - SquareFile(n)) * std::abs(r - SquareRank(n)) == 2)
            closed[i] = true;
    }
    static constexpr int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    static constexpr int kStraight[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    if (b.m_nWhiteBishops == 1 && b.m_aWhiteBishopSquares[0] < 64)
        walk(b.m_aWhiteBishopSquares[0], kDiagonal);
    if (b.m_nWhiteRooks == 1 && b.m_aWhiteRookSquares[0] < 64)
        walk(b.m_aWhiteRookSquares[0], kStraight);
    TBoxByWalks box;
    int open[8];
    for (int i = 0; i < 9; ++i)
        if (i != 4 && !closed[i])
            open[box.open++] = i;
    if (box.open == 2) {
        const int d = open[1] - open[0];
        box.pairShape = d == 4 || d == 8 || (d == 2 && open[0] / 3 != open[1] / 3);
    } else if (box.open == 3) {
        box.rowShape = open[0] % 3 == open[1] % 3 && open[1] % 3 == open[2] % 3;
    }
    return box;
}

} // namespace

// The box by square sets (from the board, or from the caller's sets of men)
// equals the box by walks on any placement, inside
// the callers' preconditions or not (kings on the edge, several pieces).
TEST(BlackKingBox, AgreesWithTheBoxWorkedOutByWalks)
{
    static constexpr BYTE kMen[] = {WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT, WHITE_PAWN, WHITE_QUEEN,
                                    BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN};
    std::mt19937 rng(48);
    std::uniform_int_distribution<int> square(0, 63), men(0, 9), count(0, 10);
    int pairs = 0, rows = 0;
    for (int round = 0; round < 20000; ++round) {
        TChessboard b;
        b.PutPiece(square(rng), BLACK_KING);
        const int blackKing = b.BlackKingSquare();
        for (int s = square(rng);; s = square(rng))
            if (KingDistance(s, blackKing) > 1) {
                b.PutPiece(s, WHITE_KING);
                break;
            }
        for (int n = count(rng); n > 0; --n) {
            const int s = square(rng);
            const BYTE man = kMen[men(rng)];
            if (b.m_aBoard[s] == PIECE_EMPTY && !(PieceType(man) == TYPE_PAWN && (s < 8 || s >= 56)))
                b.PutPiece(s, man);
        }
        b.m_bPieceSquaresValid = 1;
        BYTE pairShape = 0x77, rowShape = 0x77;
        const int open = AnalyseBlackKingBox(b, pairShape, rowShape);
        const TBoxByWalks walked = BoxByWalks(b);
        ASSERT_EQ(open, walked.open) << b.GetFENString(true);
        std::uint64_t whiteMen = 0, whitePawns = 0, occupied = 0;
        for (int s = 0; s < 64; ++s) {
            occupied |= std::uint64_t{b.m_aBoard[s] != PIECE_EMPTY} << s;
            whiteMen |= std::uint64_t{IsWhitePiece(b.m_aBoard[s])} << s;
            whitePawns |= std::uint64_t{b.m_aBoard[s] == WHITE_PAWN} << s;
        }
        BYTE setPairShape = 0x77, setRowShape = 0x77;
        EXPECT_EQ(AnalyseBlackKingBoxFromSets(b, whiteMen, whitePawns, occupied, setPairShape, setRowShape), open)
            << b.GetFENString(true);
        EXPECT_EQ(setPairShape, pairShape) << b.GetFENString(true);
        EXPECT_EQ(setRowShape, rowShape) << b.GetFENString(true);
        EXPECT_EQ(pairShape, walked.pairShape < 0 ? 0x77 : walked.pairShape) << b.GetFENString(true);
        EXPECT_EQ(rowShape, walked.rowShape < 0 ? 0x77 : walked.rowShape) << b.GetFENString(true);
        pairs += open == 2;
        rows += open == 3;
    }
    EXPECT_GT(pairs, 500);
    EXPECT_GT(rows, 500);
}

TEST(BlackKingPressure, SafeChecksAndANegativeScore)
{
    perft::TBoardRoot open;
    ASSERT_TRUE(perft::SetUp(open, "7k/8/8/8/8/8/4K3/R7 w - - 0 1", 1));
    EXPECT_EQ(CountSafeWhiteChecks(open.board, 255, 0), 2); // Ra8 and Rh1
    perft::TBoardRoot guarded;
    ASSERT_TRUE(perft::SetUp(guarded, "1r5k/8/8/8/8/8/4K3/R7 w - - 0 1", 1));
    EXPECT_EQ(CountSafeWhiteChecks(guarded.board, 255, 0), 1); // the rook on b8 guards a8
    perft::TBoardRoot passing;
    ASSERT_TRUE(perft::SetUp(passing, "7k/8/8/8/8/8/4K3/R7 b - - 0 1", 1));
    EXPECT_EQ(CountSafeWhiteChecks(passing.board, 255, 0), 2); // Black passes first
    // The count is a measure of the board, whatever the plies left.
    passing.board.m_shPliesLeft = 0;
    EXPECT_EQ(CountSafeWhiteChecks(passing.board, 255, 0), 2);
    // Kd2, Ke2 and Kf2 uncover the rook on a1; Kd1 and Kf1 stay on the line.
    perft::TBoardRoot discovered;
    ASSERT_TRUE(perft::SetUp(discovered, "8/8/8/8/8/8/8/R3K2k w - - 0 1", 1));
    EXPECT_EQ(CountSafeWhiteChecks(discovered.board, 255, 0), 3);

    perft::TBoardRoot fortress;
    ASSERT_TRUE(perft::SetUp(fortress, "4k3/3ppp2/2nqbn2/8/8/8/8/4K3 w - - 0 1", 1));
    EXPECT_LT(static_cast<std::int16_t>(ScoreWhitePressureAroundBlackKing(fortress.board)), 0);
}

// A white queen bears on the black king's zone exactly when a walk from it
// along its eight lines, stopping at the first man, touches a square next to
// the black king. Checked for the queen on every empty square of a few
// positions, and on the worked examples.
TEST(BlackKingZone, QueenSquareAgainstTheKingZone)
{
    const auto walkTouchesZone = [](const TChessboard& b, int q) {
        const int king = b.BlackKingSquare();
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (df == 0 && dr == 0)
                    continue;
                for (int f = q % 8 + df, r = q / 8 + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
                    if (KingDistance(r * 8 + f, king) == 1)
                        return true;
                    if (b.m_aBoard[r * 8 + f] != PIECE_EMPTY)
                        break;
                }
            }
        return false;
    };
    const char* placements[] = {"6k1/5ppp/8/8/8/8/3P4/6K1", "8/8/3k4/8/8/8/8/K7", "r3k2r/ppp2ppp/8/8/8/8/8/4K3",
                                "7k/8/8/4p3/8/2P5/8/K7"};
    int compared = 0;
    for (const char* placement : placements) {
        const TChessboard base = placement::Board(placement);
        for (int q = 0; q < 64; ++q) {
            if (base.m_aBoard[q] != PIECE_EMPTY)
                continue;
            TChessboard b = base;
            b.PutPiece(q, WHITE_QUEEN);
            EXPECT_EQ(TestWhiteQueenSquareAgainstBlackKingZone(b, q), walkTouchesZone(b, q)) << placement << " queen " << q;
            ++compared;
        }
    }
    EXPECT_GT(compared, 200);
    struct Case {
        const char* placement;
        const char* queen;
        bool bBears;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/Q5K1", "a1", true, "the long diagonal reaches the g7 pawn"},
        {"6k1/5ppp/8/8/8/8/Q7/6K1", "a2", true, "the diagonal reaches the f7 pawn of the castled king"},
        {"6k1/5ppp/8/8/8/8/3P4/2Q3K1", "c1", false, "the d2 pawn closes the diagonal"},
        {"6k1/5ppp/8/8/4Q3/8/8/6K1", "e4", true, "the diagonal e4-h7"},
        {"6k1/5ppp/8/8/8/8/8/6K1", "a1", false, "no white queen there"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        EXPECT_EQ(TestWhiteQueenSquareAgainstBlackKingZone(b, Sq(c.queen)), c.bBears) << c.placement << ": " << c.why;
    }
}
