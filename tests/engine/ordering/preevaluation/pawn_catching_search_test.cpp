// The pawn-catching search against a brute-force search of its own over the
// legal moves of the test's generator: White moves only the stopper, every
// black reply is answered, and a capture counts when Black has no legal
// recapture. Each row's answer is also reasoned out beside it.
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/attacks.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/pawn_catching_search.h"
#include "support/fen_root.h"
#include "support/pawn_catch_brute_force.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"

namespace {

using TRoot = TFenRoot;

using pawncatch::WinsPawnByBruteForce;

} // namespace

TEST(PawnCatchingSearch, AgreesWithBruteForce)
{
    struct Case {
        const char* fen;
        const char* pawn;
        const char* stopper;
        int plies;
        bool catches;
    };
    const Case cases[] = {
        // The king two squares away has no time with one ply.
        {"8/8/4p3/8/4K3/8/8/k7 w - - 0 1", "e6", "e4", 1, false},
        // Ke5 (d5 and f5 are under the pawn), any reply, Kxe6.
        {"8/8/4p3/8/4K3/8/8/k7 w - - 0 1", "e6", "e4", 3, true},
        // The black king on d7 keeps e6 guarded.
        {"8/3k4/4p3/8/4K3/8/8/8 w - - 0 1", "e6", "e4", 3, false},
        // Bc3, pinned on the long diagonal, may not leave it for b4.
        {"8/8/7k/4b3/1p6/2B5/8/K7 w - - 0 1", "b4", "c3", 1, false},
        // Unpinned it takes.
        {"8/8/7k/8/1p6/2B5/8/K7 w - - 0 1", "b4", "c3", 1, true},
        // Rxd5: the queen behind on d1 keeps Kxd5 off.
        {"8/8/4k3/3p4/8/8/3R4/K2Q4 w - - 0 1", "d5", "d2", 1, true},
        // Without the queen Kxd5 answers.
        {"8/8/4k3/3p4/8/8/3R4/K7 w - - 0 1", "d5", "d2", 1, false},
        // In check from Nb3 the bishop may not take.
        {"k7/8/8/8/1p6/1nB5/8/K7 w - - 0 1", "b4", "c3", 1, false},
        // The pawn that gives check is taken.
        {"k7/8/8/8/8/2B5/1p6/K7 w - - 0 1", "b2", "c3", 1, true},
        // Black to move takes the knight.
        {"8/8/3Nk3/8/2p5/8/8/K7 b - - 0 1", "c4", "d6", 2, false},
        // Black stalemated: nothing to answer.
        {"5N1k/5K2/8/8/8/p7/P7/8 b - - 0 1", "a3", "f8", 2, true},
        // Nc3 or Nd2, any reply, Nxe4: e3 stops the pawn.
        {"7k/8/8/8/4p3/4P3/8/1N5K w - - 0 1", "e4", "b1", 3, true},
        // The pawn free to run: after Nc3 or Nd2 it steps to e3, out of reach.
        {"7k/8/8/8/4p3/8/8/1N5K w - - 0 1", "e4", "b1", 3, false},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        EXPECT_EQ(CanWhiteManCatchBlackPawn(*r, Sq(c.pawn), Sq(c.stopper), c.plies), c.catches) << c.fen;
        EXPECT_EQ(WinsPawnByBruteForce(*r, Sq(c.pawn), Sq(c.stopper), c.plies), c.catches) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(PawnCatchingSearch, TwoPawnsForKingAndPiece)
{
    // Ke4 wins e6 (Ke5 and Kxe6) and also c4 (Kd4 and Kxc4: d3 is under c4,
    // d5 under e6); Nb1 wins c4 (Na3 or Nd2, then Nxc4: c3 blocks the pawn)
    // but cannot reach e6. Tried king first, the list order decides.
    TRoot r("7k/8/4p3/8/2p1K3/2P5/8/1N6 w - - 0 1");
    const TChessboard before = *r;
    struct Case {
        std::initializer_list<const char*> squares;
        bool stops;
    };
    const Case cases[] = {
        {{"e6", "c4", "e1"}, true},  // three entries, two of them black pawns
        {{"c4", "e6"}, false},       // the king takes c4 and the knight cannot take e6
        {{"e6"}, false},             // one entry
        {{"e6", "h8"}, false},       // one black pawn
    };
    for (const Case& c : cases) {
        TSquareList24 list;
        for (const char* s : c.squares)
            list.AddUnique(static_cast<BYTE>(Sq(s)));
        EXPECT_EQ(CanStopTwoBlackPawns(*r, list), c.stops);
        EXPECT_TRUE(positionwalk::SameRecord(before, *r));
    }
    for (const char* pawn : {"e6", "c4"})
        EXPECT_TRUE(WinsPawnByBruteForce(*r, Sq(pawn), Sq("e4"), 3)) << pawn;
    EXPECT_TRUE(WinsPawnByBruteForce(*r, Sq("c4"), Sq("b1"), 3));
    EXPECT_FALSE(WinsPawnByBruteForce(*r, Sq("e6"), Sq("b1"), 3));
    // Three black pawns in the list: false at once.
    TRoot three("7k/8/4p3/7p/2p1K3/2P5/8/1N6 w - - 0 1");
    TSquareList24 list;
    for (const char* s : {"e6", "c4", "h5"})
        list.AddUnique(static_cast<BYTE>(Sq(s)));
    EXPECT_FALSE(CanStopTwoBlackPawns(*three, list));
}
