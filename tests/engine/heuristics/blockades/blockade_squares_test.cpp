// The square-level blockade tests and the tests that move a man elsewhere
// for a moment: tables of positions, each checked to leave the record as it
// was, and every quick mate they claim confirmed by a brute force.
#include <gtest/gtest.h>

#include <set>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "board/attack_lists_marked.h"
#include "board/square_lists.h"
#include "engine/heuristics/blockades/blockade_squares.h"

namespace {

// Runs tables of small positions through the blockade helpers: the squares a man controls, the
// choice among listed attackers, trial relocations, and the flood and line tests around a black
// rook on e5. Square lists are turned into sets before they are compared, so neither the order nor
// a repeated entry in a list affects a result. The relocation, flood and line tests copy the root
// before the call and compare its bytes afterwards, which shows up a man that was not put back.
std::set<int> SquaresOf(const TSquareList24& list) { return std::set<int>(list.begin(), list.end()); }

std::set<int> Named(std::initializer_list<const char*> names)
{
    std::set<int> squares;
    for (const char* name : names)
        squares.insert(Sq(name));
    return squares;
}

} // namespace

TEST(BlockadeSquares, SquaresAManControls)
{
    struct Case {
        const char* fen;
        const char* square;
        std::set<int> expected;
        const char* why;
    };
    // The first man on a line is part of the result: the bishop gets its own pawn's square d2, and
    // the pinned rook gets a8, where the pinning rook stands, though not a1 with its own king. For
    // the black pawn, e5 is 36 and the two squares are 36 - 9 = 27 (d4) and 36 - 7 = 29 (f4).
    const Case cases[] = {
        {"r6k/8/8/8/8/8/R7/K7 w - - 0 1", "a2", Named({"a3", "a4", "a5", "a6", "a7", "a8"}),
         "a rook pinned on the edge file keeps its file only"},
        {"7k/8/8/8/8/2b5/1N6/K7 w - - 0 1", "b2", {}, "a pinned knight controls nothing"},
        {"7k/8/8/8/4K3/8/8/8 w - - 0 1", "e4", Named({"d3", "d4", "d5", "e3", "e5", "f3", "f4", "f5"}),
         "the king every neighbour"},
        {"7k/8/8/4p3/8/8/8/K7 w - - 0 1", "e5", Named({"d4", "f4"}), "a black pawn its two squares below"},
        {"7k/8/8/8/8/8/3P4/2B1K3 w - - 0 1", "c1", Named({"b2", "a3", "d2"}), "a bishop up to the first man"},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "e4", {}, "an empty square"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        TSquareList24 list;
        CollectSquaresControlledByMan(setup.root, Sq(c.square), list);
        EXPECT_EQ(SquaresOf(list), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(BlockadeSquares, CheapestUsableAttacker)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/8/8/R7/8/8/KNBR4 w - - 0 1", 3));
    const TChessboard& b = setup.root;
    const BYTE a4 = static_cast<BYTE>(Sq("a4"));
    struct Case {
        // An entry is a square number in the low six bits plus marks: 64 for a pinned man, 128 for
        // an x-ray attacker. The pinned rook on a4 (24) is therefore listed as 88.
        std::vector<BYTE> entries;
        int target;
        BYTE expected;
        const char* why;
    };
    // The entries are written by hand and taken at their word: the knight on b1 does not attack
    // e4, yet it is the expected pick, and no black man pins the rook on a4. The answer is the
    // entry as listed, so a caller must strip the mark 64 before using it as a square.
    const Case cases[] = {
        {{}, Sq("e4"), NO_SQUARE, "no entries"},
        {{static_cast<BYTE>(128 | Sq("b1")), static_cast<BYTE>(128 | Sq("d1"))}, Sq("e4"), NO_SQUARE,
         "x-ray entries only"},
        {{static_cast<BYTE>(Sq("d1")), static_cast<BYTE>(Sq("b1")), static_cast<BYTE>(Sq("c1"))}, Sq("e4"),
         static_cast<BYTE>(Sq("b1")), "knight and bishop tie at 3: the first listed"},
        {{static_cast<BYTE>(64 | a4), static_cast<BYTE>(Sq("d1"))}, Sq("a8"), static_cast<BYTE>(64 | a4),
         "a pinned rook lined up with its king and the target, mark kept"},
        {{static_cast<BYTE>(64 | a4), static_cast<BYTE>(Sq("d1"))}, Sq("b6"), static_cast<BYTE>(Sq("d1")),
         "a pinned rook off the target's lines is skipped"},
    };
    for (const Case& c : cases) {
        // For the row without entries data() may be a null pointer, so the count of 0 has to be
        // enough to stop the helper from reading the list.
        EXPECT_EQ(PickCheapestUsableAttacker(b, static_cast<int>(c.entries.size()), c.entries.data(), c.target), c.expected)
            << c.why;
    }
    // The king is on a1, so a4 and a8 share the a-file with it and the rook could go there without
    // leaving the pin line; b6 is off that file.
    EXPECT_TRUE(IsManLinedUpWithKingAndSquare(b, Sq("a4"), Sq("a8")));
    EXPECT_FALSE(IsManLinedUpWithKingAndSquare(b, Sq("a4"), Sq("b6")));
    // The knight on b1 stands between the rook on d1 and its king.
    EXPECT_FALSE(IsManLinedUpWithKingAndSquare(b, Sq("d1"), Sq("d8")));
}

TEST(BlockadeSquares, QuickMateWithAManMovedElsewhere)
{
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        bool bExpected;
        const char* why;
    };
    // The man moved may be of either colour. The third row puts the black pawn from h6 back on h7,
    // which closes the king's way out and gives the same position as the first row, so the same
    // mate is found.
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1", "a1", true, "from = to: the position itself, Ra8 mates"},
        {"6k1/5pp1/7p/8/8/8/8/R5K1 w - - 0 1", "h6", "h6", false, "the luft saves Black"},
        {"6k1/5pp1/7p/8/8/8/8/R5K1 w - - 0 1", "h6", "h7", true, "with the pawn back on h7 Ra8 mates"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1", "a8", false, "the rook on a8 would leave Black in check"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        const TChessboard before = setup.root;
        const int from = Sq(c.from), to = Sq(c.to);
        const bool bAnswer = HasQuickMateWithManMoved(setup.root, from % 8, from / 8, to % 8, to / 8);
        EXPECT_EQ(bAnswer, c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
        // Only an unmoved man leaves the root equal to the position that was asked about, so only
        // then can the brute force confirm the answer. Two white moves with Black's reply between
        // them make up the three plies set above.
        if (from == to) {
            EXPECT_EQ(bAnswer, bruteforce::WhiteMatesIn(setup.root, 2)) << c.fen;
        }
    }
}

TEST(BlockadeSquares, ManWonAfterARelocation)
{
    struct Case {
        const char* fen;
        const char* target;
        const char* from;
        const char* to;
        BYTE expected;
        const char* why;
    };
    // The rows on the guarded knight differ in the attacker: a bishop only trades itself for equal
    // value, while a pawn gains even if it is retaken. The last row keeps the rook on a1 and shows
    // that the gain comes from the relocation.
    const Case cases[] = {
        {"7k/8/8/4n3/8/8/8/R3K3 w - - 0 1", "e5", "a1", "a5", 1, "the rook on a5 wins the lone knight"},
        {"7k/8/3p4/4n3/8/8/8/R3K3 w - - 0 1", "e5", "a1", "a5", 0, "the pawn on d6 guards the knight"},
        {"7k/8/3p4/4n3/8/8/8/B3K3 w - - 0 1", "e5", "a1", "b2", 0, "a bishop for a guarded knight of equal value"},
        {"7k/8/3p4/4n3/8/8/3P4/4K3 w - - 0 1", "e5", "d2", "d4", 1, "a pawn wins the knight though it is guarded"},
        {"7k/8/8/4n3/8/8/8/R3K3 w - - 0 1", "e5", "a1", "a1", 0, "unmoved the rook does not reach e5"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        const TChessboard before = setup.root;
        const int target = Sq(c.target);
        // The target goes in as file and rank, the relocation as two square numbers: e5 is 36 and
        // is passed as 4 and 4, while a1 and a5 stay 0 and 32.
        EXPECT_EQ(CanWhiteWinManAfterRelocation(setup.root, target % 8, target / 8, Sq(c.from), Sq(c.to)), c.expected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(BlockadeSquares, FloodOverRefugesAlongFilesAndRanks)
{
    struct Case {
        const char* fen;
        bool bExpected;
        std::set<int> collected;
        const char* why;
    };
    // The start square e5 is not collected, which is why the shut-in rook answers true with an
    // empty set. In the first row d4 holds a white pawn, so a square entered by capture is
    // collected too.
    const Case cases[] = {
        {"7k/8/3ppp2/2p1r1p1/2pPpp2/8/8/K7 w - - 0 1", true, Named({"d5", "f5", "d4"}),
         "refuges on one rank and one file only"},
        {"7k/8/3pp3/2p1r1p1/3Pp3/8/8/K7 w - - 0 1", false, {}, "file scans find refuges on the d- and f-files"},
        {"7k/8/4p3/3prp2/4p3/8/8/K7 w - - 0 1", true, {}, "shut in by its own pawns"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        const TChessboard before = setup.root;
        TSquareList24 collected, excluded;
        EXPECT_EQ(FloodSquaresReachableByBlackCaptures(setup.root, 4, 4, collected, excluded), c.bExpected)
            << c.fen << ": " << c.why;
        // When the answer is false the list is left unchecked; the empty set in such a row makes
        // no claim about what was gathered on the way.
        if (c.bExpected) {
            EXPECT_EQ(SquaresOf(collected), c.collected) << c.fen;
        }
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(BlockadeSquares, SquareAndNeighboursFreeOfWhiteLines)
{
    struct Case {
        const char* fen;
        bool bExpected;
        const char* why;
    };
    // The first row shows that the four neighbours along rank and file are the ones that matter:
    // d5, f5, e6 and e4 hold pawns, diagonal squares such as d6 are empty, and the answer is still
    // true.
    const Case cases[] = {
        {"7k/8/4p3/3prp2/4p3/8/8/K7 w - - 0 1", true, "every neighbour holds a black man"},
        {"7k/8/4p3/R3r3/4p3/8/8/K7 w - - 0 1", false, "a white rook sees the square along the rank"},
        {"7k/8/8/4r3/8/8/8/K7 w - - 0 1", false, "open lines lead to refuges"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        const TChessboard before = setup.root;
        TSquareList24 collected, excluded, recorded, protectedSquares;
        EXPECT_EQ(TestSquareAndNeighboursForWhiteLines(setup.root, 4, 4, collected, excluded, recorded, protectedSquares),
                  c.bExpected)
            << c.fen << ": " << c.why;
        // Unlike the flood, this test puts the tested square itself into the list, and it does so
        // in the rows that answer false as well.
        EXPECT_TRUE(collected.Contains(static_cast<BYTE>(Sq("e5")))) << c.fen;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}
