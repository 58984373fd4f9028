// A black pawn locked in its file for good, the rating of a black pawn's
// promotion square, and the bishop distances spread over the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/blockade_predicates.h"
#include "board/capture_values.h"
#include "board/pawn_races.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "support/board_perft.h"
#include "support/squares.h"

namespace {

// Checks three board questions on small hand-made positions: a pawn blocked for good, the worth of
// a promotion, and the spread of bishop distances. Position sets each one up from a FEN. The first
// two tests compare the answers with a table, the third with a slow walk written out here. The
// rating and distance tests also copy the record before the call and require the same bytes
// afterwards.
TChessboard Position(const std::string& fen)
{
    perft::TBoardRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, 1)) << fen;
    TChessboard b = root.board;
    // The root dies on return, so the copy handed back does not keep its search context pointer.
    b.m_pSearchContext = nullptr;
    return b;
}

bool SameRecord(const TChessboard& a, const TChessboard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(BlackPawnBlockedForever, WalksDownTheFileAndItsCaptures)
{
    // The two e4 cases with a bishop on d3 differ in the white king alone: after d5xe4 the pawn
    // can run down to e1 when the king is on h1, but not past a king on e1.
    struct Case {
        const char* fen;
        const char* pawn;
        bool blocked;
        const char* why;
    } cases[] = {
        {"4k3/8/8/3p4/8/8/8/7K w - - 0 1", "d5", false, "the file ahead is empty"},
        {"4k3/8/8/3p4/8/3b4/8/7K w - - 0 1", "d5", true, "a black bishop stands in front"},
        {"4k3/8/8/3p4/8/8/3K4/8 w - - 0 1", "d5", true, "the white king stands in front"},
        {"4k3/8/8/3p4/3N4/8/8/7K w - - 0 1", "d5", false, "a white man straight ahead may leave"},
        {"4k3/8/8/3p4/4N3/3b4/8/7K w - - 0 1", "d5", false, "taking on e4 frees the pawn on an open file"},
        {"4k3/8/8/3p4/4N3/3b4/8/4K3 w - - 0 1", "d5", true, "after taking on e4 the white king stops it"},
        {"4k3/8/8/8/8/8/3p4/7K w - - 0 1", "d2", false, "one step from promotion"},
        {"4k3/8/8/8/8/8/3p4/3B3K w - - 0 1", "d2", false, "the d1 bishop does not stop the pawn here"},
        {"4k3/8/8/8/8/8/3p4/3b3K w - - 0 1", "d2", true, "its own bishop does"},
    };
    for (const Case& c : cases) {
        const TChessboard b = Position(c.fen);
        const int s = Sq(c.pawn);
        EXPECT_EQ(IsBlackPawnBlockedForever(b, SquareFile(s), SquareRank(s)), c.blocked) << c.fen << ": " << c.why;
    }
    // Asks about d1, on rank 0, where a black pawn would have no square ahead; false is expected
    // there.
    const TChessboard b = Position(cases[0].fen);
    EXPECT_FALSE(IsBlackPawnBlockedForever(b, 3, 0));
}

TEST(BlackPromotionRating, KeepsOrLosesTheNewMan)
{
    // The pair is compared with out[0] and out[1]. With a rook at 5 and a knight at 3, the case
    // with the white king on a2 and a knight on d2 runs Rxb1, Nxb1, Kxb1, giving 5 - 3 - 1 = 1.
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        BYTE keeps;
        BYTE value;
        const char* why;
    } cases[] = {
        {"4k2K/8/8/8/8/8/1p6/8 w - - 0 1", "b2", "b1", 1, 8, "no white man can take on b1"},
        {"4k2K/8/8/8/8/8/1p6/7R w - - 0 1", "b2", "b1", 0, 0, "the rook takes, nothing defends b1"},
        {"4k2K/8/8/8/8/8/1p1n4/7R w - - 0 1", "b2", "b1", 1, 4, "the rook takes and the knight takes back"},
        {"4k3/8/8/8/8/8/Kp1n4/7R w - - 0 1", "b2", "b1", 1, 1, "rook and king against the knight: rook minus knight less one"},
        {"4k3/8/8/8/8/8/Kp1q4/7R w - - 0 1", "b2", "b1", 0, 0, "the queen defender is dearer than the rook"},
        {"4k2K/8/8/8/8/8/1p6/4R3 b - - 0 1", "b2", "b1", 0, 0, "Black is in check from e1"},
        {"7K/8/8/8/8/2k5/1p6/B7 w - - 0 1", "b2", "b1", 0, 0, "the pawn is pinned on the diagonal"},
        {"7K/8/8/8/8/2k5/1p6/B7 w - - 0 1", "b2", "a1", 1, 8, "taking the pinning bishop stays on the line"},
    };
    for (const Case& c : cases) {
        TChessboard b = Position(c.fen);
        const TChessboard before = b;
        // No expected pair holds a 9, so an entry the call leaves unwritten fails the comparison.
        BYTE out[2] = {9, 9};
        const int from = Sq(c.from), to = Sq(c.to);
        RateBlackPromotionSquare(b, out, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to));
        EXPECT_EQ(out[0], c.keeps) << c.fen << ": " << c.why;
        EXPECT_EQ(out[1], c.value) << c.fen << ": " << c.why;
        EXPECT_TRUE(SameRecord(before, b)) << c.fen;
    }
}

