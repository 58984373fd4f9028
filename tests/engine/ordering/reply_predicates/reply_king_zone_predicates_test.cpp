// The king-zone, skewer, interposition and knight-check questions of Black's
// reply ordering: hand-worked tables for the geometric ones, and brute force
// over legal moves or trial placements on random positions for the others.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "board/capture_safety.h"
#include "board/square_geometry.h"
#include "engine/ordering/reply_predicates/reply_king_zone_predicates.h"
#include "support/placement_board.h"
#include "support/fen_position.h"
#include "support/squares.h"

namespace {

// The position of the FEN; a FEN the board refuses fails the test with its text.
TFenPosition Position(const char* fen)
{
    // ADD_FAILURE records the failure without leaving the function, so the handler still has to
    // return a position. The bare-kings board lets the caller's loop go on to its remaining rows,
    // though the failed row may then report a second mismatch.
    try {
        return TFenPosition(fen);
    } catch (const ChessException& e) {
        ADD_FAILURE() << fen << ": " << e.m_strMessage;
        return TFenPosition("7k/8/8/8/8/8/8/K7 w - - 0 1");
    }
}

TEST(KingZoneReach, MenCloseEnoughToTheWhiteKing)
{
    // The e3 and e4 rows mark the knight's limit. From e3 it can jump to g2, next to the king on
    // h1, while from e4 its closest landings, f2 and g3, do not touch the king. The pawn rows move
    // the king as well as the pawn, because the answer depends on their relative rank: f2 counts
    // against a king on h1 or h2, but not on h3.
    const TSquareCase cases[] = {
        {"8/8/8/8/4n3/8/8/k6K w - - 0 1", "e4", false, "knight three files and three ranks away"},
        {"8/8/8/8/8/4n3/8/k6K w - - 0 1", "e3", true, "knight three files and two ranks away"},
        {"8/8/8/8/8/8/r7/k6K w - - 0 1", "a2", true, "rook walks the second rank to g2"},
        {"8/8/8/8/8/8/r1p5/k6K w - - 0 1", "a2", false, "a pawn on c2 stops the walk"},
        {"8/8/8/8/8/r7/8/k6K w - - 0 1", "a3", false, "neither file nor rank near the king"},
        {"8/8/8/8/8/7b/8/k6K w - - 0 1", "h3", true, "bishop on the king's file two ranks up"},
        {"8/8/8/8/7b/8/8/k6K w - - 0 1", "h4", false, "three ranks up: no diagonal walk from the file"},
        {"8/8/8/8/8/8/8/k3b2K w - - 0 1", "e1", false, "bishop three files away on the king's rank"},
        {"8/8/8/8/3b4/8/8/k6K w - - 0 1", "d4", true, "diagonal walk d4-e3-f2-g1 ends next to h1"},
        {"8/8/8/8/3b4/4p3/8/k6K w - - 0 1", "d4", false, "diagonal walk blocked on e3"},
        {"8/8/8/8/3q4/4p3/8/k6K w - - 0 1", "d4", false, "queen: no straight part, blocked diagonal"},
        {"8/8/8/8/8/8/q7/k6K w - - 0 1", "a2", true, "queen walks the second rank"},
        {"8/8/8/8/8/8/5k2/7K w - - 0 1", "f2", true, "black king two squares away"},
        {"8/8/8/8/8/4k3/8/7K w - - 0 1", "e3", false, "black king three squares away"},
        {"8/8/8/8/8/8/k4p2/7K w - - 0 1", "f2", true, "pawn one rank above, two files aside"},
        {"8/8/8/8/8/8/k3p2K/8 w - - 0 1", "e2", false, "pawn three files aside"},
        {"8/8/8/8/8/8/k4p1K/8 w - - 0 1", "f2", true, "pawn on the king's rank, two files aside"},
        {"8/8/8/8/8/7K/k4p2/8 w - - 0 1", "f2", false, "pawn one rank below the king"},
    };
    for (const auto& c : cases) {
        TFenPosition p = Position(c.fen);
        EXPECT_EQ(CanBlackPieceReachWhiteKingZone(*p, SquareFile(Sq(c.square)), SquareRank(Sq(c.square))), c.expected)
            << c.fen << ": " << c.why;
    }
}

TEST(WhiteQueenOrRook, QueenFirstThenRook)
{
    struct Case {
        const char* fen;
        int expected;
    };
    // The first row has both a queen on h1 and a rook on a2 and expects h1, which fixes the order
    // of preference. The bishop row shows that other figures give NO_SQUARE.
    const Case cases[] = {
        {"1k6/8/8/8/8/8/R7/4K2Q w - - 0 1", Sq("h1")},
        {"k7/8/8/8/8/8/R7/4K3 b - - 0 1", Sq("a2")},
        {"k7/8/8/8/8/8/B7/4K3 w - - 0 1", NO_SQUARE},
    };
    for (const auto& c : cases) {
        TFenPosition p = Position(c.fen);
        EXPECT_EQ(FindWhiteQueenOrRook(*p), c.expected) << c.fen;
        // With the flag cleared and the board unchanged, the second call must reach the same
        // answer without relying on the piece-square lists.
        p->m_bPieceSquaresValid = 0;
        EXPECT_EQ(FindWhiteQueenOrRook(*p), c.expected) << c.fen << " (scan)";
    }
}

TEST(SkeweredPiece, ValuableFigureBehindTheCheckedKing)
{
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    };
    // A queen behind a rook check counts at once, while an equal or cheaper man depends on its
    // cover. In the two knight rows the king on d2 touches e1 both times. The knight is still
    // expected as the answer when it is White's only figure, and no longer is once a bishop stands
    // on h1, even though that bishop does not guard e1.
    const Case cases[] = {
        {"1k6/8/8/8/8/8/8/r3K2Q w - - 0 1", Sq("h1"), "rook check, queen behind"},
        {"1k6/8/8/8/8/8/8/r3K1Q1 w - - 0 1", Sq("g1"), "the first man behind counts"},
        {"k7/8/8/8/8/8/r3KP1Q/8 w - - 0 1", NO_SQUARE, "a pawn behind the king"},
        {"1k6/8/8/8/8/8/7R/r3K2R w - - 0 1", NO_SQUARE, "equal rook, a second rook covers it"},
        {"1k6/8/8/8/8/8/8/r3K2R w - - 0 1", Sq("h1"), "equal rook, White's only rook"},
        {"1k6/8/8/8/8/8/6R1/r3K1R1 w - - 0 1", NO_SQUARE, "equal rook, a second rook on g2 covers g1"},
        {"1k6/8/8/8/8/8/R7/r3K2R w - - 0 1", Sq("h1"), "equal rook, the second rook does not cover h1"},
        {"1k6/8/8/8/8/8/8/q3K2R w - - 0 1", Sq("h1"), "cheaper rook behind, not covered"},
        {"1k6/8/8/8/8/8/6Q1/q3K2R w - - 0 1", NO_SQUARE, "cheaper rook behind, covered by the queen"},
        {"1k6/8/8/8/8/5n2/8/4K2Q w - - 0 1", NO_SQUARE, "a knight gives check"},
        {"1k6/8/8/8/1b6/8/8/4K3 w - - 0 1", NO_SQUARE, "nothing behind the king"},
        {"1k6/8/8/b7/8/8/3K4/4N3 w - - 0 1", Sq("e1"), "equal knight, White's only figure"},
        {"1k6/8/8/b7/8/8/3K4/4N2B w - - 0 1", NO_SQUARE, "equal knight, not the only one, covered by the king"},
    };
    for (const auto& c : cases) {
        TFenPosition p = Position(c.fen);
        EXPECT_EQ(FindSkeweredPieceBehindWhiteKing(*p), c.expected) << c.fen << ": " << c.why;
    }
}

