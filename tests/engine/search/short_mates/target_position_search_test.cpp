// The target-position search of SH_ZUGZWANG on hand-built targets: the
// material excess, the pawn differences a black pawn of the target excuses,
// the target match and the short search's edge cases.
#include <gtest/gtest.h>

#include <string>

#include "board/square_lists.h"
#include "board/target_position.h"
#include "engine/search/short_mates/target_position_search.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

// Parses a FEN into a board returned by value. EXPECT_TRUE is used because the fatal ASSERT macros
// need a function returning void; a bad FEN is therefore reported with its text while the calling
// test runs on. The two flags only satisfy the parser's signature and are dropped.
TChessboard Board(const char* fen)
{
    TChessboard board;
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    EXPECT_TRUE(board.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven)) << fen;
    return board;
}

TSquareList24 List(std::initializer_list<const char*> squares)
{
    TSquareList24 list{};
    for (const char* square : squares)
        list.AddUnique(static_cast<BYTE>(Sq(square)));
    return list;
}

// Turns square numbers into text so that a mismatch prints readably: 27 gives file 27 % 8 = 3 and
// rank 27 / 8 = 3, hence "d4 ". A blank follows each name, the last one included, so expected
// strings must end in one; an empty list gives "".
std::string Names(const TSquareList24& list)
{
    std::string text;
    for (const BYTE s : list) {
        text += static_cast<char>('a' + s % 8);
        text += static_cast<char>('1' + s / 8);
        text += ' ';
    }
    return text;
}

TEST(TargetPositionSearch, TheCollectorsRejectMissingMaterialAndExcuseReachablePawns)
{
    // bWhite picks the collector and collected uses the format of Names. In the e6 rows the pawn
    // attacks both d5 and f5, yet one list entry excuses a single man, so f5 remains. An empty
    // list differs by colour: for White the position's own black pawns may excuse a man, for Black
    // nothing is excused.
    struct TCase {
        const char* current;
        const char* target;
        TSquareList24 pawns;
        bool bWhite;
        BYTE excess;
        const char* collected;
        const char* why;
    } const cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", {}, true, 1, "", "a knight more in the target"},
        {"4k3/8/8/4p3/3P4/8/8/4K3 w - - 0 1", "4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", List({"e5"}), true, 0, "",
         "the listed e5 pawn takes on d4"},
        {"4k3/8/8/4p3/3P4/8/8/4K3 w - - 0 1", "4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", {}, true, 0, "",
         "without a list the position's own e5 pawn excuses d4"},
        {"4k3/7p/8/8/3P4/8/8/4K3 w - - 0 1", "4k3/7p/8/8/8/8/8/4K3 w - - 0 1", List({"h7"}), true, 0, "d4 ",
         "the h7 pawn never reaches d4"},
        {"4k3/8/8/3p1p2/8/8/8/4K3 w - - 0 1", "4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", List({"e6"}), false, 0, "f5 ",
         "the e6 entry excuses d5 only"},
        {"4k3/8/8/3p1p2/8/8/8/4K3 w - - 0 1", "4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", {}, false, 0, "d5 f5 ",
         "no list: every differing black pawn is collected"},
    };
    for (const auto& c : cases) {
        const TChessboard current = Board(c.current);
        const TChessboard target = Board(c.target);
        TSquareList24 out{};
        // The excess counts men the target has and the current position lacks. Surplus men in the
        // current position leave it at 0 and show up in out instead.
        const BYTE excess = c.bWhite ? CollectWhiteMenOffTarget(current, target, c.pawns, out)
                                     : CollectBlackMenOffTarget(current, target, c.pawns, out);
        EXPECT_EQ(excess, c.excess) << c.why;
        // Comparing text also fixes the order of the list: d5 has to come before f5.
        EXPECT_EQ(Names(out), c.collected) << c.why;
    }
}

TEST(TargetPositionSearch, APositionMatchesTheTargetUpToPawnsFarFromTheBlackKingOrListed)
{
    struct TCase {
        const char* current;
        const char* target;
        TSquareList24 pawns;
        bool expected;
        const char* why;
    } const cases[] = {
        {"4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", {}, false, "a pawn two squares from the king"},
        {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", {}, true, "three squares away"},
        {"4k3/8/8/8/8/8/8/3NK3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", {}, false, "a knight more is no pawn"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", List({"e6"}), true, "a listed black pawn"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", List({"d6"}), false, "an unlisted one"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesTargetPosition(Board(c.current), Board(c.target), c.pawns), c.expected) << c.why;

    // The square White's pawn just left is no acceptable difference.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 5));
    // The move is played, not given as a second FEN, because the rule concerns the square just
    // left. Both e2 and e3 are more than three squares from the king on e8, so distance alone
    // would not reject this pair.
    const TChessboard* moved = matesearch::Play(root.board, "e2e3");
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(MatchesTargetPosition(*moved, root.board, {}));
    // A list that is not empty must not lift the rule either.
    EXPECT_FALSE(MatchesTargetPosition(*moved, root.board, List({"h7"})));
}

TEST(TargetPositionSearch, ABlackPawnOfTheTargetReachesOnlySquaresBelowIt)
{
    struct TCase {
        const char* target;
        const char* square;
        const char* pawn;
        bool expected;
        const char* why;
    } const cases[] = {
        {"4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", "e6", "e6", false, "the pawn's own square"},
        {"4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", "d6", "e6", false, "a square on the pawn's rank"},
        {"4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", "e3", "e6", true, "straight down over empty squares"},
        {"4k3/8/4p3/4P3/8/8/8/4K3 w - - 0 1", "e3", "e6", false, "a white man in front"},
        {"4k3/8/4p3/3NP3/8/8/8/4K3 w - - 0 1", "d3", "e6", true, "taking the knight on d5"},
        {"4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", "d5", "e6", true, "the pawn attacks d5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanTargetBlackPawnReachSquare(Board(c.target), Sq(c.square) % 8, Sq(c.square) / 8, Sq(c.pawn)), c.expected)
            << c.why;
}

TEST(TargetPositionSearch, TheShortSearchAcceptsABlackPositionWithoutLegalMove)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 3));
    // The kings and the queen differ from this target, so a true result comes from Black having no
    // legal move, here a stalemate, and not from a match.
    const TChessboard target = Board("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const TPositionSnapshot before(root.board);
    EXPECT_TRUE(CanForceTargetPosition(root.board, 2, target, {}));
    EXPECT_TRUE(before.Matches(root.board));
}

TEST(TargetPositionSearch, WithOnePlyAQuietMoveCountsWhenTheKingIsShutInAndEveryReplyAllowsMate)
{
    // Bg6 takes h7 from the king on h8; after ...a4 Re8 mates.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "7k/5K2/8/p7/4B3/8/8/4R3 w - - 0 1", 5));
    // The target has its black king on e8, not h8, so no match can explain success within the
    // single ply.
    const TChessboard target = Board("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const TPositionSnapshot before(root.board);
    EXPECT_TRUE(CanForceTargetPosition(root.board, 1, target, {}));
    EXPECT_TRUE(before.Matches(root.board));
    TChessboard* shut = matesearch::Play(root.board, "e4g6");
    ASSERT_NE(shut, nullptr);
    // The search does not say which move it accepted. Playing Bg6 and checking it by brute force
    // shows that such a move exists: the bishop leaves the e-file open for Re8 and still covers
    // h7, while the king on f7 guards g7 and g8.
    EXPECT_TRUE(bruteforce::BlackLosesWithin(*shut, 2)) << "a reply escapes the mate in one";
}

} // namespace