namespace {

bool IsAttackedByWhiteKnightOrKing(const TChessboard& b, int square)
{
    for (int s = 0; s < 64; ++s) {
        const int df = std::abs(SquareFile(s) - SquareFile(square)), dr = std::abs(SquareRank(s) - SquareRank(square));
        // A product of 2 needs distances of 1 and 2, the knight's jump.
        if (b.m_aBoard[s] == WHITE_KNIGHT && df * dr == 2)
            return true;
        if (b.m_aBoard[s] == WHITE_KING && std::max(df, dr) == 1)
            return true;
    }
    return false;
}

// Bishop moves from `start` over squares White does not attack, the walk
// stopped before a black man and after a white one other than the king; the
// board holds only kings, knights and the bishop, and Black covers none of
// the squares White attacks.
void PlainBishopDistances(const TChessboard& b, int start, int bishop, BYTE (&dist)[64])
{
    std::fill(std::begin(dist), std::end(dist), NO_SQUARE);
    dist[start] = 0;
    // Squares are expanded in order of rising distance, so the first distance a square gets is its
    // shortest and is not lowered later.
    for (int d = 0; d < 64; ++d)
        for (int c = 0; c < 64; ++c) {
            // A guarded square keeps its distance but no walk goes on from it: with the white king
            // on h1 and an open diagonal, g1 is one move from d4, yet nothing is reached through
            // it. The start and the bishop's own square are exempt.
            if (dist[c] != d || (c != start && c != bishop && IsAttackedByWhiteKnightOrKing(b, c)))
                continue;
            for (const auto& step : kDiagonalNeighbourSteps)
                for (int f = SquareFile(c) + step[0], r = SquareRank(c) + step[1]; OnBoard(f, r); f += step[0], r += step[1]) {
                    const int l = MakeSquare(f, r);
                    const BYTE man = b.m_aBoard[l];
                    // Breaking before the write leaves this man's square at NO_SQUARE; a white
                    // man's square is written first and then ends the walk.
                    if (IsBlackPiece(man) && l != bishop)
                        break;
                    if (dist[l] == NO_SQUARE)
                        dist[l] = static_cast<BYTE>(d + 1);
                    if (l == bishop || (man != PIECE_EMPTY && man != WHITE_KING))
                        break;
                }
        }
}

} // namespace

TEST(BishopDistanceSpread, MatchesAPlainWalkAroundWhitesGuards)
{
    const char* fens[] = {
        "k7/8/8/8/8/8/8/b6K w - - 0 1",
        "k7/8/8/4N3/8/8/8/b6K w - - 0 1",
        "k7/8/5N2/8/3N4/8/8/b3K3 w - - 0 1",
        "7k/8/8/8/2K5/8/1N6/7b w - - 0 1",
    };
    for (const char* fen : fens) {
        TChessboard b = Position(fen);
        int bishop = 0;
        while (b.m_aBoard[bishop] != BLACK_BISHOP)
            ++bishop;
        for (int start = 0; start < 64; ++start) {
            // A bishop stays on its colour, so starts of the other colour could never connect with
            // it.
            if (b.m_aBoard[start] != PIECE_EMPTY || SquareColour(start) != SquareColour(bishop))
                continue;
            const TChessboard before = b;
            BYTE dist[64];
            // The start must be both at distance 0 and in the frontier, with the other squares
            // still marked as unreached.
            std::fill(std::begin(dist), std::end(dist), NO_SQUARE);
            dist[start] = 0;
            TSquareList65 frontier;
            frontier.AddUnique(static_cast<BYTE>(start));
            SpreadWhiteBishopDistances(b, dist, frontier, bishop);
            BYTE expected[64];
            PlainBishopDistances(b, start, bishop, expected);
            for (int s = 0; s < 64; ++s)
                EXPECT_EQ(dist[s], expected[s]) << fen << " from " << start << " at " << s;
            EXPECT_TRUE(SameRecord(before, b)) << fen;
        }
    }
}