// A random position with both kings and the given men (FEN letters), White to
// move; an empty string when the placement is not a legal position.
std::string RandomFen(std::mt19937& rng, const std::string& men)
{
    char board[64];
    std::fill(std::begin(board), std::end(board), '.');
    std::uniform_int_distribution<int> square(0, 63);
    const int wk = square(rng);
    int bk = square(rng);
    // Distance 0 is the same square and distance 1 is touching kings, so this one test rules out
    // both.
    while (KingDistance(wk, bk) <= 1)
        bk = square(rng);
    board[wk] = 'K';
    board[bk] = 'k';
    for (const char man : men) {
        int s = square(rng);
        // Redrawing on an occupied square keeps every requested man on the board, and pawns are
        // also kept off the first and last ranks. Checks are not looked at here;
        // ForRandomPositions drops the placements it cannot use.
        while (board[s] != '.' || ((man == 'P' || man == 'p') && (SquareRank(s) == 0 || SquareRank(s) == 7)))
            s = square(rng);
        board[s] = man;
    }
    return placement::PlacementOfLetters(board) + " w - - 0 1";
}

// Calls visit on `count` random legal positions with White to move.
template <class F>
void ForRandomPositions(unsigned seed, int count, const std::string& men, F&& visit)
{
    std::mt19937 rng(seed);
    // The loop header has no increment, because only accepted positions count towards the total. A
    // rejected placement just draws again from the same generator.
    for (int done = 0; done < count;) {
        perft::TRoot root;
        try {
            // White is to move, so a position where Black's king already stands in check could not
            // arise in play and is dropped.
            if (!perft::SetUpUnchecked(root, RandomFen(rng, men), 2) || root.board.m_chBlackKingChecker != NO_CHECKER)
                continue;
        } catch (const ChessException&) {
            continue;
        }
        ++done;
        visit(root.board);
    }
}

