// The sacrifice analysis of a white move, its three forced-line tests and the
// two generators of moves onto a square, on positions made for each rule and
// their near twins (the lines checked by hand on the diagram), and the
// generators against the legal move generator over walked positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "board/legality.h"
#include "board/square_geometry.h"
#include "engine/ordering/evaluator/sacrifice_analysis.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

using TMoveKey = std::tuple<int, int, int>;

// The set drops the order of the list, so generators that list moves differently can be compared.
// The promotion is part of the key because a pawn's four promotions share the same from and to
// squares.
std::set<TMoveKey> Keys(const TMove* moves, int count)
{
    std::set<TMoveKey> keys;
    for (int i = 0; i < count; ++i)
        keys.emplace(moves[i].from, moves[i].to, moves[i].Promotion());
    return keys;
}

// The legal moves of the side to move that end on the square, castling left out.
std::set<TMoveKey> LegalMovesOnto(const TChessboard& p, int target)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(p, moves);
    std::set<TMoveKey> keys;
    for (BYTE i = 0; i < n; ++i) {
        // Castling is recognised by a king travelling more than one square, as in e1g1. It has to
        // be left out here because the arrival generators do not offer it, and the two sets are
        // later compared for equality.
        const bool bCastling = PieceType(p.m_aBoard[moves[i].from]) == TYPE_KING && KingDistance(moves[i].from, moves[i].to) > 1;
        if (moves[i].to == target && !bCastling)
            keys.emplace(moves[i].from, moves[i].to, moves[i].Promotion());
    }
    return keys;
}

// The generators may list moves that leave their own king attacked, so their output goes through
// the legality filter of the side to move. The filter returns the new count, and only that many
// entries from the front of the array are read.
std::set<TMoveKey> LegalArrivals(const TChessboard& p, int target)
{
    TMove moves[kMaxArrivalsOnSquare];
    BYTE n = p.IsWhiteToMove() ? GenerateWhiteArrivalsOnSquare(p, static_cast<BYTE>(target), moves)
                               : GenerateBlackArrivalsOnSquare(p, static_cast<BYTE>(target), moves);
    n = p.IsWhiteToMove() ? p.FilterLegalWhiteMoves(moves, n) : p.FilterLegalBlackMoves(moves, n);
    return Keys(moves, n);
}

TEST(ArrivalsOnSquare, AgreeWithTheLegalMovesOntoEverySquare)
{
    int compared = 0;
    positionwalk::Walk(1500, 29, [&](TChessboard& p) {
        const bool bWhite = p.IsWhiteToMove();
        // Takes the checker of the king whose side is to move, since that decides whether the full
        // set or only a subset of the legal moves can be asked for.
        const bool bInCheck = (bWhite ? p.m_chWhiteKingChecker : p.m_chBlackKingChecker) != NO_CHECKER;
        for (int target = 0; target < 64; ++target) {
            const BYTE man = p.m_aBoard[target];
            // Black's callers aim only at white men; nobody aims at a king.
            if (PieceType(man) == TYPE_KING || (bWhite ? IsWhitePiece(man) : !IsWhitePiece(man)))
                continue;
            const std::set<TMoveKey> arrivals = LegalArrivals(p, target);
            const std::set<TMoveKey> legal = LegalMovesOnto(p, target);
            if (bInCheck) {
                // Under check only the king's step, blocks and the checker's capture are generated.
                EXPECT_TRUE(std::includes(legal.begin(), legal.end(), arrivals.begin(), arrivals.end()));
            } else {
                EXPECT_EQ(arrivals, legal) << "square " << target;
            }
            ++compared;
        }
    });
    // Counts squares, not positions, so that a walk that skips nearly everything cannot pass
    // unnoticed.
    EXPECT_GT(compared, 20000);
}

TEST(ArrivalsOnSquare, OrderAndPromotionsAsListed)
{
    perft::TRoot root;
    // Onto the black rook on c8: the knight, the rook along the rank, the queen up
    // the file, the pawn's four promotions and, last, the king.
    ASSERT_TRUE(perft::SetUp(root, "2r3R1/1K1PN3/8/7k/8/2Q5/8/8 w - - 0 1", 1));
    TMove moves[kMaxArrivalsOnSquare];
    // The raw list is compared as a vector, without the legality filter and without a set, so both
    // the sequence of piece types and the q, r, b, n order of the promotions are fixed here.
    const BYTE n = GenerateWhiteArrivalsOnSquare(root.board, static_cast<BYTE>(Sq("c8")), moves);
    std::vector<std::string> texts;
    for (BYTE i = 0; i < n; ++i)
        texts.push_back(matesearch::MoveCoordinates(moves[i]));
    const std::vector<std::string> expected = {"e7c8", "g8c8", "c3c8", "d7c8q", "d7c8r", "d7c8b", "d7c8n", "b7c8"};
    EXPECT_EQ(texts, expected);
}

