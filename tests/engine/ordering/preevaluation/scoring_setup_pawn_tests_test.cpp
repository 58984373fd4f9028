// The pawn sets, promotion, pattern and piece tests of the scoring-pass
// set-up, each row's answer reasoned out beside it from the men on the board.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "board/square_lists.h"
#include "engine/ordering/evaluator/knight_pawn_geometry.h"
#include "engine/ordering/preevaluation/black_pawn_sets.h"
#include "engine/ordering/preevaluation/promotion_pattern_predicates.h"
#include "engine/ordering/preevaluation/king_checkers.h"
#include "engine/ordering/preevaluation/setup_piece_checks.h"
#include "support/fen_root.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"

namespace {

using TRoot = TFenRoot;

TSquareList24 List(std::initializer_list<const char*> squares)
{
    TSquareList24 list;
    for (const char* s : squares)
        list.AddUnique(static_cast<BYTE>(Sq(s)));
    return list;
}

std::vector<int> Squares(const TSquareList24& list) { return std::vector<int>(list.begin(), list.end()); }

std::vector<int> Squares(std::initializer_list<const char*> squares)
{
    std::vector<int> v;
    for (const char* s : squares)
        v.push_back(Sq(s));
    return v;
}

} // namespace

TEST(BlackPawnSets, PawnsToStop)
{
    // Black a7, d5, g7; White b3. b3 can meet a7 (a neighbouring file below);
    // nothing meets d5 or g7.
    TRoot r("4k3/p5p1/8/3p4/8/1P6/8/4K3 w - - 0 1");
    TSquareList24 stop;
    CollectPawnsToStop(*r, TSquareList24{}, stop);
    EXPECT_EQ(Squares(stop), Squares({"d5", "g7"}));
    // The source's pawns come first, in its order; an empty square in it is skipped.
    TSquareList24 again;
    CollectPawnsToStop(*r, List({"g7", "e4", "a7"}), again);
    EXPECT_EQ(Squares(again), Squares({"g7", "a7", "d5"}));
}

TEST(BlackPawnSets, FileBetweenRookPawns)
{
    struct Case {
        const char* fen;
        std::initializer_list<const char*> running;
        int file;
    };
    const Case cases[] = {
        // The last two second-rank entries decide: e2 and c2 are two files apart.
        {"4k3/8/8/8/8/8/p1p1p3/5R1K w - - 0 1", {"a2", "e2", "c2"}, 0},
        // c2, then a2 and e2, four files apart: the file between is c.
        {"4k3/8/8/8/8/8/p1p1p3/5R1K w - - 0 1", {"c2", "a2", "e2"}, 2},
        // A listed pawn on the fourth rank next to the a-file spoils it.
        {"4k3/8/8/8/1p6/8/p3p3/5R1K w - - 0 1", {"b4", "a2", "e2"}, 0},
        // The rook off the first rank.
        {"4k3/8/8/8/8/8/p1p1p2R/7K w - - 0 1", {"c2", "a2", "e2"}, 0},
        // A white pawn on h3 meets no black pawn ahead.
        {"4k3/8/8/8/8/7P/p1p1p3/5R1K w - - 0 1", {"c2", "a2", "e2"}, 0},
        // A black knight.
        {"4k1n1/8/8/8/8/8/p1p1p3/5R1K w - - 0 1", {"c2", "a2", "e2"}, 0},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        EXPECT_EQ(FindFileBetweenRookPawns(*r, List(c.running)), c.file) << c.fen;
    }
    // With the piece-square lists invalid the rook is found on the board.
    TRoot r("4k3/8/8/8/8/8/p1p1p3/5R1K w - - 0 1");
    (*r).m_bPieceSquaresValid = 0;
    (*r).m_aWhiteRookSquares[0] = 63;
    EXPECT_EQ(FindFileBetweenRookPawns(*r, List({"c2", "a2", "e2"})), 2);
}