// Legal white moves other than the king's onto a square strictly between the
// king and the checker (en passant never interposes here: no pawns of Black).
bool CanInterposeByLegalMoves(const TChessboard& b)
{
    const int k = b.WhiteKingSquare(), c = b.m_chWhiteKingChecker;
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(b, moves);
    for (BYTE i = 0; i < n; ++i) {
        const int t = moves[i].to;
        // The same step from the king means the same side of it, and the strict distance leaves
        // out the checker's own square, so capturing the checker is no interposition. With the
        // king on e1 and a checker on h4, f2 and g3 (distances 1 and 2) count, but h4 (distance 3)
        // does not.
        if (moves[i].from != k && AreAligned(k, t) && LineStep(k, t) == LineStep(k, c) && KingDistance(k, t) < KingDistance(k, c))
            return true;
    }
    return false;
}

TEST(Interposition, AgreesWithWhitesLegalMovesAgainstEveryDistantLineCheck)
{
    int asked = 0, blocked = 0;
    ForRandomPositions(46, 20000, "QRBNPPPPrbq", [&](TChessboard& b) {
        const int c = b.m_chWhiteKingChecker;
        // Both special values must be ruled out before c is used as a board index.
        if (c == NO_CHECKER || c == DOUBLE_CHECK || (b.m_aBoard[c] & (TYPE_BISHOP | TYPE_ROOK)) == 0)
            return;
        // An adjacent checker leaves no square between, so the answer is false without looking at
        // the moves.
        const bool expected = KingDistance(b.WhiteKingSquare(), c) > 1 && CanInterposeByLegalMoves(b);
        ++asked;
        blocked += expected;
        // A failed ASSERT inside the lambda ends only this visit; ForRandomPositions carries on
        // with the next position.
        ASSERT_EQ(CanWhiteInterposeAgainstCheck(b), expected) << b.m_aBoard[c];
    });
    // Most of the value of the comparison would be lost if the filter above let few positions
    // through, so these floors keep the test from passing almost unasked.
    EXPECT_GT(asked, 200);
    EXPECT_GT(blocked, 50);
}

TEST(Interposition, EdgeCases)
{
    // The square column only names a checker for the reader, since the predicate takes the board
    // alone. In the last row Nf1-d2 would shut out the bishop on c3 but leave the rook's check
    // from e8.
    const TSquareCase cases[] = {
        {"1k6/8/8/8/8/8/5b2/4K3 w - - 0 1", "f2", false, "bishop on the adjacent diagonal square"},
        {"1k6/8/8/8/8/2b5/8/4K3 w - - 0 1", "c3", false, "nothing can reach d2"},
        {"1k6/8/8/8/8/2b5/8/4KN2 w - - 0 1", "c3", true, "Nf1-d2 blocks"},
        {"1k6/8/8/8/8/2b5/8/4KN1r w - - 0 1", "c3", false, "the knight is pinned by the rook on h1"},
        {"1k2r3/8/8/8/8/2b5/8/4KN2 w - - 0 1", "c3", false, "double check is never blocked"},
    };
    for (const auto& c : cases) {
        TFenPosition p = Position(c.fen);
        EXPECT_EQ(CanWhiteInterposeAgainstCheck(*p), c.expected) << c.fen << ": " << c.why;
    }
}