struct TCheckCase {
    const char* fen;
    const char* target;
    std::set<std::string> expected;
    const char* why;
};

TEST(ArrivalsOnSquare, UnderCheck)
{
    const TCheckCase cases[] = {
        {"4r2k/8/8/8/1b6/8/8/R3K3 w - - 0 1", "d1", {"e1d1"}, "double check: the rook may not come, the king steps"},
        {"4r2k/8/8/8/1b6/8/8/R3K3 w - - 0 1", "e4", {}, "double check, the king far from the square"},
        {"4r2k/8/8/8/R7/8/8/4K3 w - - 0 1", "e4", {"a4e4"}, "a block between the king and the checker"},
        {"4r2k/8/8/8/R7/8/8/R3K3 w - - 0 1", "d1", {"e1d1"}, "not between: only the king's step"},
        {"4r2k/8/8/8/R7/8/8/4K3 w - - 0 1", "e8", {}, "the checker's square: nobody reaches it"},
    };
    for (const TCheckCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        TMove moves[kMaxArrivalsOnSquare];
        // No legality filter follows, so the generator itself must respect the check. In the first
        // row the a1 rook has a free path to d1, but the rook on e8 and the bishop on b4 both give
        // check, and only e1d1 may be listed.
        const BYTE n = GenerateWhiteArrivalsOnSquare(root.board, static_cast<BYTE>(Sq(c.target)), moves);
        std::set<std::string> texts;
        for (BYTE i = 0; i < n; ++i)
            texts.insert(matesearch::MoveCoordinates(moves[i]));
        EXPECT_EQ(texts, c.expected) << c.fen << " onto " << c.target << ": " << c.why;
    }
}

// Black to move on A; the target holds a white man.
struct TRatingCase {
    const char* fen;
    const char* target;
    const char* capturer;
    // These rows use two answers: 0 when the capture holds, 2 when it is illegal or lets White
    // mate in one.
    int expected;
    const char* why;
};