TEST(BlackPawnSets, UndefendedPawnsStoppedOrFree)
{
    // d4 is defended by c5 and e5: in neither set. c5 runs into c3, which Nb1
    // covers. e5 runs down to e1: the white king on d2 does not stop it.
    TRoot r("4k3/8/8/2p1p3/3p4/8/3K4/1N6 w - - 0 1");
    TSquareList24 stopped, free;
    ClassifyUndefendedBlackPawns(*r, stopped, free);
    EXPECT_EQ(Squares(stopped), Squares({"c5"}));
    EXPECT_EQ(Squares(free), Squares({"e5"}));
    // The white king alone on the pawn's way: free.
    TRoot k("4k3/8/8/8/3p4/8/3K4/8 w - - 0 1");
    TSquareList24 s2, f2;
    ClassifyUndefendedBlackPawns(*k, s2, f2);
    EXPECT_EQ(s2.Count(), 0);
    EXPECT_EQ(Squares(f2), Squares({"d4"}));
}

TEST(BlackPawnSets, ChainBehindGuarded)
{
    struct Case {
        const char* fen;
        const char* pawn;
        bool guarded;
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/3p4/1n6/8/4K3 w - - 0 1", "d4", false}, // Nb3 guards d4 itself, not d5
        {"4k3/8/8/3p4/1n1p4/8/8/4K3 w - - 0 1", "d4", true},  // Nb4 guards d5
        {"4k3/8/4b3/3p4/3p4/8/8/4K3 w - - 0 1", "d4", true},  // Be6 diagonally above d5
        {"4k3/8/3r4/3p4/3p4/8/8/4K3 w - - 0 1", "d4", true},  // Rd6 right above d5
        {"4k3/8/3r4/3p4/3p4/8/8/4K3 w - - 0 1", "d5", false}, // nothing behind d5
        {"4k3/8/8/3p4/3p4/8/8/4K3 w - - 0 1", "d4", false},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        EXPECT_EQ(IsPawnChainBehindGuarded(*r, Sq(c.pawn)), c.guarded) << c.fen << " " << c.pawn;
    }
}

TEST(BlackPawnSets, PawnsBlockingPassers)
{
    struct Case {
        const char* fen;
        std::initializer_list<const char*> blockers;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3p4/3P4/8/4K3 w - - 0 1", {"d4"}},       // d3 passes once d4 is gone
        {"4k3/8/8/3p4/8/3P4/8/4K3 w - - 0 1", {"d5"}},       // one empty square between
        {"4k3/8/4p3/8/3p4/3P4/8/4K3 w - - 0 1", {}},         // e6 would still meet d3
        {"4k3/8/8/2p5/3p4/3P4/8/4K3 w - - 0 1", {}},         // c5 defends d4
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        TSquareList24 out = List({"a8"}); // emptied first
        CollectPawnsBlockingPassers(*r, out);
        EXPECT_EQ(Squares(out), Squares(c.blockers)) << c.fen;
    }
    TRoot r("4k3/8/4p3/8/3p4/3P4/8/4K3 w - - 0 1");
    EXPECT_FALSE(IsWhitePawnPassedWithout(*r, Sq("d3"), Sq("e6"))); // d4 still in the way
    EXPECT_FALSE(IsWhitePawnPassedWithout(*r, Sq("d3"), Sq("d4"))); // e6 still beside it
    TRoot p("4k3/8/8/8/3p4/3P4/8/4K3 w - - 0 1");
    EXPECT_TRUE(IsWhitePawnPassedWithout(*p, Sq("d3"), Sq("d4")));
    EXPECT_FALSE(IsWhitePawnPassedWithout(*p, Sq("d3"), Sq("e1")));
}