// The jumps of the knight on s that would check the white king, found by
// placing the knight on every free jump square and asking the board.
int CountKnightChecksByTrial(const TChessboard& b, int s)
{
    int count = 0;
    for (const auto& jump : kKnightJumpSteps) {
        const int f = SquareFile(s) + jump[0], r = SquareRank(s) + jump[1];
        // Squares held by White stay in, so a capture that gives check is counted too.
        if (!OnBoard(f, r) || IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]))
            continue;
        // The trial is played on a copy, which leaves b as it was for the next jump.
        TChessboard trial = b;
        trial.m_aBoard[s] = PIECE_EMPTY;
        trial.m_aBoard[MakeSquare(f, r)] = BLACK_KNIGHT;
        // Only the moved knight's own attack is asked about, so a check uncovered from another
        // black man adds nothing. Nor is a pin against Black's king considered.
        count += DoesPieceAttackSquare(trial, trial.WhiteKingSquare(), MakeSquare(f, r));
    }
    return count;
}

TEST(KnightChecks, AgreeWithTrialPlacementsOfTheKnight)
{
    int knights = 0, checking = 0;
    ForRandomPositions(146, 4000, "QRNPPPnnrp", [&](TChessboard& b) {
        for (int s = 0; s < 64; ++s) {
            if (b.m_aBoard[s] != BLACK_KNIGHT)
                continue;
            // A knight has at most eight jumps, so eight slots are enough.
            TMove out[8];
            const int expected = CountKnightChecksByTrial(b, s);
            ++knights;
            checking += expected != 0;
            ASSERT_EQ(GenerateBlackKnightChecks(b, SquareFile(s), SquareRank(s), out), expected);
        }
    });
    EXPECT_GT(knights, 4000);
    EXPECT_GT(checking, 500);
}

TEST(SafeKnightHit, AgreesWithEveryKnightTriedByHand)
{
    int hits = 0;
    ForRandomPositions(246, 4000, "QRBNPPPnnr", [&](TChessboard& b) {
        for (int target = 0; target < 64; ++target) {
            bool expected = false;
            // A target holding a knight skips the whole loop and keeps the expected answer false.
            // Otherwise a single black knight must meet all three conditions itself: it attacks
            // the target, White does not attack it, and it has a checking jump. The trial count is
            // the costliest test and so comes last.
            for (int s = 0; s < 64 && (b.m_aBoard[target] & TYPE_KNIGHT) == 0; ++s)
                expected = expected || (b.m_aBoard[s] == BLACK_KNIGHT && DoesPieceAttackSquare(b, target, s) &&
                                        !b.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s)) &&
                                        CountKnightChecksByTrial(b, s) != 0);
            hits += expected;
            ASSERT_EQ(IsSquareHitBySafeBlackKnight(b, target), expected) << target;
        }
    });
    EXPECT_GT(hits, 500);
}

TEST(SafeKnightHit, EdgeCases)
{
    // In the first row Nh3 attacks g1 and could jump to f2, which attacks d1. In the fourth, a2
    // can only be checked from b4, c3 or c1, and Nf3 reaches none of them.
    const TSquareCase cases[] = {
        {"k7/8/8/8/8/7n/8/3K2Q1 w - - 0 1", "g1", true, "Nh3 hits g1 and can check from f2"},
        {"k7/8/8/8/8/7n/6P1/3K2Q1 w - - 0 1", "g1", false, "the pawn on g2 attacks the knight"},
        {"k7/8/8/5n2/8/8/8/3K2Q1 w - - 0 1", "g1", false, "Nf5 does not attack g1"},
        {"k7/8/8/8/8/5n2/K7/6Q1 w - - 0 1", "g1", false, "Nf3 hits g1 but has no checking jump against a2"},
        {"k7/8/8/8/8/7n/8/3K2N1 w - - 0 1", "g1", false, "a knight on the square itself"},
    };
    for (const auto& c : cases) {
        TFenPosition p = Position(c.fen);
        EXPECT_EQ(IsSquareHitBySafeBlackKnight(*p, Sq(c.square)), c.expected) << c.fen << ": " << c.why;
    }
}

} // namespace