TEST(RateBlackCaptureOnSquare, WorkedCases)
{
    // The second and third rows differ by one knight. After Rxb4 the back rank is empty and Re8
    // mates the king shut in by its own pawns on g7 and h7, giving 2. A knight on d6 can take on
    // e8, so the same capture rates 0.
    const TRatingCase cases[] = {
        {"4k3/N3r3/8/8/8/8/8/4R1K1 b - - 0 1", "a7", "e7", 2, "the rook is pinned: the capture is illegal"},
        {"1r5k/6pp/8/8/1Q6/8/5PPP/4R1K1 b - - 0 1", "b4", "b8", 2, "Rxb4 leaves the back rank: Re8 mates"},
        {"1r5k/6pp/3n4/8/1Q6/8/5PPP/4R1K1 b - - 0 1", "b4", "b8", 0, "the knight on d6 guards e8"},
        // Re8 would mate but for the bishop's check; the make-move never plays a move
        // that leaves the king attacked, so the test without the check finds no mate either.
        {"7k/6pp/1b6/8/8/8/5NPP/r3R1K1 b - - 0 1", "f2", "b6", 0, "Bxf2+ holds by the check"},
        {"7k/6pp/1b6/8/8/8/5NPP/5RK1 b - - 0 1", "f2", "b6", 0, "no mate even without the check"},
    };
    for (const TRatingCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(RateBlackCaptureOnSquare(root.board, static_cast<BYTE>(Sq(c.target)), static_cast<BYTE>(Sq(c.capturer))),
                  c.expected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(positionwalk::SameRecord(before, root.board)) << c.fen << ": left as it was";
    }
}

// Shared by two tests, so what the expected value means depends on the function each one calls.
struct TTargetCase {
    const char* fen;
    const char* target;
    bool expected;
    const char* why;
};

TEST(DoAllBlackCapturesAllowSafeCheck, WorkedCases)
{
    // With no capture available the answer is true, as the first row shows, so a caller cannot
    // read true as proof that Black can take. In the last row the rook on a1 pins the queen to the
    // king on g1; the queen can still check from e1 along the pin line, but the rook takes it
    // there.
    const TTargetCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", "a1", true, "Black cannot take on a1 at all"},
        {"4k3/8/8/8/8/r7/7K/R1Q5 b - - 0 1", "a1", true, "after Rxa1 Qc8+ cannot be taken"},
        {"4k3/8/8/8/8/8/r7/R1Q3K1 b - - 0 1", "a1", false, "after Rxa1 the queen is pinned, Qe1+ is taken"},
    };
    for (const TTargetCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(DoAllBlackCapturesAllowSafeCheck(root.board, static_cast<BYTE>(Sq(c.target))), c.expected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(positionwalk::SameRecord(before, root.board)) << c.fen << ": left as it was";
    }
}

TEST(CanWhiteAnswerEveryCaptureOnSquare, WorkedCases)
{
    // No possible capture also counts as answered, but only once the conditions on material and
    // mobility hold. In the last row no black man can reach h1 either, yet the answer is false
    // because Black has two pieces that can move.
    const TTargetCase cases[] = {
        {"4k3/8/8/8/8/8/r7/R3K3 b - - 0 1", "a1", false, "White keeps too few pieces"},
        {"7k/6pp/8/8/8/1R6/R7/Q1B3KN b - - 0 1", "h1", true, "no black man can take on h1"},
        {"6Nk/6pp/8/8/8/1R6/R7/Q1B3K1 b - - 0 1", "g8", false, "Kxg8 and no white man reaches g8"},
        {"r6k/1n4pp/8/8/8/1R6/R7/Q1B3KN b - - 0 1", "h1", false, "two black pieces can move"},
    };
    for (const TTargetCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(CanWhiteAnswerEveryCaptureOnSquare(root.board, static_cast<BYTE>(Sq(c.target))), c.expected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(positionwalk::SameRecord(before, root.board)) << c.fen << ": left as it was";
    }
}

struct TSacrificeCase {
    const char* fen;
    const char* move;
    // An input, not a result: it is copied into the record before the analysis runs.
    BYTE uncapturableCheck;
    // Compared with m_bCaptureDefence, while the next field is compared with m_bDecoy. The two
    // results are independent: b7b8q can set both, and d1b3 sets only the second.
    int offers;
    int forcing;
    const char* why;
};

TEST(AnalyseWhiteMoveSacrifice, WorkedCases)
{
    // Twins isolate one condition at a time. The two b3f7 rows share position and move and differ
    // only in the input flag: with 0 the safe check after Kxf7 makes the move forcing, with 1 that
    // test is skipped and the bishop counts as offered. In the c4e5 pair a pawn on f7 alone turns
    // forcing into a plain offer.
    const TSacrificeCase cases[] = {
        {"1r5k/6pp/8/8/8/8/3Q1PPP/4R1K1 w - - 0 1", "d2b4", 0, 0, 0,
         "the queen hangs to the rook, but Rxb4 allows Re8 mate: no offer"},
        {"1r5k/6pp/3n4/8/8/8/3Q1PPP/4R1K1 w - - 0 1", "d2b4", 0, 1, 0, "with e8 guarded the queen is simply lost"},
        {"6k1/r4ppp/q7/3b4/8/7Q/P4PPP/3BRRK1 w - - 0 1", "d1b3", 0, 0, 1,
         "far from the king, the lone defender near it is attacked: forcing though nothing is offered"},
        {"6k1/r4ppp/q3n3/3b4/8/7Q/P4PPP/3BRRK1 w - - 0 1", "d1b3", 0, 0, 0, "two defenders near the king"},
        {"3r3r/1P6/8/8/7k/8/8/5K2 w - - 0 1", "b7b8q", 0, 1, 1,
         "a new queen attacked by a rook and an x-ray behind it, the rook nearer the king"},
        {"3r3r/1P6/8/8/8/k7/8/5K2 w - - 0 1", "b7b8q", 0, 1, 0, "the new queen nearer the king than the rook"},
        {"r2r4/1P6/8/8/7k/8/8/5K2 w - - 0 1", "b7b8q", 0, 1, 0, "two direct attackers"},
        {"6k1/5ppp/6N1/5N2/3Q4/BB5R/8/6K1 w - - 0 1", "b3f7", 0, 0, 1,
         "Bxf7+ next to the king with five white men on its field: after Kxf7 Qd5+ cannot be taken"},
        {"6k1/5ppp/6N1/5N2/3Q4/BB5R/8/6K1 w - - 0 1", "b3f7", 1, 1, 0,
         "with an uncapturable check at hand the safe-check test is skipped, and nothing retakes on f7"},
        {"7k/7p/3p2p1/8/2N5/8/5PPP/R2R2K1 w - - 0 1", "c4e5", 0, 0, 1,
         "dxe5 opens the d-file to a free seventh rank towards the king on h8"},
        {"7k/5p1p/3p2p1/8/2N5/8/5PPP/R2R2K1 w - - 0 1", "c4e5", 0, 1, 0, "f7 blocks the seventh rank"},
        {"7k/7p/3p2p1/8/2N5/8/5PPP/R2R2K1 w - - 0 1", "c4d6", 0, 0, 0, "near the king a move that offers nothing"},
    };
    for (const TSacrificeCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        TWhiteMoveEvaluation record(matesearch::ParseCoordinates(c.move), 0, kNoPromotionPawn, 0);
        record.m_bNodeUncapturableCheck = c.uncapturableCheck;
        TChessboard* after = PrepareChildSlot(root.board);
        TMove move = record.m_move;
        ASSERT_TRUE(MakeWhiteMove(*after, move)) << c.fen << " " << c.move;
        const TChessboard before = root.board;
        const TChessboard afterCopy = *after;
        // Needs both positions at once: the root still as it was before the move, and the child
        // slot with the move already made. Only the record may change, which the comparisons below
        // check for both boards.
        AnalyseWhiteMoveSacrifice(root.board, record, *after);
        EXPECT_EQ(record.m_bCaptureDefence, c.offers) << c.fen << " " << c.move << ": " << c.why;
        EXPECT_EQ(record.m_bDecoy, c.forcing) << c.fen << " " << c.move << ": " << c.why;
        EXPECT_TRUE(positionwalk::SameRecord(before, root.board)) << c.fen << ": the position before is kept";
        EXPECT_TRUE(positionwalk::SameRecord(afterCopy, *after)) << c.fen << ": the position after is kept";
    }
}

TEST(AnalyseWhiteMoveSacrifice, LeavesBothPositionsAndWritesOnlyFlags)
{
    int analysed = 0;
    positionwalk::Walk(600, 7, [&](TChessboard& p) {
        // The analysis is for white moves, and positions without a black king are passed over.
        if (!p.IsWhiteToMove() || p.BlackKingSquare() < 0)
            return;
        TMove moves[kMaxMoves];
        const BYTE n = perft::LegalMoves(p, moves);
        // Saved once per position, ahead of the loop over the moves, and compared after each
        // analysis, so a change to the slots of the line leading here would show as well.
        const std::vector<TChessboard> path = positionwalk::PathSlots(p);
        for (BYTE i = 0; i < n; ++i) {
            // Of the pawn moves only promotions are analysed; all piece moves are.
            if (PieceType(p.m_aBoard[moves[i].from]) == TYPE_PAWN && moves[i].Promotion() == 0)
                continue;
            // Prepared anew for each move, because the previous move was played in this same slot.
            TChessboard* after = PrepareChildSlot(p);
            TMove move = moves[i];
            if (!MakeWhiteMove(*after, move))
                continue;
            const TChessboard before = p;
            const TChessboard afterCopy = *after;
            // Both values of the constructor's second argument are tried on the same pair of
            // positions. Each pass builds a new record, so results from the first cannot leak into
            // the second.
            for (BYTE flag : {0, 1}) {
                TWhiteMoveEvaluation record(moves[i], flag, kNoPromotionPawn, 0);
                AnalyseWhiteMoveSacrifice(p, record, *after);
                EXPECT_LE(record.m_bCaptureDefence, 1);
                EXPECT_LE(record.m_bDecoy, 1);
                EXPECT_TRUE(positionwalk::SameRecord(before, p));
                EXPECT_TRUE(positionwalk::SameRecord(afterCopy, *after));
                EXPECT_TRUE(positionwalk::SamePath(p, path));
            }
            // Counted once per move, not once per flag value.
            ++analysed;
        }
    });
    EXPECT_GT(analysed, 2000);
}

} // namespace