TEST(PromotionPatternTests, PromotionForcedWithoutAMan)
{
    struct Case {
        const char* fen;
        const char* lifted;
        bool forced;
    };
    const Case cases[] = {
        // Without the checking knight b7-b8 promotes safely.
        {"7k/1P6/8/8/8/3n4/8/4K3 w - - 0 1", "d3", true},
        // Without the bishop the queen on e8 checks too: a double check the
        // position never had.
        {"4q2k/1P6/8/8/4b3/3n4/8/4K3 w - - 0 1", "e4", false},
        // Without the knight on g8 Ra8 would check the black king with White to move.
        {"R5Nk/1P6/8/8/8/8/8/4K3 w - - 0 1", "g8", false},
        // A man far off: b8 stays free.
        {"R5Nk/1P6/8/8/8/8/7p/4K3 w - - 0 1", "h2", true},
        // Without the pawn on b7 White has nothing to promote.
        {"7k/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7", false},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        EXPECT_EQ(CanWhiteForcePawnPromotionWithout(*r, Sq(c.lifted)), c.forced) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(PromotionPatternTests, OtherWhitePawnSafeMove)
{
    // g5-g6 runs into h7; a2 stands below d4 and is not looked at.
    TRoot r("4k3/7p/8/6P1/3P4/8/P7/4K3 w - - 0 1");
    EXPECT_FALSE(HasOtherWhitePawnSafeMove(*r, Sq("d4")));
    EXPECT_TRUE(HasOtherWhitePawnSafeMove(*r, Sq("a2"))); // d4-d5 is safe
    // gxf6 would take a knight the king guards, g6 meets h7.
    TRoot k("8/4k2p/5n2/6P1/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(HasOtherWhitePawnSafeMove(*k, Sq("a1")));
    // The knight unguarded: gxf6 is safe.
    TRoot u("8/2k4p/5n2/6P1/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(HasOtherWhitePawnSafeMove(*u, Sq("a1")));
}

TEST(PromotionPatternTests, WeakPromotionGuard)
{
    struct Case {
        const char* fen;
        int answer;
    };
    const Case cases[] = {
        {"8/1Pk5/8/8/8/8/8/4K3 w - - 0 1", 0},            // b8 guarded by the king only
        {"8/1P4Pb/n7/3k4/8/8/8/4K3 w - - 0 1", Sq("h7")},  // a6 and h7 hang; g7's guard wins
        {"8/7P/2k5/8/8/8/8/b3K3 w - - 0 1", 0},            // the hanging guard stands on a1
        {"8/7P/2k5/8/8/1n6/8/b3K3 w - - 0 1", 255},        // Nb3 defends it
        {"8/1P6/8/8/8/8/8/4K2k w - - 0 1", 0},             // nothing guards b8
        {"8/8/8/8/8/8/8/4K2k w - - 0 1", 255},             // no seventh-rank pawn
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        EXPECT_EQ(FindWeakPromotionGuard(*r), c.answer) << c.fen;
    }
}

TEST(PromotionPatternTests, RookAgainstPawnsPattern)
{
    BYTE files[2] = {9, 9};
    // a2 and a3 doubled, f5 the other pawn; Rd1 not below a2; Kg1 below Kh8.
    TRoot r("7k/8/8/5p2/8/p7/p7/3R2K1 w - - 0 1");
    EXPECT_TRUE(IsRookAgainstPawnsPattern(*r, files));
    EXPECT_EQ(files[0], 0);
    EXPECT_EQ(files[1], 5);
    EXPECT_TRUE(IsRookAgainstPawnsPattern(*r));
    // The white king on the black king's rank.
    TRoot same("8/8/8/5p2/8/p7/p7/3RK2k w - - 0 1");
    EXPECT_FALSE(IsRookAgainstPawnsPattern(*same));
    // A black pawn on b5 next to the doubled pawns.
    TRoot next("7k/8/8/1p3p2/8/p7/p7/3R2K1 w - - 0 1");
    EXPECT_FALSE(IsRookAgainstPawnsPattern(*next));
    // Only two black pawns.
    TRoot two("7k/8/8/8/8/p7/p7/3R2K1 w - - 0 1");
    EXPECT_FALSE(IsRookAgainstPawnsPattern(*two));
}

TEST(SetupPieceTests, FirstBlackFigureAndCheckers)
{
    TRoot qn("4k2n/8/8/8/8/8/8/q3K3 w - - 0 1");
    EXPECT_EQ(FindFirstBlackFigure(*qn), Sq("h8")); // the knight before the queen on a1
    TRoot b("4k2n/8/8/8/6b1/8/8/q3K3 w - - 0 1");
    EXPECT_EQ(FindFirstBlackFigure(*b), Sq("g4"));
    TRoot none("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(FindFirstBlackFigure(*none), 255);

    // Double check by Re8 and Nd3: the rook comes first on the lines from e1.
    TRoot dbl("k3r3/8/8/8/8/3n4/8/4K3 w - - 0 1");
    EXPECT_EQ(FindBlackCheckerOfWhiteKing(*dbl), Sq("e8"));
    BYTE file = 0, rank = 0;
    (*dbl).m_chWhiteKingChecker = DOUBLE_CHECK;
    EXPECT_EQ(GetWhiteKingCheckerPiece(*dbl, file, rank), BLACK_ROOK);
    EXPECT_EQ(file, 4);
    EXPECT_EQ(rank, 7);
    // A pawn check is found before the lines.
    TRoot pawn("k3r3/8/8/8/8/8/3p4/4K3 w - - 0 1");
    EXPECT_EQ(FindBlackCheckerOfWhiteKing(*pawn), Sq("d2"));
    // With the white king on the seventh rank no pawn is looked for.
    TRoot high("k7/4K3/8/8/8/8/8/8 w - - 0 1");
    (*high).m_aBoard[Sq("d8")] = BLACK_PAWN;
    EXPECT_EQ(FindBlackCheckerOfWhiteKing(*high), 255);
    // Single check: the checker field's square.
    TRoot single("k7/8/8/8/8/3n4/8/4K3 w - - 0 1");
    EXPECT_EQ(GetWhiteKingCheckerPiece(*single, file, rank), BLACK_KNIGHT);
    EXPECT_EQ(MakeSquare(file, rank), Sq("d3"));
}

TEST(SetupPieceTests, BlackMenAroundSquare)
{
    TRoot r("4k3/8/8/8/8/8/pp6/1n2K3 w - - 0 1");
    EXPECT_EQ(CountBlackMenAroundSquare(*r, 0, 0), 3); // a2, b2, b1 at the corner
    EXPECT_EQ(CountBlackMenAroundSquare(*r, 2, 1), 2); // b1, b2 (b3, d1-d3, c1, c3 empty)
    EXPECT_EQ(CountBlackMenAroundSquare(*r, 3, 7), 1); // the king on e8
    EXPECT_EQ(CountBlackMenAroundSquare(*r, 7, 4), 0);
}

TEST(SetupPieceTests, KnightAgainstRunningPawns)
{
    struct Case {
        const char* fen;
        const char* knight;
        int pawn;
        std::initializer_list<const char*> first;
        int rating;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3p4/8/8/3NK3 w - - 0 1", "d1", -1, {}, 2},          // nothing rated
        {"4k3/8/8/8/3p4/8/8/3NK3 w - - 0 1", "d1", Sq("d4"), {}, 1},    // below the pawn on its file
        {"4k3/8/8/8/p2p4/8/8/3NK3 w - - 0 1", "d1", -1, {"d4", "a4"}, 0}, // a4 three files off
        {"4k3/8/8/4p3/3N4/8/8/4K3 w - - 0 1", "d4", -1, {}, 0},         // e5 takes the knight
        {"8/8/8/R3p2k/3N4/8/8/4K3 w - - 0 1", "d4", -1, {}, 0},         // pinned e5 still attacks d4
        {"8/8/8/8/8/4N3/3k4/7K w - - 0 1", "e3", -1, {}, 0},            // next to the black king, unguarded
        {"8/8/8/8/8/4N3/3k1P2/7K w - - 0 1", "e3", -1, {}, 2},          // guarded by the pawn on f2
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        TSquareList24 first;
        for (const char* s : c.first)
            first.AddUnique(static_cast<BYTE>(Sq(s)));
        EXPECT_EQ(RateKnightAgainstRunningPawns(*r, Sq(c.knight), c.pawn, first, TSquareList24{}), c.rating) << c.fen;
    }
}

TEST(SetupPieceTests, KnightStopsPawnGeometry)
{
    struct Case {
        const char* knight;
        const char* pawn;
        int stops;
    };
    const Case cases[] = {
        {"d1", "d4", 1}, // same file, below
        {"d5", "d4", 1}, // same file, right above (rn = rp + 1 with rp >= 2)
        {"d3", "d2", 0}, // right above, but rp = 1
        {"d6", "d3", 0}, // three ranks above
        {"e1", "d4", 1}, // one file aside, rn + 2 < rp
        {"e6", "d4", 0}, // one file aside, far above
        {"f3", "d4", 1}, // two files aside, rn >= 1 and rn - 1 < rp
        {"a1", "d4", 0}, // three files aside
    };
    for (const Case& c : cases)
        EXPECT_EQ(KnightStopsPawn(Sq(c.knight), Sq(c.pawn)), c.stops) << c.knight << " " << c.pawn;
}
